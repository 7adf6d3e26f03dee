#include "runner/spacemouse/SpaceMouseBridge.h"

#include "app/core/base/Log.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace dorvilex::runner {

using core::channels::EncodableList;
using core::channels::EncodableValue;

namespace {

constexpr char kNoDeviceLine[] = "SpaceMouse: TDxInput.Device assente, niente puck";

// C formatting into a buffer of `Size` characters, terminator included, with
// the "C" number format whatever locale the process runs in.
template <std::size_t Size>
[[gnu::format(printf, 1, 2)]] std::string formatC(const char* format, ...)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char buffer[Size] = {};
    const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, Size, format, args);
    va_end(args);
    if (previous)
        uselocale(previous);
    return buffer;
}

}  // namespace

std::int32_t clampAndRound(double value)
{
    if (value > 32767.0)
        return 32767;
    if (value < -32768.0)
        return -32768;
    return static_cast<std::int32_t>(std::lround(value));
}

SampleAxes sampleAxes(const Translation& t, const Rotation& r)
{
    return {
        clampAndRound(0.35 * t.x),           clampAndRound(0.35 * t.z),
        clampAndRound(0.35 * t.y),           clampAndRound(-0.5 * r.angle * r.x),
        clampAndRound(-0.5 * r.angle * r.z), clampAndRound(0.5 * r.angle * r.y),
    };
}

SpaceMouseBridge::SpaceMouseBridge(core::channels::BinaryMessenger& messenger,
                                   SpaceMouseDeviceFactory& factory, core::Scheduler& scheduler,
                                   std::function<bool()> windowActive)
    : m_scheduler(scheduler),
      m_factory(factory),
      m_windowActive(std::move(windowActive)),
      m_methodChannel(messenger, kSpaceMouseMethodChannel),
      m_eventChannel(messenger, kSpaceMouseEventChannel)
{
    m_methodChannel.setMethodCallHandler(
        [this](const core::channels::MethodCall& call, std::unique_ptr<core::channels::MethodResult> result) {
            handleMethodCall(call, std::move(result));
        });
    m_eventChannel.setStreamHandler({
        [this](const EncodableValue&, std::unique_ptr<core::channels::EventSink> sink)
            -> std::optional<core::channels::StreamError> {
            onListen(std::move(sink));
            return std::nullopt;
        },
        [this](const EncodableValue&) -> std::optional<core::channels::StreamError> {
            onCancel();
            return std::nullopt;
        },
    });
}

SpaceMouseBridge::~SpaceMouseBridge()
{
    stopTimer();
    disconnect();
    m_axes = {};
    m_buttons = 0;
    m_eventSink.reset();
    m_scheduler.cancel(m_releaseTimer);
    // The channels go with the members, event channel first, after the sink.
}

void SpaceMouseBridge::handleMethodCall(const core::channels::MethodCall& call,
                                        std::unique_ptr<core::channels::MethodResult> result)
{
    if (call.method != "isAvailable") {
        result->notImplemented();
        return;
    }
    // Creating the object is the whole test: it is dropped unconnected.
    DeviceCreation created = m_factory.create();
    result->success(!isFailure(created.status) && created.device != nullptr);
}

void SpaceMouseBridge::onListen(std::unique_ptr<core::channels::EventSink> sink)
{
    m_eventSink = std::move(sink);
    if (m_timerActive)
        return;
    if (connect()) {
        // The listener may have cancelled, or listened again, while the
        // connect report was delivered; the state is already what it asked for.
        if (m_timerActive || !m_eventSink || !m_device)
            return;
        m_timer = m_scheduler.repeating(kTickPeriod, [this] { onTimer(kTimerId); });
        if (m_scheduler.isActive(m_timer)) {
            m_timerActive = true;
            m_zeroReported = true;
            m_tickCount = 0;
            return;
        }
        disconnect();
    }
    m_eventSink.reset();
    core::debugLog(kNoDeviceLine);
}

void SpaceMouseBridge::onCancel()
{
    stopTimer();
    disconnect();
    m_axes = {};
    m_buttons = 0;
    m_eventSink.reset();
}

void SpaceMouseBridge::stopTimer()
{
    if (m_timerActive)
        m_scheduler.cancel(m_timer);
    m_timerActive = false;
}

bool SpaceMouseBridge::connect()
{
    if (m_device)
        return true;
    DeviceCreation created = m_factory.create();
    if (isFailure(created.status) || !created.device) {
        sendDiag(
            formatC<96>("CoCreateInstance fallita hr=0x%08lX", static_cast<unsigned long>(created.status)));
        return false;
    }
    m_device = std::move(created.device);
    const DeviceStatus connectStatus = m_device->connect();
    if (isFailure(connectStatus) || !m_device->hasSensor() || !m_device->hasKeyboard()) {
        sendDiag(formatC<96>("Connect/Sensor/Keyboard falliti hr=0x%08lX",
                             static_cast<unsigned long>(connectStatus)));
        disconnect();
        return false;
    }
    const DeviceStatus adviseSensor
        = m_device->adviseSensor([this](int id) { fromDevice([&] { onSensorEvent(id); }); });
    m_sensorAdvised = !isFailure(adviseSensor);
    const DeviceStatus adviseKeyboard
        = m_device->adviseKeyboard([this](int id, std::span<const KeyArgument> arguments) {
              fromDevice([&] { onKeyboardEvent(id, arguments); });
          });
    m_keyboardAdvised = !isFailure(adviseKeyboard);

    const long type = m_device->deviceType();
    const int isConnected = m_device->isConnected() ? 1 : 0;
    const long keys = m_device->keyCount();
    sendDiag(
        formatC<160>("connesso type=%ld isConnected=%d keys=%ld adviseSensor=0x%08lX adviseKeyboard=0x%08lX",
                     type, isConnected, keys, static_cast<unsigned long>(adviseSensor),
                     static_cast<unsigned long>(adviseKeyboard)));
    return true;
}

void SpaceMouseBridge::disconnect()
{
    if (!m_device)
        return;
    if (m_sensorAdvised)
        m_device->unadviseSensor();
    m_sensorAdvised = false;
    if (m_keyboardAdvised)
        m_device->unadviseKeyboard();
    m_keyboardAdvised = false;
    m_device->disconnect();
    if (m_deviceCallbackDepth == 0) {
        m_device.reset();
        return;
    }
    m_retiredDevices.push_back(std::move(m_device));
    if (!m_scheduler.isActive(m_releaseTimer))
        m_releaseTimer = m_scheduler.singleShot(core::Milliseconds(0), [this] { m_retiredDevices.clear(); });
}

template <typename Call>
void SpaceMouseBridge::fromDevice(Call&& call)
{
    ++m_deviceCallbackDepth;
    call();
    --m_deviceCallbackDepth;
}

void SpaceMouseBridge::onSensorEvent(int eventId)
{
    if (eventId != kSensorInput)
        return;
    m_lastSensorEventMs = m_scheduler.monotonicMs();
    readSensor("event");
}

void SpaceMouseBridge::onKeyboardEvent(int eventId, std::span<const KeyArgument> arguments)
{
    if ((eventId != kKeyDown && eventId != kKeyUp) || arguments.empty())
        return;
    const KeyArgument& key = arguments.front();
    if (key.type != KeyArgument::Type::Int32 && key.type != KeyArgument::Type::Int16)
        return;
    if (key.value < 1 || key.value > 32)
        return;
    const auto bit = std::uint32_t(1) << (key.value - 1);
    auto mask = static_cast<std::uint32_t>(m_buttons);
    mask = eventId == kKeyDown ? (mask | bit) : (mask & ~bit);
    if (static_cast<std::int32_t>(mask) == m_buttons)
        return;
    m_buttons = static_cast<std::int32_t>(mask);
    sendButtons();
}

void SpaceMouseBridge::readSensor(const char* label)
{
    if (!m_device || !m_device->hasSensor())
        return;
    const int active = m_windowActive && m_windowActive() ? 1 : 0;
    const Translation t = m_device->translation().value_or(Translation{});
    const Rotation r = m_device->rotation().value_or(Rotation{});
    if (m_tickCount % kDiagEveryTicks == 0) {
        sendDiag(formatC<200>("%s active=%d T=(%.3f %.3f %.3f) |T|=%.3f R=(%.3f %.3f %.3f) ang=%.4f", label,
                              active, t.x, t.y, t.z, t.length, r.x, r.y, r.z, r.angle));
    }
    if (std::string_view(label) != "event")
        return;
    const SampleAxes axes = sampleAxes(t, r);
    const bool allZero = axes == SampleAxes{};
    const bool changed = axes != m_axes;
    m_axes = axes;
    if (changed || (allZero && !m_zeroReported))
        sendSample();
    m_zeroReported = allZero;
}

void SpaceMouseBridge::onTimer(int timerId)
{
    if (timerId != kTimerId || !m_timerActive || !m_eventSink)
        return;
    ++m_tickCount;
    if (m_scheduler.monotonicMs() - m_lastSensorEventMs <= kRestMs)
        return;
    if (!m_zeroReported) {
        m_axes = {};
        m_zeroReported = true;
        sendSample();
    }
    if (m_tickCount % kDiagEveryTicks == 0)
        readSensor("timer");
}

void SpaceMouseBridge::sendSample()
{
    if (!m_eventSink)
        return;
    EncodableList sample(m_axes.begin(), m_axes.end());
    sample.emplace_back(m_buttons);
    m_eventSink->success(EncodableValue(std::move(sample)));
}

void SpaceMouseBridge::sendButtons()
{
    if (!m_eventSink)
        return;
    EncodableList sample(6, EncodableValue(std::int32_t(0)));
    sample.emplace_back(m_buttons);
    m_eventSink->success(EncodableValue(std::move(sample)));
}

void SpaceMouseBridge::sendDiag(const std::string& text)
{
    if (!m_eventSink)
        return;
    m_eventSink->success(EncodableValue(EncodableList{"diag", text}));
}

}  // namespace dorvilex::runner
