#pragma once
// The frame that every interface method of the engine's classes runs around its one
// context operation:
//
//   1  narrow the incoming texts (NarrowText) and flags (Flag) - done by the method;
//   2  the start line (API trace), when the method has one;
//   3  the call lock; a re-entered call (progress callback) is refused with result 6;
//   4  a_pnResult := 79 ("The selected interface does not support this functionality.");
//   5  the interface-kind check; when it passes, the operation and its result;
//   6  the call lock released (timed methods store their elapsed milliseconds);
//   7  the outputs handed out as new BSTRs (never null; E_OUTOFMEMORY when one cannot be
//      made); an [in, out] text frees the caller's old string;
//   8  the end line "<name> finished with errorcode %i: %s" and the further lines;
//   9  the log archived when it has grown too large;
//  10  S_OK.
// The short frame (EnterISP, LeaveISP) writes its end line inside the lock and only after
// a passed check, and has no outputs and no archive check.

#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "call_gate.h"
#include "interface_kind.h"

namespace orvik::flash {

class FlashContext;

// Step 1: an incoming [in] or [in, out] text narrowed to 8-bit text; a null pointer, a
// null string or a failed narrowing gives an empty text.
std::string NarrowText(const BSTR* text);
// VARIANT_BOOL: any non-zero value is true (-1 and 1 alike).
inline bool Flag(VARIANT_BOOL value) {
  return value != 0;
}
inline const char* FlagText(bool value) {
  return value ? "TRUE" : "FALSE";
}
// printf-style formatting of a log line.
std::string FormatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One text that goes out to the caller.
struct OutText {
  explicit OutText(BSTR* target, const char* line = nullptr) : target(target), line(line) {}

  BSTR* target;        // the caller's parameter
  const char* line;    // further line after the end line ("MISR: %s"), or none
  bool inOut = false;  // [in, out]: the caller's old string is freed
  std::string text;    // filled by the operation; empty when it did not
};

struct MethodTraits {
  const char* name;    // method name of the end line; null: no end line
  InterfaceKind kind;  // None: no check
  bool timed;
  const char* fixedEndLine = nullptr;  // used instead of "<name> finished with ..."
  bool readOnly = false;               // answers even from inside a running call of the object
  bool hasResult = true;               // the method has an a_pnResult
};

class MethodFrame {
 public:
  MethodFrame(CallGate& gate, FlashContext& context) : gate_(gate), context_(context) {}

  using Operation = std::function<std::int32_t()>;

  // The full frame.  `result` may be null only for methods that have no a_pnResult.
  HRESULT Run(const MethodTraits& traits, const std::string* startLine, std::int32_t* result,
              std::initializer_list<OutText*> outs, const Operation& operation);
  // The short frame of EnterISP and LeaveISP.
  HRESULT RunShort(const MethodTraits& traits, const std::string& startLine, std::int32_t* result,
                   const Operation& operation);

 private:
  std::int32_t RunChecked(const MethodTraits& traits, const Operation& operation, bool* passed);
  void EndLines(const MethodTraits& traits, std::int32_t result, std::initializer_list<OutText*> outs);
  void LogReentered(const MethodTraits& traits);

  CallGate& gate_;
  FlashContext& context_;
};

// Hands the texts out (step 7).  On E_OUTOFMEMORY nothing is handed out: [out] texts are
// set to null and [in, out] texts keep the caller's string.
HRESULT HandOutTexts(std::initializer_list<OutText*> outs);
// A new BSTR from 8-bit text (system ANSI code page); null only when out of memory.
BSTR MakeBstr(const std::string& text);

}  // namespace orvik::flash
