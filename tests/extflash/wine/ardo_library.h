/*
 * Wraps one load of the library for one test: the constructor loads it and looks up each export
 * into a public function-pointer member, and the destructor frees it. Ok() is true only when the
 * load and every lookup worked. A test should check it before calling any member, because a failed
 * lookup leaves that member null. Copying is deleted, so only one object ever frees the handle.
 */
#pragma once
// Loads "Ardo_Ifc_Vex.dll" from the test folder and binds its 16 exports by their exported
// names, as the front end does.  Unloading it (the destructor) forgets the library's
// module-wide state, so each test starts as a freshly started program.
#include <windows.h>

#include <cstdint>

#include "progress_callback.h"
#include "vexapi32.h"

namespace orvik::extflash::test {

class ArdoLibrary {
 public:
  using InitFn = std::uint8_t(WINAPI*)(const char*, DeviceParameters*, std::uint16_t);
  using ByteFn = std::uint8_t(WINAPI*)();
  using IntFn = std::int32_t(WINAPI*)();
  using SetDeviceFn = std::int32_t(WINAPI*)(std::int32_t);
  using GetDeviceFn = char(WINAPI*)();
  using ReadHexFn = std::int32_t(WINAPI*)(const char*, std::int32_t*, std::uint32_t*);
  using SetCallbackFn = ProgressCallback(WINAPI*)(ProgressCallback);
  using BlankCheckFn = std::int32_t(WINAPI*)(std::int32_t);
  using WordFn = std::uint16_t(WINAPI*)();
  using VoidFn = void(WINAPI*)();
  using SetIdFn = void(WINAPI*)(std::uint8_t);

  // When the load fails, the constructor returns with every pointer null; complete_ stays true,
  // but Ok() still reports false through the module_ check.
  ArdoLibrary() : module_(LoadLibraryA("Ardo_Ifc_Vex.dll")) {
    if (module_ == nullptr) return;
    // The C exports carry stdcall decoration, where the number after '@' is the byte count of the
    // arguments, so a wrong count makes the lookup fail.
    Bind(Init, "_fnArdo_Ifc_Init_Vex@12");
    Bind(Exit, "_fnArdo_Ifc_Exit_Vex@0");
    Bind(SetDevice, "_fnArdo_Ifc_Set_Device@4");
    Bind(GetDevice, "_fnArdo_Ifc_Get_Device@0");
    Bind(ReadHexFile, "_fnArdo_Ifc_Readhexfile@12");
    Bind(EraseEeprom, "_fnArdo_Ifc_EraseEeprom@0");
    Bind(SetProgressCallback, "_fnArdo_Ifc__Set_Progress_Callback@4");
    Bind(VerifyEraseLoader, "_fnArdo_Ifc_VerifyErase_Loader@4");
    Bind(FlashLoader, "_fnArdo_Ifc_FlashEeprom_Loader@0");
    Bind(FlashDirect, "_fnArdo_Ifc_FlashEeprom_Direct@0");
    Bind(VerifyLoader, "_fnArdo_Ifc_VerifyEeprom_Loader@0");
    Bind(VerifyDirect, "_fnArdo_Ifc_VerifyEeprom_Direct@0");
    // These four are C++ mangled names and must match the export table exactly.
    Bind(ReadFlashAddressesDirect, "?fnArdo_IfcInt_ReadFlashAddressesDirect@@YGGXZ");
    Bind(ReadFlashAddressesDirectStop, "?fnArdo_IfcInt_ReadFlashAddressesDirectStop@@YGXXZ");
    Bind(GetQuDDCDeviceID, "?fnArdo_IfcInt_GetQuDDCDeviceID@@YGEXZ");
    Bind(SetQuDDCDeviceID, "?fnArdo_IfcInt_SetQuDDCDeviceID@@YGXE@Z");
  }
  ~ArdoLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // A copy would free the same module handle twice.
  ArdoLibrary(const ArdoLibrary&) = delete;
  ArdoLibrary& operator=(const ArdoLibrary&) = delete;

  bool Ok() const { return module_ != nullptr && complete_; }
  HMODULE Module() const { return module_; }

  // These stay null until the constructor binds them; tests call them directly, as in
  // ardo_->Init(...).
  InitFn Init = nullptr;
  ByteFn Exit = nullptr;
  SetDeviceFn SetDevice = nullptr;
  GetDeviceFn GetDevice = nullptr;
  ReadHexFn ReadHexFile = nullptr;
  ByteFn EraseEeprom = nullptr;
  SetCallbackFn SetProgressCallback = nullptr;
  BlankCheckFn VerifyEraseLoader = nullptr;
  IntFn FlashLoader = nullptr;
  IntFn FlashDirect = nullptr;
  IntFn VerifyLoader = nullptr;
  IntFn VerifyDirect = nullptr;
  WordFn ReadFlashAddressesDirect = nullptr;
  VoidFn ReadFlashAddressesDirectStop = nullptr;
  ByteFn GetQuDDCDeviceID = nullptr;
  SetIdFn SetQuDDCDeviceID = nullptr;

 private:
  template <typename Fn>
  void Bind(Fn& fn, const char* name) {
    // The cast goes through void* to turn the FARPROC into the typed stdcall pointer.
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    // Once any lookup fails, complete_ stays false for the rest of the constructor.
    complete_ = complete_ && fn != nullptr;
  }

  HMODULE module_;
  bool complete_ = true;
};

}  // namespace orvik::extflash::test
