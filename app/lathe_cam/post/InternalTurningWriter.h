#pragma once

#include "app/cad/records/ContourSegment.h"
#include "app/core/base/Result.h"
#include "app/dialects/writers/PostBlockWriter.h"

#include <string>
#include <vector>

namespace dorvilex::lathe_cam {

// The cutting data of the bore's roughing and finishing bars. Diameters and
// the pass depth in mm on the diameter, feeds in mm/rev, speeds in m/min.
struct InternalTurningOptions {
    double boreDiameter = 0;  // the bore the roughing bar enters
    double passDepth = 1.5;
    double roughFeed = 0.15;
    double finishFeed = 0.08;
    int roughSpeed = 150;
    int finishSpeed = 200;
    int roughTool = 11;
    int finishTool = 12;
};

// The internal turning section: the bore roughed in straight passes along Z,
// one pass depth wider each, then finished once along the drawn wall. Each
// pass stops where the wall, less the finishing allowance, narrows under it
// (a step or the bottom), never past it.
class InternalTurningWriter {
public:
    // `profile` is the bore's wall in machining order, from the face inward,
    // in the lathe's coordinates (X a diameter, the part toward -Z).
    InternalTurningWriter(std::string_view dialect, std::string_view control,
                          std::vector<cad::ContourSegment> profile, InternalTurningOptions options,
                          dialects::PostLanguage language = dialects::PostLanguage::english);

    // The largest X of the profile's points; the bore itself when empty.
    double profileMaxDiameter() const { return m_maxDiameter; }

    // The section, every line ending with a line break; an error naming the
    // value that makes it unbounded or meaningless (a pass depth of 0 or
    // less, more passes than the bound, a diameter off the machine).
    core::Result<std::string> write() const;

    // Left on the diameter for the finishing bar; half of it stays on the
    // bottoms and shoulders, the same 0.1 mm all round.
    static constexpr double kAllowance = 0.2;

private:
    std::string roughing() const;
    std::string finishing() const;

    std::vector<cad::ContourSegment> m_profile;
    InternalTurningOptions m_options;
    dialects::PostBlockWriter m_writer;
    double m_maxDiameter = 0;
};

}  // namespace dorvilex::lathe_cam
