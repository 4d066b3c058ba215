/*
 * Supplies the flash-family device methods as a template over an interface part, so one method set
 * serves any EnginePart whose interface declares them. Each public method narrows its flags with
 * Flag, builds its start line, wraps each BSTR output in an OutText with its further log line and
 * passes all of it to the private Run, which fixes kind kSelaIII and timing. The operation calls
 * core_.context.OnDevice with a lambda that calls one McmDevice member and fills the OutText
 * texts. The private helpers hold the shapes that several methods share, each taking the device
 * member to call as a member pointer.
 */
#pragma once
// ISelaIII of "Flash.Sela": the flash device family (kind 4; every method timed).
// IISPExtended of "Flash.ISPExtended" carries the same methods (same lines, forwarding,
// timing and outputs), so they are one method set, SelaIIIMethods, over either interface.

#include <string>

#include "engine_object_core.h"
#include "flash_engine.h"

namespace orvik::flash {

// The flash-family device methods of ISelaIII on `Base`, an EnginePart of an interface
// that declares them.
template <class Base>
class SelaIIIMethods : public Base {
 public:
  using Base::Base;

  // Erase, optional blank check and write run as one device call; the write delay is the only
  // number, and the four results and MISRs go out as texts.
  STDMETHODIMP AutoExecute(int a_nWriteDelay, VARIANT_BOOL a_vbEnterISP, VARIANT_BOOL a_vbQuickErase,
                           VARIANT_BOOL a_vbIncludeTest, VARIANT_BOOL a_vbBlankCheck,
                           BSTR* a_pbstrErasedResults, BSTR* a_pbstrErasedMisrs, BSTR* a_pbstrWrittenResults,
                           BSTR* a_pbstrWrittenMisrs, int* a_pnResult) override {
    // The flags are narrowed once, so the start line and the device call agree; a VARIANT_BOOL of
    // 1 prints TRUE and reaches the device as true, just like -1.
    const bool enterIsp = Flag(a_vbEnterISP), quickErase = Flag(a_vbQuickErase);
    const bool includeTest = Flag(a_vbIncludeTest), blankCheck = Flag(a_vbBlankCheck);
    // The start line is built before the frame runs, so it shows the caller's values even when the
    // call is refused as re-entered or fails the interface-kind check.
    const std::string start = FormatLine(
        "Start execution of AutoExecute cycle (Write delay: %i, EnterISP: %s, QuickErase: %s, IncludeTest: "
        "%s, "
        "BlankCheck: %s)",
        a_nWriteDelay, FlagText(enterIsp), FlagText(quickErase), FlagText(includeTest), FlagText(blankCheck));
    // Each OutText names its further line; a text the operation leaves empty is still handed out
    // as an empty BSTR, not null, unless memory runs out.
    OutText erasedResults{a_pbstrErasedResults, "Combined erase results: %s"};
    OutText erasedMisrs{a_pbstrErasedMisrs, "Combined erase MISRs: %s"};
    OutText writtenResults{a_pbstrWrittenResults, "Combined write results: %s"};
    OutText writtenMisrs{a_pbstrWrittenMisrs, "Combined write MISRs: %s"};
    // The operation runs only inside the call lock and after the kind check passes, and its return
    // value becomes a_pnResult.
    return Run("AutoExecute", start, a_pnResult,
               {&erasedResults, &erasedMisrs, &writtenResults, &writtenMisrs}, [&] {
                 return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
                   // The device takes erase results, write results, erase MISRs, write MISRs in
                   // that order, unlike the order the OutTexts are listed to Run; swapping two of
                   // these arguments would log and hand out a text under the wrong name.
                   return device.AutoExecute(type, a_nWriteDelay, enterIsp, quickErase, includeTest,
                                             blankCheck, erasedResults.text, writtenResults.text,
                                             erasedMisrs.text, writtenMisrs.text);
                 });
               });
  }

  // Uses the short frame: the end line is written inside the lock and only after the kind check
  // passes, there are no outputs and no archive check; the device type is not needed.
  STDMETHODIMP EnterISP(int a_nDelay, int* a_pnResult) override {
    return core_.frame.RunShort(
        {"EnterISP", InterfaceKind::kSelaIII, true},
        FormatLine("Start execution of EnterISP (delay: %i)", a_nDelay), a_pnResult, [&] {
          return core_.context.OnDevice(
              [&](McmDevice& device, const std::string& type) { return device.EnterISP(a_nDelay); });
        });
  }

  // Hands out the combined results and MISRs; here the device takes the delay before the type,
  // while AutoExecute takes the type first.
  STDMETHODIMP EraseFlash(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, VARIANT_BOOL a_vbIncludeTest,
                          BSTR* a_pbstrResults, BSTR* a_pbstrMisrs, int* a_pnResult) override {
    const bool blankCheck = Flag(a_vbBlankCheck), includeTest = Flag(a_vbIncludeTest);
    const std::string start =
        FormatLine("Start execution of EraseFlash (Delay: %i, BlankCheck: %s, IncludeTest: %s)", a_nDelay,
                   FlagText(blankCheck), FlagText(includeTest));
    OutText results{a_pbstrResults, "Combined results: %s"};
    OutText misrs{a_pbstrMisrs, "Combined MISRs: %s"};
    return Run("EraseFlash", start, a_pnResult, {&results, &misrs}, [&] {
      return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
        return device.EraseFlash(a_nDelay, type, blankCheck, includeTest, results.text, misrs.text);
      });
    });
  }

  // ModeByte and the sectors are logged with %x, so StartSector 16 appears as 10 while Delay stays
  // decimal; no text goes out, and the device call always gets true as its last argument.
  STDMETHODIMP EraseFlashManual(int a_nDelay, int a_nModeByte, int a_nStartSector, int a_nEndSector,
                                int* a_pnResult) override {
    const std::string start = FormatLine(
        "Start execution of EraseFlashManual (Delay: %i, ModeByte: %x, StartSector: %x, EndSector: %x)",
        a_nDelay, a_nModeByte, a_nStartSector, a_nEndSector);
    return Run("EraseFlashManual", start, a_pnResult, {}, [&] {
      return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
        return device.EraseFlashManual(a_nDelay, a_nModeByte, a_nStartSector, a_nEndSector, true);
      });
    });
  }

  // The four section erases differ only in their name and in the McmDevice member handed to
  // EraseSection.
  STDMETHODIMP EraseFlashCharacter(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, BSTR* a_pbstrMisr,
                                   int* a_pnResult) override {
    return EraseSection("EraseFlashCharacter", &McmDevice::EraseFlashCharacter, a_nDelay, a_vbBlankCheck,
                        a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP EraseFlashPacket26(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, BSTR* a_pbstrMisr,
                                  int* a_pnResult) override {
    return EraseSection("EraseFlashPacket26", &McmDevice::EraseFlashPacket26, a_nDelay, a_vbBlankCheck,
                        a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP EraseFlashProgram(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, BSTR* a_pbstrMisr,
                                 int* a_pnResult) override {
    return EraseSection("EraseFlashProgram", &McmDevice::EraseFlashProgram, a_nDelay, a_vbBlankCheck,
                        a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP EraseFlashTest(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, BSTR* a_pbstrMisr,
                              int* a_pnResult) override {
    return EraseSection("EraseFlashTest", &McmDevice::EraseFlashTest, a_nDelay, a_vbBlankCheck, a_pbstrMisr,
                        a_pnResult);
  }

  // WriteFlash, VerifyErasedFlash and VerifyWrittenFlash give AllSections an operation that
  // receives the delay and the narrowed include-test flag and fills the results and MISRs texts
  // through the device.
  STDMETHODIMP WriteFlash(int a_nDelay, VARIANT_BOOL a_vbIncludeTest, BSTR* a_pbstrResults,
                          BSTR* a_pbstrMisrs, int* a_pnResult) override {
    return AllSections("WriteFlash", a_nDelay, a_vbIncludeTest, a_pbstrResults, a_pbstrMisrs, a_pnResult,
                       [this](std::int32_t d, bool t, std::string& r, std::string& m) {
                         return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
                           return device.WriteFlash(d, type, t, r, m);
                         });
                       });
  }
  // The write section methods pass progressStart true and the VerifyWritten section methods false;
  // ProgressSection forwards that value as the device member's last argument.
  STDMETHODIMP WriteFlashCharacter(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return ProgressSection("WriteFlashCharacter", &McmDevice::WriteFlashCharacter, true, a_nDelay,
                           a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP WriteFlashPacket26(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return ProgressSection("WriteFlashPacket26", &McmDevice::WriteFlashPacket26, true, a_nDelay, a_pbstrMisr,
                           a_pnResult);
  }
  STDMETHODIMP WriteFlashProgram(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return ProgressSection("WriteFlashProgram", &McmDevice::WriteFlashProgram, true, a_nDelay, a_pbstrMisr,
                           a_pnResult);
  }
  STDMETHODIMP WriteFlashTest(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return ProgressSection("WriteFlashTest", &McmDevice::WriteFlashTest, true, a_nDelay, a_pbstrMisr,
                           a_pnResult);
  }

  STDMETHODIMP VerifyErasedFlash(int a_nDelay, VARIANT_BOOL a_vbIncludeTest, BSTR* a_pbstrResults,
                                 BSTR* a_pbstrMisrs, int* a_pnResult) override {
    return AllSections("VerifyErasedFlash", a_nDelay, a_vbIncludeTest, a_pbstrResults, a_pbstrMisrs,
                       a_pnResult, [this](std::int32_t d, bool t, std::string& r, std::string& m) {
                         return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
                           return device.VerifyErasedFlash(d, type, t, r, m);
                         });
                       });
  }
  // VerifyErased sections take no flag and no progress argument, so they go through VerifyErased
  // with the plain section member.
  STDMETHODIMP VerifyErasedFlashCharacter(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return VerifyErased("VerifyErasedFlashCharacter", &McmDevice::VerifyErasedFlashCharacter, a_nDelay,
                        a_pbstrMisr, a_pnResult);
  }
  // Takes an address range instead of a section; Manual logs the mode byte and both addresses in
  // hexadecimal.
  STDMETHODIMP VerifyErasedFlashManual(int a_nDelay, int a_nModeByte, int a_nStartAddress, int a_nEndAddress,
                                       BSTR* a_pbstrMisr, int* a_pnResult) override {
    return Manual("VerifyErasedFlashManual", &McmDevice::VerifyErasedFlashManual, a_nDelay, a_nModeByte,
                  a_nStartAddress, a_nEndAddress, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyErasedFlashPacket26(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return VerifyErased("VerifyErasedFlashPacket26", &McmDevice::VerifyErasedFlashPacket26, a_nDelay,
                        a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyErasedFlashProgram(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return VerifyErased("VerifyErasedFlashProgram", &McmDevice::VerifyErasedFlashProgram, a_nDelay,
                        a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyErasedFlashTest(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return VerifyErased("VerifyErasedFlashTest", &McmDevice::VerifyErasedFlashTest, a_nDelay, a_pbstrMisr,
                        a_pnResult);
  }

  // Passes false as the device call's last argument; ISelaZenth's VerifyWrittenROM calls the same
  // member with true.
  STDMETHODIMP VerifyWrittenFlash(int a_nDelay, VARIANT_BOOL a_vbIncludeTest, BSTR* a_pbstrResults,
                                  BSTR* a_pbstrMisrs, int* a_pnResult) override {
    return AllSections("VerifyWrittenFlash", a_nDelay, a_vbIncludeTest, a_pbstrResults, a_pbstrMisrs,
                       a_pnResult, [this](std::int32_t d, bool t, std::string& r, std::string& m) {
                         return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
                           return device.VerifyWrittenFlash(d, type, t, r, m, false);
                         });
                       });
  }
  STDMETHODIMP VerifyWrittenFlashCharacter(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return ProgressSection("VerifyWrittenFlashCharacter", &McmDevice::VerifyWrittenFlashCharacter, false,
                           a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenFlashPacket26(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return ProgressSection("VerifyWrittenFlashPacket26", &McmDevice::VerifyWrittenFlashPacket26, false,
                           a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenFlashProgram(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return ProgressSection("VerifyWrittenFlashProgram", &McmDevice::VerifyWrittenFlashProgram, false,
                           a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenFlashTest(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return ProgressSection("VerifyWrittenFlashTest", &McmDevice::VerifyWrittenFlashTest, false, a_nDelay,
                           a_pbstrMisr, a_pnResult);
  }
  // Shares Manual with VerifyErasedFlashManual; only the name and the member differ.
  STDMETHODIMP VerifyWrittenFlashManual(int a_nDelay, int a_nModeByte, int a_nStartAddress, int a_nEndAddress,
                                        BSTR* a_pbstrMisr, int* a_pnResult) override {
    return Manual("VerifyWrittenFlashManual", &McmDevice::VerifyWrittenFlashManual, a_nDelay, a_nModeByte,
                  a_nStartAddress, a_nEndAddress, a_pbstrMisr, a_pnResult);
  }

 private:
  using SectionWithCheck = std::int32_t (McmDevice::*)(std::int32_t, const std::string&, bool, std::string&,
                                                       bool);
  using SectionWithProgress = std::int32_t (McmDevice::*)(std::int32_t, const std::string&, std::string&,
                                                          bool);
  using SectionPlain = std::int32_t (McmDevice::*)(std::int32_t, const std::string&, std::string&);
  using ManualRange = std::int32_t (McmDevice::*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                  std::string&);
  using AllSectionsOp = std::function<std::int32_t(std::int32_t, bool, std::string&, std::string&)>;

  // Every ISelaIII method of the full frame goes through here, so each has a start line, an
  // a_pnResult and the MethodTraits defaults of no fixed end line and not read-only.
  HRESULT Run(const char* name, const std::string& start, int* result, std::initializer_list<OutText*> outs,
              const MethodFrame::Operation& op) {
    return core_.frame.Run({name, InterfaceKind::kSelaIII, true}, &start, result, outs, op);
  }

  // Erase<Section>(delay, blank check, MISR out); its own progress count.
  HRESULT EraseSection(const char* name, SectionWithCheck op, int delay, VARIANT_BOOL blankCheckFlag,
                       BSTR* misrOut, int* result) {
    const bool blankCheck = Flag(blankCheckFlag);
    OutText misr{misrOut, "MISR: %s"};
    // For example, name EraseFlashTest, delay 20 and a blank-check flag of -1 give "Start
    // execution of EraseFlashTest (Delay: 20, BlankCheck: TRUE)".
    return Run(
        name,
        FormatLine("Start execution of %s (Delay: %i, BlankCheck: %s)", name, delay, FlagText(blankCheck)),
        result, {&misr}, [&] {
          return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
            // The trailing true is fixed for every section erase; only the delay, the blank check
            // and the MISR come from the caller.
            return (device.*op)(delay, type, blankCheck, misr.text, true);
          });
        });
  }

  // Write<Section> and VerifyWritten<Section>(delay, MISR out).
  HRESULT ProgressSection(const char* name, SectionWithProgress op, bool progressStart, int delay,
                          BSTR* misrOut, int* result) {
    // misr is captured by reference in the operation; that holds because Run finishes the
    // operation and hands the text out before it returns.
    OutText misr{misrOut, "MISR: %s"};
    return Run(name, FormatLine("Start execution of %s (Delay: %i)", name, delay), result, {&misr}, [&] {
      return core_.context.OnDevice([&](McmDevice& device, const std::string& type) {
        // progressStart comes from the public method, not the caller: true for writes, false for
        // verifies.
        return (device.*op)(delay, type, misr.text, progressStart);
      });
    });
  }

  // VerifyErased<Section>(delay, MISR out).
  HRESULT VerifyErased(const char* name, SectionPlain op, int delay, BSTR* misrOut, int* result) {
    OutText misr{misrOut, "MISR: %s"};
    return Run(name, FormatLine("Start execution of %s (Delay: %i)", name, delay), result, {&misr}, [&] {
      return core_.context.OnDevice(
          [&](McmDevice& device, const std::string& type) { return (device.*op)(delay, type, misr.text); });
    });
  }

  // Verify...FlashManual(delay, mode byte, first line, last line, MISR out).
  HRESULT Manual(const char* name, ManualRange op, int delay, int modeByte, int first, int last,
                 BSTR* misrOut, int* result) {
    OutText misr{misrOut, "MISR: %s"};
    return Run(name,
               FormatLine("Start execution of %s (Delay: %i, ModeByte: %x, StartAddress: %x, EndAddress: %x)",
                          name, delay, modeByte, first, last),
               result, {&misr}, [&] {
                 // The device type from OnDevice is ignored because the manual member takes no
                 // type.
                 return core_.context.OnDevice([&](McmDevice& device, const std::string&) {
                   return (device.*op)(delay, modeByte, first, last, misr.text);
                 });
               });
  }

  // WriteFlash, VerifyErasedFlash, VerifyWrittenFlash(delay, include Test, results, MISRs).
  HRESULT AllSections(const char* name, int delay, VARIANT_BOOL includeTestFlag, BSTR* resultsOut,
                      BSTR* misrsOut, int* result, const AllSectionsOp& op) {
    // AllSections narrows the flag and owns both OutTexts; the op only fills their texts.
    const bool includeTest = Flag(includeTestFlag);
    OutText results{resultsOut, "Combined results: %s"};
    OutText misrs{misrsOut, "Combined MISRs: %s"};
    // The op calls OnDevice itself, so its device call still runs inside the frame's lock like
    // every other method.
    return Run(
        name,
        FormatLine("Start execution of %s (Delay: %i, IncludeTest: %s)", name, delay, FlagText(includeTest)),
        result, {&results, &misrs}, [&] { return op(delay, includeTest, results.text, misrs.text); });
  }

 protected:
  using Base::core_;
};

// The concrete ISelaIII part of the object; it adds nothing to the method set and takes over its
// base's constructor.
class SelaIIIInterface final : public SelaIIIMethods<EnginePart<ISelaIII>> {
 public:
  using SelaIIIMethods::SelaIIIMethods;
};

}  // namespace orvik::flash
