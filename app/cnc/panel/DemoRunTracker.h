#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::core {
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core

namespace dorvilex::cnc {

// The guided demo's steps in the order a run reaches them.
enum class DemoStep { accettata, caricata, memoria, avviata, finita };
// "accepted", "started", "memory", "running", "completed": the names analytics and the marker use.
const char* wireName(DemoStep step);
std::optional<DemoStep> demoStepFromWire(std::string_view wire);

// How far an unfinished demo had come, so that a later opening can offer to resume it.
// Stored as "memory|2026-01-31T10:15:00.000|0" under "demo_ripresa_" machine "_v1".
struct DemoResumeMarker {
    static constexpr int kMaxResumeOffers = 2;
    static constexpr int kFreshDays = 14;

    DemoStep step = DemoStep::caricata;
    QDateTime time;
    int resumeCount = 0;

    static std::string key(const std::string& machine) { return "demo_ripresa_" + machine + "_v1"; }
    // None for fewer than two parts, an unknown step or an unreadable time; a bad count reads 0.
    static std::optional<DemoResumeMarker> parse(const QString& text);
    QString text() const;
    DemoResumeMarker next() const { return {step, time, resumeCount + 1}; }
    // A new marker of the step at `now`, count 0. Store errors are ignored.
    static void save(core::PreferencesStore& prefs, const std::string& machine, DemoStep step,
                     const QDateTime& now);
};

std::optional<DemoResumeMarker> loadDemoResumeMarker(const core::PreferencesStore& prefs,
                                                     const std::string& machine);
void saveNextDemoResumeMarker(core::PreferencesStore& prefs, const std::string& machine,
                              const DemoResumeMarker& marker);
void clearDemoResumeMarker(core::PreferencesStore& prefs, const std::string& machine);
// The marker when a resume is to be offered: an unfinished step, offered fewer
// than twice, at most 14 days old (a time ahead of `now` counts as fresh).
std::optional<DemoResumeMarker> demoResumeDue(const core::PreferencesStore& prefs, const std::string& machine,
                                              const QDateTime& now);

// The analytics action "demo_" + event of a machine: {"screen": "demo",
// "action", "machine"} and then the extra entries. Sink errors are swallowed.
using DemoEventSink = std::function<void(const nlohmann::ordered_json& properties)>;
void trackDemoEvent(const DemoEventSink& sink, const std::string& machine, const std::string& event,
                    const nlohmann::ordered_json& extra = nlohmann::ordered_json::object());

// Turns the user's way through one guided demo run into events and, when the
// screen goes before the run finished, leaves the resume marker.
class DemoRunTracker {
public:
    using Json = nlohmann::ordered_json;
    using OnEvent = std::function<void(const std::string& event, const Json& extra)>;

    DemoRunTracker(std::string machine, core::PreferencesStore& prefs, core::Scheduler& clock);
    ~DemoRunTracker();
    DemoRunTracker(const DemoRunTracker&) = delete;
    DemoRunTracker& operator=(const DemoRunTracker&) = delete;

    // Whether any guided demo in the process has started and neither finished
    // nor been left: prompts of the application wait for its end.
    static bool anyUnderWay();

    void setOnEvent(OnEvent onEvent) { m_onEvent = std::move(onEvent); }
    const std::string& machine() const { return m_machine; }
    const std::optional<DemoStep>& step() const { return m_step; }

    // A new run: the clock restarts and the step "started" is reached.
    void start();
    // Forward only: a step not later than the current one is ignored.
    void advance(DemoStep step, const Json& extra = Json::object());
    void markRunning() { advance(DemoStep::avviata); }
    // The run completed: "completed" with its seconds and lines; the marker goes.
    void finish(int linesTotal);
    // The screen goes: an unfinished run leaves its marker and sends "quit".
    void quit(int linesDone, int linesTotal);
    // Whole seconds since the run began; 0 without a run or when negative.
    std::int64_t elapsedSeconds() const;

private:
    void send(const std::string& event, const Json& extra) const;
    void setUnderWay(bool underWay);

    std::string m_machine;
    core::PreferencesStore& m_prefs;
    core::Scheduler& m_clock;
    OnEvent m_onEvent;
    std::optional<DemoStep> m_step;
    std::optional<std::int64_t> m_startedMs;
    bool m_underWay = false;
};

// Lines done as a whole percent of the total, 0 to 100; 0 when either is not positive.
int demoPercent(int linesDone, int linesTotal);

}  // namespace dorvilex::cnc
