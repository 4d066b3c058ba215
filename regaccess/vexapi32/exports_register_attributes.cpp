// Exports of register attributes, bus address and layout.
#include "composite_register.h"
#include "fault_guard.h"
#include "register_exports_support.h"
#include "simple_register.h"
#include "vexapi32_registers.h"

using namespace orvik::regaccess;

namespace orvik::regaccess {

// Maps the access flag to 1 for read-only, 2 for write-only and 3 for read-write; any other value
// gives 0.
int AccessModeCode(const CRegister* reg) {
  switch (reg->GetAccess()) {
    case RegisterFlag::kReadOnly:
      return 1;
    case RegisterFlag::kWriteOnly:
      return 2;
    case RegisterFlag::kReadWrite:
      return 3;
    default:
      return 0;
  }
}

// Only simple registers have an address. The subaddress is stored before the protocol is checked,
// so a protocol outside 1 to 4 returns kNoRegisterAddress with *address already written.
int RegisterAddressOf(const RegisterRef& r, int* address) {
  const CSimpleRegister* simple = r.reg->AsSimple();
  if (simple == nullptr) return kNoRegisterAddress;
  *address = static_cast<int>(simple->GetSubaddress());
  int p = simple->GetProtocol();
  return p >= 1 && p <= 4 ? kNoError : kNoRegisterAddress;
}

// For a simple register it fills one layout and resets *index to 0. For a composite it fills
// component *index and moves *index on, going back to 0 after the last one, so a caller loops
// until *index is 0 again. For example, with 3 components and *index 2, component 2 is filled and
// *index becomes 0.
int RegisterLayoutOf(const RegisterRef& r, int* index, RegisterLayoutFields* layout) {
  if (const CSimpleRegister* simple = r.reg->AsSimple()) {
    *index = 0;
    // The byte position and bit position are joined into one bit offset; byte 2 with bit 3 gives 2
    // * 8 + 3 = 19.
    layout->bitOffset = static_cast<int32_t>(simple->GetLayoutBytePosition() * 8 + simple->GetBitPosition());
    layout->width = static_cast<int32_t>(simple->GetWidth());
    layout->protocol = simple->GetProtocol();
    // Bit offset, width and protocol are already filled here, but subaddressStored stays false.
    if (layout->protocol < 1 || layout->protocol > 4) return kNoRegisterAddress;
    layout->subaddress = static_cast<int32_t>(simple->GetSubaddress());
    layout->subaddressStored = true;
    return kNoError;
  }
  const CRegister* reg = r.reg;
  int i = *index;
  int result = kNoError;
  layout->width = static_cast<int32_t>(reg->ComponentWidth(i));
  layout->bitOffset = static_cast<int32_t>(reg->ComponentBytePosition(i) * 8 + reg->ComponentBitPosition(i));
  layout->protocol = reg->ComponentProtocol(i);
  const CCompositeRegister* composite = reg->AsComposite();
  // A register that is neither simple nor composite never passes this check, so it gets
  // kInvalidParameter with *index reset to 0.
  bool exists = composite != nullptr && i >= 0 && static_cast<size_t>(i) < composite->GetCount();
  if (!exists) {
    result = kInvalidParameter;  // past the last component
  } else if (layout->protocol >= 1 && layout->protocol <= 4) {
    layout->subaddress = static_cast<int32_t>(reg->ComponentSubaddress(i));
    layout->subaddressStored = true;
  } else {
    result = kNoRegisterAddress;
  }
  bool nextExists = exists && static_cast<size_t>(i) + 1 < composite->GetCount();
  *index = nextExists ? i + 1 : 0;
  return result;
}

}  // namespace orvik::regaccess

namespace {

// The subaddress is copied only when it was stored, so otherwise the caller's field keeps whatever
// it held before.
template <class Layout>
void CopyLayout(const RegisterLayoutFields& f, Layout* out) {
  if (f.subaddressStored) out->subaddress = f.subaddress;
  out->bitOffset = f.bitOffset;
  out->width = f.width;
}
// Only the long record carries the protocol.
void CopyProtocol(const RegisterLayoutFields& f, VexRegisterLayout* out) {
  out->protocol = f.protocol;
}
void CopyProtocol(const RegisterLayoutFields&, VexRegisterLayoutShort*) {}

// GetRegLayoutEx and GetRegLayout: the layout of the register (or of its component at
// *index, which moves on to the next one) into the caller's record.
template <class Layout>
int RegisterLayoutExport(VexRegisterHandle handle, int* index, Layout* layout) {
  // Null index or layout pointers leave this kInvalidParameter, but only after an invalid handle
  // has been ruled out.
  int result = kInvalidParameter;
  if (!CatchFaults([&] {
        RegisterRef r = CheckedRegister(handle);
        if (!r) {
          result = kInvalidRegisterHandle;
          return;
        }
        if (index == nullptr || layout == nullptr) return;
        RegisterLayoutFields f;
        result = RegisterLayoutOf(r, index, &f);
        // The fields are copied even when result is an error, so the caller still receives the
        // ones that were filled.
        CopyLayout(f, layout);
        CopyProtocol(f, layout);
      }))
    return kInvalidParameter;
  return result;
}

}  // namespace

extern "C" {

// Gives 0 for an invalid handle or a caught fault, the same as for an unsigned register.
int WINAPI IsSigned(VexRegisterHandle handle) {
  return Guarded<int>(0, [&] {
    RegisterRef r = CheckedRegister(handle);
    return r && r.reg->TestSigned() ? 1 : 0;
  });
}

int WINAPI IsHidden(VexRegisterHandle handle) {
  return Guarded<int>(0, [&] {
    RegisterRef r = CheckedRegister(handle);
    return r && r.reg->TestHidden() ? 1 : 0;
  });
}

int WINAPI RegAccessMode(VexRegisterHandle handle) {
  return Guarded<int>(0, [&] {
    RegisterRef r = CheckedRegister(handle);
    return r ? AccessModeCode(r.reg) : 0;
  });
}

// Checks the handle first and the out-parameter second, so an invalid handle with a null address
// gives kInvalidRegisterHandle.
int WINAPI GetRegisterAddress(VexRegisterHandle handle, int* address) {
  int result = kInvalidParameter;
  if (!CatchFaults([&] {
        RegisterRef r = CheckedRegister(handle);
        if (!r)
          result = kInvalidRegisterHandle;
        else if (address == nullptr)
          result = kInvalidParameter;
        else
          result = RegisterAddressOf(r, address);
      }))
    return kInvalidParameter;
  return result;
}

int WINAPI GetRegLayoutEx(VexRegisterHandle handle, int* index, VexRegisterLayout* layout) {
  return RegisterLayoutExport(handle, index, layout);
}

// Same as GetRegLayoutEx, but the short record has no protocol field.
int WINAPI GetRegLayout(VexRegisterHandle handle, int* index, VexRegisterLayoutShort* layout) {
  return RegisterLayoutExport(handle, index, layout);
}

}  // extern "C"
