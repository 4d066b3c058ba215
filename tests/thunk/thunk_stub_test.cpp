// The stubs of Tolvan32.DLL as the cross assembler builds them, run instruction by
// instruction in an x86 emulator, with the platform's thunk layer played by the test:
// ThunkConnect32 checks the block against a 16-bit side's block, fills the target-table
// pointer and writes the QT_Thunk and FT_Prolog relays into the block at the offsets the
// block names; QT_Thunk records the 16:16 target in EDX and the 16-bit argument bytes;
// the pointer-mapping services map and record.  Every one of the 36 functions is called
// from the function table below (the bus library's own list of the 16-bit functions, kept
// apart from the table that generates the stubs) with several 16-bit results.

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coff_object.h"
#include "thunk_data.h"

namespace orvik::thunk_test {
namespace {

// ---- The 16-bit functions: entry index, arguments and result form -----------------------

enum class Arg { kW16, kD32, kPtr };
// How a 16-bit DX:AX answer becomes the stub's 32-bit result: kW16Zero zero-extends AX, kW16Sign
// sign-extends it, and kW16Raw defines only the low word. kD32 joins DX:AX, kBool tests AX alone,
// and kPtr maps a nonzero DX:AX to a flat pointer; Widen below spells this out.
enum class Result { kNone, kW16Zero, kW16Sign, kW16Raw, kD32, kBool, kPtr };

// One 16-bit function. The stub's symbol is the name with a leading underscore, and `entry` is the
// index the relays use to pick the target from the 16-bit side's table.
struct Function {
  const char* name;
  std::uint32_t entry;
  // Argument k lies in the stub's frame at EBP+8+4k, and that is the slot an SMapLS_IP_EBP_n
  // service for a pointer argument reads.
  std::vector<Arg> arguments;  // first to last
  Result result;
};

using A = Arg;
using R = Result;
// The entries run 0x00 to 0x23 without gaps, so entry e sits at row e and there are 36 rows; the
// big test asserts that count against kEntryCount.
const Function kFunctions[] = {
    {"getCStringLen", 0x00, {A::kPtr}, R::kW16Sign},
    {"copyCtoVBString", 0x01, {A::kPtr, A::kPtr, A::kW16}, R::kBool},
    {"icpTracer", 0x02, {A::kW16, A::kW16, A::kW16, A::kW16, A::kPtr, A::kPtr, A::kPtr}, R::kW16Sign},
    {"i2cTraceTime", 0x03, {}, R::kNone},
    {"i2cTracePrint", 0x04, {A::kPtr}, R::kNone},
    {"i2cSwitchTraceOn", 0x05, {A::kPtr}, R::kNone},
    {"i2cSwitchTraceOff", 0x06, {}, R::kNone},
    {"i2cSettingsAreValid", 0x07, {A::kD32, A::kPtr}, R::kW16Sign},
    {"i2cSetIOAddress", 0x08, {A::kD32, A::kW16}, R::kNone},
    {"i2cSetDeviceAddress", 0x09, {A::kD32, A::kW16}, R::kNone},
    {"i2cSetInterfaceType", 0x0A, {A::kD32, A::kW16}, R::kNone},
    {"i2cGetDeviceAddress", 0x0B, {A::kD32}, R::kW16Zero},
    {"i2cGetIOAddress", 0x0C, {A::kD32}, R::kW16Zero},
    {"i2cGetInterfaceTypeAtIOAddress", 0x0D, {A::kW16}, R::kW16Raw},
    {"getPortNumberOfIOAddress", 0x0E, {A::kW16}, R::kW16Zero},
    {"getIOAddressOfPortNumber", 0x0F, {A::kW16}, R::kW16Zero},
    {"getNumberOfPrinterPorts", 0x10, {}, R::kW16Zero},
    {"i2cSetTimeout", 0x11, {A::kD32, A::kW16}, R::kNone},
    {"i2cGetTimeout", 0x12, {A::kD32}, R::kW16Zero},
    {"i2cSetBitrate", 0x13, {A::kD32, A::kD32}, R::kNone},
    {"i2cGetBitrate", 0x14, {A::kD32}, R::kD32},
    {"i2cGetVersion", 0x15, {}, R::kW16Zero},
    {"i2cGetVersionString", 0x16, {}, R::kPtr},
    {"i2cSetPrinterPort", 0x17, {A::kD32, A::kW16}, R::kBool},
    {"i2cGetExtendedErrorMessage", 0x18, {}, R::kPtr},
    {"i2cGetErrorMessage", 0x19, {}, R::kPtr},
    {"i2cGetErrorNumber", 0x1A, {}, R::kW16Sign},
    {"i2cGetInterfaceType", 0x1B, {A::kD32}, R::kW16Raw},
    {"i2cErrorsOccurred", 0x1C, {}, R::kBool},
    {"i2cWriteAfterRestartEx", 0x1D, {A::kD32, A::kPtr, A::kW16, A::kW16}, R::kW16Sign},
    {"i2cReadAfterRestartEx", 0x1E, {A::kD32, A::kPtr, A::kW16, A::kPtr, A::kW16}, R::kW16Sign},
    {"i2cWriteEx", 0x1F, {A::kD32, A::kPtr, A::kW16}, R::kW16Sign},
    {"i2cReadEx", 0x20, {A::kD32, A::kPtr, A::kW16}, R::kW16Sign},
    {"i2cClose", 0x21, {A::kD32}, R::kNone},
    {"i2cOpen", 0x22, {A::kW16}, R::kD32},
    {"i2c_MsgBox", 0x23, {}, R::kNone},
};
// The number of targets the constructor writes into the 16-bit side's table; it must equal the
// size of kFunctions.
constexpr std::uint32_t kEntryCount = 36;

// ---- The platform's 32-to-16-bit block layout ---------------------------------------------

constexpr std::uint32_t kLs01 = 0x3130534C;  // "LS01"
// Byte offsets of the 32-bit fields in the block header; the two relay fields hold offsets
// relative to the block start, not addresses.
constexpr std::uint32_t kAtSignature = 0x00, kAtChecksum = 0x04, kAtTargetTable = 0x08;
constexpr std::uint32_t kAtLateBinding = 0x0C, kAtFlags = 0x10, kAtReserved1 = 0x14, kAtReserved2 = 0x18;
constexpr std::uint32_t kAtQtRelayOffset = 0x1C, kAtFtPrologRelayOffset = 0x20, kHeaderSize = 0x24;
// Bytes kept for the QT_Thunk relay. The relay QtThunkRelay builds is 19 bytes (2+3+3+4+1+4+2), so
// it fits; the FT_Prolog relay is 16 bytes.
constexpr std::uint32_t kQtRelayArea = 32;
// QT_Thunk takes the 16-bit argument bytes from just above its return address up to EBP-0x40. A
// stub that pushed more would reach into this area, and Serve reports that.
constexpr std::uint32_t kFrameScratch = 0x40;  // the 16-bit arguments lie from ESP up to EBP-0x40

// The relays the connection writes: QT_Thunk's takes the entry index from [EBP-4].
std::vector<std::uint8_t> QtThunkRelay(std::uint32_t targetTable, std::uint32_t qtThunk) {
  // Clearing ECX before loading CL makes ECX the zero-extended byte at [EBP-4], so the index lies
  // in 0..255 and selects a 4-byte entry. EDX receives the 16:16 target, and EAX is overwritten by
  // the jump address.
  std::vector<std::uint8_t> code = {0x33, 0xC9,         // xor ecx, ecx
                                    0x8A, 0x4D, 0xFC,   // mov cl, [ebp-4]
                                    0x8B, 0x14, 0x8D};  // mov edx, [4*ecx + targetTable]
  // Addresses are emitted little-endian: targetTable 0x7FD00000 gives the bytes 00 00 D0 7F.
  for (int b = 0; b < 4; ++b) code.push_back(static_cast<std::uint8_t>(targetTable >> 8 * b));
  code.push_back(0xB8);  // mov eax, QT_Thunk
  for (int b = 0; b < 4; ++b) code.push_back(static_cast<std::uint8_t>(qtThunk >> 8 * b));
  code.insert(code.end(), {0xFF, 0xE0});  // jmp eax
  return code;
}

// Unlike the QT_Thunk relay, this one takes the index from CL. The push followed by ret jumps to
// FT_Prolog without touching any register besides EDX, and ret pops the address it pushed.
std::vector<std::uint8_t> FtPrologRelay(std::uint32_t targetTable, std::uint32_t ftProlog) {
  std::vector<std::uint8_t> code = {0x0F, 0xB6, 0xD1,   // movzx edx, cl
                                    0x8B, 0x14, 0x95};  // mov edx, [4*edx + targetTable]
  for (int b = 0; b < 4; ++b) code.push_back(static_cast<std::uint8_t>(targetTable >> 8 * b));
  code.push_back(0x68);  // push FT_Prolog
  for (int b = 0; b < 4; ++b) code.push_back(static_cast<std::uint8_t>(ftProlog >> 8 * b));
  code.push_back(0xC3);  // ret
  return code;
}

// ---- The emulated machine -----------------------------------------------------------------

constexpr std::uint32_t kImageBase = 0x10000000;
// A 64 KB stack from 1 MB up, far below the image at kImageBase.
constexpr std::uint32_t kStackBase = 0x00100000, kStackSize = 0x10000;
constexpr std::uint32_t kSixteenBitSide = 0x7FD00000;  // the 16-bit side's table of targets
constexpr std::uint32_t kImportTable = 0x7FE00000;
constexpr std::uint32_t kServices = 0x7FF00000;
// Lies past the 16 service slots (16 × 16 = 0x100 bytes) and outside the hooked range, so reaching
// it ends uc_emu_start instead of running Serve.
constexpr std::uint32_t kExit = kServices + 0xF00;

// What QT_Thunk saw.
struct ThunkCall {
  // Read from EDX on entry to QT_Thunk, so it shows what the relay loaded from the target table.
  std::uint32_t target = 0;                      // EDX: the 16:16 address called
  std::vector<std::uint8_t> arguments;           // the bytes from ESP (past the return address) to EBP-0x40
  // Eight slots, EBP+8 to EBP+36, read as they were when QT_Thunk ran, after the SMapLS services
  // had replaced flat pointers with 16:16 ones.
  std::map<std::uint32_t, std::uint32_t> slots;  // frame offset -> 16:16 pointer in the slot
  std::map<std::uint32_t, std::uint32_t> mappings;  // 16:16 -> flat, the mappings then alive
};

// A Unicorn x86 machine that holds the linked stub object and plays KERNEL32's thunk services. The
// stubs call the services through an import table, and the services are HLT-filled addresses whose
// code hook runs Serve, which does the work and returns to the caller like a standard-call
// function.
class ThunkMachine {
 public:
  // Linking at kImageBase resolves each `__imp__` symbol to a slot of kImportTable through
  // ImportSlot. The slots are filled further down with the service addresses.
  ThunkMachine() : object_(TOLVAN32_STUBS_OBJECT) {
    EXPECT_EQ(uc_open(UC_ARCH_X86, UC_MODE_32, &uc_), UC_ERR_OK);
    object_.Link(kImageBase, [this](const std::string& name) { return ImportSlot(name); });
    for (const CoffSection& s : object_.Sections()) {
      // Rounds the section up to whole pages for uc_mem_map, for example 0x1234 bytes becomes
      // 0x2000. A size of zero is still given one page.
      const std::uint32_t size = (static_cast<std::uint32_t>(s.bytes.size()) + 0xFFF) & ~0xFFFu;
      Check(uc_mem_map(uc_, s.address, size ? size : 0x1000, UC_PROT_ALL));
      if (!s.bytes.empty()) Check(uc_mem_write(uc_, s.address, s.bytes.data(), s.bytes.size()));
    }
    Check(uc_mem_map(uc_, kStackBase, kStackSize, UC_PROT_READ | UC_PROT_WRITE));
    Check(uc_mem_map(uc_, kSixteenBitSide, 0x1000, UC_PROT_READ));
    // Entry e gets TargetOf(e), so QT_Thunk's EDX shows which entry the relay indexed.
    for (std::uint32_t e = 0; e < kEntryCount; ++e) Write32(kSixteenBitSide + 4 * e, TargetOf(e));
    Check(uc_mem_map(uc_, kImportTable, 0x1000, UC_PROT_READ));
    Check(uc_mem_map(uc_, kServices, 0x1000, UC_PROT_READ | UC_PROT_EXEC));
    // Each service address holds valid code for the code hook to fire on. Any address in the page
    // that the hook does not redirect executes HLT.
    std::vector<std::uint8_t> halts(0x1000, 0xF4);
    Check(uc_mem_write(uc_, kServices, halts.data(), halts.size()));
    // All 16 services get a slot, but ImportSlot hands out only the first 14; the other two are
    // reached through the relays that Connect writes.
    for (std::size_t i = 0; i < services_.size(); ++i) {
      const std::uint32_t target = ServiceAddress(i);
      Check(uc_mem_write(uc_, kImportTable + 4 * i, &target, 4));
    }
    // The hook covers the service slots but ends below kExit, so the return to kExit is not taken
    // for a service call.
    Check(uc_hook_add(uc_, &hook_, UC_HOOK_CODE, reinterpret_cast<void*>(&ThunkMachine::OnService), this,
                      kServices, kServices + 0xEFF));
  }
  ~ThunkMachine() { uc_close(uc_); }

  std::uint32_t Symbol(const std::string& name) const { return object_.SymbolAddress(name); }
  // The 32-to-16-bit data block the stubs hand to ThunkConnect32.
  std::uint32_t Block() const { return Symbol("_thk_ThunkData32"); }
  std::uint32_t Read32(std::uint32_t at) {
    std::uint32_t v = 0;
    Check(uc_mem_read(uc_, at, &v, 4));
    return v;
  }
  std::vector<std::uint8_t> ReadBytes(std::uint32_t at, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    Check(uc_mem_read(uc_, at, bytes.data(), count));
    return bytes;
  }
  void Write32(std::uint32_t at, std::uint32_t v) { Check(uc_mem_write(uc_, at, &v, 4)); }

  // Standard-call invocation of the code at `address`; returns EAX.  Checks that the callee
  // removed its arguments and kept the registers the convention says it must keep.
  std::uint32_t Call(std::uint32_t address, const std::vector<std::uint32_t>& arguments) {
    // Top of the argument area, 0x0010FF00, which leaves 0x100 bytes above it unused.
    std::uint32_t esp = kStackBase + kStackSize - 0x100;
    const std::uint32_t top = esp;
    // Pushing from the last argument makes the first one lowest, just above the return address
    // kExit, as a standard call lays them out.
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) Push(esp, *it);
    Push(esp, kExit);
    // Sentinel values for the registers a standard-call callee must keep, checked after the run.
    // EAX is preset so a stale value is recognizable.
    const std::uint32_t ebp = 0x0EB0EB00, ebx = 0x0B0B0B0B, esi = 0x05105105, edi = 0x0D10D10D;
    SetReg(UC_X86_REG_ESP, esp);
    SetReg(UC_X86_REG_EBP, ebp);
    SetReg(UC_X86_REG_EBX, ebx);
    SetReg(UC_X86_REG_ESI, esi);
    SetReg(UC_X86_REG_EDI, edi);
    SetReg(UC_X86_REG_EAX, 0xA5A5A5A5);
    // The limit of 100000 instructions stops a stub that never reaches kExit. A callee that pops
    // its k arguments with ret 4k leaves ESP back at `top`.
    const uc_err err = uc_emu_start(uc_, address, kExit, 0, 100000);
    EXPECT_EQ(err, UC_ERR_OK) << uc_strerror(err);
    EXPECT_EQ(Reg(UC_X86_REG_EIP), kExit);
    EXPECT_EQ(Reg(UC_X86_REG_ESP), top) << "arguments not removed as the standard call says";
    EXPECT_EQ(Reg(UC_X86_REG_EBP), ebp);
    EXPECT_EQ(Reg(UC_X86_REG_EBX), ebx);
    EXPECT_EQ(Reg(UC_X86_REG_ESI), esi);
    EXPECT_EQ(Reg(UC_X86_REG_EDI), edi);
    return Reg(UC_X86_REG_EAX);
  }

  // The 16-bit side's block "thk_ThunkData16", as far as the connection compares it.
  std::uint32_t sixteenBitSignature = kLs01;
  // Defaults to the value built into the block, so the connection succeeds unless a test changes
  // one side.
  std::uint32_t sixteenBitChecksum = THUNK_LINK_CHECKSUM;
  // What a successful connection answers, and what the 16-bit function returns in DX:AX.
  std::uint32_t connectAnswer = 1;
  std::uint16_t resultAx = 0, resultDx = 0;

  // What the platform side saw.
  std::vector<std::string> events;
  std::vector<ThunkCall> thunkCalls;
  std::vector<std::uint32_t> connectArguments;
  std::vector<std::string> connectNames;
  // Filled by SMapLS and emptied by SUnMapLS; it must be empty after each complete stub call.
  std::map<std::uint32_t, std::uint32_t> liveMappings;  // 16:16 -> flat

  // For example, entry 0x22 gives 0x47002210.
  static std::uint32_t TargetOf(std::uint32_t entry) { return 0x47000000 | entry << 8 | 0x10; }
  // XOR with 0x00F0F000 makes each mapped pointer differ from its segptr. For example, 0x3F010004
  // gives 0x3FF1F004.
  static std::uint32_t FlatOfMapSL(std::uint32_t segptr) { return segptr ^ 0x00F0F000; }

 private:
  // Fails the test with Unicorn's message whenever a call does not return UC_ERR_OK.
  static void Check(uc_err e) { ASSERT_EQ(e, UC_ERR_OK) << uc_strerror(e); }
  std::uint32_t Reg(int r) {
    std::uint32_t v = 0;
    uc_reg_read(uc_, r, &v);
    return v;
  }
  void SetReg(int r, std::uint32_t v) { uc_reg_write(uc_, r, &v); }
  void Push(std::uint32_t& esp, std::uint32_t value) {
    esp -= 4;
    Write32(esp, value);
  }
  void WriteBytes(std::uint32_t at, const std::vector<std::uint8_t>& bytes) {
    Check(uc_mem_write(uc_, at, bytes.data(), bytes.size()));
  }
  // Stops at a NUL, at an unreadable byte or after 64 characters, so a bad pointer from the stub
  // cannot run on without end.
  std::string ReadText(std::uint32_t at) {
    std::string s;
    for (char c; uc_mem_read(uc_, at++, &c, 1) == UC_ERR_OK && c && s.size() < 64;) s += c;
    return s;
  }

  // The services: the 14 names Tolvan32.DLL imports from KERNEL32 (the import table's
  // order), then the two the relays reach.
  const std::vector<std::string> services_ = {"ThunkConnect32@24",  "MapSL@4",
                                              "SMapLS_IP_EBP_8",    "SMapLS_IP_EBP_12",
                                              "SMapLS_IP_EBP_20",   "SMapLS_IP_EBP_24",
                                              "SMapLS_IP_EBP_28",   "SMapLS_IP_EBP_32",
                                              "SUnMapLS_IP_EBP_8",  "SUnMapLS_IP_EBP_12",
                                              "SUnMapLS_IP_EBP_20", "SUnMapLS_IP_EBP_24",
                                              "SUnMapLS_IP_EBP_28", "SUnMapLS_IP_EBP_32",
                                              "QT_Thunk",           "FT_Prolog"};
  // Only the first 14 names of services_ may be imported by the stubs. QT_Thunk and FT_Prolog are
  // called only through the relays.
  static constexpr std::size_t kImportCount = 14;
  // Returns services_.size() for an unknown name, which ImportSlot rejects as at least
  // kImportCount.
  std::size_t Index(const std::string& name) const {
    for (std::size_t i = 0; i < services_.size(); ++i)
      if (services_[i] == name) return i;
    return services_.size();
  }
  // Slots are 16 bytes apart: QT_Thunk at index 14 sits at kServices+0xE0.
  static std::uint32_t ServiceAddress(std::size_t i) {
    return kServices + 16 * static_cast<std::uint32_t>(i);
  }
  // Strips "__imp__" and maps the name to its import-table slot. For example, "__imp__MapSL@4" is
  // index 1, which gives 0x7FE00004.
  std::uint32_t ImportSlot(const std::string& symbol) {
    const std::string prefix = "__imp__";
    const std::size_t i =
        symbol.compare(0, prefix.size(), prefix) == 0 ? Index(symbol.substr(prefix.size())) : 0;
    if (i >= kImportCount) {
      ADD_FAILURE() << "the stubs refer to " << symbol << ", which is no KERNEL32 import of theirs";
      return 0;
    }
    return kImportTable + 4 * static_cast<std::uint32_t>(i);
  }

  // The loaded section that holds `address`, or null.
  const CoffSection* SectionOf(std::uint32_t address) const {
    // Matches only addresses inside a section's bytes, so a relay area past the end of the
    // section's data is not found.
    for (const CoffSection& s : object_.Sections())
      if (address >= s.address && address - s.address < s.bytes.size()) return &s;
    return nullptr;
  }

  // ThunkConnect32 of a 32-to-16-bit block: compare with the 16-bit side's block, then fill
  // the target-table pointer and write both relays where the block says.
  std::uint32_t Connect(std::uint32_t block) {
    // Both sides must carry the signature, and the checksums must match. Any difference refuses
    // the connection before the block is written.
    if (Read32(block + kAtSignature) != kLs01 || sixteenBitSignature != kLs01) return 0;
    if (Read32(block + kAtChecksum) != sixteenBitChecksum) return 0;
    const CoffSection* section = SectionOf(block);
    // Relay addresses are computed from the block's own offsets, so the stubs choose where the
    // relays go.
    const std::uint32_t qtRelay = block + Read32(block + kAtQtRelayOffset);
    const std::uint32_t ftRelay = block + Read32(block + kAtFtPrologRelayOffset);
    const std::vector<std::uint8_t> qtCode = QtThunkRelay(kSixteenBitSide, ServiceAddress(Index("QT_Thunk")));
    const std::vector<std::uint8_t> ftCode =
        FtPrologRelay(kSixteenBitSide, ServiceAddress(Index("FT_Prolog")));
    // Both relays must lie in writable section bytes after the header and must not overlap; the QT
    // relay needs its full 32-byte area and the FT relay its 16 bytes of code. For example, with
    // the QT relay at block+0x24, the FT relay must start at block+0x44 or later, or end by
    // block+0x24.
    const bool roomForBoth =
        section != nullptr && section->writable && qtRelay >= block + kHeaderSize &&
        ftRelay >= block + kHeaderSize &&
        (ftRelay >= qtRelay + kQtRelayArea || qtRelay >= ftRelay + ftCode.size()) &&
        std::max(qtRelay + kQtRelayArea, ftRelay + static_cast<std::uint32_t>(ftCode.size())) <=
            section->address + section->bytes.size();
    if (!roomForBoth) {
      ADD_FAILURE() << "the block has no writable room for the relays at the offsets it names";
      return 0;
    }
    // Written only after every check passes, so a refused connection leaves the field at zero,
    // which the mismatch test checks.
    Write32(block + kAtTargetTable, kSixteenBitSide);
    WriteBytes(qtRelay, qtCode);
    WriteBytes(ftRelay, ftCode);
    return connectAnswer;
  }

  // A static trampoline with the code-hook signature that Unicorn calls; `self` is the machine
  // passed to uc_hook_add.
  static void OnService(uc_engine*, std::uint64_t address, std::uint32_t, void* self) {
    static_cast<ThunkMachine*>(self)->Serve(static_cast<std::uint32_t>(address));
  }

  // Plays a standard-call return: it reads the return address at ESP, pops it together with the
  // service's own arguments, and sets EIP to it.
  void Serve(std::uint32_t address) {
    // For example, kServices+0x10 gives index 1, MapSL@4.
    const std::size_t i = (address - kServices) / 16;
    const std::string& name = services_.at(i);
    const std::uint32_t esp = Reg(UC_X86_REG_ESP);
    const std::uint32_t ebp = Reg(UC_X86_REG_EBP);
    const std::uint32_t returnTo = Read32(esp);
    std::uint32_t espAfter = esp + 4;

    if (name == "ThunkConnect32@24") {
      connectArguments.clear();
      // The six stack arguments. Index 0 is the block, indices 1 to 3 point to the three names,
      // and indices 4 and 5 are the instance and the reason, as the entry test expects.
      for (int k = 1; k <= 6; ++k) connectArguments.push_back(Read32(esp + 4 * k));
      connectNames = {ReadText(connectArguments[1]), ReadText(connectArguments[2]),
                      ReadText(connectArguments[3])};
      events.push_back("connect");
      SetReg(UC_X86_REG_EAX, Connect(connectArguments[0]));
      // ECX and EDX are clobbered so a stub that relies on them after the call gives wrong
      // results.
      SetReg(UC_X86_REG_ECX, 0xCCCCCCCC);
      SetReg(UC_X86_REG_EDX, 0xDDDDDDDD);
      espAfter += 24;
    } else if (name == "MapSL@4") {
      const std::uint32_t segptr = Read32(esp + 4);
      events.push_back("MapSL");
      SetReg(UC_X86_REG_EAX, FlatOfMapSL(segptr));
      espAfter += 4;
    } else if (name.rfind("SMapLS_IP_EBP_", 0) == 0) {
      // The frame offset comes from the name's suffix: "SMapLS_IP_EBP_12" gives 12.
      const std::uint32_t offset = std::stoul(name.substr(14));
      const std::uint32_t flat = Read32(ebp + offset);
      std::uint32_t segptr = 0;
      if (flat != 0) {
        // Each mapping takes a new selector, so even the same flat pointer mapped twice gets
        // distinct segptrs. For example, flat 0x00508014 with selector 1 gives 0x3F010014. A null
        // pointer stays 0 and gets no mapping.
        segptr = 0x3F000000 | (nextSelector_++ << 16) | (flat & 0xFF);
        liveMappings[segptr] = flat;
      }
      // The slot is rewritten in place, so the stub sends the 16:16 pointer found in its own
      // frame.
      Write32(ebp + offset, segptr);
      SetReg(UC_X86_REG_EAX, segptr);
      events.push_back("map+" + std::to_string(offset));
    } else if (name.rfind("SUnMapLS_IP_EBP_", 0) == 0) {
      const std::uint32_t offset = std::stoul(name.substr(16));
      const std::uint32_t segptr = Read32(ebp + offset);
      // A nonzero segptr must still be live; releasing it twice or releasing an unknown one fails.
      // Zero is allowed, since null pointers are never mapped.
      if (segptr != 0 && liveMappings.erase(segptr) != 1) ADD_FAILURE() << "released an unmapped pointer";
      Write32(ebp + offset, 0);
      events.push_back("unmap+" + std::to_string(offset));
    } else if (name == "QT_Thunk") {
      ThunkCall call;
      call.target = Reg(UC_X86_REG_EDX);
      const std::uint32_t argumentsEnd = ebp - kFrameScratch;
      if (esp + 4 > argumentsEnd) ADD_FAILURE() << "the stack reaches into the transition's scratch area";
      // Past the 4-byte return address; when there are no argument bytes the record is empty.
      call.arguments =
          esp + 4 < argumentsEnd ? ReadBytes(esp + 4, argumentsEnd - (esp + 4)) : std::vector<std::uint8_t>{};
      // Offsets 8 to 36 cover the eight slots that an SMapLS_IP_EBP service can address.
      for (std::uint32_t offset = 8; offset <= 36; offset += 4) call.slots[offset] = Read32(ebp + offset);
      call.mappings = liveMappings;
      thunkCalls.push_back(call);
      events.push_back("QT_Thunk");
      // The 16-bit function removes its arguments and answers in DX:AX; the upper halves
      // hold whatever the transition left.
      SetReg(UC_X86_REG_EAX, 0x9E9E0000u | resultAx);
      SetReg(UC_X86_REG_EDX, 0x7D7D0000u | resultDx);
      SetReg(UC_X86_REG_ECX, 0xC1C1C1C1);
      // The 16-bit callee pops its arguments, so ESP comes back to at least EBP-0x40, not just
      // past the return address.
      espAfter = std::max(espAfter, argumentsEnd);
    } else {
      ADD_FAILURE() << name << " reached";
    }
    SetReg(UC_X86_REG_ESP, espAfter);
    SetReg(UC_X86_REG_EIP, returnTo);
  }

  CoffObject object_;
  uc_engine* uc_ = nullptr;
  uc_hook hook_{};
  // Starts at 1 and grows for the life of the machine, so selectors are never reused within a
  // test.
  std::uint32_t nextSelector_ = 1;
};

// Passed as the instance handle; the entry test checks it reaches ThunkConnect32 unchanged.
constexpr std::uint32_t kInstance = 0x10000000;
constexpr std::uint32_t kProcessAttach = 1;

// ---- Tests ----------------------------------------------------------------------------------

TEST(ThunkStubs, ImportExactlyTheFourteenFlatThunkServices) {
  // Needs only the object file, not the emulator.
  CoffObject object(TOLVAN32_STUBS_OBJECT);
  std::vector<std::string> undefined = object.UndefinedSymbols();
  std::sort(undefined.begin(), undefined.end());
  // Sorted byte by byte, so "MapSL" comes before "SMapLS…" and "_12" comes before "_8".
  const std::vector<std::string> expected = {"__imp__MapSL@4",
                                             "__imp__SMapLS_IP_EBP_12",
                                             "__imp__SMapLS_IP_EBP_20",
                                             "__imp__SMapLS_IP_EBP_24",
                                             "__imp__SMapLS_IP_EBP_28",
                                             "__imp__SMapLS_IP_EBP_32",
                                             "__imp__SMapLS_IP_EBP_8",
                                             "__imp__SUnMapLS_IP_EBP_12",
                                             "__imp__SUnMapLS_IP_EBP_20",
                                             "__imp__SUnMapLS_IP_EBP_24",
                                             "__imp__SUnMapLS_IP_EBP_28",
                                             "__imp__SUnMapLS_IP_EBP_32",
                                             "__imp__SUnMapLS_IP_EBP_8",
                                             "__imp__ThunkConnect32@24"};
  EXPECT_EQ(undefined, expected);
}

TEST(ThunkStubs, DataBlockIsUnconnectedUntilTheLibraryEntryRuns) {
  ThunkMachine m;
  const std::uint32_t block = m.Block();
  EXPECT_EQ(m.Read32(block + kAtSignature), kLs01);
  EXPECT_EQ(m.Read32(block + kAtChecksum), static_cast<std::uint32_t>(THUNK_LINK_CHECKSUM));
  for (std::uint32_t at : {kAtTargetTable, kAtLateBinding, kAtFlags, kAtReserved1, kAtReserved2})
    EXPECT_EQ(m.Read32(block + at), 0u) << "field " << at;
  for (std::uint32_t at : {kAtQtRelayOffset, kAtFtPrologRelayOffset}) {
    // Reads 32 bytes at both relay offsets, so the FT_Prolog area must also be zero over 32 bytes.
    const std::vector<std::uint8_t> area = m.ReadBytes(block + m.Read32(block + at), kQtRelayArea);
    EXPECT_EQ(area, std::vector<std::uint8_t>(kQtRelayArea, 0)) << "relay area named at " << at;
  }
}

TEST(ThunkStubs, LibraryEntryConnectsForEveryReasonAndAnswersTrueExactlyOnSuccess) {
  // Reasons 0 to 3 all connect. The answer 0x80000000 has zero low bits, so a stub that tested
  // only AL or AX would wrongly report failure.
  for (std::uint32_t reason = 0; reason <= 3; ++reason) {
    for (std::uint32_t answer : {1u, 0x80000000u}) {
      ThunkMachine m;
      m.connectAnswer = answer;
      EXPECT_EQ(m.Call(m.Symbol("_DllEntry@12"), {kInstance, reason, 0}), 1u) << "reason " << reason;
      EXPECT_EQ(m.events, std::vector<std::string>{"connect"});
      ASSERT_EQ(m.connectArguments.size(), 6u);
      EXPECT_EQ(m.connectArguments[0], m.Block());
      EXPECT_EQ(m.connectNames,
                (std::vector<std::string>{"thk_ThunkData16", "Tolvan16.DLL", "Tolvan32.DLL"}));
      EXPECT_EQ(m.connectArguments[4], kInstance);
      EXPECT_EQ(m.connectArguments[5], reason);
      EXPECT_EQ(m.Read32(m.Block() + kAtTargetTable), kSixteenBitSide);
    }
  }
}

// A 16-bit side built from another thunk script, or a block that is not the 32-bit half of
// a flat thunk: the connection refuses it and the load fails.
TEST(ThunkStubs, AMismatchedBlockIsRefusedAndTheLibraryEntryAnswersFalse) {
  struct Case {
    const char* what;
    std::uint32_t sixteenBitSignature, sixteenBitChecksum;
    std::uint32_t blockField, blockValue;  // blockField 0xFF: the block as built
  };
  const std::uint32_t checksum = THUNK_LINK_CHECKSUM;
  // Each case changes exactly one side, either a 16-bit block field or a field written into the
  // block, and leaves the other as built.
  const Case kCases[] = {
      {"16-bit checksum differs", kLs01, checksum ^ 0x00010000, 0xFF, 0},
      {"16-bit signature differs", 0x3230534C /* "LS02" */, checksum, 0xFF, 0},
      {"block checksum differs", kLs01, checksum, kAtChecksum, checksum + 1},
      {"block signature differs", kLs01, checksum, kAtSignature, 0x3130534B},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ThunkMachine m;
    m.sixteenBitSignature = c.sixteenBitSignature;
    m.sixteenBitChecksum = c.sixteenBitChecksum;
    if (c.blockField != 0xFF) m.Write32(m.Block() + c.blockField, c.blockValue);
    // The refused connection returns 0 and the entry passes that on, with only the one connect
    // call made.
    EXPECT_EQ(m.Call(m.Symbol("_DllEntry@12"), {kInstance, kProcessAttach, 0}), 0u);
    EXPECT_EQ(m.events, std::vector<std::string>{"connect"});
    EXPECT_EQ(m.Read32(m.Block() + kAtTargetTable), 0u);
  }
}

// The result as the caller sees it; for kW16Raw only the low word is defined.
std::uint32_t Widen(Result form, std::uint16_t ax, std::uint16_t dx) {
  // Worked examples: (0x8000, 0) as kW16Sign gives 0xFFFF8000. (0x5678, 0x1234) as kD32 gives
  // 0x12345678, and as kPtr gives 0x12C4A678. (0, 1) as kBool gives 0, since DX is ignored.
  const std::uint32_t joined = static_cast<std::uint32_t>(dx) << 16 | ax;
  switch (form) {
    case Result::kNone:
      return 0;
    case Result::kW16Zero:
    case Result::kW16Raw:
      return ax;
    case Result::kW16Sign:
      return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(ax)));
    case Result::kD32:
      return joined;
    case Result::kBool:
      return ax != 0;
    case Result::kPtr:
      return joined ? ThunkMachine::FlatOfMapSL(joined) : 0;
  }
  return 0;
}

// Arguments that differ from function to function and from slot to slot; the word
// arguments carry high bits that must not reach the 16-bit side.
std::uint32_t ArgumentValue(const Function& f, std::size_t k, bool nullPointers) {
  // The tag puts the entry and the argument index into each value. For entry 0x08 and k=1 the tag
  // is 0x0801, which gives 0xBEEF8801 for a word, 0x5A008017 for a dword and 0x00508014 for a
  // pointer. The 0x8000 bit makes a wrong sign-extension visible.
  const std::uint32_t tag = f.entry << 8 | static_cast<std::uint32_t>(k);
  switch (f.arguments[k]) {
    case Arg::kW16:
      return 0xBEEF0000u | 0x8000u | tag;
    case Arg::kD32:
      return 0x5A000000u | tag << 4 | 0x7;
    case Arg::kPtr:
      return nullPointers ? 0 : 0x00500000u + (tag << 4) + 4;
  }
  return 0;
}

// Every function, every result sample, pointers given and null.
TEST(ThunkStubs, EveryFunctionCallsItsTargetWithItsWordsAndMappedPointersAndWidensItsResult) {
  ThunkMachine m;
  ASSERT_EQ(m.Call(m.Symbol("_DllEntry@12"), {kInstance, kProcessAttach, 0}), 1u);
  // The DLL entry must connect first, because that writes the relays every stub jumps through.
  ASSERT_EQ(std::size(kFunctions), kEntryCount);

  // Covers zero, both sides of the 16-bit sign boundary, a DX-only answer that makes kPtr nonzero
  // while kBool stays false, and both halves set.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> answers = {
      {0, 0}, {1, 0}, {0x7FFF, 0}, {0x8000, 0}, {0xFFFF, 0}, {0x5678, 0x1234}, {0xFFFF, 0xFFFF}, {0, 0x0001}};
  for (const Function& f : kFunctions) {
    for (bool nullPointers : {false, true}) {
      for (auto [ax, dx] : answers) {
        SCOPED_TRACE(std::string(f.name) + (nullPointers ? " (null pointers)" : "") +
                     " ax=" + std::to_string(ax) + " dx=" + std::to_string(dx));
        std::vector<std::uint32_t> arguments;
        std::vector<std::string> expectedEvents;
        for (std::size_t k = 0; k < f.arguments.size(); ++k) {
          arguments.push_back(ArgumentValue(f, k, nullPointers));
          // Null pointers still produce a map event: the service is called and answers 0.
          if (f.arguments[k] == Arg::kPtr) expectedEvents.push_back("map+" + std::to_string(8 + 4 * k));
        }
        expectedEvents.push_back("QT_Thunk");
        // MapSL runs only for a nonzero pointer result, between the thunk call and the unmapping.
        if (f.result == Result::kPtr && (ax || dx)) expectedEvents.push_back("MapSL");
        for (std::size_t k = 0; k < f.arguments.size(); ++k)
          if (f.arguments[k] == Arg::kPtr) expectedEvents.push_back("unmap+" + std::to_string(8 + 4 * k));

        m.events.clear();
        m.thunkCalls.clear();
        m.resultAx = ax;
        m.resultDx = dx;
        const std::uint32_t result = m.Call(m.Symbol("_" + std::string(f.name)), arguments);

        // Only the low word is defined for kW16Raw, so the upper half is not compared.
        if (f.result == Result::kW16Raw) {
          EXPECT_EQ(result & 0xFFFF, ax);
        } else if (f.result != Result::kNone) {
          EXPECT_EQ(result, Widen(f.result, ax, dx));
        }
        EXPECT_EQ(m.events, expectedEvents);
        EXPECT_TRUE(m.liveMappings.empty()) << "every mapping released";
        ASSERT_EQ(m.thunkCalls.size(), 1u);
        const ThunkCall& call = m.thunkCalls[0];
        EXPECT_EQ(call.target, ThunkMachine::TargetOf(f.entry));

        // The 16-bit arguments lie first-pushed highest: read them back from the last.
        std::vector<std::uint8_t> expectedBytes;
        // The bytes run from the last argument to the first. Words take 2 bytes and dwords or
        // pointers take 4, little-endian, and pointers are read from the mapped slot. For example,
        // i2cWriteEx (kD32, kPtr, kW16) yields 2+4+4 = 10 bytes.
        for (std::size_t k = f.arguments.size(); k-- > 0;) {
          const std::uint32_t offset = 8 + 4 * static_cast<std::uint32_t>(k);
          const std::uint32_t value = f.arguments[k] == Arg::kPtr ? call.slots.at(offset) : arguments[k];
          const int size = f.arguments[k] == Arg::kW16 ? 2 : 4;
          for (int b = 0; b < size; ++b) expectedBytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
        }
        EXPECT_EQ(call.arguments, expectedBytes);
        for (std::size_t k = 0; k < f.arguments.size(); ++k) {
          if (f.arguments[k] != Arg::kPtr) continue;
          const std::uint32_t segptr = call.slots.at(8 + 4 * static_cast<std::uint32_t>(k));
          if (nullPointers) {
            EXPECT_EQ(segptr, 0u) << "a null pointer reaches the 16-bit side as null";
          } else {
            // The snapshot taken at QT_Thunk must map the segptr back to the flat pointer the
            // caller passed.
            ASSERT_EQ(call.mappings.count(segptr), 1u) << "argument " << k << " not mapped";
            EXPECT_EQ(call.mappings.at(segptr), arguments[k]) << "argument " << k;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvik::thunk_test
