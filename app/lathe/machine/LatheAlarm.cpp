#include "app/lathe/machine/LatheAlarm.h"

#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheTypes.h"

#include <iterator>

namespace dorvilex::lathe {

namespace {

struct AlarmCodeEntry {
    AlarmCode code;
    std::string_view display;
    std::string_view name;
};

constexpr AlarmCodeEntry kAlarmCodes[] = {
    {AlarmCode::overtravel, "OT0001", "overtravel"},
    {AlarmCode::missingParameter, "PS0001", "missingParameter"},
    {AlarmCode::invalidParameter, "PS0002", "invalidParameter"},
    {AlarmCode::unknownGCode, "PS0003", "unknownGCode"},
    {AlarmCode::unknownMCode, "PS0004", "unknownMCode"},
    {AlarmCode::mCodeWrongChannel, "PS0005", "mCodeWrongChannel"},
    {AlarmCode::runtimeException, "PS0006", "runtimeException"},
    {AlarmCode::generic, "PS0010", "generic"},
    {AlarmCode::barInsufficient, "PS0011", "barInsufficient"},
    {AlarmCode::chuckNotClamped, "PS0015", "chuckNotClamped"},
    {AlarmCode::spindleGuardOpen, "PS0012", "spindleGuardOpen"},
    {AlarmCode::wrongSpindleDirection, "PS0013", "wrongSpindleDirection"},
    {AlarmCode::sequenceNotFound, "PS0014", "sequenceNotFound"},
    {AlarmCode::collisionTailstock, "SV0401", "collisionTailstock"},
    {AlarmCode::chuckConflict, "PS0030", "chuckConflict"},
    {AlarmCode::boringIntoSolid, "SW0001", "boringIntoSolid"},
    {AlarmCode::dangerousRapid, "SW0020", "dangerousRapid"},
    {AlarmCode::collisionToolShank, "SW0021", "collisionToolShank"},
    {AlarmCode::deadToolContact, "SW0022", "deadToolContact"},
    {AlarmCode::subprogramStackOverflow, "SW0030", "subprogramStackOverflow"},
    {AlarmCode::collisionChuck, "SV0410", "collisionChuck"},
    {AlarmCode::collisionBushing, "SV0412", "collisionBushing"},
    {AlarmCode::collisionSubSpindle, "SV0411", "collisionSubSpindle"},
    {AlarmCode::mainPowerOff, "SV0420", "mainPowerOff"},
    {AlarmCode::wrongDialect, "PS0600", "wrongDialect"},
    {AlarmCode::subSpindleCrash, "SV0421", "subSpindleCrash"},
    {AlarmCode::arcError, "PS0020", "arcError"},
    {AlarmCode::formatError, "PS0009", "formatError"},
};
static_assert(std::size(kAlarmCodes) == kAlarmCodeCount, "one row per alarm code");

static_assert(rowsInEnumOrder(kAlarmCodes, &AlarmCodeEntry::code), "a row's position is its code's value");

LatheTranslator& translator()
{
    static LatheTranslator t;
    return t;
}

std::function<void(std::string_view)>& breadcrumbSink()
{
    static std::function<void(std::string_view)> s;
    return s;
}

std::string fixed(double v, int decimals) { return core::formatFixed(v, decimals); }

}  // namespace

std::string_view alarmCodeText(AlarmCode code) { return kAlarmCodes[static_cast<std::size_t>(code)].display; }
std::string_view valueName(AlarmCode code) { return kAlarmCodes[static_cast<std::size_t>(code)].name; }

std::string latheText(std::string_view key, const TextArgs& args)
{
    if (const auto& t = translator())
        return t(key, args);
    std::string text(key);
    for (const auto& [name, value] : args)
        text += " " + name + "=" + value;
    return text;
}

void setLatheTranslator(LatheTranslator t) { translator() = std::move(t); }

void latheBreadcrumb(std::string_view action)
{
    if (const auto& s = breadcrumbSink())
        s(action);
}

void setLatheBreadcrumbSink(std::function<void(std::string_view)> sink)
{
    breadcrumbSink() = std::move(sink);
}

std::string LatheAlarm::displayCode() const { return std::string(alarmCodeText(code)) + ":" + message; }

std::string LatheAlarm::toDisplayString() const
{
    std::string s = std::string(alarmCodeText(code)) + " " + message;
    if (line)
        s += " [riga " + std::to_string(*line) + "]";
    return s;
}

LatheAlarm LatheAlarm::make(AlarmCode code, AlarmSeverity severity, std::string_view key,
                            const TextArgs& args, std::optional<int> line)
{
    return LatheAlarm{code, latheText(key, args), severity, line};
}

LatheAlarm LatheAlarm::boringIntoSolid(std::string_view toolLabel, double z)
{
    const std::string tool = toolLabel.empty() ? std::string() : std::string(toolLabel) + ": ";
    return make(AlarmCode::boringIntoSolid, AlarmSeverity::error, "lathe.al_boringIntoSolid",
                {{"tool", tool}, {"z", fixed(z, 1)}});
}

LatheAlarm LatheAlarm::toolShankCollision(double depth, double capacity)
{
    return make(AlarmCode::collisionToolShank, AlarmSeverity::error, "lathe.al_collisionShank",
                {{"depth", fixed(depth, 1)}, {"capacity", fixed(capacity, 1)}});
}

LatheAlarm LatheAlarm::collisionBushing(double tipZ, double limit)
{
    return make(AlarmCode::collisionBushing, AlarmSeverity::error, "lathe.al_collisionBushing",
                {{"z", fixed(tipZ, 2)}, {"limit", fixed(limit, 2)}});
}

LatheAlarm LatheAlarm::collisionChuck(double absTipX)
{
    return make(AlarmCode::collisionChuck, AlarmSeverity::error, "lathe.al_collisionChuck",
                {{"x", fixed(absTipX, 2)}});
}

LatheAlarm LatheAlarm::collisionSubSpindle(double checkZ, double faceZ)
{
    return make(AlarmCode::collisionSubSpindle, AlarmSeverity::error, "lathe.al_collisionSubSpindle",
                {{"z", fixed(checkZ, 2)}, {"limit", fixed(faceZ, 2)}});
}

LatheAlarm LatheAlarm::collisionTailstock(double stockLength, double absTipX)
{
    return make(AlarmCode::collisionTailstock, AlarmSeverity::error, "lathe.al_collisionTailstock",
                {{"z", fixed(-stockLength, 1)}, {"x", fixed(2.0 * absTipX, 1)}});
}

LatheAlarm LatheAlarm::deadToolContact(int toolNumber)
{
    return make(AlarmCode::deadToolContact, AlarmSeverity::error, "lathe.al_deadToolContact",
                {{"tool", "T" + std::to_string(toolNumber)}});
}

LatheAlarm LatheAlarm::wrongSpindleDirection(std::string_view toolLabel, bool needsM03)
{
    const std::string tool = toolLabel.empty() ? std::string() : std::string(toolLabel) + " ";
    return make(AlarmCode::wrongSpindleDirection, AlarmSeverity::error,
                needsM03 ? "lathe.al_wrongSpindleM03" : "lathe.al_wrongSpindleM04", {{"tool", tool}});
}

LatheAlarm LatheAlarm::chuckConflict()
{
    return make(AlarmCode::chuckConflict, AlarmSeverity::error, "lathe.al_chuckConflict");
}

LatheAlarm LatheAlarm::subSpindleCrash(double limitW)
{
    return make(AlarmCode::subSpindleCrash, AlarmSeverity::error, "lathe.al_subSpindleCrash",
                {{"w", fixed(limitW, 1)}});
}

LatheAlarm LatheAlarm::chuckNotClamped()
{
    return make(AlarmCode::chuckNotClamped, AlarmSeverity::error, "lathe.al_chuckNotClamped");
}

LatheAlarm LatheAlarm::spindleGuardOpen()
{
    return make(AlarmCode::spindleGuardOpen, AlarmSeverity::error, "lathe.al_spindleGuardOpen");
}

LatheAlarm LatheAlarm::overtravel(char axis, double limit, std::optional<int> line)
{
    return make(AlarmCode::overtravel, AlarmSeverity::error, "lathe.al_overtravel",
                {{"axis", std::string(1, axis)}, {"limit", core::formatFixed(limit, 1)}}, line);
}

LatheAlarm LatheAlarm::mainPowerOff()
{
    return make(AlarmCode::mainPowerOff, AlarmSeverity::error, "lathe.al_mainPowerOff");
}

LatheAlarm LatheAlarm::runtimeError(std::string_view error, int line)
{
    return make(AlarmCode::runtimeException, AlarmSeverity::error, "lathe.al_runtime",
                {{"error", std::string(error)}}, line);
}

LatheAlarm LatheAlarm::sequenceNotFound(int number, int line)
{
    return make(AlarmCode::sequenceNotFound, AlarmSeverity::error, "lathe.al_seqNotFound",
                {{"seq", std::to_string(number)}}, line);
}

LatheAlarm LatheAlarm::subprogramOverflow(int depth, int line)
{
    return make(AlarmCode::subprogramStackOverflow, AlarmSeverity::error, "lathe.al_m98Overflow",
                {{"depth", std::to_string(depth)}}, line);
}

}  // namespace dorvilex::lathe
