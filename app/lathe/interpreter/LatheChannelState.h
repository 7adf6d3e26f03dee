#pragma once

#include "app/lathe/interpreter/LatheEngineTypes.h"
#include "app/lathe/interpreter/cycles/CycleState.h"

#include <optional>
#include <vector>

namespace dorvilex::lathe {

// The modal and cycle state of one lathe channel. The program runner owns
// one per channel, passes it to every engine step and resets it when a
// program is loaded. The canned cycles keep their working state in `cycles`.
// Kind of the last feed move, for the groove marks.
enum class FeedKind { arc, linear };

// Tool-nose radius compensation: G40, G41 (left of the path), G42 (right).
enum class NoseCompensation { off, left, right };

// The modal single-pass cycles, by their G number.
enum class SinglePassCycle { turningG90 = 90, threadingG92 = 92, facingG94 = 94 };

struct LatheChannelState {
    explicit LatheChannelState(int channelNumber = 1) : channel(channelNumber), cycleChannel(channelNumber) {}

    ToolPathType motionMode = ToolPathType::rapid;
    // Set again by the runner before each line it executes.
    int channel = 1;
    // The channel that started the running per-channel cycle; the step
    // resumes such a cycle only on that channel.
    int cycleChannel = 1;
    NoseCompensation noseCompensation = NoseCompensation::off;
    // rpm cap of constant surface speed (G50 S / G92 S).
    double maxSpindleSpeed = 3000.0;
    bool constantSurfaceSpeed = false;
    bool feedPerRevolution = true;
    bool absoluteMode = true;
    // C angles (degrees) of the last programmed C move, for the runner's animation.
    std::optional<double> pendingCAxisFrom;
    std::optional<double> pendingCAxisTo;
    // Corner words of the current block only.
    std::optional<double> pendingChamfer;
    std::optional<double> pendingRounding;
    // The sharp corner a chamfer or rounding replaced: the programmed end
    // of the move before, from which the next move's words count.
    std::optional<EnginePoint> cornerPoint;

    // Thread cycle (set up by G92 here; G76 and the pass machine join later).
    std::optional<int> threadFinishingPasses;
    std::optional<int> threadAngle;
    std::optional<double> threadMinimumCut;
    // Set means a thread cycle is running.
    std::optional<std::vector<double>> threadPassDepths;
    int threadPassIndex = 0;
    int threadPhase = 0;
    double threadStartZ = 0.0;
    double threadEndZ = 0.0;
    double threadRetractX = 0.0;
    double threadWorkOffsetX = 0.0;
    double threadCrestRadius = 0.0;
    double threadCycleHeight = 0.0;
    double threadCycleLead = 0.0;
    double threadMajorDiameter = 0.0;
    // A tapered thread: the pass's radius at threadStartZ less the one at
    // threadEndZ (the R of G92 and G76).
    double threadTaper = 0.0;
    bool threadInternal = false;
    int threadAppliedTurns = 0;

    // Arc points still to drive, two per step. The vector keeps its capacity
    // between arcs so that steady-state stepping does not allocate.
    std::vector<EnginePoint> pendingArcPoints;
    bool hasPendingArc = false;
    int pendingArcIndex = 0;

    // Modal single-pass cycle G90 / G92 / G94 and the single-cycle move list.
    std::optional<SinglePassCycle> singlePassCycle;
    std::optional<double> singlePassX;
    std::optional<double> singlePassZ;
    std::optional<double> singlePassR;
    std::optional<double> singlePassF;
    std::optional<double> threadCrestCache;
    // Set (hasSinglePassMoves) means a single-cycle move list is running.
    std::vector<EnginePoint> singlePassMoves;
    std::vector<ToolPathType> singlePassMotions;
    bool hasSinglePassMoves = false;
    int singlePassIndex = 0;

    CannedCycleState cycles;

    // The operator's optional-stop switch; set on channel 1 by the runner.
    bool optionalStop = false;
    std::optional<double> probeX;
    std::optional<double> probeZ;
    bool programEnd = false;
    std::optional<int> subprogramCallProgram;
    std::optional<int> subprogramCallRepeats;
    bool subprogramReturn = false;
    std::optional<int> skipAfterLabel;
    std::optional<int> jumpToLine;
    // 0-based index of the executing line among the program's kept lines.
    int lineIndex = 0;
    // The executing line as the editor numbers it (blank lines counted),
    // set by the runner; 0 until then.
    int lineNumber = 0;
    // The last feed move that ended more than 1 mm from the spindle axis.
    std::optional<FeedKind> lastFeedKind;
    std::optional<double> lastFeedEndX;

    // The line alarms and logs name: the editor's number, else the index plus 1.
    int programLine() const { return lineNumber > 0 ? lineNumber : lineIndex + 1; }

    // The load-time reset; leaves channel, cycleChannel and optionalStop.
    void reset();
    void resetThreadCycle();
    // Also drops the pending arc points, as the stock-removal group does.
    void resetArc();
    void resetSinglePass();
    // True while any multi-step operation of this record wants the same
    // line again (the step's "waiting" test for the groups held here).
    bool hasPendingWork(int channelOfCall) const;
};

}  // namespace dorvilex::lathe
