#pragma once

#include "app/cnc/types/AlarmSeverity.h"

#include <string_view>

// The words the engine and the machine model share across the machine port:
// the engine raises alarms by code and asks for thread passes, the model
// keeps the alarm records and cuts the passes.
namespace dorvilex::lathe {

using AlarmSeverity = cnc::AlarmSeverity;

// The position of each value picks its display code (alarmCodeText): append
// nothing in between. The order gives the codes the milling machine uses for
// the same kinds (wrongDialect PS0600, mainPowerOff SV0420, ...).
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
    formatError,  // PS0009: a word whose value cannot be read
    emptyToolStation  // PS0016: a T word calls a station of the turret that holds no tool
};
inline constexpr int kAlarmCodeCount = 29;

std::string_view alarmCodeText(AlarmCode code);
std::string_view valueName(AlarmCode code);

struct ThreadPassRequest {
    bool lastPass = false;
    double angle = 60.0;
    double depth = 0.0;
    double endZ = 0.0;
    // Major (external) or minor (internal) at startZ; 0: from the stock.
    double diameter = 0.0;
    double lead = 0.0;
    double startZ = 0.0;
    double height = 0.0;
    // A tapered thread: the crest's radius at startZ less the one at endZ
    // (the R of G92 and G76); 0 for a straight thread.
    double taper = 0.0;
};

}  // namespace dorvilex::lathe
