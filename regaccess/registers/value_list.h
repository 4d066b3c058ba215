#pragma once
// CValueList: text key -> 32-bit value, newest key first; setting an existing key replaces
// its value in place.  Holds a register's value names, with the register's iteration
// position over them.
#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace orvik::regaccess {

class CValueList {
 public:
  using Entry = std::pair<std::string, int32_t>;
  using const_iterator = std::list<Entry>::const_iterator;

  void Set(const std::string& key, int32_t value) {
    for (Entry& e : entries_) {
      if (e.first == key) {
        e.second = value;
        return;
      }
    }
    entries_.emplace_front(key, value);
  }

  // The value of the key, or nullptr when the key is unknown.
  const int32_t* Find(const std::string& key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t Size() const { return entries_.size(); }

 private:
  std::list<Entry> entries_;
};

}  // namespace orvik::regaccess
