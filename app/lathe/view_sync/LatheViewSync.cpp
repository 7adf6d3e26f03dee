#include "app/lathe/view_sync/LatheViewSync.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/cnc/view_sync/ScriptText.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/SectionOutline.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/ViewSyncCaches.h"

namespace dorvilex::lathe {

using cnc::script::Call;
using cnc::script::Form;

LatheViewSync::LatheViewSync(LatheState& state, cnc::ViewerPort& viewer, core::Scheduler& scheduler,
                             core::LogSink log, LatheViewSyncHooks hooks, lathe::ViewSettings* viewSettings)
    : m_state(state),
      m_viewer(viewer),
      m_scheduler(scheduler),
      m_log(std::move(log)),
      m_hooks(std::move(hooks)),
      m_viewSettings(viewSettings),
      m_c(std::make_unique<Caches>()),
      m_simplifier(std::make_unique<stock::ProfileSimplifier>()),
      m_profileThrottle(scheduler, core::Milliseconds(kProfileIntervalMs))
{
    m_script.reserve(256);
}

LatheViewSync::~LatheViewSync() { unbind(); }

void LatheViewSync::log(std::string_view line) const
{
    if (m_log)
        m_log(line);
    else
        core::debugLog(line);
}

void LatheViewSync::send(std::string_view text)
{
    if (canSend())
        m_viewer.runJs(text);
}

std::string& LatheViewSync::buffer() { return m_script; }

// --- lifetime ------------------------------------------------------------

void LatheViewSync::bind()
{
    if (m_bound || !m_mounted)
        return;
    m_c->tailstock.reset();
    syncTailstock();
    m_bound = true;
    if (m_viewer.available() && m_viewer.hasController())
        onWebViewCreated();
    // Stored as sent: they go out with their next change or a full re-send.
    m_c->chuck1Clamped = m_state.workholding().chuckClamped();
    m_c->chuck2Clamped = m_state.subSpindle.isClamped;
    m_c->setupRevision = m_state.setupRevision();
    m_c->tailstockEngaged = m_state.workholding().tailstockAdvanced();

    m_subscriptions.emplace_back(m_state, [this] { onLatheNotification(); });
    m_subscriptions.emplace_back(m_state.subSpindle, [this] {
        syncChannel2Machine();
        scheduleCAxisSync();
        syncChuck(2);
    });
    m_subscriptions.emplace_back(m_state.spindle, [this] { scheduleCAxisSync(); });
    m_subscriptions.emplace_back(m_state.coolant, [this] { syncCoolant(); });
    m_subscriptions.emplace_back(m_state.liveTool, [this] { syncLiveTool(); });
    m_subscriptions.emplace_back(m_state.toolTable, [this] {
        syncTurret(1);
        syncTurret(2);
    });
    if (m_viewSettings) {
        m_subscriptions.emplace_back(*m_viewSettings, [this] {
            applyHudSettings();
            syncAutoToolGeometry();
        });
    }
    // The first value is only remembered: a later switch is then a change.
    syncAutoToolGeometry();
    m_pollTimer = core::ScopedTimer(
        m_scheduler, m_scheduler.repeating(core::Milliseconds(kFeaturePollMs), [this] { featurePoll(); }));
    if (m_hooks.alignTurret) {
        m_subscriptions.emplace_back(m_state.toolTable, [this] { m_hooks.alignTurret(); });
        m_hooks.alignTurret();
    }
}

void LatheViewSync::unbind()
{
    m_pollTimer.cancel();
    m_profileThrottle.cancel();
    m_nominalTimer.cancel();
    m_cAxisTask.cancel();
    m_cAxisPending = false;
    m_subscriptions.clear();
    m_bound = false;
    m_mounted = false;
}

void LatheViewSync::onLatheNotification()
{
    syncChannel1Machine();
    syncToolTrace();
    syncChannel2Machine();
    syncPiece3D();
    syncSubSpindlePart();
    syncChuck(1);
    syncChuck(2);
    syncTailstock();
    const bool engaged = m_state.workholding().tailstockAdvanced();
    if (m_c->tailstockEngaged != engaged) {
        m_c->tailstockEngaged = engaged;
        syncTailstockEngagement();
    }
    syncMaterial(1);
    syncMaterial(2);
    resyncIfSetupChanged();
}

// --- full re-sends -----------------------------------------------------------

void LatheViewSync::forgetMainWorkpiece()
{
    Caches& c = *m_c;
    c.diameter = c.length = c.bore = c.boredDiameter = c.zOffset = -1.0;
    c.openness = -2.0;
    c.internalGrip.reset();
    c.boringActive.reset();
    c.boringCount.reset();
    c.xDiametral.reset();
    c.profileVersion.reset();
    c.faceHoles = c.faceSlots = c.rimNotches = c.radialHoles = c.radialSlots = -1;
    clearFeatureCaches();
}

// A page that was (re)loaded or (re)built holds no trace: every full re-send
// starts the stream again, so the trace already drawn is not lost.
void LatheViewSync::forgetTrace()
{
    for (cnc::TraceCursor& cursor : m_c->trace)
        cursor.forget();
}

void LatheViewSync::onWebViewCreated()
{
    if (!m_bound || !m_mounted)
        return;
    send(Call(buffer(), Form::guarded, "resetViewer").end());
    m_c->toolPosition.reset();
    m_c->cAngle.reset();
    m_c->c2Angle.reset();
    forgetTrace();
    sendTraceVisibility();
    syncChannel1Machine();
    syncToolTrace();
    syncChannel2Machine();
    scheduleCAxisSync();
    syncTurret(1);
    syncTurret(2);
    sendJawKit();
    if (m_hooks.alignTurret)
        m_hooks.alignTurret();
}

// Kit index 0 (the first kit) is a kit like the others: the page shows the
// kit the machine holds, never the one it loaded with.
void LatheViewSync::sendJawKit()
{
    send(Call(buffer(), Form::guarded, "setJawKit")
             .integer(m_state.workholding().jawConfiguration().jawKitIndex + 1)
             .end());
}

std::optional<double> LatheViewSync::spindleSpeedShown() const { return m_c->spindleSpeed; }

void LatheViewSync::onPageLoaded()
{
    if (!m_mounted)
        return;
    sendAxisConfig(false);
    sendTailstockMode();
    forgetMainWorkpiece();
    m_c->toolPosition.reset();
    m_c->spindleSpeed.reset();
    m_c->machineControls.reset();
    // A new page shows no readout until it is sent one.
    m_c->dro.reset();
    syncChannel1Machine();
    m_c->tool2.reset();
    syncChannel2Machine();
    m_c->cAngle.reset();
    m_c->c2Angle.reset();
    scheduleCAxisSync();
    if (m_state.toolTable.hasTools()) {
        // The page is shown the machine's tool; the machine's selection stays
        // as it is (a tool change may be waiting for the end of a move).
        const int n = m_state.toolTable.activeToolNumber();
        m_c->tool1 = n;
        send(Call(buffer(), Form::bare, "selectTool").integer(n).end());
        if (canSend())
            m_viewer.setSelectedTool(n);
    }
    syncTurret(1);
    m_c->material.reset();
    syncMaterial(1);
    sendJawKit();
    resyncIfSetupChanged();
    forgetTrace();
    sendTraceVisibility();
    syncToolTrace();
}

void LatheViewSync::sendWorkholdingBasics()
{
    const double d = mainDiameter();
    const Workholding& w = m_state.workholding();
    send(Call(buffer(), Form::guarded, "autoChuck").fixed(d, 1).end());
    const double grip2 = w.gripDiameter(Spindle::sub);
    send(Call(buffer(), Form::guarded, "setChuck2WorkpieceDiameter").fixed(grip2 > 0 ? grip2 : d, 1).end());
    const double grip1 = w.gripDiameter(Spindle::main);
    if (grip1 > 0)
        send(Call(buffer(), Form::guarded, "setGripDiameter").fixed(grip1, 1).end());
}

void LatheViewSync::onGlbReady(bool soundOn, double volume)
{
    if (!m_mounted)
        return;
    m_glbReady = true;
    applyHudSettings();
    send(Call(buffer(), Form::guarded, "setWorkpieceZOffset2")
             .fixed(m_state.rig(2).workpieceZOffset, 1)
             .end());
    const Workholding& w = m_state.workholding();
    sendJawKit();
    send(Call(buffer(), Form::guarded, "setJawKit2").integer(w.subJawKitIndex() + 1).end());
    syncTurret(1);
    syncTurret(2);
    const double d = mainDiameter();
    const double len = m_state.rig(1).stock.length;
    std::string line = "[onGlbReady] sync piece diam=";
    cnc::script::appendPlain(line, d);
    line += " len=";
    cnc::script::appendPlain(line, len);
    log(line);
    forgetMainWorkpiece();
    if (d > 0 && len > 0)
        syncPiece3D();
    sendWorkholdingBasics();
    if (!w.chuckClamped())
        send(Call(buffer(), Form::guarded, "unclampChuck").end());
    m_c->material.reset();
    syncMaterial(1);
    setSpindleAudio(soundOn, volume);
    forgetTrace();
    syncToolTrace();
}

void LatheViewSync::setSpindleAudio(bool soundOn, double volume)
{
    if (!m_mounted)
        return;
    send(
        Call(buffer(), Form::shortCircuit, "setSpindleAudioEnabled").boolean(soundOn).fixed(volume, 2).end());
}

void LatheViewSync::resyncIfSetupChanged()
{
    const int revision = m_state.setupRevision();
    if (revision == m_c->setupRevision || !canSend())
        return;
    m_c->setupRevision = revision;
    resyncSetup();
}

void LatheViewSync::resyncSetup()
{
    const Workholding& w = m_state.workholding();
    send(Call(buffer(), Form::guarded, "setJawKit").integer(w.jawConfiguration().jawKitIndex + 1).end());
    send(Call(buffer(), Form::guarded, "setJawKit2").integer(w.subJawKitIndex() + 1).end());
    send(Call(buffer(), Form::guarded, "setWorkpieceZOffset2")
             .fixed(m_state.rig(2).workpieceZOffset, 1)
             .end());
    Caches& c = *m_c;
    c.diameter = c.length = c.bore = c.zOffset = -1.0;
    c.openness = -2.0;
    c.profileVersion.reset();
    c.material.reset();
    clearFeatureCaches();
    if (mainDiameter() > 0 && m_state.rig(1).stock.length > 0)
        syncPiece3D();
    sendWorkholdingBasics();
    send(Call(buffer(), Form::guarded, w.chuckClamped() ? "clampChuck" : "unclampChuck").end());
    send(Call(buffer(), Form::guarded, "unclampChuck2").end());
    syncTurret(1);
    syncTurret(2);
    forgetTrace();
    syncToolTrace();
}

// --- tool trace --------------------------------------------------------------

void LatheViewSync::sendTraceVisibility()
{
    if (!m_viewer.pageReady())
        return;
    send(Call(buffer(), Form::shortCircuit, "setToolTraceVisible")
             .boolean(m_c->traceRapid)
             .boolean(m_c->traceFeed)
             .end());
}

void LatheViewSync::setToolTraceVisible(bool rapid, bool feed)
{
    m_c->traceRapid = rapid;
    m_c->traceFeed = feed;
    sendTraceVisibility();
}

namespace {

void appendTracePoint(std::string& out, const ChannelRig& rig, const Point3& p)
{
    auto number = [&out](double v) {
        if (std::isnan(v))
            out += "NaN";
        else
            cnc::script::appendFixed(out, v, 4);
    };
    number(rig.stockZ(p.z));
    out.push_back(',');
    number(std::fabs(p.x));
}

}  // namespace

void LatheViewSync::syncTrace(int channel)
{
    const ChannelRig& rig = m_state.rig(channel);
    const ToolPathTrace& trace = rig.toolPathTrace;
    const bool ready = m_viewer.pageReady();
    const cnc::TraceCursor::Step step
        = m_c->trace[channel == 2 ? 1 : 0].advance(trace.generation(), trace.recordedCount(), trace.size());
    if (step.restarted && ready)
        send(Call(buffer(), Form::shortCircuit, "clearToolTrace").integer(channel).end());
    if (!ready)
        return;
    cnc::forEachTraceBatch(step.from, step.to, kTraceBatch, [&](std::size_t at, std::size_t stop) {
        std::string& out = m_payload;
        out.clear();
        out += "window.addToolTrace && window.addToolTrace(";
        cnc::script::appendInt(out, channel);
        out += ", [";
        for (std::size_t k = at; k < stop; ++k) {
            const TraceEntry& e = trace.at(k);
            if (k != at)
                out.push_back(',');
            out.push_back('[');
            appendTracePoint(out, rig, e.from);
            out.push_back(',');
            appendTracePoint(out, rig, e.to);
            out += e.kind == ToolPathType::rapid ? ",false]" : ",true]";
        }
        out += "])";
        send(out);
    });
}

void LatheViewSync::syncToolTrace()
{
    if (!canSend())
        return;
    syncTrace(1);
    syncTrace(2);
}

// --- page actions ------------------------------------------------------------

void LatheViewSync::onPageDoors(bool open)
{
    // Stored as sent first, so the change is not sent back to the page.
    m_c->doors = open;
    m_state.guarding.setDoorsOpen(open);
}

bool LatheViewSync::onPageChuckGap(double gapMm)
{
    if (!std::isfinite(gapMm) || gapMm <= 0.0 || gapMm > kMaxChuckGapMm)
        return false;
    // The gap places channel 2's frame: a running program keeps the one it started with.
    if (m_hooks.programActive && m_hooks.programActive()) {
        m_heldChuckGap = gapMm;
        return true;
    }
    m_heldChuckGap.reset();
    m_state.subSlide.setChuckFaceGap(gapMm);
    scheduleSync();
    return true;
}

void LatheViewSync::onProgramEnded()
{
    if (!m_heldChuckGap || !m_mounted || (m_hooks.programActive && m_hooks.programActive()))
        return;
    onPageChuckGap(*std::exchange(m_heldChuckGap, std::nullopt));
}

std::optional<double> LatheViewSync::acceptHudHeight(double px)
{
    if (!std::isfinite(px) || px < 0.0 || px > kMaxHudHeightPx)
        return std::nullopt;
    return px;
}

void LatheViewSync::onPageTool(int channel, int number)
{
    if (number < 1 || number > Turret::kMaxTools)
        return;
    const int turret = channel == 2 ? 2 : 1;
    m_state.tooling.selectTool(turret, number);
    if (m_hooks.measureToolEnvelope)
        m_hooks.measureToolEnvelope(turret);
    scheduleSync();
}

void LatheViewSync::scheduleSync(int delayMs)
{
    m_nominalTimer.cancel();
    if (!m_mounted)
        return;
    m_nominalTimer = core::ScopedTimer(
        m_scheduler, m_scheduler.singleShot(core::Milliseconds(std::max(0, delayMs)), [this] {
            if (m_mounted && m_hooks.measureToolNominals)
                m_hooks.measureToolNominals();
        }));
}

// --- set-up previews ---------------------------------------------------------

void LatheViewSync::previewJawKit(int channel, int kit)
{
    send(Call(buffer(), Form::guarded, channel == 2 ? "setJawKit2" : "setJawKit").integer(kit).end());
}

void LatheViewSync::previewGripDiameter(double diameter)
{
    const bool boring = m_state.workholding().softJawBoringActive();
    send(Call(buffer(), Form::guarded, boring ? "setChuckDiameterBoring" : "setGripDiameter")
             .fixed(diameter, 1)
             .end());
}

void LatheViewSync::previewChuckOpenness(double percent)
{
    send(Call(buffer(), Form::guarded, "setChuckOpenness").fixed(percent, 1).end());
}

void LatheViewSync::previewWorkpieceZOffset(int channel, double z)
{
    send(Call(buffer(), Form::guarded, channel == 2 ? "setWorkpieceZOffset2" : "setWorkpieceZOffset")
             .fixed(z, 1)
             .end());
}

void LatheViewSync::previewChuck2WorkpieceDiameter(double diameter)
{
    send(Call(buffer(), Form::guarded, "setChuck2WorkpieceDiameter").fixed(diameter, 1).end());
}

void LatheViewSync::previewClearGripMemory()
{
    send(Call(buffer(), Form::guarded, "clearChuckGripMemory").end());
}

void LatheViewSync::previewWorkpieceRemoved()
{
    send(Call(buffer(), Form::guarded, "setWorkpiece").integer(0).integer(0).end());
    forgetMainWorkpiece();
}

void LatheViewSync::resetCamera() { send(Call(buffer(), Form::bare, "resetCamera").end()); }

}  // namespace dorvilex::lathe
