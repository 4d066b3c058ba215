/*
 * Answers questions about files and folders. Existence checks and folder listings go through a
 * late-bound Scripting.FileSystemObject created for each call; path splitting, the program folder,
 * version-resource texts and the platform family use plain string work and Win32 calls. Dispatch
 * owns one reference to each automation object, so every object is released on all exits,
 * including when CallByName throws ComFailure. Its call helpers turn the returned VARIANT into an
 * object, a bool or a text. ListFolderFiles chains GetFolder, then Files, then the collection's
 * enumerator, and HasArchivedLogs splits that listing back apart on CR LF.
 */
#include "file_helpers.h"

#include <oleauto.h>

#include <cstdio>
#include <vector>

#include "engine_bindings.h"
#include "late_binding.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

// Used both to create the object and as the object name in every ComFailure message, so errors
// from folder and file objects are also named "Scripting.FileSystemObject.<member>".
constexpr wchar_t kFileSystemProgId[] = L"Scripting.FileSystemObject";

// A variant that clears itself.
struct OwnedVariant {
  // VariantInit makes the variant VT_EMPTY, so the destructor's VariantClear is harmless even when
  // no call ever filled it.
  OwnedVariant() { VariantInit(&v); }
  ~OwnedVariant() { VariantClear(&v); }
  // A copy would clear the same BSTR or object reference a second time.
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  VARIANT v;
};

// An automation object's reference, released at the end of its scope, and its members
// called by name (CallByName) for the value they give.
class Dispatch {
 public:
  // Takes over one already-counted reference; a null object is allowed and is skipped by the
  // destructor.
  explicit Dispatch(IDispatch* object) : object_(object) {}
  ~Dispatch() {
    if (object_) object_->Release();
  }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

  // The object that a member gives; throws ComFailure when it gives none.
  IDispatch* CallForObject(const wchar_t* member, std::initializer_list<LateArgument> arguments = {}) const {
    OwnedVariant result;
    // When CallByName throws, result's destructor still clears whatever was stored.
    CallByName(object_, kFileSystemProgId, member, arguments, &result.v);
    if (result.v.vt != VT_DISPATCH || !result.v.pdispVal)
      throw ComFailure(Narrow(kFileSystemProgId) + "." + Narrow(member), DISP_E_TYPEMISMATCH);
    // The added reference belongs to the caller, because result's destructor releases the
    // variant's own reference, so exactly one reference leaves this method.
    result.v.pdispVal->AddRef();
    return result.v.pdispVal;
  }
  bool CallForBool(const wchar_t* member, const std::wstring& argument) const {
    OwnedVariant result;
    CallByName(object_, kFileSystemProgId, member, {argument}, &result.v);
    // Any other result type, such as VT_EMPTY, reads as false rather than throwing. Testing
    // against VARIANT_FALSE accepts any nonzero value as true.
    return result.v.vt == VT_BOOL && result.v.boolVal != VARIANT_FALSE;
  }
  std::wstring CallForText(const wchar_t* member) const {
    OwnedVariant result;
    CallByName(object_, kFileSystemProgId, member, {}, &result.v);
    if (result.v.vt != VT_BSTR || !result.v.bstrVal) return std::wstring();
    // Copied by SysStringLen, so embedded nulls survive, before result's destructor frees the
    // BSTR.
    return std::wstring(result.v.bstrVal, SysStringLen(result.v.bstrVal));
  }
  // The collection's enumerator (its member DISPID_NEWENUM); throws ComFailure without one.
  IEnumVARIANT* Enumerator() const {
    OwnedVariant result;
    DISPPARAMS none{};
    // Reached through DISPID_NEWENUM, which has no name that CallByName could look up.
    HRESULT hr = object_->Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                 &result.v, nullptr, nullptr);
    IEnumVARIANT* items = nullptr;
    if (SUCCEEDED(hr))
      hr = result.v.vt == VT_UNKNOWN || result.v.vt == VT_DISPATCH
               ? result.v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&items))
               : DISP_E_TYPEMISMATCH;
    if (FAILED(hr)) throw ComFailure(Narrow(kFileSystemProgId) + ".Files", hr);
    return items;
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
  // A failed ProgID lookup and a failed creation both end here. On success the caller owns the one
  // reference.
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
  // "C:\Logs\a.txt" gives "a.txt", and "a.txt" comes back whole.
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Taken from the name alone: Wine's file-system object looks for the dot across backslashes
// (its extension of "a.b\file" is "b\file").
std::wstring GetFileExtension(const std::wstring& path) {
  const std::wstring name = GetFileNameOnly(path);
  const auto dot = name.find_last_of(L'.');
  // "C:\x.y\Flash01.ALF" gives "ALF", "README" gives empty, and "a." gives empty because nothing
  // follows the dot.
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

std::wstring ListFolderFiles(const std::wstring& folder) {
  // Returns before any object is created.
  if (folder.empty()) return std::wstring();
  const Dispatch fso(CreateFileSystemObject());
  // GetFolder throws ComFailure for a folder that cannot be listed. The Dispatch wrappers release
  // in reverse order on return or throw.
  const Dispatch found(fso.CallForObject(L"GetFolder", {folder}));
  const Dispatch files(found.CallForObject(L"Files"));
  // Held raw rather than in a Dispatch, so it is released by hand on both the normal and the
  // throwing path.
  IEnumVARIANT* items = files.Enumerator();
  std::wstring list;
  try {
    for (;;) {
      OwnedVariant item;
      ULONG fetched = 0;
      // Next returns S_FALSE at the end of the collection. Anything but exactly one fetched item
      // ends the list without an error.
      if (items->Next(1, &item.v, &fetched) != S_OK || fetched != 1) break;
      if (item.v.vt != VT_DISPATCH || !item.v.pdispVal) continue;
      // file takes its own reference, while item's destructor releases the variant's.
      item.v.pdispVal->AddRef();
      const Dispatch file(item.v.pdispVal);
      // Adds the separator only between entries, so two files give "C:\L\a.txt\r\nC:\L\b.txt" with
      // no trailing CR LF.
      if (!list.empty()) list += L"\r\n";
      list += folder + L"\\" + file.CallForText(L"Name");
    }
  } catch (const ComFailure&) {
    // The Name call can throw, and the enumerator is released before the failure is passed on.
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
  // "C:\Tools\Orvik.exe" becomes "C:\Tools".
  folder.erase(folder.find_last_of(L'\\'));
  // "C:\Orvik.exe" becomes "C:" after the cut; the backslash is restored because "C:" alone names
  // the drive's current directory, not its root.
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return folder;
}

std::wstring ProgramFolderWithSlash() {
  std::wstring folder = ProgramFolder();
  // "C:\Tools" gains one backslash, and a root such as "C:\" is left as it is.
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
    // compare(0, 5, ...) is case-sensitive and fails for names shorter than five characters.
    // "Flash_01.ALF" matches; "flash.ALF" and "Flash.alf" do not.
    if (GetFileNameOnly(path).compare(0, 5, L"Flash") == 0 && GetFileExtension(path) == L"ALF") return true;
    // Skips the two-character separator. After the last entry, end equals the size, so start
    // passes the size and the loop stops.
    start = end + 2;
  }
  return false;
}

std::wstring RetrieveFileInfoString(const std::wstring& file, const wchar_t* entry) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  // A zero size means the file has no version resource or could not be read.
  if (size == 0) return std::wstring();
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return std::wstring();
  WORD* translation = nullptr;
  UINT length = 0;
  // Translation holds pairs of language and code-page WORDs; only the first pair is used.
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &length) ||
      length < 2 * sizeof(WORD))
    return std::wstring();
  wchar_t block[128];
  // Language 0x0409 with code page 0x04B0 and "FileVersion" gives
  // "\StringFileInfo\040904B0\FileVersion".
  std::swprintf(block, 128, L"\\StringFileInfo\\%04X%04X\\%ls", translation[0], translation[1], entry);
  wchar_t* text = nullptr;
  if (!VerQueryValueW(data.data(), block, reinterpret_cast<void**>(&text), &length) || !text)
    return std::wstring();
  // text points into data, so it is copied before data is freed.
  return std::wstring(text);
}

int GetWindowsPlatform() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return 0;
  // dwPlatformId 0, 1 and 2 (Win32s, Windows, NT) map to 1, 2 and 3. Any other id, for example 3,
  // becomes 4 and falls to 0.
  const int platform = static_cast<int>(version.dwPlatformId) + 1;
  return platform >= 1 && platform <= 3 ? platform : 0;
}

}  // namespace orvik::frontend
