#include "app/printer/view_sync/PrinterHmiPanel.h"

#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"

#include <utility>

namespace dorvilex::printer {

PrinterHmiPanel::PrinterHmiPanel(PrinterProgram& program, core::LogSink log,
                                 std::function<bool()> loadEditorProgram)
    : m_program(program), m_log(std::move(log)), m_loadEditor(std::move(loadEditorProgram))
{
}

void PrinterHmiPanel::onPageAction(std::string_view action,
                                   const std::map<std::string, std::string>& parameters)
{
    if (!m_machine)
        return;
    if (action == "door") {
        const auto open = parameters.find("open");
        m_machine->setDoorOpen(open == parameters.end() ? !m_machine->doorOpen() : open->second == "1");
    } else if (action == "panel-key") {
        const auto name = parameters.find("name");
        pressKey(name == parameters.end() ? std::string_view() : std::string_view(name->second));
    }
}

void PrinterHmiPanel::pressKey(std::string_view key)
{
    std::string line = "[Pannello HMI] tasto ";
    line += key;
    if (m_log)
        m_log(line);
    else
        core::debugLog(line);
    if (!m_machine)
        return;
    PrinterMachine& m = *m_machine;
    if (key == "MAIN_SWITCH") {
        m.setPowerOn(!m.powerOn());
    } else if (key == "ESTOP") {
        m.setEstop(!m.estopPressed());
    } else if (key == "CYCLE_START") {
        if (m_program.lineCount() == 0 && m_loadEditor)
            m_loadEditor();
        m_program.cycleStart();
    } else if (key == "PAUSE") {
        m_program.pauseOrResume();
    } else if (key == "RESET") {
        m_program.reset();
    } else if (key == "HOME") {
        m.startHoming();
    } else if (key == "PREHEAT") {
        m.togglePreheat();
    } else if (key == "LOAD") {
        m.setFilamentLoaded(m.activeTool(), true);
    } else if (key == "UNLOAD") {
        m.setFilamentLoaded(m.activeTool(), false);
    } else if (key == "LIGHT") {
        m.setLightOn(!m.lightOn());
    } else if (key == "DOOR") {
        m.setDoorOpen(!m.doorOpen());
    } else if (key == "DRYBOX_L") {
        m.setDryboxOpen(0, !m.dryboxLeftOpen());
    } else if (key == "DRYBOX_R") {
        m.setDryboxOpen(1, !m.dryboxRightOpen());
    } else if (key == "REAR_PANEL") {
        m.setRearPanelOpen(!m.rearPanelOpen());
    } else if (key == "X_PLUS" || key == "X_MINUS" || key == "Y_PLUS" || key == "Y_MINUS" || key == "Z_PLUS"
               || key == "Z_MINUS") {
        const PrinterAxis axis = key[0] == 'X'   ? PrinterAxis::x
                                 : key[0] == 'Y' ? PrinterAxis::y
                                                 : PrinterAxis::z;
        m.jog(axis, key.ends_with("PLUS") ? m.jogStep() : -m.jogStep());
    }
}

}  // namespace dorvilex::printer
