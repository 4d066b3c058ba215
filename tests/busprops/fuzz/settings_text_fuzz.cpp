// The readers of the dialog's texts and of devices.cfg values and key names over any bytes:
// no fault, and what they give back is consistent with how the dialog shows it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/bus_settings_text.h"
#include "rules/interface_list_rules.h"
#include "rules/profile_rules.h"

#include "../rules/profile_copy.h"

using namespace orvik::busprops;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (const auto bits = BitrateFromText(text)) {
    // What is shown again reads back as whole kilobits.
    const auto again = BitrateFromText(BitrateText(*bits));
    if (!again || *again != *bits / 1000 * 1000) abort();
  }
  for (int factor : {kSevenBitFactor, kEightBitFactor}) {
    if (const auto address = SlaveAddressFromText(text, factor, 0x29)) {
      if (*address > 0xFFFF / factor) abort();
    }
  }
  ProfileIntValue(text);
  InterfaceGuidMatches(KeptInterfaceGuid(text), text);
  InterfaceListKeys(CountKeyNames(text.data(), text.size()) % 64);
  AppPathWithSlash(text);
  // Profile reads of the input as a value and as a key-name list: what comes back is the
  // start of the input.
  for (const auto kind : {test::ProfileText::kValue, test::ProfileText::kKeyNames}) {
    const std::string read = ReadGrowingText(
        [&](char* buffer, size_t capacity) { return test::CopyProfileText(text, kind, buffer, capacity); });
    if (text.compare(0, read.size(), read) != 0) abort();
  }
  return 0;
}
