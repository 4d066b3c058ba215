// The stubs of Tolvan32.DLL as the cross assembler builds them, run instruction by
// instruction in an x86 emulator, with the platform's thunk services played by the test:
// the connection fills the target table and points the patch area at a recording
// transition; the pointer-mapping services map and record.  Every one of the 36 functions
// is called from its row of the thunk script with several 16-bit results.

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coff_object.h"
#include "thunk_data.h"

namespace orvik::thunk_test {
namespace {

// ---- The thunk script as a table --------------------------------------------------------

struct FunctionRow {
  const char* name;
  std::uint32_t entry;
  std::string result;
  std::vector<std::string> arguments;  // empty for `void`
};

std::vector<std::string> SplitForms(const char* text) {  // "(ptr, ptr, w16)"
  std::vector<std::string> forms;
  std::string word;
  for (const char* p = text; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') {
      word += *p;
    } else if (!word.empty()) {
      forms.push_back(word);
      word.clear();
    }
  }
  if (forms.size() == 1 && forms[0] == "void") forms.clear();
  return forms;
}

const std::vector<FunctionRow>& Functions() {
  static const std::vector<FunctionRow> kRows = {
#define TOLVAN_FUNCTION(name, entry, result, args) {#name, entry, #result, SplitForms(#args)},
#include "tolvan_functions.h"
#undef TOLVAN_FUNCTION
  };
  return kRows;
}

// ---- The emulated machine -----------------------------------------------------------------

constexpr std::uint32_t kImageBase = 0x10000000;
constexpr std::uint32_t kStackBase = 0x00100000, kStackSize = 0x10000;
constexpr std::uint32_t kImportTable = 0x7FE00000;
constexpr std::uint32_t kServices = 0x7FF00000;
constexpr std::uint32_t kExit = kServices + 0xF00;
constexpr std::uint32_t kTransitionReserve = THUNK_TRANSITION_RESERVE;

// What the recording transition saw.
struct TransitionCall {
  std::uint32_t ecx = 0, edx = 0;
  std::vector<std::uint8_t> pushed;              // from ESP+4 up to the reserved area
  std::map<std::uint32_t, std::uint32_t> slots;  // frame offset -> 16:16 pointer in the slot
};

class ThunkMachine {
 public:
  ThunkMachine() : object_(TOLVAN32_STUBS_OBJECT) {
    EXPECT_EQ(uc_open(UC_ARCH_X86, UC_MODE_32, &uc_), UC_ERR_OK);
    object_.Link(kImageBase, [this](const std::string& name) { return ImportSlot(name); });
    for (const CoffSection& s : object_.Sections()) {
      const std::uint32_t size = (static_cast<std::uint32_t>(s.bytes.size()) + 0xFFF) & ~0xFFFu;
      Check(uc_mem_map(uc_, s.address, size ? size : 0x1000, UC_PROT_ALL));
      if (!s.bytes.empty()) Check(uc_mem_write(uc_, s.address, s.bytes.data(), s.bytes.size()));
    }
    Check(uc_mem_map(uc_, kStackBase, kStackSize, UC_PROT_READ | UC_PROT_WRITE));
    Check(uc_mem_map(uc_, kImportTable, 0x1000, UC_PROT_READ));
    Check(uc_mem_map(uc_, kServices, 0x1000, UC_PROT_READ | UC_PROT_EXEC));
    std::vector<std::uint8_t> halts(0x1000, 0xF4);
    Check(uc_mem_write(uc_, kServices, halts.data(), halts.size()));
    for (std::size_t i = 0; i < services_.size(); ++i) {
      const std::uint32_t target = ServiceAddress(i);
      Check(uc_mem_write(uc_, kImportTable + 4 * i, &target, 4));
    }
    Check(uc_hook_add(uc_, &hook_, UC_HOOK_CODE, reinterpret_cast<void*>(&ThunkMachine::OnService), this,
                      kServices, kServices + 0xEFF));
  }
  ~ThunkMachine() { uc_close(uc_); }

  std::uint32_t Symbol(const std::string& name) const { return object_.SymbolAddress(name); }
  std::uint32_t Read32(std::uint32_t at) {
    std::uint32_t v = 0;
    Check(uc_mem_read(uc_, at, &v, 4));
    return v;
  }
  std::uint32_t TransitionAddress() const { return ServiceAddress(Index("transition")); }

  // Standard-call invocation of the code at `address`; returns EAX.  Checks that the callee
  // removed its arguments and kept the registers the convention says it must keep.
  std::uint32_t Call(std::uint32_t address, const std::vector<std::uint32_t>& arguments) {
    std::uint32_t esp = kStackBase + kStackSize - 0x100;
    const std::uint32_t top = esp;
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) Push(esp, *it);
    Push(esp, kExit);
    const std::uint32_t ebp = 0x0EB0EB00, ebx = 0x0B0B0B0B, esi = 0x05105105, edi = 0x0D10D10D;
    SetReg(UC_X86_REG_ESP, esp);
    SetReg(UC_X86_REG_EBP, ebp);
    SetReg(UC_X86_REG_EBX, ebx);
    SetReg(UC_X86_REG_ESI, esi);
    SetReg(UC_X86_REG_EDI, edi);
    SetReg(UC_X86_REG_EAX, 0xA5A5A5A5);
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

  // What the platform side answers.
  std::uint32_t connectResult = 1;
  std::uint16_t resultAx = 0, resultDx = 0;

  // What the platform side saw.
  std::vector<std::string> events;
  std::vector<TransitionCall> transitions;
  std::vector<std::uint32_t> connectArguments;
  std::vector<std::string> connectNames;
  std::map<std::uint32_t, std::uint32_t> liveMappings;  // 16:16 -> flat

  static std::uint32_t TargetOf(std::uint32_t entry) { return 0x47000000 | entry << 8; }
  static std::uint32_t FlatOfMapSL(std::uint32_t segptr) { return segptr ^ 0x00F0F000; }

 private:
  static void Check(uc_err e) { ASSERT_EQ(e, UC_ERR_OK) << uc_strerror(e); }
  std::uint32_t Reg(int r) {
    std::uint32_t v = 0;
    uc_reg_read(uc_, r, &v);
    return v;
  }
  void SetReg(int r, std::uint32_t v) { uc_reg_write(uc_, r, &v); }
  void Push(std::uint32_t& esp, std::uint32_t value) {
    esp -= 4;
    Check(uc_mem_write(uc_, esp, &value, 4));
  }
  void Write32(std::uint32_t at, std::uint32_t v) { Check(uc_mem_write(uc_, at, &v, 4)); }
  std::string ReadText(std::uint32_t at) {
    std::string s;
    for (char c; uc_mem_read(uc_, at++, &c, 1) == UC_ERR_OK && c && s.size() < 64;) s += c;
    return s;
  }

  // The services, in import-table order: the 14 names Tolvan32.DLL imports from KERNEL32,
  // then the transition that the connection puts into the patch area.
  const std::vector<std::string> services_ = {"ThunkConnect32@24",  "MapSL@4",
                                              "SMapLS_IP_EBP_8",    "SMapLS_IP_EBP_12",
                                              "SMapLS_IP_EBP_20",   "SMapLS_IP_EBP_24",
                                              "SMapLS_IP_EBP_28",   "SMapLS_IP_EBP_32",
                                              "SUnMapLS_IP_EBP_8",  "SUnMapLS_IP_EBP_12",
                                              "SUnMapLS_IP_EBP_20", "SUnMapLS_IP_EBP_24",
                                              "SUnMapLS_IP_EBP_28", "SUnMapLS_IP_EBP_32",
                                              "transition"};
  std::size_t Index(const std::string& name) const {
    for (std::size_t i = 0; i < services_.size(); ++i)
      if (services_[i] == name) return i;
    ADD_FAILURE() << "unknown service " << name;
    return 0;
  }
  static std::uint32_t ServiceAddress(std::size_t i) {
    return kServices + 16 * static_cast<std::uint32_t>(i);
  }
  std::uint32_t ImportSlot(const std::string& symbol) {
    const std::string prefix = "__imp__";
    if (symbol.compare(0, prefix.size(), prefix) != 0) {
      ADD_FAILURE() << "the stubs refer to " << symbol << ", which is no KERNEL32 import";
      return 0;
    }
    return kImportTable + 4 * static_cast<std::uint32_t>(Index(symbol.substr(prefix.size())));
  }

  static void OnService(uc_engine*, std::uint64_t address, std::uint32_t, void* self) {
    static_cast<ThunkMachine*>(self)->Serve(static_cast<std::uint32_t>(address));
  }

  void Serve(std::uint32_t address) {
    const std::size_t i = (address - kServices) / 16;
    const std::string& name = services_.at(i);
    std::uint32_t esp = Reg(UC_X86_REG_ESP);
    const std::uint32_t ebp = Reg(UC_X86_REG_EBP);
    const std::uint32_t returnTo = Read32(esp);
    std::uint32_t popArguments = 0;

    if (name == "ThunkConnect32@24") {
      connectArguments.clear();
      for (int k = 1; k <= 6; ++k) connectArguments.push_back(Read32(esp + 4 * k));
      connectNames = {ReadText(connectArguments[1]), ReadText(connectArguments[2]),
                      ReadText(connectArguments[3])};
      const std::uint32_t block = connectArguments[0];
      Write32(block + THUNK_DATA_OFFSET_PATCH, TransitionAddress());
      for (std::uint32_t e = 0; e < THUNK_DATA_ENTRY_COUNT; ++e)
        Write32(block + THUNK_DATA_OFFSET_TARGETS + 4 * e, TargetOf(e));
      events.push_back("connect");
      SetReg(UC_X86_REG_EAX, connectResult);
      SetReg(UC_X86_REG_ECX, 0xCCCCCCCC);
      SetReg(UC_X86_REG_EDX, 0xDDDDDDDD);
      popArguments = 24;
    } else if (name == "MapSL@4") {
      const std::uint32_t segptr = Read32(esp + 4);
      events.push_back("MapSL");
      SetReg(UC_X86_REG_EAX, FlatOfMapSL(segptr));
      popArguments = 4;
    } else if (name.rfind("SMapLS_IP_EBP_", 0) == 0) {
      const std::uint32_t offset = std::stoul(name.substr(14));
      const std::uint32_t flat = Read32(ebp + offset);
      std::uint32_t segptr = 0;
      if (flat != 0) {
        segptr = 0x3F000000 | (nextSelector_++ << 16) | (flat & 0xFF);
        liveMappings[segptr] = flat;
      }
      Write32(ebp + offset, segptr);
      SetReg(UC_X86_REG_EAX, segptr);
      events.push_back("map+" + std::to_string(offset));
    } else if (name.rfind("SUnMapLS_IP_EBP_", 0) == 0) {
      const std::uint32_t offset = std::stoul(name.substr(16));
      const std::uint32_t segptr = Read32(ebp + offset);
      if (segptr != 0 && liveMappings.erase(segptr) != 1) ADD_FAILURE() << "released an unmapped pointer";
      Write32(ebp + offset, 0);
      events.push_back("unmap+" + std::to_string(offset));
    } else if (name == "transition") {
      TransitionCall call;
      call.ecx = Reg(UC_X86_REG_ECX);
      call.edx = Reg(UC_X86_REG_EDX);
      const std::uint32_t reserveStart = ebp - 4 - kTransitionReserve;
      for (std::uint32_t a = esp + 4; a < reserveStart; ++a) {
        std::uint8_t b = 0;
        uc_mem_read(uc_, a, &b, 1);
        call.pushed.push_back(b);
      }
      for (std::uint32_t offset = 8; offset <= 36; offset += 4) call.slots[offset] = Read32(ebp + offset);
      transitions.push_back(call);
      events.push_back("transition");
      // The 16-bit side answers in DX:AX; the upper halves hold whatever the transition left.
      SetReg(UC_X86_REG_EAX, 0x9E9E0000u | resultAx);
      SetReg(UC_X86_REG_EDX, 0x7D7D0000u | resultDx);
      SetReg(UC_X86_REG_ECX, 0xC1C1C1C1);
    }
    SetReg(UC_X86_REG_ESP, esp + 4 + popArguments);
    SetReg(UC_X86_REG_EIP, returnTo);
  }

  CoffObject object_;
  uc_engine* uc_ = nullptr;
  uc_hook hook_{};
  std::uint32_t nextSelector_ = 1;
};

// ---- Tests ----------------------------------------------------------------------------------

TEST(ThunkStubs, ImportExactlyTheFourteenFlatThunkServices) {
  CoffObject object(TOLVAN32_STUBS_OBJECT);
  std::vector<std::string> undefined = object.UndefinedSymbols();
  std::sort(undefined.begin(), undefined.end());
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

TEST(ThunkStubs, DataBlockCarriesSignatureChecksumAndAnEmptyTableUntilConnected) {
  ThunkMachine m;
  const std::uint32_t block = m.Symbol("_thk_ThunkData32");
  EXPECT_EQ(m.Read32(block + THUNK_DATA_OFFSET_SIGNATURE), 0x3130534Cu);
  EXPECT_EQ(m.Read32(block + THUNK_DATA_OFFSET_CHECKSUM), static_cast<std::uint32_t>(TOLVAN32_LINK_CHECKSUM));
  EXPECT_EQ(m.Read32(block + THUNK_DATA_OFFSET_COUNT), 36u);
  EXPECT_EQ(m.Read32(block + THUNK_DATA_OFFSET_PATCH), 0u);
  for (std::uint32_t e = 0; e < 36; ++e) EXPECT_EQ(m.Read32(block + THUNK_DATA_OFFSET_TARGETS + 4 * e), 0u);
  ASSERT_EQ(Functions().size(), 36u);
  for (std::uint32_t e = 0; e < 36; ++e) EXPECT_EQ(Functions()[e].entry, e) << "rows in entry order";
}

TEST(ThunkStubs, LibraryEntryConnectsForEveryReasonAndAnswersTrueExactlyOnSuccess) {
  ThunkMachine m;
  const std::uint32_t entry = m.Symbol("_DllEntry@12");
  const std::uint32_t instance = 0x10000000;
  for (std::uint32_t reason = 0; reason <= 3; ++reason) {
    for (std::uint32_t answer : {0u, 1u, 0x80000000u}) {
      m.connectResult = answer;
      m.events.clear();
      EXPECT_EQ(m.Call(entry, {instance, reason, 0}), answer ? 1u : 0u) << "reason " << reason;
      EXPECT_EQ(m.events, std::vector<std::string>{"connect"});
      ASSERT_EQ(m.connectArguments.size(), 6u);
      EXPECT_EQ(m.connectArguments[0], m.Symbol("_thk_ThunkData32"));
      EXPECT_EQ(m.connectNames,
                (std::vector<std::string>{"thk_ThunkData16", "Tolvan16.DLL", "Tolvan32.DLL"}));
      EXPECT_EQ(m.connectArguments[4], instance);
      EXPECT_EQ(m.connectArguments[5], reason);
    }
  }
}

std::uint32_t Widen(const std::string& form, std::uint16_t ax, std::uint16_t dx) {
  const std::uint32_t joined = static_cast<std::uint32_t>(dx) << 16 | ax;
  if (form == "none") return 0;
  if (form == "w16_zero" || form == "w16_raw") return ax;
  if (form == "w16_sign")
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(ax)));
  if (form == "d32") return joined;
  if (form == "bool") return ax != 0;
  if (form == "ptr") return joined ? ThunkMachine::FlatOfMapSL(joined) : 0;
  ADD_FAILURE() << "unknown result form " << form;
  return 0;
}

// Every function, every result sample, pointers given and null.
TEST(ThunkStubs, EveryFunctionPushesItsWordsMapsItsPointersAndWidensItsResult) {
  ThunkMachine m;
  const std::uint32_t block = m.Symbol("_thk_ThunkData32");
  m.Call(m.Symbol("_DllEntry@12"), {0x10000000, 1, 0});
  ASSERT_EQ(m.Read32(block + THUNK_DATA_OFFSET_PATCH), m.TransitionAddress());

  const std::vector<std::pair<std::uint16_t, std::uint16_t>> answers = {
      {0, 0}, {1, 0}, {0x7FFF, 0}, {0x8000, 0}, {0xFFFF, 0}, {0x5678, 0x1234}, {0xFFFF, 0xFFFF}, {0, 0x0001}};
  for (const FunctionRow& f : Functions()) {
    for (bool nullPointers : {false, true}) {
      for (auto [ax, dx] : answers) {
        SCOPED_TRACE(std::string(f.name) + (nullPointers ? " (null pointers)" : "") +
                     " ax=" + std::to_string(ax) + " dx=" + std::to_string(dx));
        std::vector<std::uint32_t> arguments;
        std::vector<std::string> expectedEvents;
        for (std::size_t k = 0; k < f.arguments.size(); ++k) {
          const std::string& form = f.arguments[k];
          const std::uint32_t offset = 8 + 4 * static_cast<std::uint32_t>(k);
          if (form == "w16") arguments.push_back(0xBEEF0000u | (0x1100u + static_cast<std::uint32_t>(k)));
          if (form == "d32") arguments.push_back(0x12340000u + static_cast<std::uint32_t>(k));
          if (form == "ptr") {
            arguments.push_back(nullPointers ? 0 : 0x00500000u + 0x100u * static_cast<std::uint32_t>(k) + 4);
            expectedEvents.push_back("map+" + std::to_string(offset));
          }
        }
        expectedEvents.push_back("transition");
        if (f.result == "ptr" && (ax || dx)) expectedEvents.push_back("MapSL");
        for (std::size_t k = 0; k < f.arguments.size(); ++k)
          if (f.arguments[k] == "ptr") expectedEvents.push_back("unmap+" + std::to_string(8 + 4 * k));

        m.events.clear();
        m.transitions.clear();
        m.resultAx = ax;
        m.resultDx = dx;
        const std::uint32_t result = m.Call(m.Symbol("_" + std::string(f.name)), arguments);

        EXPECT_EQ(result, Widen(f.result, ax, dx));
        EXPECT_EQ(m.events, expectedEvents);
        EXPECT_TRUE(m.liveMappings.empty()) << "every mapping released";
        ASSERT_EQ(m.transitions.size(), 1u);
        const TransitionCall& call = m.transitions[0];
        EXPECT_EQ(call.ecx, f.entry);
        EXPECT_EQ(call.edx, ThunkMachine::TargetOf(f.entry));

        // The 16-bit arguments lie first-pushed highest: read them back from the last.
        std::vector<std::uint8_t> expectedBytes;
        for (std::size_t k = f.arguments.size(); k-- > 0;) {
          const std::string& form = f.arguments[k];
          std::uint32_t value = arguments[k];
          if (form == "ptr") value = call.slots.at(8 + 4 * static_cast<std::uint32_t>(k));
          const int size = form == "w16" ? 2 : 4;
          for (int b = 0; b < size; ++b) expectedBytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
        }
        EXPECT_EQ(call.pushed, expectedBytes);
        for (std::size_t k = 0; k < f.arguments.size(); ++k) {
          if (f.arguments[k] != "ptr") continue;
          const std::uint32_t segptr = call.slots.at(8 + 4 * static_cast<std::uint32_t>(k));
          if (nullPointers) {
            EXPECT_EQ(segptr, 0u) << "a null pointer reaches the 16-bit side as null";
          } else {
            EXPECT_NE(segptr, 0u);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvik::thunk_test
