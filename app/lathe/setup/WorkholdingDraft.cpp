#include "app/lathe/setup/WorkholdingDraft.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup/WorkholdingData.h"

#include <algorithm>

namespace dorvilex::lathe::setup {

namespace {

using Headstock = SlidingHeadstockState;

// "G54".."G59" → 54..59; none for "MCS" or any other text.
std::optional<int> offsetNumber(const std::string& name)
{
    if (name.size() != 3 || name[0] != 'G' || name[1] != '5' || name[2] < '4' || name[2] > '9')
        return std::nullopt;
    return 50 + (name[2] - '0');
}

MachineType machineTypeAt(int index)
{
    switch (index) {
    case 1:
        return MachineType::fantinaMobile;
    case 2:
        return MachineType::fantinaMobileSemplice;
    default:
        return MachineType::mandrinoTornio;
    }
}

int machineTypeIndexOf(MachineType type)
{
    switch (type) {
    case MachineType::fantinaMobileSemplice:
        return 2;
    case MachineType::fantinaMobile:
        return 1;
    default:
        return 0;
    }
}

}  // namespace

// --- the part ----------------------------------------------------------------

void PartDraft::setSolid(bool on)
{
    solid = on;
    if (on)
        holeDiameter = 0.0;
    else if (holeDiameter == 0.0)
        holeDiameter = std::min(20.0, std::max(0.0, diameter - 2.0));
}

void PartDraft::setGripLength(double value)
{
    gripLength = std::clamp(value, Headstock::kMinGripLength, Headstock::kMaxGripLength);
}

void PartDraft::setOverhang(double value)
{
    overhang = std::clamp(value, 10.0, std::max(10.0, 3000.0 - gripLength));
}

void PartDraft::setDiameter(double value)
{
    diameter = std::clamp(value, 4.0, 500.0);
    if (holeDiameter >= diameter)
        holeDiameter = std::max(0.0, diameter - 2.0);
}

void PartDraft::setHoleDiameter(double value)
{
    holeDiameter = std::clamp(value, 0.0, std::max(0.0, diameter - 2.0));
}

// --- the jaws ----------------------------------------------------------------

int JawsDraft::count() const { return colletMode ? kColletCount : 6; }

void JawsDraft::step(int delta) { position() = std::clamp(position() + delta, 0, count() - 1); }

void JawsDraft::setRingLength(double value) { ringLength = std::clamp(value, 5.0, 200.0); }

void JawsDraft::setRingZ(double value) { ringZ = std::clamp(value, 0.0, 150.0); }

void JawsDraft::setBoreDiameter(double value)
{
    const double m = ringInternal ? ring.outerDiameter : ring.outerDiameter - 2.0;
    boreDiameter = std::clamp(value, 1.0, std::max(1.0, m));
}

void JawsDraft::setRingGripDiameter(double value)
{
    ringGripDiameter = std::clamp(value, kRingGripMin, kRingGripMax);
}

// --- the draft ---------------------------------------------------------------

void WorkholdingDraft::setChuckWorkDiameter(double value)
{
    chuckWorkDiameter = std::clamp(value, 1.0, 500.0);
    chuckSizeIndex = recommendedChuckIndex(chuckWorkDiameter);
}

void WorkholdingDraft::selectBlank(const std::string& id, double radius, double length)
{
    if (selectedBlankId == id) {
        selectedBlankId.reset();
        return;
    }
    selectedBlankId = id;
    main.diameter = 2.0 * radius;
    chuckWorkDiameter = 2.0 * radius;
    chuckSizeIndex = recommendedChuckIndex(2.0 * radius);
    if (length >= 10.0) {
        main.overhang = std::clamp(0.6 * length, 10.0, length);
        main.gripLength = std::clamp(0.4 * length, 5.0, length);
    } else if (length > 0.0) {
        main.overhang = 0.6 * length;
        main.gripLength = 0.4 * length;
    }
    machineTypeIndex = 0;
    tailstockKindIndex = 0;
    main.solid = true;
    main.holeDiameter = 0.0;
    main.internalGrip = false;
}

void WorkholdingDraft::chooseTailstockOption(int chipPosition)
{
    tailstockKindIndex = slidingHeadstock() ? (chipPosition == 0 ? 0 : 2) : std::clamp(chipPosition, 0, 2);
    if (tailstockKindIndex != 2)
        wcsTabChannel2 = jawsTabChannel2 = workpieceTabChannel2 = graphicTabChannel2 = false;
}

void WorkholdingDraft::setTailstockStroke(double value) { tailstockStroke = std::clamp(value, 100.0, 600.0); }

void WorkholdingDraft::setSteadyRestMaxDiameter(double value)
{
    steadyRestMaxDiameter = std::clamp(value, 10.0, 500.0);
}

double WorkholdingDraft::clampGripDiameter(double value)
{
    return std::clamp(value, kGripDiameterMin, kGripDiameterMax);
}

double blankGripLength(double blankLength, double gripLength)
{
    const double upper = gripLength;
    return upper < 5.0 ? upper : std::clamp(0.4 * blankLength, 5.0, upper);
}

// --- with the machine --------------------------------------------------------

void takeOver(WorkholdingDraft& d, const LatheState& state)
{
    d.wcs1 = state.rig(1).workOffsets.active().name;
    d.wcs2 = state.rig(2).workOffsets.active().name;
    d.machineTypeIndex = machineTypeIndexOf(state.machineType());
    d.workingDistance = state.slidingHeadstock.workingDistance;
    d.main.gripLength = state.slidingHeadstock.gripLength;
    const double length = state.rig(1).workpiece().length;
    if (length > 0.0 && length > d.main.gripLength)
        d.main.overhang = length - d.main.gripLength;

    const StockSetup& s1 = state.rig(1).stock;
    const double d1 = 2.0 * s1.radius;
    if (d1 > 0.0) {
        d.main.diameter = d1;
        d.mountedDiameter = d1;
        const double grip = state.workholding().gripDiameter(Spindle::main);
        d.gripDiameter1 = grip > 0.0 ? grip : d1;
        d.partZ1 = state.rig(1).workpieceZOffset;
    }
    d.main.solid = !s1.tubular;
    d.main.holeDiameter = s1.innerDiameter;
    d.main.internalGrip = s1.internalGrip;
    d.main.material = s1.material;

    const StockSetup& s2 = state.rig(2).stock;
    const double d2 = 2.0 * s2.radius;
    if (state.subSpindleSide().part() && d2 > 0.0) {
        d.sub.diameter = d2;
        d.sub.gripLength = s2.gripLength;
        d.sub.overhang = std::clamp(s2.length - s2.gripLength, 0.0, 400.0);
        d.sub.solid = !s2.tubular;
        d.sub.holeDiameter = s2.innerDiameter;
        d.sub.internalGrip = s2.internalGrip;
        d.sub.material = s2.material;
        const double grip = state.workholding().gripDiameter(Spindle::sub);
        d.gripDiameter2 = grip > 0.0 ? grip : d2;
        d.partZ2 = state.rig(2).workpieceZOffset;
    }
    d.tailstockKindIndex = static_cast<int>(state.workholding().tailstockType());

    const JawConfiguration& c = state.workholding().jawConfiguration();
    JawsDraft& j = d.jaws;
    if (c.jawKitIndex > 0)
        j.jawKitPosition = j.appliedJawKitPosition = jawKitListIndex(c.jawKitIndex);
    if (d1 > 0.0 && d1 <= 40.0) {
        j.colletMode = true;
        j.colletPosition = colletForDiameter(d1);
    }
    j.jawType = c.type;
    if (c.ringOuterDiamMM > 0.0)
        j.ring.outerDiameter = c.ringOuterDiamMM;
    if (c.ringInnerDiamMM > 0.0)
        j.ring.innerDiameter = c.ringInnerDiamMM;
    if (c.ringLengthMM > 0.0)
        j.ringLength = c.ringLengthMM;
    const int k2 = state.workholding().subJawKitIndex();
    if (k2 > 0)
        j.subJawKitPosition = j.appliedSubJawKitPosition = jawKitListIndex(k2);
    if (c.ringOuterDiamMM > 0.0 && state.workholding().softJawBoringActive())
        j.ringGripDiameter = 250.0;
    j.ringInternal = c.boreMode == JawBoreMode::internal;
    j.ringZ = c.ringZOffsetMM;
    if (c.boredDiameterMM > 0.0)
        j.boreDiameter = c.boredDiameterMM;
    else if (c.ringOuterDiamMM > 0.0)
        j.boreDiameter = 0.75 * c.ringOuterDiamMM;
}

void applyJaws(WorkholdingDraft& d, LatheState& state)
{
    JawsDraft& j = d.jaws;
    j.appliedColletMode = j.colletMode;
    if (j.colletMode) {
        j.appliedColletPosition = j.colletPosition;
    } else {
        j.appliedJawKitPosition = j.jawKitPosition;
        JawConfiguration c = state.workholding().jawConfiguration();
        c.jawKitIndex = std::clamp(j.jawKitPosition, 0, 5);
        state.mounting.setJawConfiguration(c);
    }
    // The 3D page takes the machine's holding on its set-up re-send.
    state.config.markSetupChanged();
}

void mountRing(WorkholdingDraft& d, LatheState& state)
{
    JawsDraft& j = d.jaws;
    j.ringGripDiameter = 250.0;
    state.jawBoring.startJawBoring(j.ringInternal ? JawBoreMode::internal : JawBoreMode::external,
                                   j.ring.innerDiameter, j.ringLength, j.ring.outerDiameter, j.ringZ);
}

void saveSoftJaws(const WorkholdingDraft& d, LatheState& state)
{
    JawConfiguration c = state.workholding().jawConfiguration();
    c.type = JawType::soft;
    c.boredDiameterMM = d.jaws.boreDiameter;
    state.mounting.setJawConfiguration(c);
}

void saveGripAsSoftJaws(WorkholdingDraft& d, LatheState& state)
{
    // The catalogue lists the kits in index order.
    state.jawBoring.setSoftJawKit(std::clamp(d.jaws.jawKitPosition, 0, 5), d.jaws.ringGripDiameter);
}

void applySubJaws(WorkholdingDraft& d, LatheState& state)
{
    JawsDraft& j = d.jaws;
    j.appliedSubJawKitPosition = j.subJawKitPosition;
    state.mounting.setSubJawKitIndex(std::clamp(j.subJawKitPosition, 0, 5));
}

void applyJawPreset(WorkholdingDraft& d, LatheState& state, const JawConfiguration& c)
{
    JawsDraft& j = d.jaws;
    const int p = jawKitListIndex(c.jawKitIndex);
    j.jawType = c.type;
    j.ringInternal = c.boreMode == JawBoreMode::internal;
    j.ring.outerDiameter = c.ringOuterDiamMM > 0.0 ? c.ringOuterDiamMM : 80.0;
    j.ring.innerDiameter = c.ringInnerDiamMM;
    j.ringLength = c.ringLengthMM > 0.0 ? c.ringLengthMM : 40.0;
    j.ringZ = c.ringZOffsetMM;
    j.boreDiameter = c.boredDiameterMM > 0.0 ? c.boredDiameterMM : 60.0;
    j.jawKitPosition = j.appliedJawKitPosition = p;
    j.colletMode = j.appliedColletMode = false;
    state.mounting.setJawConfiguration(c);
    state.config.markSetupChanged();
}

void setGripDiameter(WorkholdingDraft& d, LatheState& state, int channel, double value)
{
    const double v = WorkholdingDraft::clampGripDiameter(value);
    (channel == 2 ? d.gripDiameter2 : d.gripDiameter1) = v;
    state.mounting.setChuckGripDiameter(channel == 2 ? Spindle::sub : Spindle::main, v);
}

void setPartZ(WorkholdingDraft& d, LatheState& state, int channel, double value)
{
    const double v = std::clamp(value, WorkholdingDraft::kPartZMin, WorkholdingDraft::kPartZMax);
    (channel == 2 ? d.partZ2 : d.partZ1) = v;
    state.workZero.setWorkpieceZOffset(channel == 2 ? 2 : 1, v);
}

bool subSpindleHasPart(const LatheState& state)
{
    return state.subSpindleSide().part() != nullptr && state.rig(2).stock.radius > 0.0;
}

void addPartToSubSpindle(WorkholdingDraft& d, LatheState& state)
{
    const PartDraft& p = d.sub;
    const double length = p.totalLength();
    const SubSpindleSide& side = state.subSpindleSide();
    const bool samePart = side.lastMountDiameter() == p.diameter && side.lastMountLength() == length;
    LatheState::NotificationHold once{state};
    StockSetup stock;
    stock.radius = p.diameter / 2.0;
    stock.length = length;
    stock.gripLength = p.gripLength;
    stock.tubular = !p.solid && p.holeDiameter > 0.0;
    stock.innerDiameter = p.holeDiameter;
    stock.internalGrip = p.internalGripApplies() && p.internalGrip;
    state.mounting.setSubSpindlePart(stock);
    state.mounting.setMaterialType(2, p.material);
    const double grip = state.workholding().gripDiameter(Spindle::sub);
    if (samePart && grip > 0.0) {
        d.gripDiameter2 = grip;
        d.partZ2 = state.rig(2).workpieceZOffset;
    } else {
        d.gripDiameter2 = p.diameter;
        d.partZ2 = 0.0;
        state.mounting.setChuckGripDiameter(Spindle::sub, p.diameter);
        state.workZero.setWorkpieceZOffset(2, 0.0);
    }
    state.saving.scheduleSave();
}

void removePart(WorkholdingDraft& d, LatheState& state, int channel)
{
    if (channel == 2) {
        state.mounting.removeSubSpindlePart();
    } else {
        state.mounting.removeWorkpiece();
        d.mountedDiameter = 0.0;
    }
    state.saving.scheduleSave();
}

std::optional<double> storedGrip(const WorkholdingDraft& d, const LatheState& state, int channel)
{
    if (channel == 2) {
        const double grip = state.workholding().gripDiameter(Spindle::sub);
        if (!subSpindleHasPart(state) && grip > 0.0)
            return grip;
        return std::nullopt;
    }
    const double diameter = 2.0 * state.rig(1).stock.radius;
    if (d.mountedDiameter <= 0.0 && state.rig(1).workpieceRemoved && diameter > 0.0)
        return diameter;
    return std::nullopt;
}

void resetStoredGrip(WorkholdingDraft& d, LatheState& state, int channel)
{
    LatheState::NotificationHold once{state};
    if (channel == 2) {
        state.mounting.setChuckGripDiameter(Spindle::sub, 0.0);
        state.mounting.setStockGrip(2, false, 30.0);
        state.workZero.setWorkpieceZOffset(2, 0.0);
        state.mounting.setLastSubSpindleMount(0.0, 0.0);
        state.notifyOrDefer();
        d.gripDiameter2 = 0.0;
        d.partZ2 = 0.0;
    } else {
        state.mounting.setChuckOpennessPercent(-1.0);
        state.workZero.setWorkpieceZOffset(1, 0.0);
        state.mounting.setChuckGripDiameter(Spindle::main, 0.0);
        d.gripDiameter1 = 0.0;
        d.partZ1 = 0.0;
    }
    state.saving.scheduleSave();
}

void chooseWorkOffset(WorkholdingDraft& d, LatheState& state, const std::string& name)
{
    const bool second = d.wcsTabChannel2 && d.tailstockKindIndex == 2;
    (second ? d.wcs2 : d.wcs1) = name;
    const std::optional<int> number = offsetNumber(name);
    if (!number)
        return;
    if (second) {
        state.rig(2).workOffsets.selectByNumber(*number);
        state.notifyOrDefer();
    } else {
        state.tooling.selectWorkOffsetNumber(*number);
    }
}

std::optional<OffsetDiscard> equipDiscards(const WorkholdingDraft& d, const LatheState& state)
{
    const std::optional<int> number = offsetNumber(d.wcs1);
    if (!number)
        return std::nullopt;
    for (const WorkOffset& o : state.rig(1).workOffsets.offsets())
        if (o.number == *number && (o.offset.x != 0.0 || o.offset.y != 0.0))
            return OffsetDiscard{o.name, o.offset.x, o.offset.y};
    return std::nullopt;
}

void equip(WorkholdingDraft& d, LatheState& state, const std::optional<BlankMeasures>& blank)
{
    const MachineType type = machineTypeAt(d.machineTypeIndex);
    const double D = blank ? 2.0 * blank->radius : d.main.diameter;
    const double L = blank ? blank->length : d.main.totalLength();

    const std::optional<int> wcs1 = offsetNumber(d.wcs1);
    if (wcs1)
        state.tooling.selectWorkOffsetNumber(*wcs1);
    state.config.setMcsDisplay(d.wcs1 == "MCS");
    if (d.tailstockKindIndex == 2)
        if (const std::optional<int> wcs2 = offsetNumber(d.wcs2)) {
            state.rig(2).workOffsets.selectByNumber(*wcs2);
            state.notifyOrDefer();
        }

    const double G = blank ? blankGripLength(L, d.main.gripLength) : d.main.gripLength;
    std::string line = "[ChuckScreen] _onAttrezzaPressed → setWorkpiece(diam=";
    line += core::formatDouble(D);
    line += ", len=";
    line += core::formatDouble(L);
    line += ", grip=";
    line += core::formatDouble(G);
    line += ")";
    core::debugLog(line);

    const StockSetup& before = state.rig(1).stock;
    const bool samePart = 2.0 * before.radius == D && before.length == L;

    WorkpieceOptions o;
    o.machineType = type;
    o.gripLength = G;
    o.workingDistance = d.workingDistance;
    o.isTubolare = !blank && !d.main.solid;
    o.innerDiameter = blank ? 0.0 : d.main.holeDiameter;
    o.isInternalGrip = !blank && d.main.internalGripApplies() && d.main.internalGrip;
    state.mounting.setWorkpiece(D, L, o);

    if (samePart) {
        state.workZero.setWorkpieceZOffset(1, d.partZ1);
        const double grip = state.workholding().gripDiameter(Spindle::main);
        d.gripDiameter1 = grip > 0.0 ? grip : D;
    } else {
        state.mounting.setChuckOpennessPercent(-1.0);
        state.workZero.setWorkpieceZOffset(1, 0.0);
        state.mounting.setChuckGripDiameter(Spindle::main, D);
        d.gripDiameter1 = D;
        d.partZ1 = 0.0;
    }
    d.mountedDiameter = D;

    // The offset's Z goes onto the part's face; X and Y back to 0 (the
    // panel asks first when they held values, equipDiscards).
    if (wcs1) {
        const int index = state.rig(1).workOffsets.activeIndex();
        state.tooling.setWorkOffset(index, Point3{0.0, 0.0, state.rig(1).workOffsets.active().offset.z});
        state.workZero.setWorkOffsetZToFace(1);
    }

    if (blank && !blank->outline.empty())
        state.mounting.applyBlankProfile(blank->outline, blank->bore);

    state.mounting.setMaterialType(1, d.main.material);
    TailstockType kind = TailstockType::none;
    if (type == MachineType::mandrinoTornio)
        kind = d.tailstockKindIndex == 1 ? TailstockType::tailstock
                                         : (d.tailstockKindIndex == 2 ? TailstockType::subSpindle : kind);
    else if (d.tailstockKindIndex == 2)
        kind = TailstockType::subSpindle;
    state.mounting.setTailstockType(kind);
    state.saving.scheduleSave();
}

}  // namespace dorvilex::lathe::setup
