#pragma once
// The parallel JEDEC flash chips that can sit behind the scaler: their identification
// bytes, sizes, erase sectors, the command addresses they decode and their busy times.
//
// Command addresses are compared after masking with `commandMask`: a chip that decodes
// only A10..A0 (mask 0x7FF) also takes 0x5555/0x2AAA as 0x555/0x2AA, one in byte mode
// (mask 0xFFF, A10..A-1) takes only 0xAAA/0x555.  That is what lets the identification
// tell the forms apart.

#include <cstdint>
#include <string>
#include <vector>

namespace orvik::bench {

// Runs of equal erase sectors from address 0 upwards.
struct SectorRun {
  uint32_t bytes;
  uint32_t count;
};

struct JedecFlashFamily {
  const char* name;       // as in the bench configuration (Flash=...)
  uint8_t manufacturer;   // autoselect address 0
  uint8_t device;         // autoselect address `deviceAddress`
  uint8_t deviceAddress;  // 1, or 2 for a byte-mode chip
  int extraIdAddress;     // autoselect address of an extra id byte, -1 for none
  uint8_t extraId;        // its value
  uint32_t bytes;         // size of the array
  std::vector<SectorRun> sectors;
  uint32_t firstCommand;   // 0x555, 0x5555 or 0xAAA
  uint32_t secondCommand;  // 0x2AA, 0x2AAA or 0x555
  uint32_t commandMask;    // address bits the chip compares for command cycles
  uint64_t programNs;      // byte program busy time
  uint64_t sectorEraseNs;  // sector erase busy time
  uint64_t chipEraseNs;    // chip erase busy time
  // Product-ID mode is left only by a lone reset cycle (0xF0 not after unlock cycles) or by
  // a program or erase; the three-cycle exit is not taken (Atmel's A series).  Such a chip
  // still answers its extra id byte after the identification's exit sequence.
  bool lonelyResetOnly = false;
};

// Every family the bench knows, in a fixed order.
const std::vector<JedecFlashFamily>& JedecFlashFamilies();
// Looks a family up by name (case-insensitive); nullptr when unknown.
const JedecFlashFamily* JedecFlashFamilyByName(const std::string& name);
// The names, separated by ", " (for error messages).
std::string JedecFlashFamilyNames();

}  // namespace orvik::bench
