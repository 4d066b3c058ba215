#pragma once
// CU16Map: 16-bit key -> value, newest key first, with a one-entry cache of the last hit.
// Setting an existing key replaces its value (the old value is destroyed).
#include <cstdint>
#include <list>
#include <utility>

namespace orvik::regaccess {

template <typename V>
class CU16Map {
 public:
  using Entry = std::pair<uint16_t, V>;

  void Set(uint16_t key, V value) {
    if (Entry* e = FindEntry(key)) {
      e->second = std::move(value);
      return;
    }
    entries_.emplace_front(key, std::move(value));
    last_ = &entries_.front();
  }

  V* Find(uint16_t key) {
    Entry* e = FindEntry(key);
    return e ? &e->second : nullptr;
  }
  const V* Find(uint16_t key) const { return const_cast<CU16Map*>(this)->Find(key); }

  // Entries in map order (the key added last first).
  typename std::list<Entry>::iterator begin() { return entries_.begin(); }
  typename std::list<Entry>::iterator end() { return entries_.end(); }
  typename std::list<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::list<Entry>::const_iterator end() const { return entries_.end(); }
  size_t Size() const { return entries_.size(); }

 private:
  Entry* FindEntry(uint16_t key) {
    if (last_ && last_->first == key) return last_;
    for (Entry& e : entries_) {
      if (e.first == key) {
        last_ = &e;
        return &e;
      }
    }
    return nullptr;
  }

  std::list<Entry> entries_;
  Entry* last_ = nullptr;
};

}  // namespace orvik::regaccess
