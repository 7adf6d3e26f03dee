#include "app/controllers/generation/ControlCodes.h"

#include "app/controllers/catalogue/CNCControl.h"
#include "app/controllers/generation/CodeWords.h"
#include "app/core/base/Log.h"

namespace dorvilex::controllers {

ControlCodes::ControlCodes(std::string brand, std::string model)
    : m_brand(std::move(brand)), m_model(std::move(model)), m_forms(&controllerModel(m_brand, m_model))
{
}

ControlCodes::ControlCodes(const CNCControl& control) : ControlCodes(control.brand(), control.model()) {}

std::string ControlCodes::displayName() const { return m_brand + " " + m_model; }

void ControlCodes::logError(std::string_view message, const nlohmann::ordered_json& details) const
{
    core::debugLog(displayName() + ": " + std::string(message) + " - " + plainText(details));
}

}  // namespace dorvilex::controllers
