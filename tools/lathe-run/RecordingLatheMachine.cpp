#include "tools/lathe-run/RecordingLatheMachine.h"

#include "app/core/base/NumberText.h"

namespace dorvilex::lathe {

namespace {

std::string mm(double value)
{
    std::string text = core::formatFixed(value, 3);
    return text == "-0.000" ? "0.000" : text;
}

// "X<diameter> [Y<y>] Z<z>"
std::string position(const EnginePoint& p)
{
    std::string text = "X" + mm(2.0 * p.x);
    if (p.y != 0.0)
        text += " Y" + mm(p.y);
    return text + " Z" + mm(p.z);
}

}  // namespace

void RecordingLatheMachine::perform(MachineAction action, double value)
{
    m_log.push_back("action " + std::string(valueName(action)) + " " + core::formatDouble(value));
    m_inner.perform(action, value);
}

void RecordingLatheMachine::registerGroove(double stockZ, double radius)
{
    m_log.push_back("groove z" + mm(stockZ) + " r" + mm(radius));
    m_inner.registerGroove(stockZ, radius);
}

void RecordingLatheMachine::moveToolTip(const EnginePoint& tip, ToolPathType kind)
{
    m_log.push_back("tip " + std::string(valueName(kind)) + " " + position(tip));
    m_inner.moveToolTip(tip, kind);
}

void RecordingLatheMachine::moveActiveTool(const EnginePoint& carrier, ToolPathType kind)
{
    m_log.push_back("carrier " + std::string(valueName(kind)) + " " + position(carrier));
    m_inner.moveActiveTool(carrier, kind);
}

void RecordingLatheMachine::moveActiveToolRapid(const EnginePoint& carrier)
{
    m_log.push_back("carrier rapid captured " + position(carrier));
    m_inner.moveActiveToolRapid(carrier);
}

void RecordingLatheMachine::retractFullyToToolChange(const EnginePoint& toolChange)
{
    m_log.push_back("retract " + position(toolChange));
    m_inner.retractFullyToToolChange(toolChange);
}

void RecordingLatheMachine::selectWorkOffsetNumber(int channel, int number)
{
    m_log.push_back("workOffset select channel " + std::to_string(channel) + " G"
                    + std::to_string(53 + number));
    m_inner.selectWorkOffsetNumber(channel, number);
}

void RecordingLatheMachine::setWorkOffset(int channel, int number, const EnginePoint& offset)
{
    m_log.push_back("workOffset set channel " + std::to_string(channel) + " G" + std::to_string(53 + number)
                    + " " + position(offset));
    m_inner.setWorkOffset(channel, number, offset);
}

void RecordingLatheMachine::writeAlarm(const char* verb, const EngineAlarm& alarm)
{
    std::string line = std::string(verb) + " " + std::string(valueName(alarm.code)) + " "
                       + (alarm.severity == AlarmSeverity::error ? "error" : "warning");
    if (alarm.programLine)
        line += " line " + std::to_string(*alarm.programLine);
    line += " " + alarm.messageKey;
    for (const auto& [name, value] : alarm.arguments)
        line += " " + name + "=" + value;
    m_log.push_back(std::move(line));
}

void RecordingLatheMachine::addAlarm(const EngineAlarm& alarm)
{
    writeAlarm("alarm", alarm);
    m_inner.addAlarm(alarm);
}

void RecordingLatheMachine::raiseAlarm(const EngineAlarm& alarm)
{
    writeAlarm("raise", alarm);
    m_inner.raiseAlarm(alarm);
}

void RecordingLatheMachine::cutThreadPass(const ThreadPassRequest& pass, bool internal)
{
    m_log.push_back(std::string("thread ") + (internal ? "internal" : "external") + " depth " + mm(pass.depth)
                    + " diameter " + mm(pass.diameter) + " z" + mm(pass.startZ) + "..z" + mm(pass.endZ)
                    + (pass.lastPass ? " last" : ""));
    m_inner.cutThreadPass(pass, internal);
}

void RecordingLatheMachine::cutTappedThread(const TappedThreadCut& cut)
{
    m_log.push_back("tap depth " + mm(cut.depth) + " length " + mm(cut.length) + " diameter "
                    + mm(cut.diameter) + " pitch " + mm(cut.pitch));
    m_inner.cutTappedThread(cut);
}

BarReloadResult RecordingLatheMachine::reloadBar(double barDiameter, double partLength)
{
    m_log.push_back("reloadBar " + mm(barDiameter) + " " + mm(partLength));
    return m_inner.reloadBar(barDiameter, partLength);
}

}  // namespace dorvilex::lathe
