#pragma once
// The external-flash library "Ardo_Ifc_Vex.dll" as the scaler page calls it: the file is
// found by the system's library search at the first call, and each function is bound by
// its decorated export name at its own first call. A missing file or function throws
// ScalerLibraryMissing naming it.
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "progress_callback.h"
#include "vexapi32.h"

namespace orvik::frontend {

class ScalerLibraryMissing : public std::runtime_error {
 public:
  explicit ScalerLibraryMissing(const std::string& what) : std::runtime_error(what) {}
};

class ScalerLibrary {
 public:
  ScalerLibrary() = default;
  ~ScalerLibrary();
  ScalerLibrary(const ScalerLibrary&) = delete;
  ScalerLibrary& operator=(const ScalerLibrary&) = delete;

  // The result codes as the front end takes them (Init and Erase: the low byte).
  int Init(const std::string& interfaceType, DeviceParameters* record, int16_t showBoxes);
  int SetDevice(char letter);
  int ReadHexFile(const std::string& path, int32_t* count, int32_t* highestAddress);
  int Erase();
  int FlashLoader();
  int FlashDirect();
  void SetProgressCallback(ProgressCallback callback);
  void Exit();

 private:
  // The function's address, bound at its first use.
  FARPROC Bind(const char* exportName);

  HMODULE module_ = nullptr;
};

}  // namespace orvik::frontend
