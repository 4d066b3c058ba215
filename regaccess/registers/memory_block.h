#pragma once
// CMemoryBlock: the cached bytes of the chip reached through one subaddress scheme, one
// access mode and one cell kind, with two marks per byte (bits to write, bits to read) and
// the access method that turns the marks into bus transfers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvik::regaccess {

class CAccessMethod;
class DeviceRegisters;

class CMemoryBlock {
 public:
  CMemoryBlock(int accessMode, int kind, uint16_t number);
  ~CMemoryBlock();
  CMemoryBlock(const CMemoryBlock&) = delete;
  CMemoryBlock& operator=(const CMemoryBlock&) = delete;

  // start := address; prefix := the address's `length` lowest bytes, most significant first.
  void SetPrefix(uint32_t address, uint16_t length);
  void SetStart(uint32_t address) { start_ = address; }
  // prefix := the text's blank-separated numbers as bytes ("0x" tokens in C base notation,
  // others decimal), each kept as its lowest byte.
  void SetSubaddressText(const std::string& text);
  void SetLength(uint16_t count) { count_ = count; }
  uint16_t GetLength() const { return count_; }
  void ExtendLength(uint16_t count) {
    if (count > count_) count_ = count;
  }
  void SetElementSize(uint8_t size) {
    if (size >= 1 && size <= 4) elementSize_ = size;
  }
  uint8_t GetElementSize() const { return elementSize_; }

  void AllocateBuffers();
  void CreateAccessMethod(DeviceRegisters* device);
  // Whether a register at this address, access mode and protocol belongs to the block.
  bool Covers(uint32_t address, int accessMode, int protocol) const;

  void MarkStale(uint32_t first, uint32_t count);
  void MarkStaleForced(uint32_t first, uint32_t count);
  void MarkPending(uint32_t first, uint32_t count);
  void SetByte(uint32_t index, uint8_t value);
  uint8_t GetByte(uint32_t index) const;
  void SetBits(uint32_t index, uint32_t pos, uint32_t n, uint32_t value);
  uint32_t GetBits(uint32_t index, uint32_t pos, uint32_t n) const;
  void ClearFlags();

  void WriteAll();
  void ReadAll();
  void ReadModifyWrite();
  void WriteRange(uint32_t first, uint32_t count);
  void ReadRange(uint32_t first, uint32_t count);
  void ReadModifyWriteRange(uint32_t first, uint32_t count);

  bool IsModified() const { return modified_; }
  int GetKind() const { return kind_; }
  int GetAccessMode() const { return accessMode_; }
  uint32_t GetStart() const { return start_; }
  bool HasNumericPrefix() const { return numericPrefix_; }
  DeviceRegisters* GetDevice() const { return device_; }
  uint16_t GetNumber() const { return number_; }
  const std::vector<uint8_t>& GetPrefix() const { return prefix_; }
  // Marks as they stand, for tests and diagnostics (empty pending marks: read-only block).
  const std::vector<uint8_t>& PendingMarks() const { return pending_; }
  const std::vector<uint8_t>& StaleMarks() const { return stale_; }

 private:
  bool Ready() const { return modified_ && method_ != nullptr; }
  bool AnyPending() const;
  bool AnyStale() const;
  // Clamps a byte range to the byte count.
  bool ClampRange(uint32_t* first, uint32_t* count) const;
  // (data AND pending) OR (scratch AND NOT pending) for partly written bytes.
  void Merge(const std::vector<uint8_t>& scratch, uint32_t first, uint32_t count);

  std::vector<uint8_t> prefix_;
  uint16_t number_;
  uint16_t count_ = 0;
  std::vector<uint8_t> data_;
  std::vector<uint8_t> pending_;  // empty for read-only blocks
  std::vector<uint8_t> stale_;
  uint32_t start_ = 0;
  bool modified_ = false;
  bool numericPrefix_ = false;
  uint8_t elementSize_ = 1;
  int kind_;
  int accessMode_;
  DeviceRegisters* device_ = nullptr;
  std::unique_ptr<CAccessMethod> method_;
};

}  // namespace orvik::regaccess
