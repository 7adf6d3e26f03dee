#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <array>
#include <string>
#include <utility>

namespace dorvilex::printer {

enum class PrinterRunState { idle, running, paused };
enum class PrinterAxis { x, y, z };

inline constexpr double kAmbientC = 22.0;

// A value that is not a number, or below 0, gives 0; above the travel the limit.
double clampPrinterAxis(PrinterAxis axis, double value);

// The large-format two-extruder printer: 800 x 800 mm bed, 900 mm of Z.
// Setters notify only on a change. Homing runs on the injected scheduler;
// the machine cancels its timer when it goes, so no tick outlives it.
class PrinterMachine : public core::ChangeNotifier {
public:
    explicit PrinterMachine(core::Scheduler& scheduler);
    ~PrinterMachine() override;

    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    double e() const { return m_e; }
    bool homed() const { return m_homed; }
    bool homing() const { return m_motionTimer != 0; }
    int activeTool() const { return m_activeTool; }
    double nozzleTarget(int index) const { return m_nozzleTargets[clampIndex(index)]; }
    double nozzleTemperature(int index) const { return m_nozzleTemps[clampIndex(index)]; }
    double bedTarget() const { return m_bedTarget; }
    double bedTemperature() const { return m_bedTemp; }
    bool doorOpen() const { return m_doorOpen; }
    bool powerOn() const { return m_powerOn; }
    bool estopPressed() const { return m_estopPressed; }
    double filamentUsed() const { return m_filamentUsed; }
    double fanPercent() const { return m_fanPercent; }
    double feed() const { return m_feed; }
    const std::string& lcdMessage() const { return m_lcdMessage; }
    int parts() const { return m_parts; }
    double cycleSeconds() const { return m_cycleSeconds; }
    double totalSeconds() const { return m_totalSeconds; }
    PrinterRunState runState() const { return m_runState; }
    double jogStep() const { return m_jogStep; }
    bool dryboxLeftOpen() const { return m_dryboxOpen[0]; }
    bool dryboxRightOpen() const { return m_dryboxOpen[1]; }
    bool rearPanelOpen() const { return m_rearPanelOpen; }
    bool lightOn() const { return m_lightOn; }
    bool filamentLoaded(int extruder) const { return m_filamentLoaded[clampIndex(extruder)]; }

    void setIdle();
    void setPosition(double x, double y, double z);
    void setExtruder(double e, double extruded);
    void setE(double e);
    void setFeed(double f);
    void setLcdMessage(std::string text);
    void setFanPercent(double percent);
    void setNozzleTarget(int index, double value);
    void setBedTarget(double value);
    void selectTool(int tool);
    // Stored by the thermal model, rounded there; notifies on a change.
    void setNozzleTemperature(int index, double value);
    void setBedTemperature(double value);
    void countPart();
    void addRunTime(double dt);
    void restoreCounters(int parts, double seconds);
    void resetCycleTime();

    void startHoming();
    void stopMotionTimer();
    void togglePause();
    bool startRun();
    void setPowerOn(bool on);
    void setEstop(bool pressed);
    void setDoorOpen(bool open);
    // The operator panel's keys. The drybox doors, the rear panel and the
    // filament flags work whatever the power and the E-stop.
    void setLightOn(bool on);
    void setDryboxOpen(int side, bool open);
    void setRearPanelOpen(bool open);
    void setFilamentLoaded(int extruder, bool loaded);
    // Cold: 200 °C on the active nozzle and 60 °C on the bed; any target set: all off.
    void togglePreheat();
    // Moves one axis by delta within its travel, stopping a homing in
    // progress; returns the distance moved (0 with the power off or the E-stop pressed).
    double jog(PrinterAxis axis, double delta);
    // Stores a coordinate as it stands, without notifying.
    void setAxis(PrinterAxis axis, double value);
    // Home only the named axes; all three when none is named.
    void setHomingAxes(bool x, bool y, bool z);

private:
    static int clampIndex(int index) { return index <= 0 ? 0 : 1; }
    // The setters' one rule: store and notify only when the value is new.
    template <typename T, typename V>
    void change(T& field, V&& value)
    {
        if (value == field)
            return;
        field = std::forward<V>(value);
        notifyListeners();
    }
    void homingTick();

    core::Scheduler* m_scheduler;
    double m_x = 0.0, m_y = 0.0, m_z = 0.0;
    bool m_homed = false;
    core::Scheduler::TimerId m_motionTimer = 0;
    std::array<bool, 3> m_homeAxes{true, true, true};
    int m_activeTool = 0;
    std::array<double, 2> m_nozzleTargets{0.0, 0.0};
    std::array<double, 2> m_nozzleTemps{kAmbientC, kAmbientC};
    double m_bedTarget = 0.0;
    double m_bedTemp = kAmbientC;
    bool m_doorOpen = false;
    bool m_powerOn = true;
    double m_e = 0.0;
    double m_filamentUsed = 0.0;
    double m_fanPercent = 0.0;
    double m_feed = 0.0;
    std::string m_lcdMessage;
    int m_parts = 0;
    double m_cycleSeconds = 0.0;
    double m_totalSeconds = 0.0;
    PrinterRunState m_runState = PrinterRunState::idle;
    bool m_estopPressed = false;
    double m_jogStep = 10.0;
    std::array<bool, 2> m_dryboxOpen{false, false};
    bool m_rearPanelOpen = false;
    std::array<bool, 2> m_filamentLoaded{false, false};
    bool m_lightOn = false;
};

}  // namespace dorvilex::printer
