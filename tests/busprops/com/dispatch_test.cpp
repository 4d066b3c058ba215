// The component object through its interfaces: QueryInterface, late-bound calls through
// IDispatch (names, DISPIDs, conversions), Show without a device, and an automation
// client in Wine's script host.
#include <gtest/gtest.h>

#include "bus_properties_support.h"
#include "text_lines.h"

namespace orvik::test {
namespace {

TEST(Interfaces, QueryInterfaceGivesOneIdentity) {
  _Application* app = NewApplication();
  ASSERT_NE(app, nullptr);
  IUnknown* unknown = nullptr;
  IDispatch* dispatch = nullptr;
  _Application* again = nullptr;
  // Each successful QueryInterface adds a reference, released in reverse order at the end.
  ASSERT_EQ(app->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  ASSERT_EQ(app->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  ASSERT_EQ(dispatch->QueryInterface(IID__Application, reinterpret_cast<void**>(&again)), S_OK);
  IUnknown* identity = nullptr;
  dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  // Asking any of the object's interfaces for IUnknown gives the same pointer.
  EXPECT_EQ(identity, unknown);
  // The out pointer starts non-null so the check below shows that a failed QueryInterface clears
  // it.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(app->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  identity->Release();
  again->Release();
  dispatch->Release();
  unknown->Release();
  // Release returns the remaining count; 0 shows every reference taken here was given back.
  EXPECT_EQ(app->Release(), 0u);
}

// A property put by name; `scode` receives the member's own failure (DISP_E_EXCEPTION).
HRESULT Put(IDispatch* d, const wchar_t* member, VARIANT value, DISPID* id = nullptr,
            SCODE* scode = nullptr) {
  // Resolves the name to a DISPID, then invokes a property put, which takes its single argument as
  // the named argument DISPID_PROPERTYPUT.
  DISPID dispid = 0;
  LPOLESTR name = const_cast<LPOLESTR>(member);
  HRESULT hr = d->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispid);
  if (FAILED(hr)) return hr;
  if (id) *id = dispid;
  DISPID named = DISPID_PROPERTYPUT;
  // One argument, and that one named.
  DISPPARAMS params{&value, &named, 1, 1};
  EXCEPINFO exception{};
  hr = d->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &exception,
                 nullptr);
  // exception.scode is filled only when Invoke returns DISP_E_EXCEPTION; it stays 0 otherwise.
  if (scode) *scode = exception.scode;
  // SysFreeString ignores null, so the strings are freed whether or not the member set them.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return hr;
}

TEST(Interfaces, LateBoundCallsConvertTheirArguments) {
  _Application* app = NewApplication();
  ASSERT_NE(app, nullptr);
  IDispatch* d = app;
  UINT count = 0;
  // The object reports one type description.
  EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);

  VARIANT rate;
  V_VT(&rate) = VT_BSTR;
  // A text argument: the put accepts it, and reading back gives the number 200 as VT_I4.
  V_BSTR(&rate) = SysAllocString(L"200");
  DISPID id = 0;
  EXPECT_EQ(Put(d, L"RepeatRate", rate, &id), S_OK);
  EXPECT_EQ(id, 0x68030004);
  VariantClear(&rate);

  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(
      d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
      S_OK);
  EXPECT_EQ(V_VT(&result), VT_I4);
  EXPECT_EQ(V_I4(&result), 200);

  // A text that is no number is refused; the stored value stays.
  V_VT(&rate) = VT_BSTR;
  V_BSTR(&rate) = SysAllocString(L"fast");
  SCODE scode = S_OK;
  EXPECT_EQ(Put(d, L"RepeatRate", rate, nullptr, &scode), DISP_E_EXCEPTION);
  EXPECT_EQ(scode, DISP_E_TYPEMISMATCH);
  VariantClear(&rate);
  ASSERT_EQ(app->get_RepeatRate(&result), S_OK);
  EXPECT_EQ(V_I4(&result), 200);

  // DisplayMode takes a 16-bit value by reference: a 32-bit argument is converted.
  VARIANT mode;
  V_VT(&mode) = VT_I4;
  V_I4(&mode) = 2;
  EXPECT_EQ(Put(d, L"DisplayMode", mode, &id), S_OK);
  EXPECT_EQ(id, 0x68030002);
  // 70000 is beyond the 16-bit range, so the conversion fails before the member runs.
  V_I4(&mode) = 70000;
  EXPECT_EQ(Put(d, L"DisplayMode", mode), DISP_E_OVERFLOW);

  VARIANT eightBit;
  V_VT(&eightBit) = VT_BOOL;
  V_BOOL(&eightBit) = VARIANT_TRUE;
  EXPECT_EQ(Put(d, L"SlaveAddressingMode", eightBit), S_OK);
  VARIANT caption;
  V_VT(&caption) = VT_BSTR;
  // The same caption text is put into both Caption and SlaveCaption, and each name's DISPID is
  // checked.
  V_BSTR(&caption) = SysAllocString(L"I2C");
  EXPECT_EQ(Put(d, L"Caption", caption, &id), S_OK);
  EXPECT_EQ(id, 0x68030001);
  EXPECT_EQ(Put(d, L"SlaveCaption", caption, &id), S_OK);
  EXPECT_EQ(id, 0x68030000);
  VariantClear(&caption);
  app->Release();
}

// Counts forms activated on this thread and closes them at once.
int g_formsShown = 0;
// A CBT hook on this thread: HCBT_ACTIVATE passes the window about to be activated in wparam, and
// a form of the dialog's class is counted and sent SC_CLOSE.
LRESULT CALLBACK CloseForms(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    char name[64] = {};
    GetClassNameA(reinterpret_cast<HWND>(wparam), name, sizeof name);
    if (strcmp(name, "VexBusPropertiesI2CParm") == 0) {
      ++g_formsShown;
      PostMessageA(reinterpret_cast<HWND>(wparam), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
  // Other hooks in the chain still see every event.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST(Interfaces, ShowWithoutAddDeviceShowsNothing) {
  _Application* app = NewApplication();
  ASSERT_NE(app, nullptr);
  VARIANT rate;
  V_VT(&rate) = VT_I4;
  V_I4(&rate) = 77;
  ASSERT_EQ(app->put_RepeatRate(&rate), S_OK);
  // Installed before Show, so any form that Show activates on this thread is counted and closed.
  HHOOK hook = SetWindowsHookExA(WH_CBT, &CloseForms, nullptr, GetCurrentThreadId());
  g_formsShown = 0;
  EXPECT_EQ(app->Show(), S_OK);
  UnhookWindowsHookEx(hook);
  // With no device added, Show returns S_OK without activating a form.
  EXPECT_EQ(g_formsShown, 0);
  VARIANT after;
  ASSERT_EQ(app->get_RepeatRate(&after), S_OK);
  // RepeatRate keeps the value put before Show.
  EXPECT_EQ(V_I4(&after), 77);
  app->Release();
}

TEST(ScriptHost, VbscriptSetsThePropertiesByName) {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string host = InExeDir("cscript.exe");
  // Runs a copy of the system's cscript.exe placed in the test program's folder.
  ASSERT_TRUE(CopyFileA((std::string(system) + "\\cscript.exe").c_str(), host.c_str(), FALSE));
  std::string output;
  const DWORD code =
      RunProgram("\"" + host + "\" //nologo \"" + InExeDir("bus_properties.vbs") + "\"", &output);
  EXPECT_EQ(code, 0u) << output;
  // The exit code 0 and these four non-empty lines are what bus_properties.vbs must print.
  EXPECT_EQ(NonEmptyLines(output), (std::vector<std::string>{"-1", "500", "3", "shown"})) << output;
}

}  // namespace
}  // namespace orvik::test
