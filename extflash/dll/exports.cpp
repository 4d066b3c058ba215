// The 16 exports of Ardo_Ifc_Vex.dll (names and decorations: Ardo_Ifc_Vex.def).  Each one
// catches everything: no exception may leave the library.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ardo_result.h"
#include "direct_runs.h"
#include "hex_image.h"
#include "library_instance.h"
#include "loader_channel.h"
#include "module_environment.h"
#include "progress_callback.h"

using namespace orvik::extflash;

namespace {

// Runs fn and turns any exception into `failure`, cast to fn's own return type, so each export
// hands back a status code and no exception crosses the C interface.
template <typename Fn>
auto Guarded(int failure, Fn fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (...) {
    return static_cast<decltype(fn())>(failure);
  }
}

LibraryState& State() {
  return Instance().state;
}

// Builds a fresh resource reader and LoaderChannel over the module-wide link and state for this
// one call, then calls the given member on it.
int RunLoader(int (LoaderChannel::*run)()) {
  ModuleLoaderResources resources;
  LoaderChannel channel(Instance().link, State(), resources);
  return (channel.*run)();
}

// Reads a whole file: false when it cannot be opened.
bool ReadFileText(const char* path, std::string& text) {
  // A null path is treated like a file that cannot be opened.
  if (path == nullptr) return false;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return true;
}

}  // namespace

extern "C" {

std::uint8_t WINAPI fnArdo_Ifc_Init_Vex(const char* interfaceType, DeviceParameters* parameters,
                                        std::uint16_t showErrorBoxes) {
  return Guarded(kArdoLibraryUnavailable, [&] {
    return static_cast<std::uint8_t>(InitLibrary(interfaceType, parameters, showErrorBoxes));
  });
}

std::uint8_t WINAPI fnArdo_Ifc_Exit_Vex() {
  return Guarded(0, [] { return static_cast<std::uint8_t>(ExitLibrary()); });
}

std::int32_t WINAPI fnArdo_Ifc_Set_Device(std::int32_t letter) {
  // Only the low byte counts, so 0x0143 is taken as 0x43.
  const char variant = static_cast<char>(letter & 0xFF);
  if (variant != kVariantC && variant != kVariantM) return kArdoUnknownVariant;
  LibraryState& state = State();
  // Changing the variant clears loaderPresent; setting the same variant again keeps it.
  if (variant != state.variant) state.loaderPresent = false;
  state.variant = variant;
  return kArdoOk;
}

char WINAPI fnArdo_Ifc_Get_Device() {
  return State().variant;
}

std::int32_t WINAPI fnArdo_Ifc_Readhexfile(const char* path, std::int32_t* count, std::uint32_t* highest) {
  return Guarded(kArdoHexFileUnusable, [&] {
    std::string text;
    // A file that cannot be read gives kArdoHexFileNotFound, not the Guarded fallback.
    if (!ReadFileText(path, text)) return static_cast<std::int32_t>(kArdoHexFileNotFound);
    // `highest` is both input and output: its incoming value seeds the highest address, or 0 when
    // the pointer is null.
    std::uint32_t highestAddress = highest != nullptr ? *highest : 0;
    std::int32_t bytes = 0;
    const int result = ReadHexImage(text, State().image, highestAddress, bytes);
    // Both outputs are optional and are written whatever ReadHexImage returned.
    if (count != nullptr) *count = bytes;
    if (highest != nullptr) *highest = highestAddress;
    return static_cast<std::int32_t>(result);
  });
}

std::uint8_t WINAPI fnArdo_Ifc_EraseEeprom() {
  return Guarded(kArdoEraseIncomplete,
                 [] { return static_cast<std::uint8_t>(EraseDirect(Instance().link, State())); });
}

ProgressCallback WINAPI fnArdo_Ifc__Set_Progress_Callback(ProgressCallback callback) {
  // The new callback is stored and returned unchanged; the previous one is not reported.
  State().progress = callback;
  return callback;
}

std::int32_t WINAPI fnArdo_Ifc_VerifyErase_Loader(std::int32_t kilobytes) {
  return Guarded(kArdoVerifyFailed, [&] {
    ModuleLoaderResources resources;
    LoaderChannel channel(Instance().link, State(), resources);
    // Built inline rather than through RunLoader because BlankCheck takes an argument.
    return static_cast<std::int32_t>(channel.BlankCheck(kilobytes));
  });
}

std::int32_t WINAPI fnArdo_Ifc_FlashEeprom_Loader() {
  return Guarded(kArdoProgramFailed,
                 [] { return static_cast<std::int32_t>(RunLoader(&LoaderChannel::Flash)); });
}

std::int32_t WINAPI fnArdo_Ifc_FlashEeprom_Direct() {
  return Guarded(kArdoProgramFailed, [] {
    // The result is cut to 16 bits and zero-extended, so -1 reaches the caller as 65535.
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(FlashDirect(Instance().link, State())));
  });
}

std::int32_t WINAPI fnArdo_Ifc_VerifyEeprom_Loader() {
  return Guarded(kArdoVerifyFailed, [] {
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(RunLoader(&LoaderChannel::Verify)));
  });
}

std::int32_t WINAPI fnArdo_Ifc_VerifyEeprom_Direct() {
  return Guarded(kArdoVerifyFailed, [] {
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(VerifyDirect(Instance().link, State())));
  });
}

// The four entry points exported under their C++ decoration (see the .def file).
std::uint16_t WINAPI fnArdo_IfcInt_ReadFlashAddressesDirect() {
  return Guarded(kArdoNoCommunication,
                 [] { return static_cast<std::uint16_t>(ReadAddressLines(Instance().link, State())); });
}

void WINAPI fnArdo_IfcInt_ReadFlashAddressesDirectStop() {
  // Only raises the stop flag in the shared state that ReadAddressLines is given; there is no bus
  // work here.
  State().stopAddressTest = true;
}

std::uint8_t WINAPI fnArdo_IfcInt_GetQuDDCDeviceID() {
  // The getter and the setter below need no Guarded, as they only read or store one byte.
  return State().ddcDeviceId;
}

void WINAPI fnArdo_IfcInt_SetQuDDCDeviceID(std::uint8_t id) {
  State().ddcDeviceId = id;
}

}  // extern "C"
