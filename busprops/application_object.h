#pragma once
// The component's one creatable class, "VexBusProperties.Application": it collects the
// devices and presentation options of one use of the dialog and shows the dialog of its
// thread.

#include <windows.h>

#include <cstdint>
#include <string>

#include "comserver/dispatch_part.h"
#include "comserver/server_object.h"
#include "vex_bus_properties.h"

namespace orvik::busprops {

class ApplicationObject;

// The interface _Application of an ApplicationObject.
class ApplicationPart final : public comserver::DispatchPart<_Application> {
 public:
  ApplicationPart(comserver::ComIdentity& owner, ApplicationObject& object)
      : DispatchPart(owner), object_(object) {}

  STDMETHODIMP Show() override;
  STDMETHODIMP put_AddDevice(BSTR* name) override;
  STDMETHODIMP put_RepeatRate(VARIANT* rate) override;
  STDMETHODIMP get_RepeatRate(VARIANT* rate) override;
  STDMETHODIMP put_SlaveAddressingMode(VARIANT_BOOL* eightBit) override;
  STDMETHODIMP put_DisplayMode(short* mode) override;
  STDMETHODIMP put_Caption(BSTR* caption) override;
  STDMETHODIMP put_SlaveCaption(BSTR* caption) override;

 private:
  ApplicationObject& object_;
};

class ApplicationObject final : public comserver::ServerObject<ApplicationObject> {
 public:
  HRESULT QueryInterfaceOf(REFIID riid, void** out) override;

 private:
  friend class comserver::ServerObject<ApplicationObject>;
  friend class ApplicationPart;
  ApplicationObject();

  std::int32_t repeatRate_ = -1;
  std::int16_t displayMode_ = 0;
  std::string caption_;
  bool devicesAdded_ = false;
  std::string slaveCaption_;
  ApplicationPart application_{*this, *this};
};

}  // namespace orvik::busprops
