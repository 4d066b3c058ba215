#pragma once
// The main window's controls as data: one row per control with its class, parent, text
// (a string-table number or a literal), rectangle in twips within its parent, style,
// tool tip and length limit. The rectangles are the design places; the layouts of the
// pages move some controls later.
#include <windows.h>

#include <vector>

namespace orvik::frontend {

// Window classes of the containers: a page lies over the tab control's display area, a
// frame draws a captioned group border; both pass their children's notifications on to
// the main window.
constexpr wchar_t kPageClass[] = L"OrvikPage";
constexpr wchar_t kFrameClass[] = L"OrvikFrame";

struct TwipsRect {
  int left, top, width, height;
};

struct ControlRow {
  int id;
  const wchar_t* windowClass;
  int parent;              // a control id, or 0 for the main window
  int text;                // string-table number, 0 for none
  const wchar_t* literal;  // text when there is no number (may be null)
  TwipsRect rect;
  DWORD style;
  int tip = 0;    // string-table number of the tool tip, 0 for none
  int limit = 0;  // maximum text length of an edit box, 0 for none
  int image = 0;  // bitmap resource of a picture, 0 for none
};

const std::vector<ControlRow>& MainWindowControls();

// Menu bar as data: top-level menus have parent 0.
struct MenuSpec {
  int id;
  int parent;
  int text;                 // string-table number
  const wchar_t* shortcut;  // shown after a tab, may be null
};
const std::vector<MenuSpec>& MainWindowMenus();

}  // namespace orvik::frontend
