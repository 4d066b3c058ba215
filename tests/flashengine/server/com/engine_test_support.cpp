/*
 * Implements the test helpers: reading and writing files in the scratch folder, running a program
 * and optionally capturing its output, adding and removing bus-interface registry entries, the
 * Engine holder, and reading SELA's bus parameters from the vexapi32.dll already in the process.
 * The log helpers stack on one another: LogLines splits Flash.log, LogTexts strips each time
 * stamp, and LogHas looks for an exact text.
 */
#include "engine_test_support.h"
#include "text_lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "vexapi32.h"
#include "program_folder.h"

namespace orvik::test {

MessageBoxAnswerer& Boxes() {
  // The answerer is created on first use and never deleted. It therefore stays valid for the
  // BoxReporter listener through the last test's end.
  static MessageBoxAnswerer* boxes = new MessageBoxAnswerer();
  return *boxes;
}

std::string InExeDir(const char* name) {
  return orvik::test::ProgramFolder() + "\\" + name;
}

DWORD RunProgram(const std::string& commandLine, std::string* output) {
  // The pipe handles are made inheritable so the child can receive the write end as its stdout and
  // stderr.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (output) CreatePipe(&readEnd, &writeEnd, &sa, 0);
  // The read end alone is made non-inheritable, so the child gets only the write end.
  if (readEnd) SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  if (output) {
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  }
  PROCESS_INFORMATION pi{};
  std::string line = commandLine;
  // CreateProcessA may write into its command-line buffer, so it is given a copy. Handles are
  // inherited only when output is being captured.
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, output != nullptr, 0, nullptr, nullptr, &si,
                      &pi)) {
    if (output) {
      CloseHandle(readEnd);
      CloseHandle(writeEnd);
    }
    // A program that cannot be started returns -1 cast to DWORD, which never equals the 0 that
    // callers expect.
    return static_cast<DWORD>(-1);
  }
  if (output) {
    // The parent closes its own write end before reading. Once the child exits, no write end is
    // left open, so ReadFile fails or reads 0 bytes and the loop ends.
    CloseHandle(writeEnd);
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) output->append(buffer, n);
    CloseHandle(readEnd);
  }
  // The wait is capped at 60 s. A child still running after that is not ended, and its exit code
  // is read as it stands.
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

void WriteDefaultDatabase() {
  // These contents match kSingleMasterGuid, the interface the environment installs; the line
  // endings are \r\n.
  WriteTextFile(InExeDir("devices.cfg"),
                "[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\", s\"Standard\",\r\n"
                "[Communication]\r\nSELA=i41,\r\n"
                "[SELA]\r\nbitrate=100\r\nprinterport=1\r\ninterface=0\r\n"
                "interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}\r\n");
}

std::string ReadTextFile(const std::string& path) {
  // Binary mode keeps the \r\n endings. A missing file gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteTextFile(const std::string& path, const std::string& text) {
  // Binary mode with truncation replaces the whole file and writes the \r\n endings unchanged.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void RemoveFile(const std::string& path) {
  DeleteFileA(path.c_str());
}

std::vector<std::string> LogLines() {
  return Lines(ReadTextFile(InExeDir("Flash.log")));
}

std::vector<std::string> LogTexts() {
  std::vector<std::string> texts;
  // The stamp "%Y/%m/%d %H:%M:%S " is 4+1+2+1+2+1+2+1+2+1+2+1 = 20 characters. Lines shorter than
  // that are kept whole.
  for (const std::string& line : LogLines()) texts.push_back(line.size() >= 20 ? line.substr(20) : line);
  return texts;
}

bool LogHas(const std::string& text) {
  for (const std::string& t : LogTexts()) {
    if (t == text) return true;
  }
  return false;
}

void InstallInterface(const char* guid, const char* typeText, const char* fileName) {
  HKEY key = nullptr;
  // The key sits under HKEY_LOCAL_MACHINE, so creating it needs write access there. On failure the
  // ASSERT leaves the helper early.
  const std::string path = std::string("Software\\Dravina\\I2C Drivers\\") + guid;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  // The key's default value holds the type text. Both sizes count the terminating null, as REG_SZ
  // expects.
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(typeText),
                 static_cast<DWORD>(strlen(typeText) + 1));
  RegSetValueExA(key, "FileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(fileName),
                 static_cast<DWORD>(strlen(fileName) + 1));
  RegCloseKey(key);
}

void RemoveInterface(const char* guid) {
  const std::string path = std::string("Software\\Dravina\\I2C Drivers\\") + guid;
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
}

std::string Bstr::Text() const {
  // A null BSTR gives an empty string, which is what Message returns for an output that was never
  // filled.
  if (!b_) return std::string();
  // The first call only measures the converted length, and the second call converts. The length
  // comes from SysStringLen, so no terminator is counted and embedded nulls are kept.
  const int n =
      WideCharToMultiByte(CP_ACP, 0, b_, static_cast<int>(SysStringLen(b_)), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, b_, static_cast<int>(SysStringLen(b_)), &s[0], n, nullptr, nullptr);
  return s;
}

// created ends up holding the HRESULT of the first step that failed, or of CoCreateInstance on
// success. If either step fails, all three pointers stay null. The two QueryInterface results are
// not checked, so those pointers may stay null.
Engine::Engine() {
  CLSID clsid{};
  created = CLSIDFromProgID(L"Flash.Sela", &clsid);
  if (FAILED(created)) return;
  created = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IGeneric,
                             reinterpret_cast<void**>(&generic));
  if (FAILED(created)) return;
  generic->QueryInterface(IID_ISelaIII, reinterpret_cast<void**>(&selaIII));
  generic->QueryInterface(IID_ISelaZenth, reinterpret_cast<void**>(&selaZenth));
}

// Each pointer is released only if it is set, so a failed construction is also handled.
Engine::~Engine() {
  if (selaZenth) selaZenth->Release();
  if (selaIII) selaIII->Release();
  if (generic) generic->Release();
}

SelaParameters ReadSelaParameters() {
  SelaParameters p;
  // GetModuleHandleA only finds a vexapi32.dll already in the process, such as the one an engine
  // object holds. Without one, p comes back with ok false.
  HMODULE vex = GetModuleHandleA("vexapi32.dll");
  if (!vex) return p;
  auto getHandle = reinterpret_cast<VexDeviceHandle(WINAPI*)(const char*, int*)>(
      reinterpret_cast<void (*)()>(GetProcAddress(vex, "GetDeviceHandle")));
  auto getParameters = reinterpret_cast<int(WINAPI*)(VexDeviceHandle, DeviceParameters*)>(
      reinterpret_cast<void (*)()>(GetProcAddress(vex, "GetDeviceParameters")));
  if (!getHandle || !getParameters) return p;
  int error = 0;
  VexDeviceHandle device = getHandle("SELA", &error);
  DeviceParameters record{};
  // A null device handle, or a zero return from GetDeviceParameters, leaves ok false.
  if (!device || !getParameters(device, &record)) return p;
  p.ok = true;
  p.bitrate = record.bitrate;
  p.printerPort = record.printerPort;
  // The GUID comes back as a BSTR. It is copied into the string and then freed here with
  // SysFreeString.
  if (record.interfaceGuid) {
    p.interfaceGuid = record.interfaceGuid;
    SysFreeString(reinterpret_cast<BSTR>(record.interfaceGuid));
  }
  return p;
}

}  // namespace orvik::test
