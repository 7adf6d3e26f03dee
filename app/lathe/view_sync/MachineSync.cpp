// The machine and channel state on the 3D page: spindles, machine switches,
// sounds, chips, axis directions, readouts, positions, C axes, driven tools,
// coolant and the head-up display.

#include <algorithm>
#include <cmath>

#include "app/cnc/view_sync/ScriptText.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/lathe/view_sync/ViewSyncCaches.h"

namespace dorvilex::lathe {

using cnc::script::Call;
using cnc::script::Form;

namespace {

// Below 5 a feed is per revolution.
double feedPerMinute(double feed, double speed)
{
    if (feed > 0 && feed < 5)
        return feed * std::fabs(speed);
    return feed;
}

std::uint64_t fnv(std::uint64_t h, std::string_view text)
{
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

bool pageAxis(const AxisConfig& a)
{
    return a.function == "radiale" || a.function == "longitudinale" || a.function == "verticale";
}

}  // namespace

template <class Cached>
void LatheViewSync::sendFixedIfChanged(Cached& cached, double value, Form form, std::string_view function,
                                       int decimals)
{
    if (!differs(cached, value))
        return;
    cached = value;
    send(Call(buffer(), form, function).fixed(value, decimals).end());
}

double LatheViewSync::mainDiameter() const { return 2.0 * m_state.rig(1).stock.radius; }

WorkpieceGeometry& LatheViewSync::activePart() { return m_state.activeWorkpiece(); }

bool LatheViewSync::channelCutRecently(int channel) const
{
    const ChannelRig& rig = m_state.rig(channel);
    return rig.cuttingNow && m_scheduler.monotonicMs() - rig.lastCutTimeMs < kCutRecentMs;
}

void LatheViewSync::sendAxisConfig(bool withChannel2)
{
    const auto& axes = m_state.axisConfigs();
    if (std::none_of(axes.begin(), axes.end(), pageAxis))
        return;
    for (int channel = 1; channel <= (withChannel2 ? 2 : 1); ++channel) {
        // The list is one text argument; written as a JSON string literal, no
        // axis name can end it early.
        std::string& list = m_payload;
        list.clear();
        list.push_back('[');
        bool first = true;
        for (const auto& a : axes) {
            if (!pageAxis(a))
                continue;
            if (!first)
                list.push_back(',');
            first = false;
            list += "{\"function\":";
            cnc::script::appendJsonString(list, a.function);
            list += ",\"name\":";
            cnc::script::appendJsonString(list, a.name);
            list += ",\"isPositive\":";
            cnc::script::appendBool(list,
                                    channel == 1 ? a.isPositive : m_state.isAxisPositive(2, a.function));
            list.push_back('}');
        }
        list.push_back(']');
        std::string& text = buffer();
        text.clear();
        text += channel == 1 ? "window.updateAxisConfig(" : "window.updateAxisConfig2(";
        cnc::script::appendJsonString(text, list);
        text.push_back(')');
        send(text);
    }
}

void LatheViewSync::sendChannel1Tool()
{
    if (!m_glbReady || !m_state.toolTable.hasTools())
        return;
    const int n = m_state.toolTable.activeToolNumber();
    if (m_c->tool1 == n)
        return;
    m_c->tool1 = n;
    send(Call(buffer(), Form::bare, "selectTool").integer(n).end());
    if (canSend())
        m_viewer.setSelectedTool(n);
    scheduleSync();
}

void LatheViewSync::turningChips(const LatheTool& tool)
{
    const bool active = channelCutRecently(1);
    const bool grooveInside
        = tool.type == ToolType::grooving && tool.holderType == HolderType::frontaleInterno;
    const bool inside = tool.type == ToolType::boring || tool.type == ToolType::internalBoring
                        || tool.type == ToolType::threadingInternal || grooveInside;
    int mode = 0;
    if (inside) {
        const bool tapLike = tool.type == ToolType::threadingInternal
                             && tool.holderType != HolderType::frontaleInternoMotorizzato
                             && tool.holderType != HolderType::mandrinetto;
        mode = grooveInside || tapLike ? 2 : 1;
    }
    const ChannelRig& rig = m_state.rig(1);
    double x = rig.cutRadius;
    double z = rig.cutZ;
    if (inside && !grooveInside) {
        // Inside a bore the chips leave at the part's open end.
        const WorkpieceGeometry& part = activePart();
        const double length = std::max(0.0, part.length);
        z = std::clamp(part.length, 0.0, length);
        x = std::max(2.0, part.innerRadiusAt(std::clamp(z - 0.5, 0.0, length)));
    }
    send(Call(buffer(), Form::guarded, "setTurningChipsActive")
             .boolean(active)
             .fixed(x, 1)
             .fixed(0.0, 1)
             .fixed(z, 1)
             .integer(mode)
             .end());
}

void LatheViewSync::syncChannel1Machine()
{
    if (!m_mounted)
        return;
    Caches& c = *m_c;
    const SpindleState& sp = m_state.spindle;

    if (c.spindleDir != sp.direction) {
        c.spindleDir = sp.direction;
        send(Call(buffer(), Form::shortCircuit, "setSpindleDir").integer(sp.direction).end());
    }
    const double rpm = sp.effectiveRpm.value_or(sp.spindleSpeed);
    const double speed = sp.isRotating ? rpm : 0.0;
    sendFixedIfChanged(c.spindleSpeed, speed, Form::bare, "setSpindleSpeed", 0);
    const Guards& g = m_state.guards();
    const int controls
        = (g.mainPower() ? 4 : 0) | (g.spindleCoverOpen() ? 2 : 0) | (g.guardSelector() ? 1 : 0);
    if (c.machineControls != controls) {
        c.machineControls = controls;
        send(Call(buffer(), Form::shortCircuit, "setMachineControls")
                 .separator(",")
                 .boolean(g.mainPower())
                 .boolean(g.spindleCoverOpen())
                 .boolean(g.guardSelector())
                 .end());
    }
    const DrivenTool& live1 = m_state.liveTool.turret(1);
    const bool cutting = (sp.isRotating || (live1.isActive && live1.speed > 0)) && channelCutRecently(1);
    if (cutting || c.cutting1) {
        send(Call(buffer(), Form::shortCircuit, "setCuttingSound")
                 .boolean(cutting)
                 .fixed(feedPerMinute(sp.feedRate * sp.feedOverride / 100.0, rpm), 0)
                 .integer(1)
                 .end());
    }
    c.cutting1 = cutting;
    const bool diametral = m_state.xIsDiametral();
    if (c.xDiametral != diametral) {
        c.xDiametral = diametral;
        log(std::string("[syncXDiametral] invio al 3D: ") + (diametral ? "true" : "false")
            + " (controller=" + (m_viewer.available() ? "true" : "false") + ")");
        send(Call(buffer(), Form::guarded, "setXDiametral").boolean(diametral).end());
    }
    const int version = m_state.rig(1).profileVersion;
    if (c.profileVersion != version) {
        c.profileVersion = version;
        scheduleProfileSync();
    }
    std::uint64_t fingerprint = 1469598103934665603ull;
    for (const auto& a : m_state.axisConfigs()) {
        fingerprint = fnv(fingerprint, a.name);
        fingerprint = fnv(fingerprint, a.isPositive ? "true" : "false");
        fingerprint = fnv(fingerprint, a.function);
    }
    for (const auto& [function, positive] : m_state.channel2AxisSigns()) {
        fingerprint = fnv(fingerprint, function);
        fingerprint = fnv(fingerprint, positive ? "true" : "false");
    }
    if (fingerprint != c.axisFingerprint) {
        c.axisFingerprint = fingerprint;
        sendAxisConfig(true);
    }
    sendChannel1Tool();
    syncActiveFeatures();
    turningChips(m_state.toolTable.activeTurret().currentToolRef());

    const DisplayPosition d1 = m_state.displayPosition(1);
    const bool sub = m_state.workholding().tailstockType() == TailstockType::subSpindle;
    const DisplayPosition d2 = sub ? m_state.displayPosition(2) : DisplayPosition{};
    const std::array<double, 6> dro{d1.x, d1.y, d1.z, d2.x, d2.y, d2.z};
    // Stored as sent only when it reaches the page: a readout dropped while
    // there is no web view would otherwise stay wrong until the tool moves.
    if ((!c.dro || *c.dro != dro) && canSend()) {
        c.dro = dro;
        Call call(buffer(), Form::guarded, "setDroAbsolute");
        for (const double v : dro)
            call.fixed(v, 3);
        send(call.end());
    }
    const Point3 position = m_state.activeToolPosition();
    const bool moved = c.toolPosition != position;
    const SubSpindleSide& side = m_state.subSpindleSide();
    const Point3 channel2{m_state.subSpindle.subSpindleXPosition, side.slidePosition().y, side.slideToolZ()};
    const bool moved2 = c.channel2Position != channel2;
    // A position forgotten by a re-send is no motion: the rapid sound would
    // start with nothing moving and stay on until the next move.
    const bool heard = moved && c.toolPosition.has_value();
    const bool heard2 = moved2 && c.channel2Position.has_value();
    c.channel2Position = channel2;
    if (heard || heard2) {
        const bool rapid = (heard && m_state.rig(1).motionMode == ToolPathType::rapid)
                           || (heard2 && m_state.rig(2).motionMode == ToolPathType::rapid);
        if (rapid || c.rapid)
            send(Call(buffer(), Form::shortCircuit, "setRapidSound").boolean(rapid).end());
        c.rapid = rapid;
    }
    if (moved) {
        c.toolPosition = position;
        if (m_viewer.pageReady())
            send(Call(buffer(), Form::bare, "setAxisPosition")
                     .fixed(position.x, 3)
                     .fixed(position.y, 3)
                     .fixed(position.z, 3)
                     .end());
        syncHoles();
    }
}

void LatheViewSync::syncChannel2Tool()
{
    const int n = m_state.toolTable.turret(2).currentToolNumber();
    if (m_c->tool2 == n)
        return;
    const bool animate = m_c->tool2.has_value();
    m_c->tool2 = n;
    send(Call(buffer(), Form::guarded, "setActiveTool2").integer(n).boolean(animate).end());
    if (m_hooks.measureToolEnvelope)
        m_hooks.measureToolEnvelope(2);
    scheduleSync();
}

void LatheViewSync::syncChannel2Machine()
{
    if (!m_mounted || m_state.workholding().tailstockType() != TailstockType::subSpindle)
        return;
    Caches& c = *m_c;
    const SubSpindleState& sub = m_state.subSpindle;
    const SubSpindleSide& side = m_state.subSpindleSide();
    const double w = side.wPosition();
    if (differs(c.wAxis, w)) {
        send(Call(buffer(), Form::guarded, "setWAxis").fixed(w, 1).end());
        c.wAxis = w;
        if (side.part()) {
            c.diameter2 = -1.0;
            syncSubSpindlePart();
        }
    }
    const double rpm = sub.effectiveRpm.value_or(sub.speed);
    const double speed = sub.isRotating ? rpm : 0.0;
    sendFixedIfChanged(c.subSpeed, speed, Form::guarded, "setSpindleSpeed2", 1);
    const bool coolant2 = m_state.coolant.isSecondTurretOn;
    if (c.coolant2 != coolant2) {
        c.coolant2 = coolant2;
        send(Call(buffer(), Form::guarded, "setCoolant2").boolean(coolant2).end());
    }
    const bool doors = m_state.guards().doorsOpen();
    if (c.doors != doors) {
        c.doors = doors;
        send(Call(buffer(), Form::bare, doors ? "openDoors" : "closeDoors").end());
    }
    const DrivenTool& live2 = m_state.liveTool.turret(2);
    const bool cutting = (sub.isRotating || (live2.isActive && live2.speed > 0)) && channelCutRecently(2);
    send(Call(buffer(), Form::guarded, "setTurningChipsActive2").boolean(cutting).end());
    if (cutting || c.cutting2)
        send(Call(buffer(), Form::shortCircuit, "setCuttingSound")
                 .boolean(cutting)
                 .fixed(feedPerMinute(sub.feedRate, rpm), 0)
                 .integer(2)
                 .end());
    c.cutting2 = cutting;
    send(Call(buffer(), Form::guarded, "setTurret2Z").fixed(side.slideToolZ(), 1).end());
    send(Call(buffer(), Form::guarded, "setTurret2X").fixed(sub.subSpindleXPosition - 380.0, 1).end());
    send(Call(buffer(), Form::guarded, "setTurret2Y").fixed(side.slidePosition().y, 1).end());
    syncChannel2Tool();
}

void LatheViewSync::scheduleCAxisSync()
{
    if (m_cAxisPending || !m_mounted)
        return;
    m_cAxisPending = true;
    m_cAxisTask = core::ScopedTimer(m_scheduler, m_scheduler.singleShot(core::Milliseconds(0), [this] {
        m_cAxisPending = false;
        syncCAxes();
    }));
}

void LatheViewSync::syncCAxes()
{
    if (!m_mounted)
        return;
    const double c = m_state.spindle.cAxisAngle;
    sendFixedIfChanged(m_c->cAngle, c, Form::guarded, "setCAxisAngle", 3);
    if (m_state.workholding().tailstockType() != TailstockType::subSpindle)
        return;
    const double c2 = m_state.subSpindle.c2AxisAngle;
    sendFixedIfChanged(m_c->c2Angle, c2, Form::guarded, "setC2AxisAngle", 3);
}

void LatheViewSync::syncLiveTool()
{
    if (!m_mounted)
        return;
    const DrivenTool& t1 = m_state.liveTool.turret(1);
    const double rpm1 = t1.isActive ? (t1.isClockwise ? t1.speed : -t1.speed) : 0.0;
    if (differs(m_c->liveTool1, rpm1)) {
        m_c->liveTool1 = rpm1;
        std::string line = "[syncLiveTool] rpm1=";
        cnc::script::appendPlain(line, rpm1);
        line += std::string(" → 3D (active=") + (t1.isActive ? "true" : "false")
                + " dir=" + (t1.isClockwise ? "true" : "false") + ")";
        log(line);
        if (canSend())
            m_viewer.setLiveToolShown(static_cast<int>(std::lround(rpm1)));
        send(Call(buffer(), Form::shortCircuit, "setLiveToolSpeed").fixed(rpm1, 0).end());
    }
    const DrivenTool& t2 = m_state.liveTool.turret(2);
    const double rpm2 = t2.isActive ? t2.speed : 0.0;
    sendFixedIfChanged(m_c->liveTool2, rpm2, Form::guarded, "setLiveTool2Speed", 0);
}

void LatheViewSync::syncCoolant()
{
    if (!m_mounted)
        return;
    const bool on = m_state.coolant.isMistOn || m_state.coolant.isExternalOn;
    if (canSend())
        m_viewer.setCoolantShown(on);
    send(Call(buffer(), Form::bare, "setCoolant").boolean(on).end());
}

void LatheViewSync::applyHudSettings()
{
    if (!m_mounted)
        return;
    const double scale = m_viewSettings ? m_viewSettings->hudScale : 1.0;
    send(Call(buffer(), Form::shortCircuit, "setHudScale").fixed(scale, 2).end());
    send(Call(buffer(), Form::shortCircuit, "setHudCompact").raw("false").end());
    if (m_hooks.rebuildScreen)
        m_hooks.rebuildScreen();
}

void LatheViewSync::featurePoll()
{
    if (!m_mounted)
        return;
    if (m_state.workholding().tailstockType() == TailstockType::subSpindle)
        send(Call(buffer(), Form::guarded, "setWAxis").fixed(m_state.subSpindleSide().wPosition(), 1).end());
    const WorkpieceGeometry& part = activePart();
    const auto open = [](const auto& list) {
        return std::any_of(list.begin(), list.end(), [](const auto& f) { return !f.closed; });
    };
    if (open(part.radialSlots) || open(part.faceSlots) || open(part.faceSweeps) || open(part.rimNotches)) {
        m_c->radialSlots = m_c->faceSlots = m_c->faceSweeps = m_c->rimNotches = -1;
        syncChannel1Machine();
    }
}

}  // namespace dorvilex::lathe
