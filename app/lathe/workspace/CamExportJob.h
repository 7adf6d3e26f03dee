#pragma once

#include "app/cad/records/ContourSegment.h"
#include "app/core/base/Result.h"
#include "app/lathe/workspace/CadCamActions.h"
#include "app/lathe/workspace/CamPostForm.h"
#include "app/lathe_cam/post/LathePostProcessor.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::lathe::workspace {

// One profile of the CAD-CAM page in lathe coordinates: X a diameter, the
// first point at Z 0 and the part towards negative Z, whichever way the page
// drew it.
struct CamTrace {
    std::vector<cad::ContourSegment> segments;
    double origin = 0.0;  // the page's axial position of the first start
    int direction = 1;  // the sense the page profile runs along its axis
    double zShift = 0.0;

    // None for an empty list; an error for a segment of the wrong kind.
    static core::Result<std::optional<CamTrace>> fromExport(const nlohmann::ordered_json& list);
    // The inner profile mapped the outer trace's way, its shift included.
    static core::Result<std::optional<CamTrace>> internalFromExport(const nlohmann::ordered_json& list,
                                                                    const CamTrace& outer);
    CamTrace shiftZ(double dz) const;
    double mapZ(double pageAxial) const { return -direction * (pageAxial - origin) + zShift; }
    std::pair<double, double> zRange() const;
    // The external threads that overlap this trace.
    core::Result<std::vector<lathe_cam::ThreadFeature>>
    externalThreads(const nlohmann::ordered_json& threads) const;
    // The radial holes and slots that lie within this trace's Z range, their
    // Z in its frame; an error for a value of the wrong kind.
    core::Result<std::vector<lathe_cam::RadialHole>> radialHoles(const nlohmann::ordered_json& holes) const;
    core::Result<std::vector<lathe_cam::RadialSlot>> radialSlots(const nlohmann::ordered_json& list) const;
};

// The first facing that sits at the trace's start face and removes material.
core::Result<std::optional<lathe_cam::FacingPass>> pickFacing(const CamTrace& trace,
                                                              const nlohmann::ordered_json& facings);

// The page's export as the post reads it: both channels' traces, the face
// allowances already taken off.
struct CamExportJob {
    nlohmann::ordered_json exportJson;
    CamTrace trace1;
    std::optional<CamTrace> trace2;
    std::optional<CamTrace> internal1;
    std::optional<CamTrace> internal2;
    std::optional<lathe_cam::FacingPass> facing1;
    std::optional<lathe_cam::FacingPass> facing2;

    // None without a channel-1 trace (or for a value that is no object); an
    // error for entries of the wrong kind.
    static core::Result<std::optional<CamExportJob>> fromExport(const nlohmann::ordered_json& exportJson);

    double bore1() const;
    double bore2() const;
    double suggestedRawLength() const;
    // What the post dialog opens with.
    CamPostDialogInputs dialogInputs() const;
};

// The turning program with the sections put before its end line, which
// becomes a plain "M30"; the program itself when there are no sections.
std::string insertBeforeProgramEnd(const std::string& program, const std::vector<std::string>& sections);

// One program per channel: channel 2 only when enabled and drawn.
core::Result<CamPrograms> generateCamPrograms(const PostContext& context, const CamPostSettings& settings,
                                              const CamExportJob& job);

// The generate action's job and post hooks over this file's job: `buildJob`
// reads the export (none without a channel-1 trace; a bad export is logged
// and gives none), `generate` runs the lathe post and throws what fails.
// `dialog` shows the post dialog with the job's summary.
void installCamExportHooks(
    CadCamHooks& hooks,
    std::function<void(const CamPostDialogInputs&, std::function<void(std::optional<CamPostSettings>)>)>
        dialog);

}  // namespace dorvilex::lathe::workspace
