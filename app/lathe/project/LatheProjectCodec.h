#pragma once

#include "app/lathe/project/LatheProject.h"
#include "app/projects/library/ProjectCodec.h"

#include <string>
#include <string_view>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe::project {

// The lathe's ".cncproj" files for the project store: a LatheProject each.
// Built for one operation of the store: its reading context (the clock's
// now, the texts) holds for every file that operation reads.
class LatheProjectCodec {
public:
    using Project = LatheProject;
    using Machine = LatheState;

    // `services` must outlive the codec (the log of applying).
    LatheProjectCodec(const core::Services& services, LatheProjectReading reading);

    std::string_view machineId() const { return "lathe"; }
    core::Result<LatheProject> fromJson(const nlohmann::ordered_json& file) const;
    std::string toJson(LatheState& state, const std::string& name, const std::string& description) const;
    // Puts the project on the lathe in one step: every value is checked and
    // the new turrets and offset tables are built first; only then is the
    // state changed, and its listeners hear of it once, at the end.
    void apply(LatheState& state, const LatheProject& project) const;

private:
    const core::Services& m_services;
    LatheProjectReading m_reading;
};

static_assert(projects::ProjectCodec<LatheProjectCodec>);

}  // namespace dorvilex::lathe::project
