/*
 * Runs a profile's blocks once as a finishing cut, spread over many calls. The start function
 * stores the label numbers, the feed and the extracted blocks in the channel's G70 state, and the
 * continuation then reads that state on each call and makes at most one tool move. Step 0 goes
 * rapidly to the profile's beginning, step 1 works through the blocks and the points of their
 * arcs, and the last step clears the state. The caller repeats the continuation while it answers
 * true.
 */
#include "app/dialects/iso/WordValue.h"
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"
#include "app/lathe/interpreter/cycles/ProfileExtraction.h"

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

bool hasAxisWord(const GCodeCommand& b)
{
    return b.x || b.y || b.z || b.u || b.v || b.w || b.a || b.b || b.c;
}

}  // namespace

// Answers false, with the G70 state untouched, unless both P and Q are present. The extraction
// result is not tested here: an empty profile still starts the cycle, and the first continuation
// call ends it.
bool startFinishingCycleG70(const GCodeCommand& block, CycleOps& ops, ProfileBlockSource* source)
{
    auto& g = ops.cycles().g70;
    if (!block.p || !block.q) {
        EngineLog(ops.log) << "⚠️ G70: P e Q richiesti (P=inizio profilo, Q=fine profilo)";
        return false;
    }
    g.p = dialects::wordAsInt(*block.p);
    g.q = dialects::wordAsInt(*block.q);
    // The feed is fixed at the start, so a block without F keeps the feed that was active then.
    g.feed = block.f ? *block.f : ops.feedRate();
    {
        EngineLog log(ops.log);
        log << "🔧 G70: Ciclo finitura P=" << *g.p << " Q=" << *g.q << " F=";
        log.real(*g.feed);
    }
    extractProfile({"G70", g.p, g.q, true,
                    "⚠️ G70: Impossibile estrarre profilo (executor null o P/Q mancanti)", "da profilo "},
                   ops, source, g.profileBlocks);
    g.running = true;
    g.step = 0;
    g.blockIndex = 0;
    return true;
}

bool continueFinishingCycleG70(CycleOps& ops)
{
    auto& g = ops.cycles().g70;
    if (g.profileBlocks.empty()) {
        g.reset();
        EngineLog(ops.log) << "⚠️ G70: Nessun profilo da eseguire";
        return false;
    }
    const EnginePoint offset = ops.workOffset();
    const int zSign = ops.axisSign('Z');
    const double y = ops.machine.carrierPosition().y;
    // X words are diameters while the machine works in radii: X40 with an X offset of 100 gives 40
    // / 2 + 100 = 120.
    const auto targetX = [&](const GCodeCommand& b) -> std::optional<double> {
        if (!b.x)
            return std::nullopt;
        return *b.x / 2.0 + offset.x;
    };
    // With a Z offset of 200, sign -1 and no slide term, Z-10 gives 200 + 10 = 210.
    const auto targetZ = [&](const GCodeCommand& b) -> std::optional<double> {
        if (!b.z)
            return std::nullopt;
        return offset.z + *b.z * zSign + ops.slide();
    };
    const int count = static_cast<int>(g.profileBlocks.size());

    if (g.step == 0) {
        EngineLog(ops.log) << "🔧 G70: Step 0 - Rapido a inizio profilo";
        // Only the first block with an axis word counts. The block index stays at 0, so step 1
        // runs this block again.
        for (const auto& b : g.profileBlocks) {
            if (!hasAxisWord(b))
                continue;
            if (b.x || b.z) {
                const EnginePoint tip = ops.tip();
                ops.moveTo({targetX(b).value_or(tip.x), y, targetZ(b).value_or(tip.z)}, ToolPathType::rapid);
                EngineLog log(ops.log);
                log << "  Rapido a X=";
                log.real(b.x) << "Ø Z=";
                log.real(b.z) << "mm";
            }
            break;
        }
        g.step = 1;
        return true;
    }
    if (g.step == 1) {
        // The index leaves 0 during the first step 1 call, so the feed is set once, before any
        // cutting move.
        if (g.blockIndex == 0) {
            {
                EngineLog log(ops.log);
                log << "🔧 G70: Step 1 - Esecuzione profilo (" << count << " comandi) F=";
                log.fixed(g.feed.value_or(0.0), 3);
            }
            // The channel's own feed: on channel 2 the sub-spindle's.
            if (g.feed)
                ops.setCycleFeed(*g.feed);
        }
        // A pending arc is finished before the next block is read, one point per call. Once its
        // points run out, the same call goes on to the next block.
        if (g.hasArcPoints) {
            if (g.arcIndex < static_cast<int>(g.arcPoints.size())) {
                ops.moveTo(g.arcPoints[static_cast<std::size_t>(g.arcIndex++)], ToolPathType::feed);
                return true;
            }
            g.arcPoints.clear();
            g.hasArcPoints = false;
            g.arcIndex = 0;
        }
        if (g.blockIndex >= count) {
            EngineLog(ops.log) << "  → Profilo finitura completato (" << count << " comandi eseguiti)";
            g.blockIndex = 0;
            g.step = 2;
            return true;
        }
        while (g.blockIndex < count) {
            const GCodeCommand& b = g.profileBlocks[static_cast<std::size_t>(g.blockIndex++)];
            if (!hasAxisWord(b))
                continue;
            const auto a = targetX(b);
            const auto d = targetZ(b);
            const EnginePoint tip = ops.tip();
            const bool arc = (b.hasG(2) || b.hasG(3)) && (b.r || b.i || b.k);
            if (arc && ops.engine) {
                // A negative Z sign mirrors the plane and so reverses the turn: G02 then gives
                // true != true, counter-clockwise.
                const bool clockwise = b.hasG(2) != (zSign < 0);
                if (ops.engine->arcPoints(b, tip, a, d, ops.machine, clockwise, g.arcPoints, ops.channel())
                    && !g.arcPoints.empty()) {
                    EngineLog(ops.log)
                        << "🔵 G70 Arc " << (b.hasG(2) ? "G02" : "G03") << ": "
                        << static_cast<int>(g.arcPoints.size()) << " punti (batch intercettato)";
                    g.hasArcPoints = true;
                    ops.moveTo(g.arcPoints.front(), ToolPathType::feed);
                    // Point 0 has just been reached, so the next call resumes at 1.
                    g.arcIndex = 1;
                    return true;
                }
                g.arcPoints.clear();
                // No straight move in its place, as for the engine's own arcs.
                ops.machine.addAlarm(EngineAlarm{AlarmCode::arcError,
                                                 EngineAlarmSeverity::error,
                                                 "lathe.al_arc",
                                                 {{"code", b.hasG(2) ? "G02" : "G03"}},
                                                 ops.line()});
                // A failed arc ends the whole cycle, and the blocks after it are not run.
                g.reset();
                return false;
            }
            if (!a && !d)
                continue;
            ops.moveTo({a.value_or(tip.x), y, d.value_or(tip.z)},
                       b.hasG(0) ? ToolPathType::rapid : ToolPathType::feed);
            return true;
        }
        // Reached when the remaining blocks gave no move; the next call finds the index at the
        // count and closes the profile.
        return true;
    }
    EngineLog(ops.log) << "✅ G70: Ciclo finitura completato";
    g.reset();
    return false;
}

}  // namespace dorvilex::lathe
