// The log on disk, through the Logger's default sink: "Flash.log" beside this program (the
// test runs from its own scratch folder), archives, pruning, "Error.txt", and the
// debug-logging permission in the registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flash_error_number.h"
#include "log_file.h"
#include "logger.h"
#include "program_folder.h"

namespace orvik::flash {
namespace {

// The attribute check is true for directories as well as files.
bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A missing file reads as an empty string; binary mode keeps the CRLF endings.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file of the given size and last-write time (100 ns units since 1601).
void MakeFile(const std::string& path, uint64_t size, uint64_t writeTime = 0) {
  // CREATE_ALWAYS truncates an existing file; the size then comes from moving the file pointer and
  // setting the end there.
  HANDLE h =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The ASSERT returns only from this helper, not from the calling test.
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  SetFilePointerEx(h, end, nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  // Zero leaves the write time the system set on creation.
  if (writeTime != 0) {
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(writeTime);
    t.dwHighDateTime = static_cast<DWORD>(writeTime >> 32);
    SetFileTime(h, nullptr, nullptr, &t);
  }
  CloseHandle(h);
}

// kYear is 10^7 ticks per second times a 365-day year, 315,360,000,000,000 ticks.
constexpr uint64_t kYear = 10000000ull * 3600 * 24 * 365;
// Tests use offsets from this point only to order files by age; the calendar value itself does not
// matter.
constexpr uint64_t kYear2000 = 400 * kYear;

// Creates the key if needed; a null data pointer deletes the value instead of setting it.
void SetPermission(const BYTE* data, DWORD size, DWORD type) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDebugLoggingKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  if (data) {
    RegSetValueExA(key, kDebugLoggingValue, 0, type, data, size);
  } else {
    RegDeleteValueA(key, kDebugLoggingValue);
  }
  RegCloseKey(key);
}

// The permission value as it was before a test (the prefix is shared with other tests).
struct SavedPermission {
  bool present = false;
  DWORD type = 0;
  BYTE data[64] = {};
  DWORD size = sizeof data;
  void Save() {
    HKEY key;
    present = false;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDebugLoggingKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
      return;
    // RegQueryValueExA overwrites size with the bytes read, so it is reset before each query.
    size = sizeof data;
    present = RegQueryValueExA(key, kDebugLoggingValue, nullptr, &type, data, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  // A value absent at Save is deleted again, so a test's setting does not leak into later tests.
  void Restore() { SetPermission(present ? data : nullptr, size, type); }
};

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The permission is saved before any test changes it; Clean removes leftovers of an earlier
    // run.
    saved_.Save();
    Clean();
  }
  void TearDown() override {
    // Level 0 writes nothing, so the cleanup that follows is not followed by a new log.
    Logger::SetLevel(0);
    saved_.Restore();
    Clean();
  }
  SavedPermission saved_;
  static void Clean() {
    // One test leaves a directory named Flash.log. Resetting the attributes lets a read-only log
    // be deleted.
    RemoveDirectoryA(orvik::test::InProgramFolder("Flash.log").c_str());
    SetFileAttributesA(orvik::test::InProgramFolder("Flash.log").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(orvik::test::InProgramFolder("Flash.log").c_str());
    // Error.txt is looked up in the current directory, not beside the program.
    DeleteFileA("Error.txt");
    WIN32_FIND_DATAA data;
    // Every .ALF file beside the program is deleted, including foreign names created by the tests.
    HANDLE find = FindFirstFileA(orvik::test::InProgramFolder("*.ALF").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      DeleteFileA(orvik::test::InProgramFolder(data.cFileName).c_str());
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
};

TEST_F(LogFileTest, LevelZeroWritesNothingAndCreatesNoLog) {
  Logger::SetLevel(0);
  Logger::Log(kLogError, "an error");
  Logger::LogText(kLogUserLine, "a user line");
  // At level 0 the log file is not even created.
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("Flash.log")));
}

TEST_F(LogFileTest, LinesCarryALocalTimeStamp) {
  Logger::SetLevel(1);
  Logger::Log(kLogError, "Unable to read the Hexfile: %s", "x.hex");
  // LogText writes its text literally, so "%s" stays. The first expected line is SetLevel(1)'s own
  // confirmation.
  Logger::LogText(kLogUserLine, "50%s done");
  const std::string text = ReadAll(orvik::test::InProgramFolder("Flash.log"));
  // Each line is a "YYYY/MM/DD HH:MM:SS " stamp followed by the text and CRLF.
  const std::regex line(
      "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d The level of the internal logging mechanism is set to "
      "logmode: 1\r\n"
      "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d Unable to read the Hexfile: x.hex\r\n"
      "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d 50%s done\r\n");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST_F(LogFileTest, DebugLevelNeedsTheDwordPermission) {
  // With the value deleted, level 2 is refused; the level falls back to 1 and that fallback is
  // logged.
  SetPermission(nullptr, 0, 0);
  EXPECT_EQ(Logger::SetLevel(2), flash_error::kDebugLoggingNotAllowed);
  EXPECT_EQ(Logger::Level(), 1);
  EXPECT_NE(ReadAll(orvik::test::InProgramFolder("Flash.log")).find("set to logmode: 1\r\n"),
            std::string::npos);

  const DWORD one = 1;
  // Only a REG_DWORD of 1 grants level 2.
  SetPermission(reinterpret_cast<const BYTE*>(&one), sizeof one, REG_DWORD);
  EXPECT_EQ(Logger::SetLevel(2), 0);
  EXPECT_EQ(Logger::Level(), 2);
  Logger::Log(kLogDetail, "a detail");
  EXPECT_NE(ReadAll(orvik::test::InProgramFolder("Flash.log")).find("a detail\r\n"), std::string::npos);

  const char textOne[] = "1";
  // A string "1" is refused: the value's type must be a DWORD.
  SetPermission(reinterpret_cast<const BYTE*>(textOne), sizeof textOne, REG_SZ);
  EXPECT_EQ(Logger::SetLevel(2), flash_error::kDebugLoggingNotAllowed);
  EXPECT_EQ(Logger::Level(), 1);

  const DWORD two = 2;
  // A DWORD other than 1 is refused too.
  SetPermission(reinterpret_cast<const BYTE*>(&two), sizeof two, REG_DWORD);
  EXPECT_EQ(Logger::SetLevel(2), flash_error::kDebugLoggingNotAllowed);

  BYTE big[40] = {1};
  SetPermission(big, sizeof big, REG_BINARY);
  EXPECT_EQ(Logger::SetLevel(2), flash_error::kDebugLoggingNotAllowed);  // longer than 32 bytes
}

TEST_F(LogFileTest, StartArchivesEvenAnEmptyLog) {
  // Start archives even an empty log, and it also resets the level to 0.
  MakeFile(orvik::test::InProgramFolder("Flash.log"), 0);
  Logger::Start();
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("Flash.log")));
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash001.ALF")));
  EXPECT_EQ(Logger::Level(), 0);
}

TEST_F(LogFileTest, ArchiveNumbersSkipForeignNames) {
  // FLASH007.alf counts as 7, so the next archive is 008. Flash900b and FlashNotes are not counted
  // and are left in place.
  MakeFile(orvik::test::InProgramFolder("Flash001.ALF"), 10);
  MakeFile(orvik::test::InProgramFolder("FLASH007.alf"), 10);
  MakeFile(orvik::test::InProgramFolder("Flash900b.ALF"), 10);
  MakeFile(orvik::test::InProgramFolder("FlashNotes.ALF"), 10);
  MakeFile(orvik::test::InProgramFolder("Flash.log"), 10);
  Logger::Start();
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash008.ALF")));
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash900b.ALF")));
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("FlashNotes.ALF")));
}

TEST_F(LogFileTest, AfterNumber999ComesNumber1000) {
  MakeFile(orvik::test::InProgramFolder("Flash999.ALF"), 10);
  MakeFile(orvik::test::InProgramFolder("Flash.log"), 10);
  Logger::Start();
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash1000.ALF")));
}

TEST_F(LogFileTest, ArchivesOnlyAbove102400Bytes) {
  // The threshold is strict: 102,400 bytes stays, 102,401 is archived. The return value tells
  // whether an archive was made.
  MakeFile(orvik::test::InProgramFolder("Flash.log"), 102400);
  EXPECT_FALSE(Logger::ArchiveIfLarge());
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash.log")));
  MakeFile(orvik::test::InProgramFolder("Flash.log"), 102401);
  EXPECT_TRUE(Logger::ArchiveIfLarge());
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("Flash.log")));
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash001.ALF")));
  // After archiving no Flash.log remains, so nothing is done.
  EXPECT_FALSE(Logger::ArchiveIfLarge());  // no log at all
}

TEST_F(LogFileTest, PruningDeletesOldestOwnArchivesAndSparesForeignOnes) {
  // Own archives plus the new Flash004 total 11,102,401, over the limit. Deleting the oldest own
  // one, Flash001, leaves 6,102,401. user.ALF is older and larger but foreign, so it is spared.
  MakeFile(orvik::test::InProgramFolder("Flash001.ALF"), 5000000, kYear2000 + 1 * kYear);
  MakeFile(orvik::test::InProgramFolder("Flash002.ALF"), 4000000, kYear2000 + 2 * kYear);
  MakeFile(orvik::test::InProgramFolder("Flash003.ALF"), 2000000, kYear2000 + 3 * kYear);
  MakeFile(orvik::test::InProgramFolder("user.ALF"), 9000000, kYear2000);
  MakeFile(orvik::test::InProgramFolder("Flash.log"), 102401, kYear2000 + 4 * kYear);
  EXPECT_TRUE(Logger::ArchiveIfLarge());
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("Flash001.ALF")));
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash002.ALF")));
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash003.ALF")));
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash004.ALF")));
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("user.ALF")));
}

TEST_F(LogFileTest, TheArchiveJustMadeIsNeverPruned) {
  MakeFile(orvik::test::InProgramFolder("Flash001.ALF"), 6000000, kYear2000);
  MakeFile(orvik::test::InProgramFolder("Flash.log"), 5000000,
           kYear2000 - 10 * kYear);  // older than every archive
  // Start archives the log as Flash002 without a size check. The total of 11,000,000 is over the
  // limit, and Flash002 is exempt, so the newer Flash001 is deleted.
  Logger::Start();
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("Flash002.ALF")));
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("Flash001.ALF")));
}

TEST_F(LogFileTest, ALogThatCannotBeOpenedIsReportedInErrorTxt) {
  // A directory named Flash.log makes opening the log fail. The failure is reported in Error.txt,
  // starting "Create error 0x" and naming the path.
  ASSERT_TRUE(CreateDirectoryA(orvik::test::InProgramFolder("Flash.log").c_str(), nullptr));
  Logger::SetLevel(1);
  Logger::Log(kLogError, "lost");
  const std::string report = ReadAll("Error.txt");
  EXPECT_EQ(report.rfind("Create error 0x", 0), 0u) << report;
  EXPECT_NE(report.find(" on log file : " + orvik::test::InProgramFolder("Flash.log") + " "),
            std::string::npos)
      << report;
  RemoveDirectoryA(orvik::test::InProgramFolder("Flash.log").c_str());
}

TEST_F(LogFileTest, AFailedArchiveIsReportedInErrorTxt) {
  MakeFile(orvik::test::InProgramFolder("Flash.log"), 200000);
  // Share mode 0 holds the log exclusively, so moving it fails. The report names the archive that
  // was intended.
  HANDLE held = CreateFileA(orvik::test::InProgramFolder("Flash.log").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(Logger::ArchiveIfLarge());
  CloseHandle(held);
  const std::string report = ReadAll("Error.txt");
  EXPECT_EQ(report.rfind("Archive error 0x", 0), 0u) << report;
  EXPECT_NE(report.find(orvik::test::InProgramFolder("Flash001.ALF")), std::string::npos) << report;
}

TEST_F(LogFileTest, MessagesOfSeveralThreadsNeverInterleave) {
  Logger::SetLevel(1);
  auto writer = [](char c) {
    // Two threads write 100 lines each of 200 equal characters. With SetLevel's confirmation line
    // that makes 201 lines.
    for (int i = 0; i < 100; ++i) Logger::LogText(kLogUserLine, std::string(200, c));
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  std::istringstream text(ReadAll(orvik::test::InProgramFolder("Flash.log")));
  std::string line;
  int lines = 0;
  // getline splits at LF only, so each line still ends in CR.
  const std::regex form("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d (a{200}|b{200}|The level.*)\r");
  while (std::getline(text, line)) {
    ++lines;
    EXPECT_TRUE(std::regex_match(line, form)) << line;
  }
  EXPECT_EQ(lines, 201);
}

}  // namespace
}  // namespace orvik::flash
