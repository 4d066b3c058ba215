// Forming the memory blocks from the address maps, and binding the registers to them.
#include <vector>

#include "device_registers.h"
#include "memory_block.h"
#include "register_file.h"
#include "simple_register.h"

namespace orvik::regaccess {
namespace {
constexpr int kModes[3] = {kAccessReadOnly, kAccessWriteOnly, kAccessReadWrite};
}

void CRegisterFile::AddBlock(int accessMode, int kind, uint32_t start, int protocol, uint32_t length,
                             int elementSize) {
  auto block = std::make_unique<CMemoryBlock>(accessMode, kind, nextBlock_);
  if (protocol == 5)
    block->SetStart(start);
  else
    block->SetPrefix(start, static_cast<uint16_t>(protocol));
  block->SetLength(static_cast<uint16_t>(length));
  block->SetElementSize(static_cast<uint8_t>(elementSize));
  device_.Blocks().Set(nextBlock_, std::move(block));
  ++nextBlock_;
}

void CRegisterFile::CloseRun(int modeIndex, uint32_t last) {
  if (!runOpen_[modeIndex]) return;
  AddBlock(kModes[modeIndex], runKind_, runStart_[modeIndex], runProtocol_, last - runStart_[modeIndex] + 1,
           1);
  runOpen_[modeIndex] = false;
}

void CRegisterFile::BuildBlocks() {
  maps_.ResetIteration();
  uint32_t a = 0;
  int m = 0, p = 0;
  while (CAddressCell* cell = maps_.NextCell(&a, &m, &p)) {
    int k = cell->GetKind();
    if (k == kCellUnused) continue;  // an element size without a kind
    if (k != runKind_ || a != previous_ + 1 || p != runProtocol_)
      for (int i = 0; i < 3; ++i) CloseRun(i, previous_);
    // Runs of consecutive single-byte cells share one block.  Every other cell gets a
    // block of its own, and so do command cells and cells with an explicit subaddress:
    // such a block has one subaddress, which covers its start address only.
    bool ownBlock = k != kCellSingleByte || p == 5;
    if (ownBlock) {
      uint32_t length = k == kCellSingleByte || k == kCellCommand ? 1 : 0;
      AddBlock(m, k, a, p, length, k == kCellArrayLittle || k == kCellArrayBig ? cell->GetElementSize() : 1);
    } else {
      for (int i = 0; i < 3; ++i) {
        if (kModes[i] == m) {
          if (!runOpen_[i]) {
            runOpen_[i] = true;
            runStart_[i] = a;
            runProtocol_ = p;
            runKind_ = k;
          }
        } else {
          CloseRun(i, previous_);
        }
      }
    }
    runKind_ = k;
    runProtocol_ = p;
    previous_ = a;
  }
  for (int i = 0; i < 3; ++i) CloseRun(i, previous_);
}

bool CRegisterFile::BuildIdTable() {
  std::vector<CRegister*> table(static_cast<size_t>(highestId_) + 1, nullptr);
  device_.ForEachRegister([&](CRegister* r) { table[r->GetId()] = r; });

  bool allBound = true;
  for (const auto& owned : device_.OwnedRegisters()) {
    CSimpleRegister* reg = owned->AsSimple();
    if (!reg) continue;
    CMemoryBlock* found = nullptr;
    if (reg->IsMappable() && reg->GetMapAccess() != 0) {
      for (auto& entry : device_.Blocks()) {
        if (entry.second->Covers(reg->GetSubaddress(), reg->GetMapAccess(), reg->GetProtocol())) {
          found = entry.second.get();
          break;
        }
      }
    }
    uint32_t end = reg->GetLastByte() + 1;  // measured with the first byte of the register line
    if (!found || end > 0xFFFF) {
      allBound = false;
      continue;
    }
    found->ExtendLength(static_cast<uint16_t>(end));
    reg->BindBlock(found);
    if (reg->GetSubaddressText()) found->SetSubaddressText(*reg->GetSubaddressText());
  }
  device_.SetHighestId(highestId_);
  if (allBound)
    device_.SetIdTable(std::move(table));
  else
    device_.SetIdTable(std::nullopt);
  return allBound;
}

}  // namespace orvik::regaccess
