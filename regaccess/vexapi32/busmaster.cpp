#include "busmaster.h"

namespace vexapi {
namespace {
int32_t g_showBusErrorBoxes = 1;
}

CBusmaster::CBusmaster(const std::string& typeName, const std::string& name,
                       const std::string& databaseFile)
    : name_(name), typeName_(typeName), databaseFile_(databaseFile) {}

CBusmaster::~CBusmaster() = default;

void CBusmaster::SetMessageBoxOnErrors(int on) { g_showBusErrorBoxes = on; }
int CBusmaster::GetMessageBoxOnErrors() const { return g_showBusErrorBoxes; }

}  // namespace vexapi
