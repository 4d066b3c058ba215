/*
 * Maps a 32-bit address to a cell through three levels: the high 16 bits pick a directory in an
 * ordered map, the next 8 bits a page, and the low 8 bits the cell. FindCell and GetKind never
 * allocate, while GetOrCreateCell builds any missing level. NextCell resumes from iterDir_ and
 * iterLow_, so successive calls walk the used cells in ascending order.
 */
#include "address_map.h"

namespace orvik::regaccess {

CAddressCell* CAddressMap::FindCell(uint32_t address) {
  auto dir = directories_.find(static_cast<uint16_t>(address >> 16));
  if (dir == directories_.end()) return nullptr;
  const auto& page = dir->second->pages[(address >> 8) & 0xFF];
  if (!page) return nullptr;
  return &(*page)[address & 0xFF];
}

CAddressCell& CAddressMap::GetOrCreateCell(uint32_t address) {
  auto& dir = directories_[static_cast<uint16_t>(address >> 16)];
  if (!dir) dir = std::make_unique<Directory>();
  auto& page = dir->pages[(address >> 8) & 0xFF];
  if (!page) page = std::make_unique<Page>();
  return (*page)[address & 0xFF];
}

int CAddressMap::GetKind(uint32_t address) {
  CAddressCell* cell = FindCell(address);
  return cell ? cell->GetKind() : 0;
}

void CAddressMap::ResetIteration() {
  iterDir_ = directories_.begin();
  iterLow_ = 0;
  iterStarted_ = true;
}

CAddressCell* CAddressMap::NextCell(uint32_t* address) {
  if (!iterStarted_) ResetIteration();
  for (; iterDir_ != directories_.end(); ++iterDir_, iterLow_ = 0) {
    Directory& dir = *iterDir_->second;
    while (iterLow_ < 0x10000) {
      const auto& page = dir.pages[iterLow_ >> 8];
      if (!page) {
        // A missing page jumps to the start of the next page; for example, iterLow_ 0x1234 becomes
        // 0x1300.
        iterLow_ = (iterLow_ | 0xFF) + 1;
        continue;
      }
      CAddressCell& cell = (*page)[iterLow_ & 0xFF];
      uint32_t low = iterLow_++;
      if (cell.IsUsed()) {
        *address = (static_cast<uint32_t>(iterDir_->first) << 16) | low;
        return &cell;
      }
    }
  }
  return nullptr;
}

}  // namespace orvik::regaccess
