#pragma once
// The page array handed to the MISR calculator's `CalcMisr` (Windows): a one-dimensional
// OLE Automation SAFEARRAY declared with VARIANT elements, lower bound 0, one
// `MisrPageRecord` per page (data as hex text, first line as four hex digits, data size,
// section).  The array owns its strings; destruction frees them before the array.
#include <windows.h>
#include <oaidl.h>

#include "data_page.h"

namespace orvik::flash {

class MisrPageArray {
 public:
  // Builds the array of the pages; Valid() tells whether it could be created.
  explicit MisrPageArray(const PageList& pages);
  ~MisrPageArray();
  MisrPageArray(const MisrPageArray&) = delete;
  MisrPageArray& operator=(const MisrPageArray&) = delete;

  bool Valid() const { return array_ != nullptr; }
  SAFEARRAY** Address() { return &array_; }
  SAFEARRAY* Array() const { return array_; }

 private:
  void Destroy();
  SAFEARRAY* array_ = nullptr;
};

}  // namespace orvik::flash
