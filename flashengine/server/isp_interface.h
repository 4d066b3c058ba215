/*
 * Each method passes a lambda to the private Run helper, which runs it through RunSilent. The
 * lambda asks the context's OnDevice for the current device object and calls the same-named device
 * operation with the caller's delay and the selected type's name. Run empties both scratch texts
 * first, so each operation starts from empty outputs, and whatever it writes stays in this object.
 * Because the check uses kind 2, these methods answer 79 while no flash-family type is selected,
 * and 77 from OnDevice when there is no device object.
 */
#pragma once
// IISP of "Flash.ISP": flash-family operations that take only a delay and give only a
// result, each forwarded with fixed switches (blank check off, Test included, progress
// start set for section erases and writes, clear for written verifications); every
// method runs the silent frame with interface kind 2.

#include <string>

#include "engine_object_core.h"
#include "flash_engine.h"
#include "isp_frame.h"

namespace orvik::flash {

// The owning object builds this part with itself and its own engine core.
class IspInterface final : public EnginePart<IISP> {
 public:
  using EnginePart::EnginePart;

  // Only the delay is needed here; the type name that OnDevice supplies goes unused.
  STDMETHODIMP EnterISP(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice(
          [&](McmDevice& device, const std::string& type) { return device.EnterISP(a_nDelay); });
    });
  }
  STDMETHODIMP EraseFlash(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        // The whole-flash erase hands the device both scratch texts, while the section erases
        // below hand over only text_.
        return device.EraseFlash(a_nDelay, type, false, true, text_, text2_);
      });
    });
  }
  STDMETHODIMP EraseFlashProgram(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        // The section erases share one argument order: delay, type name, false, text_, true.
        return device.EraseFlashProgram(a_nDelay, type, false, text_, true);
      });
    });
  }
  STDMETHODIMP EraseFlashCharacter(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.EraseFlashCharacter(a_nDelay, type, false, text_, true);
      });
    });
  }
  STDMETHODIMP EraseFlashPacket26(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.EraseFlashPacket26(a_nDelay, type, false, text_, true);
      });
    });
  }
  STDMETHODIMP EraseFlashTest(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.EraseFlashTest(a_nDelay, type, false, text_, true);
      });
    });
  }
  STDMETHODIMP WriteFlash(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        // The whole-flash write passes true before both texts, while the section writes take text_
        // and then true.
        return device.WriteFlash(a_nDelay, type, true, text_, text2_);
      });
    });
  }
  STDMETHODIMP WriteFlashProgram(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.WriteFlashProgram(a_nDelay, type, text_, true);
      });
    });
  }
  STDMETHODIMP WriteFlashCharacter(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.WriteFlashCharacter(a_nDelay, type, text_, true);
      });
    });
  }
  STDMETHODIMP WriteFlashPacket26(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.WriteFlashPacket26(a_nDelay, type, text_, true);
      });
    });
  }
  STDMETHODIMP WriteFlashTest(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.WriteFlashTest(a_nDelay, type, text_, true);
      });
    });
  }
  // Verifying the erased whole flash fills both texts; the section variants below take only text_
  // and no switch.
  STDMETHODIMP VerifyErasedFlash(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.VerifyErasedFlash(a_nDelay, type, true, text_, text2_);
      });
    });
  }
  STDMETHODIMP VerifyErasedFlashProgram(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.VerifyErasedFlashProgram(a_nDelay, type, text_);
      });
    });
  }
  STDMETHODIMP VerifyErasedFlashCharacter(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.VerifyErasedFlashCharacter(a_nDelay, type, text_);
      });
    });
  }
  STDMETHODIMP VerifyErasedFlashPacket26(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.VerifyErasedFlashPacket26(a_nDelay, type, text_);
      });
    });
  }
  STDMETHODIMP VerifyErasedFlashTest(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.VerifyErasedFlashTest(a_nDelay, type, text_);
      });
    });
  }
  STDMETHODIMP VerifyWrittenFlash(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        // Each written verification ends with false, here after both texts.
        return device.VerifyWrittenFlash(a_nDelay, type, true, text_, text2_, false);
      });
    });
  }
  STDMETHODIMP VerifyWrittenFlashProgram(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.VerifyWrittenFlashProgram(a_nDelay, type, text_, false);
      });
    });
  }
  STDMETHODIMP VerifyWrittenFlashCharacter(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.VerifyWrittenFlashCharacter(a_nDelay, type, text_, false);
      });
    });
  }
  STDMETHODIMP VerifyWrittenFlashPacket26(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.VerifyWrittenFlashPacket26(a_nDelay, type, text_, false);
      });
    });
  }
  STDMETHODIMP VerifyWrittenFlashTest(int a_nDelay, int* a_pnResult) override {
    return Run(a_pnResult, [&] {
      return Context().OnDevice([&](McmDevice& device, const std::string& type) {
        return device.VerifyWrittenFlashTest(a_nDelay, type, text_, false);
      });
    });
  }
  // Going through Run, this call also gets the kind-2 check, so a HEX file can be selected only
  // while a flash-family type is selected; removeAlways is always false.
  STDMETHODIMP SelectHexFile(BSTR* a_pbstrFilename, int* a_pnResult) override {
    const std::string name = NarrowText(a_pbstrFilename);
    return Run(a_pnResult, [&] { return Context().SelectHexFile(name, false); });
  }
  // SetMirellType is the only way this class selects a type, and a refused Mirell type
  // leaves no valid type, after which every kind-2 check fails.  So that the object can
  // recover, this one method is checked with kind 1 (it passes for every type).
  STDMETHODIMP SetMirellType(int a_nMirellType, int* a_pnResult) override {
    // Only text_ is emptied, and the forwarded call uses neither text.
    text_.clear();
    return RunSilent(
        core_.gate, core_.context, a_pnResult, [&] { return Context().SetMirellType(a_nMirellType); },
        nullptr, InterfaceKind::kGeneric);
  }
  STDMETHODIMP GetNextInterface(BSTR* a_pbstrNextInterfaceName, int* a_pnResult) override {
    // A null pointer is rejected before its text is read.
    if (!a_pbstrNextInterfaceName) return E_POINTER;
    OutText next{a_pbstrNextInterfaceName};
    next.inOut = true;
    // Preloading the caller's name means a refused or reentrant call hands the same name back,
    // because RunSilent hands next out on every path past its pointer checks.
    next.text = NarrowText(a_pbstrNextInterfaceName);
    return RunSilent(
        core_.gate, core_.context, a_pnResult, [&] { return Context().GetNextInterface(next.text); }, &next);
  }
  STDMETHODIMP SetI2CConfiguration(BSTR* a_pbstrInterfaceName, int a_pnPCPort, int a_pnKBitrate,
                                   int* a_pnResult) override {
    const std::string name = NarrowText(a_pbstrInterfaceName);
    // Under the kind-2 check, the bus settings can change only while a flash-family type is
    // selected.
    return Run(a_pnResult, [&] { return Context().SetI2CConfiguration(name, a_pnPCPort, a_pnKBitrate); });
  }

 private:
  FlashContext& Context() { return core_.context; }

  template <class Operation>
  HRESULT Run(int* result, const Operation& operation) {
    // Clearing both texts keeps the output of an earlier call out of the next device operation.
    text_.clear();
    text2_.clear();
    // Every method that goes through Run uses RunSilent's default kind 2 and hands no text back.
    return RunSilent(core_.gate, core_.context, result, operation);
  }

  // The texts the forwarded operations give and this interface drops.
  std::string text_;
  // Only the whole-flash erase, write and verify calls fill text2_.
  std::string text2_;
};

}  // namespace orvik::flash
