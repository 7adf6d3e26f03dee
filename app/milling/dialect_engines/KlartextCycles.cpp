// The Klartext cycles: CYCL DEF and its Q parameters, CYCL CALL and M99,
// the old-style cycles with a sub-number, and the rectangular pocket 251.
#include "app/dialects/iso/IsoNumber.h"
#include "app/milling/dialect_engines/KlartextMillingInterpreter.h"
#include "app/milling/dialect_engines/PocketGenerators.h"

#include <cmath>

namespace dorvilex::milling {

namespace {

long long roundedMs(double seconds) { return std::llround(seconds * 1000.0); }

}  // namespace

void KlartextMillingInterpreter::cycleDef(const Block& block, std::vector<std::string>& lines)
{
    const int n = block.cycleNumber.value_or(0);
    if (!block.cycleSubNumber) {
        m_cycle = KlartextCycleDefinition{n, {}};
        m_legacyNumber.reset();
        m_legacyParams.clear();
        return;
    }
    const int m = *block.cycleSubNumber;
    if (m_legacyNumber != n) {
        m_legacyNumber = n;
        m_legacyParams.clear();
    }
    for (const auto& [word, text] : block.words.items())
        m_legacyParams[word] = value(text);
    auto param = [&](const char* word) {
        const auto it = m_legacyParams.find(word);
        return it == m_legacyParams.end() ? 0.0 : it->second;
    };
    switch (n) {
    case 7:
        if (m >= 3) {
            std::string line = "G52";
            appendWord(line, "X", param("X"));
            appendWord(line, "Y", param("Y"));
            appendWord(line, "Z", param("Z"));
            lines.push_back(std::move(line));
        }
        return;
    case 9: {
        const auto it = block.words.find("V");
        const double seconds = it ? value(*it) : 0.0;
        lines.push_back("G04 P" + std::to_string(roundedMs(seconds)));
        return;
    }
    case 10: {
        const double rot = param("ROT");
        if (std::fabs(rot) >= 1e-9) {
            std::string line = "G68 X0 Y0";
            appendWord(line, "R", rot);
            lines.push_back(std::move(line));
        } else {
            lines.emplace_back("G69");
        }
        return;
    }
    case 19:
        failTranslation("CYCL DEF 19 (piano di lavoro) non supportato sul simulatore");
    default:
        failTranslation("CYCL DEF " + std::to_string(n) + "." + std::to_string(m)
                        + " non supportato sul simulatore");
    }
}

void KlartextMillingInterpreter::cycleParam(const Block& block)
{
    const int n = block.parameterNumber.value_or(0);
    if (!m_cycle)
        failTranslation("Q" + std::to_string(n) + " senza un CYCL DEF prima");
    m_cycle->parameters[n] = value(block.parameterValue.value_or(""));
}

void KlartextMillingInterpreter::runActiveCycle(std::optional<double> x, std::optional<double> y,
                                                const Context& context, std::vector<std::string>& lines)
{
    if (!m_cycle)
        failTranslation("niente da chiamare: nessun CYCL DEF attivo");
    const KlartextCycleDefinition& cycle = *m_cycle;
    auto q = [&](int number, double fallback) {
        const auto it = cycle.parameters.find(number);
        return it == cycle.parameters.end() ? fallback : it->second;
    };
    std::string pos;
    if (x)
        appendWord(pos, "X", *x);
    if (y)
        appendWord(pos, "Y", *y);
    switch (cycle.number) {
    case 200:
    case 201:
    case 203: {
        const double clearance = q(200, 2), depth = q(201, 0), peck = std::fabs(q(202, 0)),
                     surface = q(203, 0);
        const double feed = q(206, 100), dwell = q(211, 0);
        std::string word = "G81";
        std::string extra;
        if (peck > 0 && peck < std::fabs(depth) - 1e-6) {
            word = "G83";
            appendWord(extra, "Q", peck);
        } else if (dwell > 0) {
            word = "G82";
            extra = " P" + std::to_string(roundedMs(dwell));
        }
        std::string line = "G98 " + word + pos;
        appendWord(line, "Z", surface + depth);
        appendWord(line, "R", clearance + surface);
        line += extra;
        appendWord(line, "F", feed);
        lines.push_back(std::move(line));
        lines.emplace_back("G80");
        return;
    }
    case 206:
    case 207: {
        std::string line = "G98 G84" + pos;
        appendWord(line, "Z", q(203, 0) + q(201, 0));
        appendWord(line, "R", q(200, 2) + q(203, 0));
        // Rigid tapping (207) gives the pitch, Q239: the feed follows the
        // spindle, one pitch a turn.
        const auto pitch = cycle.parameters.find(239);
        if (cycle.number == 207 && pitch != cycle.parameters.end())
            appendWord(line, "F", std::fabs(pitch->second) * context.machine.spindleSpeed());
        else
            appendWord(line, "F", q(206, 100));
        lines.push_back(std::move(line));
        lines.emplace_back("G80");
        return;
    }
    case 251:
        pocket251(x, y, context, lines);
        return;
    default:
        failTranslation("CYCL DEF " + std::to_string(cycle.number) + " non supportato sul simulatore");
    }
}

void KlartextMillingInterpreter::pocket251(std::optional<double> x, std::optional<double> y,
                                           const Context& context, std::vector<std::string>& lines)
{
    const KlartextCycleDefinition& cycle = *m_cycle;
    auto q = [&](int number, double fallback) {
        const auto it = cycle.parameters.find(number);
        return it == cycle.parameters.end() ? fallback : it->second;
    };
    const cnc::PlanePoint here = currentProgramPosition(context.machine, context.modal);
    const MillingPortTool* tool = context.machine.activeToolNumber() > 0
                                      ? context.machine.tool(context.machine.activeToolNumber())
                                      : nullptr;
    if (!tool)
        failTranslation("CYCL DEF 251: nessun utensile montato");
    const double r = tool->diameter / 2.0;
    RectPocket p;
    p.direction = q(351, 0) >= 1 ? 2 : 3;
    p.machining = 11;
    p.cornerRadius = q(220, 0);
    p.bottomZ = q(203, 0) + q(201, 0);
    p.sideAllowance = q(368, 0);
    p.floorAllowance = q(369, 0);
    p.plungeFeed = q(206, 100);
    p.millingFeed = q(207, 200);
    p.length = q(218, 0);
    p.plungeDepth = std::fabs(q(202, 0));
    p.stepover = q(370, 1) * r;
    p.centreX = x.value_or(here.u);
    p.centreY = y.value_or(here.v);
    p.surfaceZ = q(203, 0);
    p.retractZ = q(203, 0) + q(204, 10);
    p.clearance = q(200, 2);
    p.rotation = q(224, 0);
    p.toolRadius = r;
    p.width = q(219, 0);
    lines = generateRectPocket(p);
}

}  // namespace dorvilex::milling
