#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include <nlohmann/json.hpp>

#include "app/core/base/MessageKind.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe_cam/post/InternalTurningWriter.h"
#include "app/lathe_cam/post/LatheCamOptions.h"
#include "app/lathe_cam/post/LathePostProcessor.h"
#include "app/lathe_cam/post/RadialWriters.h"

namespace dorvilex::lathe {
class LatheState;
class Turret;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::workspace {

// --- what crosses to the lathe post-processor ---------------------------------

// A drawing's export read by the post-processor: none without a channel-1 trace.
struct CamJob {
    bool internalTraces = false;
    bool channel2Trace = false;
    bool facing = false;
    double zMin = 0.0;
    double zMax = 0.0;
    double maxDiameter = 0.0;
    double rawDiameter = 0.0;
    double rawLength = 0.0;
    nlohmann::ordered_json exportJson;
};

// The inner profile's cutting data, as the post takes them; the dialog
// leaves the bore at 0.
using InternalTurningSettings = lathe_cam::InternalTurningOptions;

// The post dialog's answer.
struct CamPostSettings {
    std::string programName;
    double rawDiameter = 0.0;
    double rawLength = 0.0;
    double bore1 = 0.0;
    double bore2 = 0.0;  // 0 unless the second channel runs
    bool channel2Enabled = false;
    double subPickupZ = 5.0;
    lathe_cam::LatheCamOptions camOptions{};
    InternalTurningSettings internal{};
    lathe_cam::RadialHoleOptions radialHoles{};
    lathe_cam::RadialSlotOptions radialSlots{};
};

struct PostDrillTool {
    int toolNumber = 0;
    double diameter = 0.0;
    bool operator==(const PostDrillTool&) const = default;
    // "T3 Ø8.0", as log lines show the tool.
    std::string toText() const;
};

struct PostContext {
    std::string dialect;
    std::string controlName;
    std::vector<PostDrillTool> drills1;
    std::vector<PostDrillTool> drills2;
    double zReference = 0.0;
    // The day in the programs' date line and the language of their comments.
    lathe_cam::PostDate date;
    dialects::PostLanguage language = dialects::PostLanguage::english;
};

struct CamPrograms {
    std::string channel1;
    std::optional<std::string> channel2;
};

// The drilling tools of a turret that have a diameter, in turret order.
std::vector<PostDrillTool> postDrillTools(const Turret& turret);
// "siemens", "okuma", "heidenhain", "pal" by dialect; "fanuc" for the FANUC
// engine (no brand brings a post dialect of its own here).
std::string resolvePostDialect(const std::optional<std::string>& brandName, EngineDialect dialect);

// --- drawing output -------------------------------------------------------------

// The title (or "Disegno") + ".pdf", with \ / : * ? " < > | made "_".
std::string drawingPdfFileName(std::string_view title);
// The chosen path with ".pdf" appended unless it ends so in any case.
QString withPdfEnding(const QString& path);

// The CAD-CAM view's generate action as the workspace runs it. Everything the
// post-processor, its dialog and the sketch page do comes through the hooks;
// an unset one counts as absent (no export, no job, a cancelled dialog).
struct CadCamHooks {
    std::function<bool()> open;
    std::function<void(std::string_view)> breadcrumb;
    std::function<void(const std::string& key, const TextArgs& args, core::MessageKind kind, int ms)> toast;
    std::function<void(std::function<void(std::optional<nlohmann::ordered_json>)> done)> exportForPost;
    std::function<std::optional<CamJob>(const nlohmann::ordered_json& exportJson)> buildJob;
    std::function<void(const CamJob& job, std::function<void(std::optional<CamPostSettings>)> done)>
        postDialog;
    // Throws on failure.
    std::function<CamPrograms(const PostContext&, const CamPostSettings&, const CamJob&)> generate;
    std::function<EngineDialect()> runnerDialect;
    // Today, from the application's clock, and the comments' language.
    std::function<lathe_cam::PostDate()> today;
    std::function<dialects::PostLanguage()> language;
    // The generated texts into the program editors (channel 2 only when
    // generated) and the view back to the 3D lathe.
    std::function<void(const std::string& channel1, const std::optional<std::string>& channel2)> loadEditors;
    std::function<void()> saveState;
    std::function<void()> syncViewerPause;
    // A generation that failed, for the crash reports.
    std::function<void(const std::string& error)> reportError;
};

class CadCamActions {
public:
    CadCamActions(LatheState& state, CadCamHooks hooks) : m_state(state), m_hooks(std::move(hooks)) {}

    void generateCamFromExport();
    // The context the post-processor gets for this machine.
    PostContext postContext() const;

private:
    bool open() const { return !m_hooks.open || m_hooks.open(); }
    void crumb(std::string_view name) const;
    void toast(const std::string& key, const TextArgs& args, core::MessageKind kind, int ms) const;
    void afterDialog(const CamJob& job, const std::optional<CamPostSettings>& settings);

    LatheState& m_state;
    CadCamHooks m_hooks;
};

}  // namespace dorvilex::lathe::workspace
