#pragma once

#include "app/lathe/port_types/MachinePortTypes.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace dorvilex::lathe {

// Named arguments of a translated message; numbers already formatted.
using TextArgs = std::map<std::string, std::string>;

// The lathe's messages in the current language (the application's tr).
// Without a translator the text is the key followed by its arguments, so
// that alarms with different arguments stay distinct.
class LatheText {
public:
    using Translator = std::function<std::string(std::string_view key, const TextArgs& args)>;

    LatheText() = default;
    explicit LatheText(Translator translator) : m_translator(std::move(translator)) {}

    std::string operator()(std::string_view key, const TextArgs& args = {}) const;

private:
    Translator m_translator;
};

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
    // The same alarm naming the program line of the block whose move raised it.
    LatheAlarm atLine(std::optional<int> programLine) &&
    {
        line = programLine;
        return std::move(*this);
    }

    static LatheAlarm make(const LatheText& text, AlarmCode code, AlarmSeverity severity,
                           std::string_view key, const TextArgs& args = {},
                           std::optional<int> line = std::nullopt);

    // Constructors of the alarms the machine model and the runner raise,
    // translated with the machine's texts.
    static LatheAlarm boringIntoSolid(const LatheText& text, std::string_view toolLabel, double z);
    static LatheAlarm toolShankCollision(const LatheText& text, double depth, double capacity);
    static LatheAlarm collisionBushing(const LatheText& text, double tipZ, double limit);
    static LatheAlarm collisionChuck(const LatheText& text, double absTipX);
    static LatheAlarm collisionSubSpindle(const LatheText& text, double checkZ, double faceZ);
    static LatheAlarm collisionTailstock(const LatheText& text, double stockLength, double absTipX);
    static LatheAlarm deadToolContact(const LatheText& text, int toolNumber);
    static LatheAlarm wrongSpindleDirection(const LatheText& text, std::string_view toolLabel, bool needsM03);
    static LatheAlarm chuckConflict(const LatheText& text);
    static LatheAlarm subSpindleCrash(const LatheText& text, double limitW);
    static LatheAlarm mainPowerOff(const LatheText& text);
    static LatheAlarm chuckNotClamped(const LatheText& text);
    static LatheAlarm spindleGuardOpen(const LatheText& text);
    // A move whose target lies past the travel limit of an axis (the
    // machine coordinate of that limit, in mm).
    static LatheAlarm overtravel(const LatheText& text, char axis, double limit, std::optional<int> line);
    static LatheAlarm runtimeError(const LatheText& text, std::string_view error, int line);
    static LatheAlarm sequenceNotFound(const LatheText& text, int number, int line);
    static LatheAlarm subprogramOverflow(const LatheText& text, int depth, int line);
};

}  // namespace dorvilex::lathe
