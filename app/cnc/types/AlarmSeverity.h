#pragma once

namespace dorvilex::cnc {

// How an alarm stops a machine: an error holds the program, a warning is
// shown and the program goes on. One type for a machine's model and its
// engines, which meet in the runner.
enum class AlarmSeverity { error, warning };

}  // namespace dorvilex::cnc
