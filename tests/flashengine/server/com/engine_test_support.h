#pragma once
// Helpers of the Flash.dll tests.  The test program runs from its own scratch folder,
// which holds Flash.dll, vexapi32.dll, the bench's Ostrel32.DLL and Misr.dll; that folder
// is the host program's directory of everything they load (devices.cfg, Flash.log).
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "flash_engine.h"
#include "message_box_answerer.h"
#include "program_folder.h"

namespace orvik::test {

// Answers every message box of the test thread (the register access library shows its
// errors in boxes); tests that expect boxes clear it first and read its texts.
MessageBoxAnswerer& Boxes();

// The scratch folder (no trailing backslash; program_folder.h) and a file in it.
inline std::string ExeDir() {
  return ProgramFolder();
}
std::string InExeDir(const char* name);

// Runs a program of the Wine prefix (regsvr32, cscript) and waits; gives its exit code
// and, when asked, its standard output.
DWORD RunProgram(const std::string& commandLine, std::string* output = nullptr);

// devices.cfg with the entries the engine writes as defaults for "SELA".
void WriteDefaultDatabase();
std::string ReadTextFile(const std::string& path);
void WriteTextFile(const std::string& path, const std::string& text);
void RemoveFile(const std::string& path);
// Lines of Flash.log (empty when there is none).
std::vector<std::string> LogLines();
// The log lines without their time stamp ("%Y/%m/%d %H:%M:%S ").
std::vector<std::string> LogTexts();
bool LogHas(const std::string& text);

// The installed bus interfaces of the test prefix (HKLM\Software\Dravina\I2C Drivers).
void InstallInterface(const char* guid, const char* typeText, const char* fileName);
void RemoveInterface(const char* guid);
constexpr const char* kSingleMasterGuid = "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}";
constexpr const char* kHardwarelessGuid = "{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}";
constexpr const char* kMultiMasterGuid = "{00DA5BA0-2540-11d1-8110-00400534438D}";

// A BSTR owned by the test.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : b_(SysAllocString(text)) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR* operator&() { return &b_; }
  BSTR Get() const { return b_; }
  void Reset() {
    SysFreeString(b_);
    b_ = nullptr;
  }
  // The text as 8-bit (ANSI) text.
  std::string Text() const;

 private:
  BSTR b_ = nullptr;
};

// One engine object with its three interfaces.
struct Engine {
  Engine();
  ~Engine();
  IGeneric* generic = nullptr;
  ISelaIII* selaIII = nullptr;
  ISelaZenth* selaZenth = nullptr;
  HRESULT created = E_FAIL;
};

// Loads vexapi32.dll (the instance the engine objects hold) and reads the bus
// parameters of "SELA".
struct SelaParameters {
  bool ok = false;
  unsigned bitrate = 0;
  int printerPort = -1;
  std::string interfaceGuid;
};
SelaParameters ReadSelaParameters();

}  // namespace orvik::test
