/*
 * Packs a page list into a SAFEARRAY whose elements are filled as MisrPageRecord values, each
 * owning two BSTRs: the page bytes as hex text and the page address as hex. Any failure while
 * building logs an error and destroys the array, so a caller checks Valid() before use.
 * Destruction frees the strings of every element before the array itself.
 */
#include "misr_page_array.h"

#include <oleauto.h>

#include <string>

#include "flash_util.h"
#include "logger.h"
#include "misr_page_record.h"

namespace orvik::flash {

namespace {

// An OLE string of an 8-bit text, converted with the ANSI code page.
BSTR OleString(const std::string& text) {
  // The first call, with no buffer, returns the wide length; an empty text gives length 0 and an
  // empty, non-null string.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  BSTR string = SysAllocStringLen(nullptr, static_cast<UINT>(length));
  if (string != nullptr && length > 0) {
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), string, length);
  }
  return string;
}

}  // namespace

MisrPageArray::MisrPageArray(const PageList& pages) {
  SAFEARRAYBOUND bound;
  bound.lLbound = 0;
  bound.cElements = static_cast<ULONG>(pages.size());
  array_ = SafeArrayCreate(VT_VARIANT, 1, &bound);
  if (array_ == nullptr) {
    Logger::Log(kLogError, "Error creating SAFEARRAY");
    return;
  }
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array_, &data))) {
    Logger::Log(kLogError, "Error creating SAFEARRAY");
    SafeArrayDestroy(array_);
    array_ = nullptr;
    return;
  }
  auto* records = static_cast<MisrPageRecord*>(data);
  bool complete = true;
  for (size_t i = 0; i < pages.size(); ++i) {
    const DataPage& page = pages[i];
    // The address is written high byte first: 0x1234 gives the bytes 0x12 and 0x34.
    const uint8_t line[2] = {static_cast<uint8_t>(page.Address() >> 8), static_cast<uint8_t>(page.Address())};
    records[i].data = OleString(FlashUtil::BytesToHex(page.Bytes()));
    records[i].firstLine = OleString(FlashUtil::BytesToHex(line, 2));
    records[i].dataSize = page.DataSize();
    records[i].section = page.State();
    // A failed string does not stop the loop; Destroy afterwards frees whatever strings were
    // allocated.
    if (records[i].data == nullptr || records[i].firstLine == nullptr) complete = false;
  }
  SafeArrayUnaccessData(array_);
  if (!complete) {
    Logger::Log(kLogError, "Error creating SAFEARRAY");
    Destroy();
  }
}

MisrPageArray::~MisrPageArray() {
  Destroy();
}

void MisrPageArray::Destroy() {
  if (array_ == nullptr) return;
  void* data = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array_, &data))) {
    auto* records = static_cast<MisrPageRecord*>(data);
    // The element count is taken from the array itself, since the page list is no longer at hand.
    for (ULONG i = 0; i < array_->rgsabound[0].cElements; ++i) {
      SysFreeString(records[i].data);
      SysFreeString(records[i].firstLine);
      records[i].data = nullptr;
      records[i].firstLine = nullptr;
      // The rest of the element too: the array clears its elements as VARIANTs.
      records[i].dataSize = 0;
      records[i].section = 0;
    }
    SafeArrayUnaccessData(array_);
  }
  SafeArrayDestroy(array_);
  array_ = nullptr;
}

}  // namespace orvik::flash
