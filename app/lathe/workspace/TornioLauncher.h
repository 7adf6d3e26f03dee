#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Result.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/AxisConfig.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/workspace/WorkspacePersistence.h"

namespace dorvilex::lathe {
class ViewSettings;
}

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::workspace {

class ToolLibraries;

enum class WizardMachineType { mandrinoTornio, fantinaMobile, fantinaMobileSemplice };

// One turret position chosen in the set-up wizard.
struct WizardTurretSlot {
    int slotNumber = 1;
    int correctorNumber = 1;
    std::optional<ToolType> toolType;
};

// What the set-up wizard hands to the simulator.
struct LatheWizardConfig {
    WizardMachineType machineType = WizardMachineType::mandrinoTornio;
    int axisCount = 2;
    bool hasLiveTooling = false;
    TailstockType tailstockType = TailstockType::none;
    double rawDiameter = 50.0;
    double rawLength = 100.0;
    bool isSolid = true;
    double rawInnerDiameter = 0.0;
    double gripLength = 20.0;
    double lunghezzaBussola = 25.0;
    double margineBussola = 4.0;
    double sporgenzaBussola = 4.0;
    int workOffsetCode = 54;
    std::string generatedGCode;
    std::string generatedGCodeChannel2;
    std::vector<AxisConfig> axes;
    std::vector<WizardTurretSlot> turretSlots;
    std::vector<WizardTurretSlot> turretSlotsChannel2;  // not read by the launcher
};

// The set-up wizard's answer from the JSON text it travels in; the reason
// when the text is no such answer.
core::Result<LatheWizardConfig> wizardConfigFromText(const std::string& text);

// The control the simulator was opened for.
struct LatheControlTarget {
    int controlId = 0;
    std::string brandName;
    std::string controlName;
    std::vector<std::string> gCodeNames;
    std::vector<std::string> mCodeNames;
    std::optional<LatheWizardConfig> wizard;
    nlohmann::ordered_json gCodes = nlohmann::ordered_json::array();
    nlohmann::ordered_json mCodes = nlohmann::ordered_json::array();

    // The control name without a leading brand name and the blanks, "-" or "_" after it.
    std::string modelName() const;
};

// The demo asset of a dialect; empty for fanuc and pal.
std::string demoAssetFor(EngineDialect dialect);
// The tool a wizard slot becomes.
LatheTool wizardSlotTool(const WizardTurretSlot& slot, const LatheText& text);

// The work of the launcher after its first frame, on the models of the route.
class TornioLauncher {
public:
    struct Env {
        core::PreferencesStore& preferences;
        core::Scheduler& clock;
        core::Folders folders;
        // The text of an asset ("assets/gcode_examples/…"); none when unreadable, with the reason.
        std::function<std::optional<std::string>(const std::string& path, std::string* error)> readAsset;
        // The dialect of a brand and control for the lathe.
        std::function<EngineDialect(const std::string& brand, const std::string& control)> dialectOf;
        // The project manager's seed of a dialect's demo project (may be empty).
        std::function<void(EngineDialect)> seedDialectDemoProject;
        // The project manager's own machine model ("KWL 5AX" / "KWL 2AX"; may be empty).
        std::function<void(const std::string&)> setProjectMachineModel;
    };

    TornioLauncher(LatheState& state, lathe::ViewSettings& settings, ToolLibraries& libraries, Env env);

    // Configuration, tool libraries, view-settings defaults.
    void onFirstFrame(const std::optional<LatheControlTarget>& config);
    void applyConfig(const LatheControlTarget& config);
    void loadToolLibraries();
    // What the configuration put into channel 1.
    StartupProgram startupProgram() const { return m_startupProgram; }

private:
    void addWizardTools(const LatheWizardConfig& w);

    LatheState& m_state;
    lathe::ViewSettings& m_settings;
    ToolLibraries& m_libraries;
    Env m_env;
    StartupProgram m_startupProgram = StartupProgram::none;
};

}  // namespace dorvilex::lathe::workspace
