#pragma once

// ToolPathType and EngineDialect are shared with the machine model.
#include "app/lathe/machine/LatheTypes.h"

namespace dorvilex::lathe {

/// The outcome of one engine step. `continue_` carries an underscore because
/// `continue` is a keyword; `handled` comes only from the dialect engines and
/// the runner treats it like `continue_`.
enum class InterpreterResult { continue_, handled, shouldStop, waiting };

using cnc::ExecutionState;

/// A position in machine millimetres, X being a radius.
using EnginePoint = cnc::Point3;

}  // namespace dorvilex::lathe
