// Input rules of the device page's text fields and the field visibility that follows the
// chosen step and memory section.
#include <windows.h>
#include <commctrl.h>

#include "control_ids.h"
#include "field_rules.h"
#include "main_window.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

// The five fields that take hexadecimal digits; their keys go through FilterHexKey and their text
// is padded on validation.
bool IsHexField(int id) {
  return id == kModeByte || id == kSectorAddrStart || id == kSectorAddrEnd || id == kVerifyStartAddr ||
         id == kVerifyStopAddr;
}

bool IsSelectAllField(int id) {
  return IsHexField(id) || id == kAutoExecCycles || id == kRetries ||
         (id >= kDelayTime0 && id < kDelayTime0 + 4);
}

}  // namespace

// Subclass procedure of the page's text fields; the last argument carries the MainWindow. Messages
// it does not handle go to DefSubclassProc.
LRESULT CALLBACK MainWindow::FieldProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                       DWORD_PTR self) {
  LRESULT result = 0;
  if (reinterpret_cast<MainWindow*>(self)->OnFieldMessage(hwnd, msg, wparam, lparam, &result)) return result;
  return DefSubclassProc(hwnd, msg, wparam, lparam);
}

bool MainWindow::OnFieldMessage(HWND field, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  const int id = GetDlgCtrlID(field);
  if (msg == WM_CHAR) {
    // Hidden keys are tried first in every field, and a key they take never reaches the field.
    if (OnHiddenKey(id, static_cast<wchar_t>(wparam))) return true;
    if (IsHexField(id)) {
      const int filtered = FilterHexKey(static_cast<int>(wparam));
      // FilterHexKey gives 0 for a key to drop; otherwise it gives the character to pass on in its
      // place.
      if (filtered == 0) return true;
      *result = DefSubclassProc(field, msg, static_cast<WPARAM>(filtered), lparam);
      return true;
    }
  } else if (msg == WM_LBUTTONUP && IsSelectAllField(id)) {
    *result = DefSubclassProc(field, msg, wparam, lparam);
    SendMessageW(field, EM_SETSEL, 0, -1);
    return true;
  }
  return false;
}

void MainWindow::OnFieldChange(int id) {
  // changingField_ stops re-entry when SetText below changes the field being handled.
  if (changingField_) return;
  changingField_ = true;
  const std::wstring section = SectionText();
  if (id == kAutoExecCycles || id == kRetries) {
    const std::wstring text = Text(id);
    const std::wstring rule = Widen(CountFieldText(Narrow(text)));
    if (rule != text) SetText(id, rule);
    // retries_ is taken from the corrected text, not from what was typed.
    if (id == kRetries) retries_ = std::stoi(rule);
  } else if (id == kModeByte) {
    // The mode byte is checked only when a specific section is chosen. The other hex fields are
    // checked in every section except Manual.
    if (section != L"All" && section != L"Manual") ValidateHexField(id);
  } else if (IsHexField(id)) {
    if (section != L"Manual") ValidateHexField(id);
  }
  changingField_ = false;
}

void MainWindow::ValidateHexField(int id) {
  std::string text = Narrow(Text(id));
  if (id == kModeByte) {
    SetLabelColour(id, RGB(0, 0, 0));
    text = PadLeftZeros(text, 2);
  } else if (id == kSectorAddrStart) {
    text = PadLeftZeros(text, 2);
  } else if (id == kSectorAddrEnd) {
    text = Trim(PadLeftZeros(text, 2));
  } else {
    text = PadLeftZeros(text, 4);
  }
  // Written back only when padding changed the text, so an unchanged field gets no further change
  // notice.
  if (Widen(text) != Text(id)) SetText(id, Widen(text));
}

void MainWindow::OnFieldLostFocus(int id) {
  if (id >= kDelayTime0 && id < kDelayTime0 + 4) {
    // Box order Enter ISP, Erase, Write, Verify; the defaults are kept in activity order.
    static constexpr int kActivityOfBox[4] = {kActivityEnterIsp, kActivityErase, kActivityWrite,
                                              kActivityVerify};
    // A rejected delay text is replaced by its box's default; for example, box 2 (Write) takes
    // activity 3.
    if (!IsValidDelayText(Narrow(Text(id))))
      SetText(id, engine_.DefaultDelay(kActivityOfBox[id - kDelayTime0]));
  } else if (IsHexField(id)) {
    // Guarded as in OnFieldChange, so the rewrite does not run the change rules.
    changingField_ = true;
    ValidateHexField(id);
    changingField_ = false;
  }
}

// Starts with every delay box disabled and the mode byte hidden, and step 4 stops there. For steps
// 0 to 3 the step's box is shown, the sector or verify ranges follow Manual, and an empty box gets
// the engine default.
void MainWindow::UpdateFieldVisibility() {
  static constexpr int kActivityOfStep[4] = {kActivityEnterIsp, kActivityErase, kActivityWrite,
                                             kActivityVerify};
  const bool flash = !RomFamily();
  const bool manual = SectionText() == L"Manual";
  for (int i = 0; i < 4; ++i) Enable(kDelayTime0 + i, false);
  Enable(kMilliSecLabel, false);
  for (int id : {kModeByte, kModeByteLabel, kHexLabel0}) Show(id, false);
  if (currentStep_ > 3) return;
  // The four boxes lie at one place: the step's box is the one shown. Its place in the
  // z-order is its place in the tab order (SetFlashTabOrder), which is not disturbed here.
  const int box = kDelayTime0 + currentStep_;
  for (int i = 0; i < 4; ++i) Show(kDelayTime0 + i, kDelayTime0 + i == box);
  // The program step's delay can always be edited; the other steps' delays only for the flash
  // family.
  const bool enabled = currentStep_ == 2 || flash;
  Enable(box, enabled);
  Enable(kMilliSecLabel, enabled);
  auto showModeByte = [&] {
    for (int id : {kModeByte, kModeByteLabel, kHexLabel0}) Show(id, true);
    Enable(kModeByte, true);
    if (Trim(Narrow(Text(kModeByte))).empty()) SetText(kModeByte, L"00");
  };
  if (currentStep_ == 1) {
    const int sectorIds[] = {kSectorAddrStart, kSectorAddrEnd, kSectorStartLabel, kSectorEndLabel,
                             kHexLabel0 + 3,   kHexLabel0 + 4, kOptionalLabel};
    // Sector range fields appear only for Manual, which also disables Blank Check and unticks it.
    for (int id : sectorIds) Show(id, manual);
    if (manual) {
      showModeByte();
      for (int id : {kSectorAddrStart, kSectorAddrEnd})
        if (Trim(Narrow(Text(id))).empty()) SetText(id, L"00");
      Enable(kBlankCheck, false);
      SetChecked(kBlankCheck, false);
    } else {
      Enable(kBlankCheck, true);
    }
  } else if (currentStep_ == 3) {
    const int verifyIds[] = {kVerifyStartAddr, kVerifyStopAddr, kVerifyStartLabel, kVerifyStopLabel,
                             kHexLabel0 + 5,   kHexLabel0 + 6,  kVerifyErased,     kVerifyProgrammed};
    for (int id : verifyIds) Show(id, manual);
    if (manual) {
      showModeByte();
      for (int id : {kVerifyStartAddr, kVerifyStopAddr})
        if (Trim(Narrow(Text(id))).empty()) SetText(id, L"0000");
      Enable(kVerifyProgrammed, dataLoaded_);
    }
  }
  // An empty box gets the default of its step's activity; for example, step 2 gets the Write
  // default. The ROM family's step 0 box is left empty.
  if (Trim(Narrow(Text(box))).empty() && (flash || currentStep_ != 0))
    SetText(box, engine_.DefaultDelay(kActivityOfStep[currentStep_]));
}

}  // namespace orvik::frontend
