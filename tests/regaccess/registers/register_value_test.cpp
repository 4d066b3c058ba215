/*
 * Checks how registers loaded from register text hold values. Simple registers pack a field of a
 * given bit position and width into the bytes of their memory block, and signed ones sign-extend
 * on reading. Composites split a value over their named components, with the low bits going to the
 * first component named. The tests also cover component queries, value-name iteration and the
 * backward register walk. Going by the component queries, a simple register line gives index,
 * name, subaddress, bit position, width and flags, with a protocol further on; a composite line
 * lists component names in place of these.
 */
#include <gtest/gtest.h>

#include "composite_register.h"
#include "device_registers.h"
#include "memory_block.h"
#include "simple_register.h"

namespace orvik::regaccess {
namespace {
// Prepends the "[Register]" section header, so each test passes only its register lines.
std::unique_ptr<DeviceRegisters> Load(const std::string& registers) {
  auto d = std::make_unique<DeviceRegisters>();
  d->LoadText("[Register]\n" + registers);
  return d;
}
}  // namespace

TEST(RegisterValue, BitFieldInsideOneByte) {
  auto d = Load("i1, s\"F\", i16, i4, i2, s\"RW\",\ni2, s\"S\", i17, i4, i2, s\"RW Signed\",\n");
  CRegister* f = d->FindRegister("F");
  // A 2-bit field at bit 4 stores 3 as 3 << 4 = 0x30 in byte 0.
  f->SetCachedValue(3);
  auto* b = f->AsSimple()->GetBlock();
  EXPECT_EQ(b->GetByte(0), 0x30);
  EXPECT_EQ(f->GetCachedValue(), 3);
  CRegister* s = d->FindRegister("S");
  s->SetCachedValue(3);
  // S is signed and 2 bits wide, so the stored bits 11 read back as -1.
  EXPECT_EQ(s->GetCachedValue(), -1);
  // The pending mask covers exactly F's bits 4 and 5 (0x30), and the stale mask is their
  // complement (0xCF).
  EXPECT_EQ(b->PendingMarks()[0], 0x30);
  EXPECT_EQ(b->StaleMarks()[0], 0xCF);
}

TEST(RegisterValue, BitFieldAcrossTwoBytes) {
  auto d = Load("i1, s\"F\", i16, i6, i4, s\"RW LittleEndian\",\n");
  CSimpleRegister* f = d->FindRegister("F")->AsSimple();
  // 0xF at bit 6 fills bits 6 and 7 of byte 0 (0xC0) and bits 0 and 1 of byte 1 (0x03), so the
  // field spans two bytes.
  f->SetCachedValue(0xF);
  EXPECT_EQ(f->GetBlock()->GetByte(0), 0xC0);
  EXPECT_EQ(f->GetBlock()->GetByte(1), 0x03);
  EXPECT_EQ(f->GetByteCount(), 2u);
  EXPECT_EQ(f->GetCachedValue(), 0xF);
}

TEST(RegisterValue, ThirtyTwoBitsAtBitSevenSpanFiveBytes) {
  auto d = Load("i1, s\"F\", i16, i7, i32, s\"RW LittleEndian\",\n");
  CSimpleRegister* f = d->FindRegister("F")->AsSimple();
  // Bits 7 through 38 touch five bytes.
  EXPECT_EQ(f->GetByteCount(), 5u);
  f->SetCachedValue(static_cast<int32_t>(0xDEADBEEF));
  EXPECT_EQ(static_cast<uint32_t>(f->GetCachedValue()), 0xDEADBEEFu);
  // The value is stored shifted left by 7, so only the lowest bit of 0xEF fits in byte 0, at bit
  // 7.
  EXPECT_EQ(f->GetBlock()->GetByte(0), 0x80);  // lowest bit of 0xEF at bit 7
}

TEST(RegisterValue, SignedWidth32IsNotExtended) {
  auto d = Load(
      "i1, s\"F\", i16, i0, i32, s\"RW Signed LittleEndian\",\n"
      "i2, s\"L\", i32, i0, i16, s\"RW\",\ni3, s\"H\", i34, i0, i16, s\"RW\",\n"
      "i4, s\"C\", s\"L H\", s\"Signed\",\n");
  CRegister* f = d->FindRegister("F");
  // A signed field of full 32-bit width keeps the top bit as it is when the value is read back.
  f->SetCachedValue(static_cast<int32_t>(0x80000000));
  EXPECT_EQ(static_cast<uint32_t>(f->GetCachedValue()), 0x80000000u);
  // C joins two 16-bit components into 32 signed bits, and it round-trips the same way.
  CRegister* c = d->FindRegister("C");
  c->SetCachedValue(static_cast<int32_t>(0x80000000));
  EXPECT_EQ(static_cast<uint32_t>(c->GetCachedValue()), 0x80000000u);
}

TEST(RegisterValue, CompositeSplitsAndJoins) {
  auto d = Load(
      "i1, s\"LOW\", i16, i0, i8, s\"RW\",\ni2, s\"HIGH\", i17, i0, i8, s\"RW\",\n"
      "i3, s\"WORD\", s\"LOW HIGH\", s\"\",\n"
      "i4, s\"N0\", i20, i0, i4, s\"RW\",\ni5, s\"N1\", i20, i4, i4, s\"RW\",\n"
      "i6, s\"SN\", s\"N0 N1\", s\"Signed\",\n");
  // LOW takes the low 8 bits (0x34) and HIGH the next 8 bits (0x12).
  d->FindRegister("WORD")->SetCachedValue(0x1234);
  EXPECT_EQ(d->FindRegister("LOW")->GetCachedValue(), 0x34);
  EXPECT_EQ(d->FindRegister("HIGH")->GetCachedValue(), 0x12);
  EXPECT_EQ(d->FindRegister("WORD")->GetCachedValue(), 0x1234);
  EXPECT_EQ(d->FindRegister("WORD")->GetByteCount(), 2u);
  // N0 = 8 and N1 = 0xF join to 0xF8, which reads as -8 in 8 signed bits.
  d->FindRegister("N0")->SetCachedValue(0x8);
  d->FindRegister("N1")->SetCachedValue(0xF);
  EXPECT_EQ(d->FindRegister("SN")->GetCachedValue(), -8);
}

TEST(RegisterValue, CompositeWiderThan32BitsDropsTheHighBits) {
  auto d = Load(
      "i1, s\"A\", i16, i0, i32, s\"RW LittleEndian\",\ni2, s\"B\", i32, i0, i32, s\"RW LittleEndian\",\n"
      "i3, s\"C\", i48, i0, i8, s\"RW\",\n"
      "i4, s\"W\", s\"A B C\", s\"Signed\",\n");
  CRegister* w = d->FindRegister("W");
  // 32 + 32 + 8 = 72 bits.
  EXPECT_EQ(w->GetWidth(), 72u);
  d->FindRegister("B")->SetCachedValue(0x55);
  d->FindRegister("C")->SetCachedValue(0x66);
  // The written value has no bits past bit 31, so B and C are cleared.
  w->SetCachedValue(0x12345678);
  EXPECT_EQ(d->FindRegister("A")->GetCachedValue(), 0x12345678);
  EXPECT_EQ(d->FindRegister("B")->GetCachedValue(), 0);
  EXPECT_EQ(d->FindRegister("C")->GetCachedValue(), 0);
  // B's bits lie above bit 31, so W still reads only A's value.
  d->FindRegister("B")->SetCachedValue(-1);
  EXPECT_EQ(w->GetCachedValue(), 0x12345678);
}

TEST(RegisterValue, ComponentQueries) {
  auto d = Load(
      "i1, s\"LOW\", i300, i3, i5, s\"RW\", i0, i0, i2,\ni2, s\"HIGH\", i17, i0, i8, s\"RW\",\n"
      "i3, s\"WORD\", s\"LOW HIGH\", s\"\",\n");
  CRegister* w = d->FindRegister("WORD");
  // Component 0 is LOW, whose line gives subaddress 300, bit 3, width 5 and protocol 2.
  EXPECT_EQ(w->ComponentWidth(0), 5u);
  EXPECT_EQ(w->ComponentSubaddress(0), 300u);
  EXPECT_EQ(w->ComponentProtocol(0), 2);
  EXPECT_EQ(w->ComponentBitPosition(0), 3);
  // Index 2 lies past the two components and gives width 0 and protocol 6; a simple register
  // answers index 0 the same way.
  EXPECT_EQ(w->ComponentWidth(2), 0u);
  EXPECT_EQ(w->ComponentProtocol(2), 6);
  CRegister* low = d->FindRegister("LOW");
  EXPECT_EQ(low->ComponentProtocol(0), 6);
  EXPECT_EQ(low->ComponentWidth(0), 0u);
}

TEST(RegisterValue, ValueNamesIterateNewestFirst) {
  auto d = Load("i1, s\"R\", i16, i0, i8, s\"RW\",\n");
  CRegister* r = d->FindRegister("R");
  r->AddValueName(1, "A");
  r->AddValueName(2, "B");
  // Adding names does not start an iteration; ResetValueNames has to be called first.
  EXPECT_FALSE(r->HasMoreValueNames());
  r->ResetValueNames();
  int32_t n = 0;
  ASSERT_TRUE(r->HasMoreValueNames());
  EXPECT_EQ(*r->NextValueName(&n), "B");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(*r->NextValueName(&n), "A");
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(r->HasMoreValueNames());
  EXPECT_EQ(r->NextValueName(&n), nullptr);
}

TEST(RegisterValue, PreviousRegisterWalksDownSkippingComponentsAndAmpersands) {
  auto d = Load(
      "i1, s\"A\", i16, i0, i8, s\"RW\",\ni2, s\"B\", i17, i0, i8, s\"RW\",\n"
      "i3, s\"X&Y\", i18, i0, i8, s\"RW\",\ni4, s\"C\", s\"B\", s\"\",\ni6, s\"D\", i19, i0, i8, s\"RO\",\n");
  std::vector<std::string> seen;
  // Starting from nullptr begins at the last register. The walk returns D (RO included), C and A,
  // and skips X&Y for its '&' and B because it is a component of C.
  for (CRegister* r = d->PreviousRegister(nullptr); r; r = d->PreviousRegister(r))
    seen.push_back(r->GetName());
  EXPECT_EQ(seen, (std::vector<std::string>{"D", "C", "A"}));
}

}  // namespace orvik::regaccess
