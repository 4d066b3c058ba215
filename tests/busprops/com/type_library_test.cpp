// The type library embedded in VexBusProperties.dll, read back through ITypeLib and
// ITypeInfo: identity and version, _Application slot by slot (DISPIDs, kinds, parameter
// types, help texts), its flags, the enumeration with the help texts of its constants, and
// the class.
#include <gtest/gtest.h>

#include "bus_properties_support.h"

namespace orvik::test {
namespace {

// Each test loads the type library straight from the DLL file. REGKIND_NONE keeps the load from
// writing to the registry. TearDown releases lib_.
class TypeLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dll = InExeDir("VexBusProperties.dll");
    // The path is widened char by char, which is only correct for ASCII paths.
    const std::wstring path(dll.begin(), dll.end());
    ASSERT_EQ(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &lib_), S_OK);
  }
  void TearDown() override {
    if (lib_) lib_->Release();
  }
  // Keeps the low byte of each UTF-16 unit, which is enough for ASCII names and help texts. A null
  // BSTR gives an empty string.
  static std::string Narrow(BSTR text) {
    std::string s;
    for (UINT i = 0; text && i < SysStringLen(text); ++i) s += static_cast<char>(text[i]);
    return s;
  }
  ITypeLib* lib_ = nullptr;
};

TEST_F(TypeLibrary, IdentityAndVersion) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib_->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_VexBusProperties));
  EXPECT_EQ(attr->wMajorVerNum, 23);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  lib_->ReleaseTLibAttr(attr);
  BSTR name = nullptr;
  ASSERT_EQ(lib_->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Narrow(name), "VexBusProperties");
  SysFreeString(name);
}

// One expected row per vtable function. slot is the vtable index.
struct Slot {
  int slot;
  const char* name;
  DISPID id;
  INVOKEKIND kind;
  VARTYPE parameter;  // VT_EMPTY: none; the type the pointer points to
  bool retval;
  const char* help;
};

TEST_F(TypeLibrary, ApplicationIsAHiddenDualInterfaceWithItsSlots) {
  ITypeInfo* dispatch = nullptr;
  ASSERT_EQ(lib_->GetTypeInfoOfGuid(IID__Application, &dispatch), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(dispatch->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FHIDDEN);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  dispatch->ReleaseTypeAttr(attr);

  // The method table of the dual interface.
  HREFTYPE ref = 0;
  // Index -1 of a dual dispinterface yields its paired TKIND_INTERFACE. That type carries the
  // vtable offsets and HRESULT returns that the dispatch view lacks.
  ASSERT_EQ(dispatch->GetRefTypeOfImplType(-1, &ref), S_OK);
  ITypeInfo* vtable = nullptr;
  ASSERT_EQ(dispatch->GetRefTypeInfo(ref, &vtable), S_OK);
  ASSERT_EQ(vtable->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
  // The ASSERT stops the test before the loop indexes eight rows on a shorter table. Slots 0 to 6
  // belong to IUnknown and IDispatch, so the functions start at slot 7.
  ASSERT_EQ(attr->cFuncs, 8);
  vtable->ReleaseTypeAttr(attr);

  // The rows are in the order of the function indices. RepeatRate's put and get share one DISPID.
  // Help strings are compared exactly as written.
  const Slot slots[] = {
      {7, "Show", 0x60030006, INVOKE_FUNC, VT_EMPTY, false, "Show the property form"},
      {8, "AddDevice", 0x68030005, INVOKE_PROPERTYPUT, VT_BSTR, false, "Add a device to the proprerty form"},
      {9, "RepeatRate", 0x68030004, INVOKE_PROPERTYPUT, VT_VARIANT, false, "Set / Get the repeat rate in ms"},
      {10, "RepeatRate", 0x68030004, INVOKE_PROPERTYGET, VT_VARIANT, true, "Set / Get the repeat rate in ms"},
      {11, "SlaveAddressingMode", 0x68030003, INVOKE_PROPERTYPUT, VT_BOOL, false, "0=7, 1=8 bit"},
      {12, "DisplayMode", 0x68030002, INVOKE_PROPERTYPUT, VT_I2, false,
       "Switch display mode. 0=Tamrisk, 1=Welvard, 2=Ondrel"},
      {13, "Caption", 0x68030001, INVOKE_PROPERTYPUT, VT_BSTR, false,
       "Set a new caption of the property form"},
      {14, "SlaveCaption", 0x68030000, INVOKE_PROPERTYPUT, VT_BSTR, false, ""},
  };
  for (UINT i = 0; i < 8; ++i) {
    const Slot& s = slots[i];
    FUNCDESC* f = nullptr;
    ASSERT_EQ(vtable->GetFuncDesc(i, &f), S_OK);
    // oVft is a byte offset. Dividing it by the pointer size gives slot 7 from 28 on 32-bit builds
    // and from 56 on 64-bit builds.
    EXPECT_EQ(f->oVft / static_cast<int>(sizeof(void*)), s.slot) << s.name;
    EXPECT_EQ(f->memid, s.id) << s.name;
    EXPECT_EQ(f->invkind, s.kind) << s.name;
    EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_HRESULT) << s.name;
    if (s.parameter == VT_EMPTY) {
      EXPECT_EQ(f->cParams, 0) << s.name;
    } else {
      ASSERT_EQ(f->cParams, 1) << s.name;
      // Every parameter is a pointer to the listed type. Only the RepeatRate getter marks it as
      // the return value.
      const ELEMDESC& p = f->lprgelemdescParam[0];
      EXPECT_EQ(p.tdesc.vt, VT_PTR) << s.name;  // by reference
      EXPECT_EQ(p.tdesc.lptdesc->vt, s.parameter) << s.name;
      EXPECT_EQ((p.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) != 0, s.retval) << s.name;
    }
    BSTR name = nullptr, help = nullptr;
    // Help is looked up by memid, so both RepeatRate rows get the same text.
    ASSERT_EQ(vtable->GetDocumentation(f->memid, &name, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(Narrow(name), s.name);
    EXPECT_EQ(Narrow(help), s.help) << s.name;
    SysFreeString(name);
    SysFreeString(help);
    vtable->ReleaseFuncDesc(f);
  }
  vtable->Release();
  dispatch->Release();
}

TEST_F(TypeLibrary, DisplayModeEnumerationAndTheClass) {
  ITypeInfo* info = nullptr;
  MEMBERID id = 0;
  // On input this is the most matches to return; on output it is how many were found.
  USHORT found = 1;
  // FindName takes a writable buffer, so the name is copied into an array instead of being passed
  // as a literal.
  wchar_t name[] = L"enuDisplayMode";
  ASSERT_EQ(lib_->FindName(name, 0, &info, &id, &found), S_OK);
  ASSERT_EQ(found, 1);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_ENUM);
  ASSERT_EQ(attr->cVars, 3);
  info->ReleaseTypeAttr(attr);
  const char* const names[] = {"Tamrisk", "Welvard", "Ondrel"};
  for (UINT i = 0; i < 3; ++i) {
    VARDESC* v = nullptr;
    ASSERT_EQ(info->GetVarDesc(i, &v), S_OK);
    EXPECT_EQ(V_VT(v->lpvarValue), VT_I4);
    // The constants must hold 0, 1 and 2 in declaration order.
    EXPECT_EQ(V_I4(v->lpvarValue), static_cast<LONG>(i));
    BSTR text = nullptr, help = nullptr;
    // The result is not checked. On failure the BSTRs stay null, Narrow gives "", and the name
    // checks below fail.
    info->GetDocumentation(v->memid, &text, &help, nullptr, nullptr);
    EXPECT_EQ(Narrow(text), names[i]);
    EXPECT_EQ(Narrow(help), names[i]);  // each constant's help text is its own name
    SysFreeString(text);
    SysFreeString(help);
    info->ReleaseVarDesc(v);
  }
  info->Release();

  ITypeInfo* coclass = nullptr;
  ASSERT_EQ(lib_->GetTypeInfoOfGuid(CLSID_Application, &coclass), S_OK);
  ASSERT_EQ(coclass->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  // FCANCREATE marks the class as one that clients can create.
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FCANCREATE);
  coclass->ReleaseTypeAttr(attr);
  INT flags = 0;
  // Implemented type 0 must be the default interface.
  ASSERT_EQ(coclass->GetImplTypeFlags(0, &flags), S_OK);
  EXPECT_TRUE(flags & IMPLTYPEFLAG_FDEFAULT);
  coclass->Release();
}

}  // namespace
}  // namespace orvik::test
