// The ISP entry-code setting comes from devices.cfg, a file users edit: any text must
// either give a byte that prints back to a number of the same value or be refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "isp_entry_code_setting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::uint8_t code = 0x5A;
  if (orvik::flash::ParseEntryCode(text, &code)) {
    // Accepted texts are decimal or 0x-hex numbers of at most four digits.
    const size_t begin = text.find_first_not_of(" \t");
    const std::string number = text.substr(begin);
    const long value = std::strtol(number.c_str(), nullptr,
                                   number.size() > 1 && (number[1] == 'x' || number[1] == 'X') ? 16 : 10);
    if (value != code) std::abort();
  } else if (code != 0x5A) {
    std::abort();  // a refused text leaves the byte alone
  }
  return 0;
}
