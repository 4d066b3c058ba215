// A stand-in of "Ardo_Ifc_Vex.dll" for what the simulated scaler cannot make the real library
// do: results that no bus condition produces (a refused variant letter, a code outside the
// library's own) and a library without one of its functions. It exports the decorated names
// that the front end binds, except the direct channel's flash function.
//
// Each call takes its result from "ardo_standin.ini" beside the program (section [Results],
// key = the function's short name, missing = 0) and appends one line to "ardo_standin.log":
// the short name and what the call was given.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "progress_callback.h"
#include "vexapi32.h"

namespace {

std::string BesideProgram(const char* file) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\') + 1) + file;
}

int Result(const char* name) {
  return static_cast<int>(
      GetPrivateProfileIntA("Results", name, 0, BesideProgram("ardo_standin.ini").c_str()));
}

int Call(const std::string& line, const char* name) {
  if (FILE* log = std::fopen(BesideProgram("ardo_standin.log").c_str(), "a")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  }
  return Result(name);
}

}  // namespace

extern "C" {

uint8_t WINAPI StandInInit(const char* interfaceType, DeviceParameters* record, uint16_t showBoxes) {
  const std::string line = std::string("Init ") + (interfaceType ? interfaceType : "") + " " +
                           std::to_string(record ? record->deviceAddress : 0) + " " +
                           std::to_string(showBoxes);
  return static_cast<uint8_t>(Call(line, "Init"));
}

int32_t WINAPI StandInSetDevice(int32_t letter) {
  return Call(std::string("SetDevice ") + static_cast<char>(letter & 0xFF), "SetDevice");
}

int32_t WINAPI StandInReadHexFile(const char*, int32_t* count, uint32_t* highest) {
  *count = 16;
  *highest = 15;
  return Call("Readhexfile", "Readhexfile");
}

uint8_t WINAPI StandInErase() {
  return static_cast<uint8_t>(Call("Erase", "Erase"));
}

int32_t WINAPI StandInFlashLoader() {
  return Call("FlashLoader", "FlashLoader");
}

ProgressCallback WINAPI StandInSetProgressCallback(ProgressCallback callback) {
  Call("SetProgressCallback", "SetProgressCallback");
  return callback;
}

uint8_t WINAPI StandInExit() {
  return static_cast<uint8_t>(Call("Exit", "Exit"));
}

}  // extern "C"
