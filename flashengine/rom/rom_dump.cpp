/*
 * Writes the ROM family's dump file, a listing of bus exchanges built only from the mode bytes,
 * pulse value, pages and messages gathered in a RomDumpSource. CreateRomDumpFile creates the file
 * and then hands it to WriteBlocks, which writes its blocks in a fixed order: ISP entry with a
 * status check, then each section's pulse width, its read-back and its write messages, then one
 * read per cell with the expected answer, then ISP exit. Each step runs only while every earlier
 * step gave 0, so the first failure is the result.
 */
#include "rom_dump.h"

#include "dump_file.h"
#include "flash_error_number.h"
#include "flash_section.h"

namespace orvik::flash {

namespace {

// Status byte expected after the entry code; kStatusLeft is the status expected after the leave
// byte.
constexpr std::uint8_t kStatusInIsp = 0x80;
constexpr std::uint8_t kStatusLeft = 0x00;
// OR-ed into a Character cell's upper byte to form the expected answer: stored bytes 0x34, 0x02
// are listed as the answer 0xF2, 0x34.
constexpr std::uint8_t kCharacterAnswerMark = 0xF0;
// Lists Character before Packet26. The values are section numbers (0 Program, 1 Packet26, 2
// Character) and index every array of the source.
constexpr std::int32_t kDumpOrder[] = {kFlashSectionProgram, kFlashSectionCharacter, kFlashSectionPacket26};

std::int32_t WriteBlocks(DumpFile& dump, const RomDumpSource& source) {
  std::int32_t result = dump.WriteSlaveAddress(DumpSlaveAddressText());

  if (result == flash_error::kNone) result = dump.WriteSectionHeader(kDumpEnterIsp, 0);
  if (result == flash_error::kNone) result = dump.WriteLine({source.entryCode});
  if (result == flash_error::kNone) result = dump.WriteReadLine({source.statusModeByte}, {kStatusInIsp});

  for (std::int32_t section : kDumpOrder) {
    // Checked at the top of each pass, so a failure in the entry block or in an earlier section
    // stops the dump before the next header.
    if (result != flash_error::kNone) return result;
    // Unparsed data fails only here, after the ISP entry block has already been written.
    if (!source.parsed) return flash_error::kNoParsedData;
    result = dump.WriteSectionHeader(kDumpWrite, section);
    if (result == flash_error::kNone) result = dump.WriteLine({source.pulseModeByte, source.pulseValue});
    if (result == flash_error::kNone)
      result = dump.WriteReadLine({source.pulseModeByte}, {source.pulseValue});
    // A section without a message list still gets its header and its pulse lines.
    if (source.messages[section] == nullptr) continue;
    for (const std::vector<std::uint8_t>& message : *source.messages[section]) {
      if (result != flash_error::kNone) break;
      result = dump.WriteLine(message);
    }
  }

  for (std::int32_t section : kDumpOrder) {
    if (result != flash_error::kNone) return result;
    result = dump.WriteSectionHeader(kDumpVerify, section);
    // Unlike the write blocks, unparsed data here still writes every verify header, with no cell
    // reads under them.
    if (!source.parsed || source.pages[section] == nullptr) continue;
    const std::size_t cellBytes = static_cast<std::size_t>(source.bytesPerCell[section]);
    for (const DataPage& page : *source.pages[section]) {
      const std::vector<std::uint8_t>& bytes = page.Bytes();
      // The number of reads follows from the page's bytes: an 8-byte Character page with 2 bytes
      // per cell gives 4 reads, a 4-byte Packet26 page gives 4, and an incomplete trailing cell is
      // skipped.
      for (std::size_t c = 0; result == flash_error::kNone && (c + 1) * cellBytes <= bytes.size(); ++c) {
        // For example, page address 0x0108 and c = 3 give cell 0x010B and the request {mode, 0x01,
        // 0x0B}.
        const std::uint32_t cell = static_cast<std::uint32_t>(page.Address()) + static_cast<std::uint32_t>(c);
        const std::vector<std::uint8_t> request = {source.verifyModeBytes[section],
                                                   static_cast<std::uint8_t>(cell >> 8),
                                                   static_cast<std::uint8_t>(cell)};
        const std::vector<std::uint8_t> answer =
            cellBytes == 2 ? std::vector<std::uint8_t>{static_cast<std::uint8_t>(bytes[2 * c + 1] |
                                                                                 kCharacterAnswerMark),
                                                       bytes[2 * c]}
                           : std::vector<std::uint8_t>{bytes[c]};
        result = dump.WriteReadLine(request, answer);
      }
      // Leaves the page loop; the next pass of the section loop then returns the failure.
      if (result != flash_error::kNone) break;
    }
  }

  if (result == flash_error::kNone) result = dump.WriteSectionHeader(kDumpLeaveIsp, 0);
  if (result == flash_error::kNone) result = dump.WriteLine({source.leaveModeByte});
  if (result == flash_error::kNone) result = dump.WriteReadLine({source.statusModeByte}, {kStatusLeft});
  return result;
}

}  // namespace

std::int32_t CreateRomDumpFile(DumpFile& dump, const std::string& hexFileName, const std::string& typeName,
                               const RomDumpSource& source) {
  std::int32_t result = dump.Create(hexFileName, typeName);
  // The blocks are written only when the file was created.
  if (result == flash_error::kNone) result = WriteBlocks(dump, source);
  // Called even when Create or a block failed.
  dump.Close();
  return result;
}

}  // namespace orvik::flash
