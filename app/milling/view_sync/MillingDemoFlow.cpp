/*
 * Saves a demo program into a control's folder and leads the user through running it. A delayed
 * offer asks whether to resume or start a demo; the screen then loads it and calls onDemoLoaded(),
 * after which onMemory(), onCycleStart() and onRunnerState() move the coach and the tracker
 * forward. The coach stage decides which of the panel's calls count, and m_watch marks a started
 * run whose end is still awaited. close() ends the flow, and dialog answers that come later are
 * checked against m_alive.
 */
#include "app/milling/view_sync/MillingDemoFlow.h"

#include "app/core/base/BlankText.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;

bool seedMillingDemo(core::PreferencesStore& prefs, const MillingDemoStore& store,
                     const MillingDemoProgram& demo, const std::string& folder)
{
    const QString key = QString::fromStdString("demo_seed_milling_" + folder + "_" + demo.tag);
    // A missing or different value seeds again, so raising the 2 here and in setInt below would
    // replace the demo in folders that already have it.
    if (prefs.getInt(key).value_or(0) == 2)
        return false;
    const std::string tagText = std::string("Dorvilex demo ") + demo.tag;
    auto fail = [&](const std::string& why) {
        core::debugLog(std::string("⚠️ demo fresa ") + demo.tag + " nei programmi (" + folder
                       + "): " + why);
        return false;
    };
    try {
        // The saved description is `tagText` plus " v2", so it still contains `tagText` and a
        // later seeding finds and replaces this copy instead of adding a second one.
        if (store.removeDemoPrograms)
            store.removeDemoPrograms(tagText, folder);
        std::string error;
        const auto code = store.readAsset ? store.readAsset(demo.asset, error) : std::nullopt;
        if (!code)
            return fail(error.empty() ? std::string("asset ") + demo.asset : error);
        const Json state = store.setupFor ? store.setupFor(*code) : Json::object();
        // A dot marks the demo's name as a translation key; a name without one, or a store without
        // a translator, is used as it stands.
        const std::string name = std::strchr(demo.name, '.') && store.translate ? store.translate(demo.name)
                                                                                : std::string(demo.name);
        // A store without a save hook counts as a failed save. The preference is written after
        // this check, so a failure leaves it unchanged and the next call tries again.
        if (!store.save || !store.save(name, *code, folder, state, tagText + " v2"))
            return fail("save");
        prefs.setInt(key, 2);
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

bool seedMillingDemoForControl(core::PreferencesStore& prefs, const MillingDemoStore& store,
                               std::string_view brand, std::string_view control, cnc::EngineDialect dialect)
{
    // Trimmed and upper-cased for the comparison only: " Vexmor " becomes "VEXMOR" and gets no
    // demo, while the folder key below is built from the brand as it was passed.
    std::string b(core::trimmedBlanks(brand));
    for (char& c : b)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (b.empty() || b == "VEXMOR" || core::trimmedBlanks(control).empty())
        return false;
    return seedMillingDemo(prefs, store, millingDemoProgramFor(dialect),
                           millingStorageKey(brand, control, true));
}

// --- the flow ------------------------------------------------------------------------

MillingDemoFlow::MillingDemoFlow(core::PreferencesStore& prefs, core::Scheduler& clock,
                                 cnc::DemoEventSink analytics, Hooks hooks)
    : m_prefs(prefs),
      m_clock(clock),
      m_analytics(std::move(analytics)),
      m_hooks(std::move(hooks)),
      m_tracker(kMachine, prefs, clock)
{
    m_tracker.setOnEvent([this](const std::string& name, const Json& extra) { event(name, extra); });
}

// The tracker's quit() is called from close(), which has the line counts, so the owner calls
// close() first to keep a resume marker. m_alive is the last member and is destroyed first, so
// callbacks still held by a dialog find it expired.
MillingDemoFlow::~MillingDemoFlow() { m_closed = true; }

void MillingDemoFlow::event(const std::string& name, const Json& extra)
{
    cnc::trackDemoEvent(m_analytics, kMachine, name, extra);
}

void MillingDemoFlow::toast(const char* key, core::Milliseconds duration, core::MessageKind kind)
{
    if (m_hooks.toast)
        m_hooks.toast(key, duration, kind);
}

void MillingDemoFlow::setCoach(MillingDemoCoach coach)
{
    if (m_coach == coach)
        return;
    // Stored before the hook runs, so a panel that reads coach() while redrawing gets the new
    // stage.
    m_coach = coach;
    if (m_hooks.coachChanged)
        m_hooks.coachChanged();
}

void MillingDemoFlow::scheduleOffer()
{
    m_offerTimer = core::ScopedTimer(m_clock, m_clock.singleShot(kOfferDelay, [this] {
        m_offerTimer = {};
        offer();
    }));
}

void MillingDemoFlow::offer()
{
    if (!shown())
        return;
    std::weak_ptr<int> alive = m_alive;
    // A refused resume and one that was never due both arrive here as false and go on to the
    // ordinary offer, if the preferences still allow it.
    offerResume([this, alive](bool resume) {
        if (alive.expired() || !shown())
            return;
        if (resume) {
            if (m_hooks.startDemo)
                m_hooks.startDemo();
            return;
        }
        if (!cnc::canOfferDemo(m_prefs, kMachine) || !m_hooks.showOffer)
            return;
        event("offered");
        m_hooks.showOffer([this, alive](std::optional<cnc::DemoOfferAnswer> answer) {
            // A dialog closed without an answer records nothing and sends no event, so it does not
            // count as "later" or "never".
            if (alive.expired() || !shown() || !answer)
                return;
            cnc::recordDemoOfferAnswer(m_prefs, kMachine, *answer);
            switch (*answer) {
            case cnc::DemoOfferAnswer::never:
                event("never");
                break;
            case cnc::DemoOfferAnswer::later:
                event("later");
                break;
            case cnc::DemoOfferAnswer::yes:
                event("accepted");
                if (m_hooks.startDemo)
                    m_hooks.startDemo();
                break;
            }
        });
    });
}

void MillingDemoFlow::offerResume(std::function<void(bool)> done)
{
    const auto marker = cnc::demoResumeDue(m_prefs, kMachine, m_clock.now());
    if (!marker || !shown() || !m_hooks.showResume) {
        done(false);
        return;
    }
    // The next marker is written before the dialog opens, so this showing is accounted for even if
    // no answer comes.
    cnc::saveNextDemoResumeMarker(m_prefs, kMachine, *marker);
    const Json step{{"step", cnc::wireName(marker->step)}};
    event("resume_offered", step);
    std::weak_ptr<int> alive = m_alive;
    m_hooks.showResume(marker->step, [this, alive, step, done = std::move(done)](bool yes) {
        // `done` is still called once the flow is gone; offer()'s callback tests its own weak
        // pointer before touching any member.
        if (alive.expired()) {
            done(false);
            return;
        }
        event(yes ? "resume_yes" : "resume_no", step);
        done(yes);
    });
}

void MillingDemoFlow::onDemoLoaded()
{
    setCoach(MillingDemoCoach::mem);
    // A demo loaded over a running one drops the old watch, so the earlier run's end cannot finish
    // the new one.
    m_watch = false;
    m_tracker.start();
    toast("ui.demo_loaded", kLoadedDuration, core::MessageKind::success);
    m_hintTimer = core::ScopedTimer(m_clock, m_clock.singleShot(kMemHintDelay, [this] {
        m_hintTimer = {};
        // The stage is tested again when the timer fires: if MEM was pressed within the 1800 ms,
        // the hint is no longer wanted.
        if (shown() && m_coach == MillingDemoCoach::mem)
            toast("ui.demo_hintMem", kHintDuration, core::MessageKind::warning);
    }));
}

void MillingDemoFlow::onMemory(bool programEmpty)
{
    // Outside the mem stage MEM is ordinary use of the panel, so pressing it twice advances the
    // tracker once.
    if (programEmpty || m_coach != MillingDemoCoach::mem)
        return;
    m_tracker.advance(cnc::DemoStep::memoria);
    setCoach(MillingDemoCoach::start);
    m_hintTimer = core::ScopedTimer(m_clock, m_clock.singleShot(kStartHintDelay, [this] {
        m_hintTimer = {};
        if (shown() && m_coach == MillingDemoCoach::start)
            toast("ui.demo_hintStart", kHintDuration, core::MessageKind::warning);
    }));
}

void MillingDemoFlow::onCycleStart(int programEnds)
{
    // Both mem and start pass, so a cycle started without MEM is watched too. Once the stage is
    // none, another CYC START, such as one after a feed hold, leaves the baseline count alone.
    if (m_coach == MillingDemoCoach::none)
        return;
    m_programEndsAtStart = programEnds;
    setCoach(MillingDemoCoach::none);
    m_hintTimer.cancel();
    m_watch = true;
    m_tracker.advance(cnc::DemoStep::avviata);
}

void MillingDemoFlow::onRunnerState(bool completed, int programEnds, int linesTotal)
{
    // The count is compared with the one at the start because it runs since the load: with 2 ends
    // at the start, a state reporting 2 is still running and 3 means this run reached its M30.
    if (!m_watch || !(completed || programEnds > m_programEndsAtStart))
        return;
    // Cleared before the tracker and the prompt are called, so further runner states do not finish
    // the same run twice.
    m_watch = false;
    m_tracker.finish(linesTotal);
    if (m_hooks.offerNotifications)
        m_hooks.offerNotifications();
}

void MillingDemoFlow::close(int linesDone, int linesTotal)
{
    if (m_closed)
        return;
    // quit() comes before the flags and timers are shut down, and the m_closed test above keeps a
    // second close() from reporting it again.
    m_tracker.quit(linesDone, linesTotal);
    m_closed = true;
    m_offerTimer.cancel();
    m_hintTimer.cancel();
}

}  // namespace dorvilex::milling
