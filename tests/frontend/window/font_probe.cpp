// Loaded into a running Orvik.exe by the window tests (a font handle means nothing in another
// process): for each window handle in "font_probe.in" beside the program, one decimal number
// a line, writes the font that the window draws its text with into "font_probe.out", one
// line each: height, weight and face name separated by blanks ("0 0" and no name when the
// window has no font of its own). Then refuses to stay loaded, so the next load runs again.
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string file = path;
  return file.substr(0, file.find_last_of('\\') + 1);
}

void DescribeFonts() {
  const std::string folder = ProgramFolder();
  std::ifstream in(folder + "font_probe.in");
  std::ofstream out(folder + "font_probe.out", std::ios::binary);
  uint64_t handle = 0;
  while (in >> handle) {
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
    LOGFONTA font{};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_GETFONT, 0, 0, SMTO_NORMAL, 5000, &result);
    if (!result || !GetObjectA(reinterpret_cast<HFONT>(result), sizeof font, &font)) font = LOGFONTA{};
    out << font.lfHeight << " " << font.lfWeight << " " << font.lfFaceName << "\n";
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  DescribeFonts();
  return FALSE;
}
