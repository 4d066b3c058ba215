#pragma once
// The front end's road to the flash engine: one engine object of "Flash.Sela" and its
// three interfaces, one binding per method used. A binding widens the front end's 16-bit
// numbers to the method's parameters, calls through the interface and gives back the
// result code as a 16-bit number. A failed COM call throws `ComFailure`; a result code
// outside the 16-bit range throws `ComFailure` with DISP_E_OVERFLOW (the caller's trap takes both).
#include <windows.h>

#include <array>
#include <stdexcept>
#include <string>

#include "flash_engine.h"
#include "progress_callback.h"

namespace orvik::frontend {

struct ComFailure : std::runtime_error {
  ComFailure(const std::string& what, HRESULT hr) : std::runtime_error(what), result(hr) {}
  HRESULT result;
};

// "Flash.Sela: 0x80040154 (Class not registered)": the failing item and the system text
// of the HRESULT.
std::wstring DescribeComFailure(const ComFailure& failure);

class EngineBindings {
 public:
  EngineBindings() = default;
  ~EngineBindings();
  EngineBindings(const EngineBindings&) = delete;
  EngineBindings& operator=(const EngineBindings&) = delete;

  // Creates the engine object and queries ISelaIII and ISelaZenth; throws ComFailure.
  void Create();
  void ReleaseGeneric();
  void ReleaseAll();

  IGeneric* Generic() const { return generic_; }
  ISelaIII* SelaIII() const { return selaIII_; }
  ISelaZenth* SelaZenth() const { return selaZenth_; }

  short SetMcmType(int listIndex);
  short DelayDefaultGet(int listIndex, int activity, short* delay, short* powerOfTen);
  short SetLogging(int level);
  long GetElapsedTime();
  std::wstring GetErrorMessage(int resultCode);
  short SetProgressCallback(ProgressCallback callback);
  bool MessageBoxesEnabled();
  void WriteLogline(const std::wstring& text);
  std::wstring FileVersionGet();
  short SelectHexFile(const std::wstring& path, bool deleteMisrAlways);

  // The default delay texts of the device type at a list index, in activity order:
  // Enter ISP, Erase, Verify, Write (a failed query keeps the previous text).
  short GetDelayDefaults(int listIndex);
  const std::wstring& DefaultDelay(int activity) const { return defaults_[static_cast<size_t>(activity)]; }

 private:
  IGeneric* generic_ = nullptr;
  ISelaIII* selaIII_ = nullptr;
  ISelaZenth* selaZenth_ = nullptr;
  std::array<std::wstring, 4> defaults_;
};

// Activities of DelayDefaultGet.
enum DelayActivity { kActivityEnterIsp = 0, kActivityErase = 1, kActivityVerify = 2, kActivityWrite = 3 };

// Result codes the front end tells apart.
constexpr short kResultOk = 0;
constexpr short kResultI2cWrite = 17;
constexpr short kResultI2cRead = 18;
constexpr short kResultHexDropped = 24;
constexpr short kResultNoHexToReload = 62;
constexpr short kResultDebugLoggingRefused = 63;
constexpr short kResultTypeNotSet = 67;

// The result of a method called directly through ISelaIII or ISelaZenth: throws ComFailure
// for a failed call or a result outside the 16-bit range, else the result code.  `result`
// is the method's [out] variable, taken by reference: callers write
// CheckedResult(object->Method(..., &result), result, ...), and the order in which a call's
// arguments are evaluated is unspecified, so a copy could be taken before the method ran.
short CheckedResult(HRESULT hr, const int& result, const char* method);

// A BSTR filled by an [out] parameter, freed when it goes; emptied before each call.
class OutText {
 public:
  OutText() = default;
  ~OutText() { SysFreeString(b_); }
  OutText(const OutText&) = delete;
  OutText& operator=(const OutText&) = delete;
  BSTR* Out() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  std::string Narrow() const;

 private:
  BSTR b_ = nullptr;
};

// True for the engine's I2C write and read errors.
bool IsCommError(short resultCode);

}  // namespace orvik::frontend
