#pragma once
// Raises the priority class of the whole process to high for the life of the scope and
// puts back the class it found.

#include <windows.h>

namespace orvik::flash {

class HighPriorityScope {
 public:
  HighPriorityScope() : previous_(GetPriorityClass(GetCurrentProcess())) {
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  }
  ~HighPriorityScope() {
    if (previous_ != 0) SetPriorityClass(GetCurrentProcess(), previous_);
  }
  HighPriorityScope(const HighPriorityScope&) = delete;
  HighPriorityScope& operator=(const HighPriorityScope&) = delete;

 private:
  DWORD previous_;
};

}  // namespace orvik::flash
