#include "app/core/spacemouse/SpaceMouse.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/channels/EventChannel.h"
#include "app/core/channels/MethodChannel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>

namespace dorvilex::core {

namespace {
constexpr char kMethodChannel[] = "dorvilex/spacemouse";
constexpr char kEventChannel[] = "dorvilex/spacemouse/events";

core::channels::BinaryMessenger*& messengerSlot()
{
    static core::channels::BinaryMessenger* messenger = nullptr;
    return messenger;
}
}  // namespace

std::optional<SpaceMouseMotion> parseSpaceMouseEvent(const core::channels::EncodableValue& event)
{
    const auto* list = event.getIf<core::channels::EncodableList>();
    if (!list || list->size() < 7)
        return std::nullopt;
    std::int32_t v[7];
    for (int i = 0; i < 7; ++i) {
        const auto& e = (*list)[static_cast<std::size_t>(i)];
        if (const auto* a = e.getIf<std::int32_t>())
            v[i] = *a;
        else if (const auto* b = e.getIf<std::int64_t>())
            v[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(*b, INT32_MIN, INT32_MAX));
        else
            v[i] = 0;
    }
    return SpaceMouseMotion{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

SpaceMouseSettings::SpaceMouseSettings(PreferencesStore& store) : m_store(store) {}

void SpaceMouseSettings::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    try {
        enabled = m_store.getBool(QStringLiteral("space_mouse_v1_enabled")).value_or(true);
        sensitivity = std::clamp(
            m_store.getDouble(QStringLiteral("space_mouse_v1_sensitivity")).value_or(1.0), 0.25, 3.0);
        invertPanX = m_store.getBool(QStringLiteral("space_mouse_v1_invertPanX")).value_or(false);
        invertPanY = m_store.getBool(QStringLiteral("space_mouse_v1_invertPanY")).value_or(false);
        invertZoom = m_store.getBool(QStringLiteral("space_mouse_v1_invertZoom")).value_or(false);
        invertYaw = m_store.getBool(QStringLiteral("space_mouse_v1_invertYaw")).value_or(false);
        invertPitch = m_store.getBool(QStringLiteral("space_mouse_v1_invertPitch")).value_or(false);
    } catch (const std::exception& e) {
        debugLog(std::string("SpaceMouseSettings: errore nel caricamento: ") + e.what());
    }
    notifyListeners();
}

void SpaceMouseSettings::save()
{
    try {
        m_store.setBool(QStringLiteral("space_mouse_v1_enabled"), enabled);
        m_store.setDouble(QStringLiteral("space_mouse_v1_sensitivity"), sensitivity);
        m_store.setBool(QStringLiteral("space_mouse_v1_invertPanX"), invertPanX);
        m_store.setBool(QStringLiteral("space_mouse_v1_invertPanY"), invertPanY);
        m_store.setBool(QStringLiteral("space_mouse_v1_invertZoom"), invertZoom);
        m_store.setBool(QStringLiteral("space_mouse_v1_invertYaw"), invertYaw);
        m_store.setBool(QStringLiteral("space_mouse_v1_invertPitch"), invertPitch);
    } catch (const std::exception& e) {
        debugLog(std::string("SpaceMouseSettings: errore nel salvataggio: ") + e.what());
    }
}

SpaceMouseSettings& SpaceMouseSettings::instance()
{
    static SpaceMouseSettings settings(preferences());
    return settings;
}

SpaceMouseChannel::SpaceMouseChannel(core::channels::BinaryMessenger* messenger) : m_messenger(messenger) {}

SpaceMouseChannel::~SpaceMouseChannel() = default;

void SpaceMouseChannel::setMessenger(core::channels::BinaryMessenger* messenger)
{
    messengerSlot() = messenger;
}

SpaceMouseChannel& SpaceMouseChannel::instance()
{
    static SpaceMouseChannel channel(messengerSlot());
    return channel;
}

void SpaceMouseChannel::isAvailable(std::function<void(bool)> done)
{
    if (m_available) {
        done(*m_available);
        return;
    }
    if (!m_messenger) {
        m_available = false;
        done(false);
        return;
    }
    m_asking.push_back(std::move(done));
    if (m_asking.size() > 1)
        return;
    std::weak_ptr<int> alive = m_alive;
    core::channels::MethodChannel method(*m_messenger, kMethodChannel);
    method.invokeMethod("isAvailable", {}, [this, alive](const core::channels::MethodReply& reply) {
        if (alive.expired())
            return;
        const bool* value = reply.value.getIf<bool>();
        m_available = reply.kind == core::channels::MethodReply::Kind::Success && value && *value;
        auto asking = std::move(m_asking);
        m_asking.clear();
        for (auto& d : asking)
            d(*m_available);
    });
}

SpaceMouseChannel::ListenerId SpaceMouseChannel::listen(Listener listener)
{
    const ListenerId id = m_next++;
    m_listeners.emplace(id, std::move(listener));
    if (m_listeners.size() == 1) {
        std::weak_ptr<int> alive = m_alive;
        isAvailable([this, alive](bool available) {
            if (!alive.expired() && available && !m_listeners.empty() && !m_stream)
                subscribe();
        });
    }
    return id;
}

void SpaceMouseChannel::unlisten(ListenerId id)
{
    m_listeners.erase(id);
    if (m_listeners.empty() && m_stream) {
        m_stream->cancel();
        m_stream.reset();
    }
}

void SpaceMouseChannel::subscribe()
{
    m_stream = std::make_unique<core::channels::EventStream>(*m_messenger, kEventChannel);
    std::weak_ptr<int> alive = m_alive;
    core::channels::EventCallbacks callbacks;
    callbacks.onEvent = [this, alive](const core::channels::EncodableValue& event) {
        if (alive.expired())
            return;
        const auto motion = parseSpaceMouseEvent(event);
        if (!motion)
            return;
        // A listener may stop (and unlisten) while being told.
        const auto listeners = m_listeners;
        for (const auto& [id, l] : listeners)
            if (m_listeners.count(id))
                l(*motion);
    };
    callbacks.onError = [](const core::channels::StreamError& error) {
        debugLog("SpaceMouse: " + error.code + (error.message ? ": " + *error.message : std::string()));
    };
    m_stream->listen(std::move(callbacks));
}

SpaceMouseController::SpaceMouseController(std::function<bool()> isActive,
                                           std::function<void()> onPrimaryButton, RunScript runScript,
                                           SpaceMouseChannel& channel, SpaceMouseSettings& settings,
                                           Scheduler& clock)
    : m_isActive(std::move(isActive)),
      m_onPrimary(std::move(onPrimaryButton)),
      m_run(std::move(runScript)),
      m_channel(channel),
      m_settings(settings),
      m_clock(clock),
      m_lastSentAt(clock.monotonicMs())
{
}

SpaceMouseController::~SpaceMouseController() { stop(); }

void SpaceMouseController::start()
{
    if (m_listener)
        return;
    m_settings.load();
    m_listener = m_channel.listen([this](const SpaceMouseMotion& m) { onMotion(m); });
    m_ticker = m_clock.repeating(Milliseconds(16), [this] { tick(); });
}

void SpaceMouseController::stop()
{
    if (m_listener)
        m_channel.unlisten(m_listener);
    m_listener = 0;
    m_clock.cancel(m_ticker);
    m_ticker = 0;
    m_latest = {};
    m_lastSent = {};
}

void SpaceMouseController::onMotion(const SpaceMouseMotion& motion)
{
    if (!motion.isZero()) {
        m_latest = motion;
        return;
    }
    if (motion.buttons == m_lastButtons) {
        m_latest = {};
        return;
    }
    const std::int32_t old = m_lastButtons;
    m_lastButtons = motion.buttons;
    if ((motion.buttons & 1) && !(old & 1) && m_settings.enabled && m_isActive && m_isActive() && m_onPrimary)
        m_onPrimary();
}

double SpaceMouseController::shapeAxis(std::int32_t raw)
{
    const double x = std::clamp(raw / 350.0, -1.5, 1.5);
    if (std::abs(x) < 0.04)
        return 0.0;
    const double t = std::clamp((std::abs(x) - 0.04) / 0.96, 0.0, 1.5);
    return std::signbit(x) ? -t * t : t * t;
}

std::array<double, 5> SpaceMouseController::computeAxes() const
{
    if (!m_settings.enabled || m_latest.isZero())
        return {};
    const double s = m_settings.sensitivity;
    auto inv = [](double v, bool flag) { return flag ? -v : v; };
    return {inv(shapeAxis(m_latest.tx) * 0.04 * 60 * s, m_settings.invertPanX),
            inv(-shapeAxis(m_latest.tz) * 0.09 * 60 * s, m_settings.invertPanY),
            inv(-shapeAxis(m_latest.ty) * 0.02 * 60 * s, m_settings.invertZoom),
            inv(shapeAxis(m_latest.rz) * 0.03 * 60 * s, m_settings.invertYaw),
            inv(-shapeAxis(m_latest.rx) * 0.03 * 60 * s, m_settings.invertPitch)};
}

bool SpaceMouseController::nearlyEqual(const std::array<double, 5>& a, const std::array<double, 5>& b)
{
    for (std::size_t i = 0; i < 5; ++i)
        if (std::abs(a[i] - b[i]) > (std::abs(a[i]) + std::abs(b[i])) * 0.01 + 0.000001)
            return false;
    return true;
}

void SpaceMouseController::tick()
{
    if (m_inFlight || !m_isActive || !m_isActive())
        return;
    const auto v = computeAxes();
    auto allZero = [](const std::array<double, 5>& a) {
        return std::all_of(a.begin(), a.end(), [](double d) { return d == 0.0; });
    };
    const bool zero = allZero(v);
    if (zero && allZero(m_lastSent))
        return;
    const std::int64_t now = m_clock.monotonicMs();
    if (!zero && nearlyEqual(v, m_lastSent) && now - m_lastSentAt < 100)
        return;
    m_inFlight = true;
    m_lastSent = v;
    m_lastSentAt = now;
    QStringList values;
    for (double d : v)
        values << QString::fromStdString(formatFixed(d, 4));
    const QString script = QStringLiteral("window.spaceMouse6dof && window.spaceMouse6dof(")
                           + values.join(QLatin1Char(',')) + QStringLiteral(")");
    std::weak_ptr<int> alive = m_alive;
    m_run(script, [this, alive] {
        if (!alive.expired())
            m_inFlight = false;
    });
}

}  // namespace dorvilex::core
