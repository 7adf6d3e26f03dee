#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <functional>
#include <optional>
#include <string>

namespace dorvilex::printer {

class PrinterMachine;

// Keeps the machine's finished parts and total run time across sessions:
// a change is written 2 s later (at most once per 2 s while a print runs),
// and at once when the counters go with the printer section.
class PrinterCounters {
public:
    // Writes the stored form; false when the store refused it, so it stays pending.
    using Writer = std::function<bool(const std::string& text)>;

    PrinterCounters(PrinterMachine& machine, core::Scheduler& scheduler, Writer writer);
    ~PrinterCounters();
    PrinterCounters(const PrinterCounters&) = delete;
    PrinterCounters& operator=(const PrinterCounters&) = delete;

    // Applies the stored text (none or unreadable counts from 0), then follows the machine.
    void load(const std::optional<std::string>& stored);
    void save();
    bool savePending() const { return m_saveTimer != 0; }

private:
    void onMachineChanged();

    PrinterMachine* m_machine;
    core::Scheduler* m_scheduler;
    Writer m_writer;
    core::Subscription m_subscription;
    core::Scheduler::TimerId m_saveTimer = 0;
    std::string m_lastSaved;
};

}  // namespace dorvilex::printer
