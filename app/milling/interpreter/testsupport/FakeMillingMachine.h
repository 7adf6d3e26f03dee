/*
 * Implements the engine's machine port and its look-ahead in memory, so that the engine can be
 * stepped in a test. The port's overrides work on public fields: a test sets them before a step
 * and reads them afterwards, passing by the limits the setters apply. Two tables hold the work
 * offsets, and one selection decides which entry is both read and written. The look-ahead borrows
 * the test's lines and parses one on each request, counted from the index set last.
 */
#pragma once

#include "app/milling/interpreter/MillingInterpreter.h"
#include "app/milling/interpreter/MillingMachinePort.h"

#include "app/dialects/iso/IsoBlockParser.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dorvilex::milling::testing {

// A milling machine in memory: records what the engine asks and keeps the
// state the engine reads back. Alarms are kept once per code and message,
// as the model keeps them.
class FakeMillingMachine : public MillingMachinePort {
public:
    struct Stock {
        // Machine coordinates of the stock box; empty when min > max.
        double minX = 1, minY = 1, minZ = 1, maxX = 0, maxY = 0, maxZ = 0;
    };

    MillingPortConfig configuration;
    MillingAxisPosition position{0.0, 0.0, 300.0, 0.0, 0.0};
    double speed = 0.0;
    double feed = 0.0;
    bool running = false;
    bool clockwise = true;
    bool mist = false;
    bool external = false;
    std::vector<MillingPortTool> tools;
    int spindleTool = 0;
    std::optional<int> pendingTool;
    cnc::Point3 offsets[6]{};
    cnc::Point3 extended[48]{};
    int activeIndex = 0;
    // Takes precedence over activeIndex while it is set. It holds the number from 1 to 48, so the
    // table is indexed with one less.
    std::optional<int> activeExt;
    cnc::UnitSystem unit = cnc::UnitSystem::metric;
    std::vector<MillingEngineAlarm> alarms;
    bool cycleActive = false;
    int pieces = 0;
    int homedCount = 0;
    int distanceModeNotices = 0;
    int spindleModeNotices = 0;
    Stock stock;
    // Spindle commands and tool loads in the order they were called; the other calls leave no
    // entry.
    std::vector<std::string> actions;

    // A tool with a diameter, in the spindle when `load` is set.
    FakeMillingMachine& withTool(int number, double diameter, bool load = true)
    {
        MillingPortTool tool;
        tool.number = number;
        tool.diameter = diameter;
        tools.push_back(tool);
        if (load)
            spindleTool = number;
        return *this;
    }

    const MillingPortConfig& config() const override { return configuration; }
    MillingAxisPosition axes() const override { return position; }
    void setAxes(const MillingAxisPosition& p) override { position = p; }
    cnc::Point3 homePosition() const override
    {
        return {configuration.xMin(), configuration.yMin(), configuration.travelZ};
    }
    void homeAxes() override
    {
        ++homedCount;
        // Homing also returns both rotary axes to 0, which homePosition has no room to tell.
        position = {configuration.xMin(), configuration.yMin(), configuration.travelZ, 0.0, 0.0};
    }
    double spindleSpeed() const override { return speed; }
    // A request for 60000 reads back as 50000, and a negative one as 0. The feed setter has no
    // such limit.
    void setSpindleSpeed(double rpm) override { speed = std::clamp(rpm, 0.0, 50000.0); }
    bool spindleClockwise() const override { return clockwise; }
    void spindle(MillingSpindleCommand command) override
    {
        // Indexed by the command's value, so the names must follow the order of the enumeration
        // and cover all of it.
        static const char* const names[] = {"startCW", "startCCW", "stop", "orient"};
        actions.emplace_back(names[static_cast<int>(command)]);
        running = command == MillingSpindleCommand::startCW || command == MillingSpindleCommand::startCCW;
        // Stop and orient end the running state but keep the last direction.
        if (command == MillingSpindleCommand::startCW || command == MillingSpindleCommand::startCCW)
            clockwise = command == MillingSpindleCommand::startCW;
    }
    void setFeedRate(double value) override { feed = value; }
    double feedRate() const override { return feed; }
    void coolant(MillingCoolantCommand command) override
    {
        // Mist and external coolant are held apart: switching one on leaves the other as it was,
        // and allOff clears both.
        mist = command == MillingCoolantCommand::mistOn   ? true
               : command == MillingCoolantCommand::allOff ? false
                                                          : mist;
        external = command == MillingCoolantCommand::externalOn ? true
                   : command == MillingCoolantCommand::allOff   ? false
                                                                : external;
    }
    // The first match wins, so a second tool added under the same number is not found. The pointer
    // is good until withTool adds to the list, which may move its entries.
    const MillingPortTool* tool(int number) const override
    {
        for (const MillingPortTool& t : tools)
            if (t.number == number)
                return &t;
        return nullptr;
    }
    int activeToolNumber() const override { return spindleTool; }
    std::optional<int> nextTool() const override { return pendingTool; }
    void prepareTool(int number) override { pendingTool = number; }
    void loadPendingTool() override
    {
        // A pending tool that is already in the spindle is dropped; a different one stays pending.
        // The spindle's tool is not changed here, so a test that needs the change completed sets
        // it itself.
        if (pendingTool == spindleTool)
            pendingTool.reset();
        actions.emplace_back("loadPendingTool");
    }
    cnc::Point3 activeWorkOffset() const override
    {
        return activeExt ? extended[*activeExt - 1] : offsets[activeIndex];
    }
    void setActiveWorkOffset(const cnc::Point3& offset) override
    {
        (activeExt ? extended[*activeExt - 1] : offsets[activeIndex]) = offset;
    }
    void selectWorkOffsetByCode(int code) override
    {
        // Code 56 selects entry 2 and ends an extended selection. Codes outside 54 to 59 leave the
        // selection alone.
        if (code >= 54 && code <= 59) {
            activeIndex = code - 54;
            activeExt.reset();
        }
    }
    bool selectExtendedWorkOffset(int number) override
    {
        // A refused number leaves the previous selection in force.
        if (number < 1 || number > 48)
            return false;
        activeExt = number;
        return true;
    }
    void setUnitSystem(cnc::UnitSystem value) override { unit = value; }
    void distanceModeChanged() override { ++distanceModeNotices; }
    void spindleSpeedModeChanged() override { ++spindleModeNotices; }
    bool hasErrorAlarm() const override
    {
        return std::any_of(alarms.begin(), alarms.end(), [](const MillingEngineAlarm& a) {
            return a.severity == MillingAlarmSeverity::error;
        });
    }
    void raiseAlarm(const MillingEngineAlarm& alarm) override
    {
        // Line and severity are not compared, so the same alarm raised again on a later line keeps
        // the line of the first. The early return also leaves cycleActive as it is.
        for (const MillingEngineAlarm& known : alarms)
            if (known.code == alarm.code && known.messageKey == alarm.messageKey
                && known.arguments == alarm.arguments && known.plainText == alarm.plainText)
                return;
        alarms.push_back(alarm);
        // An error ends the cycle; a warning lets it go on.
        if (alarm.severity == MillingAlarmSeverity::error)
            cycleActive = false;
    }
    void setCycleActive(bool active) override { cycleActive = active; }
    int incrementPieceCount() override { return ++pieces; }
    void accumulateWorkingTime() override {}
    bool isToolInsideStock(double x, double y, double z) const override
    {
        // The faces count as inside. With the default box no x is both at least 1 and at most 0,
        // so no point is.
        return x >= stock.minX && x <= stock.maxX && y >= stock.minY && y <= stock.maxY && z >= stock.minZ
               && z <= stock.maxZ;
    }
    // The brackets let a test tell a translated text from a bare key.
    std::string translate(std::string_view key) const override { return "<" + std::string(key) + ">"; }

    bool hasAlarm(std::string_view code) const
    {
        return std::any_of(alarms.begin(), alarms.end(),
                           [&](const MillingEngineAlarm& a) { return a.code == code; });
    }
    // Gives the first alarm with this code, or null when there is none. Raising another alarm may
    // move the list and leave the pointer stale.
    const MillingEngineAlarm* alarm(std::string_view code) const
    {
        for (const MillingEngineAlarm& a : alarms)
            if (a.code == code)
                return &a;
        return nullptr;
    }
};

// The lines after the current one, parsed as the engine parses them.
class LinesLookAhead : public BlockLookAhead {
public:
    // The lines are held by reference, so the vector must outlive this object; a temporary would
    // not do.
    explicit LinesLookAhead(const std::vector<std::string>& lines) : m_lines(lines) {}
    void setCurrent(std::size_t index) { m_current = index; }
    const dialects::MillingGCodeCommand* blockAt(int k) override
    {
        // With three lines and the current index at 2, k = 1 gives 3, which is past the end and
        // returns null.
        const std::size_t index = m_current + static_cast<std::size_t>(k);
        if (index >= m_lines.size())
            return nullptr;
        dialects::parseMillingBlock(m_lines[index], m_block);
        // The same block is reused for each request, which spares allocations once it has grown,
        // but the next call overwrites what this pointer shows.
        return &m_block;
    }

private:
    const std::vector<std::string>& m_lines;
    std::size_t m_current = 0;
    dialects::MillingGCodeCommand m_block;
};

}  // namespace dorvilex::milling::testing
