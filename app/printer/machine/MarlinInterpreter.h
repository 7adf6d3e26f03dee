#pragma once

#include "app/printer/gcode/MarlinBlock.h"

#include <optional>
#include <string>

namespace dorvilex::printer {

class PrinterMachine;

/// Modal state of the interpreter, owned by the program.
struct MarlinModalState {
    bool absolute = true;
    /// M82 (true) or M83 (false); none: E follows `absolute`.
    std::optional<bool> extruderAbsolute;
    double feed = 1500.0;
    double offsetX = 0.0, offsetY = 0.0, offsetZ = 0.0;
    double unitScale = 1.0;
    int tool = 0;

    void reset() { *this = MarlinModalState{}; }
};

/// Targets in machine coordinates (mm) and the feed (mm/min).
struct PrinterMove {
    double x = 0.0, y = 0.0, z = 0.0, e = 0.0, feed = 0.0;
};

/// What the runner must wait for or animate after one block. Messages are
/// static texts or built only for the rare unsupported codes.
struct MarlinStepResult {
    std::optional<PrinterMove> move;
    bool home = false;
    int dwellMs = 0;
    bool waitNozzle = false;
    /// The extruder M109 waits on: the one its T names, else the modal tool.
    int waitNozzleIndex = 0;
    bool waitBed = false;
    bool endProgram = false;
    bool pause = false;
    std::optional<std::string> error;
    std::optional<std::string> message;
};

class MarlinInterpreter {
public:
    MarlinInterpreter(PrinterMachine& machine, MarlinModalState& modal) : m_machine(&machine), m_modal(&modal) {}

    MarlinStepResult execute(const MarlinBlock& block);
    MarlinStepResult executeMove(const MarlinBlock& block, bool rapid);
    MarlinStepResult executeG(const MarlinBlock& block);
    MarlinStepResult executeM(const MarlinBlock& block);
    int toolFor(const MarlinBlock& block) const;

private:
    PrinterMachine* m_machine;
    MarlinModalState* m_modal;
};

}  // namespace dorvilex::printer
