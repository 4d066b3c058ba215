/*
 * Maps the ROM family's interface onto the McmDevice flash operations with fixed arguments: no
 * Test section, delay 0 where the interface has none, and MISRs written into locals that are
 * dropped. Each method runs in the full frame with kind kSelaZenth and timing, except EnterISP and
 * LeaveISP, which use the short frame. Section holds the shape shared by the section writes and
 * verifies.
 */
#pragma once
// ISelaZenth of "Flash.Sela": the ROM device family, device types 18 and 19 (kind 5;
// every method timed).  The ROM device has no Test section and no erase; MISRs of the
// operations are not handed out.

#include <string>

#include "engine_object_core.h"
#include "flash_engine.h"

namespace orvik::flash {

class SelaZenthInterface final : public EnginePart<ISelaZenth> {
 public:
  using EnginePart::EnginePart;

  // AutoExecute runs with enter-ISP true and quick erase, include-test and blank check false; only
  // the write results go out.
  STDMETHODIMP AutoExecute(int a_nWriteDelay, BSTR* a_pbstrWrittenResults, int* a_pnResult) override {
    OutText written{a_pbstrWrittenResults, "Combined write results: %s"};
    return Run("AutoExecute",
               FormatLine("Start execution of AutoExecute cycle (Write delay: %i)", a_nWriteDelay),
               a_pnResult, {&written}, [&] {
                 // These locals live until OnDevice returns, so the device can fill them; their
                 // texts are never logged or handed out.
                 std::string erasedResults, erasedMisrs, writtenMisrs;
                 return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
                   return device.AutoExecute(type, a_nWriteDelay, true, false, false, false, erasedResults,
                                             written.text, erasedMisrs, writtenMisrs);
                 });
               });
  }

  // Takes no delay from the caller and asks the device for delay 0.
  STDMETHODIMP EnterISP(int* a_pnResult) override {
    return core_.frame.RunShort(
        {"EnterISP", InterfaceKind::kSelaZenth, true}, "Start execution of EnterISP", a_pnResult, [&] {
          return core_.context.OnDevice(
              [&](McmDevice& device, const std::string& type) { return device.EnterISP(0); });
        });
  }

  STDMETHODIMP LeaveISP(int* a_pnResult) override {
    return core_.frame.RunShort(
        {"LeaveISP", InterfaceKind::kSelaZenth, true}, "Start execution of LeaveISP", a_pnResult, [&] {
          return core_.context.OnDevice(
              [&](McmDevice& device, const std::string& type) { return device.LeaveISP(); });
        });
  }

  STDMETHODIMP VerifyWrittenROM(BSTR* a_pbstrResults, int* a_pnResult) override {
    OutText results{a_pbstrResults, "Combined results: %s"};
    return Run("VerifyWrittenROM", "Start execution of VerifyWrittenROM", a_pnResult, {&results}, [&] {
      std::string misrs;
      return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
        // Runs with delay 0, no Test section and true as its last argument, where ISelaIII's
        // VerifyWrittenFlash passes false.
        return device.VerifyWrittenFlash(0, type, false, results.text, misrs, true);
      });
    });
  }
  // Verify sections pass delay 0 and get a start line without a delay; Section passes true as the
  // progress argument for writes and verifies alike.
  STDMETHODIMP VerifyWrittenROMCharacter(int* a_pnResult) override {
    return Section("VerifyWrittenROMCharacter", &McmDevice::VerifyWrittenFlashCharacter, 0, false,
                   a_pnResult);
  }
  STDMETHODIMP VerifyWrittenROMPacket26(int* a_pnResult) override {
    return Section("VerifyWrittenROMPacket26", &McmDevice::VerifyWrittenFlashPacket26, 0, false, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenROMProgram(int* a_pnResult) override {
    return Section("VerifyWrittenROMProgram", &McmDevice::VerifyWrittenFlashProgram, 0, false, a_pnResult);
  }

  STDMETHODIMP WriteROM(int a_nDelay, BSTR* a_pbstrResults, int* a_pnResult) override {
    OutText results{a_pbstrResults, "Combined results: %s"};
    return Run("WriteROM", FormatLine("Start execution of WriteROM (Delay: %i)", a_nDelay), a_pnResult,
               {&results}, [&] {
                 std::string misrs;
                 return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
                   // Include-test is false, so the Test section is left out.
                   return device.WriteFlash(a_nDelay, type, false, results.text, misrs);
                 });
               });
  }
  STDMETHODIMP WriteROMCharacter(int a_nDelay, int* a_pnResult) override {
    return Section("WriteROMCharacter", &McmDevice::WriteFlashCharacter, a_nDelay, true, a_pnResult);
  }
  STDMETHODIMP WriteROMPacket26(int a_nDelay, int* a_pnResult) override {
    return Section("WriteROMPacket26", &McmDevice::WriteFlashPacket26, a_nDelay, true, a_pnResult);
  }
  STDMETHODIMP WriteROMProgram(int a_nDelay, int* a_pnResult) override {
    return Section("WriteROMProgram", &McmDevice::WriteFlashProgram, a_nDelay, true, a_pnResult);
  }

 private:
  using SectionOp = std::int32_t (McmDevice::*)(std::int32_t, const std::string&, std::string&, bool);

  HRESULT Run(const char* name, const std::string& start, int* result, std::initializer_list<OutText*> outs,
              const MethodFrame::Operation& op) {
    // Fixes kind kSelaZenth and timing for every full-frame method of this interface.
    return core_.frame.Run({name, InterfaceKind::kSelaZenth, true}, &start, result, outs, op);
  }

  // A section operation with its own progress count; the MISR is dropped.  The write
  // methods carry their delay in the start line, the verify methods take the default.
  HRESULT Section(const char* name, SectionOp op, int delay, bool withDelay, int* result) {
    // For WriteROMProgram with delay 5 this gives "Start execution of WriteROMProgram (Delay: 5)";
    // verify methods log just the name.
    const std::string start = withDelay ? FormatLine("Start execution of %s (Delay: %i)", name, delay)
                                        : FormatLine("Start execution of %s", name);
    // An empty output list: nothing goes out besides a_pnResult.
    return Run(name, start, result, {}, [&] {
      std::string misr;
      return core_.context.OnDevice(
          [&](McmDevice& device, const std::string& type) { return (device.*op)(delay, type, misr, true); });
    });
  }
};

}  // namespace orvik::flash
