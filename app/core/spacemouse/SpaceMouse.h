#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace dorvilex::core::channels {
class BinaryMessenger;
class EncodableValue;
class EventStream;
}  // namespace dorvilex::core::channels

namespace dorvilex::core {

class PreferencesStore;

struct SpaceMouseMotion {
    std::int32_t tx = 0, ty = 0, tz = 0, rx = 0, ry = 0, rz = 0, buttons = 0;
    bool isZero() const { return tx == 0 && ty == 0 && tz == 0 && rx == 0 && ry == 0 && rz == 0; }
};

// A runner event as a motion: a list of at least seven elements, integers
// taken, anything else 0. Nothing for other events (the "diag" pairs).
std::optional<SpaceMouseMotion> parseSpaceMouseEvent(const core::channels::EncodableValue& event);

class SpaceMouseSettings : public ChangeNotifier {
public:
    explicit SpaceMouseSettings(PreferencesStore& store);

    bool enabled = true;
    double sensitivity = 1.0;
    bool invertPanX = false, invertPanY = false, invertZoom = false, invertYaw = false, invertPitch = false;

    // Once per process.
    void load();
    void save();
    void changed() { notifyListeners(); }

    static SpaceMouseSettings& instance();

private:
    PreferencesStore& m_store;
    bool m_loaded = false;
};

// The application's end of the runner's SpaceMouse channels: one availability
// question per process and one shared stream of motions, subscribed to the
// runner only while somebody listens.
class SpaceMouseChannel {
public:
    using Listener = std::function<void(const SpaceMouseMotion&)>;
    using ListenerId = std::uint64_t;

    explicit SpaceMouseChannel(core::channels::BinaryMessenger* messenger);
    ~SpaceMouseChannel();

    void isAvailable(std::function<void(bool)> done);
    ListenerId listen(Listener listener);
    void unlisten(ListenerId id);
    bool subscribed() const { return m_stream != nullptr; }

    // The process-wide channel on the messenger the runner handed over (none
    // in tests and without a runner: then no device is available).
    static SpaceMouseChannel& instance();
    static void setMessenger(core::channels::BinaryMessenger* messenger);

private:
    void subscribe();
    core::channels::BinaryMessenger* m_messenger;
    std::optional<bool> m_available;
    std::vector<std::function<void(bool)>> m_asking;
    std::map<ListenerId, Listener> m_listeners;
    ListenerId m_next = 1;
    std::unique_ptr<core::channels::EventStream> m_stream;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Turns the latest motion of the shared stream into five camera speeds every
// 16 ms and sends them to one page, one script at a time.
class SpaceMouseController {
public:
    using RunScript = std::function<void(const QString& script, std::function<void()> done)>;

    SpaceMouseController(std::function<bool()> isActive, std::function<void()> onPrimaryButton,
                         RunScript runScript, SpaceMouseChannel& channel, SpaceMouseSettings& settings,
                         Scheduler& clock);
    ~SpaceMouseController();

    void start();
    void stop();
    bool started() const { return m_listener != 0; }

    void onMotion(const SpaceMouseMotion& motion);
    void tick();
    std::array<double, 5> computeAxes() const;

    static double shapeAxis(std::int32_t raw);
    static bool nearlyEqual(const std::array<double, 5>& a, const std::array<double, 5>& b);

private:
    std::function<bool()> m_isActive;
    std::function<void()> m_onPrimary;
    RunScript m_run;
    SpaceMouseChannel& m_channel;
    SpaceMouseSettings& m_settings;
    Scheduler& m_clock;
    SpaceMouseChannel::ListenerId m_listener = 0;
    Scheduler::TimerId m_ticker = 0;
    SpaceMouseMotion m_latest;
    std::int32_t m_lastButtons = 0;
    bool m_inFlight = false;
    std::array<double, 5> m_lastSent{};
    std::int64_t m_lastSentAt;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace dorvilex::core
