#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/writers/PostBlockWriter.h"
#include "app/lathe_cam/post/InternalTurningWriter.h"
#include "app/lathe_cam/post/LatheCamOptions.h"
#include "app/lathe_cam/post/PostPartGeometry.h"
#include "app/lathe_cam/post/RadialWriters.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe_cam {

// An external thread to cut on the profile.
struct ThreadFeature {
    double zStart = 0;  // the larger Z, where the thread begins
    double zEnd = 0;
    double diameter = 0;  // nominal
    double pitch = 0;
    std::string designation;  // "M20x1.5"
};

struct FacingPass {
    double startDiameter = 0;
    double stopDiameter = 0;
    double stock = 0;
    double passDepth = 0;
};

// The calendar day printed in the program's date line.
struct PostDate {
    int year = 2026;
    int month = 1;
    int day = 1;
};

// Everything one generation reads.
struct LathePostInput {
    std::string dialect = "fanuc";
    int channel = 1;
    std::string control;
    LatheCamOptions options;
    PostPartGeometry geometry;
    // The bore's wall from the face inward, X a diameter; empty for a
    // solid part.
    std::vector<ContourSegment> inner;
    std::string programName = "O1000";
    std::string title = "CAD CAM";
    std::vector<ThreadFeature> threads;
    // Grooves cut besides those the outer profile draws.
    std::vector<GrooveFeature> grooves;
    std::vector<RadialHole> radialHoles;
    std::vector<RadialSlot> radialSlots;
    RadialHoleOptions holeOptions;
    RadialSlotOptions slotOptions;
    // The raw bar's own bore (a tube), 0 for a solid bar. A solid bar's
    // inner profile is pilot drilled and bored; a tube's is turned from its
    // bore by the internal turning writer, never both.
    double rawBore = 0;
    // The internal turning's bars and cutting data; none takes the boring
    // bar, its feed and speed, and twice the depth of cut from the options.
    std::optional<InternalTurningOptions> internalTurning;
    std::optional<double> pickupZ;
    std::optional<FacingPass> facing;
    std::optional<double> zReference;
    bool slidingHeadstock = false;
    dialects::PostLanguage language = dialects::PostLanguage::english;
    PostDate date;
};

// The bore the pilot drill makes for an inner profile whose narrowest
// wall is `narrowest` (mm): 4 mm under it, in whole millimetres.
double pilotDrillDiameter(double narrowest);

// The control whose programs cannot feed the bar of a sliding headstock
// ("DIN PLUS", "OSP", "PAL"): no word of theirs moves the A axis. None for
// the ISO and SINUMERIK dialects, whose A word does.
std::optional<std::string> controlWithoutBarFeed(std::string_view dialect);

// Writes the turning program of one lathe channel in the dialect's forms.
class LathePostProcessor {
public:
    explicit LathePostProcessor(LathePostInput input);

    // The program text, or what makes the input unusable (a count past its
    // bound, an arc without its centre, a thread the post cannot cut).
    core::Result<std::string> generate();

private:
    std::string header() const;
    std::string safePosition() const;
    // Channel 2 takes the part from chuck 1 (needs `pickupZ`).
    std::string pickupGroup() const;
    std::string facing() const;
    core::Result<std::string> externalRoughing();
    std::string externalFinishing() const;
    std::string grooving() const;
    core::Result<std::string> internalMachining() const;
    core::Result<std::string> internalTurning() const;
    core::Result<std::string> threading() const;
    std::string endBlock() const;
    std::vector<std::string> finishContour(const std::vector<ContourSegment>& segments, bool bothWords) const;
    std::string roughingCycle(double x);
    std::string finishingCycle(double x) const;
    std::string slidingRoughing() const;
    std::string slidingFinishing() const;
    std::string appendCycleContour(std::string program) const;
    std::string insertBlankBlock(std::string program) const;

    const char* t(const char* italian, const char* english) const { return m_writer.text(italian, english); }
    int firstContourBlock() const { return m_input.channel == 2 ? 2100 : 1100; }
    double safeX() const { return m_input.geometry.rawDiameter + 4; }

    LathePostInput m_input;
    dialects::PostBlockWriter m_writer;
    PostPartGeometry m_bridged;
    std::vector<GrooveFeature> m_grooves;
    std::vector<std::string> m_cycleContour;
    std::vector<std::string> m_blankContour;
    std::vector<std::string> m_contour;
};

}  // namespace dorvilex::lathe_cam
