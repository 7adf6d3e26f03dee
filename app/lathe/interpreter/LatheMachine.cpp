/*
 * Gives machine actions their log names and builds and recognises alarms whose message is literal
 * text. The names sit in a constant table indexed by the action's numeric value, so a lookup is
 * one array access and the compile-time checks guard the table's shape. The two alarm functions
 * are a pair: one writes a fixed form into an EngineAlarm, the other tests for that form and hands
 * the text back. Nothing here keeps state between calls.
 */
#include "app/lathe/interpreter/LatheMachine.h"

#include "app/core/base/EnumTable.h"

#include <iterator>

namespace dorvilex::lathe {

namespace {

struct ActionName {
    MachineAction action;
    std::string_view name;
};

// Rows follow the declaration order of MachineAction, because the lookup goes by position and does
// not search. An action inserted mid-enum needs its row at the same place.
constexpr ActionName kActionNames[] = {
    {MachineAction::stopMainSpindle, "stopMainSpindle"},
    {MachineAction::mainLiveToolOff, "mainLiveToolOff"},
    {MachineAction::clampChuck1, "clampChuck1"},
    {MachineAction::unclampChuck1, "unclampChuck1"},
    {MachineAction::mainSpindleEnterOrientation, "mainSpindleEnterOrientation"},
    {MachineAction::mainSpindleReleaseOrientation, "mainSpindleReleaseOrientation"},
    {MachineAction::setMainSpindleCAngle, "setMainSpindleCAngle"},
    {MachineAction::setSpindleDirection, "setSpindleDirection"},
    {MachineAction::setSpindleRotationSpeed, "setSpindleRotationSpeed"},
    {MachineAction::checkSpindleStart, "checkSpindleStart"},
    {MachineAction::setSpindleSpeed, "setSpindleSpeed"},
    {MachineAction::setSpindleFeedRate, "setSpindleFeedRate"},
    {MachineAction::setEffectiveRpm, "setEffectiveRpm"},
    {MachineAction::clearEffectiveRpm, "clearEffectiveRpm"},
    {MachineAction::subSpindleOrient, "subSpindleOrient"},
    {MachineAction::subSpindleReleaseOrientation, "subSpindleReleaseOrientation"},
    {MachineAction::setSubSpindleCAngle, "setSubSpindleCAngle"},
    {MachineAction::setSubSpindleSpeed, "setSubSpindleSpeed"},
    {MachineAction::setSubSpindleFeedRate, "setSubSpindleFeedRate"},
    {MachineAction::setSubSpindleEffectiveRpm, "setSubSpindleEffectiveRpm"},
    {MachineAction::clearSubSpindleEffectiveRpm, "clearSubSpindleEffectiveRpm"},
    {MachineAction::subSpindleCw, "subSpindleCw"},
    {MachineAction::subSpindleCcw, "subSpindleCcw"},
    {MachineAction::subSpindleStop, "subSpindleStop"},
    {MachineAction::unclampSubSpindle, "unclampSubSpindle"},
    {MachineAction::m68Transfer, "m68Transfer"},
    {MachineAction::liveToolStartCw, "liveToolStartCw"},
    {MachineAction::liveToolStartCcw, "liveToolStartCcw"},
    {MachineAction::liveToolRunCw, "liveToolRunCw"},
    {MachineAction::liveToolRunCcw, "liveToolRunCcw"},
    {MachineAction::liveTool2StartCw, "liveTool2StartCw"},
    {MachineAction::liveTool2StartCcw, "liveTool2StartCcw"},
    {MachineAction::liveTool2RunCw, "liveTool2RunCw"},
    {MachineAction::liveTool2RunCcw, "liveTool2RunCcw"},
    {MachineAction::liveTool2Stop, "liveTool2Stop"},
    {MachineAction::advanceTailstock, "advanceTailstock"},
    {MachineAction::retractTailstock, "retractTailstock"},
    {MachineAction::notifyBAxis, "notifyBAxis"},
    {MachineAction::setBAxisAngle, "setBAxisAngle"},
    {MachineAction::setAAxisPosition, "setAAxisPosition"},
    {MachineAction::mistOn, "mistOn"},
    {MachineAction::mistOff, "mistOff"},
    {MachineAction::externalCoolantOn, "externalCoolantOn"},
    {MachineAction::externalCoolantOff, "externalCoolantOff"},
    {MachineAction::channel2CoolantOn, "channel2CoolantOn"},
    {MachineAction::channel2CoolantOff, "channel2CoolantOff"},
    {MachineAction::notifyCoolant, "notifyCoolant"},
    {MachineAction::openDoors, "openDoors"},
    {MachineAction::closeDoors, "closeDoors"},
    {MachineAction::mainCAxisOn, "mainCAxisOn"},
    {MachineAction::countPiece, "countPiece"},
    {MachineAction::setInch, "setInch"},
    {MachineAction::setMetric, "setMetric"},
    {MachineAction::selectTool, "selectTool"},
    {MachineAction::setSubSpindleZForW, "setSubSpindleZForW"},
    {MachineAction::notifyOrDefer, "notifyOrDefer"},
};
// The count is a number written by hand in the header, not derived from the enum: a new action
// needs both a row here and a higher count there.
static_assert(std::size(kActionNames) == kMachineActionCount, "one row per machine action");

// For example clampChuck1 is the third enumerator, value 2, so its row must be kActionNames[2];
// two swapped rows would log each other's names.
static_assert(core::rowsInEnumOrder(kActionNames, &ActionName::action),
              "a row's position is its action's value");

}  // namespace

// Expects a declared enumerator, since the index is not range-checked. The view refers to a string
// literal and stays valid for the whole run.
std::string_view valueName(MachineAction action)
{
    return kActionNames[static_cast<std::size_t>(action)].name;
}

}  // namespace dorvilex::lathe

namespace dorvilex::lathe {

EngineAlarm plainTextAlarm(AlarmCode code, EngineAlarmSeverity severity, std::string text)
{
    // Values go in by the field order of EngineAlarm: empty key, a single "text" pair, no program
    // line. plainAlarmText relies on exactly this form.
    return EngineAlarm{code, severity, std::string(), {{"text", std::move(text)}}, std::nullopt};
}

// The pointer refers into the alarm's own argument list, so it lasts only while that alarm lives
// and its arguments stay unchanged.
const std::string* plainAlarmText(const EngineAlarm& alarm)
{
    // The size test must precede front(), which is undefined on an empty list. A keyed alarm gives
    // null even when its one argument is named "text".
    if (!alarm.messageKey.empty() || alarm.arguments.size() != 1 || alarm.arguments.front().first != "text")
        return nullptr;
    // An empty message still gives a non-null pointer, to an empty string.
    return &alarm.arguments.front().second;
}

}  // namespace dorvilex::lathe
