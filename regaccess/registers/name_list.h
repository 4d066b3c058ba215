#pragma once
// CNameList: text key -> object pointer, newest key first, with a 61-slot hash cache in
// front of the list.  The list maps names only; it owns nothing.
#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace orvik::regaccess {

template <typename T>
class CNameList {
 public:
  using Entry = std::pair<std::string, T*>;
  static constexpr uint32_t kCacheSlots = 61;

  // Replaces the value of an existing key (its place in the list stays), else puts the new
  // key in front.
  void Set(const std::string& key, T* value) {
    if (Entry* e = FindEntry(key)) {
      e->second = value;
      return;
    }
    entries_.emplace_front(key, value);
    cache_[Slot(key)] = &entries_.front();
  }

  T* Find(const std::string& key) const {
    Entry* e = FindEntry(key);
    return e ? e->second : nullptr;
  }

  // Walks the entries in list order (the key added last first).
  template <typename F>
  void ForEach(F&& f) const {
    for (const Entry& e : entries_) f(e.first, e.second);
  }

  size_t Size() const { return entries_.size(); }

  static uint32_t Slot(const std::string& key) {
    uint32_t h = 0;
    for (char c : key) h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h % kCacheSlots;
  }

 private:
  Entry* FindEntry(const std::string& key) const {
    uint32_t slot = Slot(key);
    Entry* cached = cache_[slot];
    if (cached && cached->first == key) return cached;
    for (Entry& e : entries_) {
      if (e.first == key) {
        cache_[slot] = &e;
        return &e;
      }
    }
    return nullptr;
  }

  mutable std::list<Entry> entries_;
  mutable std::array<Entry*, kCacheSlots> cache_{};
};

}  // namespace orvik::regaccess
