#pragma once
// Runs a test program as Windows 98 sees it: Wine's per-program AppDefaults entry makes
// GetVersionEx report the 9x platform, and the program runs itself again under it.

namespace orvik::test {

// In the first run (the system reports Windows NT): writes the AppDefaults entry for this
// program, runs it again with the same command line, and returns the child's exit code.
// In the child: returns -1, and the caller goes on with its tests.
int RerunAsWindows98();

}  // namespace orvik::test
