#pragma once
// Pictures for looking at windows: the part of the screen a window covers, as a 24-bit BMP
// file (what the window shows, children and overlapping boxes included).
#include <windows.h>

#include <string>

namespace orvik::test {

// Writes the screen rectangle of `window` to `path`; false when the file cannot be written.
// The caller makes sure the window has finished painting.
bool SaveScreenPicture(HWND window, const std::string& path);

}  // namespace orvik::test
