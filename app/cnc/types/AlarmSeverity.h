#pragma once

namespace dorvilex::milling {

// One type for the mill's model and its engines, which meet in the runner.
enum class MillingAlarmSeverity { error, warning };

}  // namespace dorvilex::milling
