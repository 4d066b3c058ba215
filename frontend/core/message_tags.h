#pragma once
// Message tags: every text a command shows begins with one; the tag decides where the
// text may go and is removed before display.
#include <string>

namespace orvik::frontend {

constexpr const char kMsgTag[] = "__MSG_UI__";
constexpr const char kErrorTag[] = "__ERROR_UI__";
constexpr const char kResultTag[] = "__UI__";

// True when the text contains "_UI_" (a user text).
bool HasUiTag(const std::string& text);

// The text without its first "__...__" tag; unchanged when it holds no such pair.
std::string StripMessageTag(const std::string& text);

// The status log after one more user text: " " + stripped text + CR LF appended.
std::string AppendLogLine(const std::string& log, const std::string& text);

}  // namespace orvik::frontend
