#pragma once
// One section of an INI file, as the persistency operations see it.
#include <string>

class ProfileSection {
 public:
  virtual ~ProfileSection() = default;
  // The entry's text (at most 254 characters), "" when missing.
  virtual std::string Read(const std::string& key) = 0;
  virtual void Write(const std::string& key, const std::string& value) = 0;
};
