#include "rules/profile_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace orvik::busprops {
namespace {

TEST(AppPath, FolderWithOneTrailingBackslash) {
  EXPECT_EQ(AppPathWithSlash("C:\\Program Files\\ORVIK\\VexBusProperties.dll"), "C:\\Program Files\\ORVIK\\");
  EXPECT_EQ(AppPathWithSlash("C:\\VexBusProperties.dll"), "C:\\");
  EXPECT_EQ(AppPathWithSlash("\\\\server\\share\\x.dll"), "\\\\server\\share\\");
}

// A profile text of `length` characters, read the way the profile functions copy it.
struct TextSource {
  std::string text;
  std::vector<size_t> sizes;  // buffer sizes asked for
  size_t operator()(char* buffer, size_t size) {
    sizes.push_back(size);
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
  }
};

TEST(GrowingText, ShortTextTakesOneRead) {
  TextSource source{"SingleMaster", {}};
  EXPECT_EQ(ReadGrowingText(std::ref(source)), "SingleMaster");
  EXPECT_EQ(source.sizes, std::vector<size_t>{256});
}

TEST(GrowingText, BufferGrowsBy256WhileTheReadFillsIt) {
  TextSource source{std::string(600, 'x'), {}};
  EXPECT_EQ(ReadGrowingText(std::ref(source)), std::string(600, 'x'));
  EXPECT_EQ(source.sizes, (std::vector<size_t>{256, 512, 768}));

  // Exactly 255 characters look like a full buffer: one more read tells.
  TextSource exact{std::string(255, 'y'), {}};
  EXPECT_EQ(ReadGrowingText(std::ref(exact)), std::string(255, 'y'));
  EXPECT_EQ(exact.sizes, (std::vector<size_t>{256, 512}));
}

TEST(GrowingText, StopsAt32512CharactersWithTheTextReadLast) {
  TextSource source{std::string(40000, 'z'), {}};
  EXPECT_EQ(ReadGrowingText(std::ref(source)), std::string(32511, 'z'));
  EXPECT_EQ(source.sizes.size(), 127u);
  EXPECT_EQ(source.sizes.back(), 32512u);
}

}  // namespace
}  // namespace orvik::busprops
