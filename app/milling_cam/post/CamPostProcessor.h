#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/Result.h"
#include "app/dialects/writers/PostBlockWriter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The milling CAM post-processor: an ISO toolpath rewritten for the control
// the mill simulates (the ISO families, PAL, Heidenhain conversational,
// Okuma OSP, Siemens Sinumerik). Pure functions of their arguments.
//
// One unit for the Q word of the toolpath, whichever writer reads it: the
// peck depth of G83 is in millimetres, with or without a decimal point.
namespace dorvilex::milling_cam {

using dialects::PostDialectId;
using dialects::PostProfile;

// The family's upper-case name written into headers: "FANUC", "DMG MORI".
std::string_view postProfileLabel(PostDialectId dialect);

// What one post-processing run writes for.
struct CamPostTarget {
    // The control's display name, brand and control joined by a blank.
    std::string label;
    PostProfile profile;

    bool isMazak() const { return profile.dialect == PostDialectId::mazak; }
    bool isPal() const { return profile.dialect == PostDialectId::pal; }
    bool isHeidenhain() const { return profile.dialect == PostDialectId::heidenhain; }
    bool isOkuma() const { return profile.dialect == PostDialectId::okuma; }
    bool isSiemens() const { return profile.dialect == PostDialectId::siemens; }

    bool operator==(const CamPostTarget&) const = default;
};

// The target of a brand and a control: the label trimmed, its profile by postProfileFor.
CamPostTarget camPostTargetFor(std::string_view brand, std::string_view control);
// The target of a control the mill runs with `engine`: the engine picks the
// writer, and an ISO engine's writer is its brand's (FANUC for any other brand).
CamPostTarget camPostTargetFor(std::string_view brand, std::string_view control, cnc::EngineDialect engine);

// The ISO output's header: "(TARGET CONTROL: <label>)", and for MAZAK
// "(EIA/ISO PROGRAM - NOT MAZATROL)".
std::vector<std::string> camPostHeader(const CamPostTarget& target);
// One line of the ISO output: code upper case, integer addresses given a
// decimal point ("X10" -> "X10."), comments untouched.
std::string rewriteIsoLine(std::string_view line);
std::string writeIsoProgram(std::string_view toolpath, const CamPostTarget& target);

// The writers of the other dialects; `label` is already sanitized. Each
// returns a program already in its dialect unchanged. An error says which
// line holds a number that is none, or a block the control cannot run.
core::Result<std::string> writePalProgram(std::string_view toolpath, std::string_view label);
core::Result<std::string> writeKlartextProgram(std::string_view toolpath, std::string_view label);
std::string writeOkumaProgram(std::string_view toolpath, std::string_view label);
core::Result<std::string> writeSinumerikProgram(std::string_view toolpath, std::string_view label);

// The toolpath routed to the target's writer.
core::Result<std::string> postProcessCamProgram(std::string_view toolpath, const CamPostTarget& target);

// The names of the post's targets on a command line, as the profiles'
// dialects spell them: "fanuc", "haas", "mitsubishi", "dmgMori", "mazak",
// "siemens", "heidenhain", "okuma", "pal"; none for any other text.
std::optional<PostDialectId> postDialectNamed(std::string_view name);
std::string_view postDialectName(PostDialectId dialect);

// An ISO milling program posted for the family's own control (labelled
// with the family's name).
core::Result<std::string> postMillingProgram(std::string_view isoProgram, PostDialectId dialect);

}  // namespace dorvilex::milling_cam
