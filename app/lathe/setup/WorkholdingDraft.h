#pragma once

#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/MachineGeometry.h"
#include "app/lathe/machine/WorkpieceGeometry.h"
#include "app/lathe/setup/WorkholdingData.h"

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::setup {

// The raw part of one spindle as the set-up panel edits it, before it is
// mounted. Lengths in mm.
struct PartDraft {
    bool solid = true;
    double holeDiameter = 0.0;
    bool internalGrip = false;
    double overhang = 100.0;
    double diameter = 40.0;
    double gripLength = 50.0;
    WorkpieceMaterialType material = WorkpieceMaterialType::steel;

    // A tube without a bore gets 20 mm, at most the diameter less 2.
    void setSolid(bool on);
    // The model's own grip range (10..200), so what is shown is what is mounted.
    void setGripLength(double value);
    void setOverhang(double value);  // 10..max(10, 3000 − grip)
    // 4..500; a bore no longer below it becomes the diameter less 2.
    void setDiameter(double value);
    void setHoleDiameter(double value);  // 0..max(0, diameter − 2)
    // For a tube with a bore only.
    bool internalGripApplies() const { return !solid && holeDiameter > 0.0; }
    double totalLength() const { return overhang + gripLength; }
};

// What an equip would throw away: the chosen work offset's X and Y, which
// the mount puts back to 0 with its Z on the new face.
struct OffsetDiscard {
    std::string offsetName;
    double x = 0.0;
    double y = 0.0;
};

// The jaws tab's copy: the carousel of chuck jaw kits or ER collets and
// the soft-jaw ring before it is mounted.
struct JawsDraft {
    bool colletMode = false;
    int jawKitPosition = 0;
    int colletPosition = 0;
    bool appliedColletMode = false;
    int appliedJawKitPosition = 0;
    int appliedColletPosition = 0;
    JawType jawType = JawType::standard;
    bool ringInternal = false;
    RingDraft ring{80.0, 0.0};
    double ringLength = 40.0;
    double ringZ = 0.0;
    double boreDiameter = 60.0;
    bool boreShownAsRadius = false;
    // The chuck's grip while a ring is mounted for boring.
    double ringGripDiameter = 250.0;
    int subJawKitPosition = 0;
    int appliedSubJawKitPosition = 0;

    static constexpr double kRingGripMin = 41.0;
    static constexpr double kRingGripMax = 520.0;

    int count() const;
    int& position() { return colletMode ? colletPosition : jawKitPosition; }
    int position() const { return colletMode ? colletPosition : jawKitPosition; }
    void step(int delta);
    bool currentApplied() const
    {
        return appliedColletMode == colletMode
               && position() == (colletMode ? appliedColletPosition : appliedJawKitPosition);
    }
    void setRingLength(double value);  // 5..200
    void setRingZ(double value);  // 0..150
    // 1..outer diameter for an internal ring, 1..outer − 2 for an external one.
    void setBoreDiameter(double value);
    // What the bore field shows and takes: a radius or a diameter.
    double boreShown() const { return boreShownAsRadius ? boreDiameter / 2.0 : boreDiameter; }
    void setBoreShown(double value) { setBoreDiameter(boreShownAsRadius ? 2.0 * value : value); }
    void setRingGripDiameter(double value);  // 41..520
    void stepSub(int delta) { subJawKitPosition = std::clamp(subJawKitPosition + delta, 0, 5); }
};

// The working copy of the workholding set-up panel: filled from the machine
// when the panel opens, written back by the equip action. No widgets.
struct WorkholdingDraft {
    static constexpr double kGripDiameterMin = 4.0;
    static constexpr double kGripDiameterMax = 520.0;
    static constexpr double kGripDiameterStep = 2.0;
    static constexpr double kPartZMin = -50.0;
    static constexpr double kPartZMax = 200.0;

    int machineTypeIndex = 0;
    double chuckWorkDiameter = 40.0;
    int chuckSizeIndex = 3;
    PartDraft main;
    PartDraft sub{true, 0.0, false, 100.0, 40.0, 30.0, WorkpieceMaterialType::steel};
    double gripDiameter1 = 0.0;
    double gripDiameter2 = 0.0;
    double partZ1 = 0.0;
    double partZ2 = 0.0;
    double mountedDiameter = 0.0;
    std::string wcs1 = "G54";
    std::string wcs2 = "G55";
    double workingDistance = 400.0;
    int tailstockKindIndex = 0;
    double tailstockStroke = 300.0;
    bool steadyRestEnabled = false;
    double steadyRestMaxDiameter = 80.0;
    bool wcsTabChannel2 = false;
    bool jawsTabChannel2 = false;
    bool workpieceTabChannel2 = false;
    bool graphicTabChannel2 = false;
    std::optional<std::string> selectedBlankId;
    JawsDraft jaws;

    // 1..500, and the advisor's recommended size follows.
    void setChuckWorkDiameter(double value);
    // A forged blank of that radius and length becomes the raw part on a
    // chuck lathe without tailstock. A blank shorter than the 10 mm overhang
    // floor keeps its own proportions (0.6 out, 0.4 gripped) instead of the
    // floors, which would exceed it; one without size changes no measure.
    void selectBlank(const std::string& id, double radius, double length);
    void deselectBlank() { selectedBlankId.reset(); }
    bool slidingHeadstock() const { return machineTypeIndex == 1 || machineTypeIndex == 2; }
    // The option chip at a position; leaving the sub-spindle returns every tab to channel 1.
    void chooseTailstockOption(int chipPosition);
    void setTailstockStroke(double value);  // 100..600
    void setSteadyRestMaxDiameter(double value);  // 10..500
    bool steadyRestTooSmall() const
    {
        return tailstockKindIndex == 1 && steadyRestEnabled && main.diameter > steadyRestMaxDiameter;
    }
    // The work offset a channel's drop-down shows and sets.
    const std::string& wcsShown() const { return wcsTabChannel2 ? wcs2 : wcs1; }

    static bool canStepGripDiameter(double value, double delta)
    {
        const double next = value + delta;
        return next >= kGripDiameterMin && next <= kGripDiameterMax;
    }
    static double clampGripDiameter(double value);
};

// Opening: the draft takes the machine's set-up over. Each channel's
// drop-down opens on that channel's active work offset, so an Apply never
// switches channel 2 to an offset the user did not choose.
void takeOver(WorkholdingDraft& draft, const LatheState& state);

// The jaws tab's apply. Jaws go into the machine's jaw configuration; a
// collet is not a holding the machine model has, so the machine and the 3D
// page keep the jaws they hold (the first kit is never pushed in its place).
void applyJaws(WorkholdingDraft& draft, LatheState& state);
// Clamps a ring in the soft jaws as the part to bore.
void mountRing(WorkholdingDraft& draft, LatheState& state);
// Records bored soft jaws at the draft's bore diameter without a ring.
void saveSoftJaws(const WorkholdingDraft& draft, LatheState& state);
// The mounted ring, bored at the ring grip diameter, becomes soft jaws of the
// shown kit and the part kept aside comes back.
void saveGripAsSoftJaws(WorkholdingDraft& draft, LatheState& state);
// The sub-spindle carousel's apply.
void applySubJaws(WorkholdingDraft& draft, LatheState& state);
// A saved jaw set-up: into the jaws tab and, unchanged, into the machine.
void applyJawPreset(WorkholdingDraft& draft, LatheState& state, const JawConfiguration& configuration);

// The grip-diameter rows: 4..520 into the draft and the machine at once.
// Channel 2 is the sub-spindle.
void setGripDiameter(WorkholdingDraft& draft, LatheState& state, int channel, double value);
// The Z rows of the mounted parts: −50..200, into the machine at once.
void setPartZ(WorkholdingDraft& draft, LatheState& state, int channel, double value);

// The piece tab's add-part of the sub-spindle: its draft part is mounted;
// the same part again keeps the grip and Z stored for it.
void addPartToSubSpindle(WorkholdingDraft& draft, LatheState& state);
// The piece tab's remove of the shown spindle.
void removePart(WorkholdingDraft& draft, LatheState& state, int channel);
// The grip a removed part left stored in the chuck, which the next part of
// that size takes; none when no notice is due.
std::optional<double> storedGrip(const WorkholdingDraft& draft, const LatheState& state, int channel);
// Forgets it, so the next part is gripped afresh.
void resetStoredGrip(WorkholdingDraft& draft, LatheState& state, int channel);
// Whether the sub-spindle holds a part.
bool subSpindleHasPart(const LatheState& state);

// A choice in the work-offset drop-down of the shown channel: "MCS" only
// changes the draft, "G54".."G59" makes that offset active at once.
void chooseWorkOffset(WorkholdingDraft& draft, LatheState& state, const std::string& name);

// What the equip would discard from the chosen channel-1 work offset; none
// when its X and Y are already 0 or machine coordinates are chosen.
std::optional<OffsetDiscard> equipDiscards(const WorkholdingDraft& draft, const LatheState& state);

// A forged blank the equip mounts: its measures (Part of the library record).
struct BlankMeasures {
    std::string name;
    double radius = 0.0;
    double length = 0.0;
    // Its drawn half section as (z, r) points; an empty outline mounts a plain bar.
    std::vector<ProfilePoint> outline;
    std::vector<ProfilePoint> bore;
};

// The equip action without its snack bar: machine type, part, grip, work
// offsets, material and tailstock kind into the machine, which is saved.
void equip(WorkholdingDraft& draft, LatheState& state, const std::optional<BlankMeasures>& blank = {});

// The main-spindle grip length a blank is mounted with: 0.4 of its length
// between 5 and the panel's grip length; for a blank so short that the
// floor passes its upper bound, the upper bound.
double blankGripLength(double blankLength, double gripLength);

}  // namespace dorvilex::lathe::setup
