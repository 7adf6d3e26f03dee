#pragma once

#include "app/core/base/Log.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace dorvilex::printer {

class PrinterMachine;
class PrinterProgram;

// The operator panel's keys and the page's actions. The 3D page and the
// control panel press the same keys; each acts at once on the machine or
// the program, and a key the machine refuses changes nothing.
class PrinterHmiPanel {
public:
    // loadEditorProgram: CYCLE_START with an empty program first loads the
    // control panel's editor (unset while the panel is not shown); true when it loaded.
    PrinterHmiPanel(PrinterProgram& program, core::LogSink log = {},
                    std::function<bool()> loadEditorProgram = {});

    void setMachine(PrinterMachine* machine) { m_machine = machine; }
    void setLoadEditorProgram(std::function<bool()> load) { m_loadEditor = std::move(load); }

    // "door" (open "1" opens, another value closes, absent toggles) and
    // "panel-key" (name); anything else, or no machine, is ignored.
    void onPageAction(std::string_view action, const std::map<std::string, std::string>& parameters);
    // Logs "[Pannello HMI] tasto " and the key, then runs it; unknown keys do nothing.
    void pressKey(std::string_view key);

private:
    PrinterProgram& m_program;
    core::LogSink m_log;
    std::function<bool()> m_loadEditor;
    PrinterMachine* m_machine = nullptr;
};

}  // namespace dorvilex::printer
