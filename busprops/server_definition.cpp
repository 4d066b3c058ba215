/*
 * Describes the one COM class the component serves, its creator and the type library it registers.
 * It is constant data handed out by reference.
 */
#include "server_definition.h"

#include "application_object.h"
#include "vex_bus_properties.h"

namespace orvik::busprops {

namespace {

constexpr WORD kLibraryMajor = 23;
constexpr WORD kLibraryMinor = 0;
constexpr LCID kLibraryLocale = 0;

// The row pairs the class id and two name strings with the function that makes an instance.
const comserver::ComClass kClasses[] = {
    {&CLSID_Application, VEX_BUS_PROPERTIES_PROGID, L"VexBusProperties.Application",
     &ApplicationObject::Create},
};

// The class count is taken from the array itself, so it follows kClasses as rows are added.
const comserver::ServerDefinition kServer = {kClasses,
                                             sizeof kClasses / sizeof kClasses[0],
                                             &LIBID_VexBusProperties,
                                             kLibraryMajor,
                                             kLibraryMinor,
                                             kLibraryLocale};

}  // namespace

const comserver::ServerDefinition& BusPropertiesServer() {
  return kServer;
}

}  // namespace orvik::busprops
