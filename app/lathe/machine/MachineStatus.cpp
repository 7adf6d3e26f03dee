#include "app/lathe/machine/MachineStatus.h"

#include <algorithm>

#include "app/core/base/Scheduler.h"

namespace dorvilex::lathe {

bool MachineStatus::hasErrorAlarm() const
{
    return std::any_of(m_alarms.begin(), m_alarms.end(), [](const LatheAlarm& a) { return a.isError(); });
}

void MachineStatus::addAlarm(const LatheAlarm& alarm)
{
    const std::string identity = alarm.displayCode();
    for (const auto& a : m_alarms) {
        if (a.displayCode() == identity)
            return;
    }
    m_alarms.push_back(alarm);
    if (alarm.isError())
        latheBreadcrumb("program.alarm");
    notifyListeners();
}

void MachineStatus::raiseGeneric(const std::string& message)
{
    addAlarm(LatheAlarm{AlarmCode::generic, message, AlarmSeverity::error, std::nullopt});
}

void MachineStatus::clearAlarms()
{
    m_alarms.clear();
    notifyListeners();
}

void MachineStatus::setTotalWorkingTime(std::int64_t ms)
{
    totalWorkingTimeMs = ms;
    notifyListeners();
}

void MachineStatus::setCycleTime1(std::int64_t ms)
{
    cycleTime1Ms = ms;
    notifyListeners();
}

void MachineStatus::setPieceCount1(int count)
{
    pieceCount1 = count;
    notifyListeners();
}

void MachineStatus::startCycleClock(int channel)
{
    const auto now = m_scheduler->monotonicMs();
    if (channel == 2) {
        cycleStart2 = now;
        cycleTime2Ms = 0;
    } else {
        cycleStart1 = now;
        cycleTime1Ms = 0;
    }
    notifyListeners();
}

void MachineStatus::updateCycleTime(int channel)
{
    const auto now = m_scheduler->monotonicMs();
    if (channel == 2) {
        if (cycleStart2)
            cycleTime2Ms = now - *cycleStart2;
    } else if (cycleStart1) {
        cycleTime1Ms = now - *cycleStart1;
    }
    notifyListeners();
}

void MachineStatus::accumulateWorkingTime()
{
    const auto now = m_scheduler->monotonicMs();
    if (lastMoveTime) {
        const auto diff = now - *lastMoveTime;
        if (diff < 2000)
            totalWorkingTimeMs += diff;
    }
    lastMoveTime = now;
}

}  // namespace dorvilex::lathe
