#pragma once
// A scripted stand-in for vexapi32.dll (test only): the 19 exports the engine binds, each
// recording what it saw - above all the process's priority class during the call, which
// no bus simulation can observe.  The test reads and scripts it through FakeVexState().
#include <windows.h>

#include <cstdint>

struct FakeVexState {
  // Scripted answers.
  int initResult = 0;                    // VexInitializeEx
  int getParametersResult = 1;           // GetDeviceParameters
  int setParametersResults[2] = {1, 1};  // SetDeviceParameters, first and later calls
  int readCount = 16;                    // VexRead and VexReadAfterRestart (bytes reported)
  // Recorded.
  int initCalls = 0, freeCalls = 0, loadValuesCalls = 0, getHandleCalls = 0, setParametersCalls = 0;
  DWORD writePriority = 0, readPriority = 0, writeReadPriority = 0;
  std::uint32_t setSaveToDatabase[2] = {99, 99};
  std::uint32_t setReserved1[2] = {99, 99};
  std::uint32_t setBitrate[2] = {0, 0};
  std::uint16_t setPrinterPort[2] = {0, 0};
  char setGuid[2][64] = {};
};

extern "C" FakeVexState* WINAPI FakeVexStateOf();
