#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/MessageKind.h"
#include "app/core/base/Result.h"
#include "app/milling_cam/flow/CamGenerateModel.h"
#include "app/milling_cam/post/CamPostProcessor.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The sketch's program into the mill: the page's toolpath, the dialog's
// confirmation, the rewrite for the machine's control, then the set-up of
// the simulated machine. The program is rewritten before anything changes,
// so a refused rewrite leaves the page's choices, the tool table and the
// stock as they were.
namespace dorvilex::milling_cam {

// Rewrites the page's ISO program (millimetres, Q of a peck in mm) for the
// dialect of the target's profile (camPostTargetFor picks it).
using CamPostPort = std::function<core::Result<std::string>(std::string_view iso, PostDialectId dialect)>;

struct CamSketchTool {
    std::string tool;
    double dia = 0;
};

// The sketch page's calls; every answer may be empty.
struct SketchCamPage {
    std::function<void(std::optional<nlohmann::ordered_json> options,
                       std::function<void(std::optional<std::string>)> done)>
        toolpath;
    std::function<void(std::function<void(std::optional<PlateExtents>)> done)> plate;
    std::function<void(std::function<void(std::vector<CamSection>)> done)> sections;
    std::function<void(std::function<void(std::vector<CamSketchTool>)> done)> tools;
    std::function<void(const std::string& tool, double diameter)> setMillTool;
    std::function<void(const std::string& tapTool, int rpm)> setTapping;
};

// What the flow reads from the machine before the dialog.
struct CamMachineNow {
    std::vector<CamToolRecord> tools;
    CamStockNow stock;
    CamPostTarget target;
    // The sketch's plate thickness as the workspace keeps it (0 when unknown).
    double sketchThickness = 0;
    std::string documentName;
    int operationCount = 0;
};

// What the flow sets on the machine once the program is written.
struct CamMachineSetup {
    struct Mount {
        int number = 0;
        double diameter = 0;
        std::string description;
    };
    // None when the cutter is already in the table.
    std::optional<Mount> mount;
    double stockX = 0, stockY = 0, stockZ = 0;
    CamWorkZero workZero = CamWorkZero::frontLeft;
    double grip = 0;
    std::string program;
};

struct SketchCamMachine {
    std::function<bool()> stillShown;
    // None without a machine.
    std::function<std::optional<CamMachineNow>()> now;
    std::function<void(const CamMachineSetup&)> apply;
};

struct CamDialogRequest {
    CamGenerateModel model;
    CamPostTarget target;
    int operationCount = 0;
    bool taps = false;
    // The table, so the dialog can ask before a typed number replaces a tool.
    std::vector<CamToolRecord> tools;
};
using CamDialogPort = std::function<void(const CamDialogRequest&,
                                         std::function<void(std::optional<CamGenerateResult>)> done)>;

using CamTextArgs = std::map<std::string, std::string>;
struct SketchCamServices {
    std::function<void(std::string_view action)> breadcrumb;
    std::function<void(const std::string& key, const CamTextArgs& args, core::MessageKind kind, int ms)>
        toast;
    std::function<void(const std::string& line)> log;
};

// The tool the program's cutter is, after the dialog: a conflict the user did
// not agree to replace goes to the free number.
struct CamToolDecision {
    int number = 0;
    std::optional<CamMachineSetup::Mount> mount;
};
CamToolDecision decideCamTool(const CamGenerateResult& result, double diameter,
                              const std::vector<CamToolRecord>& tools);

// One run, started by the generate action; it owns itself until it ends.
// Each step after a wait first checks that the workspace is still shown.
class SketchCamFlow : public std::enable_shared_from_this<SketchCamFlow> {
public:
    enum class Outcome { running, failed, empty, cancelled, postFailed, done, gone };

    static std::shared_ptr<SketchCamFlow> start(SketchCamPage page, SketchCamMachine machine,
                                                CamDialogPort dialog, CamPostPort post,
                                                SketchCamServices services,
                                                std::function<void(Outcome)> finished = {});

private:
    SketchCamFlow() = default;
    void run();
    void afterToolpath(std::optional<std::string> toolpath);
    void afterQueries();
    void afterDialog(std::optional<CamGenerateResult> result);
    void afterSecondToolpath(const CamGenerateResult& result, const CamToolDecision& tool,
                             std::optional<std::string> toolpath);
    bool gone();
    void finish(Outcome outcome);

    SketchCamPage m_page;
    SketchCamMachine m_machine;
    CamDialogPort m_dialog;
    CamPostPort m_post;
    SketchCamServices m_services;
    std::function<void(Outcome)> m_finished;
    std::shared_ptr<SketchCamFlow> m_self;

    std::optional<std::string> m_toolpath;
    std::optional<PlateExtents> m_plate;
    std::vector<CamSection> m_sections;
    std::vector<CamSketchTool> m_tools;
    CamSketchTool m_millTool;
    CamMachineNow m_now;
    CamGenerateModel m_model;
    bool m_taps = false;
};

}  // namespace dorvilex::milling_cam
