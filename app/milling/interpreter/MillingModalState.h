#pragma once

#include "app/milling/interpreter/MacroCall.h"

#include <optional>
#include <vector>

namespace dorvilex::milling {

// Kind of a milling move: G0, or G1/G2/G3 and the cycles' feeds.
enum class MillingToolPathType { rapid, feed };

// What the runner does after a block.
enum class MillingInterpreterResult {
    continue_,  // go on with the next line
    handled,  // the code was recognised and done; go on
    shouldStop,  // programmed stop, program end, or an error that stops the block
    waiting,  // a tool change was requested; the runner runs it first
};

struct MillingToolChangeRequest {
    int fromTool = 0;
    int toTool = 0;
};

// One piece of a move as the runner animates it, machine coordinates in mm.
struct MillingMotionSegment {
    // The tool touches the stock at the piece's end.
    bool cutting = false;
    double startX = 0.0;
    double startY = 0.0;
    double startZ = 0.0;
    MillingToolPathType type = MillingToolPathType::rapid;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A 4th and 5th axis move of one block, degrees.
struct MillingRotaryMove {
    double startA = 0.0;
    double endA = 0.0;
    double startB = 0.0;
    double endB = 0.0;
    bool rapid = false;
};

// The modal state of one run: owned by the runner, changed by the engines.
// Machine coordinates throughout.
struct MillingModalState {
    MillingToolPathType motionMode = MillingToolPathType::rapid;
    // The modal motion G code, 0 to 3: a block of axis words after G2 or G3
    // is an arc, as CAM output writes them.
    int motionCode = 0;
    int plane = 17;
    bool absolute = true;
    bool returnToInitialLevel = true;
    // -1 for G41, +1 for G42, 0 for G40.
    int radiusCompSide = 0;
    // The next compensated move is the approach move.
    bool radiusCompStartup = false;
    // Last programmed (uncompensated) tool target.
    std::optional<double> programmedX;
    std::optional<double> programmedY;
    bool optionalStop = false;
    bool dryRun = false;
    std::optional<MillingToolChangeRequest> toolChangeRequest;
    std::optional<int> subprogramCall;
    std::optional<int> subprogramRepeats;
    bool subprogramReturn = false;
    // G65: the called level's local variables, set with `subprogramCall`.
    std::optional<MacroLocals> macroArguments;
    // Index of the line being stepped, -1 in MDI.
    int lineIndex = 0;
    std::optional<double> cycleRetractZ;
    std::optional<double> cycleBottomZ;
    std::optional<double> cycleInitialZ;
    // G number of the active canned cycle, 0 none.
    int activeCycle = 0;
    std::optional<double> cyclePeck;
    double cycleDwellMs = 0.0;
    double cycleShift = 0.0;
    bool programEnd = false;
    std::optional<int> gotoLine;
    double dwellMs = 0.0;
    // Signed tool length offset in force (G43 +, G44 -) and its H number.
    double lengthOffset = 0.0;
    int lengthOffsetNumber = 0;
    // Cutter radius in force under G41/G42.
    double radiusOffset = 0.0;
    double localOffsetX = 0.0;
    double localOffsetY = 0.0;
    double localOffsetZ = 0.0;
    // G68 angle in degrees (positive counter-clockwise) and centre in work coordinates.
    double rotationAngle = 0.0;
    double rotationCenterX = 0.0;
    double rotationCenterY = 0.0;
    // The pieces of the moves made so far, taken by the runner. Emptied,
    // never shrunk: once it has grown, a block appends without allocating.
    std::vector<MillingMotionSegment> pendingMotions;
    std::optional<MillingRotaryMove> pendingRotaryMove;

    // Every field back to its first value, except `dryRun` and `optionalStop` (panel switches)
    // and the storage of `pendingMotions`.
    void reset();
};

}  // namespace dorvilex::milling
