/*
 * Checks an axial hole, works out its peck depths and time, and writes the program as lines of
 * text. generateDrillCycle validates first and computes second, because the time estimate divides
 * by the feed. The cycle option selects the G-codes, while the peck type decides how many depths
 * are computed; these appear as comments in the G83 and G73 programs and as real moves in the
 * manual one. drillStationFor stands apart and finds a turret station by diameter. Nothing is kept
 * between calls.
 */
#include "app/lathe_cam/drilling/DrillCycle.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cam {

namespace {

std::string f1(double v) { return dialects::fixedPostNumber(v, 1); }
std::string f3(double v) { return dialects::fixedPostNumber(v, 3); }
// Whole milliseconds for the P word of G04: 0.5 s becomes "500".
std::string millis(double seconds) { return std::to_string(std::lround(seconds * 1000)); }

// The kind of hole in the program's comment, in its language.
std::string typeLabel(TipoForatura t, dialects::PostLanguage language)
{
    // Both tables are indexed by the enum's value, so their order must match TipoForatura, and a
    // new kind needs an entry in each or the lookup runs past the end.
    static const char* const italian[] = {"passante", "cieca", "centratura"};
    static const char* const english[] = {"through", "blind", "spot"};
    return (language == dialects::PostLanguage::italian ? italian : english)[static_cast<int>(t)];
}

}  // namespace

double defaultPeckIncrement(double diameter)
{
    // A drill of 4 mm gets 2 mm, one of 10 gets 4 and one of 20 gets 6. The clamp acts at the
    // extremes: 1.5 mm would give 0.75 and is raised to 1, while 40 mm would give 12 and is cut to
    // 10.
    const double factor = diameter < 5 ? 0.5 : diameter < 15 ? 0.4 : 0.3;
    return std::clamp(diameter * factor, 1.0, 10.0);
}

// The rules run in order and the first broken one is returned, so a hole with several faults
// reports them one at a time.
std::optional<std::string> validateDrillCycle(const DrillCycleParameters& p)
{
    if (p.diameter <= 0)
        return "ui.cl_vHoleDiameter";
    if (p.depth <= 0)
        return "ui.cl_vTotalDepth";
    // X0 is the usual place of an axial hole, on the spindle's axis.
    if (p.x < 0)
        return "ui.cl_vXCoord";
    if (std::fabs(p.zEnd - p.zStart) <= 0)
        return "ui.cl_vHoleLength";
    if (p.feed <= 0)
        return "ui.cl_vFeed";
    if (p.spindleSpeed < 1)
        return "ui.cl_vSpindle";
    if (p.dwell < 0)
        return "ui.cl_vDwell";
    // An unset increment passes, since computeDrillCycle replaces it with the default for the
    // diameter.
    if (p.peckIncrement && *p.peckIncrement <= 0)
        return "L'incremento peck deve essere maggiore di zero";
    // Pecking needs a depth of at least three diameters: for a 10 mm hole 30 passes and 29 does
    // not. Like the other rules, this one stops generateDrillCycle.
    if (p.peckType != TipoPeck::nessuno && p.depth < 3 * p.diameter)
        return "ui.cl_vPeckAdvice";
    return std::nullopt;
}

DrillCycleResult computeDrillCycle(const DrillCycleParameters& p)
{
    DrillCycleResult r;
    r.increment = p.peckIncrement.value_or(defaultPeckIncrement(p.diameter));
    // Used only in the header comment of a G73 program; the cycle's own block does not carry it.
    r.retract = p.diameter < 6 ? 1.0 : p.diameter < 12 ? 1.5 : 2.0;
    if (p.peckType == TipoPeck::nessuno) {
        r.peckDepths = {p.depth};
    } else {
        double d = 0;
        // The 0.001 tolerance keeps rounding in the sum from adding a sliver of a last peck. With
        // a 10 mm drill and a depth of 30, the increment of 4 gives 4, 8, 12, 16, 20, 24, 28 and
        // 30, so the last step is only 2.
        while (d < p.depth - 0.001 && r.peckDepths.size() < 100) {
            d = std::min(d + r.increment, p.depth);
            r.peckDepths.push_back(d);
        }
    }
    r.peckCount = static_cast<int>(r.peckDepths.size());
    double previous = 0;
    for (const double d : r.peckDepths) {
        r.peckIncrements.push_back(d - previous);
        previous = d;
    }
    // Each peck adds 1 s in the standard type and 0.3 s in the high-speed one.
    const double peckTerm = p.peckType == TipoPeck::standard       ? r.peckCount
                            : p.peckType == TipoPeck::altaVelocita ? 0.3 * r.peckCount
                                                                   : 0.0;
    // The feed is in mm/min, hence the 60. Depth 30 at feed 80 takes 22.5 s; 8 standard pecks and
    // a dwell of 0.5 bring it to 31 s.
    r.estimatedTime = p.depth / p.feed * 60 + peckTerm + p.dwell;
    return r;
}

std::optional<int> drillStationFor(const std::vector<TurretDrill>& drills, double holeDiameter)
{
    // A hundredth and a hair: a drill of 10.01 still makes a hole of 10.
    constexpr double kFit = 0.01 + 1e-9;
    // Table order decides between drills of equal fit. Stations outside 1 to 99 are passed over,
    // as generateDrillCycle would refuse them.
    for (const TurretDrill& d : drills)
        if (d.station >= 1 && d.station <= 99 && std::fabs(d.diameter - holeDiameter) <= kFit)
            return d.station;
    return std::nullopt;
}

core::Result<std::vector<std::string>> generateDrillCycle(const DrillProgramOptions& o,
                                                          const DrillCycleParameters& p,
                                                          dialects::PostLanguage language)
{
    using R = core::Result<std::vector<std::string>>;
    if (const auto fault = validateDrillCycle(p))
        return R::failure("Parametri non validi: " + *fault);
    // A two-digit station, as the turret's T word takes it.
    if (o.toolNumber < 1 || o.toolNumber > 99)
        return R::failure("Parametri non validi: T" + std::to_string(o.toolNumber) + " (1-99)");
    const std::string station = (o.toolNumber < 10 ? "0" : "") + std::to_string(o.toolNumber);
    const std::string tool = "T" + station + station;
    const DrillCycleResult r = computeDrillCycle(p);
    const auto ie = [language](const char* it, const char* en) {
        return std::string(language == dialects::PostLanguage::italian ? it : en);
    };
    const std::string rule = "(====================================)";
    // The height for positioning and for the returns out of the hole, 2 mm above the R plane: a
    // zStart of 2 gives Z4.000.
    const double clearance = p.zStart + 2.0;
    std::string title, cycleComment;
    switch (o.cycle) {
    case TipoCicloForatura::g81:
        title = ie("CICLO FORATURA G81", "DRILLING CYCLE G81");
        cycleComment = ie("Ciclo G81 - Foratura diretta", "Cycle G81 - straight drilling");
        break;
    case TipoCicloForatura::g83:
        title = ie("CICLO FORATURA G83 - PECK DRILLING", "DRILLING CYCLE G83 - PECK DRILLING");
        cycleComment = ie("Ciclo G83 - Peck drilling con scarico truciolo",
                          "Cycle G83 - peck drilling with chip evacuation");
        break;
    case TipoCicloForatura::g73:
        title = ie("CICLO FORATURA G73 - HIGH-SPEED PECK", "DRILLING CYCLE G73 - HIGH-SPEED PECK");
        cycleComment = ie("Ciclo G73 - Peck drilling alta velocità", "Cycle G73 - high-speed peck drilling");
        break;
    case TipoCicloForatura::manuale:
        title = ie("CICLO FORATURA MANUALE G00/G01", "MANUAL DRILLING CYCLE G00/G01");
        break;
    }
    std::vector<std::string> l{rule, "(" + title + ")",
                               "(" + ie("Tipo", "Type") + ": " + typeLabel(p.drillType, language) + ")",
                               "(" + ie("Diametro: Ø", "Diameter: D") + f1(p.diameter) + " mm)",
                               "(" + ie("Profondità", "Depth") + ": " + f1(p.depth) + " mm)"};
    const bool pecking = o.cycle == TipoCicloForatura::g83 || o.cycle == TipoCicloForatura::g73;
    // A manual program drilled in one go has no step count in its header.
    if (pecking || (o.cycle == TipoCicloForatura::manuale && r.peckCount > 1))
        l.push_back("(Peck steps: " + std::to_string(r.peckCount) + ")");
    if (pecking)
        l.push_back("(" + ie("Incremento peck", "Peck increment") + ": " + f1(r.increment) + " mm)");
    if (o.cycle == TipoCicloForatura::g73)
        l.push_back("(" + ie("Ritiro peck", "Peck retract") + ": " + f1(r.retract) + " mm)");
    // G97 holds the spindle at a fixed rpm. Under constant surface speed, a tool at X0 would drive
    // it to its maximum.
    l.insert(l.end(), {rule, "", "G54", "G97 S" + std::to_string(o.spindleSpeed) + " M03",
                       "(" + ie("Selezione utensile foratura", "Drill tool selection") + ")", tool, "M08", "",
                       "(" + ie("Posizionamento iniziale", "Initial positioning") + ")",
                       "G00 X" + f3(p.x) + " Z" + f3(clearance), ""});
    // Appends to `l` at the moment it is called, so both branches call it last.
    const auto ending = [&] {
        l.insert(l.end(), {"M09", "M05", "", "(" + ie("Fine ciclo foratura", "End of drilling cycle") + ")",
                           "(" + ie("Tempo stimato", "Estimated time") + ": " + f1(r.estimatedTime) + "s)"});
    };
    if (o.cycle != TipoCicloForatura::manuale) {
        l.push_back("(" + cycleComment + ")");
        // These lines are comments only; the control makes the pecks itself from the Q word.
        if (pecking)
            for (int j = 0; j < r.peckCount; ++j)
                l.push_back("(  Peck " + std::to_string(j + 1) + ": prof=" + f1(r.peckDepths[std::size_t(j)])
                            + "mm, incr=" + f1(r.peckIncrements[std::size_t(j)]) + "mm)");
        l.push_back("G98");
        // G81 feeds from R to Z in one stroke and takes no Q; the two pecking cycles share a block
        // layout and differ only in the G word.
        if (o.cycle == TipoCicloForatura::g81)
            l.push_back("G81 Z" + f3(p.zEnd) + " R" + f3(p.zStart) + " F" + f1(p.feed));
        else
            l.push_back(std::string(o.cycle == TipoCicloForatura::g83 ? "G83 Z" : "G73 Z") + f3(p.zEnd) + " R"
                        + f3(p.zStart) + " Q" + f3(r.increment) + " F" + f1(p.feed));
        if (p.dwell > 0)
            l.push_back("G04 P" + millis(p.dwell));
        // G80 has to come before the rapid move, because a canned cycle is modal and stays active
        // until cancelled.
        l.insert(l.end(),
                 {"", "(" + ie("Ritorno e fine", "Return and end") + ")", "G80", "G00 Z" + f3(clearance)});
        ending();
        return l;
    }
    // The feed is per minute, as the form and the time estimate take it: the
    // lathe's own mode would read F80 as 80 mm per turn.
    l.push_back("G98");
    // True without pecking, and also when a single increment covers the whole depth.
    if (r.peckCount == 1) {
        l.insert(l.end(), {"(" + ie("Foratura diretta", "Straight drilling") + ")", "G00 Z" + f3(p.zStart),
                           "G01 Z" + f3(p.zEnd) + " F" + f1(p.feed)});
        if (p.dwell > 0)
            l.push_back("G04 P" + millis(p.dwell));
        l.push_back("G00 Z" + f3(clearance));
    } else {
        l.push_back("(" + ie("Peck drilling manuale", "Manual peck drilling") + ")");
        for (int k = 1; k <= r.peckCount; ++k) {
            const double d = r.peckDepths[std::size_t(k - 1)];
            l.push_back("");
            l.push_back("(--- Peck " + std::to_string(k) + "/" + std::to_string(r.peckCount) + " ---)");
            l.push_back("(" + ie("Profondità", "Depth") + ": " + f1(d) + " mm)");
            // From the second peck on, the rapid stops 1 mm short of the depth already drilled, so
            // the tool meets uncut metal at feed. With zStart 2 and an increment of 4, the first
            // peck feeds from Z2 to Z-2; the second goes rapid to Z-1 and feeds to Z-6.
            l.push_back("G00 Z" + f3(k == 1 ? p.zStart : p.zStart - r.peckDepths[std::size_t(k - 2)] + 1.0));
            l.push_back("G01 Z" + f3(p.zStart - d) + " F" + f1(p.feed));
            // Every peck but the last withdraws fully to clear the chips. The last stays at the
            // bottom so that the dwell below happens there, before the final retract.
            if (k < r.peckCount)
                l.push_back("G00 Z" + f3(clearance));
        }
        if (p.dwell > 0)
            l.push_back("G04 P" + millis(p.dwell));
        l.push_back("G00 Z" + f3(clearance));
    }
    // Goes back to feed per turn, undoing the G98 set before the moves.
    l.insert(l.end(), {"", "(" + ie("Ritorno e fine", "Return and end") + ")", "G99"});
    ending();
    return l;
}

}  // namespace dorvilex::lathe_cam
