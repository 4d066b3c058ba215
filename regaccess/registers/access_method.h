#pragma once
// CAccessMethod: how a memory block's bytes travel over the device's current busmaster.
// One concrete method per block kind.  Both operations take the prefix (subaddress) bytes,
// the data, the marks (pending marks for a write, stale marks for a read), the bus address
// of data byte 0 and the range length (-1 for the whole block).
#include <cstdint>
#include <memory>
#include <vector>

namespace orvik::regaccess {

class CMemoryBlock;
class DeviceRegisters;
class RegisterBus;

class CAccessMethod {
 public:
  CAccessMethod(DeviceRegisters* device, CMemoryBlock* block) : device_(device), block_(block) {}
  virtual ~CAccessMethod() = default;
  virtual void Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t count,
                     const uint8_t* marks, uint32_t start, int rangeLength) = 0;
  virtual void Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t count,
                    const uint8_t* marks, uint32_t start, int rangeLength) = 0;

  // The method for a block kind 1..7 (nullptr for another kind).
  static std::unique_ptr<CAccessMethod> Create(int kind, DeviceRegisters* device, CMemoryBlock* block);

 protected:
  // One bus write / read through the device's current busmaster; a missing busmaster or a
  // failed transfer is noted in the device for the value exports to report.
  void SendWrite(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t len);
  void SendRead(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t len);
  CMemoryBlock* Block() const { return block_; }

 private:
  DeviceRegisters* device_;
  CMemoryBlock* block_;
};

// Kind 1: every run of consecutive marked bytes is one transfer at its own address.
class CRunAccess : public CAccessMethod {
 public:
  using CAccessMethod::CAccessMethod;
  void Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t count,
             const uint8_t* marks, uint32_t start, int rangeLength) override;
  void Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t count, const uint8_t* marks,
            uint32_t start, int rangeLength) override;
};

// Kind 2: one transfer from byte 0 up to the last marked byte.
class CBurstAccess : public CAccessMethod {
 public:
  using CAccessMethod::CAccessMethod;
  void Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t count,
             const uint8_t* marks, uint32_t start, int rangeLength) override;
  void Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t count, const uint8_t* marks,
            uint32_t start, int rangeLength) override;
};

// Kinds 3 and 4: the whole word in one transfer; reversed (big endian) for kind 4.
class CMultiByteAccess : public CAccessMethod {
 public:
  CMultiByteAccess(DeviceRegisters* device, CMemoryBlock* block, bool reversed)
      : CAccessMethod(device, block), reversed_(reversed) {}
  void Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t count,
             const uint8_t* marks, uint32_t start, int rangeLength) override;
  void Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t count, const uint8_t* marks,
            uint32_t start, int rangeLength) override;

 private:
  bool reversed_;
  std::vector<uint8_t> work_;
};

// Kinds 5 and 6: the whole array in one transfer; for kind 6 each element's bytes are
// reversed (bytes after the last whole element travel as they stand).
class CArrayAccess : public CAccessMethod {
 public:
  CArrayAccess(DeviceRegisters* device, CMemoryBlock* block, bool reversed, uint8_t elementSize)
      : CAccessMethod(device, block), reversed_(reversed), elementSize_(elementSize) {}
  void Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t count,
             const uint8_t* marks, uint32_t start, int rangeLength) override;
  void Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t count, const uint8_t* marks,
            uint32_t start, int rangeLength) override;

 private:
  void Reorder(const uint8_t* from, uint8_t* to, uint16_t count) const;
  bool reversed_;
  uint8_t elementSize_;
  std::vector<uint8_t> work_;
};

// Kind 7: a write of the subaddress alone, for writing and for reading.
class CCommandAccess : public CAccessMethod {
 public:
  using CAccessMethod::CAccessMethod;
  void Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t count,
             const uint8_t* marks, uint32_t start, int rangeLength) override;
  void Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t count, const uint8_t* marks,
            uint32_t start, int rangeLength) override;
};

}  // namespace orvik::regaccess
