#include "rules/profile_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_copy.h"

namespace orvik::busprops {
namespace {

TEST(AppPath, FolderWithOneTrailingBackslash) {
  EXPECT_EQ(AppPathWithSlash("C:\\Program Files\\ORVIK\\VexBusProperties.dll"), "C:\\Program Files\\ORVIK\\");
  EXPECT_EQ(AppPathWithSlash("C:\\VexBusProperties.dll"), "C:\\");
  EXPECT_EQ(AppPathWithSlash("\\\\server\\share\\x.dll"), "\\\\server\\share\\");
}

// A profile text, read the way the profile functions copy it.
struct TextSource {
  std::string text;
  test::ProfileText kind = test::ProfileText::kValue;
  std::vector<size_t> sizes;  // buffer sizes asked for
  size_t operator()(char* buffer, size_t size) {
    sizes.push_back(size);
    return test::CopyProfileText(text, kind, buffer, size);
  }
};

// A section's key names "1", "2", ... each followed by its zero: `length` characters.
std::string KeyNames(size_t length) {
  std::string names;
  for (int k = 1; names.size() < length; ++k) names += std::to_string(k) + '\0';
  return names.substr(0, length);
}

TEST(GrowingText, ShortTextTakesOneRead) {
  TextSource source{"SingleMaster"};
  EXPECT_EQ(ReadGrowingText(std::ref(source)), "SingleMaster");
  EXPECT_EQ(source.sizes, std::vector<size_t>{256});
}

TEST(GrowingText, BufferGrowsBy256WhileTheReadFillsIt) {
  TextSource source{std::string(600, 'x')};
  EXPECT_EQ(ReadGrowingText(std::ref(source)), std::string(600, 'x'));
  EXPECT_EQ(source.sizes, (std::vector<size_t>{256, 512, 768}));

  // Exactly 255 characters look like a full buffer: one more read tells.
  TextSource exact{std::string(255, 'y')};
  EXPECT_EQ(ReadGrowingText(std::ref(exact)), std::string(255, 'y'));
  EXPECT_EQ(exact.sizes, (std::vector<size_t>{256, 512}));
}

TEST(GrowingText, StopsAt32512CharactersWithTheTextReadLast) {
  TextSource source{std::string(40000, 'z')};
  EXPECT_EQ(ReadGrowingText(std::ref(source)), std::string(32511, 'z'));
  EXPECT_EQ(source.sizes.size(), 127u);
  EXPECT_EQ(source.sizes.back(), 32512u);
}

// A cut key-name list gives the buffer size minus two, never minus one: the first read's
// list is the result, cut where the buffer ended.
TEST(GrowingText, AKeyNameListIsReadOnce) {
  for (size_t length : {size_t{100}, size_t{254}, size_t{255}, size_t{300}}) {
    TextSource source{KeyNames(length), test::ProfileText::kKeyNames};
    EXPECT_EQ(ReadGrowingText(std::ref(source)), KeyNames(length < 254 ? length : 254)) << length;
    EXPECT_EQ(source.sizes, std::vector<size_t>{256}) << length;
  }
}

}  // namespace
}  // namespace orvik::busprops
