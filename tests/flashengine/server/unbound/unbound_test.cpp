// Flash.dll where no "vexapi32.dll" can be found: the engine object still comes up, writes
// the default entries of devices.cfg, and its link never calls into the missing library
// (bus operations 17 and 18, the other link operations 75).  The class is reached
// through DllGetClassObject directly, without registration.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "flash_engine.h"
#include "program_folder.h"
#include "flash_error_number.h"

using orvik::flash::FlashErrorNumber;

namespace {

// Reads the whole file as bytes; if the file cannot be opened, the result is an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using CanUnloadFn = HRESULT(WINAPI*)();

class Unbound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library must not already be in the process, or the engine could use it and the tests
    // would not reach the path where it is absent.
    ASSERT_EQ(GetModuleHandleA("vexapi32.dll"), nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The DLL is loaded by path from the program folder, and its exports are called directly,
    // without going through the registry.
    module_ = LoadLibraryA((orvik::test::ProgramFolder() + "\\Flash.dll").c_str());
    ASSERT_NE(module_, nullptr);
    // Casting through void(*)() avoids a compiler warning about converting between unrelated
    // function pointer types.
    getClassObject_ = reinterpret_cast<GetClassObjectFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "DllGetClassObject")));
    canUnload_ = reinterpret_cast<CanUnloadFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "DllCanUnloadNow")));
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_NE(canUnload_, nullptr);
  }
  void TearDown() override { CoUninitialize(); }

  // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value. It
  // returns null on failure, and each caller asserts on that.
  IGeneric* Create() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(getClassObject_(CLSID_Sela, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    if (!factory) return nullptr;
    IGeneric* generic = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IGeneric, reinterpret_cast<void**>(&generic)), S_OK);
    factory->Release();
    return generic;
  }

  HMODULE module_ = nullptr;
  GetClassObjectFn getClassObject_ = nullptr;
  CanUnloadFn canUnload_ = nullptr;
};

TEST_F(Unbound, ClassObjectsAndUnloading) {
  void* out = reinterpret_cast<void*>(1);
  // A CLSID other than the class's own, here an interface IID, is refused, and out is set to null.
  EXPECT_EQ(getClassObject_(IID_IGeneric, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject_(CLSID_Sela, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  // Any non-null outer object requests aggregation, which the factory refuses.
  IUnknown* outer = factory;  // any object: aggregation is refused
  void* inner = nullptr;
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &inner), CLASS_E_NOAGGREGATION);
  // The object itself does not hand out IClassFactory, and inner stays null.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &inner), E_NOINTERFACE);
  EXPECT_EQ(inner, nullptr);
  factory->Release();
  // DllCanUnloadNow returns S_OK once the factory is released, S_FALSE while an object is alive,
  // and S_OK again after that object's last Release.
  EXPECT_EQ(canUnload_(), S_OK);
  IGeneric* generic = Create();
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(canUnload_(), S_FALSE);
  generic->Release();
  EXPECT_EQ(canUnload_(), S_OK);
}

TEST_F(Unbound, LinkOperationsWithoutTheLibrary) {
  IGeneric* generic = Create();
  ASSERT_NE(generic, nullptr);
  int result = -1;
  BSTR name = SysAllocString(L"SingleMaster");
  // Without the library, each link operation still returns S_OK as HRESULT and reports
  // kVexNotLoaded through result.
  EXPECT_EQ(generic->SetI2CConfiguration(&name, 1, 100, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kVexNotLoaded);
  EXPECT_EQ(generic->GetNextInterface(&name, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kVexNotLoaded);
  EXPECT_STREQ(name, L"SingleMaster") << "the name stays as passed";
  SysFreeString(name);
  EXPECT_EQ(generic->EnableMessageBoxes(VARIANT_TRUE, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kVexNotLoaded);
  short enabled = 5;
  EXPECT_EQ(generic->MessageBoxesEnabled(&enabled, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kVexNotLoaded);
  // enabled keeps the seeded 5, so this path writes no output value.
  EXPECT_EQ(enabled, 5);

  ISelaIII* selaIII = nullptr;
  ASSERT_EQ(generic->QueryInterface(IID_ISelaIII, reinterpret_cast<void**>(&selaIII)), S_OK);
  // EnterISP goes through the bus and reports a bus write failure instead of kVexNotLoaded.
  EXPECT_EQ(selaIII->EnterISP(0, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kBusWrite) << "the one-byte entry message could not be written";
  selaIII->Release();
  generic->Release();

  // Only the profile functions are needed for the defaults: they are written all the same.
  const std::string database = ReadText(orvik::test::ProgramFolder() + "\\devices.cfg");
  // The default device entries reach devices.cfg even though the link library could not be loaded.
  EXPECT_NE(database.find("SELA=i41,"), std::string::npos) << database;
  EXPECT_NE(database.find("interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}"), std::string::npos);
}

TEST_F(Unbound, FailedBindingIsLogged) {
  IGeneric* first = Create();
  ASSERT_NE(first, nullptr);
  int result = -1;
  // The log level set through the first object is the one in force when the second object is
  // created.
  first->SetLogging(1, &result);
  // The next object logs its construction at the level in force, then archives the log.
  IGeneric* second = Create();
  ASSERT_NE(second, nullptr);
  second->Release();
  first->Release();
  WIN32_FIND_DATAA found{};
  std::string newest;
  // Scans every archived log in the folder and keeps the name that sorts last.
  HANDLE h = FindFirstFileA((orvik::test::ProgramFolder() + "\\Flash*.ALF").c_str(), &found);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    if (newest < found.cFileName) newest = found.cFileName;
  } while (FindNextFileA(h, &found));
  FindClose(h);
  EXPECT_NE(ReadText(orvik::test::ProgramFolder() + "\\" + newest).find("Unable to load vexapi32.dll"),
            std::string::npos);
}

}  // namespace
