#include "app/cnc/panel/DemoRunTracker.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace dorvilex::cnc {
namespace {

constexpr std::array<const char*, 5> kWireNames{"accepted", "started", "memory", "running", "completed"};

QString prefKey(const std::string& machine) { return QString::fromStdString(DemoResumeMarker::key(machine)); }

}  // namespace

const char* wireName(DemoStep step) { return kWireNames[static_cast<std::size_t>(step)]; }

std::optional<DemoStep> demoStepFromWire(std::string_view wire)
{
    for (std::size_t i = 0; i < kWireNames.size(); ++i)
        if (wire == kWireNames[i])
            return static_cast<DemoStep>(i);
    return std::nullopt;
}

// --- the resume marker -------------------------------------------------------------

std::optional<DemoResumeMarker> DemoResumeMarker::parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return std::nullopt;
    const auto step = demoStepFromWire(parts[0].trimmed().toStdString());
    const QDateTime time = QDateTime::fromString(parts[1].trimmed(), Qt::ISODateWithMs);
    if (!step || !time.isValid())
        return std::nullopt;
    bool ok = false;
    const int count = parts.size() > 2 ? parts[2].trimmed().toInt(&ok) : 0;
    return DemoResumeMarker{*step, time, ok ? count : 0};
}

QString DemoResumeMarker::text() const
{
    return QString::fromLatin1(wireName(step)) + QLatin1Char('|')
           + time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('|')
           + QString::number(resumeCount);
}

void DemoResumeMarker::save(core::PreferencesStore& prefs, const std::string& machine, DemoStep step,
                            const QDateTime& now)
{
    prefs.setString(prefKey(machine), DemoResumeMarker{step, now, 0}.text());
}

std::optional<DemoResumeMarker> loadDemoResumeMarker(const core::PreferencesStore& prefs,
                                                     const std::string& machine)
{
    const auto text = prefs.getString(prefKey(machine));
    return text ? DemoResumeMarker::parse(*text) : std::nullopt;
}

void saveNextDemoResumeMarker(core::PreferencesStore& prefs, const std::string& machine,
                              const DemoResumeMarker& marker)
{
    prefs.setString(prefKey(machine), marker.next().text());
}

void clearDemoResumeMarker(core::PreferencesStore& prefs, const std::string& machine)
{
    prefs.remove(prefKey(machine));
}

std::optional<DemoResumeMarker> demoResumeDue(const core::PreferencesStore& prefs, const std::string& machine,
                                              const QDateTime& now)
{
    auto marker = loadDemoResumeMarker(prefs, machine);
    if (!marker || marker->step == DemoStep::finita
        || marker->resumeCount >= DemoResumeMarker::kMaxResumeOffers)
        return std::nullopt;
    if (marker->time.secsTo(now) > std::int64_t(DemoResumeMarker::kFreshDays) * 24 * 3600)
        return std::nullopt;
    return marker;
}

// --- analytics ------------------------------------------------------------------------

void trackDemoEvent(const DemoEventSink& sink, const std::string& machine, const std::string& event,
                    const nlohmann::ordered_json& extra)
{
    if (!sink)
        return;
    nlohmann::ordered_json properties{{"screen", "demo"}, {"action", "demo_" + event}, {"machine", machine}};
    if (extra.is_object())
        for (const auto& [k, v] : extra.items())
            properties[k] = v;
    // Usage figures never stop the demo.
    try {
        sink(properties);
    } catch (...) {
    }
}

// --- the run tracker --------------------------------------------------------------------

int demoPercent(int linesDone, int linesTotal)
{
    if (linesDone <= 0 || linesTotal <= 0)
        return 0;
    const double percent = std::round(100.0 * linesDone / linesTotal);
    return std::isfinite(percent) ? static_cast<int>(std::clamp(percent, 0.0, 100.0)) : 0;
}

DemoRunTracker::DemoRunTracker(std::string machine, core::PreferencesStore& prefs, core::Scheduler& clock)
    : m_machine(std::move(machine)), m_prefs(prefs), m_clock(clock)
{
}

namespace {
// Touched on the UI thread only, where every demo runs.
int demoRunsUnderWay = 0;
}  // namespace

DemoRunTracker::~DemoRunTracker() { setUnderWay(false); }

bool DemoRunTracker::anyUnderWay() { return demoRunsUnderWay > 0; }

void DemoRunTracker::setUnderWay(bool underWay)
{
    if (underWay == m_underWay)
        return;
    m_underWay = underWay;
    demoRunsUnderWay += underWay ? 1 : -1;
}

void DemoRunTracker::send(const std::string& event, const Json& extra) const
{
    if (m_onEvent)
        m_onEvent(event, extra);
}

void DemoRunTracker::start()
{
    m_startedMs = m_clock.monotonicMs();
    m_step.reset();
    setUnderWay(true);
    advance(DemoStep::caricata);
}

void DemoRunTracker::advance(DemoStep step, const Json& extra)
{
    if (m_step && *m_step >= step)
        return;
    m_step = step;
    send(wireName(step), extra);
}

std::int64_t DemoRunTracker::elapsedSeconds() const
{
    if (!m_startedMs)
        return 0;
    return std::max<std::int64_t>(0, (m_clock.monotonicMs() - *m_startedMs) / 1000);
}

void DemoRunTracker::finish(int linesTotal)
{
    setUnderWay(false);
    advance(DemoStep::finita, Json{{"seconds", elapsedSeconds()}, {"lines_total", std::max(0, linesTotal)}});
    clearDemoResumeMarker(m_prefs, m_machine);
}

void DemoRunTracker::quit(int linesDone, int linesTotal)
{
    setUnderWay(false);
    if (!m_step || *m_step == DemoStep::finita)
        return;
    const DemoStep step = *std::exchange(m_step, std::nullopt);
    DemoResumeMarker::save(m_prefs, m_machine, step, m_clock.now());
    send("quit", Json{{"step", wireName(step)},
                      {"seconds", elapsedSeconds()},
                      {"percent", demoPercent(linesDone, linesTotal)},
                      {"lines_done", std::max(0, linesDone)},
                      {"lines_total", std::max(0, linesTotal)}});
}

}  // namespace dorvilex::cnc
