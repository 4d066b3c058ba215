/*
 * Reads the running program's window back through Win32 calls and checks it against what the tests
 * expect. Places are converted between twips and screen pixels, and always measured in the
 * parent's client pixels by PixelRectInParent. A control's font is fetched by handing its handle
 * to a probe library loaded into the program and reading the answer from a file. ExpectReadable
 * filters a container's descendants to those shown, measures their text in a font built in this
 * process, and checks that each one lies inside its parent and overlaps none of its shown
 * siblings.
 */
#include "window_geometry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>

#include "control_table.h"

namespace orvik::test {

namespace {

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

std::string ClassOf(HWND window) {
  // The array starts zeroed and GetClassNameA cuts longer names to fit, so the result always has
  // an end.
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The text as a control draws it: "&" marks the access key unless the label says not to.
std::wstring ShownText(HWND control, bool prefixed) {
  // Room for the terminating zero that GetWindowTextW writes; the string is then cut to the count
  // actually copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], static_cast<int>(text.size()))));
  if (!prefixed) return text;
  std::wstring shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // An '&' that has a character after it is dropped and that character kept: "&File" shows as
    // "File", "A&&B" as "A&B", and a trailing '&' stays.
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// Room a control needs beside its text, in pixels; -1 for controls whose text is not checked.
int RoomBesideText(HWND control) {
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  const std::string kind = ClassOf(control);
  if (_stricmp(kind.c_str(), "Static") == 0) {
    // Only the plain text types are measured; every other static type returns -1.
    const LONG type = style & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP ? 0 : -1;
  }
  if (_stricmp(kind.c_str(), "Button") == 0) {
    const LONG type = style & BS_TYPEMASK;
    if (type == BS_GROUPBOX || type == BS_OWNERDRAW) return -1;
    const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                     type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    return box ? 16 : 6;  // the check mark and its gap; a push button's edges
  }
  return -1;
}

// EnumChildWindows walks all depths, so this gathers grandchildren inside frames as well.
BOOL CALLBACK CollectChild(HWND child, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
  return TRUE;
}

std::string Describe(HWND control) {
  return "control " + std::to_string(GetDlgCtrlID(control)) + " \"" + WindowText(control) + "\"";
}

}  // namespace

// MulDiv rounds to the nearest pixel: at 96 dpi, MulDiv(120, 96, 1440) gives 8 pixels, and
// Twips(8) gives 120 back.
int Pixels(int twips) {
  return MulDiv(twips, ScreenDpi(), 1440);
}

int Twips(int pixels) {
  return MulDiv(pixels, 1440, ScreenDpi());
}

RECT PixelRectInParent(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  // A RECT holds two POINTs, so both corners are mapped from screen coordinates into the parent's
  // client coordinates in one call.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void ExpectPlaces(const OrvikWindow& window, const std::vector<TwipsPlace>& places) {
  for (const TwipsPlace& place : places) {
    SCOPED_TRACE("control " + std::to_string(place.id));
    HWND control = window.Control(place.id);
    // On a missing control the ASSERT returns from ExpectPlaces, and no later place is checked.
    ASSERT_NE(control, nullptr);
    // The parent id is looked up the same way, so a wrong parent id fails here too.
    EXPECT_EQ(GetParent(control), window.Control(place.parent));
    const RECT r = PixelRectInParent(control);
    // A place given from another control's place lands within a pixel of the program's,
    // which adds the twips before it rounds to pixels.
    auto expectNear = [](const char* what, int pixels, int twips) {
      if (twips != kAny) EXPECT_NEAR(pixels, Pixels(twips), 1) << what;
    };
    expectNear("left", r.left, place.left);
    expectNear("top", r.top, place.top);
    expectNear("width", r.right - r.left, place.width);
    expectNear("height", r.bottom - r.top, place.height);
  }
}

ControlFont FontOf(const OrvikWindow& window, HWND control) {
  // The control's handle goes to the probe through font_probe.in and the answer comes back in
  // font_probe.out, both in the program's folder. The old answer is deleted first, so a probe that
  // writes nothing cannot leave a stale font to be read.
  const std::string in = window.Folder() + "\\font_probe.in", out = window.Folder() + "\\font_probe.out";
  DeleteFileA(out.c_str());
  // A window handle stays valid across processes, so it is passed as a plain number.
  std::ofstream(in, std::ios::binary) << reinterpret_cast<uintptr_t>(control) << "\n";
  ControlFont font;
  // If the library does not load, the zero height, zero weight and empty face are returned.
  if (!window.LoadIntoProgram(window.Folder() + "\\font_probe.dll")) return font;
  std::ifstream answer(out);
  // Height and weight come as numbers, then the face takes the rest of the line, spaces included;
  // on a missing or short file the remaining fields keep their defaults.
  answer >> font.height >> font.weight;
  std::getline(answer >> std::ws, font.face);
  return font;
}

void ExpectReadable(const OrvikWindow& window, int container) {
  HWND root = window.Control(container);
  std::vector<HWND> all;
  EnumChildWindows(root, CollectChild, reinterpret_cast<LPARAM>(&all));
  // What is shown: visible and not moved out of sight (as the step frames are).
  RECT area{};
  GetWindowRect(root, &area);
  std::vector<HWND> shown;
  for (HWND control : all) {
    RECT r{}, common{};
    GetWindowRect(control, &r);
    // A control counts as shown only when it is visible and its screen rectangle meets the
    // container's.
    if (IsWindowVisible(control) && IntersectRect(&common, &r, &area)) shown.push_back(control);
  }
  // The window's font, made the same way in this process.
  const int dpi = ScreenDpi();
  // An 8 point face: at 96 dpi, -MulDiv(8, 96, 72) = -11, and the negative sign asks GDI for a
  // character height of 11 pixels rather than a cell height.
  HFONT font =
      CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
  // A memory DC compatible with the screen is enough for measuring text.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, font);
  for (HWND control : shown) {
    const RECT r = PixelRectInParent(control);
    RECT client{};
    GetClientRect(GetParent(control), &client);
    // A frame draws its edge on its own client area.
    wchar_t parentClass[64] = {};
    GetClassNameW(GetParent(control), parentClass, 64);
    // Two pixels are taken off each side of a frame's client area, so a control that touches the
    // frame's edge fails.
    if (lstrcmpW(parentClass, frontend::kFrameClass) == 0) InflateRect(&client, -2, -2);
    EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                r.bottom <= client.bottom)
        << Describe(control) << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
        << " outside its parent's " << client.right << "x" << client.bottom;
    const int room = RoomBesideText(control);
    if (room < 0) continue;
    // Buttons are always taken as prefixed, and only other controls are tested for SS_NOPREFIX.
    const bool prefixed = _stricmp(ClassOf(control).c_str(), "Button") == 0 ||
                          !(GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX);
    const std::wstring text = ShownText(control, prefixed);
    // Empty text needs no room and is skipped.
    if (text.empty()) continue;
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // The text's width plus the room beside it must fit the control's width: a check box with text
    // 60 pixels wide needs 76 pixels.
    EXPECT_LE(extent.cx + room, r.right - r.left) << Describe(control) << " cut";
    EXPECT_LE(extent.cy, r.bottom - r.top) << Describe(control) << " cut";
  }
  // Each pair of shown controls is tested once, j above i, and only controls that share a parent
  // are compared.
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      if (GetParent(shown[i]) != GetParent(shown[j])) continue;
      const RECT a = PixelRectInParent(shown[i]), b = PixelRectInParent(shown[j]);
      RECT common{};
      EXPECT_FALSE(IntersectRect(&common, &a, &b)) << Describe(shown[i]) << " over " << Describe(shown[j]);
    }
  }
  // The old font is put back before the DC and the font are deleted, because GDI expects a font
  // not to be deleted while it is still selected into a DC.
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  DeleteObject(font);
}

}  // namespace orvik::test
