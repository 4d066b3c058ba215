/*
 * Calls the scaler library's exports by name. Each wrapper resolves its export through Bind, which
 * loads the library on first use, and then calls it through the matching stdcall pointer type. The
 * module stays loaded until the object is destroyed. A missing library or export raises
 * ScalerLibraryMissing rather than returning a code.
 */
#include "scaler_library.h"

namespace orvik::frontend {

namespace {

constexpr char kLibraryFile[] = "Ardo_Ifc_Vex.dll";

// Decorated export names; the library exports exactly these in every build.
constexpr char kInit[] = "_fnArdo_Ifc_Init_Vex@12";
// The number after @ is the argument byte count in the stdcall name: one 4-byte argument here,
// none for the @0 exports.
constexpr char kSetDevice[] = "_fnArdo_Ifc_Set_Device@4";
constexpr char kReadHexFile[] = "_fnArdo_Ifc_Readhexfile@12";
constexpr char kErase[] = "_fnArdo_Ifc_EraseEeprom@0";
constexpr char kFlashLoader[] = "_fnArdo_Ifc_FlashEeprom_Loader@0";
constexpr char kFlashDirect[] = "_fnArdo_Ifc_FlashEeprom_Direct@0";
constexpr char kSetProgressCallback[] = "_fnArdo_Ifc__Set_Progress_Callback@4";
constexpr char kExit[] = "_fnArdo_Ifc_Exit_Vex@0";

using InitFn = uint8_t(WINAPI*)(const char*, DeviceParameters*, uint16_t);
using SetDeviceFn = int32_t(WINAPI*)(int32_t);
using ReadHexFileFn = int32_t(WINAPI*)(const char*, int32_t*, int32_t*);
using ByteResultFn = uint8_t(WINAPI*)();
using WordResultFn = int32_t(WINAPI*)();
using SetProgressCallbackFn = ProgressCallback(WINAPI*)(ProgressCallback);

template <typename Fn>
Fn As(FARPROC address) {
  // The cast passes through a plain function-pointer type between FARPROC and the target type.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

ScalerLibrary::~ScalerLibrary() {
  if (module_) FreeLibrary(module_);
}

FARPROC ScalerLibrary::Bind(const char* exportName) {
  if (!module_) {
    module_ = LoadLibraryA(kLibraryFile);
    if (!module_) throw ScalerLibraryMissing(std::string("File not found: ") + kLibraryFile);
  }
  // The address is looked up anew on every call; only the module handle is kept.
  FARPROC address = GetProcAddress(module_, exportName);
  if (!address)
    throw ScalerLibraryMissing(std::string("Can't find DLL entry point ") + exportName + " in " +
                               kLibraryFile);
  return address;
}

int ScalerLibrary::Init(const std::string& interfaceType, DeviceParameters* record, int16_t showBoxes) {
  // A showBoxes of -1 reaches the library as 65535.
  return As<InitFn>(Bind(kInit))(interfaceType.c_str(), record, static_cast<uint16_t>(showBoxes));
}

int ScalerLibrary::SetDevice(char letter) {
  // Through unsigned char, a letter above 127 reaches the library as 128 to 255 rather than as a
  // negative number.
  return As<SetDeviceFn>(Bind(kSetDevice))(static_cast<unsigned char>(letter));
}

int ScalerLibrary::ReadHexFile(const std::string& path, int32_t* count, int32_t* highestAddress) {
  return As<ReadHexFileFn>(Bind(kReadHexFile))(path.c_str(), count, highestAddress);
}

int ScalerLibrary::Erase() {
  // The byte result comes back as 0 to 255.
  return As<ByteResultFn>(Bind(kErase))();
}

int ScalerLibrary::FlashLoader() {
  return As<WordResultFn>(Bind(kFlashLoader))();
}

int ScalerLibrary::FlashDirect() {
  return As<WordResultFn>(Bind(kFlashDirect))();
}

void ScalerLibrary::SetProgressCallback(ProgressCallback callback) {
  // The previous callback that the library returns is dropped.
  As<SetProgressCallbackFn>(Bind(kSetProgressCallback))(callback);
}

void ScalerLibrary::Exit() {
  // The result is dropped and the module stays loaded.
  As<ByteResultFn>(Bind(kExit))();
}

}  // namespace orvik::frontend
