/*
 * Provides the call frame shared by the engine's interface methods, plus conversions between BSTRs
 * and narrow text. Run checks the pointers, logs the start line, takes the call gate, runs the
 * operation behind the interface check and releases the gate. It then hands out the texts, logs
 * the end lines and lets the logger archive. RunShort does the same without texts or archiving and
 * logs its end line inside the lock. RunChecked is the only place that makes the interface check
 * and the only place that turns exceptions into internal errors.
 */
#include "method_frame.h"
#include "ole_string_bytes.h"
#include "flash_error_number.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

#include "flash_context.h"
#include "flash_util.h"
#include "logger.h"

namespace orvik::flash {

std::string FormatLine(const char* format, ...) {
  std::string text;
  va_list args;
  va_start(args, format);
  Logger::FormatV(&text, format, args);
  va_end(args);
  return text;
}

std::string NarrowText(const BSTR* text) {
  if (!text || !*text) return std::string();
  // The byte length is used, so the conversion does not stop at an embedded null character.
  return OleStringBytesToText(*text, SysStringByteLen(*text));
}

BSTR MakeBstr(const std::string& text) {
  // Empty text, or text that fails to convert, gives an empty BSTR; null is returned only when
  // allocation fails.
  if (text.empty()) return SysAllocStringLen(L"", 0);
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide <= 0) return SysAllocStringLen(L"", 0);
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
  if (!out) return nullptr;
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out, wide);
  return out;
}

// All BSTRs are built before any is stored, so a failed allocation leaves no partial hand-out. In
// that case the plain outputs are set to null and the caller's in/out strings stay untouched.
HRESULT HandOutTexts(std::initializer_list<OutText*> outs) {
  std::vector<BSTR> made;
  made.reserve(outs.size());
  for (OutText* out : outs) {
    BSTR text = MakeBstr(out->text);
    if (!text) {
      for (BSTR b : made) SysFreeString(b);
      for (OutText* o : outs) {
        if (!o->inOut) *o->target = nullptr;
      }
      return E_OUTOFMEMORY;
    }
    made.push_back(text);
  }
  size_t i = 0;
  for (OutText* out : outs) {
    // The caller's old in/out string is freed only here, once its replacement exists.
    if (out->inOut) SysFreeString(*out->target);
    *out->target = made[i++];
  }
  return S_OK;
}

// Sets passed only when the check succeeds. Bad_alloc and any other exception are logged under the
// method's name, or a generic name when there is none, and become an internal error.
std::int32_t MethodFrame::RunChecked(const MethodTraits& traits, const Operation& operation, bool* passed) {
  *passed = false;
  try {
    // Kind 0 skips the check entirely.
    if (traits.kind != InterfaceKind::kNone && !context_.IsInterfaceAllowed(static_cast<int>(traits.kind))) {
      return flash_error::kInterfaceRefused;
    }
    *passed = true;
    return operation();
  } catch (const std::bad_alloc&) {
    Logger::Log(kLogError, "%s ran out of memory.", traits.name ? traits.name : "The engine");
  } catch (...) {
    Logger::Log(kLogError, "%s stopped on an unexpected internal error.",
                traits.name ? traits.name : "The engine");
  }
  return flash_error::kInternalError;
}

void MethodFrame::LogReentered(const MethodTraits& traits) {
  Logger::Log(kLogError,
              "%s was called while a call of the same engine object was still running on this thread "
              "(from a progress callback); the call is refused.",
              traits.name ? traits.name : "A method");
}

void MethodFrame::EndLines(const MethodTraits& traits, std::int32_t result,
                           std::initializer_list<OutText*> outs) {
  if (traits.fixedEndLine) {
    Logger::LogText(kLogApiTrace, traits.fixedEndLine);
  } else if (traits.name) {
    const std::string message = context_.GetErrorMessage(result);
    Logger::Log(kLogApiTrace, "%s finished with errorcode %i: %s", traits.name, result, message.c_str());
  }
  for (OutText* out : outs) {
    if (out->line) Logger::Log(kLogApiTrace, out->line, out->text.c_str());
  }
}

HRESULT MethodFrame::Run(const MethodTraits& traits, const std::string* startLine, std::int32_t* result,
                         std::initializer_list<OutText*> outs, const Operation& operation) {
  if (traits.hasResult && !result) return E_POINTER;
  for (OutText* out : outs) {
    if (!out->target) return E_POINTER;
  }
  std::int32_t own = 0;
  // Methods without a result pointer keep the code in the local own, so the end line still has a
  // code to report.
  std::int32_t& code = result ? *result : own;

  if (startLine) Logger::LogText(kLogApiTrace, *startLine);
  if (!gate_.Enter()) {
    // A read-only call made during a running call executes without taking or releasing the gate.
    if (traits.readOnly) {
      bool passed = false;
      code = RunChecked(traits, operation, &passed);
    } else {
      LogReentered(traits);
      code = flash_error::kInternalError;
    }
  } else {
    code = flash_error::kInterfaceRefused;
    bool passed = false;
    code = RunChecked(traits, operation, &passed);
    gate_.Leave(traits.timed);
  }
  // The hand-out runs on every path, after the gate is released, and its HRESULT is returned
  // whatever the operation's code was.
  const HRESULT handedOut = HandOutTexts(outs);
  EndLines(traits, code, outs);
  Logger::ArchiveIfLarge();
  return handedOut;
}

HRESULT MethodFrame::RunShort(const MethodTraits& traits, const std::string& startLine, std::int32_t* result,
                              const Operation& operation) {
  if (!result) return E_POINTER;
  Logger::LogText(kLogApiTrace, startLine);
  if (!gate_.Enter()) {
    LogReentered(traits);
    *result = flash_error::kInternalError;
    return S_OK;
  }
  *result = flash_error::kInterfaceRefused;
  bool passed = false;
  *result = RunChecked(traits, operation, &passed);
  // The end line follows the operation inside the lock, and only after a passed check.
  if (passed) EndLines(traits, *result, {});
  gate_.Leave(traits.timed);
  return S_OK;
}

}  // namespace orvik::flash
