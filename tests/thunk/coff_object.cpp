/*
 * Loads an i386 COFF object file and keeps each section's bytes, its relocation list and the
 * symbol table. Link then places the sections at page-aligned addresses from a base and patches
 * every relocation in place, resolving undefined symbols through a caller's callback.
 * SymbolAddress reports addresses from the placement Link assigns, so it belongs after Link.
 * Malformed input, reads past the end, unknown relocation types and unknown symbols all throw
 * std::runtime_error.
 */
#include "coff_object.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orvik::thunk_test {
namespace {

constexpr std::uint16_t kMachineI386 = 0x14C;
constexpr std::uint16_t kRelocDir32 = 0x06;
constexpr std::uint16_t kRelocDir32Nb = 0x07;
constexpr std::uint16_t kRelocRel32 = 0x14;
constexpr std::uint32_t kSectionUninitialised = 0x80;
constexpr std::uint32_t kSectionWritable = 0x80000000;

// Reads a little-endian 16-bit value. The bounds check throws instead of reading outside the
// buffer.
std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
  if (at + 2 > b.size()) throw std::runtime_error("COFF: read past the end");
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  if (at + 4 > b.size()) throw std::runtime_error("COFF: read past the end");
  // The top byte is widened to uint32 before the 24-bit shift, so a byte of 0x80 or more is not
  // shifted into the sign bit of an int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

CoffObject::CoffObject(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("COFF: cannot open " + path);
  file_.assign(std::istreambuf_iterator<char>(in), {});
  if (Read16(file_, 0) != kMachineI386) throw std::runtime_error("COFF: not an i386 object");
  const std::uint16_t sectionCount = Read16(file_, 2);
  const std::uint32_t symbolTable = Read32(file_, 8);
  const std::uint32_t symbolCount = Read32(file_, 12);
  const std::uint16_t optionalHeader = Read16(file_, 16);
  // Symbol records are 18 bytes and the string table follows them directly. For example, a symbol
  // table at 0x200 with 10 records puts the strings at 0x2B4.
  const std::size_t stringTable = symbolTable + 18u * symbolCount;

  // Long names are NUL-terminated strings at an offset into the string table. Reading stops at the
  // end of the file if the NUL is missing.
  auto longName = [&](std::uint32_t offset) {
    std::string name;
    for (std::size_t i = stringTable + offset; i < file_.size() && file_[i]; ++i) name += char(file_[i]);
    return name;
  };

  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    // Section headers are 40 bytes each and follow the 20-byte file header and the optional
    // header.
    const std::size_t header = 20 + optionalHeader + 40u * i;
    if (header + 40 > file_.size()) throw std::runtime_error("COFF: section table cut off");
    CoffSection section;
    char shortName[9] = {};
    std::memcpy(shortName, &file_[header], 8);
    // A name starting with '/' gives a decimal offset into the string table. The ninth char of
    // shortName stays zero, so a full eight-char name still ends.
    section.name = shortName[0] == '/' ? longName(std::stoul(shortName + 1)) : shortName;
    const std::uint32_t size = Read32(file_, header + 16);
    const std::uint32_t data = Read32(file_, header + 20);
    const std::uint32_t relocs = Read32(file_, header + 24);
    const std::uint16_t relocCount = Read16(file_, header + 32);
    const std::uint32_t flags = Read32(file_, header + 36);
    // The buffer always has the declared size. Uninitialised sections, and those of size 0, keep
    // it zero-filled and read nothing from the file.
    section.bytes.assign(size, 0);
    section.writable = (flags & kSectionWritable) != 0;
    if (!(flags & kSectionUninitialised) && size) {
      if (data + size > file_.size()) throw std::runtime_error("COFF: section data cut off");
      std::memcpy(section.bytes.data(), &file_[data], size);
    }
    std::vector<Relocation> list;
    for (std::uint16_t r = 0; r < relocCount; ++r) {
      // Each relocation record is 10 bytes: field offset, symbol index and type.
      const std::size_t at = relocs + 10u * r;
      list.push_back({Read32(file_, at), Read32(file_, at + 4), Read16(file_, at + 8)});
    }
    sections_.push_back(std::move(section));
    relocations_.push_back(std::move(list));
  }

  symbols_.resize(symbolCount);
  for (std::uint32_t i = 0; i < symbolCount; ++i) {
    const std::size_t at = symbolTable + 18u * i;
    Symbol& s = symbols_[i];
    if (Read32(file_, at) == 0) {
      s.name = longName(Read32(file_, at + 4));
    } else {
      char shortName[9] = {};
      std::memcpy(shortName, &file_[at], 8);
      s.name = shortName;
    }
    s.value = Read32(file_, at + 8);
    s.section = static_cast<std::int16_t>(Read16(file_, at + 12));
    // The last byte of a record counts the auxiliary records that follow. Skipping them leaves
    // those slots default-constructed in symbols_, so indices still match the symbol indices in
    // relocations.
    i += file_[at + 17];  // auxiliary records
  }
}

// All section addresses are assigned first, because a relocation may refer to a section placed
// after the one it patches.
void CoffObject::Link(std::uint32_t base, const std::function<std::uint32_t(const std::string&)>& resolve) {
  std::uint32_t next = base;
  for (CoffSection& s : sections_) {
    s.address = next;
    // Sizes round up to 0x1000, so 0x1234 bytes take 0x2000. An empty section still takes a page,
    // giving it an address distinct from the next section.
    next += (static_cast<std::uint32_t>(s.bytes.size()) + 0xFFF) & ~0xFFFu;
    if (s.bytes.empty()) next += 0x1000;
  }
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    CoffSection& s = sections_[i];
    for (const Relocation& r : relocations_[i]) {
      if (r.symbol >= symbols_.size() || r.offset + 4 > s.bytes.size())
        throw std::runtime_error("COFF: bad relocation");
      const Symbol& sym = symbols_[r.symbol];
      // Section numbers are 1-based. A symbol with section 0 or below is looked up by name through
      // resolve.
      const std::uint32_t target =
          sym.section > 0 ? sections_.at(sym.section - 1).address + sym.value : resolve(sym.name);
      std::uint32_t value;
      // The value already in the field is the addend, and the target is added to it.
      std::memcpy(&value, &s.bytes[r.offset], 4);
      switch (r.type) {
        case kRelocDir32:
          value += target;
          break;
        case kRelocDir32Nb:
          value += target - base;
          break;
        // The target is taken relative to the byte after the 4-byte field. For example, a field at
        // offset 0x10 of a section at 0x1000 with target 0x2000 adds 0x2000 - 0x1014 = 0xFEC.
        case kRelocRel32:
          value += target - (s.address + r.offset + 4);
          break;
        default:
          throw std::runtime_error("COFF: unknown relocation type");
      }
      std::memcpy(&s.bytes[r.offset], &value, 4);
    }
  }
}

// Returns the first defined symbol with this name; undefined names fall through to the throw.
std::uint32_t CoffObject::SymbolAddress(const std::string& name) const {
  for (const Symbol& s : symbols_)
    if (s.name == name && s.section > 0) return sections_.at(s.section - 1).address + s.value;
  throw std::runtime_error("COFF: no symbol " + name);
}

// Section 0 marks external symbols. Empty names, such as the skipped auxiliary slots, are left
// out.
std::vector<std::string> CoffObject::UndefinedSymbols() const {
  std::vector<std::string> names;
  for (const Symbol& s : symbols_)
    if (s.section == 0 && !s.name.empty()) names.push_back(s.name);
  return names;
}

}  // namespace orvik::thunk_test
