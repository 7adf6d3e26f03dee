#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::lathe {

enum class AlarmSeverity { error, warning };

// The position of each value picks its display code (kAlarmDisplayCodes):
// append nothing in between. The order gives the codes the milling machine
// uses for the same kinds (wrongDialect PS0600, mainPowerOff SV0420, ...).
enum class AlarmCode {
    overtravel,  // OT0001
    missingParameter,  // PS0001
    invalidParameter,  // PS0002
    unknownGCode,  // PS0003
    unknownMCode,  // PS0004
    mCodeWrongChannel,  // PS0005
    runtimeException,  // PS0006
    generic,  // PS0010
    barInsufficient,  // PS0011
    chuckNotClamped,  // PS0015
    spindleGuardOpen,  // PS0012
    wrongSpindleDirection,  // PS0013
    sequenceNotFound,  // PS0014
    collisionTailstock,  // SV0401
    chuckConflict,  // PS0030
    boringIntoSolid,  // SW0001
    dangerousRapid,  // SW0020
    collisionToolShank,  // SW0021
    deadToolContact,  // SW0022
    subprogramStackOverflow,  // SW0030
    collisionChuck,  // SV0410
    collisionBushing,  // SV0412
    collisionSubSpindle,  // SV0411
    mainPowerOff,  // SV0420
    wrongDialect,  // PS0600
    subSpindleCrash,  // SV0421
    arcError,  // PS0020: radius or centre does not fit the end points
    formatError  // PS0009: a word whose value cannot be read
};
inline constexpr int kAlarmCodeCount = 28;

std::string_view alarmCodeText(AlarmCode code);
std::string_view valueName(AlarmCode code);

// Named arguments of a translated message; numbers already formatted.
using TextArgs = std::map<std::string, std::string>;

// The translation of a lathe message key (the application's tr). Until a
// translator is installed the text is the key followed by its arguments,
// so that alarms with different arguments stay distinct.
std::string latheText(std::string_view key, const TextArgs& args = {});
using LatheTranslator = std::function<std::string(std::string_view, const TextArgs&)>;
void setLatheTranslator(LatheTranslator translator);

// Crash-report breadcrumbs ("program.start", "setup.tool", ...), routed to
// the crash reporter once it installs its sink.
void latheBreadcrumb(std::string_view action);
void setLatheBreadcrumbSink(std::function<void(std::string_view)> sink);

// One alarm; the message is translated when the alarm is made.
struct LatheAlarm {
    AlarmCode code = AlarmCode::generic;
    std::string message;
    AlarmSeverity severity = AlarmSeverity::error;
    std::optional<int> line;

    // Code text + ":" + message: the identity used to drop duplicates.
    std::string displayCode() const;
    // Code text + " " + message [+ " [riga " + line + "]"].
    std::string toDisplayString() const;
    bool isError() const { return severity == AlarmSeverity::error; }

    static LatheAlarm make(AlarmCode code, AlarmSeverity severity, std::string_view key,
                           const TextArgs& args = {}, std::optional<int> line = std::nullopt);

    // Constructors of the alarms the machine model and the runner raise.
    static LatheAlarm boringIntoSolid(std::string_view toolLabel, double z);
    static LatheAlarm toolShankCollision(double depth, double capacity);
    static LatheAlarm collisionBushing(double tipZ, double limit);
    static LatheAlarm collisionChuck(double absTipX);
    static LatheAlarm collisionSubSpindle(double checkZ, double faceZ);
    static LatheAlarm collisionTailstock(double stockLength, double absTipX);
    static LatheAlarm deadToolContact(int toolNumber);
    static LatheAlarm wrongSpindleDirection(std::string_view toolLabel, bool needsM03);
    static LatheAlarm chuckConflict();
    static LatheAlarm subSpindleCrash(double limitW);
    static LatheAlarm mainPowerOff();
    static LatheAlarm chuckNotClamped();
    static LatheAlarm spindleGuardOpen();
    // A move whose target lies past the travel limit of an axis (the
    // machine coordinate of that limit, in mm).
    static LatheAlarm overtravel(char axis, double limit, std::optional<int> line);
    static LatheAlarm runtimeError(std::string_view error, int line);
    static LatheAlarm sequenceNotFound(int number, int line);
    static LatheAlarm subprogramOverflow(int depth, int line);
};

}  // namespace dorvilex::lathe
