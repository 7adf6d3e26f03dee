// The parts, their workholding, the profiles and the feature lists on the 3D page.

#include <algorithm>
#include <array>
#include <cmath>

#include "app/cnc/view_sync/ScriptText.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/SectionOutline.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/lathe/view_sync/ProfilePayloads.h"
#include "app/lathe/view_sync/ViewSyncCaches.h"

namespace dorvilex::lathe {

using cnc::script::Call;
using cnc::script::Form;

namespace {

// Indexed by the numeric value of WorkpieceMaterialType, so the order here must follow the enum.
// Surplus names fail to compile, but missing ones leave empty strings at the end without a compile
// error.
constexpr std::array<std::string_view, kWorkpieceMaterialTypeCount> kMaterialNames{
    "steel",  "aluminum", "brass",       "copper",     "titanium",     "stainless",     "castIron",
    "bronze", "plastic",  "plasticBlue", "plasticRed", "plasticGreen", "plasticYellow", "plasticBlack"};

std::string_view materialName(WorkpieceMaterialType m) { return kMaterialNames[static_cast<std::size_t>(m)]; }

// A solid blank gives 0.0 whatever innerDiameter still holds, so callers can compare and send the
// result without looking at tubular themselves.
double boreOf(const StockSetup& s) { return s.tubular ? s.innerDiameter : 0.0; }

}  // namespace

// The counter is taken even when the page cannot receive the list now: it
// gets the whole part when it comes back.
template <class Cached, class Build>
void LatheViewSync::sendFeatureList(Cached& cached, int counter, std::string_view function, Build build)
{
    // A cache emptied by clearFeatureCaches equals no counter, so its list passes this test even
    // when the counter has not moved.
    if (cached == counter)
        return;
    cached = counter;
    if (!canSend())
        return;
    // m_payload is one scratch string shared by the senders of this class. It has to be cleared
    // before building and handed to send before another sender fills it.
    m_payload.clear();
    build(m_payload);
    send(Call(buffer(), Form::guarded, function).raw(m_payload).end());
}

// Makes the next syncSubSpindlePartFeatures treat these six lists as unsent. The threads are not
// among them: syncThreads compares their text instead of a counter.
void LatheViewSync::clearFeatureCaches()
{
    Caches& c = *m_c;
    c.faceHoles2.reset();
    c.radialHoles2.reset();
    c.faceSlots2.reset();
    c.rimNotches2.reset();
    c.faceSweeps2.reset();
    c.radialSlots2.reset();
}

// Sends the main profile unconditionally and without reporting to m_profileThrottle. syncPiece3D
// uses it as one step of a full resend; syncProfile is the route that goes with the throttle.
void LatheViewSync::sendProfile()
{
    m_payload.clear();
    appendProfileJson(m_payload, activePart(), m_state.rig(1).facedR, m_simplifier.get());
    send(Call(buffer(), Form::guarded, "setWorkpieceProfile").raw(m_payload).end());
}

// Compares nine values with the ones last sent and resends the whole set as soon as one differs.
// The early return for an unmounted page, an unready model or a removed workpiece comes before the
// caches are touched, so the change is still pending at the next call.
void LatheViewSync::syncPiece3D()
{
    const ChannelRig& rig = m_state.rig(1);
    if (!m_mounted || !m_glbReady || rig.workpieceRemoved)
        return;
    Caches& c = *m_c;
    const StockSetup& stock = rig.stock;
    const Workholding& w = m_state.workholding();
    const JawConfiguration& jaws = w.jawConfiguration();
    const double d = mainDiameter();
    const double len = stock.length;
    const double bore = boreOf(stock);
    const bool internalGrip = stock.internalGrip;
    const bool boring = w.softJawBoringActive();
    const double bored = jaws.boredDiameterMM;
    const int count = w.softJawBoringCount();
    const double openness = w.chuckOpennessPercent();
    const double zOffset = rig.workpieceZOffset;
    const double grip = stock.gripLength;
    if (!differs(c.diameter, d) && !differs(c.length, len) && !differs(c.bore, bore)
        && !differs(c.boredDiameter, bored) && !differs(c.openness, openness) && !differs(c.zOffset, zOffset)
        && c.internalGrip == internalGrip && c.boringActive == boring && c.boringCount == count)
        return;
    // The line reports the previous diameter and length out of the caches, so it has to be logged
    // before they are overwritten below.
    std::string line = "[syncPiece3D] SYNC diam=";
    const auto add = [&line](std::string_view label, double v) {
        line += label;
        cnc::script::appendPlain(line, v);
    };
    add("", d);
    add(" len=", len);
    add(" grip=", grip);
    add(" bore=", bore);
    add(" lastDiam=", c.diameter);
    add(" lastLen=", c.length);
    log(line);
    // Both values are read before the caches take the new state; otherwise the start, repeat and
    // end of boring could not be told apart.
    const bool wasBoring = c.boringActive.value_or(false);
    const std::optional<int> previousCount = c.boringCount;
    c.diameter = d;
    c.length = len;
    c.bore = bore;
    c.internalGrip = internalGrip;
    c.boringActive = boring;
    c.boredDiameter = bored;
    c.boringCount = count;
    c.openness = openness;
    c.zOffset = zOffset;

    const bool boringStarted = boring && !wasBoring;
    // A changed count while boring stays active means another boring pass. Going from 1 to 2
    // clears the jaw bore again but does not resend the mode, which is already on.
    const bool boringAgain = boring && wasBoring && previousCount != count;
    if (boringStarted) {
        send(Call(buffer(), Form::guarded, "clearJawBore").end());
        send(Call(buffer(), Form::guarded, "setJawBoringMode").boolean(true).end());
    } else if (boringAgain) {
        send(Call(buffer(), Form::guarded, "clearJawBore").end());
    } else if (!boring && wasBoring) {
        send(Call(buffer(), Form::guarded, "setJawBoringMode").boolean(false).end());
    }
    send(Call(buffer(), Form::bare, "setWorkpiece").fixed(d, 1).fixed(len, 1).fixed(grip, 1).end());
    send(Call(buffer(), Form::guarded, "setBoreDiameter").fixed(bore, 1).end());
    send(Call(buffer(), Form::guarded, "setChuckExpansion").boolean(internalGrip).end());
    // The profile and threads follow the new dimensions and bore. syncThreads refills m_payload,
    // so it may only run once the profile has been sent.
    sendProfile();
    syncThreads(1);
    // Without a positive sub spindle grip diameter the main diameter stands in: a grip of 0 with a
    // 60 mm part sends 60.0.
    const double grip2 = w.gripDiameter(Spindle::sub);
    send(Call(buffer(), Form::guarded, "setChuck2WorkpieceDiameter").fixed(grip2 > 0 ? grip2 : d, 1).end());
    // During soft jaw boring neither the grip nor the z offset is sent. Leaving boring flips
    // boringActive, which gets past the comparison above, so both go out then even if they have
    // not changed since.
    if (!boring) {
        if (jaws.type == JawType::soft && bored > 0) {
            send(Call(buffer(), Form::guarded, "setGripDiameter").fixed(bored, 1).end());
        } else {
            // The jaws close on the diameter the profile has between 0 and the grip length, on the
            // side chosen by internalGrip. When no positive diameter comes back, the openness
            // percentage positions the chuck instead.
            const double computed = m_state.mounting.profileDiameterInZone(rig.workpiece(), internalGrip, 0.0,
                                                                           stock.gripLength);
            if (computed > 0)
                send(Call(buffer(), Form::guarded, "setGripDiameter").fixed(computed, 1).end());
            else
                send(Call(buffer(), Form::guarded, "setChuckOpenness").fixed(openness, 1).end());
        }
        send(Call(buffer(), Form::guarded, "setWorkpieceZOffset").fixed(zOffset, 1).end());
    }
    // Comes last, after the mode, the bore reset and the workpiece have been sent, and only for a
    // new or repeated boring pass, not for other changes during one.
    if (boringStarted || boringAgain)
        send(Call(buffer(), Form::guarded, "setChuckDiameterBoring").fixed(250.0, 1).end());
}

// Handles removal and return of the main part first, then the part in the sub spindle. Removal is
// sent once as a workpiece of zero size, with mainRemoved remembering that this was done.
void LatheViewSync::syncSubSpindlePart()
{
    if (!m_mounted)
        return;
    Caches& c = *m_c;
    const bool removed = m_state.rig(1).workpieceRemoved;
    if (removed && !c.mainRemoved) {
        c.mainRemoved = true;
        send(Call(buffer(), Form::bare, "setWorkpiece").fixed(0.0, 1).fixed(0.0, 1).fixed(0.0, 1).end());
    } else if (!removed && c.mainRemoved) {
        c.mainRemoved = false;
        // Negative sizes match no real part, so syncPiece3D sees a difference and resends
        // everything. If it returns early because the model is not ready, the -1.0 values stay and
        // the next call tries again.
        c.diameter = c.length = -1.0;
        syncPiece3D();
    }
    const auto& part = m_state.subSpindleSide().part();
    if (!part) {
        // A positive cached diameter means the page still shows a part. Setting it to 0.0 stops
        // repeated removal calls and makes the next part differ, even one with the same dimensions
        // as the last.
        if (c.diameter2 > 0) {
            send(Call(buffer(), Form::guarded, "setWorkpiece2")
                     .fixed(0.0, 1)
                     .fixed(0.0, 1)
                     .fixed(0.0, 1)
                     .end());
            c.diameter2 = 0.0;
        }
        return;
    }
    const StockSetup& stock = m_state.rig(2).stock;
    const double d2 = 2.0 * stock.radius;
    const double len2 = stock.length;
    const double bore2 = boreOf(stock);
    const double grip2 = stock.gripLength;
    const int version = m_state.rig(2).profileVersion;
    // New dimensions resend size, bore, profile and all six feature lists; a new profile version
    // alone resends just the profile.
    const bool dimensions = differs(c.diameter2, d2) || differs(c.length2, len2) || differs(c.bore2, bore2)
                            || differs(c.grip2, grip2);
    if (dimensions || c.version2 != version) {
        c.diameter2 = d2;
        c.length2 = len2;
        c.bore2 = bore2;
        c.grip2 = grip2;
        c.version2 = version;
        if (dimensions) {
            send(Call(buffer(), Form::guarded, "setWorkpiece2")
                     .fixed(d2, 1)
                     .fixed(len2, 1)
                     .fixed(grip2, 1)
                     .end());
            send(Call(buffer(), Form::guarded, "setBoreDiameter2").fixed(bore2, 1).end());
            clearFeatureCaches();
        }
        if (canSend()) {
            m_payload.clear();
            appendProfileJson2(m_payload, part.get(), m_simplifier.get());
            send(Call(buffer(), Form::guarded, "setWorkpieceProfile2").raw(m_payload).end());
        }
    }
    syncSubSpindlePartFeatures();
}

// Returns before any counter is taken when there is no part or the page cannot receive, so changed
// lists stay pending here. Each list is then sent only if its own counter moved.
void LatheViewSync::syncSubSpindlePartFeatures()
{
    const auto& part = m_state.subSpindleSide().part();
    if (!part || !canSend())
        return;
    Caches& c = *m_c;
    const WorkpieceGeometry& g = *part;
    sendFeatureList(c.faceHoles2, g.faceHolesVersion, "setFaceHoles2",
                    [&](std::string& out) { appendFaceHolesJson(out, g.faceHoles); });
    sendFeatureList(c.radialHoles2, g.radialHolesVersion, "setRadialHoles2",
                    [&](std::string& out) { appendRadialHolesJson(out, g.radialHoles); });
    sendFeatureList(c.faceSlots2, g.faceSlotsVersion, "setFaceSlots2",
                    [&](std::string& out) { appendFaceSlotsJson(out, g.faceSlots); });
    sendFeatureList(c.rimNotches2, g.rimNotchesVersion, "setRimNotches2",
                    [&](std::string& out) { appendRimNotchesJson(out, g.rimNotches, g.rimOuterRadius); });
    sendFeatureList(c.faceSweeps2, g.faceSweepsVersion, "setFaceSweeps2",
                    [&](std::string& out) { appendFaceSweepsJson(out, g.faceSweeps); });
    sendFeatureList(c.radialSlots2, g.radialSlotsVersion, "setRadialSlots2",
                    [&](std::string& out) { appendRadialSlotsJson(out, g.radialSlots); });
    syncThreads(2);
}

// Channel 2 means the sub spindle part; every other value means the main part. Changes are found
// by comparing the generated text, so a difference that rounding hides, such as pitch 1.5 against
// 1.5001, sends nothing. Removing the last thread still sends, because the text becomes "[]".
void LatheViewSync::syncThreads(int channel)
{
    const bool second = channel == 2;
    const auto& subPart = m_state.subSpindleSide().part();
    if (second && !subPart)
        return;
    m_payload.clear();
    appendThreadsJson(m_payload, second ? subPart->threads : activePart().threads);
    std::string& sent = second ? m_c->threads2 : m_c->threads;
    if (m_payload == sent)
        return;
    sent = m_payload;
    send(Call(buffer(), Form::guarded, second ? "setThreads2" : "setThreads").raw(m_payload).end());
}

void LatheViewSync::scheduleProfileSync()
{
    // When request returns true the sync runs at once. The callback checks m_mounted for itself,
    // since the page may have gone by the time it is called.
    if (m_profileThrottle.request([this] {
            if (m_mounted)
                syncProfile();
        }))
        syncProfile();
}

void LatheViewSync::syncProfile()
{
    // Reported here and not in scheduleProfileSync, so that direct calls to syncProfile count for
    // the throttle as well.
    m_profileThrottle.ran();
    m_payload.clear();
    appendProfileJson(m_payload, activePart(), m_state.rig(1).facedR, m_simplifier.get());
    std::string line = "[syncProfile] v=" + std::to_string(m_state.rig(1).profileVersion) + " → 3D ("
                       + std::to_string(m_payload.size()) + " byte)";
    log(line);
    send(Call(buffer(), Form::guarded, "setWorkpieceProfile").raw(m_payload).end());
    syncThreads(1);
}

void LatheViewSync::syncActiveFeatures()
{
    Caches& c = *m_c;
    const std::int64_t now = m_scheduler.monotonicMs();
    // The gate is read once for the whole pass. A list that stamps it therefore cannot hold back
    // the lists after it, and all that changed go out together.
    const bool allowed = c.featureGate.open(now);
    const WorkpieceGeometry& g = activePart();
    const auto list = [this](int& cached, int counter, bool allowed, cnc::SendGate* gate,
                             std::string_view function, auto build) {
        // A list held back by the gate does not take its counter, so it remains due and a later
        // call sends it. Unchanged lists return before the stamp and do not use up the gate.
        if (cached == counter || !allowed)
            return;
        if (gate)
            gate->stamp(m_scheduler.monotonicMs());
        sendFeatureList(cached, counter, function, build);
    };
    list(c.faceSlots, g.faceSlotsVersion, allowed, &c.featureGate, "setFaceSlots",
         [&](std::string& out) { appendFaceSlotsJson(out, g.faceSlots); });
    // Rim notches neither wait for the gate nor stamp it, so they are sent as soon as their
    // counter moves.
    list(c.rimNotches, g.rimNotchesVersion, true, nullptr, "setRimNotches",
         [&](std::string& out) { appendRimNotchesJson(out, g.rimNotches, g.rimOuterRadius); });
    list(c.faceSweeps, g.faceSweepsVersion, allowed, &c.featureGate, "setFaceSweeps",
         [&](std::string& out) { appendFaceSweepsJson(out, g.faceSweeps); });
    list(c.radialSlots, g.radialSlotsVersion, allowed, &c.featureGate, "setRadialSlots",
         [&](std::string& out) { appendRadialSlotsJson(out, g.radialSlots); });
}

// Holes bypass featureGate: each list goes out on the first call after its counter changes.
void LatheViewSync::syncHoles()
{
    Caches& c = *m_c;
    const WorkpieceGeometry& g = activePart();
    sendFeatureList(c.faceHoles, g.faceHolesVersion, "setFaceHoles",
                    [&](std::string& out) { appendFaceHolesJson(out, g.faceHoles); });
    sendFeatureList(c.radialHoles, g.radialHolesVersion, "setRadialHoles",
                    [&](std::string& out) { appendRadialHolesJson(out, g.radialHoles); });
}

void LatheViewSync::syncChuck(int channel)
{
    if (channel != 2) {
        const bool clamped = m_state.workholding().chuckClamped();
        if (m_c->chuck1Clamped == clamped)
            return;
        m_c->chuck1Clamped = clamped;
        send(Call(buffer(), Form::guarded, clamped ? "clampChuck" : "unclampChuck").end());
        return;
    }
    // Returns before the caches are touched, so the clamp state is still compared afresh once the
    // sub spindle is selected.
    if (m_state.workholding().tailstockType() != TailstockType::subSpindle)
        return;
    const bool clamped = m_state.subSpindle.isClamped;
    // An open chuck is cached with -1.0, so changes to the grip diameter while it is open send
    // nothing. A new diameter while clamped sends both the diameter and the clamp call again.
    const double diameter = clamped ? m_state.subSpindleSide().grip().diameter : -1.0;
    if (m_c->chuck2Clamped == clamped && !differs(m_c->chuck2Diameter, diameter))
        return;
    m_c->chuck2Clamped = clamped;
    m_c->chuck2Diameter = diameter;
    if (clamped) {
        send(Call(buffer(), Form::guarded, "setChuck2ClampDiameter").fixed(diameter, 1).end());
        send(Call(buffer(), Form::guarded, "clampChuck2").end());
    } else {
        send(Call(buffer(), Form::guarded, "unclampChuck2").end());
    }
}

void LatheViewSync::syncMaterial(int channel)
{
    const bool second = channel == 2;
    const WorkpieceMaterialType m = m_state.rig(second ? 2 : 1).stock.material;
    // An empty optional equals no material, so the first call for a part sends even if its
    // material is the first in the enum.
    std::optional<WorkpieceMaterialType>& sent = second ? m_c->material2 : m_c->material;
    if (sent == m)
        return;
    sent = m;
    send(Call(buffer(), Form::guarded, second ? "setWorkpieceMaterial2" : "setWorkpieceMaterial")
             .quoted(materialName(m))
             .end());
}

// Sends without comparing, so it can also repeat the current mode; syncTailstock is the variant
// that skips an unchanged type. The second chuck's visibility follows from the same type and goes
// along with it.
void LatheViewSync::sendTailstockMode()
{
    const TailstockType type = m_state.workholding().tailstockType();
    send(Call(buffer(), Form::bare, "setTailstockMode").quoted(valueName(type)).end());
    send(Call(buffer(), Form::guarded, "setCan2Visible").boolean(type == TailstockType::subSpindle).end());
}

void LatheViewSync::syncTailstock()
{
    const TailstockType type = m_state.workholding().tailstockType();
    if (m_c->tailstock == type)
        return;
    m_c->tailstock = type;
    sendTailstockMode();
}

// Keeps no cache: every call sends either the engage or the retract call, so the caller decides
// when one is due.
void LatheViewSync::syncTailstockEngagement()
{
    if (m_state.workholding().tailstockAdvanced())
        send(Call(buffer(), Form::bare, "engageTailstock").fixed(50.0, 2).fixed(14.0, 2).end());
    else
        send(Call(buffer(), Form::bare, "retractTailstock").end());
}

}  // namespace dorvilex::lathe
