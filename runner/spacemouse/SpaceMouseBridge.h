#pragma once

#include "app/core/base/Scheduler.h"
#include "app/core/channels/EventChannel.h"
#include "app/core/channels/MethodChannel.h"
#include "runner/spacemouse/SpaceMouseDevice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dorvilex::runner {

inline constexpr char kSpaceMouseMethodChannel[] = "dorvilex/spacemouse";
inline constexpr char kSpaceMouseEventChannel[] = "dorvilex/spacemouse/events";

using SampleAxes = std::array<std::int32_t, 6>;

// tx, ty, tz, rx, ry, rz from the device's vectors: 0.35 per translation unit
// and half the rotation angle, with the device's Y and Z swapped so that the
// puck's up/down becomes the sample's second value; each clamped to int16 range
// and then rounded with halves away from zero.
SampleAxes sampleAxes(const Translation& t, const Rotation& r);
std::int32_t clampAndRound(double value);

// Brings the 3D mouse into the application: answers "isAvailable" on
// "dorvilex/spacemouse" and streams samples of seven int32 (six axes and the
// key mask) or ["diag", text] on "dorvilex/spacemouse/events". A sample goes
// out when the axes change; one zero sample follows 100 ms without device
// motion. Everything runs on the UI thread; time comes from `scheduler`.
class SpaceMouseBridge {
public:
    // The 16 ms ticker's id; onTimer ignores every other id.
    static constexpr int kTimerId = 15736;
    static constexpr core::Milliseconds kTickPeriod{16};
    static constexpr std::int64_t kRestMs = 100;
    static constexpr std::uint32_t kDiagEveryTicks = 180;

    // `windowActive` tells whether the main window (or one it owns) has the
    // focus; it only feeds the diagnostics. The messenger, factory and
    // scheduler must outlive the bridge.
    SpaceMouseBridge(core::channels::BinaryMessenger& messenger, SpaceMouseDeviceFactory& factory,
                     core::Scheduler& scheduler, std::function<bool()> windowActive = {});
    ~SpaceMouseBridge();
    SpaceMouseBridge(const SpaceMouseBridge&) = delete;
    SpaceMouseBridge& operator=(const SpaceMouseBridge&) = delete;

    void onTimer(int timerId);

    // State, for the window's bookkeeping and for tests.
    bool timerActive() const { return m_timerActive; }
    bool connected() const { return m_device != nullptr; }
    bool listening() const { return m_eventSink != nullptr; }

private:
    void handleMethodCall(const core::channels::MethodCall& call,
                          std::unique_ptr<core::channels::MethodResult> result);
    void onListen(std::unique_ptr<core::channels::EventSink> sink);
    void onCancel();
    bool connect();
    void disconnect();
    void readSensor(const char* label);
    void sendSample();
    void sendButtons();
    void sendDiag(const std::string& text);
    void onSensorEvent(int eventId);
    void onKeyboardEvent(int eventId, std::span<const KeyArgument> arguments);
    void stopTimer();
    template <typename Call>
    void fromDevice(Call&& call);

    core::Scheduler& m_scheduler;
    SpaceMouseDeviceFactory& m_factory;
    std::function<bool()> m_windowActive;
    core::channels::MethodChannel m_methodChannel;
    core::channels::EventChannel m_eventChannel;
    std::unique_ptr<core::channels::EventSink> m_eventSink;
    std::unique_ptr<SpaceMouseDevice> m_device;
    // The application's end answers on the spot, so a listener may cancel
    // inside an event the device is still delivering; such a device is
    // released from the event loop, once the device's own code has returned.
    std::vector<std::unique_ptr<SpaceMouseDevice>> m_retiredDevices;
    core::Scheduler::TimerId m_releaseTimer = 0;
    int m_deviceCallbackDepth = 0;
    bool m_sensorAdvised = false;
    bool m_keyboardAdvised = false;
    core::Scheduler::TimerId m_timer = 0;
    bool m_timerActive = false;
    bool m_zeroReported = true;
    std::int64_t m_lastSensorEventMs = 0;
    std::uint32_t m_tickCount = 0;
    SampleAxes m_axes{};
    std::int32_t m_buttons = 0;
};

}  // namespace dorvilex::runner
