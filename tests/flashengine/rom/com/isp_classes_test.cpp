// The classes "Flash.ISP" (IISP) and "Flash.ISPExtended" (IISPExtended) of Flash.dll as a
// client sees them: registration keys, type library entries, QueryInterface, the method
// tables and IDispatch, the silent frame of IISP and the interface kinds of IISPExtended.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bench_control.h"
#include "com_client.h"
#include "engine_test_support.h"
#include "fixture/rom_hex_image.h"
#include "flash_error_number.h"

using orvik::flash::FlashErrorNumber;

namespace orvik::test {
namespace {

// A COM pointer released at the end of the scope.
template <class T>
struct Ptr {
  // Owns one reference. `p` is public so creation calls can write into it directly.
  T* p = nullptr;
  ~Ptr() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  // Because this is overloaded, &ptr gives the address of the held pointer, not the address of the
  // Ptr.
  T** operator&() { return &p; }
};

// Walks both classes through the same chain of keys. These are the versioned ProgID, and the
// version-independent ProgID whose CurVer points back to it. Then comes the CLSID key: it names
// both ProgIDs, marks the class Programmable, serves it in process from Flash.dll with apartment
// threading, and points at the type library.
TEST(IspClasses, RegistrationKeysOfBothClasses) {
  struct Row {
    const char* progId;
    const char* name;
    const char* clsid;
  } rows[] = {{"Flash.ISP", "ISP Class", "{B5A02162-C1E6-459F-96F8-114C49990313}"},
              {"Flash.ISPExtended", "ISPExtended Class", "{2CE98CF7-652E-42FF-905F-A4A47AC3FA0D}"}};
  for (const Row& r : rows) {
    const std::string progId = r.progId;
    const std::string classKey = std::string("CLSID\\") + r.clsid;
    EXPECT_EQ(ClassesRootValue(progId + ".1"), r.name);
    EXPECT_EQ(ClassesRootValue(progId + ".1\\CLSID"), r.clsid);
    EXPECT_EQ(ClassesRootValue(progId), r.name);
    EXPECT_EQ(ClassesRootValue(progId + "\\CLSID"), r.clsid);
    EXPECT_EQ(ClassesRootValue(progId + "\\CurVer"), progId + ".1");
    EXPECT_EQ(ClassesRootValue(classKey), r.name);
    EXPECT_EQ(ClassesRootValue(classKey + "\\ProgID"), progId + ".1");
    EXPECT_EQ(ClassesRootValue(classKey + "\\VersionIndependentProgID"), progId);
    EXPECT_TRUE(ClassesRootKeyExists(classKey + "\\Programmable"));
    EXPECT_EQ(ClassesRootValue(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_NE(ClassesRootValue(classKey + "\\InprocServer32").find("Flash.dll"), std::string::npos);
    EXPECT_EQ(ClassesRootValue(classKey + "\\TypeLib"), "{90770C6C-138E-47B5-89AB-2A70DC3C8507}");
  }
}

// The vtable interface of a dual interface's type information, with its method names in
// slot order from slot 7 on.
std::vector<std::wstring> SlotNames(REFIID iid, int* firstSlot) {
  // Stays empty if the type library cannot be loaded, and then `firstSlot` keeps the caller's
  // value.
  std::vector<std::wstring> names;
  ITypeLib* library = nullptr;
  if (FAILED(LoadRegTypeLib(LIBID_FLASHLib, 1, 0, 0x409, &library))) return names;
  ITypeInfo* dispatchInfo = nullptr;
  library->GetTypeInfoOfGuid(iid, &dispatchInfo);
  HREFTYPE ref = 0;
  ITypeInfo* info = nullptr;
  // Index -1 on a dual dispinterface gives the vtable interface paired with it, whose functions
  // carry real slot offsets.
  if (dispatchInfo && SUCCEEDED(dispatchInfo->GetRefTypeOfImplType(-1, &ref)) &&
      SUCCEEDED(dispatchInfo->GetRefTypeInfo(ref, &info))) {
    TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    for (UINT i = 0; attr && i < attr->cFuncs; ++i) {
      FUNCDESC* f = nullptr;
      info->GetFuncDesc(i, &f);
      // oVft is a byte offset, so dividing by the pointer size gives the slot. Both 56 / 8 on
      // 64-bit and 28 / 4 on 32-bit give 7, the first slot after IUnknown's three methods and
      // IDispatch's four.
      if (i == 0) *firstSlot = f->oVft / static_cast<int>(sizeof(void*));
      // Slots must run without gaps, one per function, in order.
      EXPECT_EQ(f->oVft / static_cast<int>(sizeof(void*)), *firstSlot + static_cast<int>(i));
      // So the function in slot 7 has DISPID 1, and the one in slot 31 has DISPID 25.
      EXPECT_EQ(f->memid, static_cast<MEMBERID>(i + 1)) << "DISPID = slot - 6";
      BSTR name = nullptr;
      UINT n = 0;
      info->GetNames(f->memid, &name, 1, &n);
      BSTR doc = nullptr;
      info->GetDocumentation(f->memid, nullptr, &doc, nullptr, nullptr);
      // Every method's help string must read "method " followed by its name.
      EXPECT_EQ(std::wstring(doc ? doc : L""), std::wstring(L"method ") + (name ? name : L""));
      names.push_back(name ? name : L"");
      SysFreeString(name);
      SysFreeString(doc);
      info->ReleaseFuncDesc(f);
    }
    if (attr) info->ReleaseTypeAttr(attr);
    info->Release();
  }
  if (dispatchInfo) dispatchInfo->Release();
  library->Release();
  return names;
}

// Both interfaces start at slot 7. IISP has 25 methods and IISPExtended has 40, and index i of
// either list is slot i + 7, as the notes on the right show.
TEST(IspClasses, TypeLibraryGivesBothInterfacesInSlotOrder) {
  int first = 0;
  const std::vector<std::wstring> isp = SlotNames(IID_IISP, &first);
  EXPECT_EQ(first, 7);
  ASSERT_EQ(isp.size(), 25u);
  EXPECT_EQ(isp[0], L"EnterISP");
  EXPECT_EQ(isp[1], L"EraseFlash");
  EXPECT_EQ(isp[6], L"WriteFlash");
  EXPECT_EQ(isp[16], L"VerifyWrittenFlash");
  EXPECT_EQ(isp[24], L"SetI2CConfiguration");

  const std::vector<std::wstring> extended = SlotNames(IID_IISPExtended, &first);
  EXPECT_EQ(first, 7);
  ASSERT_EQ(extended.size(), 40u);
  EXPECT_EQ(extended[30], L"GetElapsedTime");   // slot 37
  EXPECT_EQ(extended[32], L"AutoExecute");      // slot 39
  EXPECT_EQ(extended[37], L"DelayDefaultGet");  // slot 44
  EXPECT_EQ(extended[39], L"FileVersionGet");   // slot 46

  ITypeLib* library = nullptr;
  ASSERT_EQ(LoadRegTypeLib(LIBID_FLASHLib, 1, 0, 0x409, &library), S_OK);
  // The coclass entries are checked separately: their help strings must be the same class names
  // the registry test expects.
  for (const auto& [clsid, text] :
       {std::make_pair(&CLSID_ISP, L"ISP Class"), std::make_pair(&CLSID_ISPExtended, L"ISPExtended Class")}) {
    ITypeInfo* info = nullptr;
    ASSERT_EQ(library->GetTypeInfoOfGuid(*clsid, &info), S_OK);
    BSTR doc = nullptr;
    info->GetDocumentation(MEMBERID_NIL, nullptr, &doc, nullptr, nullptr);
    EXPECT_EQ(std::wstring(doc ? doc : L""), text);
    SysFreeString(doc);
    info->Release();
  }
  library->Release();
}

// Each object answers IUnknown, IDispatch and its own interface, and refuses the other class's
// interface and unrelated ones.
TEST(IspClasses, QueryInterfaceAnswersOnlyTheClasssInterface) {
  Ptr<IISP> isp;
  ASSERT_EQ(CreateByProgId(L"Flash.ISP", IID_IISP, &isp.p), S_OK);
  Ptr<IISPExtended> extended;
  ASSERT_EQ(CreateByProgId(L"Flash.ISPExtended", IID_IISPExtended, &extended.p), S_OK);
  struct Case {
    IUnknown* object;
    const IID* iid;
    HRESULT expected;
  } cases[] = {
      {isp.p, &IID_IUnknown, S_OK},
      {isp.p, &IID_IDispatch, S_OK},
      {isp.p, &IID_IISP, S_OK},
      {isp.p, &IID_IISPExtended, E_NOINTERFACE},
      {isp.p, &IID_IGeneric, E_NOINTERFACE},
      {isp.p, &IID_ISelaIII, E_NOINTERFACE},
      {extended.p, &IID_IUnknown, S_OK},
      {extended.p, &IID_IDispatch, S_OK},
      {extended.p, &IID_IISPExtended, S_OK},
      {extended.p, &IID_IISP, E_NOINTERFACE},
      {extended.p, &IID_IGeneric, E_NOINTERFACE},
      {extended.p, &IID_ISelaZenth, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    // Starts non-null, so the test can see that a refused query clears the output.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.object->QueryInterface(*c.iid, &out), c.expected);
    if (c.expected == S_OK) {
      // Every accepted query returns the object's own pointer, so one table serves all three
      // interfaces.
      EXPECT_EQ(out, static_cast<void*>(c.object)) << "one table: identity, IDispatch and the interface";
      // Drops the reference the successful query added.
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
}

TEST(IspClasses, IspRunsThroughItsTableAndIDispatch) {
  Ptr<IISP> isp;
  ASSERT_EQ(CreateByProgId(L"Flash.ISP", IID_IISP, &isp.p), S_OK);
  int result = -1;
  // Type 2 is accepted, but the missing HEX file is reported. Type 4 is refused and leaves no
  // valid type, so the following EnterISP and GetNextInterface are refused too.
  EXPECT_EQ(isp->SetMirellType(2, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kNoFileName);  // type 2 selected; no HEX file to read
  EXPECT_EQ(isp->SetMirellType(4, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kMirellTypeUndefined);
  EXPECT_EQ(isp->EnterISP(0, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kInterfaceRefused) << "no valid type after Mirell type 4";
  Bstr next(L"");
  EXPECT_EQ(isp->GetNextInterface(&next, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kInterfaceRefused);  // the name stays what it was
  EXPECT_EQ(next.Text(), "");
  // SetMirellType itself still passes, so the object recovers.

  EXPECT_EQ(DispId(isp.p, L"EnterISP"), 1);
  EXPECT_EQ(DispId(isp.p, L"SelectHexFile"), 22);
  EXPECT_EQ(DispId(isp.p, L"SetI2CConfiguration"), 25);
  VARIANT out;
  // A valid type through IDispatch makes the object usable again, and the return value comes back
  // as a VT_I4.
  ASSERT_EQ(InvokeMethod(isp.p, L"SetMirellType", {IntArg(3)}, &out), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, FlashErrorNumber::kNoFileName);
  // The BSTR goes by reference, so the interface name is written into `next`.
  ASSERT_EQ(InvokeMethod(isp.p, L"GetNextInterface", {BstrRefArg(&next)}, &out), S_OK);
  EXPECT_EQ(out.lVal, 0);
  EXPECT_FALSE(next.Text().empty());
  // Through the table up to the end of the installed interfaces (29).
  bool sawSingleMaster = next.Text() == "SingleMaster";
  // `result` still holds the refusal from above. The loop runs until a call returns 29 or 16 more
  // calls are spent, and only successful calls count toward finding SingleMaster.
  for (int i = 0; i < 16 && result != 29; ++i) {
    ASSERT_EQ(isp->GetNextInterface(&next, &result), S_OK);
    if (result == 0) sawSingleMaster = sawSingleMaster || next.Text() == "SingleMaster";
  }
  EXPECT_EQ(result, FlashErrorNumber::kNoNextInterface);
  EXPECT_TRUE(sawSingleMaster);
}

// IISP EraseFlash erases every section, Test included, without blank checks, and the
// class writes no log line of its own.
TEST(IspClasses, IspEraseFlashErasesEverySectionSilently) {
  // A flash model at address 41, so the erase commands reach the bench.
  bench::BenchControl bench;
  ASSERT_TRUE(bench.Ok());
  ASSERT_TRUE(bench.LoadConfig("[Chip 41]\nModel=flash\nVariant=N2_256K\n")) << bench.LastError();
  Ptr<IISP> isp;
  ASSERT_EQ(CreateByProgId(L"Flash.ISP", IID_IISP, &isp.p), S_OK);
  Ptr<IISPExtended> logger;  // its SetLogging switches the process-wide log on
  ASSERT_EQ(CreateByProgId(L"Flash.ISPExtended", IID_IISPExtended, &logger.p), S_OK);
  int result = -1;
  ASSERT_EQ(logger->SetLogging(1, &result), S_OK);
  ASSERT_EQ(logger->EnableMessageBoxes(VARIANT_FALSE, &result), S_OK);
  // Lines already logged are skipped, so the checks below see only what the ISP calls add.
  const size_t linesBefore = LogLines().size();
  ASSERT_GT(linesBefore, 0u);

  bench.ResetLog();
  // Type 3 is selected with no HEX file, and EnterISP and EraseFlash still return 0.
  EXPECT_EQ(isp->SetMirellType(3, &result), S_OK);
  EXPECT_EQ(isp->EnterISP(0, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(isp->EraseFlash(0, &result), S_OK);
  EXPECT_EQ(result, 0);
  // IISP's frame writes no line (the operations' own error lines may appear).
  const std::vector<std::string> lines = LogTexts();
  for (size_t i = linesBefore; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].find("Start execution"), std::string::npos) << lines[i];
    EXPECT_EQ(lines[i].find("finished with errorcode"), std::string::npos) << lines[i];
  }

  const std::string log = bench.LogText();
  const size_t firstErase = log.find("w=41");  // Test first: mode byte 0x41, sector 8
  ASSERT_NE(firstErase, std::string::npos) << log;
  // Each expected payload is followed by a space in the bench log, so a longer payload with the
  // same start cannot match.
  EXPECT_NE(log.find("w=4108 "), std::string::npos);
  EXPECT_NE(log.find("w=4400 "), std::string::npos);
  EXPECT_NE(log.find("w=4407 "), std::string::npos);
  EXPECT_NE(log.find("w=4209 "), std::string::npos);
  EXPECT_NE(log.find("w=5300 "), std::string::npos);
  // Only the part of the log before the first erase is searched.
  EXPECT_EQ(log.substr(0, firstErase).find("w=C"), std::string::npos) << "no blank check before erasing";
  // Returns the bench to its starting state for other tests.
  bench.Reset();
}

// IISP SelectHexFile never asks for the CRC file's removal: a CRC file newer than its HEX
// file stays, an older one goes (the stale-file rule).
TEST(IspClasses, IspSelectHexFileRemovesOnlyAStaleCrcFile) {
  const std::string hex = InExeDir("isp_select.hex");
  const std::string crc = InExeDir("isp_select.crc");
  WriteTextFile(hex, romtest::FlashHexText(5));
  WriteTextFile(crc, "[SELAIII_N1D_256]\r\nProgram Section=00 \r\n");
  // Sets the creation and last-write times to `minutesAgo` before now. FILETIME counts 100-ns
  // units, so 20 minutes is 20 × 60 × 10,000,000 = 12,000,000,000 units. An ASSERT failure here
  // returns only from the lambda.
  auto setTime = [](const std::string& path, int minutesAgo) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(minutesAgo) * 60ull * 10000000ull;
    FILETIME when{t.LowPart, t.HighPart};
    SetFileTime(file, &when, nullptr, &when);
    CloseHandle(file);
  };
  // The HEX file is 20 minutes old and the CRC file 10, so the CRC file is the newer one and must
  // survive selection.
  setTime(hex, 20);
  setTime(crc, 10);

  Ptr<IISP> isp;
  ASSERT_EQ(CreateByProgId(L"Flash.ISP", IID_IISP, &isp.p), S_OK);
  int result = -1;
  ASSERT_EQ(isp->SetMirellType(3, &result), S_OK);
  std::wstring wide(hex.begin(), hex.end());
  Bstr name(wide.c_str());
  ASSERT_EQ(isp->SelectHexFile(&name, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_NE(GetFileAttributesA(crc.c_str()), INVALID_FILE_ATTRIBUTES) << "a newer CRC file stays";

  // Now the CRC file is 30 minutes old, older than the HEX file, so selecting again removes it.
  setTime(crc, 30);
  ASSERT_EQ(isp->SelectHexFile(&name, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(GetFileAttributesA(crc.c_str()), INVALID_FILE_ATTRIBUTES) << "an older CRC file is removed";
}

TEST(IspClasses, IspExtendedDeviceMethodsGive79AfterSelectingARomType) {
  Ptr<IISPExtended> x;
  ASSERT_EQ(CreateByProgId(L"Flash.ISPExtended", IID_IISPExtended, &x.p), S_OK);
  int result = -1;
  // After type 18 is selected, every device method below is refused with the interface error.
  ASSERT_EQ(x->SetMcmType(18, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kNoFileName);  // type 18 selected; no HEX file to read

  Bstr a, b, c, d;
  const VARIANT_BOOL on = VARIANT_TRUE;
  // Each entry pairs a method name with a call that writes into the shared outputs `a` to `d`; the
  // name labels any failure.
  const std::vector<std::pair<const char*, std::function<HRESULT(int*)>>> methods = {
      {"EnterISP", [&](int* r) { return x->EnterISP(0, r); }},
      {"EraseFlash", [&](int* r) { return x->EraseFlash(0, on, on, &a, &b, r); }},
      {"EraseFlashProgram", [&](int* r) { return x->EraseFlashProgram(0, on, &a, r); }},
      {"EraseFlashCharacter", [&](int* r) { return x->EraseFlashCharacter(0, on, &a, r); }},
      {"EraseFlashPacket26", [&](int* r) { return x->EraseFlashPacket26(0, on, &a, r); }},
      {"EraseFlashTest", [&](int* r) { return x->EraseFlashTest(0, on, &a, r); }},
      {"WriteFlash", [&](int* r) { return x->WriteFlash(0, on, &a, &b, r); }},
      {"WriteFlashProgram", [&](int* r) { return x->WriteFlashProgram(0, &a, r); }},
      {"WriteFlashCharacter", [&](int* r) { return x->WriteFlashCharacter(0, &a, r); }},
      {"WriteFlashPacket26", [&](int* r) { return x->WriteFlashPacket26(0, &a, r); }},
      {"WriteFlashTest", [&](int* r) { return x->WriteFlashTest(0, &a, r); }},
      {"VerifyErasedFlash", [&](int* r) { return x->VerifyErasedFlash(0, on, &a, &b, r); }},
      {"VerifyErasedFlashProgram", [&](int* r) { return x->VerifyErasedFlashProgram(0, &a, r); }},
      {"VerifyErasedFlashCharacter", [&](int* r) { return x->VerifyErasedFlashCharacter(0, &a, r); }},
      {"VerifyErasedFlashPacket26", [&](int* r) { return x->VerifyErasedFlashPacket26(0, &a, r); }},
      {"VerifyErasedFlashTest", [&](int* r) { return x->VerifyErasedFlashTest(0, &a, r); }},
      {"VerifyWrittenFlash", [&](int* r) { return x->VerifyWrittenFlash(0, on, &a, &b, r); }},
      {"VerifyWrittenFlashProgram", [&](int* r) { return x->VerifyWrittenFlashProgram(0, &a, r); }},
      {"VerifyWrittenFlashCharacter", [&](int* r) { return x->VerifyWrittenFlashCharacter(0, &a, r); }},
      {"VerifyWrittenFlashPacket26", [&](int* r) { return x->VerifyWrittenFlashPacket26(0, &a, r); }},
      {"VerifyWrittenFlashTest", [&](int* r) { return x->VerifyWrittenFlashTest(0, &a, r); }},
      {"VerifyErasedFlashManual",
       [&](int* r) { return x->VerifyErasedFlashManual(0, 0xC0, 0, 0xFF, &a, r); }},
      {"VerifyWrittenFlashManual",
       [&](int* r) { return x->VerifyWrittenFlashManual(0, 0xC0, 0, 0xFF, &a, r); }},
      {"EraseFlashManual", [&](int* r) { return x->EraseFlashManual(0, 0x44, 0, 1, r); }},
      {"AutoExecute", [&](int* r) { return x->AutoExecute(0, on, on, on, on, &a, &b, &c, &d, r); }},
  };
  for (const auto& [name, call] : methods) {
    int r = -1;
    EXPECT_EQ(call(&r), S_OK) << name;
    EXPECT_EQ(r, FlashErrorNumber::kInterfaceRefused) << name;
    // These two methods take no string output, so `a` is not checked for them.
    if (std::string(name) != "EnterISP" && std::string(name) != "EraseFlashManual") {
      EXPECT_NE(a.Get(), nullptr) << name << ": an output goes out empty, not null";
      EXPECT_EQ(a.Text(), "") << name;
    }
    // Outputs are cleared after each method, so the next one is checked on its own.
    a.Reset();
    b.Reset();
    c.Reset();
    d.Reset();
  }

  // Preset so the test can tell that a refused call leaves the output alone.
  short delay = 1234;
  EXPECT_EQ(x->DelayDefaultGet(3, 3, &delay, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kInterfaceRefused);
  EXPECT_EQ(delay, 1234) << "untouched after 79";

  // The same through IDispatch.
  VARIANT out;
  // Arguments are given in call order; InvokeMethod reverses them for Invoke.
  ASSERT_EQ(InvokeMethod(x.p, L"EraseFlashManual", {IntArg(0), IntArg(0x44), IntArg(0), IntArg(1)}, &out),
            S_OK);
  EXPECT_EQ(out.lVal, FlashErrorNumber::kInterfaceRefused);
  ASSERT_EQ(InvokeMethod(x.p, L"DelayDefaultGet", {IntArg(3), IntArg(3), ShortRefArg(&delay)}, &out), S_OK);
  EXPECT_EQ(out.lVal, FlashErrorNumber::kInterfaceRefused);

  // Back to the flash family: DelayDefaultGet answers like "Flash.Sela"'s, delay only.
  ASSERT_EQ(InvokeMethod(x.p, L"SetMcmType", {IntArg(3)}, &out), S_OK);
  ASSERT_EQ(InvokeMethod(x.p, L"DelayDefaultGet", {IntArg(3), IntArg(3), ShortRefArg(&delay)}, &out), S_OK);
  EXPECT_EQ(out.lVal, 0);
  EXPECT_EQ(delay, 2);
  EXPECT_EQ(x->DelayDefaultGet(18, 3, &delay, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(delay, 101);
  EXPECT_EQ(x->EnterISP(0, &result), S_OK);
  EXPECT_NE(result, FlashErrorNumber::kInterfaceRefused);
}

TEST(IspClasses, IspExtendedAutoExecuteIsTimedAndLogged) {
  bench::BenchControl bench;
  ASSERT_TRUE(bench.Ok());
  ASSERT_TRUE(bench.LoadConfig("[Chip 41]\nModel=flash\nVariant=N2_256K\n")) << bench.LastError();
  const std::string hex = InExeDir("isp_extended.hex");
  WriteTextFile(hex, romtest::FlashHexText(77));

  Ptr<IISPExtended> x;
  ASSERT_EQ(CreateByProgId(L"Flash.ISPExtended", IID_IISPExtended, &x.p), S_OK);
  int result = -1;
  // Logging is needed for the two log lines checked at the end, and message boxes are off so
  // failures cannot wait for an answer.
  ASSERT_EQ(x->SetLogging(1, &result), S_OK);
  ASSERT_EQ(x->EnableMessageBoxes(VARIANT_FALSE, &result), S_OK);
  std::wstring wide(hex.begin(), hex.end());
  Bstr name(wide.c_str());
  // The file written from FlashHexText(77) above is readable, so selection returns 0.
  ASSERT_EQ(x->SelectHexFile(&name, VARIANT_TRUE, &result), S_OK);
  ASSERT_EQ(result, 0);
  Bstr erased, erasedMisrs, written, writtenMisrs;
  // Only the written result of the four string outputs is checked.
  ASSERT_EQ(x->AutoExecute(0, VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, &erased, &erasedMisrs,
                           &written, &writtenMisrs, &result),
            S_OK);
  EXPECT_EQ(result, 0);
  // The same combined string must also appear in the log line checked below.
  EXPECT_EQ(written.Text(), "0@@@0@@@0@@@76");
  long ms = -1;
  // The elapsed time is only checked to be non-negative.
  ASSERT_EQ(x->GetElapsedTime(&ms), S_OK);
  EXPECT_GE(ms, 0);
  EXPECT_TRUE(LogHas("AutoExecute finished with errorcode 0: No errors occurred."));
  EXPECT_TRUE(LogHas("Combined write results: 0@@@0@@@0@@@76"));
  bench.Reset();
}

}  // namespace
}  // namespace orvik::test
