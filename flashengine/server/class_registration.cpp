/*
 * Lists the three creatable classes with their ProgIDs, descriptions and factory functions. It
 * wraps them, their sizeof-derived count and the FLASHLib identifier into the single definition
 * that FlashServer returns.
 */
#include "class_registration.h"

#include "flash_engine.h"
#include "isp_objects.h"
#include "sela_object.h"

namespace orvik::flash {

namespace {

const comserver::ComClass kClasses[] = {
    {&CLSID_Sela, L"Flash.Sela", L"Sela Class", &SelaObject::Create},
    {&CLSID_ISP, L"Flash.ISP", L"ISP Class", &IspObject::Create},
    {&CLSID_ISPExtended, L"Flash.ISPExtended", L"ISPExtended Class", &IspExtendedObject::Create},
};

const comserver::ServerDefinition kServer = {
    kClasses, sizeof(kClasses) / sizeof(kClasses[0]), &LIBID_FLASHLib, 1, 0, 0x409,
};

}  // namespace

const comserver::ServerDefinition& FlashServer() {
  return kServer;
}

}  // namespace orvik::flash
