#pragma once
#include "resource_ids.h"
// Identifiers of the main window's controls and menu commands. Control arrays take
// contiguous ids (element i of an array is its first id + i). Shared with the tests that
// drive the window from another process.

namespace orvik::frontend {

enum ControlId : int {
  kTabControl = 1000,
  kStatusBar,
  kProgressHolder,
  kProgressBar,
  kDevicePage,
  kScalerPage,
  // device page
  kMcmType,
  kISPSelect0,  // kISPSelect0 + step, 5 buttons
  kISPSend = kISPSelect0 + 5,
  kAutoExec,
  kAlwaysEnterISP,
  kQuickErase,
  kDelayAuto,
  kAutoExecCycles,
  kAutoExecCyclesLabel,
  kRetries,
  kRetriesLabel,
  kGeneralFrame,
  kModeList,
  kModeLabel,
  kModeByte,
  kModeByteLabel,
  kDelayTime0,  // 4 boxes: Enter ISP, Erase, Write, Verify
  kDelayTimeLabel = kDelayTime0 + 4,
  kMilliSecLabel,
  kHexLabel0,                         // 7 "[hex]" labels
  kRomNames0 = kHexLabel0 + 7,        // 8 name labels
  kRomStatus0 = kRomNames0 + 8,       // 8 result labels
  kRomFunction0 = kRomStatus0 + 8,    // "Erase", "Write"
  kSelectFrame0 = kRomFunction0 + 2,  // 5 step frames
  kBlankCheck = kSelectFrame0 + 5,
  kSectorAddrStart,
  kSectorAddrEnd,
  kSectorStartLabel,
  kSectorEndLabel,
  kOptionalLabel,
  kOpenFile,
  kDataLoaded,
  kVerifyErased,
  kVerifyProgrammed,
  kVerifyStartAddr,
  kVerifyStopAddr,
  kVerifyStartLabel,
  kVerifyStopLabel,
  kStatusFrame0,  // "ISP status" frame of each page
  kStatusFrame1,
  kISPStatus0,  // status log of each page
  kISPStatus1,
  kPicOK0,
  kPicOK1,
  kPicNG0,
  kPicNG1,
  kWhichTime,
  kBusyTime,
  // scaler page
  kScalerType,
  kArdoBrowse,
  kArdoAutoExec,
  kArdoChannelFrame,
  kArdoChannelDirect,
  kArdoChannelLoader,
  kArdoGeneralFrame,
  kArdoEraseResult,
  kArdoEraseResultText,
  kArdoWriteResult,
  kArdoWriteResultText,
  kArdoElapsedTime,
  kArdoElapsedTimeResult,
  kScalerFile,
  kControlIdEnd,
};

// Menu command ids: IDM_... of resource_ids.h (the accelerator table uses them too).

// The main window's class name and caption.
constexpr wchar_t kMainWindowClass[] = L"OrvikMain";
constexpr wchar_t kMainWindowCaption[] = L"ORVIK";

}  // namespace orvik::frontend
