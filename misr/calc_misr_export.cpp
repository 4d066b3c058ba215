// "Misr.dll": the export `CalcMisr`.  It reads the page array by its published layout (the
// SAFEARRAY descriptor and the `MisrPageRecord` elements) without calling the automation
// library, and hands the pages to the portable calculation.
#include <cstring>
#include <new>
#include <vector>

#include "misr_calculation.h"
#include "misr_page_record.h"
#include "misr_text.h"
#include "ole_string_bytes.h"

namespace orvik::misr {
namespace {

// An OLE string's text, read as bytes within the string's own length prefix.
std::string ReadOleString(BSTR text) {
  if (text == nullptr) return std::string();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  UINT32 byteLength = 0;
  std::memcpy(&byteLength, bytes - sizeof(byteLength), sizeof(byteLength));
  return OleStringBytesToText(bytes, byteLength);
}

// The page records of a one-dimensional array; false when the descriptor is not one.
bool ReadPageArray(SAFEARRAY* const* pages, std::vector<MisrPage>& out) {
  if (pages == nullptr || *pages == nullptr) return false;
  const SAFEARRAY& array = **pages;
  if (array.cDims != 1 || array.cbElements < sizeof(MisrPageRecord)) return false;
  const ULONG count = array.rgsabound[0].cElements;
  if (count == 0) return true;
  if (array.pvData == nullptr) return false;
  out.reserve(count);
  const auto* element = static_cast<const unsigned char*>(array.pvData);
  for (ULONG i = 0; i < count; ++i, element += array.cbElements) {
    MisrPageRecord record;
    std::memcpy(&record, element, sizeof(record));
    MisrPage page;
    page.data = ReadOleString(record.data);
    page.firstLine = ReadOleString(record.firstLine);
    page.section = record.section;
    out.push_back(std::move(page));
  }
  return true;
}

}  // namespace
}  // namespace orvik::misr

using orvik::FormatMisrText;
using orvik::kMisrTextBufferSize;
using namespace orvik::misr;

extern "C" INT32 WINAPI CalcMisr(INT32 rowWidth, INT32 rowIndexBits, INT32 firstLine, INT32 lastLine,
                                 INT32 misrWidth, INT32 highestLine, INT32 section, SAFEARRAY** pages,
                                 char* misrText) {
  try {
    if (misrText == nullptr) return 0;
    std::vector<MisrPage> pageList;
    if (!ReadPageArray(pages, pageList)) return 0;

    MisrRequest request;
    request.rowWidth = rowWidth;
    request.rowIndexBits = rowIndexBits;
    request.firstRow = firstLine;
    request.lastRow = lastLine;
    request.misrWidth = misrWidth;
    request.highestRow = highestLine;
    request.section = section;
    const MisrResult result = CalculateMisr(request, pageList);
    if (result.status != MisrStatus::kOk) return 0;

    const std::string text = FormatMisrText(result.bytes);
    std::memcpy(misrText, text.c_str(), kMisrTextBufferSize);
    return 1;
  } catch (...) {
    return 0;  // no exception may leave the library (out of memory for a huge array)
  }
}
