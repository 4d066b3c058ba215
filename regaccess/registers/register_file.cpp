/*
 * Turns a register-description text into the device's registers. ParseText cuts the contents into
 * lines, ParseLine routes each by the current section header, and the section parsers take fields
 * off the front of a copy of the line with the field readers. A simple register that has an access
 * mode and a mappable geometry also sets the kind of its address cell in the map for its mode and
 * protocol. BuildBlocks runs after the last line. Composite, help and value lines look registers
 * up while parsing, so the registers they name must appear earlier in the file.
 */
#include "register_file.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "composite_register.h"
#include "device_registers.h"
#include "field_readers.h"
#include "field_syntax.h"
#include "memory_block.h"
#include "simple_register.h"

namespace orvik::regaccess {
namespace {

// The text of a first `s` field of at most capacity - 1 characters ("" for another field,
// which is consumed all the same); *wasText tells which it was.
std::string TextField(std::string& fields, int capacity, bool* wasText = nullptr) {
  std::string value;
  const bool text = ReadStringField(fields, value, capacity) == 1;
  if (wasText) *wasText = text;
  return value;
}

bool Has(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

// "UA_" followed by a decimal number n: (n modulo 16) << 24.
uint32_t UserAttribute(const std::string& text) {
  size_t at = text.find("UA_");
  if (at == std::string::npos) return 0;
  uint32_t n = 0;
  // Digits are reduced as they are read, so the number never grows: "UA_18" gives 1, then 18 % 16
  // = 2, so 0x02000000. Only the first "UA_" counts, and "UA_" with no digits gives 0.
  for (size_t i = at + 3; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    n = (n * 10 + (text[i] - '0')) % 16;
  return n << RegisterFlag::kUserAttributeShift;
}

// Protocol field: -1 (or absent) and anything outside 0..4 mean 1.
int ProtocolOf(int32_t field) {
  return field >= 0 && field <= 4 ? field : 1;
}

}  // namespace

CRegisterFile::CRegisterFile(DeviceRegisters& device) : device_(device) {}

CRegisterFile::Section CRegisterFile::SectionOfHeader(std::string_view line) {
  static const std::pair<const char*, Section> kNames[] = {{"Help", Section::kHelp},
                                                           {"Values", Section::kValues},
                                                           {"Register", Section::kRegister},
                                                           {"Ranges", Section::kRanges},
                                                           {"DeviceInfo", Section::kDeviceInfo}};
  // The first name found anywhere in the line wins, in this order: "[RegisterHelp]" opens kHelp,
  // and "[Registers]" opens kRegister.
  for (const auto& n : kNames)
    if (line.find(n.first) != std::string_view::npos) return n.second;
  return Section::kNone;
}

uint16_t CRegisterFile::Parse(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file still forms blocks from the cells entered by any earlier ParseRegisterLine
  // calls, and returns the highest id seen so far.
  if (!in) {
    BuildBlocks();
    return highestId_;
  }
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseText(contents);
}

uint16_t CRegisterFile::ParseText(std::string_view contents) {
  // Text-mode reading: CR LF becomes LF; each line is taken with its line end, at most
  // kMaxLineChunk characters at a time; a zero byte ends the line's text.
  std::string line;
  size_t i = 0;
  while (i < contents.size()) {
    line.clear();
    // A line longer than kMaxLineChunk is cut into pieces, and each piece is parsed as a line of
    // its own in the current section. A CR that is not followed by LF is kept as text.
    while (i < contents.size() && line.size() < kMaxLineChunk) {
      char c = contents[i++];
      if (c == '\r' && i < contents.size() && contents[i] == '\n') continue;
      line.push_back(c);
      if (c == '\n') break;
    }
    // Text after a zero byte is dropped, but the line is still parsed; a line that starts with a
    // zero byte becomes empty and is ignored.
    size_t zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);
    ParseLine(line);
  }
  BuildBlocks();
  return highestId_;
}

void CRegisterFile::ParseLine(const std::string& line) {
  // A ';' in the first column starts a comment line. Any line starting with '[' is a header, and
  // the lines under a header naming no known section are dropped.
  if (line.empty() || line[0] == ';') return;
  if (line[0] == '[') {
    section_ = SectionOfHeader(line);
    return;
  }
  switch (section_) {
    case Section::kRegister:
      ParseRegisterLine(line);
      break;
    case Section::kHelp:
      ParseHelpLine(line);
      break;
    case Section::kValues:
      ParseValuesLine(line);
      break;
    case Section::kRanges:
      ParseRangesLine(line);
      break;
    case Section::kDeviceInfo:
      ParseDeviceInfoLine(line);
      break;
    case Section::kNone:
      break;
  }
}

int CRegisterFile::ParseRegisterLine(const std::string& entry) {
  std::string fields = entry;
  // A missing id reads as 0. The highest id later sets the size of the table that BuildIdTable
  // builds.
  uint16_t id = static_cast<uint16_t>(ReadIntField(fields, 0));
  if (id > highestId_) highestId_ = id;
  std::string name = TextField(fields, 79);
  // The field after the name picks the class: a number starts a simple register's subaddress, and
  // a text starts a composite's list of components.
  if (GetFieldType(fields) == FieldType::kInt)
    ParseSimpleRegister(id, name, fields);
  else
    ParseCompositeRegister(id, name, fields);
  return 1;
}

void CRegisterFile::ParseSimpleRegister(uint16_t id, const std::string& name, std::string& fields) {
  // The fields come in this order: subaddress, bit position, width, attributes, byte offset (low
  // byte only), default, read protocol, write protocol, then an optional subaddress text.
  int32_t subaddress = ReadIntField(fields, 0);
  int32_t bitField = ReadIntField(fields, 0);
  int32_t width = ReadIntField(fields, 0);
  std::string attributes = TextField(fields, 1023);
  uint32_t offset = static_cast<uint32_t>(ReadIntField(fields, 0)) & 0xFF;
  int32_t defaultValue = ReadIntField(fields, 0);
  int readProtocol = ProtocolOf(ReadIntField(fields, -1));
  int writeProtocol = ProtocolOf(ReadIntField(fields, -1));
  bool hasText = false;
  std::string subaddressText = TextField(fields, 2047, &hasText);
  hasText = hasText && !subaddressText.empty();

  uint32_t flags = RegisterFlag::kClassRT;
  // Attributes are matched as substrings. RT1 replaces all flags set so far; RT2 then clears only
  // the default class bit, so "RT1 RT2" keeps both RT1 and RT2.
  if (Has(attributes, "RT1")) flags = RegisterFlag::kClassRT1;
  if (Has(attributes, "RT2")) flags = (flags & ~RegisterFlag::kClassRT) | RegisterFlag::kClassRT2;
  if (Has(attributes, "HDF")) flags |= RegisterFlag::kHasDefault;
  if (Has(attributes, "RO")) flags |= RegisterFlag::kReadOnly;
  if (Has(attributes, "RW")) flags |= RegisterFlag::kReadWrite;
  if (Has(attributes, "WO")) flags |= RegisterFlag::kWriteOnly;
  if (!Has(attributes, "LittleEndian")) flags |= RegisterFlag::kBigEndian;
  if (Has(attributes, "Volatile")) flags |= RegisterFlag::kVolatile;
  bool isArray = Has(attributes, "Array");
  int elementSize = 1;
  // The highest of U1 to U4 that appears wins: "U2 U4" gives 4. With none of them, the size stays
  // 1.
  for (int u = 1; u <= 4; ++u) {
    const char word[3] = {'U', static_cast<char>('0' + u), 0};
    if (Has(attributes, word)) elementSize = u;
  }
  if (Has(attributes, "Signed")) flags |= RegisterFlag::kSigned;
  if (Has(attributes, "ReadAfterUnlock")) flags |= RegisterFlag::kReadAfterUnlock;
  if (Has(attributes, "HID")) flags |= RegisterFlag::kHidden;
  if (Has(attributes, "F1")) flags |= RegisterFlag::kF1;
  flags |= UserAttribute(attributes);

  CSimpleRegister::Geometry g;
  g.subaddress = static_cast<uint32_t>(subaddress);
  // Bit position: byte = value / 8 (as a 16-bit number), bit = value modulo 8.
  uint32_t bytePart = static_cast<uint16_t>(bitField / 8);
  g.bitPosition = static_cast<uint8_t>(((bitField % 8) + 8) % 8);
  g.firstByte = offset + bytePart;
  g.layoutBytePosition = g.firstByte;
  // Width is clamped for storage only; the mappable test below uses the unclamped value.
  g.width = width < 0 ? 0 : static_cast<uint32_t>(width > 0xFFFF ? 0xFFFF : width);
  // A negative bit position or a width outside 0..32 enters no map and binds to no block.
  g.mappable = bitField >= 0 && width >= 0 && width <= 32;

  auto owned = std::make_unique<CSimpleRegister>(id, name, flags, defaultValue, g);
  CSimpleRegister& reg = *owned;
  // An empty subaddress text counts as none, so only a non-empty one is attached and switches the
  // register to protocol 5.
  if (hasText) reg.SetSubaddressText(subaddressText);
  device_.AddRegister(std::move(owned));

  int accessMode = 0, protocol = 1;
  // With a subaddress text the protocol is 5, and the mode is the first of RO, WO, RW that is set.
  // Without one the same order picks the mode, a write-only register takes the write protocol, and
  // the others take the read protocol.
  if (hasText) {
    protocol = 5;
    accessMode = (flags & RegisterFlag::kReadOnly)    ? kAccessReadOnly
                 : (flags & RegisterFlag::kWriteOnly) ? kAccessWriteOnly
                 : (flags & RegisterFlag::kReadWrite) ? kAccessReadWrite
                                                      : 0;
  } else if (flags & RegisterFlag::kReadOnly) {
    accessMode = kAccessReadOnly, protocol = readProtocol;
  } else if (flags & RegisterFlag::kWriteOnly) {
    accessMode = kAccessWriteOnly, protocol = writeProtocol;
  } else if (flags & RegisterFlag::kReadWrite) {
    accessMode = kAccessReadWrite, protocol = readProtocol;
  }
  reg.SetProtocol(protocol);
  reg.SetMapAccess(accessMode);
  // With no access flag, or with a geometry that cannot be mapped, no cell is marked. BuildIdTable
  // then finds no block for the register, and the device gets no id table.
  if (accessMode == 0 || !g.mappable) return;
  MarkCell(reg, accessMode, isArray, elementSize, offset, bitField);
}

void CRegisterFile::MarkCell(CSimpleRegister& reg, int accessMode, bool isArray, int elementSize,
                             uint32_t offset, int32_t bitField) {
  // The cell's kind is set by the last register that reaches this subaddress. The one exception is
  // a single-byte or command register, which leaves an existing offset-block kind in place.
  CAddressMap& map = maps_.GetMap(accessMode, reg.GetProtocol());
  uint32_t a = reg.GetSubaddress();
  bool bigEndian = reg.GetFlags() & RegisterFlag::kBigEndian;
  if (offset > 0 && !isArray) {
    map.SetKind(a, kCellOffsetBlock);
  } else if (isArray) {
    map.SetElementSize(a, elementSize);
    map.SetKind(a, bigEndian ? kCellArrayBig : kCellArrayLittle);
  } else if (static_cast<int64_t>(reg.GetWidth()) + bitField > 8) {
    map.SetKind(a, bigEndian ? kCellWordBig : kCellWordLittle);
  } else if (map.GetKind(a) != kCellOffsetBlock) {
    // Width 0 makes a command cell, and BuildBlocks gives each command cell a one-byte block of
    // its own.
    map.SetKind(a, reg.GetWidth() == 0 ? kCellCommand : kCellSingleByte);
  }
}

void CRegisterFile::ParseCompositeRegister(uint16_t id, const std::string& name, std::string& fields) {
  // Component names are blank-separated in the first text field; the attributes follow. A
  // composite gets only the signed, hidden, F1 and user-attribute flags.
  std::string components = TextField(fields, 1023);
  std::string attributes = TextField(fields, 79);
  uint32_t flags = 0;
  if (Has(attributes, "Signed")) flags |= RegisterFlag::kSigned;
  if (Has(attributes, "HID")) flags |= RegisterFlag::kHidden;
  if (Has(attributes, "F1")) flags |= RegisterFlag::kF1;
  flags |= UserAttribute(attributes);

  std::vector<std::string> names;
  size_t i = 0;
  while (i < components.size()) {
    while (i < components.size() && components[i] == ' ') ++i;
    size_t end = i;
    while (end < components.size() && components[end] != ' ') ++end;
    if (end > i) names.push_back(components.substr(i, end - i));
    i = end;
  }
  // Capacity equals the number of names. Unknown names are skipped without using a slot, so the
  // trailing slots stay empty.
  auto composite = std::make_unique<CCompositeRegister>(id, name, flags, names.size());
  size_t slot = 0;
  for (const std::string& n : names) {
    if (slot >= composite->GetCapacity()) break;
    CRegister* component = device_.FindRegister(n);
    if (!component) continue;  // an unknown name is skipped
    component->MarkComponent();
    composite->SetComponent(slot++, component);
  }
  device_.AddRegister(std::move(composite));
}

void CRegisterFile::ParseHelpLine(const std::string& entry) {
  std::string fields = entry;
  std::string name = TextField(fields, 79);
  std::string text = TextField(fields, 511);
  // Help, value and range lines are dropped when no register of that name has been added yet. A
  // later help line for the same register replaces the earlier text.
  if (CRegister* r = device_.FindRegister(name)) r->SetHelpText(text);
}

void CRegisterFile::ParseValuesLine(const std::string& entry) {
  std::string fields = entry;
  std::string name = TextField(fields, 79);
  int32_t number = ReadIntField(fields, 0);
  std::string valueName = TextField(fields, 79);
  if (CRegister* r = device_.FindRegister(name)) r->AddValueName(number, valueName);
}

void CRegisterFile::ParseRangesLine(const std::string& entry) {
  size_t eq = entry.find('=');
  // A line with no '=', with '=' in the first column, or with nothing after '=' but a line end is
  // skipped.
  if (eq == std::string::npos || eq == 0) return;
  std::string key = entry.substr(0, eq);
  std::string text = entry.substr(eq + 1);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) return;
  // For "GAIN3=0..15" the result is register GAIN, index 3, text "0..15". The key's last character
  // is always removed, and a non-digit there gives index 0.
  char last = key.back();
  uint16_t index = last >= '0' && last <= '9' ? static_cast<uint16_t>(last - '0') : 0;
  key.pop_back();
  if (CRegister* r = device_.FindRegister(key)) r->SetRangeText(index, text);
}

void CRegisterFile::ParseDeviceInfoLine(const std::string& entry) {
  std::string fields = entry;
  std::string key = TextField(fields, 79);
  std::string value = TextField(fields, 79);
  // Only the Version key is kept, and a later Version line replaces an earlier one.
  if (key == "Version") version_ = value;
}

}  // namespace orvik::regaccess
