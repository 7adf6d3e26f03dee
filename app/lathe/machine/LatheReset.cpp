// The simulator reset, the demo machines and the soft-jaw boring mode of
// LatheState.
#include <algorithm>

#include "app/core/base/Log.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

// --- reset -----------------------------------------------------------------

void LatheState::reset()
{
    ChannelRig& r1 = rig(1);
    // The tool is placed at home directly, without moveTool, so no travel or collision check runs.
    // Dropping the target keeps an unfinished move from carrying on afterwards.
    r1.toolPosition = m_machineGeometry.homePosition;
    r1.moveTarget.reset();

    if (toolTable.activeTurret().hasTools())
        toolTable.turret(1).selectByNumber(1);

    // The fields are written directly and changed() follows once, after the last of them, so the
    // group is complete when it is announced. The blocks below follow the same pattern.
    spindle.rotationSpeed = 30.0;
    spindle.isRotating = false;
    spindle.cAxisAngle = 0.0;
    spindle.feedRate = 0.0;
    spindle.spindleSpeed = 0.0;
    spindle.cAxisMode = false;
    spindle.feedOverride = 100.0;
    spindle.rapidOverride = 100.0;
    spindle.changed();

    DrivenTool& live1 = liveTool.turret(1);
    // Turret 1 gets a completely fresh driven tool; turret 2 is only stopped and keeps its other
    // fields.
    live1 = DrivenTool{};
    DrivenTool& live2 = liveTool.turret(2);
    live2.isActive = false;
    live2.speed = 0.0;
    liveTool.changed();

    coolant.isMistOn = false;
    coolant.isExternalOn = false;
    coolant.changed();

    bAxis.bAxisAngle = 90.0;
    bAxis.changed();

    slidingHeadstock.aAxisPosition = 40.0;
    slidingHeadstock.barPosition = 0.0;
    slidingHeadstock.changed();

    status.resetCountersAndAlarms();
    m_errorAlarmSeen = false;

    m_cutMode = false;
    r1.toolPathTrace.clear();
    // Otherwise the next move without a cut would register a groove on the new stock from the cut
    // before the reset.
    r1.cutInProgress = false;
    r1.cutZ = 0.0;
    r1.cutRadius = 0.0;
    r1.cutIsTurning = true;

    m_programs = {};
    resetTransferState();

    subSpindle.subSpindlePosition = 138.0;
    subSpindle.subSpindleXPosition = 380.0;
    subSpindle.c2AxisAngle = 0.0;
    subSpindle.isClamped = false;
    subSpindle.speed = 0.0;
    subSpindle.isRotating = false;
    subSpindle.isForward = true;
    subSpindle.cAxisMode = false;
    subSpindle.changed();

    m_subSide.setWPosition(m_subSide.minimumW());
    m_workholding.setChuckClamped(true);

    r1.mountRawStock();
    r1.workpieceRemoved = false;
    // Negative means "face not cut yet"; a 0 would look like a face already cut to the centre, and
    // no later radius could replace it.
    r1.facedR = -1.0;
    r1.deepestCutZ = 0.0;
    ++r1.profileVersion;

    core::debugLog("🔄 LatheState: Stato simulatore resettato (libreria utensili mantenuta)");
    notifyOrDefer();
}

void LatheState::markSetupChanged()
{
    ++m_setupRevision;
    notifyOrDefer();
}

void LatheState::clearToolPath()
{
    rig(1).toolPathTrace.clear();
    notifyOrDefer();
}

bool LatheState::hasFiveAxesOrSubSpindle() const
{
    return m_axisConfigs.size() >= 5 || m_workholding.tailstockType() == TailstockType::subSpindle;
}

// --- demo set-ups ----------------------------------------------------------

void LatheState::installDemoTools(int turret, const std::vector<LatheTool>& tools, bool saveLibrary)
{
    Turret& t = toolTable.turret(turret);
    for (const LatheTool& tool : tools) {
        // A negative result means the tool was not installed; it is skipped, without a save, and
        // the rest of the list goes on.
        if (t.installTool(tool.toolNumber, tool) < 0)
            continue;
        if (saveLibrary) {
            // The writer is optional and runs after each installed tool, not once for the whole
            // list.
            if (m_libraryWriter)
                m_libraryWriter(turret);
            toolTable.changed();
        }
    }
}

void LatheState::beginDemo(TailstockType tailstock)
{
    // Has to come first: it clears programs, alarms and transfer state, and would undo the set-up
    // steps that follow.
    reset();
    removeSubSpindlePart();
    setTailstockType(tailstock);
    // The machine keeps its type: a demo on a sliding-headstock machine must
    // not turn it into a chuck lathe behind the operator's back.
    setWorkpiece(50.0, 300.0);
    setMaterialType(1, WorkpieceMaterialType::steel);
    setMetric();
    enableWorkZeroFrame(1, ChannelConfig::forChannel(1).zLongOffset);
    setWorkOffsetZToFace(1);
}

void LatheState::loadDemo(bool fiveAxes, bool saveToolLibraries)
{
    if (!fiveAxes) {
        loadTwoAxisDemo(saveToolLibraries);
        return;
    }
    beginDemo(TailstockType::subSpindle);
    enableWorkZeroFrame(2, ChannelConfig::forChannel(2).zLongOffset);

    // A copy is read, changed and set back, so the other jaw settings survive.
    JawConfiguration jaws = m_workholding.jawConfiguration();
    jaws.jawKitIndex = 2;
    setJawConfiguration(jaws);
    // Same diameter as the 50 mm bar that beginDemo mounts.
    setChuckGripDiameter(Spindle::main, 50.0);
    setSubJawKitIndex(2);
    setChuckGripDiameter(Spindle::sub, 30.0);
    clampChuck1();

    toolTable.turret(1).clear();
    toolTable.turret(2).clear();
    installDemoTools(1, demoToolsTwoChannel(1, text()), saveToolLibraries);
    installDemoTools(2, demoToolsTwoChannel(2, text()), saveToolLibraries);
    // selectTool with one argument names no channel, so channel 1 is made active around it and the
    // previous one restored.
    const int channel = m_activeChannel;
    setActiveChannel(1);
    selectTool(1);
    setActiveChannel(channel);
    selectTool(2, 1);

    const double activeLength
        = (m_activeChannel == 2 && m_subSide.part()) ? m_subSide.part()->length : rig(1).workpiece().length;
    // Z at which the sub-spindle meets the free end of the part, handed to the channel 2 program
    // only. With an offset of 20 and a length of 300 it is 320.
    const double contact = rig(1).workpieceZOffset + activeLength;
    setProgramText(1, demoProgramTwoChannel(1));
    setProgramText(2, demoProgramTwoChannel(2, contact));

    clearToolPath();
    // Done after the set-up steps, so that nothing they raised remains on the screen.
    status.clearAlarms();
    m_setupName = "Demo KWL 5AX";
    markSetupChanged();
}

void LatheState::loadTwoAxisDemo(bool saveToolLibraries)
{
    beginDemo(TailstockType::none);

    JawConfiguration jaws = m_workholding.jawConfiguration();
    jaws.jawKitIndex = 2;
    setJawConfiguration(jaws);
    setChuckGripDiameter(Spindle::main, 50.0);
    clampChuck1();

    toolTable.turret(1).clear();
    // Cleared although this demo has no tools for it, so none are left from an earlier set-up.
    toolTable.turret(2).clear();
    installDemoTools(1, demoToolsTwoAxis(text()), saveToolLibraries);
    const int channel = m_activeChannel;
    setActiveChannel(1);
    selectTool(1);
    setActiveChannel(channel);

    setProgramText(1, std::string(demoProgramTwoAxis()));
    setProgramText(2, std::string());

    clearToolPath();
    status.clearAlarms();
    m_setupName = "Demo KWL 2AX";
    markSetupChanged();
}

// Does not go through beginDemo: tailstock type, material, units and the tools of turret 2 are not
// set here. The example's tools are installed without saving the library, so the stored one is not
// overwritten.
void LatheState::loadExampleSetup(const ExampleSetup& setup, std::string channel1, std::string channel2,
                                  std::string name)
{
    reset();
    setWorkpiece(setup.stockDiameter, setup.stockLength);
    enableWorkZeroFrame(1, ChannelConfig::forChannel(1).zLongOffset);
    setWorkOffsetZToFace(1);
    setChuckGripDiameter(Spindle::main, setup.stockDiameter);
    clampChuck1();

    toolTable.turret(1).clear();
    installDemoTools(1, setup.tools, false);
    const int channel = m_activeChannel;
    setActiveChannel(1);
    selectTool(1);
    setActiveChannel(channel);

    setProgramText(1, std::move(channel1));
    setProgramText(2, std::move(channel2));

    clearToolPath();
    status.clearAlarms();
    m_setupName = std::move(name);
    markSetupChanged();
}

// --- soft-jaw boring -------------------------------------------------------

void LatheState::startJawBoring(JawBoreMode mode, double a, double d, double e, double f)
{
    // The ring to be bored becomes the workpiece for a while: a is its inner diameter, d its
    // length, e its outer diameter and f its Z offset. The bored diameter stays 0 until
    // finishJawBoring measures it.
    JawConfiguration jaws = m_workholding.jawConfiguration();
    jaws.type = JawType::soft;
    jaws.boreMode = mode;
    jaws.boredDiameterMM = 0.0;
    jaws.ringLengthMM = d;
    jaws.ringOuterDiamMM = e;
    jaws.ringInnerDiamMM = a;
    jaws.ringZOffsetMM = f;
    m_workholding.setJawConfiguration(jaws);

    // Must be saved before setWorkpiece below replaces the stock with the ring. The grip length
    // comes from the sliding headstock, not from the stock record.
    StockSetup saved = rig(1).stock;
    saved.gripLength = slidingHeadstock.gripLength;
    m_workholding.setSavedStock(saved);
    // The count rises at each start; ending the mode passes it on unchanged.
    m_workholding.setSoftJawBoring(true, m_workholding.softJawBoringCount() + 1);

    WorkpieceOptions ring;
    // A bore is accepted only if it is positive and smaller than the outside: a 40 with e 80 gives
    // a tube, a 0 or a 80 a solid blank.
    const bool tube = a > 0.0 && a < e;
    ring.isTubolare = tube;
    ring.innerDiameter = tube ? a : 0.0;
    // The sign turns round: a Z offset of -20 means 20 of grip.
    ring.gripLength = -f;
    setWorkpiece(e, d, ring);
}

void LatheState::finishJawBoring()
{
    if (!m_workholding.softJawBoringActive())
        return;
    // The bore the operator turned into the ring, measured at its face, not
    // the ring's raw size: that is the diameter the jaws now hold.
    const WorkpieceGeometry& ring = rig(1).workpiece();
    // Half a unit behind the face, kept within the ring: a face at 40 is measured at 39.5.
    const double face = std::clamp(ring.faceZ - 0.5, 0.0, ring.length);
    JawConfiguration jaws = m_workholding.jawConfiguration();
    double bored = 0.0;
    if (jaws.boreMode == JawBoreMode::external) {
        // For external clamping the bore counts: radius 22.5 gives 45. If no bore is found there,
        // a tube falls back on its original inner diameter and a solid ring on 0.
        const double r = ring.innerRadiusAt(face);
        bored = r > 0.0 ? 2.0 * r : (rig(1).stock.tubular ? rig(1).stock.innerDiameter : 0.0);
    } else {
        // In the other mode the turned outside counts, with the blank's own diameter as the
        // fallback.
        const double r = ring.outerRadiusAt(face);
        bored = r > 0.0 ? 2.0 * r : 2.0 * rig(1).stock.radius;
    }
    jaws.boredDiameterMM = bored;
    m_workholding.setJawConfiguration(jaws);
    m_workholding.setSoftJawBoring(false, m_workholding.softJawBoringCount());
    // Last, because it mounts the saved stock in place of the ring that has just been measured.
    restoreSavedStock();
}

void LatheState::cancelJawBoring()
{
    // Ends the mode without measuring, so no bored diameter is written to the jaws.
    m_workholding.setSoftJawBoring(false, m_workholding.softJawBoringCount());
    restoreSavedStock();
}

void LatheState::setSoftJawKit(int kitIndex, double boredDiameter)
{
    // Another way out of the boring mode: the diameter is given by the caller instead of measured
    // on the ring, and outside the mode the call does nothing.
    if (!m_workholding.softJawBoringActive())
        return;
    JawConfiguration jaws = m_workholding.jawConfiguration();
    jaws.type = JawType::soft;
    jaws.boredDiameterMM = boredDiameter;
    jaws.jawKitIndex = kitIndex;
    m_workholding.setJawConfiguration(jaws);
    m_workholding.setSoftJawBoring(false, m_workholding.softJawBoringCount());
    restoreSavedStock();
    notifyOrDefer();
    scheduleSave();
}

void LatheState::restoreSavedStock()
{
    const StockSetup& saved = m_workholding.savedStock();
    WorkpieceOptions o;
    o.isTubolare = saved.tubular;
    o.innerDiameter = saved.innerDiameter;
    o.isInternalGrip = saved.internalGrip;
    o.gripLength = saved.gripLength;
    // The stock record holds a radius while setWorkpiece takes a diameter: 25 is passed as 50.
    setWorkpiece(2.0 * saved.radius, saved.length, o);
}

// This and the two functions below only forward to the members of the same name, for callers that
// hold a LatheState.
void loadDemo(LatheState& state, bool fiveAxes, bool saveToolLibraries)
{
    state.loadDemo(fiveAxes, saveToolLibraries);
}

void loadTwoAxisDemo(LatheState& state, bool saveToolLibraries) { state.loadTwoAxisDemo(saveToolLibraries); }

void loadExampleSetup(LatheState& state, const ExampleSetup& setup, std::string channel1,
                      std::string channel2, std::string name)
{
    state.loadExampleSetup(setup, std::move(channel1), std::move(channel2), std::move(name));
}

}  // namespace dorvilex::lathe
