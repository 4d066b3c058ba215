#pragma once
// Reads and frees an OLE string of 8-bit text bytes as the library returns them.
#include <windows.h>
#include <oleauto.h>

#include <string>

inline std::string TakeOle(BSTR ole) {
  if (ole == nullptr) return "<null>";
  std::string text(reinterpret_cast<const char*>(ole), SysStringByteLen(ole));
  SysFreeString(ole);
  return text;
}
