#pragma once

#include "app/printer/gcode/MarlinBlock.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::printer {

class PrinterMachine;

// Modal state of the interpreter, owned by the program.
struct MarlinModalState {
    bool absolute = true;
    // M82 (true) or M83 (false); none: E follows `absolute`.
    std::optional<bool> extruderAbsolute;
    double feed = 1500.0;
    double offsetX = 0.0, offsetY = 0.0, offsetZ = 0.0;
    double unitScale = 1.0;
    int tool = 0;

    void reset() { *this = MarlinModalState{}; }
};

// Targets in machine coordinates (mm) and the feed (mm/min).
struct PrinterMove {
    double x = 0.0, y = 0.0, z = 0.0, e = 0.0, feed = 0.0;
};

// What the runner must wait for or animate after one block. Messages are
// static texts or built only for the rare unsupported codes.
struct MarlinStepResult {
    std::optional<PrinterMove> move;
    bool home = false;
    int dwellMs = 0;
    bool waitNozzle = false;
    // The extruder M109 waits on: the one its T names, else the modal tool.
    int waitNozzleIndex = 0;
    bool waitBed = false;
    bool endProgram = false;
    bool pause = false;
    // A G or M code the printer does not know (its message says so).
    bool unknownCode = false;
    std::optional<std::string> error;
    std::optional<std::string> message;
};

// Translates a message key of the namespace "stampante" with its named
// arguments; without one the messages are the machine's own Italian texts.
using MarlinTranslator
    = std::function<std::string(std::string_view key, const std::map<std::string, std::string>& args)>;

// The Italian text of a message key, its {name} placeholders filled.
std::string marlinMessageText(std::string_view key, const std::map<std::string, std::string>& args);

class MarlinInterpreter {
public:
    MarlinInterpreter(PrinterMachine& machine, MarlinModalState& modal) : m_machine(&machine), m_modal(&modal)
    {
    }

    void setTranslator(MarlinTranslator translator) { m_translator = std::move(translator); }

    MarlinStepResult execute(const MarlinBlock& block);
    MarlinStepResult executeMove(const MarlinBlock& block, bool rapid);
    MarlinStepResult executeG(const MarlinBlock& block);
    MarlinStepResult executeM(const MarlinBlock& block);
    int toolFor(const MarlinBlock& block) const;

private:
    std::string text(std::string_view key, const std::map<std::string, std::string>& args = {}) const;

    PrinterMachine* m_machine;
    MarlinTranslator m_translator;
    MarlinModalState* m_modal;
};

}  // namespace dorvilex::printer
