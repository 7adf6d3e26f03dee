#include "app/lathe/project/LatheProjectCodec.h"

namespace dorvilex::lathe::project {

LatheProjectCodec::LatheProjectCodec(const core::Services& services, LatheProjectReading reading)
    : m_services(services), m_reading(std::move(reading))
{
}

core::Result<LatheProject> LatheProjectCodec::fromJson(const nlohmann::ordered_json& file) const
{
    return LatheProject::fromJson(file, m_reading);
}

std::string LatheProjectCodec::toJson(LatheState& state, const std::string& name,
                                      const std::string& description) const
{
    return LatheProject::fromLatheState(state, name, description).encode();
}

}  // namespace dorvilex::lathe::project
