#pragma once

namespace dorvilex::lathe {

/// The interpreter family a control runs on; stored by index (0 fanuc ... 4 pal).
enum class EngineDialect { fanuc = 0, siemens = 1, okuma = 2, heidenhain = 3, pal = 4 };

/// Lower-case name of a dialect, as written in the engine-selection log line.
const char* engineDialectName(EngineDialect dialect);

/// The outcome of one engine step. `continue_` carries an underscore because
/// `continue` is a keyword; `handled` comes only from the dialect engines and
/// the runner treats it like `continue_`.
enum class InterpreterResult { continue_, handled, shouldStop, waiting };

/// The kind of a move.
enum class ToolPathType { rapid, feed, threading };

/// A run's state, as the program runner reports it.
enum class ExecutionState { idle, loaded, running, paused, completed };

/// A position in machine millimetres, X being a radius.
struct EnginePoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend bool operator==(const EnginePoint&, const EnginePoint&) = default;
};

}  // namespace dorvilex::lathe
