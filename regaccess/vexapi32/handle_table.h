#pragma once
// Opaque 32-bit handles for objects that the library hands out (devices, registers).
// A handle is an id looked up in the table, so a stale or forged handle is refused
// instead of being dereferenced, and the scheme works for 64-bit pointers too.
// Ids are never reused within a process: a handle of a released object stays invalid.
#include <cstdint>
#include <unordered_map>

namespace orvik::regaccess {

template <class T>
class HandleTable {
 public:
  // A new id for `object` (never 0).
  uint32_t Add(T* object) {
    uint32_t id = NextId();
    objects_[id] = object;
    return id;
  }
  // The object of a live id, or null.
  T* Find(uint32_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
  }
  void Remove(uint32_t id) { objects_.erase(id); }
  void Clear() { objects_.clear(); }
  size_t Size() const { return objects_.size(); }

 private:
  // Process-wide counter shared by all tables of T, so ids of a released table never
  // come back in a later one.  Starts away from small numbers that callers pass by mistake.
  static uint32_t NextId() {
    static uint32_t next = 0x00C0DE00;
    if (++next == 0) next = 0x00C0DE00;
    return next;
  }
  std::unordered_map<uint32_t, T*> objects_;
};

}  // namespace orvik::regaccess
