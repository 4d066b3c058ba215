/*
 * Checks that loading register-description text builds the expected registers and blocks. Each
 * test loads text through DeviceRegisters::LoadText, looks registers up by name and checks the
 * parsed fields, the flags and protocol taken from the access words, the block kind chosen from
 * the geometry, how composites bind earlier registers, and how the Help, Ranges, Values and
 * DeviceInfo sections attach to them. Edge cases cover duplicate names, missing access words,
 * impossible geometry, long and CRLF lines, a missing file and composite overflow.
 */
#include <gtest/gtest.h>

#include "composite_register.h"
#include "device_registers.h"
#include "memory_block.h"
#include "register_file.h"
#include "simple_register.h"

namespace orvik::regaccess {
namespace {

// Returns null when the name is unknown instead of dereferencing a missing register.
CSimpleRegister* Simple(DeviceRegisters& d, const std::string& name) {
  CRegister* r = d.FindRegister(name);
  return r ? r->AsSimple() : nullptr;
}

CCompositeRegister* Composite(DeviceRegisters& d, const std::string& name) {
  CRegister* r = d.FindRegister(name);
  return r ? r->AsComposite() : nullptr;
}

std::unique_ptr<DeviceRegisters> Load(const std::string& text) {
  auto d = std::make_unique<DeviceRegisters>();
  d->LoadText(text);
  return d;
}

}  // namespace

// Fields in order: id 5, subaddress 16, bit position 4, width 2, then the access words. With no
// protocol fields, the protocol is 1 and the default is 0.
TEST(RegisterFile, SimpleRegisterLine) {
  auto d = Load("[Register]\ni5, s\"CTRL\", i16, i4, i2, s\"RW LittleEndian\",\n");
  CSimpleRegister* r = Simple(*d, "CTRL");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetId(), 5);
  EXPECT_EQ(r->GetSubaddress(), 16u);
  EXPECT_EQ(r->GetBitPosition(), 4);
  EXPECT_EQ(r->GetWidth(), 2u);
  EXPECT_EQ(r->GetFlags(), 0x204u);
  EXPECT_EQ(r->GetProtocol(), 1);
  EXPECT_EQ(r->GetDefaultValue(), 0);
  ASSERT_NE(r->GetBlock(), nullptr);
  EXPECT_EQ(r->GetBlock()->GetKind(), 1);
  EXPECT_EQ(d->HighestId(), 5);
  EXPECT_EQ(d->RegisterById(5), r);
}

// Each line ends in i2, i3. The cases show a write-only register taking the second as its protocol
// and the others taking the first.
TEST(RegisterFile, AttributeWordsGiveFlags) {
  struct Case {
    const char* attributes;
    uint32_t flags;
    int protocol;
  } cases[] = {
      {"RW", 0x284, 2},                       // big endian when LittleEndian is absent; read protocol
      {"RT2 HDF WO LittleEndian", 0x902, 3},  // write protocol
      {"RT1 RO", 0x481, 2},                   // read protocol
      {"RO Signed HID F1 Volatile ReadAfterUnlock UA_19", 0x030032D9, 2},
      {"ROM", 0x281, 2},  // words count as substrings
  };
  for (const Case& c : cases) {
    auto d = Load(std::string("[Register]\ni1, s\"R\", i16, i0, i8, s\"") + c.attributes +
                  "\", i0, i0, i2, i3,\n");
    CSimpleRegister* r = Simple(*d, "R");
    ASSERT_NE(r, nullptr) << c.attributes;
    EXPECT_EQ(r->GetFlags(), c.flags) << c.attributes;
    EXPECT_EQ(r->GetProtocol(), c.protocol) << c.attributes;
  }
}

// i-1, i5, i-7 and i1000 each fall back to 1, while i0 is kept as 0.
TEST(RegisterFile, ProtocolFieldsOutsideTheirRangeMeanOne) {
  for (const char* p : {"i-1", "i5", "i-7", "i1000"}) {
    auto d = Load(std::string("[Register]\ni1, s\"R\", i0x, i0, i8, s\"RO\", i0, i0, ") + p + ",\n");
    EXPECT_EQ(Simple(*d, "R")->GetProtocol(), 1) << p;
  }
  auto d = Load("[Register]\ni1, s\"R\", i16, i0, i8, s\"RO\", i0, i0, i0,\n");
  EXPECT_EQ(Simple(*d, "R")->GetProtocol(), 0);
}

// WIDE starts at bit 12 with width 8, and 12 + 8 exceeds one byte, so it becomes a word; bit 12
// splits into first byte 1 and bit position 4. OFS with offset 3 makes a four-byte block, and the
// width-0 CMD still counts one byte.
TEST(RegisterFile, CellKinds) {
  auto d = Load(
      "[Register]\n"
      "i1, s\"WIDE\", i32, i12, i8, s\"RW LittleEndian\",\n"  // 8 + 12 > 8: word
      "i2, s\"BIG\", i48, i0, i16, s\"RW\",\n"
      "i3, s\"OFS\", i64, i0, i8, s\"RW\", i3,\n"  // offset block
      "i4, s\"ARR\", i80, i0, i16, s\"RW Array U2\",\n"
      "i5, s\"CMD\", i96, i0, i0, s\"WO\",\n");
  EXPECT_EQ(Simple(*d, "WIDE")->GetBlock()->GetKind(), 3);
  EXPECT_EQ(Simple(*d, "WIDE")->GetFirstByte(), 1u);
  EXPECT_EQ(Simple(*d, "WIDE")->GetBitPosition(), 4);
  EXPECT_EQ(Simple(*d, "BIG")->GetBlock()->GetKind(), 4);
  EXPECT_EQ(Simple(*d, "OFS")->GetBlock()->GetKind(), 2);
  EXPECT_EQ(Simple(*d, "OFS")->GetBlock()->GetLength(), 4);
  EXPECT_EQ(Simple(*d, "ARR")->GetBlock()->GetKind(), 6);
  EXPECT_EQ(Simple(*d, "ARR")->GetBlock()->GetElementSize(), 2);
  EXPECT_EQ(Simple(*d, "CMD")->GetBlock()->GetKind(), 7);
  EXPECT_EQ(Simple(*d, "CMD")->GetByteCount(), 1u);
  EXPECT_TRUE(d->HasIdTable());
}

// The composite's width sums its parts, 8 + 8 = 16, and both parts are marked as components.
TEST(RegisterFile, CompositeJoinsEarlierRegisters) {
  auto d = Load(
      "[Register]\n"
      "i1, s\"LOW\", i16, i0, i8, s\"RW\",\n"
      "i2, s\"HIGH\", i17, i0, i8, s\"RW\",\n"
      "i7, s\"WORD\", s\"LOW HIGH\", s\"Signed\",\n");
  CCompositeRegister* w = Composite(*d, "WORD");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetCount(), 2u);
  EXPECT_EQ(w->GetComponent(0), d->FindRegister("LOW"));
  EXPECT_EQ(w->GetFlags(), 0x10u | 0x4u);  // Signed, access of the last component
  EXPECT_TRUE(d->FindRegister("LOW")->IsComponent());
  EXPECT_TRUE(d->FindRegister("HIGH")->IsComponent());
  EXPECT_EQ(w->GetWidth(), 16u);
}

// Names resolve only against registers already read. NOPE is unknown and LATER comes after C, so
// only LOW joins and LATER stays free.
TEST(RegisterFile, CompositeSkipsUnknownComponentNames) {
  auto d = Load(
      "[Register]\n"
      "i1, s\"LOW\", i16, i0, i8, s\"RW\",\n"
      "i2, s\"C\", s\"NOPE LOW LATER\", s\"\",\n"
      "i3, s\"LATER\", i17, i0, i8, s\"RW\",\n");
  CCompositeRegister* c = Composite(*d, "C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetCount(), 1u);
  EXPECT_EQ(c->GetComponent(0), d->FindRegister("LOW"));
  EXPECT_FALSE(d->FindRegister("LATER")->IsComponent());
}

// CTRL's line ends in a comma and yields the bare text. OTHER's line has none and keeps the
// closing quote, and GHOST names no register.
TEST(RegisterFile, HelpTextNeedsItsFinalComma) {
  auto d = Load(
      "[Register]\ni5, s\"CTRL\", i16, i4, i2, s\"RW LittleEndian\",\n"
      "i6, s\"OTHER\", i17, i0, i8, s\"RW\",\n"
      "[Help]\ns\"CTRL\", s\"Control register\",\ns\"OTHER\", s\"Other register\"\ns\"GHOST\", s\"x\",\n");
  ASSERT_TRUE(d->FindRegister("CTRL")->GetHelpText());
  EXPECT_EQ(*d->FindRegister("CTRL")->GetHelpText(), "Control register");
  EXPECT_EQ(*d->FindRegister("OTHER")->GetHelpText(), "Other register\"");
}

// The key is the name plus an index digit. A non-digit ending gives index 0, an empty value stores
// no text, and a line without a name is passed over.
TEST(RegisterFile, RangesKeyEndsInTheIndexDigit) {
  auto d = Load(
      "[Register]\ni5, s\"CTRL\", i16, i0, i8, s\"RW\",\n"
      "[Ranges]\nCTRL3=0 15\nCTRLx=1 2\nCTRL4=\n===\n");
  CRegister* r = d->FindRegister("CTRL");
  ASSERT_NE(r->GetRangeText(3), nullptr);
  EXPECT_EQ(*r->GetRangeText(3), "0 15");
  ASSERT_NE(r->GetRangeText(0), nullptr);
  EXPECT_EQ(*r->GetRangeText(0), "1 2");
  EXPECT_EQ(r->GetRangeText(4), nullptr);
}

// Repeated value names keep the last number, so A is 3, and an unknown name gives 0. Repeated
// Version entries also keep the last one.
TEST(RegisterFile, ValuesAndVersion) {
  auto d = Load(
      "[Register]\ni5, s\"MODE\", i16, i0, i8, s\"RW\",\n"
      "[Values]\ns\"MODE\", i1, s\"A\",\ns\"MODE\", i2, s\"B\",\ns\"MODE\", i3, s\"A\",\n"
      "[DeviceInfo]\ns\"Version\", s\"1.0\",\ns\"Other\", s\"x\",\ns\"Version\", s\"2.1\",\n");
  CRegister* r = d->FindRegister("MODE");
  EXPECT_EQ(r->FindValueNumber("A"), 3);
  EXPECT_EQ(r->FindValueNumber("B"), 2);
  EXPECT_EQ(r->FindValueNumber("C"), 0);
  ASSERT_TRUE(d->Version());
  EXPECT_EQ(*d->Version(), "2.1");
}

// Lines before any header are ignored, and a header containing Register anywhere starts the
// register list. Other headers end it, and a line starting with a semicolon is not a header.
TEST(RegisterFile, HeadersMatchNamesAnywhere) {
  auto d = Load(
      "i9, s\"BEFORE\", i1, i0, i8, s\"RW\",\n"
      "[MyRegisters]\ni1, s\"IN\", i16, i0, i8, s\"RW\",\n"
      "[Notes]\ni2, s\"IGNORED\", i17, i0, i8, s\"RW\",\n"
      "; [Register] in a comment\n");
  EXPECT_EQ(d->FindRegister("BEFORE"), nullptr);
  EXPECT_NE(d->FindRegister("IN"), nullptr);
  EXPECT_EQ(d->FindRegister("IGNORED"), nullptr);
  EXPECT_EQ(CRegisterFile::SectionOfHeader("[HelpValues]"), CRegisterFile::Section::kHelp);
}

// A blank line under [Register] still makes a register: an empty-named composite with id 0, no
// parts and no device.
TEST(RegisterFile, EmptyLineMakesAnEmptyComposite) {
  auto d = Load("[Register]\n\n");
  CCompositeRegister* c = Composite(*d, "");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetId(), 0);
  EXPECT_EQ(c->GetCount(), 0u);
  EXPECT_EQ(c->GetCachedValue(), 0);
  EXPECT_EQ(c->GetDevice(), nullptr);
}

// The later R replaces the earlier one in the name map and the id table. The earlier R stays owned
// and bound to C, so C's write reaches it and leaves the newer R at 0.
TEST(RegisterFile, LaterEntryOfTheSameNameWinsAndTheEarlierStaysAlive) {
  auto d = Load(
      "[Register]\n"
      "i1, s\"R\", i16, i0, i8, s\"RW\",\n"
      "i2, s\"C\", s\"R\", s\"\",\n"
      "i3, s\"R\", i17, i0, i8, s\"RW\",\n");
  EXPECT_EQ(d->FindRegister("R")->GetId(), 3);
  EXPECT_EQ(d->RegisterById(1), nullptr);  // the id table holds what the names map to
  // The earlier R stays owned by the device and bound, so the composite still works.
  CCompositeRegister* c = Composite(*d, "C");
  CRegister* earlier = c->GetComponent(0);
  ASSERT_NE(earlier, nullptr);
  EXPECT_EQ(earlier->GetId(), 1);
  EXPECT_TRUE(d->Owns(earlier));
  c->SetCachedValue(0x5A);
  EXPECT_EQ(earlier->GetCachedValue(), 0x5A);
  EXPECT_EQ(c->GetCachedValue(), 0x5A);
  EXPECT_EQ(d->FindRegister("R")->GetCachedValue(), 0);
}

// B has an empty access word, so it gets no block, and the device as a whole builds no id table;
// lookup by name still works.
TEST(RegisterFile, RegisterWithoutAccessWordLeavesTheDeviceWithoutIdTable) {
  auto d = Load("[Register]\ni1, s\"A\", i16, i0, i8, s\"RW\",\ni2, s\"B\", i17, i0, i8, s\"\",\n");
  EXPECT_FALSE(d->HasIdTable());
  EXPECT_EQ(d->RegisterById(1), nullptr);
  EXPECT_NE(d->FindRegister("A"), nullptr);
  EXPECT_EQ(Simple(*d, "B")->GetBlock(), nullptr);
  EXPECT_EQ(d->FindRegister("B")->GetCachedValue(), 0);
}

// A negative bit position, width 40 and a negative width each leave the register without a block.
// Writing -1 to WIDE then leaves OK, at the same subaddress, at 0.
TEST(RegisterFile, ImpossibleGeometryEntersNoMap) {
  auto d = Load(
      "[Register]\n"
      "i1, s\"NEG\", i16, i-3, i8, s\"RW\",\n"
      "i2, s\"WIDE\", i16, i0, i40, s\"RW\",\n"
      "i3, s\"MINUS\", i16, i0, i-1, s\"RW\",\n"
      "i4, s\"OK\", i16, i0, i8, s\"RW\",\n");
  EXPECT_EQ(Simple(*d, "NEG")->GetBlock(), nullptr);
  EXPECT_EQ(Simple(*d, "WIDE")->GetBlock(), nullptr);
  EXPECT_EQ(Simple(*d, "MINUS")->GetBlock(), nullptr);
  ASSERT_NE(Simple(*d, "OK")->GetBlock(), nullptr);
  EXPECT_EQ(Simple(*d, "OK")->GetBlock()->GetLength(), 1);
  d->FindRegister("WIDE")->SetCachedValue(-1);
  EXPECT_EQ(d->FindRegister("OK")->GetCachedValue(), 0);
}

// Subaddress text sets protocol 5, and 0x1FF keeps only its low byte 0xFF.
TEST(RegisterFile, ExplicitSubaddressUsesProtocolFive) {
  auto d = Load(
      "[Register]\n"
      "i1, s\"X\", i16, i0, i8, s\"RW WO\", i0, i0, i-1, i-1, s\"0x12 52 0x1FF\",\n"
      "i2, s\"N\", i16, i0, i8, s\"WO\",\n");
  CSimpleRegister* x = Simple(*d, "X");
  EXPECT_EQ(x->GetProtocol(), 5);
  ASSERT_NE(x->GetBlock(), nullptr);
  EXPECT_EQ(x->GetBlock()->GetAccessMode(), 2);  // first access bit in the order RO, WO, RW
  EXPECT_EQ(x->GetBlock()->GetPrefix(), (std::vector<uint8_t>{0x12, 52, 0xFF}));
  EXPECT_FALSE(x->GetBlock()->HasNumericPrefix());
  EXPECT_NE(Simple(*d, "N")->GetBlock(), x->GetBlock());  // numeric and explicit never share
}

// A 5000-character help text is stored as only 510 characters.
TEST(RegisterFile, LongLinesAreReadInChunks) {
  std::string help(5000, 'h');
  auto d = Load("[Register]\ni1, s\"A\", i16, i0, i8, s\"RW\",\n[Help]\ns\"A\", s\"" + help + "\",\n");
  ASSERT_TRUE(d->FindRegister("A")->GetHelpText());
  EXPECT_EQ(d->FindRegister("A")->GetHelpText()->size(), 510u);
}

// The CR before each LF is dropped. The help line lacks its final comma, so the closing quote
// stays in the text.
TEST(RegisterFile, CrLfLinesReadLikeLf) {
  auto d = Load("[Register]\r\ni1, s\"A\", i16, i0, i8, s\"RW\",\r\n[Help]\r\ns\"A\", s\"Text\"\r\n");
  EXPECT_EQ(*d->FindRegister("A")->GetHelpText(), "Text\"");
}

// A path that cannot be opened leaves no registers and no blocks.
TEST(RegisterFile, MissingFileGivesNoRegisters) {
  DeviceRegisters d;
  d.Load("/nonexistent/dir/none.rgt");
  EXPECT_EQ(d.OwnedRegisters().size(), 0u);
  EXPECT_EQ(d.Blocks().Size(), 0u);
}

// 300 copies of the same one-bit name are capped at kMaxComponents, giving width 255. Setting 1
// leaves A at 0, and the composite reads back 0.
TEST(RegisterFile, CompositeKeepsAtMostWhatItsCountHolds) {
  std::string names;
  for (int i = 0; i < 300; ++i) names += "A ";
  auto d = Load("[Register]\ni1, s\"A\", i16, i0, i1, s\"RW\",\ni2, s\"MANY\", s\"" + names + "\", s\"\",\n");
  CCompositeRegister* c = Composite(*d, "MANY");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetCount(), CCompositeRegister::kMaxComponents);
  EXPECT_EQ(c->GetWidth(), 255u);
  c->SetCachedValue(1);
  EXPECT_EQ(d->FindRegister("A")->GetCachedValue(), 0);  // the last component got bit 254 (0)
  EXPECT_EQ(c->GetCachedValue(), 0);
}

}  // namespace orvik::regaccess
