#pragma once
// IISPExtended of "Flash.ISPExtended": the flash-family operations and most settings of
// "Flash.Sela" in one interface.  Every method runs exactly as the method of the same name
// of "Flash.Sela" (same lines, forwarding, timing and outputs), so it is answered by the
// same implementation over this object's core: the device methods by ISelaIII's (kind 4),
// the settings by IGeneric's (kind 1).  DelayDefaultGet alone differs: kind 3, so a ROM
// device type answers 79, and only the delay goes out.

#include "comserver/dispatch_part.h"
#include "engine_object_core.h"
#include "flash_engine.h"
#include "generic_interface.h"
#include "sela_iii_interface.h"

namespace orvik::flash {

class IspExtendedInterface final : public comserver::DispatchPart<IISPExtended> {
 public:
  IspExtendedInterface(comserver::ComIdentity& owner, EngineObjectCore& core)
      : DispatchPart(owner), core_(core), generic_(owner, core), selaIII_(owner, core) {}

  // Slots 7 to 27: device methods.
  STDMETHODIMP EnterISP(int a_nDelay, int* a_pnResult) override {
    return selaIII_.EnterISP(a_nDelay, a_pnResult);
  }
  STDMETHODIMP EraseFlash(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, VARIANT_BOOL a_vbIncludeTest,
                          BSTR* a_pbstrResults, BSTR* a_pbstrMisrs, int* a_pnResult) override {
    return selaIII_.EraseFlash(a_nDelay, a_vbBlankCheck, a_vbIncludeTest, a_pbstrResults, a_pbstrMisrs,
                               a_pnResult);
  }
  STDMETHODIMP EraseFlashProgram(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, BSTR* a_pbstrMisr,
                                 int* a_pnResult) override {
    return selaIII_.EraseFlashProgram(a_nDelay, a_vbBlankCheck, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP EraseFlashCharacter(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, BSTR* a_pbstrMisr,
                                   int* a_pnResult) override {
    return selaIII_.EraseFlashCharacter(a_nDelay, a_vbBlankCheck, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP EraseFlashPacket26(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, BSTR* a_pbstrMisr,
                                  int* a_pnResult) override {
    return selaIII_.EraseFlashPacket26(a_nDelay, a_vbBlankCheck, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP EraseFlashTest(int a_nDelay, VARIANT_BOOL a_vbBlankCheck, BSTR* a_pbstrMisr,
                              int* a_pnResult) override {
    return selaIII_.EraseFlashTest(a_nDelay, a_vbBlankCheck, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP WriteFlash(int a_nDelay, VARIANT_BOOL a_vbIncludeTest, BSTR* a_pbstrResults,
                          BSTR* a_pbstrMisrs, int* a_pnResult) override {
    return selaIII_.WriteFlash(a_nDelay, a_vbIncludeTest, a_pbstrResults, a_pbstrMisrs, a_pnResult);
  }
  STDMETHODIMP WriteFlashProgram(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.WriteFlashProgram(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP WriteFlashCharacter(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.WriteFlashCharacter(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP WriteFlashPacket26(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.WriteFlashPacket26(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP WriteFlashTest(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.WriteFlashTest(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyErasedFlash(int a_nDelay, VARIANT_BOOL a_vbIncludeTest, BSTR* a_pbstrResults,
                                 BSTR* a_pbstrMisrs, int* a_pnResult) override {
    return selaIII_.VerifyErasedFlash(a_nDelay, a_vbIncludeTest, a_pbstrResults, a_pbstrMisrs, a_pnResult);
  }
  STDMETHODIMP VerifyErasedFlashProgram(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyErasedFlashProgram(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyErasedFlashCharacter(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyErasedFlashCharacter(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyErasedFlashPacket26(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyErasedFlashPacket26(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyErasedFlashTest(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyErasedFlashTest(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenFlash(int a_nDelay, VARIANT_BOOL a_vbIncludeTest, BSTR* a_pbstrResults,
                                  BSTR* a_pbstrMisrs, int* a_pnResult) override {
    return selaIII_.VerifyWrittenFlash(a_nDelay, a_vbIncludeTest, a_pbstrResults, a_pbstrMisrs, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenFlashProgram(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyWrittenFlashProgram(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenFlashCharacter(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyWrittenFlashCharacter(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenFlashPacket26(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyWrittenFlashPacket26(a_nDelay, a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenFlashTest(int a_nDelay, BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyWrittenFlashTest(a_nDelay, a_pbstrMisr, a_pnResult);
  }

  // Slots 28 to 33: settings.
  STDMETHODIMP SelectHexFile(BSTR* a_pbstrFilename, VARIANT_BOOL a_vbMISRFileRemoveAlways,
                             int* a_pnResult) override {
    return generic_.SelectHexFile(a_pbstrFilename, a_vbMISRFileRemoveAlways, a_pnResult);
  }
  STDMETHODIMP SetMirellType(int a_nMirellType, int* a_pnResult) override {
    return generic_.SetMirellType(a_nMirellType, a_pnResult);
  }
  STDMETHODIMP GetNextInterface(BSTR* a_pbstrNextInterfaceName, int* a_pnResult) override {
    return generic_.GetNextInterface(a_pbstrNextInterfaceName, a_pnResult);
  }
  STDMETHODIMP SetI2CConfiguration(BSTR* a_pbstrInterfaceName, int a_nPCPort, int a_nKBitrate,
                                   int* a_pnResult) override {
    return generic_.SetI2CConfiguration(a_pbstrInterfaceName, a_nPCPort, a_nKBitrate, a_pnResult);
  }
  STDMETHODIMP SetLogging(int a_nLogLevel, int* a_pnResult) override {
    return generic_.SetLogging(a_nLogLevel, a_pnResult);
  }
  STDMETHODIMP WriteLogline(BSTR* a_pbstrLogline, int* a_pnResult) override {
    return generic_.WriteLogline(a_pbstrLogline, a_pnResult);
  }

  // Slots 34 to 39.
  STDMETHODIMP VerifyErasedFlashManual(int a_nDelay, int a_nModeByte, int a_nStartAddress, int a_nEndAddress,
                                       BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyErasedFlashManual(a_nDelay, a_nModeByte, a_nStartAddress, a_nEndAddress,
                                            a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP VerifyWrittenFlashManual(int a_nDelay, int a_nModeByte, int a_nStartAddress, int a_nEndAddress,
                                        BSTR* a_pbstrMisr, int* a_pnResult) override {
    return selaIII_.VerifyWrittenFlashManual(a_nDelay, a_nModeByte, a_nStartAddress, a_nEndAddress,
                                             a_pbstrMisr, a_pnResult);
  }
  STDMETHODIMP EraseFlashManual(int a_nDelay, int a_nModeByte, int a_nStartSector, int a_nEndSector,
                                int* a_pnResult) override {
    return selaIII_.EraseFlashManual(a_nDelay, a_nModeByte, a_nStartSector, a_nEndSector, a_pnResult);
  }
  STDMETHODIMP GetElapsedTime(long* a_plElapsedTime) override {
    return generic_.GetElapsedTime(a_plElapsedTime);
  }
  STDMETHODIMP GetErrorMessage(int a_nErrorNumber, BSTR* a_pbstrErrorMessage) override {
    return generic_.GetErrorMessage(a_nErrorNumber, a_pbstrErrorMessage);
  }
  STDMETHODIMP AutoExecute(int a_nWriteDelay, VARIANT_BOOL a_vbEnterISP, VARIANT_BOOL a_vbQuickErase,
                           VARIANT_BOOL a_vbIncludeTest, VARIANT_BOOL a_vbBlankCheck,
                           BSTR* a_pbstrErasedResults, BSTR* a_pbstrErasedMisrs, BSTR* a_pbstrWrittenResults,
                           BSTR* a_pbstrWrittenMisrs, int* a_pnResult) override {
    return selaIII_.AutoExecute(a_nWriteDelay, a_vbEnterISP, a_vbQuickErase, a_vbIncludeTest, a_vbBlankCheck,
                                a_pbstrErasedResults, a_pbstrErasedMisrs, a_pbstrWrittenResults,
                                a_pbstrWrittenMisrs, a_pnResult);
  }

  // Slots 40 to 46.
  STDMETHODIMP SetMcmType(int a_nMcmType, int* a_pnResult) override {
    return generic_.SetMcmType(a_nMcmType, a_pnResult);
  }
  STDMETHODIMP CreateDumpFile(int a_nMcmType, BSTR* a_pbstrFilename, int* a_pnResult) override {
    return generic_.CreateDumpFile(a_nMcmType, a_pbstrFilename, a_pnResult);
  }
  STDMETHODIMP SetProgressCallback(long iFunctionAddress, int* a_pnResult) override {
    return generic_.SetProgressCallback(iFunctionAddress, a_pnResult);
  }
  STDMETHODIMP EnableMessageBoxes(VARIANT_BOOL a_vbEnable, int* a_pnResult) override {
    return generic_.EnableMessageBoxes(a_vbEnable, a_pnResult);
  }
  STDMETHODIMP DelayDefaultGet(int a_nMcmType, int a_nActivity, short* a_psDelayDefault,
                               int* a_pnResult) override {
    if (!a_psDelayDefault) return E_POINTER;
    return core_.frame.Run({nullptr, InterfaceKind::IspExtended, false}, nullptr, a_pnResult, {}, [&] {
      // Only the delay goes out (the power of ten is dropped); stored whatever the result.
      std::int16_t delay = *a_psDelayDefault;
      std::int16_t power = 0;
      const std::int32_t rc = core_.context.DelayDefaultGet(a_nMcmType, a_nActivity, delay, power);
      *a_psDelayDefault = delay;
      return rc;
    });
  }
  STDMETHODIMP MessageBoxesEnabled(short* a_psEnabled, int* a_pnResult) override {
    return generic_.MessageBoxesEnabled(a_psEnabled, a_pnResult);
  }
  STDMETHODIMP FileVersionGet(BSTR* a_pbstrFileVersion) override {
    return generic_.FileVersionGet(a_pbstrFileVersion);
  }

 private:
  EngineObjectCore& core_;
  // Not handed out as interfaces: they only answer the methods above.
  GenericInterface generic_;
  SelaIIIInterface selaIII_;
};

}  // namespace orvik::flash
