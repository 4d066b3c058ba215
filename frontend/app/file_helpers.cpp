#include "file_helpers.h"

#include <oleauto.h>

#include <cstdio>
#include <vector>

#include "engine_bindings.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

constexpr wchar_t kFileSystemProgId[] = L"Scripting.FileSystemObject";

// A variant that clears itself.
struct OwnedVariant {
  OwnedVariant() { VariantInit(&v); }
  ~OwnedVariant() { VariantClear(&v); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  VARIANT v;
};

// An automation object's reference, released at the end of its scope.
class Dispatch {
 public:
  explicit Dispatch(IDispatch* object) : object_(object) {}
  ~Dispatch() {
    if (object_) object_->Release();
  }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

  // Calls a method, or reads a property (DISPATCH_PROPERTYGET), by name with at most one
  // text argument; the failure throws ComFailure naming the member.
  void Call(const wchar_t* member, WORD kind, const std::wstring* argument, VARIANT* result) const {
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(member);
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    if (SUCCEEDED(hr)) hr = CallId(id, kind, argument, result);
    if (FAILED(hr)) throw ComFailure(Narrow(kFileSystemProgId) + "." + Narrow(member), hr);
  }
  HRESULT CallId(DISPID id, WORD kind, const std::wstring* argument, VARIANT* result) const {
    OwnedVariant text;
    DISPPARAMS params{};
    if (argument) {
      text.v.vt = VT_BSTR;
      text.v.bstrVal = SysAllocStringLen(argument->data(), static_cast<UINT>(argument->size()));
      params.rgvarg = &text.v;
      params.cArgs = 1;
    }
    return object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr, nullptr);
  }
  // The object that a call gives; throws ComFailure when it gives none.
  IDispatch* CallForObject(const wchar_t* member, WORD kind, const std::wstring* argument) const {
    OwnedVariant result;
    Call(member, kind, argument, &result.v);
    if (result.v.vt != VT_DISPATCH || !result.v.pdispVal)
      throw ComFailure(Narrow(kFileSystemProgId) + "." + Narrow(member), DISP_E_TYPEMISMATCH);
    result.v.pdispVal->AddRef();
    return result.v.pdispVal;
  }
  bool CallForBool(const wchar_t* member, const std::wstring& argument) const {
    OwnedVariant result;
    Call(member, DISPATCH_METHOD, &argument, &result.v);
    return result.v.vt == VT_BOOL && result.v.boolVal != VARIANT_FALSE;
  }
  std::wstring CallForText(const wchar_t* member, WORD kind, const std::wstring* argument) const {
    OwnedVariant result;
    Call(member, kind, argument, &result.v);
    if (result.v.vt != VT_BSTR || !result.v.bstrVal) return std::wstring();
    return std::wstring(result.v.bstrVal, SysStringLen(result.v.bstrVal));
  }

 private:
  IDispatch* object_;
};

// A new file-system object; throws ComFailure when it cannot be created.
IDispatch* CreateFileSystemObject() {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(kFileSystemProgId, &clsid);
  IDispatch* object = nullptr;
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(&object));
  if (FAILED(hr)) throw ComFailure(Narrow(kFileSystemProgId), hr);
  return object;
}

// A yes-or-no question to a fresh file-system object; False when the object is missing.
bool AskFileSystem(const wchar_t* member, const std::wstring& path) {
  try {
    const Dispatch fso(CreateFileSystemObject());
    return fso.CallForBool(member, path);
  } catch (const ComFailure&) {
    return false;
  }
}

}  // namespace

bool FileExists(const std::wstring& path) {
  return AskFileSystem(L"FileExists", path);
}

bool FolderExists(const std::wstring& path) {
  return AskFileSystem(L"FolderExists", path);
}

std::wstring GetFileNameOnly(const std::wstring& path) {
  const auto slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Taken from the name alone: Wine's file-system object looks for the dot across backslashes
// (its extension of "a.b\file" is "b\file").
std::wstring GetFileExtension(const std::wstring& path) {
  const std::wstring name = GetFileNameOnly(path);
  const auto dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

std::wstring ListFolderFiles(const std::wstring& folder) {
  if (folder.empty()) return std::wstring();
  const Dispatch fso(CreateFileSystemObject());
  const Dispatch found(fso.CallForObject(L"GetFolder", DISPATCH_METHOD, &folder));
  const Dispatch files(found.CallForObject(L"Files", DISPATCH_PROPERTYGET, nullptr));
  OwnedVariant enumerator;
  HRESULT hr = files.CallId(DISPID_NEWENUM, DISPATCH_PROPERTYGET, nullptr, &enumerator.v);
  IEnumVARIANT* items = nullptr;
  if (SUCCEEDED(hr))
    hr = enumerator.v.vt == VT_UNKNOWN || enumerator.v.vt == VT_DISPATCH
             ? enumerator.v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&items))
             : DISP_E_TYPEMISMATCH;
  if (FAILED(hr)) throw ComFailure(Narrow(kFileSystemProgId) + ".Files", hr);
  std::wstring list;
  try {
    for (;;) {
      OwnedVariant item;
      ULONG fetched = 0;
      if (items->Next(1, &item.v, &fetched) != S_OK || fetched != 1) break;
      if (item.v.vt != VT_DISPATCH || !item.v.pdispVal) continue;
      item.v.pdispVal->AddRef();
      const Dispatch file(item.v.pdispVal);
      if (!list.empty()) list += L"\r\n";
      list += folder + L"\\" + file.CallForText(L"Name", DISPATCH_PROPERTYGET, nullptr);
    }
  } catch (const ComFailure&) {
    items->Release();
    throw;
  }
  items->Release();
  return list;
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  folder.erase(folder.find_last_of(L'\\'));
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return folder;
}

std::wstring ProgramFolderWithSlash() {
  std::wstring folder = ProgramFolder();
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool HasArchivedLogs(const std::wstring& folder) {
  std::wstring list;
  try {
    list = ListFolderFiles(folder);
  } catch (const ComFailure&) {
    return false;
  }
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(L"\r\n", start);
    if (end == std::wstring::npos) end = list.size();
    const std::wstring path = list.substr(start, end - start);
    if (GetFileNameOnly(path).compare(0, 5, L"Flash") == 0 && GetFileExtension(path) == L"ALF") return true;
    start = end + 2;
  }
  return false;
}

std::wstring RetrieveFileInfoString(const std::wstring& file, const wchar_t* entry) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return std::wstring();
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return std::wstring();
  WORD* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &length) ||
      length < 2 * sizeof(WORD))
    return std::wstring();
  wchar_t block[128];
  std::swprintf(block, 128, L"\\StringFileInfo\\%04X%04X\\%ls", translation[0], translation[1], entry);
  wchar_t* text = nullptr;
  if (!VerQueryValueW(data.data(), block, reinterpret_cast<void**>(&text), &length) || !text)
    return std::wstring();
  return std::wstring(text);
}

int GetWindowsPlatform() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return 0;
  const int platform = static_cast<int>(version.dwPlatformId) + 1;
  return platform >= 1 && platform <= 3 ? platform : 0;
}

}  // namespace orvik::frontend
