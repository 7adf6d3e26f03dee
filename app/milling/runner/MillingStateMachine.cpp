/*
 * Carries out the interpreter's port calls on one MillingState and translates between the port's
 * plain structs and the model's own objects. Commands change the spindle, coolant, axes, work
 * offsets or machine status directly, and queries read the model afresh at each call. config() and
 * tool() each fill a member and hand out its address, so a later call to the same method
 * overwrites what an earlier caller still holds. Alarms get their text here, go into the machine
 * status and are then reported through onAlarm.
 */
#include "app/milling/runner/MillingStateMachine.h"

namespace dorvilex::milling {

MillingStateMachine::MillingStateMachine(MillingState& state) : m_state(&state) {}

// Copies the settings on every call instead of once at construction, so a changed machine
// configuration takes effect at the next call.
const MillingPortConfig& MillingStateMachine::config() const
{
    const MillingMachineConfig& c = m_state->machineConfig();
    m_config.travelX = c.travelX;
    m_config.travelY = c.travelY;
    m_config.travelZ = c.travelZ;
    m_config.centreOrigin = c.machineOrigin == MillingMachineOrigin::center;
    m_config.maxTools = c.maxTools;
    m_config.hasAAxis = c.hasAAxis;
    m_config.hasBAxis = c.hasBAxis;
    // The model keeps axis letters as strings and the port wants one character: the first one
    // counts, so "U1" gives 'U', and an empty string gives the fallback.
    auto letter = [](const std::string& s, char fallback) { return s.empty() ? fallback : s.front(); };
    m_config.axisXLetter = letter(c.axisXLetter, 'X');
    m_config.axisYLetter = letter(c.axisYLetter, 'Y');
    m_config.axisZLetter = letter(c.axisZLetter, 'Z');
    m_config.axis4Letter = letter(c.axis4Letter, 'C');
    m_config.axis5Letter = letter(c.axis5Letter, 'A');
    return m_config;
}

MillingAxisPosition MillingStateMachine::axes() const
{
    const MillingAxes& a = m_state->axes();
    // Positional initialisation: the values must stay in the field order of MillingAxisPosition.
    return {a.x(), a.y(), a.z(), a.a(), a.b()};
}

void MillingStateMachine::setAxes(const MillingAxisPosition& p)
{
    m_state->axes().setAxes(p.x, p.y, p.z, p.a, p.b);
}

bool MillingStateMachine::spindleClockwise() const
{
    // Looks at the direction alone and does not tell whether the spindle is turning.
    return m_state->spindle().direction() == SpindleDirection::cw;
}

void MillingStateMachine::spindle(MillingSpindleCommand command)
{
    MillingSpindleState& s = m_state->spindle();
    // There is no default label, so a command added to the enum does nothing here until it gets a
    // case.
    switch (command) {
    case MillingSpindleCommand::startCW:
        s.startCW();
        break;
    case MillingSpindleCommand::startCCW:
        s.startCCW();
        break;
    case MillingSpindleCommand::stop:
        s.stop();
        break;
    case MillingSpindleCommand::orient:
        s.orient();
        break;
    }
}

void MillingStateMachine::coolant(MillingCoolantCommand command)
{
    MillingCoolantState& c = m_state->coolant();
    switch (command) {
    case MillingCoolantCommand::mistOn:
        c.mistOn();
        break;
    case MillingCoolantCommand::externalOn:
        c.externalOn();
        break;
    case MillingCoolantCommand::allOff:
        c.allOff();
        break;
    }
}

const MillingPortTool* MillingStateMachine::tool(int number) const
{
    const MillingTool* t = m_state->toolManager().find(number);
    if (!t)
        return nullptr;
    // Copied field by field because the port's tool type differs from the model's. A failed
    // look-up returns before this point and leaves m_tool as the last successful one filled it.
    m_tool.number = t->number;
    m_tool.diameter = t->diameter;
    m_tool.offsetZ = t->offsetZ;
    m_tool.offsetRadius = t->offsetRadius;
    // Tool types other than tap, boring and reamer leave both flags false.
    m_tool.tap = t->type == MillingToolType::tap;
    m_tool.boringOrReamer = t->type == MillingToolType::boring || t->type == MillingToolType::reamer;
    return &m_tool;
}

void MillingStateMachine::setActiveWorkOffset(const cnc::Point3& offset)
{
    m_state->workOffsets().setActiveOffset(offset);
}

void MillingStateMachine::selectWorkOffsetByCode(int code) { m_state->workOffsets().selectByCode(code); }

bool MillingStateMachine::selectExtendedWorkOffset(int number)
{
    return m_state->workOffsets().selectExtended(number);
}

void MillingStateMachine::raiseAlarm(const MillingEngineAlarm& alarm)
{
    TextArgs args;
    for (const auto& [name, value] : alarm.arguments)
        args[name] = value;
    // A ready plain text wins; the message key is translated with the arguments only when that
    // text is empty.
    MillingAlarm record{alarm.code,
                        alarm.plainText.empty() ? m_state->services().text(alarm.messageKey, args)
                                                : alarm.plainText,
                        alarm.severity};
    // The model is told before the hook runs, so a handler is called after the machine status has
    // received the alarm.
    m_state->machineStatus().raiseAlarm(record);
    if (onAlarm)
        onAlarm(alarm, record);
}

void MillingStateMachine::setCycleActive(bool active)
{
    if (active)
        m_state->machineStatus().setCycleActive();
    else
        m_state->machineStatus().clearCycleActive();
}

int MillingStateMachine::incrementPieceCount()
{
    m_state->machineStatus().incrementPieceCount();
    return m_state->machineStatus().pieceCount();
}

std::optional<MillingStockTest> MillingStateMachine::stockTest() const
{
    // The guard needs both conditions: a mill with an A axis but no rotary centre still gets a
    // box.
    const MillingState& m = *m_state;
    // Only where the workpiece frame is the machine's less the offset, as
    // MillingState::isToolInsideStock then reads it.
    if (m.machineConfig().hasAAxis && m.rotaryCenter())
        return std::nullopt;
    const Point3& o = m.workOffsets().active().vector;
    const MillingWorkpiece& wp = m.workpiece();
    const MillingTool* tool = m.toolManager().activeTool();
    // Each pair of values is a lower and an upper edge: originX -50 with width 100 gives -50 to
    // 50. With no active tool a diameter of 8 is assumed, hence a radius of 4; a D10 cutter gives
    // 5.
    return MillingStockTest{o.x,
                            o.y,
                            o.z,
                            wp.originX,
                            wp.originX + wp.width,
                            wp.originY,
                            wp.originY + wp.depth,
                            wp.originZ,
                            wp.originZ + wp.height,
                            (tool ? tool->diameter : 8.0) / 2.0};
}

}  // namespace dorvilex::milling
