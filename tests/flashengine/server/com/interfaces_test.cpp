// The three interfaces of "Flash.Sela": QueryInterface, method tables as the type library
// gives them (DISPID = slot - 6), and IDispatch served from the type library.
#include <gtest/gtest.h>

#include <vector>

#include "engine_test_support.h"
#include "flash_error_number.h"

using orvik::flash::FlashErrorNumber;

namespace orvik::test {
namespace {

// Reads the object's current reference count without changing it: AddRef raises it by one, and
// Release returns the count after dropping that same reference, so the value returned equals the
// count before the call.
ULONG RefCount(IUnknown* unknown) {
  unknown->AddRef();
  return unknown->Release();
}

// Every interface of the object must answer the same eight queries in the same way, and every
// successful query must lead back to one IUnknown pointer.
TEST(Interfaces, QueryInterfaceMatrix) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  IUnknown* identity = nullptr;
  // This IUnknown pointer is the identity that every later query is compared against, and it holds
  // one reference that is released at the end of the test.
  ASSERT_EQ(engine.generic->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);

  // Pairs an interface IID with the HRESULT that QueryInterface must return for it from any of the
  // three interfaces.
  struct Case {
    const IID* iid;
    HRESULT expected;
  } cases[] = {{&IID_IUnknown, S_OK},          {&IID_IDispatch, S_OK},
               {&IID_IGeneric, S_OK},          {&IID_ISelaIII, S_OK},
               {&IID_ISelaZenth, S_OK},        {&IID_IClassFactory, E_NOINTERFACE},
               {&IID_IPersist, E_NOINTERFACE}, {&IID_IConnectionPointContainer, E_NOINTERFACE}};
  // The queries start from each of the three interfaces the helper holds, so the test makes 3 × 8
  // = 24 queries.
  IUnknown* from[] = {engine.generic, engine.selaIII, engine.selaZenth};
  for (IUnknown* source : from) {
    for (const Case& c : cases) {
      // Seeding out with a non-null value proves that a refused query writes null into it rather
      // than leaving it untouched.
      void* out = reinterpret_cast<void*>(1);
      EXPECT_EQ(source->QueryInterface(*c.iid, &out), c.expected);
      if (c.expected == S_OK) {
        ASSERT_NE(out, nullptr);
        IUnknown* unknown = static_cast<IUnknown*>(out);
        IUnknown* back = nullptr;
        // Asking the returned interface for IUnknown must give the identity pointer; both the
        // returned interface and back carry a reference, and each is released.
        unknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back));
        EXPECT_EQ(back, identity) << "one identity for every interface";
        back->Release();
        unknown->Release();
      } else {
        EXPECT_EQ(out, nullptr);
      }
    }
  }
  // IDispatch is the IGeneric table.
  IDispatch* dispatch = nullptr;
  // IDispatch is requested from selaIII rather than from generic, so the check shows that the
  // default IDispatch does not depend on which interface is asked.
  engine.selaIII->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  EXPECT_EQ(static_cast<void*>(dispatch), static_cast<void*>(engine.generic));
  dispatch->Release();
  // Drops the identity reference taken at the start, so the helper's own count is left as it was.
  identity->Release();
}

// All three interface pointers share one count, so a reference taken through one of them shows up
// when the count is read through another.
TEST(Interfaces, ReferenceCountCoversAllInterfaces) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  // generic, selaIII and selaZenth of the helper hold three references.
  EXPECT_EQ(RefCount(engine.generic), 3u);
  // Taking a reference through selaIII raises the count read through selaZenth from 3 to 4, which
  // shows the count belongs to the object and not to each interface.
  engine.selaIII->AddRef();
  EXPECT_EQ(RefCount(engine.selaZenth), 4u);
  engine.selaIII->Release();
  // After the matching Release the count is back to 3, which also shows that RefCount leaves no
  // reference behind.
  EXPECT_EQ(RefCount(engine.generic), 3u);
}

// The expected methods of one dual interface in vtable order. Slots 0 to 6 hold the three IUnknown
// and four IDispatch methods, so names[i] sits at slot i + 7 and has DISPID i + 1.
struct MethodTable {
  const IID* iid;
  std::vector<const wchar_t*> names;  // in slot order from slot 7
};

// IGeneric has 16 names, ISelaIII 25 and ISelaZenth 11, and each count is checked against cFuncs.
// Only IGeneric happens to be alphabetical; the order is the slot order. For example,
// FileVersionGet at index 3 has DISPID 4 and slot 10.
const MethodTable kTables[] = {
    {&IID_IGeneric,
     {L"CreateDumpFile", L"DelayDefaultGet", L"EnableMessageBoxes", L"FileVersionGet", L"GetElapsedTime",
      L"GetErrorMessage", L"GetMcmDeviceInterface", L"GetNextInterface", L"MessageBoxesEnabled",
      L"SelectHexFile", L"SetI2CConfiguration", L"SetLogging", L"SetMcmType", L"SetMirellType",
      L"SetProgressCallback", L"WriteLogline"}},
    {&IID_ISelaIII,
     {L"AutoExecute",
      L"EnterISP",
      L"EraseFlash",
      L"EraseFlashManual",
      L"EraseFlashCharacter",
      L"EraseFlashPacket26",
      L"EraseFlashProgram",
      L"EraseFlashTest",
      L"WriteFlash",
      L"WriteFlashCharacter",
      L"WriteFlashPacket26",
      L"WriteFlashProgram",
      L"WriteFlashTest",
      L"VerifyErasedFlash",
      L"VerifyErasedFlashCharacter",
      L"VerifyErasedFlashManual",
      L"VerifyErasedFlashPacket26",
      L"VerifyErasedFlashProgram",
      L"VerifyErasedFlashTest",
      L"VerifyWrittenFlash",
      L"VerifyWrittenFlashCharacter",
      L"VerifyWrittenFlashPacket26",
      L"VerifyWrittenFlashProgram",
      L"VerifyWrittenFlashTest",
      L"VerifyWrittenFlashManual"}},
    {&IID_ISelaZenth,
     {L"AutoExecute", L"EnterISP", L"LeaveISP", L"VerifyWrittenROM", L"VerifyWrittenROMCharacter",
      L"VerifyWrittenROMPacket26", L"VerifyWrittenROMProgram", L"WriteROM", L"WriteROMCharacter",
      L"WriteROMPacket26", L"WriteROMProgram"}},
};

// The method-table view (TKIND_INTERFACE) of a dual interface's type information.
ITypeInfo* VtableTypeInfo(IDispatch* dispatch) {
  // GetTypeInfo(0) gives the dispinterface view. For a dual interface, GetRefTypeOfImplType(-1)
  // returns the reference to the paired vtable interface, and GetRefTypeInfo turns that reference
  // into type information. The function returns null if either step fails, and the caller owns the
  // reference it returns.
  ITypeInfo* dispatchInfo = nullptr;
  if (dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, &dispatchInfo) != S_OK) return nullptr;
  HREFTYPE ref = 0;
  ITypeInfo* info = nullptr;
  if (dispatchInfo->GetRefTypeOfImplType(-1, &ref) == S_OK) dispatchInfo->GetRefTypeInfo(ref, &info);
  // The dispinterface info is released whether or not the lookup succeeded, because info holds its
  // own reference.
  dispatchInfo->Release();
  return info;
}

TEST(Interfaces, NamesAndDispidsFollowTheSlots) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  for (const MethodTable& table : kTables) {
    IDispatch* dispatch = nullptr;
    // Each interface IID can be received as IDispatch because all three interfaces are dual: their
    // tables begin with IDispatch's methods, and each resolves only its own names.
    ASSERT_EQ(engine.generic->QueryInterface(*table.iid, reinterpret_cast<void**>(&dispatch)), S_OK);
    for (size_t i = 0; i < table.names.size(); ++i) {
      LPOLESTR name = const_cast<LPOLESTR>(table.names[i]);
      DISPID id = -1;
      // Names are resolved one at a time, so id receives a single DISPID. Index i must map to
      // DISPID i + 1; for example, DelayDefaultGet at index 1 gets DISPID 2.
      ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
      EXPECT_EQ(id, static_cast<DISPID>(i + 1)) << "slot " << i + 7;
    }
    LPOLESTR unknown = const_cast<LPOLESTR>(L"NoSuchMethod");
    DISPID id = 0;
    // An unknown name must fail with DISP_E_UNKNOWNNAME rather than be given an id.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &unknown, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);

    // The type information places each method at slot DISPID + 6 of the method table.
    ITypeInfo* info = VtableTypeInfo(dispatch);
    ASSERT_NE(info, nullptr);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    // The vtable view carries the interface's own IID and the dual flag. cFuncs counts only the
    // interface's own methods, not the seven inherited ones, so it equals the number of names.
    EXPECT_TRUE(IsEqualGUID(attr->guid, *table.iid));
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_EQ(attr->cFuncs, table.names.size());
    info->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < table.names.size(); ++i) {
      FUNCDESC* f = nullptr;
      ASSERT_EQ(info->GetFuncDesc(i, &f), S_OK);
      // oVft is a byte offset into the vtable, so dividing it by the pointer size gives the slot;
      // index 0 must be at byte 56 with 8-byte pointers (56 / 8 = 7).
      EXPECT_EQ(f->oVft / static_cast<SHORT>(sizeof(void*)), static_cast<SHORT>(i + 7));
      EXPECT_EQ(f->memid, static_cast<MEMBERID>(i + 1));
      // At vtable level every method returns HRESULT; the value a script sees comes from the
      // retval parameter.
      EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_HRESULT);
      info->ReleaseFuncDesc(f);
    }
    info->Release();
    dispatch->Release();
  }
}

TEST(Interfaces, ParameterTypesOfTheTypeLibrary) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  // engine.generic can be passed as IDispatch because IGeneric is dual.
  ITypeInfo* info = VtableTypeInfo(engine.generic);
  ASSERT_NE(info, nullptr);
  // DelayDefaultGet(INT, INT, I2* in/out, I2* in/out, INT* retval)
  FUNCDESC* f = nullptr;
  // Function index 1 is DelayDefaultGet, following the slot order in kTables.
  ASSERT_EQ(info->GetFuncDesc(1, &f), S_OK);
  ASSERT_EQ(f->cParams, 5);
  EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_INT);
  EXPECT_EQ(f->lprgelemdescParam[1].tdesc.vt, VT_INT);
  // By-reference parameters are VT_PTR wrapping the element type, so the element's vt is read
  // through lptdesc.
  EXPECT_EQ(f->lprgelemdescParam[2].tdesc.vt, VT_PTR);
  EXPECT_EQ(f->lprgelemdescParam[2].tdesc.lptdesc->vt, VT_I2);
  EXPECT_EQ(f->lprgelemdescParam[2].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOUT);
  EXPECT_EQ(f->lprgelemdescParam[4].tdesc.lptdesc->vt, VT_INT);
  EXPECT_EQ(f->lprgelemdescParam[4].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
  info->ReleaseFuncDesc(f);
  // GetElapsedTime([out, retval] I4*), SetProgressCallback([in] I4, ...)
  ASSERT_EQ(info->GetFuncDesc(4, &f), S_OK);
  EXPECT_EQ(f->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_I4);
  info->ReleaseFuncDesc(f);
  // Index 14 is SetProgressCallback, whose first parameter is a plain I4 passed by value.
  ASSERT_EQ(info->GetFuncDesc(14, &f), S_OK);
  EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_I4);
  info->ReleaseFuncDesc(f);
  // SelectHexFile([in] BSTR*, [in] VARIANT_BOOL, ...)
  ASSERT_EQ(info->GetFuncDesc(9, &f), S_OK);
  // Index 9 is SelectHexFile. Its BSTR is passed by pointer but flagged only as an input.
  EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_PTR);
  EXPECT_EQ(f->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_BSTR);
  EXPECT_EQ(f->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FIN);
  EXPECT_EQ(f->lprgelemdescParam[1].tdesc.vt, VT_BOOL);
  info->ReleaseFuncDesc(f);
  info->Release();
}

TEST(Interfaces, MethodsRunThroughIDispatch) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  // FileVersionGet: DISPID 4, the text comes back as the result.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  // DISPID 4 is FileVersionGet (index 3 in kTables). It takes no arguments, and its retval is
  // placed in result.
  ASSERT_EQ(engine.generic->Invoke(4, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result, nullptr,
                                   nullptr),
            S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_STREQ(result.bstrVal, L"4.1.0");
  // Frees the returned BSTR and leaves result empty so it can be reused.
  VariantClear(&result);

  // GetMcmDeviceInterface: DISPID 7, [in, out] INT by reference; a new object is flash.
  int family = -1;
  VARIANT arg;
  VariantInit(&arg);
  // The by-reference I4 points at an int; both are 32 bits on Windows, so the engine's write lands
  // in family.
  arg.vt = VT_BYREF | VT_I4;
  arg.plVal = reinterpret_cast<LONG*>(&family);
  // One positional argument and no named ones; rgvarg holds the single argument.
  DISPPARAMS one{&arg, nullptr, 1, 0};
  // DISPID 7 is GetMcmDeviceInterface (index 6 in kTables).
  ASSERT_EQ(engine.generic->Invoke(7, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &one, &result, nullptr,
                                   nullptr),
            S_OK);
  // The engine writes 1 through the reference for a newly created object.
  EXPECT_EQ(family, 1);
  // Wine's automation hands INT parameters and results on as I4.
  EXPECT_TRUE(result.vt == VT_INT || result.vt == VT_I4) << result.vt;
  // The method's own retval is 0, separate from the value written through the argument.
  EXPECT_EQ(result.lVal, 0);

  // ISelaZenth's own IDispatch: EnterISP (DISPID 2) on a flash type is refused with 79.
  VariantInit(&result);
  // Invoke on selaZenth's own table uses ISelaZenth's DISPIDs, so 2 is EnterISP (index 1 in its
  // kTables entry). The call returns S_OK, and the refusal arrives only as the retval number.
  ASSERT_EQ(engine.selaZenth->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                                     nullptr, nullptr),
            S_OK);
  EXPECT_TRUE(result.vt == VT_INT || result.vt == VT_I4) << result.vt;
  EXPECT_EQ(result.lVal, FlashErrorNumber::kInterfaceRefused);

  // GetErrorMessage through ISelaIII's IDispatch is unknown there (its own names only).
  LPOLESTR name = const_cast<LPOLESTR>(L"GetErrorMessage");
  DISPID id = 0;
  // GetIDsOfNames on selaIII resolves only ISelaIII's names, so an IGeneric method name fails even
  // though the same object implements it.
  EXPECT_EQ(engine.selaIII->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
}

}  // namespace
}  // namespace orvik::test
