/*
 * Finds and strips the "__...__" tags that mark user texts; AppendLogLine strips each text through
 * StripMessageTag.
 */
#include "message_tags.h"

namespace orvik::frontend {

bool HasUiTag(const std::string& text) {
  return text.find("_UI_") != std::string::npos;
}

std::string StripMessageTag(const std::string& text) {
  const auto p1 = text.find("__");
  if (p1 == std::string::npos) return text;
  // The search starts after the first underscore, so "__MSG_UI__Done" pairs index 0 with index 8
  // and gives "Done".
  const auto p2 = text.find("__", p1 + 1);
  if (p2 == std::string::npos) return text;
  return text.substr(0, p1) + text.substr(p2 + 2);
}

std::string AppendLogLine(const std::string& log, const std::string& text) {
  return log + " " + StripMessageTag(text) + "\r\n";
}

}  // namespace orvik::frontend
