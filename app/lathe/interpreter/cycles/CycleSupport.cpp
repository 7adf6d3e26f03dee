#include "app/lathe/interpreter/cycles/CycleSupport.h"

#include "app/cnc/geometry/ArcPoints.h"

#include "app/dialects/iso/WordValue.h"
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/LatheInterpreter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string real(double v) { return core::formatDouble(v); }

std::string integer(double v) { return std::to_string(dialects::wordAsInt(v)); }

}  // namespace

void CycleOps::setCycleFeed(double feed)
{
    if (state.channel == 2)
        machine.perform(MachineAction::setSubSpindleFeedRate, feed);
    else
        machine.perform(MachineAction::setSpindleFeedRate, std::clamp(feed, 0.0, 10000.0));
}

void CycleOps::moveTo(const EnginePoint& tip, ToolPathType kind)
{
    machine.markMoveTarget(tip);
    machine.moveToolTip(tip, kind);
}

void CycleOps::raise(const std::vector<EngineAlarm>& alarms)
{
    for (const auto& alarm : alarms)
        machine.addAlarm(alarm);
}

void CycleOps::raiseCycleError(std::string_view cycle, std::string detail)
{
    (EngineLog(log) << "❌ " << cycle << ": ") << detail;
    machine.addAlarm(EngineAlarm{AlarmCode::invalidParameter,
                                 EngineAlarmSeverity::error,
                                 "lathe.al_cycleLimit",
                                 {{"cycle", std::string(cycle)}, {"detail", std::move(detail)}},
                                 line()});
}

// --- words -----------------------------------------------------------------

double readImplicitDecimal(char letter, std::string_view raw, double value)
{
    // The block text is upper case with its comments already stripped, so a
    // point inside a comment never counts.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != letter || (i > 0 && isCapital(raw[i - 1])))
            continue;
        std::size_t j = i + 1;
        while (j < raw.size() && (raw[j] == ' ' || raw[j] == '\t'))
            ++j;
        if (j < raw.size() && raw[j] == '-')
            ++j;
        std::size_t digits = j;
        while (digits < raw.size() && isDigit(raw[digits]))
            ++digits;
        if (digits < raw.size() && raw[digits] == '.'
            && (digits > j || (digits + 1 < raw.size() && isDigit(raw[digits + 1]))))
            return value;
    }
    return value / 1000.0;
}

std::optional<double> readOptionalImplicitDecimal(char letter, std::string_view raw,
                                                  const std::optional<double>& value)
{
    if (!value)
        return std::nullopt;
    return readImplicitDecimal(letter, raw, *value);
}

std::optional<std::string_view> findG76PWord(std::string_view raw)
{
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != 'P' || (i > 0 && isCapital(raw[i - 1])))
            continue;
        std::size_t j = i + 1;
        while (j < raw.size() && (raw[j] == ' ' || raw[j] == '\t'))
            ++j;
        std::size_t end = j;
        while (end < raw.size() && isDigit(raw[end]))
            ++end;
        // The whole digit run is the word: "P0100605." is a decimal P, not "010060".
        if (end > j && (end == raw.size() || raw[end] != '.'))
            return raw.substr(j, end - j);
    }
    return std::nullopt;
}

std::optional<double> threadLead(const GCodeCommand& block)
{
    if (block.f)
        return block.f;
    const std::string_view raw = block.raw;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != 'E' || (i > 0 && isCapital(raw[i - 1])))
            continue;
        std::size_t j = i + 1;
        while (j < raw.size() && (raw[j] == ' ' || raw[j] == '\t'))
            ++j;
        std::size_t end = j;
        while (end < raw.size() && (isDigit(raw[end]) || raw[end] == '.'))
            ++end;
        if (end > j && isDigit(raw[end - 1])) {
            double value = 0.0;
            const auto [ptr, ec] = std::from_chars(raw.data() + j, raw.data() + end, value);
            if (ec == std::errc() && ptr == raw.data() + end)
                return value;
        }
    }
    return std::nullopt;
}

std::pair<std::optional<double>, std::optional<double>> resolveCycleTarget(const GCodeCommand& block,
                                                                           const CycleOps& ops)
{
    const EnginePoint tip = ops.tip();
    const EnginePoint offset = ops.workOffset();
    std::optional<double> x = block.x;
    if (!x && block.u)
        x = *block.u + (tip.x - offset.x) * 2.0 * ops.axisSign('X');
    std::optional<double> z = block.z;
    if (!z && block.w)
        z = *block.w + (tip.z - offset.z - ops.slide()) * ops.axisSign('Z');
    return {x, z};
}

// --- block checks --------------------------------------------------------------

namespace {

EngineAlarm missing(const LatheMachine& m, std::string_view key, std::string cycle, int line)
{
    return missingParameterAlarm(m.translate(key), std::move(cycle), line);
}

EngineAlarm invalid(const LatheMachine& m, std::string param, std::string_view key, int line,
                    std::vector<std::pair<std::string, std::string>> args = {})
{
    return invalidParameterAlarm(std::move(param), m.translate(key, args), line);
}

void checkRoughingBlock(const GCodeCommand& block, bool hasStoredDepth, const char* cycle,
                        const std::optional<double>& block1Depth, const char* depthWord, int line,
                        const LatheMachine& m, std::vector<EngineAlarm>& out)
{
    if (block.p && block.q) {
        if (block.d && std::abs(readImplicitDecimal('D', block.raw, *block.d)) == 0.0)
            out.push_back(invalid(m, "D", "lathe.gv_depthPosD", line, {{"d", real(*block.d)}}));
        if (!block.d && !hasStoredDepth)
            out.push_back(EngineAlarm{AlarmCode::missingParameter,
                                      EngineAlarmSeverity::error,
                                      "lathe.gv_noBlock1",
                                      {{"cycle", cycle}, {"depth", depthWord}},
                                      line});
        if (*block.p >= *block.q)
            out.push_back(invalid(m, "P/Q", "lathe.gv_pLessQ", line,
                                  {{"v1", integer(*block.p)}, {"v2", integer(*block.q)}}));
    } else if (!block.p && !block.q && block1Depth && *block1Depth <= 0.0) {
        // Whole keys, so that the check of the translation files finds them.
        const bool u = depthWord[0] == 'U';
        out.push_back(invalid(m, depthWord, u ? "lathe.gv_depthPosU" : "lathe.gv_depthPosW", line,
                              {{u ? "u" : "w", real(*block1Depth)}}));
    }
}

}  // namespace

std::vector<EngineAlarm> checkG70Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    if (!block.p)
        out.push_back(missing(m, "lathe.gv_pStart", "G70", line));
    if (!block.q)
        out.push_back(missing(m, "lathe.gv_qEnd", "G70", line));
    if (block.p && block.q && *block.p >= *block.q)
        out.push_back(invalidParameterAlarm(
            "P/Q", "P (" + integer(*block.p) + ") deve essere < Q (" + integer(*block.q) + ")", line));
    return out;
}

std::vector<EngineAlarm> checkG71Block(const GCodeCommand& block, const LatheChannelState& state, int line,
                                       const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    checkRoughingBlock(block, state.cycles.g71.depth.has_value(), "G71", block.u, "U", line, m, out);
    return out;
}

std::vector<EngineAlarm> checkG72Block(const GCodeCommand& block, const LatheChannelState& state, int line,
                                       const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    checkRoughingBlock(block, state.cycles.g72.depth.has_value(), "G72", block.w, "W", line, m, out);
    return out;
}

std::vector<EngineAlarm> checkG73Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    if (block.p && block.q && *block.p >= *block.q)
        out.push_back(invalid(m, "P/Q", "lathe.gv_pLessQ", line,
                              {{"v1", integer(*block.p)}, {"v2", integer(*block.q)}}));
    return out;
}

std::vector<EngineAlarm> checkG74Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    if (!block.z && !block.w && !block.r)
        out.push_back(missing(m, "lathe.gv_zTarget", "G74", line));
    return out;
}

std::vector<EngineAlarm> checkG75Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    if (!block.x && !block.u && !block.r && !block.z && !block.w)
        out.push_back(missing(m, "lathe.gv_xTarget", "G75", line));
    return out;
}

std::vector<EngineAlarm> checkG76Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    const bool axis = block.x || block.u || block.z || block.w;
    if (block.p && !axis) {
        const auto digits = findG76PWord(block.raw);
        if (!digits || digits->size() != 6) {
            const std::string shown = digits ? std::string(*digits) : real(*block.p);
            out.push_back(invalid(m, "P", "lathe.gv_g76P6", line, {{"p", shown}}));
        }
        return out;
    }
    if (!axis)
        return out;
    if (!block.x && !block.u)
        out.push_back(missing(m, "lathe.gv_xTarget", "G76 Block2", line));
    if (!block.z && !block.w)
        out.push_back(missing(m, "lathe.gv_zTarget", "G76 Block2", line));
    const auto lead = threadLead(block);
    if (!lead)
        out.push_back(missing(m, "lathe.gv_fPitch", "G76 Block2", line));
    else if (*lead <= 0.0)
        out.push_back(invalid(m, "F", "lathe.gv_g76Pitch", line, {{"pitch", real(*lead)}}));
    if (!block.p && !block.k)
        out.push_back(missing(m, "lathe.gv_g76ThreadHeight", "G76 Block2", line));
    const auto& firstCut = block.q ? block.q : block.d;
    if (!firstCut)
        out.push_back(missing(m, "lathe.gv_g76FirstCut", "G76 Block2", line));
    else if (readImplicitDecimal(block.q ? 'Q' : 'D', block.raw, *firstCut) <= 0.0)
        out.push_back(invalid(m, "Q", "lathe.gv_g76Q", line));
    return out;
}

std::vector<EngineAlarm> checkG83Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    if ((block.z || block.w) && block.f && *block.f <= 0.0)
        out.push_back(invalid(m, "F", "lathe.gv_feedG83", line));
    return out;
}

namespace {

// A tap's F is its pitch: a missing or non-positive one is refused.
void checkTapPitch(const GCodeCommand& block, int line, const LatheMachine& m, const char* missingKey,
                   const char* notPositiveKey, std::vector<EngineAlarm>& out)
{
    if (!block.f)
        out.push_back(invalid(m, "F", missingKey, line));
    else if (*block.f <= 0.0)
        out.push_back(invalid(m, "F", notPositiveKey, line, {{"f", real(*block.f)}}));
}

}  // namespace

std::vector<EngineAlarm> checkG84Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    if (block.x && !block.z) {
        out.push_back(invalid(m, "X", "lathe.gv_g84Axial", line));
    } else if (block.z || block.w) {
        checkTapPitch(block, line, m, "lathe.gv_g84NoF", "lathe.gv_tapPitchG84", out);
    }
    return out;
}

std::vector<EngineAlarm> checkG85Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    if (block.x && !block.z)
        out.push_back(invalid(m, "X", "lathe.gv_g85Axial", line));
    return out;
}

std::vector<EngineAlarm> checkG88Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    if (block.x || block.u)
        checkTapPitch(block, line, m, "lathe.gv_g88NoF", "lathe.gv_tapPitchG88", out);
    return out;
}

std::vector<EngineAlarm> checkG89Block(const GCodeCommand& block, int line, const LatheMachine& m)
{
    std::vector<EngineAlarm> out;
    if (block.z && !block.x)
        out.push_back(invalid(m, "Z", "lathe.gv_g89Radial", line));
    else if (block.x && block.f && *block.f <= 0.0)
        out.push_back(invalid(m, "F", "lathe.gv_g89Feed", line, {{"f", real(*block.f)}}));
    return out;
}

// --- profile -----------------------------------------------------------------

void reportMissingProfileLabel(std::string_view cycle, int p, int q, const ProfileBlockSource& source,
                               CycleOps& ops)
{
    const int line = ops.line();
    const auto test = [&](int label, const char* which) {
        if (source.hasSequenceLabel(label, ops.channel()))
            return;
        (EngineLog(ops.log) << "❌ " << cycle << ": N" << label << " (" << which
                            << ") non trovato nel programma");
        ops.machine.addAlarm(EngineAlarm{AlarmCode::sequenceNotFound,
                                         EngineAlarmSeverity::error,
                                         "lathe.al_seqNotFound",
                                         {{"seq", std::to_string(label)}},
                                         line});
    };
    test(p, "P");
    test(q, "Q");
}

namespace {

// True when `angle` lies strictly inside the sweep from `start`.
bool withinSweep(double angle, double start, double sweep)
{
    constexpr double turn = 2.0 * 3.14159265358979323846;
    double d = std::fmod(sweep >= 0.0 ? angle - start : start - angle, turn);
    if (d < 0.0)
        d += turn;
    return d > 0.0 && d < std::abs(sweep);
}

}  // namespace

std::optional<int> motionCodeOf(const GCodeCommand& block)
{
    for (int g = 0; g <= 3; ++g)
        if (block.hasG(g))
            return g;
    return std::nullopt;
}

ProfileArcFrame profileArcFrame(const CycleOps& ops)
{
    // Channel 2's arcs are solved in the machine's own Z, as the engine does.
    return {ops.axisSign('X'), ops.axisSign('Z'), ops.channel() == 2 ? 1 : ops.machine.arcZSign()};
}

ArcBulge profileArcBulge(const GCodeCommand& block, bool clockwise, double x0, double z0, double x1,
                         double z1, const ProfileArcFrame& frame)
{
    // The engine's frame: X as a radius with its sign, Z turned by the arc sign.
    const double zTurn = frame.zSign * frame.arcZSign;
    const cnc::PlanePoint from{frame.xSign * x0 / 2.0, zTurn * z0};
    const cnc::PlanePoint to{frame.xSign * x1 / 2.0, zTurn * z1};
    const bool positive = cnc::sweepsPositive(cnc::ArcPlane::zx, clockwise);
    cnc::ArcSolution solved;
    if (block.r)
        solved = cnc::solveArcByRadius(from, to, *block.r, positive);
    else if (block.i || block.k)
        solved = cnc::solveArcByCentre(
            from, to, {from.u + block.i.value_or(0.0) * frame.xSign, from.v + block.k.value_or(0.0) * zTurn},
            positive);
    if (!solved.ok() || (!block.r && !block.i && !block.k))
        return {};
    const cnc::PlaneArc& arc = solved.arc;
    // Past an end by more than the arcs' own tolerance: a centre given by I
    // and K may sit 0.01 mm off the end's radius.
    constexpr double tolerance = 0.01 + 1e-6;
    constexpr double quarter = 3.14159265358979323846 / 2.0;
    const auto past = [&](double angle, double value, double a, double b) {
        return withinSweep(angle, arc.startAngle, arc.sweep)
               && (value > std::max(a, b) + tolerance || value < std::min(a, b) - tolerance);
    };
    ArcBulge bulge;
    bulge.x = past(0.0, arc.centre.u + arc.radius, from.u, to.u)
              || past(2.0 * quarter, arc.centre.u - arc.radius, from.u, to.u);
    bulge.z = past(quarter, arc.centre.v + arc.radius, from.v, to.v)
              || past(3.0 * quarter, arc.centre.v - arc.radius, from.v, to.v);
    return bulge;
}

LatheCycleProfile profilePointsFromBlocks(const std::vector<GCodeCommand>& blocks, double startX,
                                          double startZ)
{
    std::vector<G73ProfileBlockRecord> records;
    records.reserve(blocks.size());
    for (const auto& block : blocks)
        records.push_back({motionCodeOf(block), block.x, block.z});
    return profileMovesFromBlocks(records, startX, startZ);
}

LatheCycleProfile profileMovesFromBlocks(const std::vector<G73ProfileBlockRecord>& records, double startX,
                                         double startZ)
{
    LatheCycleProfile out;
    out.reserve(records.size());
    int motion = 1;
    double x = startX;
    double z = startZ;
    for (const auto& record : records) {
        if (record.motion)
            motion = *record.motion;
        if (!record.x && !record.z)
            continue;
        if (record.x)
            x = *record.x;
        if (record.z)
            z = *record.z;
        out.push_back({x, z, motion});
    }
    return out;
}

std::vector<PatternPassOffset> patternPassOffsets(int n, double i, double k)
{
    n = std::clamp(n, 1, 200);
    if (n == 1)
        return {{0.0, 0.0}};
    std::vector<PatternPassOffset> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double f = static_cast<double>(n - 1 - j) / (n - 1);
        out.push_back({i * f, k * f});
    }
    return out;
}

double patternEntryDiameter(const LatheCycleProfile& moves, double start, double i)
{
    double best = start;
    for (const auto& m : moves) {
        const double x = m.x + 2.0 * i;
        if (std::isnan(x) || std::isnan(best))
            return std::nan("");
        best = std::max(best, x);
    }
    return best;
}

void readRoughingDepthBlock(const char* head, double depthWord, const dialects::GCodeCommand& block,
                            RoughingCycle& g, CycleOps& ops, const char* depthText)
{
    g.depth = std::abs(depthWord);
    g.retract = block.r ? std::abs(*block.r) : 0.5;
    EngineLog log(ops.log);
    log << head;
    log.real(depthWord) << " R";
    log.real(block.r) << " (profondità=";
    log.real(*g.depth) << depthText;
    log.real(*g.retract) << "mm)";
}

}  // namespace dorvilex::lathe
