#pragma once
// The three built-in bus interfaces: number (`InterfaceType`), type text and GUID text.

namespace orvik::regaccess {

enum InterfaceNumber : int { kNoInterface = 0, kHardwareless = 1, kSingleMaster = 2, kMultiMaster = 3 };

struct BuiltInInterface {
  int number;
  const char* typeText;
  const char* guid;
};

// Rows for 1, 2 and 3 in that order.
extern const BuiltInInterface kBuiltInInterfaces[3];

// GUID text of an interface number: 1 Hardwareless, 3 MultiMaster, any other SingleMaster.
const char* InterfaceGuidOf(int number);
// 1, 2 or 3 for a built-in GUID compared letter for letter (case counts); 0 for null or others.
int InterfaceNumberOf(const char* guid);

}  // namespace orvik::regaccess
