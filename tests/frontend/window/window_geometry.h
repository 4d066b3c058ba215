#pragma once
// The geometry of the running program's window as the window tests check it: places in
// twips read back from the controls, and labels that a user can read (each text whole inside
// its control, no control over another, every control inside its frame or page).
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "orvik_window.h"

namespace orvik::test {

int Pixels(int twips);  // at the screen's resolution, rounded as the program rounds
int Twips(int pixels);
RECT PixelRectInParent(HWND control);

// A control's place in twips within its parent as the program sets it; kAny where a value
// is not given.
constexpr int kAny = INT_MIN;
struct TwipsPlace {
  int id;
  int parent;
  int left, top, width, height;
};
void ExpectPlaces(const OrvikWindow& window, const std::vector<TwipsPlace>& places);

// The font a control of the running program draws its text with (read inside the program by
// font_probe.dll, which must lie beside it); an empty face when it cannot be read.
struct ControlFont {
  int height = 0;  // as the font was made: negative for a character height in pixels
  int weight = 0;
  std::string face;
};
ControlFont FontOf(const OrvikWindow& window, HWND control);

// Every visible label, check box, option and button inside the container (a page or a frame,
// at any depth) shows its whole text in the window's font, lies inside its parent and
// overlaps none of its visible siblings.
void ExpectReadable(const OrvikWindow& window, int container);

}  // namespace orvik::test
