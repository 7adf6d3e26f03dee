#pragma once

#include "app/core/base/Result.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/projects/library/ProjectTime.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::project {

// One work offset as stored: [x, y, z], though a hand-edited file may hold
// fewer or more numbers; applying skips what is not three.
using StoredOffset = std::vector<double>;

// What reading a project needs besides the JSON: the time of reading (for
// missing or unreadable times), the texts (the untitled name, tool names).
struct LatheProjectReading {
    QDateTime now;
    LatheText text;
};

// One complete set-up of the simulated lathe, the content of a ".cncproj"
// file (two-space indented JSON, keys in the order of the fields). A plain
// value: built whole by fromLatheState or fromJson.
struct LatheProject {
    struct Workpiece {
        double diameter = 50.0;
        double length = 100.0;
        bool isTubolare = false;
        double innerDiameter = 0.0;
        WorkpieceMaterialType materialType = WorkpieceMaterialType::steel;
        // Written after "materialType"; older files without it grip outside.
        bool isInternalGrip = false;
    };
    struct Machine {
        MachineType type = MachineType::mandrinoTornio;
        double gripLength = 30.0;
        double workingDistance = 400.0;
        double lunghezzaBussola = 25.0;
        double margineBussola = 4.0;
        double sporgenzaBussola = 4.0;
        TailstockType tailstockType = TailstockType::none;
    };
    struct Chuck {
        double grip1Diameter = 0.0;
        double workpieceZOffset = 0.0;
        bool clamped = true;
    };
    struct Workpiece2 {
        double diameter = 0.0;  // 0 when the sub-spindle holds no part
        double length = 0.0;
        bool isTubolare = false;
        double innerDiameter = 0.0;
        double gripLength = 0.0;
        bool isInternalGrip = false;
        WorkpieceMaterialType materialType = WorkpieceMaterialType::steel;
        double workpieceZOffset = 0.0;
        int jawKitIndex = 2;
        double grip2Diameter = 0.0;
    };

    std::string name;
    std::string description;
    QDateTime created;
    QDateTime modified;
    std::string version = "2.0.0";
    std::string channel1Code;
    std::string channel2Code;
    Workpiece workpiece;
    Machine machine;
    std::vector<StoredOffset> workOffsets;  // channel 1: six in a capture
    int activeWorkOffset = 54;
    std::vector<LatheTool> tools;  // turret 1, in turret order
    std::vector<LatheTool> toolsChannel2;
    bool isInch = false;
    std::optional<nlohmann::ordered_json> jawConfiguration;
    Chuck chuck;
    Workpiece2 workpiece2;
    std::vector<StoredOffset> workOffsets2;  // channel 2: as many as its table holds
    int activeWorkOffset2 = 54;

    // The set-up of `state` now; created and modified are the state's clock.
    static LatheProject fromLatheState(LatheState& state, const std::string& name,
                                       const std::string& description = {});

    nlohmann::ordered_json toJson() const;
    // The whole text of a ".cncproj" file or an uploaded project.
    std::string encode() const;

    // Reads the full form, or the lathe program file form (no "workpiece").
    // Fails, building nothing, on a value of the wrong type, an enumeration
    // index outside its table, or a full form without "workpiece"/"machine"
    // objects.
    static core::Result<LatheProject> fromJson(const nlohmann::ordered_json& json,
                                               const LatheProjectReading& reading);
};

// "Dorvilex demo 5AX v22" or "Dorvilex demo 2AX v22".
std::string demoProjectDescription(bool fiveAxes);
inline constexpr int kDemoSeedGeneration = 22;

}  // namespace dorvilex::lathe::project
