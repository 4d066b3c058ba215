/*
 * Logger is exercised through a LogCapture sink: which types each level writes, the debug
 * permission, rejected levels, Start, the 1000-character cut and literal user lines.
 */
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

// Level 0 writes nothing and level 1 writes all but kLogDetail. Type values 0 and 3 are not
// written even at level 2.
INSTANTIATE_TEST_SUITE_P(Table, LoggerLevelTest,
                         ::testing::Values(LevelCase{0, kLogApiTrace, false}, LevelCase{0, kLogDetail, false},
                                           LevelCase{0, kLogError, false}, LevelCase{0, kLogUserLine, false},
                                           LevelCase{1, kLogApiTrace, true}, LevelCase{1, kLogDetail, false},
                                           LevelCase{1, kLogError, true}, LevelCase{1, kLogUserLine, true},
                                           LevelCase{2, kLogApiTrace, true}, LevelCase{2, kLogDetail, true},
                                           LevelCase{2, kLogError, true}, LevelCase{2, kLogUserLine, true},
                                           LevelCase{2, 3, false}, LevelCase{2, 0, false}));

TEST(Logger, DebugLevelWithoutPermissionFallsBackToOne) {
  // The capture starts at level 1 but denies debug permission.
  LogCapture capture(kLogLevelNormal, /*debugAllowed=*/false);
  EXPECT_EQ(Logger::SetLevel(2), flash_error::kDebugLoggingNotAllowed);
  EXPECT_EQ(Logger::Level(), 1);
  EXPECT_TRUE(capture.Has("The level of the internal logging mechanism is set to logmode: 1"));
}

TEST(Logger, DebugLevelWithPermission) {
  LogCapture capture(kLogLevelNormal, /*debugAllowed=*/true);
  EXPECT_EQ(Logger::SetLevel(2), 0);
  EXPECT_EQ(Logger::Level(), 2);
  EXPECT_TRUE(capture.Has("The level of the internal logging mechanism is set to logmode: 2"));
}

TEST(Logger, UnsupportedLevelKeepsTheLevel) {
  LogCapture capture(kLogLevelNormal);
  // A rejected level keeps level 1 and logs the refusal, then the unchanged level, in that order.
  // -1 is rejected the same way.
  EXPECT_EQ(Logger::SetLevel(3), flash_error::kLogLevelUndefined);
  EXPECT_EQ(Logger::Level(), 1);
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[0], "The specified loglevel 3 is not supported.");
  EXPECT_EQ(capture.lines[1], "The level of the internal logging mechanism is set to logmode: 1");
  EXPECT_EQ(Logger::SetLevel(-1), flash_error::kLogLevelUndefined);
}

TEST(Logger, LevelZeroConfirmsNothing) {
  LogCapture capture(kLogLevelNormal);
  // Switching to 0 writes no confirmation line.
  EXPECT_EQ(Logger::SetLevel(0), 0);
  EXPECT_TRUE(capture.lines.empty());
}

TEST(Logger, StartResetsTheLevelAndStartsTheSink) {
  LogCapture capture(kLogLevelDebug);
  // Start sets the level to 0, calls the sink's Start once and writes nothing.
  Logger::Start();
  EXPECT_EQ(Logger::Level(), 0);
  EXPECT_EQ(capture.starts, 1);
  EXPECT_TRUE(capture.lines.empty());
}

TEST(Logger, LongTextsAreCutTo1000Characters) {
  LogCapture capture(kLogLevelNormal);
  const std::string text(1500, 'x');
  Logger::LogText(kLogUserLine, text);
  // The cut applies both to literal text and to Log's formatted result.
  Logger::Log(kLogError, "%s", text.c_str());
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[0], std::string(1000, 'x'));
  EXPECT_EQ(capture.lines[1], std::string(1000, 'x'));
}

TEST(Logger, UserLinesAreNeverFormats) {
  LogCapture capture(kLogLevelNormal);
  // LogText does not treat its text as a format, so "%s" and "%d" stay as written.
  Logger::LogText(kLogUserLine, "100%s done %d");
  EXPECT_TRUE(capture.Has("100%s done %d"));
}

}  // namespace
}  // namespace orvik::flash
