#include "logger.h"

#include <gtest/gtest.h>

#include "flash_error_number.h"
#include "log_capture.h"

namespace orvik::flash {
namespace {

using testing::LogCapture;

struct LevelCase {
  int level;
  int type;
  bool written;
};

class LoggerLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LoggerLevelTest, LevelDecidesWhichTypesAreWritten) {
  const LevelCase c = GetParam();
  LogCapture capture(c.level);
  Logger::Log(static_cast<LogMessageType>(c.type), "message %d", 7);
  EXPECT_EQ(capture.Has("message 7"), c.written);
}

INSTANTIATE_TEST_SUITE_P(Table, LoggerLevelTest,
                         ::testing::Values(LevelCase{0, LogApiTrace, false}, LevelCase{0, LogDetail, false},
                                           LevelCase{0, LogError, false}, LevelCase{0, LogUserLine, false},
                                           LevelCase{1, LogApiTrace, true}, LevelCase{1, LogDetail, false},
                                           LevelCase{1, LogError, true}, LevelCase{1, LogUserLine, true},
                                           LevelCase{2, LogApiTrace, true}, LevelCase{2, LogDetail, true},
                                           LevelCase{2, LogError, true}, LevelCase{2, LogUserLine, true},
                                           LevelCase{2, 3, false}, LevelCase{2, 0, false}));

TEST(Logger, DebugLevelWithoutPermissionFallsBackToOne) {
  LogCapture capture(LogLevelNormal, /*debugAllowed=*/false);
  EXPECT_EQ(Logger::SetLevel(2), flash_error::kDebugLoggingNotAllowed);
  EXPECT_EQ(Logger::Level(), 1);
  EXPECT_TRUE(capture.Has("The level of the internal logging mechanism is set to logmode: 1"));
}

TEST(Logger, DebugLevelWithPermission) {
  LogCapture capture(LogLevelNormal, /*debugAllowed=*/true);
  EXPECT_EQ(Logger::SetLevel(2), 0);
  EXPECT_EQ(Logger::Level(), 2);
  EXPECT_TRUE(capture.Has("The level of the internal logging mechanism is set to logmode: 2"));
}

TEST(Logger, UnsupportedLevelKeepsTheLevel) {
  LogCapture capture(LogLevelNormal);
  EXPECT_EQ(Logger::SetLevel(3), flash_error::kLogLevelUndefined);
  EXPECT_EQ(Logger::Level(), 1);
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[0], "The specified loglevel 3 is not supported.");
  EXPECT_EQ(capture.lines[1], "The level of the internal logging mechanism is set to logmode: 1");
  EXPECT_EQ(Logger::SetLevel(-1), flash_error::kLogLevelUndefined);
}

TEST(Logger, LevelZeroConfirmsNothing) {
  LogCapture capture(LogLevelNormal);
  EXPECT_EQ(Logger::SetLevel(0), 0);
  EXPECT_TRUE(capture.lines.empty());
}

TEST(Logger, StartResetsTheLevelAndStartsTheSink) {
  LogCapture capture(LogLevelDebug);
  Logger::Start();
  EXPECT_EQ(Logger::Level(), 0);
  EXPECT_EQ(capture.starts, 1);
  EXPECT_TRUE(capture.lines.empty());
}

TEST(Logger, LongTextsAreCutTo1000Characters) {
  LogCapture capture(LogLevelNormal);
  const std::string text(1500, 'x');
  Logger::LogText(LogUserLine, text);
  Logger::Log(LogError, "%s", text.c_str());
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[0], std::string(1000, 'x'));
  EXPECT_EQ(capture.lines[1], std::string(1000, 'x'));
}

TEST(Logger, UserLinesAreNeverFormats) {
  LogCapture capture(LogLevelNormal);
  Logger::LogText(LogUserLine, "100%s done %d");
  EXPECT_TRUE(capture.Has("100%s done %d"));
}

}  // namespace
}  // namespace orvik::flash
