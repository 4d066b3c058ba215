// FlashUtil::WideToAnsi: the narrowing of texts that arrive through the COM interfaces.
#include <cstring>

#include "flash_util.h"

namespace orvik::flash {
namespace {

// Non-zero bytes from the start up to the first two consecutive zero bytes.
std::string NonZeroBytes(const void* oleText) {
  std::string text;
  const auto* p = static_cast<const unsigned char*>(oleText);
  for (std::size_t i = 0;; ++i) {
    if (p[i] != 0) {
      text += static_cast<char>(p[i]);
    } else if (p[i + 1] == 0) {
      break;
    }
  }
  return text;
}

}  // namespace

int FlashUtil::WideToAnsi(const void* oleText, std::string& ansiText) {
  ansiText.clear();
  if (oleText == nullptr) return 0;
  ansiText = NonZeroBytes(oleText);
  return ansiText.empty() ? 0 : 1;
}

int FlashUtil::WideToAnsi(const void* oleText, char** ansiText) {
  if (ansiText == nullptr) return 0;
  *ansiText = nullptr;
  std::string text;
  if (WideToAnsi(oleText, text) == 0) return 0;
  char* copy = new char[text.size() + 2];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  copy[text.size() + 1] = '\0';
  *ansiText = copy;
  return 1;
}

}  // namespace orvik::flash
