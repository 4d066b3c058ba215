#pragma once
// CSimpleRegister: a bit field of consecutive bytes of one memory block.
#include <optional>
#include <string>

#include "register.h"

namespace orvik::regaccess {

class CMemoryBlock;

class CSimpleRegister : public CRegister {
 public:
  struct Geometry {
    uint32_t subaddress = 0;
    uint32_t firstByte = 0;   // offset + bit position / 8
    uint8_t bitPosition = 0;  // 0..7
    uint32_t width = 0;       // bits
    uint32_t layoutBytePosition = 0;
    bool mappable = true;  // false: bit position negative or width outside 0..32
  };

  CSimpleRegister(uint16_t id, std::string name, uint32_t flags, int32_t defaultValue, const Geometry& g);

  uint32_t GetLastByte() const override;
  void SetCachedValue(int32_t value) override;
  int32_t GetCachedValue() const override;
  void MarkForReading() override;
  void MarkForReadingForced() override;
  void MarkForWriting() override;
  void ReadMarked() override;
  void ReadAllMarked() override;
  void FlushMarked() override;
  void Sync(bool writeOnly) override;
  DeviceRegisters* GetDevice() const override;
  uint32_t GetWidth() const override { return width_; }
  uint32_t GetByteCount() const override { return GetLastByte() - firstByte_ + 1; }
  bool IsComposite() const override { return false; }

  uint32_t GetSubaddress() const { return subaddress_; }
  uint32_t GetFirstByte() const { return firstByte_; }
  uint8_t GetBitPosition() const { return bitPosition_; }
  uint32_t GetLayoutBytePosition() const { return layoutBytePosition_; }
  bool IsMappable() const { return mappable_; }
  void SetProtocol(int protocol) { protocol_ = static_cast<uint8_t>(protocol); }
  int GetProtocol() const { return protocol_; }
  void SetSubaddressText(const std::string& text) { subaddressText_ = text; }
  // The access mode of the address map the register was entered in (0: none).
  void SetMapAccess(int accessMode) { mapAccess_ = accessMode; }
  int GetMapAccess() const { return mapAccess_; }
  const std::optional<std::string>& GetSubaddressText() const { return subaddressText_; }
  // Remembers the block; in a kind-1 block with numeric prefix the first byte moves to the
  // register's subaddress minus the block start.
  void BindBlock(CMemoryBlock* block);
  CMemoryBlock* GetBlock() const { return block_; }

 private:
  uint32_t subaddress_;
  uint32_t firstByte_;
  uint8_t bitPosition_;
  uint8_t protocol_ = 1;
  uint32_t width_;
  std::optional<std::string> subaddressText_;
  CMemoryBlock* block_ = nullptr;
  uint32_t layoutBytePosition_;
  bool mappable_;
  int mapAccess_ = 0;
};

}  // namespace orvik::regaccess
