#pragma once

#include <QtGlobal>

namespace dorvilex::testing {

// Frame-rate and load-time targets apply only when asked for
// (DORVILEX_FRAME_TARGETS=1): they need a machine to themselves.
inline bool frameTargets() { return qEnvironmentVariableIntValue("DORVILEX_FRAME_TARGETS") == 1; }

// A frame-rate measure's time: whole for the targets; without them the
// figures are only printed, and a third of the time gives them.
inline int measureMs(int ms) { return frameTargets() ? ms : ms / 3; }

}  // namespace dorvilex::testing
