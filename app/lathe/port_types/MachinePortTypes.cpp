/*
 * Turns an alarm code into its display code or its identifier by using the enum's value as an
 * index into one constant table. Both lookups read the same row, so the two texts of a code stay
 * together. Two compile-time checks tie the table to the enum, which is what lets the lookups work
 * without a search. The returned views point at string literals and stay valid for the whole run.
 */
#include "app/lathe/port_types/MachinePortTypes.h"

#include "app/core/base/EnumTable.h"

#include <cstddef>
#include <iterator>

namespace dorvilex::lathe {

namespace {

// The lookups never read `code`; it is there so that the order check below can compare each row
// with its position.
struct AlarmCodeEntry {
    AlarmCode code;
    std::string_view display;
    std::string_view name;
};

// Rows follow the enum, not the display codes: chuckNotClamped (PS0015) stands before
// spindleGuardOpen (PS0012). Sorting them by text would break the build.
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
    {AlarmCode::emptyToolStation, "PS0016", "emptyToolStation"},
};
// A new alarm needs its enumerator, its row and a higher kAlarmCodeCount together.
static_assert(std::size(kAlarmCodes) == kAlarmCodeCount, "one row per alarm code");
// The count alone would still pass with two rows swapped, and each would then show the other's
// text.
static_assert(core::rowsInEnumOrder(kAlarmCodes, &AlarmCodeEntry::code),
              "a row's position is its code's value");

}  // namespace

// chuckNotClamped has the value 9, so row 9 gives "PS0015". There is no range check: the code must
// be one of the enumerators.
std::string_view alarmCodeText(AlarmCode code) { return kAlarmCodes[static_cast<std::size_t>(code)].display; }
std::string_view valueName(AlarmCode code) { return kAlarmCodes[static_cast<std::size_t>(code)].name; }

}  // namespace dorvilex::lathe
