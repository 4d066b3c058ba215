/*
 * Spreads one 32-bit value across the component registers and gathers it back, with the lowest
 * bits in component 0. Marking, reading and flushing are passed on to each non-null component in
 * order. The Component* queries give address details only for simple components and return fixed
 * fallbacks otherwise.
 */
#include "composite_register.h"

#include <algorithm>

#include "simple_register.h"

namespace orvik::regaccess {

CCompositeRegister::CCompositeRegister(uint16_t id, std::string name, uint32_t flags, size_t capacity)
    : CRegister(id, std::move(name), flags, -1), capacity_(std::min(capacity, kMaxComponents)) {}

void CCompositeRegister::SetComponent(size_t index, CRegister* component) {
  if (index >= capacity_ || !component) return;
  // Gaps left by out-of-order calls stay null, and every loop here skips them.
  if (index >= components_.size()) components_.resize(index + 1, nullptr);
  components_[index] = component;
  SetAccess(component->GetAccess());
}

// Values wider than 32 bits are shifted in 64 bits; bits above 32 are dropped.
void CCompositeRegister::SetCachedValue(int32_t value) {
  // Each component receives the low 32 bits of what remains, and then the remainder is shifted
  // down by that component's width. For example, widths 8 and 4 with 0x1234 pass 0x1234 to the
  // first and 0x12 to the second.
  uint64_t v = static_cast<uint32_t>(value);
  for (CRegister* c : components_) {
    if (!c) continue;
    c->SetCachedValue(static_cast<int32_t>(static_cast<uint32_t>(v)));
    uint32_t w = c->GetWidth();
    // A shift by 64 or more would be undefined, so the remainder is cleared instead.
    v = w >= 64 ? 0 : v >> w;
  }
}

int32_t CCompositeRegister::GetCachedValue() const {
  uint64_t v = 0;
  uint32_t shift = 0;
  for (const CRegister* c : components_) {
    if (!c) continue;
    uint32_t w = c->GetWidth();
    uint64_t part = static_cast<uint32_t>(c->GetCachedValue());
    if (w < 32) part &= (uint64_t{1} << w) - 1;
    // Parts starting at bit 32 or later cannot reach the 32-bit result, so they are skipped; this
    // also keeps the 64-bit shift in range.
    if (shift < 32) v |= part << shift;
    // Saturates at UINT32_MAX instead of wrapping, so a huge total width cannot bring shift back
    // below 32.
    shift = shift + w > shift ? shift + w : UINT32_MAX;
  }
  uint32_t total = GetWidth();
  uint32_t result = static_cast<uint32_t>(v);
  // Sign-extends from the composite width when signed; for example, width 12 with 0x800 gives
  // 0xFFFFF800.
  if (TestSigned() && total > 0 && total < 32 && (result >> (total - 1)) & 1u) result |= ~0u << total;
  return static_cast<int32_t>(result);
}

void CCompositeRegister::MarkForReading() {
  for (CRegister* c : components_)
    if (c) c->MarkForReading();
}

void CCompositeRegister::MarkForReadingForced() {
  for (CRegister* c : components_)
    if (c) c->MarkForReading();
}

void CCompositeRegister::ReadMarked() {
  for (CRegister* c : components_)
    if (c) c->ReadMarked();
}

void CCompositeRegister::ReadAllMarked() {
  for (CRegister* c : components_)
    if (c) c->ReadAllMarked();
}

void CCompositeRegister::FlushMarked() {
  for (CRegister* c : components_)
    if (c) c->FlushMarked();
}

DeviceRegisters* CCompositeRegister::GetDevice() const {
  // Only component 0 is asked, so an empty or unset first slot gives nullptr even when later
  // components exist.
  return components_.empty() || !components_[0] ? nullptr : components_[0]->GetDevice();
}

uint32_t CCompositeRegister::GetWidth() const {
  uint64_t sum = 0;
  for (const CRegister* c : components_)
    if (c) sum += c->GetWidth();
  return sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
}

const CRegister* CCompositeRegister::Component(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= components_.size()) return nullptr;
  return components_[index];
}

const CSimpleRegister* CCompositeRegister::SimpleComponent(int index) const {
  const CRegister* c = Component(index);
  return c ? c->AsSimple() : nullptr;
}

uint32_t CCompositeRegister::ComponentWidth(int index) const {
  const CRegister* c = Component(index);
  return c ? c->GetWidth() : 0;
}

uint32_t CCompositeRegister::ComponentSubaddress(int index) const {
  const CSimpleRegister* c = SimpleComponent(index);
  return c ? c->GetSubaddress() : 0;
}

int CCompositeRegister::ComponentProtocol(int index) const {
  const CSimpleRegister* c = SimpleComponent(index);
  return c ? c->GetProtocol() : 6;
}

int CCompositeRegister::ComponentBitPosition(int index) const {
  const CSimpleRegister* c = SimpleComponent(index);
  return c ? c->GetBitPosition() : 0;
}

uint32_t CCompositeRegister::ComponentBytePosition(int index) const {
  const CSimpleRegister* c = SimpleComponent(index);
  return c ? c->GetLayoutBytePosition() : 0;
}

}  // namespace orvik::regaccess
