/*
 * Holds the alarm list, the total working time and each channel's piece count and cycle clock, and
 * tells listeners about changes. A cycle begins with startCycleClock, after which repeated
 * updateCycleTime calls refresh the elapsed time. The error count shadows the alarm list, so code
 * that empties the list must zero the count too. accumulateWorkingTime changes the total silently.
 */
#include "app/lathe/machine/MachineStatus.h"

#include <algorithm>

#include "app/core/base/Scheduler.h"

namespace dorvilex::lathe {

void MachineStatus::addAlarm(const LatheAlarm& alarm)
{
    const std::string identity = alarm.displayCode();
    // A duplicate returns before the count, the breadcrumb and the notification, so repeating an
    // alarm changes nothing.
    for (const auto& a : m_alarms) {
        if (a.displayCode() == identity)
            return;
    }
    m_alarms.push_back(alarm);
    if (alarm.isError()) {
        ++m_errorAlarms;
        m_services->breadcrumb("program.alarm");
    }
    notifyListeners();
}

void MachineStatus::raiseGeneric(const std::string& message)
{
    addAlarm(LatheAlarm{AlarmCode::generic, message, AlarmSeverity::error, std::nullopt});
}

void MachineStatus::clearAlarms()
{
    m_alarms.clear();
    m_errorAlarms = 0;
    notifyListeners();
}

void MachineStatus::resetCountersAndAlarms()
{
    m_channels = {};
    m_totalWorkingTimeMs = 0;
    m_lastMoveTime.reset();
    m_alarms.clear();
    m_errorAlarms = 0;
}

void MachineStatus::setTotalWorkingTime(std::int64_t ms)
{
    m_totalWorkingTimeMs = ms;
    notifyListeners();
}

void MachineStatus::setCycleTime(int channel, std::int64_t ms)
{
    // The start mark is left alone: on a running clock the next updateCycleTime replaces this
    // value.
    m_channels[index(channel)].cycleTimeMs = ms;
    notifyListeners();
}

void MachineStatus::resetCycleTime(int channel)
{
    m_channels[index(channel)].cycleTimeMs = 0;
    // Without a start mark updateCycleTime returns early, so the clock stays at 0 until
    // startCycleClock.
    m_channels[index(channel)].cycleStart.reset();
    notifyListeners();
}

void MachineStatus::setPieceCount(int channel, int count)
{
    m_channels[index(channel)].pieces = count;
    notifyListeners();
}

void MachineStatus::countPiece(int channel)
{
    ++m_channels[index(channel)].pieces;
    notifyListeners();
}

void MachineStatus::startCycleClock(int channel)
{
    ChannelClock& c = m_channels[index(channel)];
    c.cycleStart = m_scheduler->monotonicMs();
    c.cycleTimeMs = 0;
    notifyListeners();
}

void MachineStatus::updateCycleTime(int channel)
{
    ChannelClock& c = m_channels[index(channel)];
    // Called at every step of a run: listeners hear only a clock that moved.
    if (!c.cycleStart)
        return;
    const std::int64_t elapsed = m_scheduler->monotonicMs() - *c.cycleStart;
    if (elapsed == c.cycleTimeMs)
        return;
    c.cycleTimeMs = elapsed;
    notifyListeners();
}

void MachineStatus::accumulateWorkingTime()
{
    const auto now = m_scheduler->monotonicMs();
    if (m_lastMoveTime) {
        const auto diff = now - *m_lastMoveTime;
        // Calls at 1000, 1500 and 4000 ms add 500, then nothing for the 2500 ms pause; a call at
        // 4100 adds 100 again, because the mark moves even when a gap is dropped.
        if (diff < 2000)
            m_totalWorkingTimeMs += diff;
    }
    m_lastMoveTime = now;
}

}  // namespace dorvilex::lathe
