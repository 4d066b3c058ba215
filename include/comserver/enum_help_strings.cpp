// Build tool (runs on the build machine, right after widl): gives every constant of one
// enumeration of a type library its own name as help text.
//
//   enum_help_strings FILE.tlb ENUM
//
// widl takes no helpstring on enumeration constants, so the constants of its type libraries
// have none.  The tool edits the library widl wrote (the "MSFT" layout read by oleaut32):
// each constant's variable record gains the two optional fields help context (0) and help
// string, and the names go into the string table.  The library is rewritten in place.  The
// tool checks what it relies on and changes nothing when the file is laid out otherwise
// (exit status 1 with a message): the build then stops instead of shipping a library with
// a part missing.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kMagic = 0x5446534D;  // "MSFT"
constexpr int kHeaderSize = 0x54;
constexpr std::uint32_t kHelpDllFlag = 0x100;
constexpr int kSegmentCount = 15;
constexpr int kTypeInfoSegment = 0;
constexpr int kNameSegment = 7;
constexpr int kStringSegment = 8;
constexpr int kTypeInfoSize = 0x64;
constexpr std::uint32_t kEnumKind = 0;  // TKIND_ENUM
constexpr int kPlainVarRecord = 20;     // Info, DataType, Flags, VarKind/size, OffsValue
constexpr int kHelpFields = 8;          // HelpContext, HelpString
constexpr std::int32_t kNoOffset = -1;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TypeLibraryFile {
 public:
  explicit TypeLibraryFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    if (Size() < kHeaderSize || Read(0) != kMagic) throw Failure("not a type library of the MSFT layout");
    const std::uint32_t typeInfos = Read(0x20);
    segments_ = kHeaderSize + ((Read(0x14) & kHelpDllFlag) ? 4 : 0) + 4 * static_cast<int>(typeInfos);
    typeInfoCount_ = static_cast<int>(typeInfos);
    Check(segments_ + 16 * kSegmentCount);
  }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // The typeinfo whose name is `name` (its index), or -1.
  int FindTypeInfo(const std::string& name) const {
    for (int i = 0; i < typeInfoCount_; ++i) {
      if (Name(Read(TypeInfo(i) + 0x34)) == name) return i;
    }
    return -1;
  }

  void GiveConstantsTheirNames(int typeInfo) {
    const int base = TypeInfo(typeInfo);
    if ((Read(base) & 0xF) != kEnumKind) throw Failure("the type is no enumeration");
    const std::uint32_t elements = Read(base + 0x18);
    const int functions = static_cast<int>(elements & 0xFFFF);
    const int variables = static_cast<int>(elements >> 16);
    if (functions != 0) throw Failure("an enumeration with functions");
    for (int v = 0; v < variables; ++v) {
      // The string goes into the string table, which lies before the data block: the
      // block's place is read again after it.
      const std::int32_t help = AddString(Name(Read(Names(base, variables) + 4 * v)));
      const int block = static_cast<int>(Read(base + 4));
      const int records = static_cast<int>(Read(block));
      const int offsets = Names(base, variables) + 4 * variables;
      const int record = block + 4 + static_cast<int>(Read(offsets + 4 * v));
      const std::uint32_t info = Read(record);
      if ((info & 0xFFFF) != kPlainVarRecord) throw Failure("a constant record with optional fields already");
      Insert(record + kPlainVarRecord, kHelpFields, -1);
      Write(record, (info & 0xFFFF0000) | (kPlainVarRecord + kHelpFields));
      Write(record + kPlainVarRecord, 0);
      Write(record + kPlainVarRecord + 4, static_cast<std::uint32_t>(help));
      Write(block, static_cast<std::uint32_t>(records + kHelpFields));
      for (int later = v + 1; later < variables; ++later) {
        const int at = offsets + kHelpFields + 4 * later;
        Write(at, Read(at) + kHelpFields);
      }
    }
  }

 private:
  // The data block of a typeinfo without functions: the length of its records, the records,
  // then per variable its member id, its name's offset and its record's offset.
  int Names(int base, int variables) const {
    const int block = static_cast<int>(Read(base + 4));
    return block + 4 + static_cast<int>(Read(block)) + 4 * variables;
  }
  int Size() const { return static_cast<int>(bytes_.size()); }
  void Check(int end) const {
    if (end < 0 || end > Size()) throw Failure("a table lies outside the file");
  }
  std::uint32_t Read(int at) const {
    Check(at + 4);
    return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
  }
  void Write(int at, std::uint32_t value) {
    Check(at + 4);
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  int Segment(int index) const { return static_cast<int>(Read(segments_ + 16 * index)); }
  int SegmentLength(int index) const { return static_cast<int>(Read(segments_ + 16 * index + 4)); }
  int TypeInfo(int index) const { return Segment(kTypeInfoSegment) + kTypeInfoSize * index; }

  // A name table entry: reference, hash link, length byte, flags, hash, the characters.
  std::string Name(std::uint32_t offset) const {
    const int at = Segment(kNameSegment) + static_cast<int>(offset);
    Check(at + 12);
    const int length = bytes_[at + 8];
    Check(at + 12 + length);
    return std::string(bytes_.begin() + at + 12, bytes_.begin() + at + 12 + length);
  }

  // Appends a string-table entry (16-bit length, the characters, padded with 'W' to four
  // bytes) and gives its offset in the table.
  std::int32_t AddString(const std::string& text) {
    if (Segment(kStringSegment) == kNoOffset) throw Failure("the library has no string table");
    std::vector<std::uint8_t> entry{static_cast<std::uint8_t>(text.size()),
                                    static_cast<std::uint8_t>(text.size() >> 8)};
    entry.insert(entry.end(), text.begin(), text.end());
    while (entry.size() % 4 != 0) entry.push_back('W');
    const int offset = SegmentLength(kStringSegment);
    const int at = Segment(kStringSegment) + offset;
    Insert(at, static_cast<int>(entry.size()), kStringSegment);
    std::copy(entry.begin(), entry.end(), bytes_.begin() + at);
    Write(segments_ + 16 * kStringSegment + 4, static_cast<std::uint32_t>(offset + entry.size()));
    return offset;
  }

  // Opens `count` zero bytes at `at`; every table (but segment `grows`, which the bytes
  // extend) and typeinfo data block that starts there or later moves with the bytes.
  void Insert(int at, int count, int grows) {
    Check(at);
    bytes_.insert(bytes_.begin() + at, static_cast<std::size_t>(count), 0);
    for (int s = 0; s < kSegmentCount; ++s) {
      const int entry = segments_ + 16 * s;
      const int offset = static_cast<int>(Read(entry));
      if (offset != kNoOffset && offset >= at && s != grows)
        Write(entry, static_cast<std::uint32_t>(offset + count));
    }
    for (int i = 0; i < typeInfoCount_; ++i) {
      const int data = static_cast<int>(Read(TypeInfo(i) + 4));
      if (data >= at) Write(TypeInfo(i) + 4, static_cast<std::uint32_t>(data + count));
    }
  }

  std::vector<std::uint8_t> bytes_;
  int segments_ = 0;
  int typeInfoCount_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: enum_help_strings FILE.tlb ENUM\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw Failure("cannot read the file");
    TypeLibraryFile library(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    in.close();
    const int typeInfo = library.FindTypeInfo(argv[2]);
    if (typeInfo < 0) throw Failure(std::string("no type ") + argv[2]);
    library.GiveConstantsTheirNames(typeInfo);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(library.Bytes().data()),
              static_cast<std::streamsize>(library.Bytes().size()));
    if (!out) throw Failure("cannot write the file");
  } catch (const Failure& failure) {
    std::fprintf(stderr, "enum_help_strings: %s: %s\n", argv[1], failure.what());
    return 1;
  }
  return 0;
}
