/*
 * Turns a thread record into the lines of a lathe program, in millimetres. generateThreadProgram
 * checks the record with validate, then computeSchedule takes the diameters from threadDiameters
 * and splits the radial depth with buildPassDepths. The same schedule then feeds either explicit
 * G32 passes or a two-block G76 cycle. Validation has to come first, because the later steps
 * divide by the TPI without checking it. Depths are radial while X values are diameters, so a
 * factor of 2 appears wherever one becomes the other.
 */
#include "app/lathe_cam/threading/ThreadCycle.h"

#include "app/cnc/threads/ThreadTable.h"
#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cam {

namespace {

constexpr double kInch = 25.4;

std::string f3(double v) { return dialects::fixedPostNumber(v, 3); }
// Pads just 0 to 9; a negative number or one of several digits is printed as it is.
std::string pad2(int n) { return n >= 0 && n < 10 ? "0" + std::to_string(n) : std::to_string(n); }
// Halves round away from zero; used for the G76 words, which are written as whole numbers.
int rnd(double v) { return static_cast<int>(std::lround(v)); }

// Each standard's name as shown and its code in the thread tables (none
// for the standards the tables do not hold), in the enumeration's order.
struct StandardRow {
    const char* name;
    const char* code;
};
constexpr StandardRow kStandards[] = {
    {"Metrica ISO", ""}, {"Whitworth BSW", ""}, {"Whitworth BSF", ""},
    {"Gas (BSP)", "G"},  {"UNC", "UNC"},        {"UNF", "UNF"},
};
// Checks the row count against unf as the last enumerator. The order of the rows is not checked,
// and threadStandardName and code index by it.
static_assert(std::size(kStandards) == static_cast<std::size_t>(TipoFiletto::unf) + 1, "a row per standard");

const char* code(TipoFiletto s) { return kStandards[static_cast<int>(s)].code; }

// Offset on the major diameter in millimetres, zero or negative. No class and the capital-H
// classes give 0; only the metric case of threadDiameters asks for it.
double deviation(std::optional<ClasseTolleranza> c)
{
    if (!c)
        return 0;
    switch (*c) {
    case ClasseTolleranza::h4:
    case ClasseTolleranza::h6:
        return -0.038;
    case ClasseTolleranza::g6:
        return -0.024;
    case ClasseTolleranza::g8:
        return -0.05;
    default:
        return 0;
    }
}

}  // namespace

const char* threadStandardName(TipoFiletto standard) { return kStandards[static_cast<int>(standard)].name; }

// Unsigned, so threads cut towards either end of Z are valid and only equal start and end fail
// validate.
double ThreadCycleParameters::threadLength() const { return std::fabs(zEnd - zStart); }

// Rules are tried in order and the first one broken is returned, so one call reports a single
// fault.
std::optional<ThreadValidation> validate(const ThreadCycleParameters& p)
{
    // A comparison with NaN does not fail a rule.
    const std::string type = threadStandardName(p.standard);
    if (p.nominalDiameter <= 0)
        return ThreadValidation{"ui.cl_vNominalDiameter", {}};
    // Gas threads must carry a pitch too, although threadDiameters then cuts with the table's.
    if (!p.usesTpi() && (!p.pitch || *p.pitch <= 0))
        return ThreadValidation{"ui.cl_vPitch", type};
    // Keeps zero out of the 25.4 / tpi divisions in threadDiameters.
    if (p.usesTpi() && p.tpi < 1)
        return ThreadValidation{"ui.cl_vTpi", type};
    if (p.threadLength() <= 0)
        return ThreadValidation{"ui.cl_vThreadLength", {}};
    if (p.finishPasses < 1)
        return ThreadValidation{"ui.cl_vFinishPasses", {}};
    // Only an entered value is tested; an empty one is filled in by computeSchedule.
    if (p.firstCut && *p.firstCut <= 0)
        return ThreadValidation{"ui.cl_vFirstCut", {}};
    if (p.minDepth && *p.minDepth <= 0)
        return ThreadValidation{"ui.cl_vMinDepth", {}};
    return std::nullopt;
}

core::Result<ThreadDiameters> threadDiameters(const ThreadCycleParameters& p)
{
    using R = core::Result<ThreadDiameters>;
    const double d = p.nominalDiameter;
    ThreadDiameters out;
    switch (p.standard) {
    case TipoFiletto::metrico: {
        // Basic minor d - 1.25 H is the nut's D1 (ISO 68-1).
        const double pitch = p.pitch.value_or(1.5);
        // Height of the sharp 60° triangle, pitch × √3 / 2: 1.75 gives 1.5155, so an M12 minor is
        // 12 - 1.8944 = 10.1056.
        const double h = pitch * std::sqrt(3.0) / 2;
        const double dev = deviation(p.toleranceClass);
        // The offset is negative, so it shrinks a bolt and widens a nut: with g6 an M12 major is
        // 11.976 outside and 12.024 inside. The minor diameter stays without offset.
        out.major = p.position == PosizioneFiletto::esterna ? d + dev : d - dev;
        out.minor = d - 1.25 * h;
        out.pitch = pitch;
        return out;
    }
    case TipoFiletto::whitworthBSW:
    case TipoFiletto::whitworthBSF:
        // Whitworth sizes use no table: 20 TPI gives 25.4 / 20 = 1.27 mm, and the entered diameter
        // is the major.
        out.pitch = kInch / p.tpi;
        out.major = d;
        out.minor = d - out.pitch * 0.96 * 1.28;
        return out;
    case TipoFiletto::gas: {
        const cnc::ThreadStandard* table = cnc::findThreadStandard("G");
        const cnc::ThreadSize* row = nullptr;
        // The first size within 0.1 mm wins, and a diameter further off is refused rather than
        // moved to a neighbour.
        for (const cnc::ThreadSize& s : table->sizes)
            if (std::fabs(s.major - d) < 0.1) {
                row = &s;
                break;
            }
        if (!row)
            return R::failure("Diametro " + core::formatDouble(d)
                              + "mm non corrisponde a nessuna filettatura Gas standard");
        // One pitch, the table's: the program's F word too.
        out.pitch = row->pitch;
        out.major = row->major;
        out.minor = out.major - out.pitch * 0.96 * 1.28;
        // Recorded only when the entered pitch is more than 0.001 mm off; the cut keeps the
        // table's, and computeSchedule does not pass this value on.
        if (p.pitch && std::fabs(*p.pitch - out.pitch) > 0.001)
            out.enteredPitch = *p.pitch;
        return out;
    }
    case TipoFiletto::unc:
    case TipoFiletto::unf: {
        const cnc::ThreadStandard* table = cnc::findThreadStandard(code(p.standard));
        const cnc::ThreadSize* row = nullptr;
        // Unlike gas, the nearest size is taken however far it lies, so this fails only on an
        // empty table. On a tie the earlier row stays.
        for (const cnc::ThreadSize& s : table->sizes)
            if (!row || std::fabs(s.major - d) < std::fabs(row->major - d))
                row = &s;
        if (!row)
            return R::failure(std::string("Nessuna filettatura ") + code(p.standard) + " trovata");
        out.pitch = row->pitch;
        // The table's diameter replaces the entered one from here on.
        out.major = row->major;
        out.minor = out.major - 1.25 * out.pitch * std::sqrt(3.0) / 2;
        if (std::fabs(kInch / p.tpi - out.pitch) > 0.001)
            out.enteredPitch = kInch / p.tpi;
        return out;
    }
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return R::failure("unknown thread standard");
}

double ThreadPassSchedule::diameterAt(double passDepth) const
{
    // Doubled because the depth is radial: 0.327 deep from 11.976 gives X 11.321.
    return internal ? startDiameter + 2 * passDepth : startDiameter - 2 * passDepth;
}

// Returns cumulative depths, not increments. With a first cut of 0.327, a minimum of 0.098 and a
// depth of 0.935 the roughing goes 0.327, 0.463, 0.567, 0.665, 0.763, 0.862, 0.935.
std::vector<double> buildPassDepths(int finishPasses, double firstCut, double minCut, double depth)
{
    std::vector<double> out;
    // Within a micron of full depth counts as arrived, so rounding cannot add a pass that cuts
    // almost nothing.
    const double stop = depth - 0.001;
    double current = 0;
    int n = 0;
    while (current < stop) {
        ++n;
        // Depth grows with the square root of the pass number because the area of a V groove grows
        // with depth squared; each pass then removes about the same chip area.
        current = std::sqrt(static_cast<double>(n)) * firstCut;
        if (current >= depth)
            current = depth;
        // Increments shrink as n grows, so small ones are raised to the minimum: 0.655 after 0.567
        // becomes 0.665. The first pass has no predecessor to compare with.
        if (!out.empty() && current - out.back() < minCut && current < depth)
            current = out.back() + minCut;
        // The raised step may overshoot: 0.862 + 0.098 = 0.960 is brought back to 0.935.
        current = std::min(current, depth);
        out.push_back(current);
        // The count test limits this loop to 51 entries whatever the cuts are.
        if (current >= stop || n > 50)
            break;
    }
    // Starts at 1 because the roughing pass that reaches full depth counts as the first finish
    // pass; a setting of 2 adds one repeat.
    for (int k = 1; k < finishPasses; ++k)
        out.push_back(depth);
    return out;
}

core::Result<ThreadPassSchedule> computeSchedule(const ThreadCycleParameters& p)
{
    using R = core::Result<ThreadPassSchedule>;
    auto diameters = threadDiameters(p);
    if (!diameters)
        return R::failure(diameters.error());
    ThreadPassSchedule s;
    // A nut is cut from its bore (the minor diameter) outward to the major.
    s.internal = p.position == PosizioneFiletto::interna;
    s.startDiameter = s.internal ? diameters->minor : diameters->major;
    s.finalDiameter = s.internal ? diameters->major : diameters->minor;
    s.pitch = diameters->pitch;
    s.depth = std::fabs(diameters->major - diameters->minor) / 2;
    // Written as a negation so that a NaN depth, which validate lets through, fails here as well.
    if (!(s.depth > 0))
        return R::failure("Profondita del filetto nulla");
    if (p.firstCut) {
        s.firstCut = *p.firstCut;
    } else {
        const double h = s.depth;
        // Deeper threads start with a smaller share of their depth. A depth of 0.935 falls in the
        // 0.35 band and starts at 0.327; a boundary value such as 0.8 belongs to the band above
        // it.
        s.firstCut = h < 0.3   ? 0.5 * h
                     : h < 0.8 ? 0.4 * h
                     : h < 1.5 ? 0.35 * h
                     : h < 2.5 ? 0.3 * h
                               : 0.25 * h;
    }
    // Depends on firstCut, so it must follow the choice above: 0.3 × 0.327 = 0.098.
    s.minCut = p.minDepth.value_or(0.3 * s.firstCut);
    s.finishPasses = p.finishPasses;
    s.passDepths = buildPassDepths(p.finishPasses, s.firstCut, s.minCut, s.depth);
    s.totalPasses = static_cast<int>(s.passDepths.size());
    // Undoes the finishPasses - 1 repeats: 8 passes with 2 finish passes leave 7 for roughing.
    s.roughPasses = s.totalPasses - s.finishPasses + 1;
    return s;
}

namespace {

std::string designation(const ThreadCycleParameters& p, const ThreadPassSchedule& s)
{
    // Gas shows the schedule's pitch in millimetres, other inch threads the entered TPI, as in BSW
    // 12.7-12TPI. The diameter is the entered one, not the table's.
    const std::string pitch = p.usesTpi() && p.standard != TipoFiletto::gas
                                  ? std::to_string(p.tpi) + "TPI"
                                  : core::formatDouble(s.pitch) + "mm";
    static const char* const prefixes[] = {"M", "BSW ", "BSF ", "G ", "UNC ", "UNF "};
    return std::string(prefixes[static_cast<int>(p.standard)])
           + dialects::fixedPostNumber(p.nominalDiameter, 1) + "-" + pitch;
}

}  // namespace

core::Result<std::vector<std::string>> generateThreadProgram(const ThreadProgramOptions& o,
                                                             const ThreadCycleParameters& p,
                                                             dialects::PostLanguage language)
{
    using R = core::Result<std::vector<std::string>>;
    if (const auto fault = validate(p))
        return R::failure("Parametri non validi: " + fault->key);
    auto schedule = computeSchedule(p);
    if (!schedule)
        return R::failure(schedule.error());
    const ThreadPassSchedule& s = *schedule;
    const auto ie = [language](const char* it, const char* en) {
        return std::string(language == dialects::PostLanguage::italian ? it : en);
    };
    const double D = s.startDiameter, d = s.finalDiameter, h = s.depth, P = s.pitch;
    const int N = s.totalPasses, Rp = s.roughPasses, F = s.finishPasses;
    // The clearance point: outside the crest for a bolt, inside the bore
    // for a nut, before the thread's start.
    const double clearX = s.internal ? std::max(D - 2 * o.clearanceX, D / 2) : D + 2 * o.clearanceX;
    // Lies on the side away from the cut: a thread from 0 to -20 starts at Z 2, one from 0 to 20
    // at Z -2.
    const double clearZ = p.zStart + (p.zEnd < p.zStart ? o.clearanceZ : -o.clearanceZ);
    // Read only by the G76 branch, where it is rounded to whole degrees.
    const double angle = p.angle.value_or(p.standard == TipoFiletto::metrico || p.standard == TipoFiletto::unc
                                                  || p.standard == TipoFiletto::unf
                                              ? 60
                                              : 55);
    const std::string rule = "(====================================)";
    // The offset number repeats the tool number: tool 1 gives T0101.
    const std::string tool = "T" + pad2(o.toolNumber) + pad2(o.toolNumber);
    // M04, as the post's threading: the lathe's tools cut turning that way
    // (M03 drags the insert's back on the part).
    std::vector<std::string> l;
    // Both cycles end alike: back to the clearance point, coolant and spindle off.
    const auto returnAndEnd = [&](const std::string& retreat, const std::string& end) {
        l.push_back("");
        l.push_back("(" + ie("Ritorno e fine", "Return and end") + ")");
        l.push_back(retreat);
        if (o.coolant)
            l.push_back("M09");
        l.push_back("M05");
        l.push_back("");
        l.push_back("(" + end + ")");
    };
    const std::string name = designation(p, s);
    if (o.cycleType == TipoCicloFilettatura::g32) {
        // G97 holds the revolutions fixed. Under constant surface speed they would change with
        // each pass diameter and the passes would not track the same groove.
        l = {rule,
             "(" + ie("CICLO FILETTATURA G32 - MANUALE", "THREADING CYCLE G32 - MANUAL") + ")",
             "(" + ie("Tipo", "Type") + ": " + name + ")",
             "("
                 + ie("NOTA: Questo è un esempio. Modificare X per ogni passata!",
                      "NOTE: this is an example. Change X for every pass!")
                 + ")",
             "(" + ie("Diametro maggiore", "Major diameter") + ": " + f3(D) + " mm)",
             "(" + ie("Diametro minore", "Minor diameter") + ": " + f3(d) + " mm)",
             "(" + ie("Profondità", "Depth") + ": " + f3(h) + " mm)",
             "(" + ie("Passo", "Pitch") + ": " + f3(P) + " mm)",
             "(" + ie("Passate consigliate", "Suggested passes") + ": " + std::to_string(N) + ")",
             rule,
             "",
             "G54",
             "G50 S" + std::to_string(o.spindleSpeed),
             "G97 S" + std::to_string(o.spindleSpeed) + " M04",
             tool};
        if (o.coolant)
            l.push_back("M08");
        for (int k = 1; k <= N; ++k) {
            const double depth = s.passDepths[static_cast<std::size_t>(k - 1)];
            const double xk = s.diameterAt(depth);
            l.push_back("");
            l.push_back("(--- " + ie("Passata", "Pass") + " " + std::to_string(k) + "/" + std::to_string(N)
                        + " - " + (k <= Rp ? "sgrossatura" : "finitura") + " ---)");
            l.push_back("(" + ie("Profondità", "Depth") + ": " + f3(depth) + " mm, "
                        + ie("Diametro", "Diameter") + ": " + f3(xk) + " mm)");
            // From the clearance point in, then the whole pass with its
            // run-in: never a rapid onto the crest or into a shoulder.
            l.push_back("G00 X" + f3(clearX) + " Z" + f3(clearZ));
            l.push_back("G00 X" + f3(xk));
            // The feed per revolution is the pitch. Every pass starts from the same Z, so each
            // follows the groove of the one before.
            l.push_back("G32 Z" + f3(p.zEnd) + " F" + f3(P));
            // Leaves the groove in X before the next pass moves back in Z; the other order would
            // drag the tool through the thread.
            l.push_back("G00 X" + f3(clearX));
        }
        // Z alone is enough, as the last pass has already retracted to clearX.
        returnAndEnd("G00 Z" + f3(clearZ), ie("Fine ciclo filettatura G32", "End of threading cycle G32"));
        return l;
    }
    l = {rule,
         "(" + ie("CICLO FILETTATURA G76", "THREADING CYCLE G76") + ")",
         "(" + ie("Tipo", "Type") + ": " + name + ")",
         "(" + ie("Diametro maggiore", "Major diameter") + ": " + f3(D) + " mm)",
         "(" + ie("Diametro minore", "Minor diameter") + ": " + f3(d) + " mm)",
         "(" + ie("Profondità", "Depth") + ": " + f3(h) + " mm)",
         "(" + ie("Passo", "Pitch") + ": " + f3(P) + " mm)",
         "(" + ie("Passate", "Passes") + ": " + std::to_string(N) + " (" + std::to_string(Rp) + " "
             + ie("sgross", "rough") + " + " + std::to_string(F) + " fin))",
         rule,
         "",
         "G54",
         "G50 S" + std::to_string(o.spindleSpeed),
         "G97 S" + std::to_string(o.spindleSpeed) + " M04",
         "(" + ie("Selezione utensile filettatura", "Threading tool selection") + ")",
         tool};
    if (o.coolant)
        l.push_back("M08");
    l.push_back("");
    l.push_back("(" + ie("Posizionamento iniziale", "Initial positioning") + ")");
    // The cycle starts from the clearance point, not on the crest.
    l.push_back("G00 X" + f3(clearX) + " Z" + f3(clearZ));
    l.push_back("");
    l.push_back("(" + ie("Ciclo G76 - Blocco 1: Parametri", "Cycle G76 - block 1: parameters") + ")");
    // P joins three two-digit fields: finish passes, run-out and tool angle. Two passes at 60°
    // give P020060, and a minimum cut of 0.098 mm is written in microns as Q98.
    l.push_back("G76 P" + pad2(F) + "00" + pad2(rnd(angle)) + " Q" + std::to_string(rnd(s.minCut * 1000))
                + " R0");
    l.push_back("");
    l.push_back("("
                + ie("Ciclo G76 - Blocco 2: Coordinate e avvio", "Cycle G76 - block 2: coordinates and start")
                + ")");
    l.push_back("(" + ie("Passate", "Passes") + ": " + std::to_string(N) + ")");
    double previous = 0;
    // These lines are program comments for the operator; the control works out its own passes from
    // the two G76 blocks.
    for (int k = 1; k <= N; ++k) {
        const double depth = s.passDepths[static_cast<std::size_t>(k - 1)];
        l.push_back("(  " + ie("Passata", "Pass") + " " + std::to_string(k) + ": prof=" + f3(depth)
                    + "mm, incr=" + f3(depth - previous) + "mm [" + (k <= Rp ? "sgross" : "fin") + "])");
        previous = depth;
    }
    // X is the final diameter; P and Q are the radial depth and first cut in microns, so 0.935 and
    // 0.327 become P935 and Q327.
    l.push_back("G76 X" + f3(d) + " Z" + f3(p.zEnd) + " P" + std::to_string(rnd(h * 1000)) + " Q"
                + std::to_string(rnd(s.firstCut * 1000)) + " F" + f3(P));
    returnAndEnd("G00 X" + f3(clearX) + " Z" + f3(clearZ),
                 ie("Fine ciclo filettatura", "End of threading cycle"));
    return l;
}

}  // namespace dorvilex::lathe_cam
