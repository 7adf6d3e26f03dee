#pragma once

#include "app/cnc/types/CncTypes.h"

namespace dorvilex::lathe {

// The outcome of one engine step. `continue_` carries an underscore because
// `continue` is a keyword; `handled` comes only from the dialect engines and
// the runner treats it like `continue_`.
enum class InterpreterResult { continue_, handled, shouldStop, waiting };

// The shared vocabulary, as the machine model names it too.
using cnc::EngineDialect;
using cnc::engineDialectFromName;
using cnc::ExecutionState;
using cnc::Point3;
using cnc::ToolPathType;
using cnc::UnitSystem;
using cnc::valueName;

// A position in machine millimetres, X being a radius.
using EnginePoint = cnc::Point3;

}  // namespace dorvilex::lathe
