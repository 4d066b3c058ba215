// Value names, ranges, defaults, attributes, layout, help texts and iteration through the
// exports (no bus traffic).
#include <string>
#include <vector>

#include "ole_text_reader.h"
#include "register_bus_fixture.h"

using RegisterQueries = RegisterBusTest;

// HasListValue is 0 until ValueListReset starts the walk. Names then come newest first (Fast 2
// before Slow 1), and GetNumericValue gives 0 for an unknown name.
TEST_F(RegisterQueries, ValueNamesIterateNewestFirst) {
  Init();
  VexRegisterHandle mode = Reg("MODE");
  EXPECT_EQ(HasListValue(mode), 0) << "before the first reset";
  ValueListReset(mode);
  std::vector<std::pair<std::string, int>> seen;
  while (HasListValue(mode)) {
    int number = -1;
    std::string name = GetListValue(mode, &number);
    seen.emplace_back(name, number);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"Fast", 2}, {"Slow", 1}}));
  EXPECT_EQ(GetNumericValue(mode, "Slow"), 1);
  EXPECT_EQ(GetNumericValue(mode, "Turbo"), 0);

  // The VB variant returns OLE strings, taken and freed by TakeOle, and an empty one once the list
  // is exhausted.
  VBValueListReset("REGS", "MODE");
  EXPECT_EQ(VBHasListValue("REGS", "MODE"), 1);
  int number = 0;
  EXPECT_EQ(TakeOle(VBGetListValue("REGS", "MODE", &number)), "Fast");
  EXPECT_EQ(number, 2);
  EXPECT_EQ(TakeOle(VBGetListValue("REGS", "MODE", &number)), "Slow");
  EXPECT_EQ(TakeOle(VBGetListValue("REGS", "MODE", &number)), "");
  EXPECT_EQ(TakeLog(), "");
  EXPECT_TRUE(boxes_.Seen().empty());
}

// IterateRanges fills one range and sets *index to the next, or to 0 after the last, so MODE
// yields 0..2 then 5..7. Without range texts the single range comes from the width: 8 unsigned
// bits give 0..255, and 2 signed bits give -2..1.
TEST_F(RegisterQueries, RangesFromTextsOrFromTheWidth) {
  Init();
  int index = 0, low = -9, high = -9;
  EXPECT_EQ(IterateRanges(Reg("MODE"), &index, &low, &high), 0);
  EXPECT_EQ(std::vector<int>({index, low, high}), std::vector<int>({1, 0, 2}));
  EXPECT_EQ(IterateRanges(Reg("MODE"), &index, &low, &high), 0);
  EXPECT_EQ(std::vector<int>({index, low, high}), std::vector<int>({0, 5, 7}));

  index = 0;
  EXPECT_EQ(IterateRanges(Reg("R11"), &index, &low, &high), 0);
  EXPECT_EQ(std::vector<int>({index, low, high}), std::vector<int>({0, 0, 255}));
  EXPECT_EQ(IterateRanges(Reg("NIB"), &index, &low, &high), 0);  // signed, 2 bits
  EXPECT_EQ(std::vector<int>({index, low, high}), std::vector<int>({0, -2, 1}));
  // An index past the ranges ends the walk with index 0.
  index = 4;
  EXPECT_EQ(IterateRanges(Reg("R11"), &index, &low, &high), 0);
  EXPECT_EQ(index, 0);

  // Handle 0 returns 5, resets the index and raises exactly one box.
  index = 7;
  EXPECT_EQ(IterateRanges(0, &index, &low, &high), 5);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, ErrorBoxText("Invalid register handle"));
  index = 0;
  EXPECT_EQ(VBIterateRanges("REGS", "MODE", &index, &low, &high), 0);
  EXPECT_EQ(index, 1);
}

TEST_F(RegisterQueries, DefaultsAndAttributes) {
  Init();
  EXPECT_EQ(GetDefaultValue(Reg("R10")), 17);
  EXPECT_EQ(HasDefaultValue(Reg("R10")), 1);
  EXPECT_EQ(HasDefaultValue(Reg("R11")), 1) << "a simple register always holds its line's default";
  EXPECT_EQ(HasDefaultValue(Reg("WORD")), 0) << "a composite has none";
  // A composite reports -1 here, matching the 0 from HasDefaultValue.
  EXPECT_EQ(GetDefaultValue(Reg("WORD")), -1);
  EXPECT_EQ(VexGetDefaultValue("REGS", "MODE"), 1);
  EXPECT_EQ(VexHasDefaultValue("REGS", "MODE"), 1);

  EXPECT_EQ(IsSigned(Reg("NIB")), 1);
  EXPECT_EQ(IsSigned(Reg("R11")), 0);
  EXPECT_EQ(IsHidden(Reg("WORD")), 1);
  EXPECT_EQ(VBIsHidden("REGS", "R11"), 0);
  // RegAccessMode and VBRegOrgAccessMode differ for STAT, 1 against 3, but agree for LE16.
  EXPECT_EQ(RegAccessMode(Reg("STAT")), 1);
  EXPECT_EQ(RegAccessMode(Reg("LE16")), 2);
  EXPECT_EQ(VBRegAccessMode("REGS", "R11"), 3);
  EXPECT_EQ(VBRegOrgAccessMode("REGS", "STAT"), 3) << "F1";
  EXPECT_EQ(VBRegOrgAccessMode("REGS", "LE16"), 2);
  EXPECT_EQ(VBRegUserAttribute("REGS", "NIB"), 5);
  EXPECT_EQ(VBRegUserAttribute("REGS", "R11"), 0);
  EXPECT_EQ(VBRegType("REGS", "R11"), 1);
  EXPECT_EQ(VBRegType("REGS", "CFG"), 2);
  EXPECT_EQ(VBRegType("REGS", "WORD"), 0);
  EXPECT_EQ(VBRegEndian("REGS", "R11"), 2);
  EXPECT_EQ(VBRegEndian("REGS", "LE16"), 1);
  EXPECT_TRUE(boxes_.Seen().empty());
}

// GetRegisterAddress can return nonzero and still store the address, as for XSUB. For a composite
// it stores nothing, and handle 0 gives 17.
TEST_F(RegisterQueries, AddressAndLayout) {
  Init();
  int address = -1;
  EXPECT_EQ(GetRegisterAddress(Reg("R12"), &address), 0);
  EXPECT_EQ(address, 18);
  address = -1;
  EXPECT_EQ(GetRegisterAddress(Reg("XSUB"), &address), 14) << "explicit subaddress";
  EXPECT_EQ(address, 200) << "stored all the same";
  address = -1;
  EXPECT_EQ(GetRegisterAddress(Reg("WORD"), &address), 14);
  EXPECT_EQ(address, -1) << "a composite stores nothing";
  EXPECT_EQ(VBGetRegisterAddress("REGS", "R10", &address), 0);
  EXPECT_EQ(address, 16);
  EXPECT_EQ(GetRegisterAddress(0, &address), 17);

  // GetRegLayoutEx fills the component at *index and moves *index on. For WORD, component 0
  // (subaddress 48) sets it to 1, and component 1 (subaddress 49) sets it back to 0.
  int index = 3;
  VexRegisterLayout layout{-1, -1, -1, -1};
  EXPECT_EQ(GetRegLayoutEx(Reg("NIB"), &index, &layout), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(std::vector<int>({layout.subaddress, layout.bitOffset, layout.width, layout.protocol}),
            std::vector<int>({32, 4, 2, 1}));
  index = 0;
  EXPECT_EQ(GetRegLayoutEx(Reg("OFS4"), &index, &layout), 0);
  // bitOffset counts bits, so four bytes show as 4 * 8 = 32.
  EXPECT_EQ(layout.bitOffset, 32) << "offset 4 bytes";

  index = 0;
  EXPECT_EQ(GetRegLayoutEx(Reg("WORD"), &index, &layout), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(std::vector<int>({layout.subaddress, layout.bitOffset, layout.width, layout.protocol}),
            std::vector<int>({48, 0, 8, 1}));
  VexRegisterLayoutShort shortLayout{-1, -1, -1};
  EXPECT_EQ(VBGetRegLayout("REGS", "WORD", &index, &shortLayout), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(std::vector<int>({shortLayout.subaddress, shortLayout.bitOffset, shortLayout.width}),
            std::vector<int>({49, 0, 8}));
  // Index 2 on the two-component WORD returns 18 and a width of 0.
  index = 2;
  EXPECT_EQ(GetRegLayoutEx(Reg("WORD"), &index, &layout), 18) << "past the last component";
  EXPECT_EQ(layout.width, 0);
  index = 0;
  // For XSUB the layout call also returns 14 while still filling protocol 5.
  EXPECT_EQ(VBGetRegLayoutEx("REGS", "XSUB", &index, &layout), 14);
  EXPECT_EQ(layout.protocol, 5);
  EXPECT_TRUE(boxes_.Seen().size() == 1u) << "only the handle check of handle 0";
}

// GetHelpString returns nullptr for a register without help but "" for handle 0. The OLE variants
// turn both into empty text, and only the unknown name raises a box.
TEST_F(RegisterQueries, HelpTexts) {
  Init();
  EXPECT_STREQ(GetHelpString(Reg("R10")), "First register");
  EXPECT_EQ(GetHelpString(Reg("R11")), nullptr);
  EXPECT_STREQ(GetHelpString(0), "");
  EXPECT_STREQ(GetRegisterHelpString("REGS", "MODE"), "Speed, as a value name");
  EXPECT_EQ(TakeOle(GetRegisterHelpHLSTR("REGS", "R10")), "First register");
  EXPECT_EQ(TakeOle(VBGetRegisterHelpString("REGS", "R11")), "");
  EXPECT_TRUE(boxes_.Seen().empty());
  EXPECT_EQ(TakeOle(VBGetRegisterHelpString("REGS", "NOPE")), "");
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{ErrorBoxText("\nUnknown Register: NOPE")});
}

// Each call takes the previous register's handle in reg, writes the next one from the highest id
// down, and sets reg to 0 at the end. Entries read name/width/access. A&B, which has a handle at
// id 18, is not listed.
TEST_F(RegisterQueries, IterationByDescendingIdSkipsComponentsAndAmpersands) {
  Init();
  std::vector<std::string> names;
  VexRegisterHandle reg = 0;
  for (;;) {
    char name[80] = "";
    short width = -1, access = -1;
    IterateRegister(regs_, &reg, name, &width, &access);
    if (reg == 0) break;
    names.push_back(std::string(name) + "/" + std::to_string(width) + "/" + std::to_string(access));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"MODE/3/3", "CFG/8/3", "XSUB/8/3", "WOREG/8/1", "STAT/8/2", "GO/0/1",
                                      "OFS4/8/1", "OFS1/8/1", "ARR1/16/1", "ARR0/16/1", "LE16/16/1",
                                      "BE16/16/3", "WORD/16/3", "NIB/2/3", "R12/8/3", "R11/8/3", "R10/8/3"}));
  reg = 0;
  short width = 0, access = 0;
  EXPECT_EQ(TakeOle(VBIterateRegister("REGS", &reg, &width, &access)), "MODE");
  EXPECT_EQ(reg, Reg("MODE"));
  // Starting from R10, the last in the walk, the VB variant returns "noRegister" and sets reg to
  // 0.
  reg = Reg("R10");
  EXPECT_EQ(TakeOle(VBIterateRegister("REGS", &reg, &width, &access)), "noRegister");
  EXPECT_EQ(reg, 0u);
  reg = Reg("R11");
  // Device handle 0 ends the walk at once.
  IterateRegister(0, &reg, nullptr, &width, &access);
  EXPECT_EQ(reg, 0u);
}

// Lookups by name and by id give the same handle as Reg. Id 21 and id -1 give 0 without a box.
TEST_F(RegisterQueries, HandlesByNameAndId) {
  Init();
  EXPECT_EQ(NNReg("REGS", "R11"), Reg("R11")) << "one register keeps one handle";
  EXPECT_EQ(NIReg("REGS", 2), Reg("R11"));
  EXPECT_EQ(DIReg(regs_, 20), Reg("MODE"));
  EXPECT_EQ(DIReg(regs_, 21), 0u);
  EXPECT_EQ(DIReg(regs_, 18), Reg("A&B"));
  EXPECT_EQ(NIReg("REGS", -1), 0u);
  EXPECT_TRUE(boxes_.Seen().empty());
  // The unknown name and the null name raise one box each, and the unknown device raises two, four
  // in all.
  EXPECT_EQ(NNReg("REGS", "NOPE"), 0u);
  EXPECT_EQ(NNReg("GHOST", "R11"), 0u);
  EXPECT_EQ(DNReg(regs_, nullptr), 0u);
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{ErrorBoxText("\nUnknown Register: NOPE"),
                                                      ErrorBoxText("Could not find configuration for GHOST"),
                                                      ErrorBoxText("\nUnknown device: GHOST"),
                                                      ErrorBoxText("\nUnknown Register: ")}));
  // GetTotalMemory reports 0 here, and VBDumpMemoryMap sends nothing over the bus.
  EXPECT_EQ(GetTotalMemory(), 0);
  VBDumpMemoryMap(7);
  EXPECT_EQ(TakeLog(), "");
}
