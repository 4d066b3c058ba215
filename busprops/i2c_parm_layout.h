#pragma once
// The controls of the dialog I2CParm as data: id, window class, text, container, position
// in twips (inside a frame relative to the frame) and style.  The dialog makes its window
// from this table alone.

#include <windows.h>

#include <cstddef>

namespace orvik::busprops {

enum ControlId : int {
  kNoControl = 0,
  kOkButton = IDOK,  // the default button: Enter
  kInterfaceFrame = 1001,
  kInterfaceCombo,
  kPortFrame,
  kPortOption1,
  kPortOption2,
  kPortOption3,
  kCancelButton,
  kBitRateFrame,
  kBitrateBox,
  kKbitLabel,
  kErrorEnableCheck,
  kDeviceFrame,
  kDeviceCombo,
  kSlaveFrame,
  kSlaveAddressBox,
  kRepeatFrame,
  kRepeatCombo,
  kMsLabel,
};

// A text box whose typed characters pass through a filter.
enum class KeyFilter { kNone, kDecimal, kHexadecimal };

struct ControlRow {
  int id;
  const char* name;              // the control's name in the form
  const char* className;         // window class
  const char* text;              // caption or design-time text
  int container;                 // kNoControl: the window itself, else a frame
  int left, top, width, height;  // twips
  DWORD style;
  int listHeight;            // twips of a drop-down list's open list (0 for other kinds)
  const char* const* items;  // design-time items of a list, null-terminated (or null)
  const int* itemData;       // item data of those items (or null)
  int maxLength;             // characters a text box takes (0: no limit)
  KeyFilter filter;
};

// The controls in creation (and tab) order.
const ControlRow* I2CParmControls(size_t* count);
const ControlRow* FindControlRow(int id);

// The window: caption, client area and the height of the compact display mode (twips).
constexpr const char* kI2CParmCaption = "Properties";
constexpr int kClientWidthTwips = 5670;
constexpr int kClientHeightTwips = 3210;
constexpr int kCompactWindowHeightTwips = 2580;  // the whole window, frame and title included

// The port option buttons' captions by port kind.
constexpr const char* kPrinterPortCaptions[3] = {"LPT 1", "LPT 2", "LPT 3"};
constexpr const char* kSerialPortCaptions[3] = {"COM 1", "COM 2", "COM 3"};

}  // namespace orvik::busprops
