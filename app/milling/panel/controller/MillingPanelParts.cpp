/*
 * Turns presses on the mill panel's axis, emergency-stop and program keys into changes of the
 * controller's state, moves of the machine and calls to the workspace. The parts keep no state of
 * their own here: they reach through m_owner into the panel state, jog, runner and inputs. Keys
 * that alter the panel state write the field first and then call changed(). Machine actions test
 * readiness before they touch axes or offsets. Saving takes two calls with a dialog between them,
 * and the outcome may arrive much later.
 */
#include "app/milling/panel/controller/MillingPanelController.h"

#include "app/milling/machine/MillingState.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <algorithm>
#include <cctype>

namespace dorvilex::milling::panel {

// --- axis keys ------------------------------------------------------------------

void MillingAxisKeys::selectAxis(char axis)
{
    m_owner.m_panel.jogAxis = axis;
    m_owner.changed();
}

void MillingAxisKeys::stepKey(double step)
{
    m_owner.m_panel.jogStep = step;
    m_owner.changed();
}

// The comparison is exact, so a key lights for the very value that stepKey stored; a step reached
// by arithmetic could miss.
bool MillingAxisKeys::stepLit(double step) const
{
    const MillingPanelState& s = m_owner.m_panel;
    return s.jogMode && s.jogStep == step;
}

// The enum value is the direction itself, -1 or 1, so the cast is all the conversion needed.
void MillingAxisKeys::pressJog(MillingJogKey key, bool immediate)
{
    m_owner.m_jog->startJog(static_cast<int>(key), immediate);
}

void MillingAxisKeys::stopJog() { m_owner.m_jog->stopJog(); }

void MillingAxisKeys::jogOnce(MillingJogKey key)
{
    const MillingPanelState& s = m_owner.m_panel;
    if (!s.jogMode)
        return;
    m_owner.jog(1, s.jogAxis, cnc::jogKeyDistance(static_cast<int>(key), s.jogStep));
}

bool MillingAxisKeys::plusHeld() const { return m_owner.m_jog->plusPressed(); }
bool MillingAxisKeys::minusHeld() const { return m_owner.m_jog->minusPressed(); }
bool MillingAxisKeys::jogRepeating() const { return m_owner.m_jog->repeating(); }

bool MillingAxisKeys::handwheelEnabled() const { return m_owner.m_panel.jogMode && m_owner.machineReady(); }

void MillingAxisKeys::onHandwheel(const std::string& axis, double delta)
{
    // The length test also makes axis[0] below valid. A refusal here is silent, unlike those of
    // the keys.
    if (!m_owner.machineReady() || axis.size() != 1)
        return;
    MillingState& state = m_owner.m_state;
    // An unknown letter such as 'Q' moves nothing, so the remembered tool position is left alone.
    if (!MillingPanelController::jogAxis(state.axes(), axis[0], delta))
        return;
    // The readout and the 3D view follow the tool position; the wheel cuts nothing.
    state.placement().rememberAxes();
}

void MillingAxisKeys::g28()
{
    MillingPanelController& c = m_owner;
    if (c.refuseIfNotReady("G28"))
        return;
    if (c.cycleRunning()) {
        c.toast(c.text("fresa.mcr_g28Running"));
        return;
    }
    MillingState& state = c.m_state;
    const MillingAxes& axes = state.axes();
    if (state.isToolInsideStock(axes.x(), axes.y(), axes.z())) {
        state.machineStatus().raisePanelAlarm(c.text("fresa.mcr_g28Refused"));
        c.toast(c.text("fresa.mcr_toolInPart"));
        return;
    }
    // This comes after all the refusals, so a refused G28 keeps the cuts on display.
    state.clearCuts();
    c.m_runner.referenceReturn();
    c.toast(c.text("fresa.mcr_g28All"), true);
}

void MillingAxisKeys::touchOff(char axis)
{
    MillingPanelController& c = m_owner;
    const std::string label = std::string("Touch ") + axis + "0";
    if (c.refuseIfNotReady(label))
        return;
    MillingState& state = c.m_state;
    const MillingAxes& axes = state.axes();
    // The touched coordinate is replaced in a copy of the active offset: touching Y at 80.25 with
    // (10, 20, 30) active gives (10, 80.25, 30).
    Point3 v = state.workOffsets().active().vector;
    const char* key = nullptr;
    switch (axis) {
    case 'X':
        v.x = axes.x();
        key = "fresa.mcr_offsetXSet";
        break;
    case 'Y':
        v.y = axes.y();
        key = "fresa.mcr_offsetYSet";
        break;
    case 'Z':
        v.z = axes.z();
        key = "fresa.mcr_offsetZSet";
        break;
    default:
        // Leaving here keeps the offset untouched and key from being used while null.
        return;
    }
    state.setActiveWorkOffset(v);
    c.toast(c.text(key, {{"offset", activeOffsetName(state)}}), true);
}

// --- emergency stop --------------------------------------------------------------

void MillingEmergencyStop::down()
{
    m_owner.m_panel.estopHeld = true;
    m_owner.changed();
}

void MillingEmergencyStop::cancel()
{
    m_owner.m_panel.estopHeld = false;
    m_owner.changed();
}

void MillingEmergencyStop::tap()
{
    MillingPanelController& c = m_owner;
    c.m_panel.estopHeld = false;
    c.changed();
    // The request is the opposite of the machine's present status. The status is not written here;
    // that is left to the callback.
    const bool latch = !c.m_state.machineStatus().emergencyStop();
    if (c.m_inputs.onEmergencyStop)
        c.m_inputs.onEmergencyStop(latch);
}

// --- row 6 ---------------------------------------------------------------------------

namespace {
// An empty text counts as blank, since all_of is true on an empty range. The unsigned char
// parameter matters because isspace is undefined for negative values.
bool blankText(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

std::optional<std::string> MillingProgramKeys::beginSave()
{
    MillingPanelController& c = m_owner;
    if (blankText(c.m_state.programCode())) {
        c.toast(c.text("fresa.mcr_nothingToSave"));
        return std::nullopt;
    }
    const std::string base = defaultProgramName(c.m_clock.now().toMSecsSinceEpoch());
    return c.m_inputs.uniqueName ? c.m_inputs.uniqueName(base) : base;
}

void MillingProgramKeys::finishSave(bool accepted, const std::string& fieldText)
{
    MillingPanelController& c = m_owner;
    if (!accepted || !c.shown())
        return;
    const std::string name = savedProgramName(fieldText);
    // Without a save input the user is told of a failed save instead of getting no answer.
    if (!c.m_inputs.saveProgram) {
        c.toast(c.text("fresa.pj_saveError"));
        return;
    }
    // The replace question may outlast the panel: its answer then tells nothing.
    c.m_inputs.saveProgram(name, c.m_state.programCode(),
                           [&c, life = std::weak_ptr<bool>(c.m_life), name](std::optional<bool> written) {
                               // The life test must come first: c is a plain reference, and the
                               // short circuit keeps shown() from being called on a destroyed
                               // controller. An empty written means the user declined to replace.
                               if (life.expired() || !c.shown() || !written)
                                   return;
                               if (*written)
                                   c.toast(c.text("fresa.mcr_programSaved", {{"name", name}}), true);
                               else
                                   c.toast(c.text("fresa.pj_saveError"));
                           });
}

void MillingProgramKeys::exportProgram()
{
    MillingPanelController& c = m_owner;
    if (blankText(c.m_state.programCode())) {
        c.toast(c.text("fresa.mcr_nothingToExport"));
        return;
    }
    if (c.m_inputs.exportProgram)
        c.m_inputs.exportProgram(MillingPanelController::kExportName, c.m_state.programCode());
}

void MillingProgramKeys::keyboardKey() { m_owner.call(m_owner.m_inputs.onOpenKeyboard); }
void MillingProgramKeys::view3dKey() { m_owner.call(m_owner.m_inputs.onShow3d); }
void MillingProgramKeys::viewProgramKey() { m_owner.call(m_owner.m_inputs.onShowProgram); }

}  // namespace dorvilex::milling::panel
