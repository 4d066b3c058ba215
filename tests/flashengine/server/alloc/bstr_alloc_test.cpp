// How the method frame hands out texts, watched through an IMallocSpy (the BSTR cache is
// off, OANOCACHE=1, so every BSTR comes from and goes back to the task allocator): an
// [in, out] text frees the caller's old string, and when a text cannot be allocated the
// method answers E_OUTOFMEMORY without handing out anything.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash_engine.h"
#include "program_folder.h"
#include "flash_error_number.h"

using orvik::flash::FlashErrorNumber;

namespace {

class Spy : public IMallocSpy {
 public:
  bool failAllocations = false;
  std::vector<void*> freed;

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMallocSpy)) {
      *out = static_cast<IMallocSpy*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // A spy fails an allocation by answering 0.
  STDMETHODIMP_(SIZE_T) PreAlloc(SIZE_T request) override { return failAllocations ? 0 : request; }
  STDMETHODIMP_(void*) PostAlloc(void* actual) override { return actual; }
  STDMETHODIMP_(void*) PreFree(void* request, BOOL) override {
    freed.push_back(request);
    return request;
  }
  STDMETHODIMP_(void) PostFree(BOOL) override {}
  STDMETHODIMP_(SIZE_T) PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL) override {
    *newRequest = request;
    return size;
  }
  STDMETHODIMP_(void*) PostRealloc(void* actual, BOOL) override { return actual; }
  STDMETHODIMP_(void*) PreGetSize(void* request, BOOL) override { return request; }
  STDMETHODIMP_(SIZE_T) PostGetSize(SIZE_T actual, BOOL) override { return actual; }
  STDMETHODIMP_(void*) PreDidAlloc(void* request, BOOL) override { return request; }
  STDMETHODIMP_(int) PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  STDMETHODIMP_(void) PreHeapMinimize() override {}
  STDMETHODIMP_(void) PostHeapMinimize() override {}

  // True when a block freed since the last Clear holds `text` (its length prefix in front).
  bool Freed(BSTR text) const {
    const char* p = reinterpret_cast<const char*>(text);
    for (void* block : freed) {
      const char* b = static_cast<const char*>(block);
      if (b <= p && p - b <= 16) return true;
    }
    return false;
  }
};

class Texts : public ::testing::Test {
 protected:
  void SetUp() override {
    char value[8] = {};
    ASSERT_GT(GetEnvironmentVariableA("OANOCACHE", value, sizeof value), 0u) << "run with OANOCACHE=1";
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE module = LoadLibraryA((orvik::test::ProgramFolder() + "\\Flash.dll").c_str());
    ASSERT_NE(module, nullptr);
    auto getClassObject = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "DllGetClassObject")));
    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClassObject(CLSID_Sela, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IGeneric, reinterpret_cast<void**>(&generic_)), S_OK);
    factory->Release();
    ASSERT_EQ(generic_->QueryInterface(IID_ISelaIII, reinterpret_cast<void**>(&selaIII_)), S_OK);
    ASSERT_EQ(CoRegisterMallocSpy(&spy_), S_OK);
  }
  void TearDown() override {
    spy_.failAllocations = false;
    CoRevokeMallocSpy();
    if (selaIII_) selaIII_->Release();
    if (generic_) generic_->Release();
    CoUninitialize();
  }

  Spy spy_;
  IGeneric* generic_ = nullptr;
  ISelaIII* selaIII_ = nullptr;
};

TEST_F(Texts, InOutTextFreesTheCallersString) {
  BSTR name = SysAllocString(L"No Such Interface");
  const BSTR old = name;
  spy_.freed.clear();
  int result = -1;
  ASSERT_EQ(generic_->GetNextInterface(&name, &result), S_OK);
  EXPECT_NE(name, nullptr);
  EXPECT_TRUE(spy_.Freed(old)) << "the caller's old string was not freed";
  SysFreeString(name);
}

TEST_F(Texts, OutputsThatCannotBeAllocatedGiveOutOfMemory) {
  int result = -1;
  ASSERT_EQ(generic_->SetMcmType(0, &result), S_OK);  // every ISelaIII method is refused now
  BSTR misr = reinterpret_cast<BSTR>(1);
  spy_.failAllocations = true;
  const HRESULT hr = selaIII_->EraseFlashProgram(0, VARIANT_FALSE, &misr, &result);
  spy_.failAllocations = false;
  EXPECT_EQ(hr, E_OUTOFMEMORY);
  EXPECT_EQ(misr, nullptr);
  EXPECT_EQ(result, FlashErrorNumber::kInterfaceRefused);

  // [in, out]: the caller keeps its string when the new one cannot be made.
  BSTR name = SysAllocString(L"Alpha");
  const BSTR old = name;
  spy_.failAllocations = true;
  EXPECT_EQ(generic_->GetNextInterface(&name, &result), E_OUTOFMEMORY);
  spy_.failAllocations = false;
  EXPECT_EQ(name, old);
  SysFreeString(name);

  // Once memory is there again every output is a string, an empty one when not filled.
  BSTR results = nullptr, misrs = nullptr;
  ASSERT_EQ(selaIII_->EraseFlash(0, VARIANT_FALSE, VARIANT_FALSE, &results, &misrs, &result), S_OK);
  ASSERT_NE(results, nullptr);
  ASSERT_NE(misrs, nullptr);
  EXPECT_EQ(SysStringLen(results), 0u);
  SysFreeString(results);
  SysFreeString(misrs);
}

}  // namespace
