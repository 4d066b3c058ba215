// The device page's commands: Open, Send and Auto Execute, and the steps behind them with
// their retries, texts, section states, result labels and MISR lines.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <stdexcept>

#include "control_ids.h"
#include "display_texts.h"
#include "field_rules.h"
#include "file_helpers.h"
#include "main_window.h"
#include "step_results.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

// Section state set by the erase steps; VerifySections and VerifyManual then choose the
// verify-erased engine calls instead of the verify-written ones.
constexpr int kStateErased = 1;
// Section state set by the write steps, by Auto Execute and by a successful hex-file load; it
// makes a later verify compare against written data.
constexpr int kStateProgrammed = 2;
// COLORREF is laid out as 0x00BBGGRR, so this is green at 128 and kRed below is red at 255.
constexpr COLORREF kGreen = 0x8000;
constexpr COLORREF kRed = 0xFF;
// OnOpenFile compares the result of ShowOpenDialog against this value to tell a cancelled dialog
// from a chosen file.
constexpr int kOpenDialogCancelled = 32755;

// Per-section methods of the engine, in section order Program, PK26, Character, Test.
using EraseSection = HRESULT (STDMETHODCALLTYPE ISelaIII::*)(int, VARIANT_BOOL, BSTR*, int*);
using MisrSection = HRESULT (STDMETHODCALLTYPE ISelaIII::*)(int, BSTR*, int*);
using RomWriteSection = HRESULT (STDMETHODCALLTYPE ISelaZenth::*)(int, int*);
using RomVerifySection = HRESULT (STDMETHODCALLTYPE ISelaZenth::*)(int*);
// Each table is indexed by the section number from SectionOfText and called as
// (engine_.SelaIII()->*table[section])(...), so the entry order must match the section order.
constexpr EraseSection kEraseFlashSection[kSectionCount] = {
    &ISelaIII::EraseFlashProgram, &ISelaIII::EraseFlashPacket26, &ISelaIII::EraseFlashCharacter,
    &ISelaIII::EraseFlashTest};
constexpr MisrSection kWriteFlashSection[kSectionCount] = {
    &ISelaIII::WriteFlashProgram, &ISelaIII::WriteFlashPacket26, &ISelaIII::WriteFlashCharacter,
    &ISelaIII::WriteFlashTest};
constexpr MisrSection kVerifyErasedFlash[kSectionCount] = {
    &ISelaIII::VerifyErasedFlashProgram, &ISelaIII::VerifyErasedFlashPacket26,
    &ISelaIII::VerifyErasedFlashCharacter, &ISelaIII::VerifyErasedFlashTest};
constexpr MisrSection kVerifyWrittenFlash[kSectionCount] = {
    &ISelaIII::VerifyWrittenFlashProgram, &ISelaIII::VerifyWrittenFlashPacket26,
    &ISelaIII::VerifyWrittenFlashCharacter, &ISelaIII::VerifyWrittenFlashTest};
// The ROM family has only three sections, so WriteSections and VerifySections reject section 3
// (Test) before they index this table or kVerifyRom.
constexpr RomWriteSection kWriteRom[3] = {&ISelaZenth::WriteROMProgram, &ISelaZenth::WriteROMPacket26,
                                          &ISelaZenth::WriteROMCharacter};
constexpr RomVerifySection kVerifyRom[3] = {&ISelaZenth::VerifyWrittenROMProgram,
                                            &ISelaZenth::VerifyWrittenROMPacket26,
                                            &ISelaZenth::VerifyWrittenROMCharacter};

// A value a command cannot pass to the engine (the run time's conversion errors).
struct StepFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The text must pass IsNumericText and fit a short. The cast cuts off any fraction, so "12.7"
// gives 12. A failure throws StepFault out of the running attempt, which ends the command without
// retrying.
short DelayValue(const std::string& text) {
  if (!IsNumericText(text)) throw StepFault("delay \"" + text + "\" is not a number");
  const double value = std::stod(Trim(text));
  if (value < -32768 || value > 32767) throw StepFault("delay \"" + text + "\" is out of range");
  return static_cast<short>(value);
}

// The field is converted from hex to decimal text and then parsed. A result above 32767 is
// refused, so "7FFF" passes and "8000" throws. Only the upper bound is checked.
short HexValue(const std::string& text) {
  const auto decimal = ConvertBaseNToDec(text, 16);
  if (!decimal || decimal->empty()) throw StepFault("hex field is empty");
  const double value = std::stod(*decimal);
  if (value > 32767) throw StepFault("hex value " + Trim(text) + " is out of range");
  return static_cast<short>(value);
}

// Bounds-checked access to a split engine result list: a reply with too few entries throws
// StepFault, which the command handlers catch, instead of reading past the end.
const std::string& At(const std::vector<std::string>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) throw StepFault("result list too short");
  return list[static_cast<size_t>(index)];
}

// The engine's progress callback takes no context argument, so OnSend and OnAutoExec store the
// window here before they install FlashProgressCallback.
MainWindow* progressWindow = nullptr;

// The engine's progress callback: runs inside the engine's call and never throws into it.
void ORVIK_PROGRESS_CALL FlashProgressCallback(int32_t percentage) {
  // The null check covers a callback that fires before any command has set progressWindow.
  try {
    if (progressWindow) progressWindow->OnFlashProgress(percentage);
  } catch (...) {
  }
}

}  // namespace

// The percentage goes straight to the progress bar, whose range withProgress and OnAutoExec set to
// 0..100 beforehand.
void MainWindow::OnFlashProgress(int percentage) {
  status_.SetProgress(percentage);
}

void MainWindow::Log(const std::string& text) {
  AppendStatusLog(text);
}

void MainWindow::LogAndShow(const std::string& text) {
  AppendStatusLog(text);
  ShowStatusText(text);
}

// Called after each engine attempt, so the time of all retries and sections adds up until
// ShowElapsedTime shows it.
void MainWindow::AddElapsedTime() {
  elapsedTotal_ += engine_.GetElapsedTime();
}

void MainWindow::ShowElapsedTime() {
  // For example 1234 ms shows as "1.23 sec.". The total is then cleared, so the next command
  // starts from zero.
  SetText(kBusyTime, Widen(ElapsedTimeText(elapsedTotal_)));
  elapsedTotal_ = 0;
}

void MainWindow::SetRomStatus(int kind, int section, int step) {
  // In the auto layout, erase results (step 1) go to the second row of labels, four places on. For
  // example section 2 at step 1 lands on kRomStatus0 + 6, while step 2 uses labels 0..3.
  const int target = (AutoLayout() && step == 1) ? section + 4 : section;
  // Kind 1 marks Ok and kind 2 marks Failed; any other kind (callers pass 3) resets all eight
  // labels to a black " - ".
  if (kind == 1 || kind == 2) {
    SetLabelColour(kRomStatus0 + target, kind == 1 ? kGreen : kRed);
    SetText(kRomStatus0 + target, kind == 1 ? L"Ok" : L"Failed");
    Log(kind == 1 ? "__MSG_UI__Verify Ok" : "__ERROR_UI__Verify Failed");
  } else {
    for (int i = 0; i < 8; ++i) {
      SetLabelColour(kRomStatus0 + i, RGB(0, 0, 0));
      SetText(kRomStatus0 + i, L" - ");
    }
  }
  // The Test labels of both rows follow includeTest_ on every call, whatever the kind.
  Show(kRomStatus0 + 3, includeTest_);
  Show(kRomNames0 + 3, includeTest_);
  if (AutoLayout()) {
    Show(kRomStatus0 + 7, includeTest_);
    Show(kRomNames0 + 7, includeTest_);
  }
}

void MainWindow::SetSectionLabel(int section, bool ok, int step) {
  SetRomStatus(ok ? 1 : 2, section, step);
}

// Writes two log lines: a header made of the kind and the section name, then the MISR value
// itself.
void MainWindow::LogMisr(const char* kind, int section, const std::string& misr) {
  Log(std::string(kind) + SectionName(section) + "__MSG_UI__ ROM MISR: ");
  Log("__MSG_UI__" + misr);
}

// Runs attempt() until it returns kResultOk or AttemptCount(attempts) tries are used up, and
// returns the last code. "Ready." is logged after every try, failed ones too. reportBeforeLog puts
// the engine error before or after the failure text. An exception from attempt() leaves the loop
// at once.
short MainWindow::RunAttempts(int attempts, const std::string& failureText, bool reportBeforeLog,
                              bool addElapsed, const std::function<short()>& attempt) {
  const int count = AttemptCount(attempts);
  short result = 0;
  for (int i = 1;; ++i) {
    result = attempt();
    if (addElapsed) AddElapsedTime();
    Log("__MSG_UI__Ready.");
    if (result == kResultOk) {
      ShowStatusText("__MSG_UI__Ready.");
      break;
    }
    if (reportBeforeLog) {
      ReportEngineError(result);
      Log(failureText);
    } else {
      Log(failureText);
      ReportEngineError(result);
    }
    // Only after the last failed try does the failure text replace the status text; earlier
    // failures log "Retrying..." and loop again.
    if (i >= count) {
      ShowStatusText(failureText);
      break;
    }
    Log("__MSG_UI__Retrying...");
  }
  return result;
}

short MainWindow::EnterIspWithRetries(const std::string& delayText, int attempts) {
  return RunAttempts(attempts, "__ERROR_UI__Entering ISP was not successful.", true, true, [&]() -> short {
    LogAndShow("__MSG_UI__Entering ISP mode...");
    int result = 0;
    // The ROM family enters ISP without a delay. The flash family parses the delay box on every
    // try, so bad text throws on the first one.
    if (RomFamily()) return CheckedResult(engine_.SelaZenth()->EnterISP(&result), result, "EnterISP");
    return CheckedResult(engine_.SelaIII()->EnterISP(DelayValue(delayText), &result), result, "EnterISP");
  });
}

// A section name runs one section; a negative SectionOfText result means all sections through one
// engine call.
short MainWindow::EraseSections(const std::string& delayText, int attempts, const std::string& sectionText,
                                bool blankCheck) {
  const VARIANT_BOOL blank = blankCheck ? VARIANT_TRUE : VARIANT_FALSE;
  return RunAttempts(
      attempts, sectionText + "__ERROR_UI__ ROM Erasing was not successful.", true, true, [&]() -> short {
        LogAndShow(sectionText + "__MSG_UI__ ROM data is being erased...");
        const short delay = DelayValue(delayText);
        int result = 0;
        const int section = SectionOfText(sectionText);
        if (section >= 0) {
          // The state is set before the engine call, so even a failed erase makes a later verify
          // of this section use the verify-erased call.
          sectionStates_[section] = kStateErased;
          OutText misr;
          const short code = CheckedResult(
              (engine_.SelaIII()->*kEraseFlashSection[section])(delay, blank, misr.Out(), &result), result,
              "EraseFlash section");
          LogMisr("Erased ", section, misr.Narrow());
          SetSectionLabel(section, code == kResultOk, 1);
          if (code != kResultOk) ReportEngineError(code);
          return code;
        }
        // Every section in the run order is marked erased up front, for the same reason as in the
        // single-section branch.
        for (int s : AllSectionsOrder(includeTest_)) sectionStates_[s] = kStateErased;
        OutText results, misrs;
        const short code = CheckedResult(
            engine_.SelaIII()->EraseFlash(delay, blank, includeTest_ ? VARIANT_TRUE : VARIANT_FALSE,
                                          results.Out(), misrs.Out(), &result),
            result, "EraseFlash");
        const auto resultList = SplitResultList(results.Narrow());
        const auto misrList = SplitResultList(misrs.Narrow());
        for (int s : AllSectionsOrder(includeTest_)) {
          // The engine reports kNotExecuted for sections it skipped. Those keep their " - " label,
          // and a result of "0" marks a section Ok.
          if (At(resultList, s) == kNotExecuted) continue;
          LogMisr("Erased ", s, At(misrList, s));
          SetSectionLabel(s, At(resultList, s) == "0", 1);
        }
        if (code != kResultOk) ReportEngineError(code);
        return code;
      });
}

short MainWindow::EraseManual(const std::string& delayText, int attempts, const std::string& modeText,
                              const std::string& startText, const std::string& endText) {
  // The mode, start and end fields are parsed as hex on every try, so a bad field throws before
  // the engine is called.
  return RunAttempts(attempts, "__ERROR_UI__Erasing was not successful.", true, true, [&]() -> short {
    LogAndShow("__MSG_UI__Data is being erased...");
    int result = 0;
    return CheckedResult(engine_.SelaIII()->EraseFlashManual(DelayValue(delayText), HexValue(modeText),
                                                             HexValue(startText), HexValue(endText), &result),
                         result, "EraseFlashManual");
  });
}

short MainWindow::WriteSections(const std::string& delayText, int attempts, const std::string& sectionText) {
  // reportBeforeLog is false here, so the failure text comes before the engine error in the log.
  return RunAttempts(
      attempts, sectionText + "__ERROR_UI__ ROM Writing was not successful.", false, true, [&]() -> short {
        LogAndShow(sectionText + "__MSG_UI__ ROM data is being uploaded...");
        const short delay = DelayValue(delayText);
        int result = 0;
        const int section = SectionOfText(sectionText);
        if (section >= 0) {
          sectionStates_[section] = kStateProgrammed;
          short code = 0;
          // ROM writes return no MISR, so only the flash branch logs one.
          if (RomFamily()) {
            if (section >= 3) throw StepFault("the ROM family has no Test section");
            code = CheckedResult((engine_.SelaZenth()->*kWriteRom[section])(delay, &result), result,
                                 "WriteROM section");
          } else {
            OutText misr;
            code =
                CheckedResult((engine_.SelaIII()->*kWriteFlashSection[section])(delay, misr.Out(), &result),
                              result, "WriteFlash section");
            LogMisr("Programmed ", section, misr.Narrow());
          }
          SetSectionLabel(section, code == kResultOk, 2);
          if (code != kResultOk) ReportEngineError(code);
          return code;
        }
        for (int s : AllSectionsOrder(includeTest_)) sectionStates_[s] = kStateProgrammed;
        OutText results, misrs;
        short code = 0;
        if (RomFamily()) {
          code =
              CheckedResult(engine_.SelaZenth()->WriteROM(delay, results.Out(), &result), result, "WriteROM");
        } else {
          code =
              CheckedResult(engine_.SelaIII()->WriteFlash(delay, includeTest_ ? VARIANT_TRUE : VARIANT_FALSE,
                                                          results.Out(), misrs.Out(), &result),
                            result, "WriteFlash");
        }
        const auto resultList = SplitResultList(results.Narrow());
        const auto misrList = SplitResultList(misrs.Narrow());
        for (int s : AllSectionsOrder(includeTest_)) {
          if (At(resultList, s) == kNotExecuted) continue;
          if (!RomFamily()) LogMisr("Programmed ", s, At(misrList, s));
          SetSectionLabel(s, At(resultList, s) == "0", 2);
        }
        if (code != kResultOk) ReportEngineError(code);
        return code;
      });
}

short MainWindow::VerifySections(const std::string& delayText, int attempts, const std::string& sectionText) {
  const int section = SectionOfText(sectionText);
  // For "All" the outer call adds no elapsed time, since each inner call already adds its own;
  // adding it again would count it twice.
  if (section < 0) {
    // "All": each section runs its own attempts; the first failure ends the sequence.
    return RunAttempts(attempts, sectionText + "__ERROR_UI__ ROM Verification was not successful.", false,
                       false, [&]() -> short {
                         // Each inner call has its own retries, and the outer RunAttempts repeats
                         // the whole chain. A section that keeps failing can therefore be tried up
                         // to the outer count times the inner count.
                         short code = VerifySections(delayText, attempts, "Program");
                         if (code == kResultOk && includeTest_)
                           code = VerifySections(delayText, attempts, "Test");
                         if (code == kResultOk) code = VerifySections(delayText, attempts, "PK26");
                         if (code == kResultOk) code = VerifySections(delayText, attempts, "Character");
                         return code;
                       });
  }
  return RunAttempts(attempts, sectionText + "__ERROR_UI__ ROM Verification was not successful.", false, true,
                     [&]() -> short {
                       LogAndShow(sectionText + "__MSG_UI__ ROM data is being verified...");
                       int result = 0;
                       short code = 0;
                       if (RomFamily()) {
                         if (section >= 3) throw StepFault("the ROM family has no Test section");
                         code = CheckedResult((engine_.SelaZenth()->*kVerifyRom[section])(&result), result,
                                              "VerifyWrittenROM section");
                       } else {
                         const short delay = DelayValue(delayText);
                         // The state left by the last erase, write or file load chooses between
                         // the erased and written verify tables.
                         const bool erased = sectionStates_[section] == kStateErased;
                         OutText misr;
                         code = CheckedResult((engine_.SelaIII()->*(erased ? kVerifyErasedFlash
                                                                           : kVerifyWrittenFlash)[section])(
                                                  delay, misr.Out(), &result),
                                              result, "VerifyFlash section");
                         LogMisr(erased ? "Erased " : "Programmed ", section, misr.Narrow());
                       }
                       // Verify results always go to the step-2 row, even when the section was
                       // verified as erased.
                       SetSectionLabel(section, code == kResultOk, 2);
                       if (code != kResultOk) ReportEngineError(code);
                       return code;
                     });
}

short MainWindow::VerifyManual(const std::string& delayText, int attempts, int state,
                               const std::string& modeText, const std::string& startText,
                               const std::string& stopText) {
  // The caller picks state from the Verify Erased check box; the three hex fields are parsed again
  // on every try.
  return RunAttempts(attempts, "__ERROR_UI__Verification was not successful.", true, true, [&]() -> short {
    LogAndShow("__MSG_UI__Data is being verified...");
    const short delay = DelayValue(delayText);
    const short mode = HexValue(modeText), start = HexValue(startText), stop = HexValue(stopText);
    int result = 0;
    OutText misr;
    const short code =
        state == kStateErased
            ? CheckedResult(
                  engine_.SelaIII()->VerifyErasedFlashManual(delay, mode, start, stop, misr.Out(), &result),
                  result, "VerifyErasedFlashManual")
            : CheckedResult(
                  engine_.SelaIII()->VerifyWrittenFlashManual(delay, mode, start, stop, misr.Out(), &result),
                  result, "VerifyWrittenFlashManual");
    // The MISR is logged whether or not the verification passed.
    Log("__MSG_UI__MISR: " + misr.Narrow());
    return code;
  });
}

short MainWindow::LeaveIspWithRetries(int attempts) {
  // Leaving ISP always goes through the SelaZenth interface, whatever the device family.
  return RunAttempts(attempts, "__ERROR_UI__Leaving ISP was not successful.", true, true, [&]() -> short {
    LogAndShow("__MSG_UI__Leaving ISP mode...");
    int result = 0;
    return CheckedResult(engine_.SelaZenth()->LeaveISP(&result), result, "LeaveISP");
  });
}

short MainWindow::RunAutoExecute(const std::string& writeDelayText, int attempts, bool alwaysEnterIsp,
                                 bool quickErase, bool blankCheck) {
  // The counter lives outside the lambda, so cycle numbers keep rising across retries: 1, 2, 3 for
  // three tries.
  int number = 0;
  return RunAttempts(attempts, "__MSG_UI__Auto Execute Failed", false, true, [&]() -> short {
    ++number;
    const std::string cycle = "Executing AutoCycle number " + std::to_string(number);
    Log("__MSG_UI__" + cycle);
    // Each cycle starts with all result labels reset to " - ".
    SetRomStatus(3, 0, 0);
    engine_.WriteLogline(Widen(cycle));
    short code = kResultOk;
    if (!inIsp_) {
      code = EnterIspWithRetries(Narrow(engine_.DefaultDelay(kActivityEnterIsp)), 1);
      inIsp_ = code == kResultOk;
    } else if (!alwaysEnterIsp) {
      Log("__MSG_UI__Enter ISP command skipped to prevent entering ISP twice!!");
    }
    if (!inIsp_) return code;
    for (int s : AllSectionsOrder(includeTest_)) sectionStates_[s] = kStateProgrammed;
    ShowStatusText("__MSG_UI__" + cycle);
    const short delay = DelayValue(writeDelayText);
    int result = 0;
    OutText erased, erasedMisrs, written, writtenMisrs;
    if (RomFamily()) {
      code = CheckedResult(engine_.SelaZenth()->AutoExecute(delay, written.Out(), &result), result,
                           "AutoExecute");
      // A successful ROM auto run leaves ISP, so the next cycle enters again.
      if (code == kResultOk) inIsp_ = false;
    } else {
      auto flag = [](bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; };
      code = CheckedResult(
          engine_.SelaIII()->AutoExecute(delay, flag(alwaysEnterIsp), flag(quickErase), flag(includeTest_),
                                         flag(blankCheck), erased.Out(), erasedMisrs.Out(), written.Out(),
                                         writtenMisrs.Out(), &result),
          result, "AutoExecute");
      const auto erasedList = SplitResultList(erased.Narrow());
      const auto erasedMisrList = SplitResultList(erasedMisrs.Narrow());
      for (int s : AllSectionsOrder(includeTest_)) {
        // An empty erase list skips all erase labels, which then keep their " - "; a non-empty
        // list must hold an entry for every section in the run order.
        if (erasedList.empty() || At(erasedList, s) == kNotExecuted) continue;
        LogMisr("Erased ", s, At(erasedMisrList, s));
        SetSectionLabel(s, At(erasedList, s) == "0", 1);
      }
    }
    const auto writtenList = SplitResultList(written.Narrow());
    const auto writtenMisrList = SplitResultList(writtenMisrs.Narrow());
    for (int s : AllSectionsOrder(includeTest_)) {
      // The written results use the step-2 row, and MISRs are logged only for the flash family.
      if (writtenList.empty() || At(writtenList, s) == kNotExecuted) continue;
      if (!RomFamily()) LogMisr("Programmed ", s, At(writtenMisrList, s));
      SetSectionLabel(s, At(writtenList, s) == "0", 2);
    }
    return code;
  });
}

short MainWindow::LoadFlashHexFile() {
  // The label shows "no data" while loading, so a failed load leaves it that way.
  SetLabelTextAndTip(kDataLoaded, kNoDataLoaded);
  const short result = engine_.SelectHexFile(hexPath_, MenuChecked(IDM_DELETE_MISR));
  AddElapsedTime();
  if (result != kResultOk) ReportEngineError(result);
  ShowStatusText("__MSG_UI__Ready.");
  if (result != kResultOk) {
    DropLoadedData();
    RefreshStepView();
    ReportEngineError(result);
  } else {
    // find_last_of returns npos when there is no backslash; npos + 1 wraps to 0, and the whole
    // path becomes the name.
    const std::wstring name = hexPath_.substr(hexPath_.find_last_of(L'\\') + 1);
    SetLabelTextAndTip(kDataLoaded, DataLoadedText(name));
    dataLoaded_ = true;
    if (AutoLayout()) {
      Enable(kAutoExec, true);
      if (!RomFamily()) {
        Enable(kAlwaysEnterISP, true);
        Enable(kQuickErase, true);
      }
      Enable(kDelayAuto, true);
      Enable(kAutoExecCycles, true);
      OnDelayAutoClick();
    }
    // After a load every section counts as programmed, so verify compares against the written data
    // until an erase changes this.
    for (int s = 0; s < kSectionCount; ++s) sectionStates_[s] = kStateProgrammed;
    RefreshStepView();
  }
  // Ends the busy state on both paths; OnOpenFile and OnAutoExec rely on this.
  SetBusy(false, false);
  return result;
}

void MainWindow::OnOpenFile() {
  SetBusy(true, false);
  short result = kResultOk;
  try {
    // A saved folder that no longer exists falls back to the SELA Files folder beside the program.
    if (!FolderExists(hexFolder_)) hexFolder_ = ProgramFolder() + L"\\SELA Files\\";
    std::wstring path, title;
    if (ShowOpenDialog(L"Open KESTO file", L"KESTO Files (*.hex)|*.hex", hexFolder_, &path, &title) !=
            kOpenDialogCancelled &&
        !path.empty()) {
      hexPath_ = path;
      // The folder is kept with its trailing backslash for the next dialog.
      hexFolder_ = path.substr(0, path.find_last_of(L'\\') + 1);
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      result = LoadFlashHexFile();
      if (result == kResultOk) {
        ShowStatusText(AutoLayout() ? "__MSG_UI__Press Auto Execute to start Erase / Write / Verify process"
                                    : "__MSG_UI__Select flash ROM to program. When ready press Send.");
      }
      if (AutoLayout()) OnDelayAutoClick();
      ShowElapsedTime();
    }
    SetBusy(false, false);
    // A cancelled dialog leaves result at kResultOk, so both LEDs show success.
    status_.SetLedsAfterRun(true, result == kResultOk);
  } catch (const std::exception& fault) {
    TrapCommand(fault, result);
  }
}

// Shared catch handler of the commands. It resets the elapsed total, hides the progress bar and
// ends the busy state whatever state the thrown step left behind.
void MainWindow::TrapCommand(const std::exception& fault, short result) {
  // A trapped fault is never silent: it goes to the status log and lights the error LED.
  elapsedTotal_ = 0;
  status_.InitProgress(false, 1);
  SetBusy(false, false);
  const auto* com = dynamic_cast<const ComFailure*>(&fault);
  AppendStatusLog("__ERROR_UI__" + (com ? Narrow(DescribeComFailure(*com)) : std::string(fault.what())));
  // The comm LED uses the last code stored before the throw. A throw inside a step happens before
  // that step's code is assigned, so result is usually still kResultOk here.
  status_.SetLedsAfterRun(!IsCommError(result), false);
}

void MainWindow::OnSend() {
  SetWindowTextW(ActiveStatusLog(), L"");
  SetText(kBusyTime, L"");
  SetRomStatus(3, 0, 0);
  SetBusy(true, false);
  short result = kResultOk;
  progressWindow = this;
  try {
    const std::string section = Narrow(SectionText());
    // Delay box N belongs to step N: box 1 for Erase, 2 for Write, 3 for Verify.
    auto delay = [&](int box) { return Narrow(Text(kDelayTime0 + box)); };
    // A step that throws leaves the bar visible here; TrapCommand hides it.
    auto withProgress = [&](const std::function<short()>& step) {
      engine_.SetProgressCallback(FlashProgressCallback);
      status_.InitProgress(true, 100);
      const short code = step();
      status_.InitProgress(false, 1);
      return code;
    };
    // Steps 0 to 4 are Enter ISP, Erase, Write, Verify and Leave ISP. Any other value runs nothing
    // and reports success.
    switch (currentStep_) {
      case 0:
        if (inIsp_ &&
            MessageBoxW(hwnd_,
                        L"Device may already be in ISP mode. Are you sure you want to send command again?",
                        L"ORVIK", MB_ICONWARNING | MB_YESNO) != IDYES) {
          SetBusy(false, false);  // the step ends here, and so does the busy state
          // The early return skips the elapsed-time display and the LED update.
          return;
        }
        result = EnterIspWithRetries(delay(0), retries_);
        inIsp_ = result == kResultOk;
        break;
      case 1:
        result = withProgress([&] {
          if (section == "Manual")
            return EraseManual(delay(1), retries_, Narrow(Text(kModeByte)), Narrow(Text(kSectorAddrStart)),
                               Narrow(Text(kSectorAddrEnd)));
          return EraseSections(delay(1), retries_, section, Checked(kBlankCheck));
        });
        break;
      case 2:
        if (dataLoaded_) {
          result = withProgress([&] { return WriteSections(delay(2), retries_, section); });
        } else {
          // Without data the write step is not run, and result stays kResultOk.
          ShowStatusText("__MSG_UI__No data loaded.");
        }
        break;
      case 3:
        if (section == "Manual") {
          // Manual verify runs without the progress bar and the callback.
          result = VerifyManual(delay(3), retries_, Checked(kVerifyErased) ? kStateErased : kStateProgrammed,
                                Narrow(Text(kModeByte)), Narrow(Text(kVerifyStartAddr)),
                                Narrow(Text(kVerifyStopAddr)));
        } else {
          result = withProgress([&] { return VerifySections(delay(3), retries_, section); });
        }
        break;
      case 4:
        result = LeaveIspWithRetries(retries_);
        if (result == kResultOk) inIsp_ = false;
        break;
    }
    ShowElapsedTime();
    SetBusy(false, false);
    status_.SetLedsAfterRun(!IsCommError(result), result == kResultOk);
  } catch (const std::exception& fault) {
    TrapCommand(fault, result);
  }
}

void MainWindow::OnAutoExec() {
  // Both result pictures are hidden until ShowResultPicture shows one at the end.
  for (int id : {kPicOK0, kPicNG0}) Show(id, false);
  Show(kISPStatus0, true);
  SetWindowTextW(ActiveStatusLog(), L"");
  SetText(kBusyTime, L"");
  SetRomStatus(3, 0, 0);
  SetBusy(true, false);
  const int controls[] = {kAutoExec,  kOpenFile,       kBlankCheck,     kAlwaysEnterISP, kQuickErase,
                          kDelayAuto, kAutoExecCycles, kDelayTime0 + 2, kMilliSecLabel};
  // These controls stay disabled for the whole run so their settings cannot change mid-cycle.
  for (int id : controls) Enable(id, false);
  short result = kResultOk;
  bool reloadFailed = false;
  progressWindow = this;
  try {
    // With the reload option set, the hex file is read again before the run. If that fails, the
    // run is skipped and the auto controls stay disabled.
    if (MenuChecked(IDM_SETTINGS_RELOAD)) {
      result = LoadFlashHexFile();
      reloadFailed = result != kResultOk;
    }
    if (!reloadFailed) {
      engine_.SetProgressCallback(FlashProgressCallback);
      status_.InitProgress(true, 100);
      // The write delay of the box only when "Define delay time (write)" is checked.
      const std::string writeDelay =
          Checked(kDelayAuto) ? Narrow(Text(kDelayTime0 + 2)) : Narrow(engine_.DefaultDelay(kActivityWrite));
      // The "0" prefix makes an empty box give 0; "12" becomes "012", which is 12, and text with
      // no leading digits also gives 0.
      result = RunAutoExecute(writeDelay, std::stoi("0" + Narrow(Text(kAutoExecCycles))),
                              Checked(kAlwaysEnterISP), Checked(kQuickErase), Checked(kBlankCheck));
      status_.InitProgress(false, 1);
    }
    ShowElapsedTime();
    SetBusy(false, false);
    status_.SetLedsAfterRun(!IsCommError(result), result == kResultOk);
  } catch (const std::exception& fault) {
    TrapCommand(fault, result);
    // A fault that struck before any code was stored would still read as success, so -1 forces the
    // failure picture.
    if (result == kResultOk) result = -1;
  }
  // Open File comes back after every run; the delay box and its label follow the Define Delay
  // check box.
  Enable(kOpenFile, true);
  if (!reloadFailed) {
    for (int id : {kAutoExec, kDelayAuto, kAutoExecCycles}) Enable(id, true);
    if (!RomFamily())
      for (int id : {kBlankCheck, kAlwaysEnterISP, kQuickErase}) Enable(id, true);
    Enable(kDelayTime0 + 2, Checked(kDelayAuto));
    Enable(kMilliSecLabel, Checked(kDelayAuto));
  }
  ShowResultPicture(result == kResultOk);
}

}  // namespace orvik::frontend
