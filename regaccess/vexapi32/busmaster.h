#pragma once
// CBusmaster: one bus connection of a device: a named section of devices.cfg, the chip's
// 7-bit address on that bus ([Communication]) and the bus driver that carries transfers.
#include <cstdint>
#include <string>

namespace vexapi {

class CBusmaster {
 public:
  // typeName: the owning device's register-file base name (heads the bus error box).
  CBusmaster(const std::string& typeName, const std::string& name, const std::string& databaseFile);
  ~CBusmaster();
  CBusmaster(const CBusmaster&) = delete;
  CBusmaster& operator=(const CBusmaster&) = delete;

  const std::string& GetName() const { return name_; }
  const std::string& GetTypeName() const { return typeName_; }

  // The process-wide switch of the bus error box (one for all busmasters).
  void SetMessageBoxOnErrors(int on);
  int GetMessageBoxOnErrors() const;

 private:
  int32_t errorFlag_ = 0;
  std::string name_;
  std::string typeName_;
  std::string databaseFile_;
};

}  // namespace vexapi
