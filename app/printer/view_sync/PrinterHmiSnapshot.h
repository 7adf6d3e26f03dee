#pragma once

#include <nlohmann/json.hpp>

namespace dorvilex::printer {

class PrinterMachine;
class PrinterProgram;

// The map the page's HMI screen draws, keys in their fixed order: positions
// to 3 decimals, temperatures, fan and times whole, "status" the first of
// OFF, ESTOP, DOOR, PRINTING, PAUSED, HOMING, NOT HOMED, READY that holds.
// Without a program "line" and "total" are 0.
nlohmann::ordered_json printerHmiSnapshot(const PrinterMachine& machine, const PrinterProgram* program);

// The status word alone.
const char* printerHmiStatus(const PrinterMachine& machine);

}  // namespace dorvilex::printer
