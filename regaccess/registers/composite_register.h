#pragma once
// CCompositeRegister: joins other registers of the device into one value; component 0
// holds the lowest bits.  The components stay owned by the device.
#include <vector>

#include "register.h"

namespace orvik::regaccess {

class CCompositeRegister : public CRegister {
 public:
  static constexpr size_t kMaxComponents = 255;  // what the 8-bit component count holds

  CCompositeRegister(uint16_t id, std::string name, uint32_t flags, size_t capacity);

  void SetCachedValue(int32_t value) override;
  int32_t GetCachedValue() const override;
  void MarkForReading() override;
  void MarkForReadingForced() override;
  void ReadMarked() override;
  void ReadAllMarked() override;
  void FlushMarked() override;
  void Sync(bool) override {}
  DeviceRegisters* GetDevice() const override;
  uint32_t GetWidth() const override;
  uint32_t GetByteCount() const override { return (GetWidth() + 7) / 8; }
  bool IsComposite() const override { return true; }
  uint32_t ComponentWidth(int index) const override;
  uint32_t ComponentSubaddress(int index) const override;
  int ComponentProtocol(int index) const override;
  int ComponentBitPosition(int index) const override;
  uint32_t ComponentBytePosition(int index) const override;

  // Ignored beyond the capacity; otherwise stores the component and takes its access bits.
  void SetComponent(size_t index, CRegister* component);
  size_t GetCount() const { return components_.size(); }
  size_t GetCapacity() const { return capacity_; }
  CRegister* GetComponent(size_t index) const {
    return index < components_.size() ? components_[index] : nullptr;
  }

 private:
  const CRegister* Component(int index) const;
  // The component at `index` when it is a simple register (the one kind with an address).
  const CSimpleRegister* SimpleComponent(int index) const;
  size_t capacity_;
  std::vector<CRegister*> components_;
};

}  // namespace orvik::regaccess
