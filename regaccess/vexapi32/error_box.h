#pragma once
// The library's own message boxes and the platform checks that go with them.
#include <string>

namespace orvik::regaccess {

// The library's error box: the formatted message (at most 255 characters) followed by a
// question whether to show the next one, buttons Yes and No.  Shown when there is no
// instance or the instance's switch is exactly 1; the answer sets the switch (Yes 1, No 0).
void ShowErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 when the file can be opened for appending (a missing file is created); else the box
// "Error File: %s is write protected" (caption "VexApi", OK) and 0.
int CheckFileWritable(const std::string& path);

// 1 on the NT family of Windows, 0 on Windows 9x.
int IsWindowsNT();

// The plain message box the library shows outside ShowErrorBox ("Too many busmasters",
// the load failure of the NT bus library): OK button, `flags` added.
void ShowPlainBox(const char* text, const char* caption, unsigned flags);

}  // namespace orvik::regaccess
