/*
 * Holds the dialog's control table as one constant array and hands it out whole or row by row.
 * Rows are in creation and tab order, and a row inside a frame gives its position relative to that
 * frame. The item lists end with a null pointer, and item data pairs with the items by index.
 */
#include "i2c_parm_layout.h"

namespace orvik::busprops {

namespace {

const char* const kInterfaceItems[] = {"Hardwareless", "SingleMaster", "MultiMaster", nullptr};
// Item data of kInterfaceItems by index: Hardwareless 1, SingleMaster 2, MultiMaster 3. It has no
// terminator, so it must keep the same count as the names.
const int kInterfaceItemData[] = {1, 2, 3};
// Repeat-rate choices in ms as text, ended by a null pointer, with no item data.
const char* const kRepeatItems[] = {"50", "100", "200", "500", "1000", "2000", "5000", nullptr};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Each frame carries WS_GROUP, so it starts a new group that runs up to the next control with
// WS_GROUP.
constexpr DWORD kFrame = kChild | BS_GROUPBOX | WS_GROUP;
constexpr DWORD kList = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kTextBox = kChild | WS_TABSTOP | WS_BORDER | ES_CENTER | ES_AUTOHSCROLL;
constexpr DWORD kLabel = kChild | SS_LEFT;
// Auto radio buttons check themselves on a click; the first port option adds WS_GROUP, so the
// three options form one group.
constexpr DWORD kOption = kChild | WS_TABSTOP | BS_AUTORADIOBUTTON;
// Open-list height in twips for every drop-down list: at 96 pixels per inch, TwipsToPixels(1800,
// 96) gives (172800 + 720) / 1440 = 120 pixels.
constexpr int kOpenList = 1800;

// clang-format off
const ControlRow kControls[] = {
  {kInterfaceFrame, "I2cInterfaceType", "BUTTON", "PC Interface", kNoControl, 135, 120, 2160, 900, kFrame, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kInterfaceCombo, "InterfaceTypeCmb", "COMBOBOX", "", kInterfaceFrame, 240, 345, 1695, 315, kList, kOpenList, kInterfaceItems, kInterfaceItemData, 0, KeyFilter::kNone},
  {kPortFrame, "FramePortAddress", "BUTTON", "Printer Port", kNoControl, 2490, 120, 1245, 1875, kFrame, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kPortOption1, "PortAddress(0)", "BUTTON", "LPT 1", kPortFrame, 240, 420, 930, 255, kOption | WS_GROUP, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kPortOption2, "PortAddress(1)", "BUTTON", "LPT 2", kPortFrame, 225, 885, 930, 255, kOption, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kPortOption3, "PortAddress(2)", "BUTTON", "LPT 3", kPortFrame, 225, 1365, 930, 255, kOption, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kOkButton, "IDC_OK", "BUTTON", "&OK", kNoControl, 4020, 240, 1350, 375, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kCancelButton, "IDC_CANCEL", "BUTTON", "&Cancel", kNoControl, 4020, 780, 1350, 375, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kBitRateFrame, "FrameBitRate", "BUTTON", "Bit Rate", kNoControl, 135, 1095, 2160, 900, kFrame, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kBitrateBox, "Bitrate", "EDIT", "", kBitRateFrame, 270, 345, 810, 315, kTextBox, 0, nullptr, nullptr, 4, KeyFilter::kDecimal},
  {kKbitLabel, "Label3", "STATIC", "kbit/s", kBitRateFrame, 1365, 390, 480, 255, kLabel, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kErrorEnableCheck, "I2CErrorEnable", "BUTTON", "Error Enable", kNoControl, 4005, 1560, 1215, 255, kChild | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kDeviceFrame, "Frame4", "BUTTON", "Device Name", kNoControl, 135, 2160, 2160, 900, kFrame, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kDeviceCombo, "DevCombo", "COMBOBOX", "", kDeviceFrame, 225, 360, 1740, 315, kList, kOpenList, nullptr, nullptr, 0, KeyFilter::kNone},
  {kSlaveFrame, "SlaveAddFrame", "BUTTON", "Slave Add", kNoControl, 2490, 2160, 1245, 900, kFrame, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kSlaveAddressBox, "SlaveAddress", "EDIT", "", kSlaveFrame, 195, 360, 840, 315, kTextBox, 0, nullptr, nullptr, 2, KeyFilter::kHexadecimal},
  {kRepeatFrame, "RepeatFrame", "BUTTON", "Repeat Rate", kNoControl, 3900, 2160, 1620, 900, kFrame, 0, nullptr, nullptr, 0, KeyFilter::kNone},
  {kRepeatCombo, "Refreshrate", "COMBOBOX", "", kRepeatFrame, 195, 330, 1005, 315, kList, kOpenList, kRepeatItems, nullptr, 0, KeyFilter::kNone},
  {kMsLabel, "Label4", "STATIC", "ms", kRepeatFrame, 1290, 390, 240, 255, kLabel, 0, nullptr, nullptr, 0, KeyFilter::kNone},
};
// clang-format on

}  // namespace

// Returns the table and writes its row count, 19, to count; count must not be null.
const ControlRow* I2CParmControls(size_t* count) {
  *count = sizeof kControls / sizeof kControls[0];
  return kControls;
}

// Linear search that returns the first row with the id, or null when no row has it, as for
// kNoControl.
const ControlRow* FindControlRow(int id) {
  for (const ControlRow& c : kControls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

}  // namespace orvik::busprops
