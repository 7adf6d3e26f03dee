/*
 * Clears the record of one channel, in separate groups so that a finished or cancelled operation
 * can drop its own data without touching the rest, and tells whether a line still has steps to
 * run.
 */
#include "app/lathe/interpreter/LatheChannelState.h"

namespace dorvilex::lathe {

void LatheChannelState::resetThreadCycle()
{
    threadFinishingPasses.reset();
    threadAngle.reset();
    threadMinimumCut.reset();
    // Emptying this is what ends the cycle for hasPendingWork. The start, end and lead values stay
    // as they were and mean nothing until a new cycle sets them.
    threadPassDepths.reset();
    threadPassIndex = 0;
    threadPhase = 0;
    threadAppliedTurns = 0;
    threadTaper = 0.0;
}

void LatheChannelState::resetArc()
{
    pendingArcPoints.clear();
    hasPendingArc = false;
    pendingArcIndex = 0;
}

void LatheChannelState::resetSinglePass()
{
    singlePassCycle.reset();
    singlePassX.reset();
    singlePassZ.reset();
    singlePassR.reset();
    singlePassF.reset();
    threadCrestCache.reset();
    singlePassMoves.clear();
    singlePassMotions.clear();
    hasSinglePassMoves = false;
    singlePassIndex = 0;
}

// Gives the same defaults as the field initialisers in the header; keep the two in step.
void LatheChannelState::reset()
{
    motionMode = ToolPathType::rapid;
    noseCompensation = NoseCompensation::off;
    maxSpindleSpeed = 3000.0;
    constantSurfaceSpeed = false;
    feedPerRevolution = true;
    absoluteMode = true;
    pendingCAxisFrom.reset();
    pendingCAxisTo.reset();
    pendingChamfer.reset();
    pendingRounding.reset();
    cornerPoint.reset();
    resetThreadCycle();
    resetArc();
    resetSinglePass();
    cycles.reset();
    probeX.reset();
    probeZ.reset();
    programEnd = false;
    subprogramCallProgram.reset();
    subprogramCallRepeats.reset();
    subprogramReturn = false;
    skipAfterLabel.reset();
    jumpToLine.reset();
    lastFeedKind.reset();
    lastFeedEndX.reset();
    lineIndex = 0;
    lineNumber = 0;
}

bool LatheChannelState::hasPendingWork(int channelOfCall) const
{
    // A thread cycle or arc counts for either channel asked about, a move list just for its own.
    return threadPassDepths.has_value() || (hasSinglePassMoves && cycleChannel == channelOfCall)
           || hasPendingArc;
}

}  // namespace dorvilex::lathe
