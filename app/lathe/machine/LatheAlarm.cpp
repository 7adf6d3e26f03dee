/*
 * Builds the lathe's alarms and their display texts. The named constructors turn numbers into
 * fixed-decimal strings, pick a text key and pass both to make, which translates through LatheText
 * and fills the record. Those without a line parameter leave the line empty, and atLine can set it
 * afterwards. Argument names such as "tool" or "limit" must match the placeholders of the
 * translated texts.
 */
#include "app/lathe/machine/LatheAlarm.h"

#include "app/cnc/types/KeyText.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheTypes.h"

#include <iterator>

namespace dorvilex::lathe {

namespace {

std::string fixed(double v, int decimals) { return core::formatFixed(v, decimals); }

}  // namespace

std::string LatheText::operator()(std::string_view key, const TextArgs& args) const
{
    return cnc::keyText(m_translator, key, args);
}

// The program line is left out, so the same alarm from two lines has one identity. Rounding counts
// as well: depths 12.31 and 12.34 both read 12.3 and give the same text.
std::string LatheAlarm::displayCode() const { return std::string(alarmCodeText(code)) + ":" + message; }

std::string LatheAlarm::toDisplayString() const
{
    std::string s = std::string(alarmCodeText(code)) + " " + message;
    if (line)
        s += " [riga " + std::to_string(*line) + "]";
    return s;
}

// The text is resolved now, so a later change of language leaves existing alarms as they were. The
// braces fill LatheAlarm by position, so their order must follow its members.
LatheAlarm LatheAlarm::make(const LatheText& text, AlarmCode code, AlarmSeverity severity,
                            std::string_view key, const TextArgs& args, std::optional<int> line)
{
    return LatheAlarm{code, text(key, args), severity, line};
}

LatheAlarm LatheAlarm::boringIntoSolid(const LatheText& text, std::string_view toolLabel, double z)
{
    // The separator belongs to the argument: "T7" becomes "T7: ", while an empty label adds
    // nothing, leaving no stray colon in the message.
    const std::string tool = toolLabel.empty() ? std::string() : std::string(toolLabel) + ": ";
    return make(text, AlarmCode::boringIntoSolid, AlarmSeverity::error, "lathe.al_boringIntoSolid",
                {{"tool", tool}, {"z", fixed(z, 1)}});
}

LatheAlarm LatheAlarm::toolShankCollision(const LatheText& text, double depth, double capacity)
{
    return make(text, AlarmCode::collisionToolShank, AlarmSeverity::error, "lathe.al_collisionShank",
                {{"depth", fixed(depth, 1)}, {"capacity", fixed(capacity, 1)}});
}

LatheAlarm LatheAlarm::collisionBushing(const LatheText& text, double tipZ, double limit)
{
    return make(text, AlarmCode::collisionBushing, AlarmSeverity::error, "lathe.al_collisionBushing",
                {{"z", fixed(tipZ, 2)}, {"limit", fixed(limit, 2)}});
}

LatheAlarm LatheAlarm::collisionChuck(const LatheText& text, double absTipX)
{
    return make(text, AlarmCode::collisionChuck, AlarmSeverity::error, "lathe.al_collisionChuck",
                {{"x", fixed(absTipX, 2)}});
}

// The face position travels under the name "limit", not under its parameter's name.
LatheAlarm LatheAlarm::collisionSubSpindle(const LatheText& text, double checkZ, double faceZ)
{
    return make(text, AlarmCode::collisionSubSpindle, AlarmSeverity::error, "lathe.al_collisionSubSpindle",
                {{"z", fixed(checkZ, 2)}, {"limit", fixed(faceZ, 2)}});
}

LatheAlarm LatheAlarm::collisionTailstock(const LatheText& text, double stockLength, double absTipX)
{
    // The stock length is shown as a negative Z and the tip's X is doubled from radius to
    // diameter: length 125 and tip 12.5 read z -125.0 and x 25.0.
    return make(text, AlarmCode::collisionTailstock, AlarmSeverity::error, "lathe.al_collisionTailstock",
                {{"z", fixed(-stockLength, 1)}, {"x", fixed(2.0 * absTipX, 1)}});
}

LatheAlarm LatheAlarm::deadToolContact(const LatheText& text, int toolNumber)
{
    // The number is not padded: tool 5 reads T5, not T05.
    return make(text, AlarmCode::deadToolContact, AlarmSeverity::error, "lathe.al_deadToolContact",
                {{"tool", "T" + std::to_string(toolNumber)}});
}

LatheAlarm LatheAlarm::wrongSpindleDirection(const LatheText& text, std::string_view toolLabel, bool needsM03)
{
    // Here the label is followed by a space only, unlike the colon in boringIntoSolid.
    const std::string tool = toolLabel.empty() ? std::string() : std::string(toolLabel) + " ";
    // The direction needed selects a whole text of its own rather than filling an argument, so
    // both keys need a translation.
    return make(text, AlarmCode::wrongSpindleDirection, AlarmSeverity::error,
                needsM03 ? "lathe.al_wrongSpindleM03" : "lathe.al_wrongSpindleM04", {{"tool", tool}});
}

LatheAlarm LatheAlarm::chuckConflict(const LatheText& text)
{
    return make(text, AlarmCode::chuckConflict, AlarmSeverity::error, "lathe.al_chuckConflict");
}

LatheAlarm LatheAlarm::subSpindleCrash(const LatheText& text, double limitW)
{
    return make(text, AlarmCode::subSpindleCrash, AlarmSeverity::error, "lathe.al_subSpindleCrash",
                {{"w", fixed(limitW, 1)}});
}

LatheAlarm LatheAlarm::chuckNotClamped(const LatheText& text)
{
    return make(text, AlarmCode::chuckNotClamped, AlarmSeverity::error, "lathe.al_chuckNotClamped");
}

LatheAlarm LatheAlarm::spindleGuardOpen(const LatheText& text)
{
    return make(text, AlarmCode::spindleGuardOpen, AlarmSeverity::error, "lathe.al_spindleGuardOpen");
}

// The line is optional because a move outside a program run has none. The axis letter becomes a
// one-character string, as text arguments are strings.
LatheAlarm LatheAlarm::overtravel(const LatheText& text, char axis, double limit, std::optional<int> line)
{
    return make(text, AlarmCode::overtravel, AlarmSeverity::error, "lathe.al_overtravel",
                {{"axis", std::string(1, axis)}, {"limit", core::formatFixed(limit, 1)}}, line);
}

LatheAlarm LatheAlarm::mainPowerOff(const LatheText& text)
{
    return make(text, AlarmCode::mainPowerOff, AlarmSeverity::error, "lathe.al_mainPowerOff");
}

// The error text is inserted as it comes; only the sentence around it is translated.
LatheAlarm LatheAlarm::runtimeError(const LatheText& text, std::string_view error, int line)
{
    return make(text, AlarmCode::runtimeException, AlarmSeverity::error, "lathe.al_runtime",
                {{"error", std::string(error)}}, line);
}

LatheAlarm LatheAlarm::sequenceNotFound(const LatheText& text, int number, int line)
{
    return make(text, AlarmCode::sequenceNotFound, AlarmSeverity::error, "lathe.al_seqNotFound",
                {{"seq", std::to_string(number)}}, line);
}

// The depth is part of the message, so overflows at different depths can have different
// identities.
LatheAlarm LatheAlarm::subprogramOverflow(const LatheText& text, int depth, int line)
{
    return make(text, AlarmCode::subprogramStackOverflow, AlarmSeverity::error, "lathe.al_m98Overflow",
                {{"depth", std::to_string(depth)}}, line);
}

}  // namespace dorvilex::lathe
