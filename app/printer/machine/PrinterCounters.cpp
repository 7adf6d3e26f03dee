/*
 * Restores the machine's counters from stored text and writes them back, delayed, when they
 * change. Machine notifications arm a single timer, and save compares formatted text to avoid
 * needless writes.
 */
#include "app/printer/machine/PrinterCounters.h"

#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/machine/PrinterRecords.h"

namespace dorvilex::printer {

namespace {
constexpr int kSaveDelayMs = 2000;
}

PrinterCounters::PrinterCounters(PrinterMachine& machine, core::Scheduler& scheduler, Writer writer)
    : m_machine(&machine), m_scheduler(&scheduler), m_writer(std::move(writer))
{
}

PrinterCounters::~PrinterCounters()
{
    // Unsubscribing first keeps late notifications from reaching an object being destroyed.
    m_subscription.reset();
    save();
}

void PrinterCounters::load(const std::optional<std::string>& stored)
{
    const PrinterCountersValue value = parsePrinterCounters(stored.value_or(std::string()));
    m_lastSaved = formatPrinterCounters(value.parts, value.seconds);
    m_machine->restoreCounters(value.parts, value.seconds);
    // Subscribing after the restore keeps its own notification from arriving here.
    m_subscription = core::Subscription(*m_machine, [this] { onMachineChanged(); });
}

void PrinterCounters::onMachineChanged()
{
    // A running timer is not restarted, so constant changes cannot postpone the write.
    if (m_saveTimer != 0)
        return;
    if (formatPrinterCounters(m_machine->parts(), m_machine->totalSeconds()) == m_lastSaved)
        return;
    m_saveTimer = m_scheduler->singleShot(core::Milliseconds(kSaveDelayMs), [this] {
        m_saveTimer = 0;
        save();
    });
}

void PrinterCounters::save()
{
    if (m_saveTimer != 0) {
        m_scheduler->cancel(m_saveTimer);
        m_saveTimer = 0;
    }
    const std::string text = formatPrinterCounters(m_machine->parts(), m_machine->totalSeconds());
    if (text == m_lastSaved)
        return;
    // A refused write leaves m_lastSaved alone, so the next change tries again.
    if (m_writer && m_writer(text))
        m_lastSaved = text;
}

}  // namespace dorvilex::printer
