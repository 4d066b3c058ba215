/*
 * Creates the engine object from its ProgID and queries its two further interfaces. Each binding
 * calls one IGeneric method, turns a failed HRESULT into ComFailure and narrows the engine's int
 * result to 16 bits. BSTRs passed in or returned are held in OwnedBstr, so they are freed even
 * when Check throws. Create must run before any binding, since every binding calls through
 * generic_; ReleaseAll, also run by the destructor, releases and nulls all three pointers.
 * GetDelayDefaults caches the delay texts that DefaultDelay hands out later.
 */
#include "engine_bindings.h"

#include <cstdint>
#include <cstdio>

namespace orvik::frontend {

namespace {

// A result code outside the 16-bit range (the run time's overflow).
constexpr HRESULT kOverflow = DISP_E_OVERFLOW;

constexpr wchar_t kEngineProgId[] = L"Flash.Sela";

void Check(HRESULT hr, const char* method) {
  if (FAILED(hr)) throw ComFailure(method, hr);
}

// Example: 40000 exceeds INT16_MAX and throws with " (overflow)" added to the method name, while
// -5 passes through as -5.
short Narrow16(int result, const char* method) {
  if (result < INT16_MIN || result > INT16_MAX)
    throw ComFailure(std::string(method) + " (overflow)", kOverflow);
  return static_cast<short>(result);
}

// A BSTR owned here; freed when it goes.
struct OwnedBstr {
  BSTR b = nullptr;
  ~OwnedBstr() { SysFreeString(b); }
  // SysStringLen keeps embedded nulls, and a null BSTR gives an empty string.
  std::wstring Text() const { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }
};

}  // namespace

std::wstring DescribeComFailure(const ComFailure& failure) {
  wchar_t* text = nullptr;
  // The system allocates the text for the caller, and LocalFree releases it. When no text was
  // found the pointer stays null, and LocalFree of null does nothing.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, static_cast<DWORD>(failure.result), 0, reinterpret_cast<wchar_t*>(&text), 0,
                 nullptr);
  std::wstring reason = text ? text : L"unknown error";
  LocalFree(text);
  // System texts end with a line break, which is trimmed here before the text goes in parentheses.
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
    reason.pop_back();
  wchar_t code[16];
  std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(failure.result));
  // what() is widened one char per wchar_t, which fits the ASCII method names used here.
  std::wstring what(failure.what(), failure.what() + std::char_traits<char>::length(failure.what()));
  return what + L": " + code + L" (" + reason + L")";
}

EngineBindings::~EngineBindings() {
  ReleaseAll();
}

// A failure after CoCreateInstance throws with generic_ already set. The destructor's ReleaseAll
// then releases whatever was obtained.
void EngineBindings::Create() {
  CLSID clsid{};
  Check(CLSIDFromProgID(kEngineProgId, &clsid), "Flash.Sela");
  Check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IGeneric,
                         reinterpret_cast<void**>(&generic_)),
        "Flash.Sela");
  Check(generic_->QueryInterface(IID_ISelaIII, reinterpret_cast<void**>(&selaIII_)), "Flash.Sela ISelaIII");
  Check(generic_->QueryInterface(IID_ISelaZenth, reinterpret_cast<void**>(&selaZenth_)),
        "Flash.Sela ISelaZenth");
}

// Releases only IGeneric; ISelaIII and ISelaZenth stay until ReleaseAll.
void EngineBindings::ReleaseGeneric() {
  if (generic_) generic_->Release();
  generic_ = nullptr;
}

void EngineBindings::ReleaseAll() {
  ReleaseGeneric();
  if (selaIII_) selaIII_->Release();
  if (selaZenth_) selaZenth_->Release();
  // Nulled, so a second ReleaseAll, for example from the destructor, releases nothing twice.
  selaIII_ = nullptr;
  selaZenth_ = nullptr;
}

short EngineBindings::SetMcmType(int listIndex) {
  int result = 0;
  // The engine's type numbers are the list index plus one.
  Check(generic_->SetMcmType(listIndex + 1, &result), "SetMcmType");
  return Narrow16(result, "SetMcmType");
}

short EngineBindings::DelayDefaultGet(int listIndex, int activity, short* delay, short* powerOfTen) {
  int result = 0;
  Check(generic_->DelayDefaultGet(listIndex + 1, activity, delay, powerOfTen, &result), "DelayDefaultGet");
  return Narrow16(result, "DelayDefaultGet");
}

short EngineBindings::SetLogging(int level) {
  int result = 0;
  Check(generic_->SetLogging(level, &result), "SetLogging");
  return Narrow16(result, "SetLogging");
}

long EngineBindings::GetElapsedTime() {
  long elapsed = 0;
  Check(generic_->GetElapsedTime(&elapsed), "GetElapsedTime");
  return elapsed;
}

std::wstring EngineBindings::GetErrorMessage(int resultCode) {
  OwnedBstr message;
  Check(generic_->GetErrorMessage(resultCode, &message.b), "GetErrorMessage");
  return message.Text();
}

short EngineBindings::SetProgressCallback(ProgressCallback callback) {
  int result = 0;
  // The engine takes the callback's address as a 32-bit number (the program lies below 4 GB).
  const auto address = static_cast<long>(reinterpret_cast<uintptr_t>(callback));
  Check(generic_->SetProgressCallback(address, &result), "SetProgressCallback");
  return Narrow16(result, "SetProgressCallback");
}

bool EngineBindings::MessageBoxesEnabled() {
  short enabled = 0;
  int result = 0;
  Check(generic_->MessageBoxesEnabled(&enabled, &result), "MessageBoxesEnabled");
  // The result code is not checked here; only a failed HRESULT throws.
  return enabled != 0;
}

void EngineBindings::WriteLogline(const std::wstring& text) {
  OwnedBstr line;
  line.b = SysAllocString(text.c_str());
  int result = 0;
  Check(generic_->WriteLogline(&line.b, &result), "WriteLogline");
}

std::wstring EngineBindings::FileVersionGet() {
  OwnedBstr version;
  Check(generic_->FileVersionGet(&version.b), "FileVersionGet");
  return version.Text();
}

short EngineBindings::SelectHexFile(const std::wstring& path, bool deleteMisrAlways) {
  OwnedBstr file;
  file.b = SysAllocString(path.c_str());
  int result = 0;
  Check(generic_->SelectHexFile(&file.b, deleteMisrAlways ? VARIANT_TRUE : VARIANT_FALSE, &result),
        "SelectHexFile");
  return Narrow16(result, "SelectHexFile");
}

short EngineBindings::GetDelayDefaults(int listIndex) {
  auto query = [&](int activity) {
    short delay = 0, powerOfTen = 0;
    const short result = DelayDefaultGet(listIndex, activity, &delay, &powerOfTen);
    if (result == kResultOk) defaults_[static_cast<size_t>(activity)] = std::to_wstring(delay);
    return result;
  };
  // Verify is queried only when Enter ISP and Erase both succeed. Write is always queried, and its
  // code is the one returned. If Erase fails, the Verify text keeps its previous value.
  if (query(kActivityEnterIsp) == kResultOk && query(kActivityErase) == kResultOk) query(kActivityVerify);
  return query(kActivityWrite);
}

short CheckedResult(HRESULT hr, const int& result, const char* method) {
  Check(hr, method);
  return Narrow16(result, method);
}

std::string OutText::Narrow() const {
  if (!b_) return std::string();
  // The first pass sizes the ANSI text and the second fills it; a failed sizing gives an empty
  // string.
  const int n =
      WideCharToMultiByte(CP_ACP, 0, b_, static_cast<int>(SysStringLen(b_)), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, b_, static_cast<int>(SysStringLen(b_)), &text[0], n, nullptr, nullptr);
  return text;
}

bool IsCommError(short resultCode) {
  return resultCode == kResultI2cWrite || resultCode == kResultI2cRead;
}

}  // namespace orvik::frontend
