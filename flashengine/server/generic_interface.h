/*
 * Each method narrows its COM arguments and builds an optional start line. It then passes
 * MethodFrame::Run a traits record (log name, interface kind, timed flag) and a lambda that
 * forwards to the FlashContext in core_. The frame does the pointer checks, the call lock, the
 * interface check, the text hand-out and the end line, so each method here only prepares inputs
 * and copies outputs back. A null log name means no end line, and only methods marked readOnly
 * still answer from inside a running call of the same object.
 */
#pragma once
// IGeneric of "Flash.Sela": settings, texts, logging and progress (kind 1 where a check is
// made; only SelectHexFile is timed).  IISPExtended of "Flash.ISPExtended" carries all of
// them but GetMcmDeviceInterface and its own DelayDefaultGet, so those run as one method
// set, GenericMethods, over either interface.

#include <string>

#include "engine_object_core.h"
#include "flash_engine.h"

namespace orvik::flash {

// The settings methods of IGeneric on `Base`, an EnginePart of an interface that declares
// them.
template <class Base>
class GenericMethods : public Base {
 public:
  using Base::Base;

  STDMETHODIMP CreateDumpFile(int a_nMcmType, BSTR* a_pbstrFilename, int* a_pnResult) override {
    // A null pointer or a null BSTR gives an empty name, and the empty name is still forwarded.
    const std::string name = NarrowText(a_pbstrFilename);
    const std::string start =
        FormatLine("Start execution of CreateDumpFile (MCM device type = %i, Hexfile name: %s )", a_nMcmType,
                   name.c_str());
    // The device type to dump comes from the caller, and kind 1 passes for every type.
    return core_.frame.Run({"CreateDumpFile", InterfaceKind::kGeneric, false}, &start, a_pnResult, {},
                           [&] { return core_.context.CreateDumpFile(a_nMcmType, name); });
  }

  STDMETHODIMP EnableMessageBoxes(VARIANT_BOOL a_vbEnable, int* a_pnResult) override {
    // The VARIANT_BOOL is reduced to a plain bool before the frame runs.
    const bool enable = Flag(a_vbEnable);
    const std::string start = "Start execution of EnableMessageBoxes";
    return core_.frame.Run({"EnableMessageBoxes", InterfaceKind::kGeneric, false}, &start, a_pnResult, {},
                           [&] { return core_.context.EnableMessageBoxes(enable); });
  }

  STDMETHODIMP FileVersionGet(BSTR* a_pbstrFileVersion) override {
    OutText version{a_pbstrFileVersion};
    const std::string start = "Start execution of FileVersionGet";
    // The fixed end line replaces the usual errorcode line, and kind 0 skips the interface check.
    MethodTraits traits{"FileVersionGet", InterfaceKind::kNone, false, "FileVersionGet Finished"};
    // With readOnly set, a call made while another call of this object runs still executes instead
    // of being refused.
    traits.readOnly = true;
    // With hasResult false, the frame accepts the null result pointer and keeps the code in a
    // local.
    traits.hasResult = false;
    return core_.frame.Run(traits, &start, nullptr, {&version}, [&] {
      version.text = FlashContext::FileVersionGet();
      return 0;
    });
  }

  STDMETHODIMP GetElapsedTime(long* a_plElapsedTime) override {
    // This pointer is checked here because the frame only validates a_pnResult and the text
    // targets.
    if (!a_plElapsedTime) return E_POINTER;
    MethodTraits traits{nullptr, InterfaceKind::kNone, false};
    traits.readOnly = true;
    traits.hasResult = false;
    // With no start line and no name, the frame writes no line for this call.
    return core_.frame.Run(traits, nullptr, nullptr, {}, [&] {
      *a_plElapsedTime = core_.gate.ElapsedMs();
      return 0;
    });
  }

  STDMETHODIMP GetErrorMessage(int a_nErrorNumber, BSTR* a_pbstrErrorMessage) override {
    OutText message{a_pbstrErrorMessage};
    MethodTraits traits{nullptr, InterfaceKind::kNone, false};
    traits.readOnly = true;
    traits.hasResult = false;
    // The context always supplies some text, so the result is 0 and the message goes to
    // a_pbstrErrorMessage unless building the BSTR fails.
    return core_.frame.Run(traits, nullptr, nullptr, {&message}, [&] {
      message.text = core_.context.GetErrorMessage(a_nErrorNumber);
      return 0;
    });
  }

  STDMETHODIMP GetNextInterface(BSTR* a_pbstrNextInterfaceName, int* a_pnResult) override {
    // This check comes before NarrowText and OutText read the caller's string.
    if (!a_pbstrNextInterfaceName) return E_POINTER;
    const std::string name = NarrowText(a_pbstrNextInterfaceName);
    const std::string start = FormatLine("Start execution of GetNextInterfaceName (%s)", name.c_str());
    OutText next{a_pbstrNextInterfaceName};
    // Setting inOut makes the frame free the caller's old string before storing the new one.
    next.inOut = true;
    return core_.frame.Run({"GetNextInterfaceName", InterfaceKind::kGeneric, false}, &start, a_pnResult,
                           {&next}, [&] {
                             // The caller's name is copied in only when the operation runs, so a
                             // reentrant call hands back an empty string in its place.
                             next.text = name;
                             return core_.context.GetNextInterface(next.text);
                           });
  }

  STDMETHODIMP MessageBoxesEnabled(short* a_psEnabled, int* a_pnResult) override {
    if (!a_psEnabled) return E_POINTER;
    const std::string start = "Start execution of MessageBoxesEnabled";
    return core_.frame.Run({"MessageBoxesEnabled", InterfaceKind::kGeneric, false}, &start, a_pnResult, {},
                           [&] {
                             // The caller's value is the start value, and it is written back only
                             // when the operation runs.
                             std::int16_t enabled = *a_psEnabled;
                             const std::int32_t rc = core_.context.MessageBoxesEnabled(enabled);
                             *a_psEnabled = enabled;
                             return rc;
                           });
  }

  STDMETHODIMP SelectHexFile(BSTR* a_pbstrFilename, VARIANT_BOOL a_vbMISRFileRemoveAlways,
                             int* a_pnResult) override {
    const std::string name = NarrowText(a_pbstrFilename);
    // The remove flag comes from the VARIANT_BOOL and is forwarded unchanged.
    const bool removeAlways = Flag(a_vbMISRFileRemoveAlways);
    const std::string start = FormatLine("Start execution of SelectHexFile (Hexfile name: %s)", name.c_str());
    return core_.frame.Run({"SelectHexFile", InterfaceKind::kGeneric, true}, &start, a_pnResult, {},
                           [&] { return core_.context.SelectHexFile(name, removeAlways); });
  }

  STDMETHODIMP SetI2CConfiguration(BSTR* a_pbstrInterfaceName, int a_nPCPort, int a_nKBitrate,
                                   int* a_pnResult) override {
    const std::string name = NarrowText(a_pbstrInterfaceName);
    const std::string start =
        FormatLine("Start execution of SetI2CConfiguration (Interfacename: %s, PCPort: %i, Bitrate: %i)",
                   name.c_str(), a_nPCPort, a_nKBitrate);
    // The name, port and bit rate go on to the bus link unchanged.
    return core_.frame.Run({"SetI2CConfiguration", InterfaceKind::kGeneric, false}, &start, a_pnResult, {},
                           [&] { return core_.context.SetI2CConfiguration(name, a_nPCPort, a_nKBitrate); });
  }

  STDMETHODIMP SetLogging(int a_nLogLevel, int* a_pnResult) override {
    const std::string start = FormatLine("Start execution of SetLogging (LoggingType: %i)", a_nLogLevel);
    // The level is forwarded as given; no range is checked in this method.
    return core_.frame.Run({"SetLogging", InterfaceKind::kGeneric, false}, &start, a_pnResult, {},
                           [&] { return core_.context.SetLogging(a_nLogLevel); });
  }

  STDMETHODIMP SetMcmType(int a_nMcmType, int* a_pnResult) override {
    const std::string start = FormatLine("Start execution of SetMcmType (MCM device type: %i)", a_nMcmType);
    // The second argument is always true, so this interface always asks the context to reparse.
    return core_.frame.Run({"SetMcmType", InterfaceKind::kGeneric, false}, &start, a_pnResult, {},
                           [&] { return core_.context.SetMcmType(a_nMcmType, true); });
  }

  STDMETHODIMP SetMirellType(int a_nMirellType, int* a_pnResult) override {
    const std::string start = FormatLine("Start execution of SetMirellType (Mirell type: %i)", a_nMirellType);
    return core_.frame.Run({"SetMirellType", InterfaceKind::kGeneric, false}, &start, a_pnResult, {},
                           [&] { return core_.context.SetMirellType(a_nMirellType); });
  }

  STDMETHODIMP SetProgressCallback(long iFunctionAddress, int* a_pnResult) override {
    const std::string start = "Start execution of SetProgressCallback";
    // The caller's address goes to the context as it is.
    return core_.frame.Run({"SetProgressCallback", InterfaceKind::kGeneric, false}, &start, a_pnResult, {},
                           [&] { return core_.context.SetProgressCallback(iFunctionAddress); });
  }

  STDMETHODIMP WriteLogline(BSTR* a_pbstrLogline, int* a_pnResult) override {
    const std::string text = NarrowText(a_pbstrLogline);
    // With no start line and no name, the frame adds no line of its own for this call.
    return core_.frame.Run({nullptr, InterfaceKind::kGeneric, false}, nullptr, a_pnResult, {},
                           [&] { return core_.context.WriteLogline(text); });
  }

 protected:
  using Base::core_;
};

// The shared methods over IGeneric, plus the two methods that IISPExtended either lacks or
// declares differently.
class GenericInterface final : public GenericMethods<EnginePart<IGeneric>> {
 public:
  using GenericMethods::GenericMethods;

  STDMETHODIMP DelayDefaultGet(int a_nMcmType, int a_nActivity, short* a_psDelayDefault,
                               short* a_psPowerTenDefault, int* a_pnResult) override {
    // Both pointers are required, even though the frame itself checks neither.
    if (!a_psDelayDefault || !a_psPowerTenDefault) return E_POINTER;
    // With no start or end line, only the lock and the kind-1 check apply to this call.
    return core_.frame.Run({nullptr, InterfaceKind::kGeneric, false}, nullptr, a_pnResult, {}, [&] {
      // Both outputs are stored whatever the result; values the operation did not reach
      // stay the caller's.
      std::int16_t delay = *a_psDelayDefault;
      std::int16_t power = *a_psPowerTenDefault;
      const std::int32_t rc = core_.context.DelayDefaultGet(a_nMcmType, a_nActivity, delay, power);
      *a_psDelayDefault = delay;
      *a_psPowerTenDefault = power;
      return rc;
    });
  }

  STDMETHODIMP GetMcmDeviceInterface(int* a_nMcmDeviceInterface, int* a_pnResult) override {
    if (!a_nMcmDeviceInterface) return E_POINTER;
    return core_.frame.Run({nullptr, InterfaceKind::kGeneric, false}, nullptr, a_pnResult, {}, [&] {
      // Kind 4 is tried before kind 5, so a flash-family type gives 1, a ROM-family type gives 2,
      // and a type in neither family gives 0.
      const FlashContext& c = core_.context;
      *a_nMcmDeviceInterface = c.IsInterfaceAllowed(static_cast<int>(InterfaceKind::kSelaIII))     ? 1
                               : c.IsInterfaceAllowed(static_cast<int>(InterfaceKind::kSelaZenth)) ? 2
                                                                                                   : 0;
      // The answer travels in the out parameter, and the result code is 0 whatever the type.
      return 0;
    });
  }
};

}  // namespace orvik::flash
