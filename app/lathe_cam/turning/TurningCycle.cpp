/*
 * Plans roughing passes for turning or boring and writes them out as a lathe program.
 * generateTurningCycle first calls computeTurningCycle, which rejects bad input through isValid,
 * and a failure there is returned with its message before any line is written. Diameters and
 * radial depths are mixed throughout, so a depth is doubled whenever it moves a diameter. The list
 * of pass positions holds diameters for longitudinal work and Z values for transverse work, so the
 * planner and the writer must branch on the direction in the same way. Nothing is kept between
 * calls.
 */
#include "app/lathe_cam/turning/TurningCycle.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cam {

namespace {

// Bounds the size of the plan. Facing 125 mm in steps of 0.25 gives exactly 500 passes and is
// accepted; steps of 0.2 would need 625 and give a failure.
constexpr int kMaxPasses = 500;

std::string fixed(double v, int decimals) { return dialects::fixedPostNumber(v, decimals); }

// Half the difference of the diameters: 20 to 14 leaves 3 mm. The equality branch also gives 0 for
// two equal infinities, whose difference would be NaN.
double radialStock(const ParametriTornitura& p)
{
    return p.diametroFinale == p.diametroIniziale ? 0.0
                                                  : std::fabs(p.diametroFinale - p.diametroIniziale) / 2;
}

}  // namespace

// An outside cut must shrink the diameter and a bore must enlarge it; equal diameters are refused.
// Comparisons with NaN are false, so a NaN slips through the range checks and is caught by the
// isfinite tests at the end. The allowance has no upper limit here: one larger than the stock is
// valid and leads to zero passes.
bool ParametriTornitura::isValid() const
{
    if ((tipo == TipoTornitura::esterna && diametroIniziale <= diametroFinale)
        || (tipo == TipoTornitura::interna && diametroIniziale >= diametroFinale))
        return false;
    if (diametroIniziale <= 0 || diametroFinale <= 0 || lunghezza <= 0 || profondita <= 0)
        return false;
    // One pass may take the whole stock but no more: for 20 to 14, a depth of 3 is accepted and
    // 3.1 is not.
    if (profondita > radialStock(*this) || sovrametallo < 0 || avanzamento <= 0)
        return false;
    // What the checks above let through must still be numbers.
    return std::isfinite(diametroIniziale) && std::isfinite(diametroFinale) && std::isfinite(lunghezza)
           && std::isfinite(profondita) && std::isfinite(sovrametallo) && std::isfinite(avanzamento)
           && giri > 0;
}

core::Result<RisultatoCalcoloTornitura> computeTurningCycle(const ParametriTornitura& p)
{
    using R = core::Result<RisultatoCalcoloTornitura>;
    if (!p.isValid())
        return R::failure("Parametri non validi");
    RisultatoCalcoloTornitura r;
    r.materialeRaggio = radialStock(p);
    // Direction in which the diameter moves: down for an outside cut, up for a bore. Multiplying
    // by it lets both cases share the formulas below.
    const double s = p.tipo == TipoTornitura::esterna ? -1.0 : 1.0;
    // The allowance is radial, so it counts twice on the diameter and stays on the uncut side: an
    // outside target of 14 with 0.5 left gives 15, a bore of 30 gives 29.
    r.diametroDopoSgrossatura = p.diametroFinale - s * 2 * p.sovrametallo;
    const double depth = p.profondita;
    if (p.direzione == DirezioneLavorazione::trasversale) {
        // Across: facing passes that step into the part along Z, each from
        // the bar's diameter to the one left for finishing.
        if (s * (r.diametroDopoSgrossatura - p.diametroIniziale) > 1e-9) {
            // The small subtraction keeps a quotient that rounding has put just above a whole
            // number from adding an extra pass.
            const double steps = std::ceil(p.lunghezza / depth - 1e-9);
            // Compared while still a double, so a huge quotient is refused before the conversion
            // to int.
            if (steps > kMaxPasses)
                return R::failure("Parametri non validi");
            for (int k = 1; k <= static_cast<int>(steps); ++k) {
                // The last step is cut short at the full length: 10 mm in steps of 3 gives Z -3,
                // -6, -9 and -10.
                const double z = -std::min(k * depth, p.lunghezza);
                // Must come before the new Z is appended, because back() has to be the previous
                // pass: 10 - 9 = 1 for the last step of that example.
                r.profonditaPassate.push_back(
                    -z - (r.diametriPassate.empty() ? 0.0 : -r.diametriPassate.back()));
                r.diametriPassate.push_back(z);
            }
        }
    } else {
        // Nothing to rough when the allowance takes the whole stock.
        const double rough = std::max(0.0, s * (r.diametroDopoSgrossatura - p.diametroIniziale) / 2);
        // With the defaults, 20 down to 15 is 2.5 mm of radius, so a depth of 1 gives 3 passes.
        int n = rough > 0 ? static_cast<int>(std::ceil(rough / depth - 1e-9)) : 0;
        if (n > kMaxPasses)
            return R::failure("Parametri non validi");
        std::vector<double> t;
        if (p.strategia == StrategiaDiTaglio::profonditaDecrescente) {
            // Depths shrinking toward half the nominal one; more passes
            // until the last takes no more than the nominal depth.
            for (; n > 0 && n <= kMaxPasses; ++n) {
                // Each try with one more pass starts afresh from the full stock. For 3 mm at depth
                // 1, three passes give 1, 0.833 and 1.167, which is too much at the end; four give
                // 1, 0.875, 0.75 and 0.375.
                t.clear();
                double left = rough;
                for (int i = 0; i < n; ++i) {
                    // The last pass takes whatever is left, so the depths add up to the stock to
                    // be roughed.
                    const double ti = i == n - 1 ? left : std::min(left, (1 - double(i) / n * 0.5) * depth);
                    t.push_back(ti);
                    left -= ti;
                }
                if (t.back() <= depth + 1e-9)
                    break;
            }
        } else if (p.strategia == StrategiaDiTaglio::areaConstante) {
            double d = p.diametroIniziale;
            for (int i = 0; i < n; ++i) {
                const double leftHere = std::fabs(r.diametroDopoSgrossatura - d) / 2;
                // Keeps diameter times depth constant. From 20 to 15 at depth 1 the passes are 1,
                // then 20 / 18 = 1.111, and the remaining 0.389.
                const double ti = i == n - 1 ? leftHere : std::min(leftHere, p.diametroIniziale * depth / d);
                t.push_back(ti);
                d += s * 2 * ti;
            }
        } else {
            // Equal shares, not full depths with a thin remainder: 2.5 mm in 3 passes is 0.833
            // each. With no passes the list stays empty and nothing is divided by zero.
            t.assign(static_cast<std::size_t>(n), n > 0 ? rough / n : 0.0);
        }
        double d = p.diametroIniziale;
        for (const double ti : t) {
            d += s * 2 * ti;
            r.diametriPassate.push_back(d);
            r.profonditaPassate.push_back(ti);
        }
    }
    r.numeroPassate = static_cast<int>(r.diametriPassate.size());
    // mm per turn times turns per minute: the feed of each pass in mm/min.
    const double cutLength = p.direzione == DirezioneLavorazione::longitudinale
                                 ? p.lunghezza
                                 : std::fabs(p.diametroIniziale - r.diametroDopoSgrossatura) / 2;
    // With the defaults, 125 / (0.2 × 1500) is 0.417 minutes a pass; three passes make 75 s, and
    // the factor 1.2 raises that to 90 s.
    r.tempoStimato = cutLength / (p.avanzamento * p.giri) * r.numeroPassate * 60 * 1.2;
    return r;
}

core::Result<std::vector<std::string>> generateTurningCycle(const TurningProgramOptions& o,
                                                            const ParametriTornitura& p,
                                                            dialects::PostLanguage language)
{
    using R = core::Result<std::vector<std::string>>;
    auto result = computeTurningCycle(p);
    if (!result)
        return R::failure(result.error());
    const RisultatoCalcoloTornitura& r = *result;
    const bool it = language == dialects::PostLanguage::italian;
    const auto ie = [it](const char* i, const char* e) { return std::string(it ? i : e); };
    const bool outside = p.tipo == TipoTornitura::esterna;
    std::string number = std::to_string(o.programNumber);
    // Pads to four digits, so 25 becomes 0025. The size is tested first because the subtraction is
    // unsigned and would wrap for a longer number.
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, '0');
    std::string tool = std::to_string(o.toolNumber);
    // Tool 1 becomes 01 and is written twice in the tool call, T0101, so the offset number equals
    // the tool number.
    tool.insert(0, tool.size() < 2 ? 2 - tool.size() : 0, '0');
    // Clear of the bar outside; for a bore, inside it, and Z in front of the face.
    const double safeX = outside ? p.diametroIniziale + 10 : std::max(0.0, p.diametroIniziale - 2);
    const double safeZ = 2;
    // Both tables are indexed by the numeric value of the strategy, so their order must follow the
    // enum.
    static const char* const itStrategy[] = {"passate costanti", "profondita decrescente", "area costante"};
    static const char* const enStrategy[] = {"constant passes", "decreasing depth", "constant area"};
    std::vector<std::string> l{
        "%",
        "O" + number + " (" + (outside ? "SGROSSATURA ESTERNA" : "BARENATURA INTERNA") + ")",
        "",
        "(PEZZO: DIAM " + fixed(p.diametroIniziale, 0) + " x L " + fixed(p.lunghezza, 0) + "mm)",
        "(" + ie("TIPO", "TYPE") + ": " + (outside ? ie("esterna", "external") : ie("interna", "internal"))
            + ")",
        "(" + ie("DIREZIONE", "DIRECTION") + ": "
            + (p.direzione == DirezioneLavorazione::longitudinale ? ie("longitudinale", "along Z")
                                                                  : ie("trasversale", "across"))
            + ")",
        "(DA DIAM " + fixed(p.diametroIniziale, 1) + " A DIAM " + fixed(p.diametroFinale, 1) + ")",
        "(PASSATE: " + std::to_string(r.numeroPassate)
            + ", STRATEGIA: " + (it ? itStrategy : enStrategy)[static_cast<int>(p.strategia)] + ")",
        "(" + ie("ORIGINE Z0 = FACCIA PEZZO", "ORIGIN Z0 = PART FACE") + ")",
        "(" + ie("Z- = DENTRO IL PEZZO", "Z- = INTO THE PART") + ")",
        "",
        "G21 (mm)",
        "G18 (piano ZX)",
        "G40 G80 (" + ie("annulla compensazioni", "cancel offsets") + ")",
        "G99 (" + ie("avanzamento al giro", "feed per revolution") + ")",
        "",
        "G54 (origine pezzo)",
        "",
        "T" + tool + tool + " (" + (outside ? "sgrossatore esterno" : "barra di alesaggio") + ")",
        "",
        "M04 S" + std::to_string(p.giri) + " (" + ie("mandrino antiorario", "spindle counter-clockwise") + " "
            + std::to_string(p.giri) + " RPM)",
        "",
        "G00 X" + fixed(safeX, 0) + " Z" + fixed(safeZ, 0) + " (posizione sicura)",
        "",
    };
    const std::string feed = " F" + fixed(p.avanzamento, 2);
    double previous = p.diametroIniziale;
    for (int k = 0; k < r.numeroPassate; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const std::string coolant = k == 0 ? " M08" : "";
        if (p.direzione == DirezioneLavorazione::trasversale) {
            // A face pass at its Z, from outside the stock to the diameter left.
            const double z = r.diametriPassate[i];
            // Outside, the tool waits 2 mm of diameter clear of the bar; in a bore it waits 2 mm
            // inside the wall, but not past the axis.
            const double start = outside ? p.diametroIniziale + 2 : std::max(0.0, p.diametroIniziale - 2);
            l.push_back("(PASSATA " + std::to_string(k + 1) + " - Z" + fixed(z, 1) + ")");
            // X is set while the tool is still in front of the face, and only then does Z go down
            // to the pass, so the rapid stays clear of the stock.
            l.push_back("G00 X" + fixed(start, 2) + coolant);
            l.push_back("G00 Z" + fixed(z, 2));
            l.push_back("G01 X" + fixed(r.diametroDopoSgrossatura, 1) + feed + " ("
                        + ie("sfacciatura trasversale", "cross facing") + ")");
            // Backs away from the fresh face before the rapid in X, which would otherwise drag the
            // tool across it.
            l.push_back("G00 Z" + fixed(z + 0.5, 2) + " (" + ie("stacco", "lift off") + ")");
            l.push_back("G00 X" + fixed(start, 2));
            l.push_back("G00 Z" + fixed(safeZ, 0) + " (" + ie("ritorno a Z sicuro", "return to safe Z")
                        + ")");
            l.push_back("");
            continue;
        }
        const double d = r.diametriPassate[i];
        l.push_back("(PASSATA " + std::to_string(k + 1) + " - da D" + fixed(previous, 1) + " a D"
                    + fixed(d, 1) + ")");
        l.push_back("G00 X" + fixed(d, 2) + coolant + " (rapido a diametro " + fixed(d, 1) + ")");
        l.push_back("G01 Z" + fixed(-p.lunghezza, 1) + feed + " ("
                    + ie("avanza dentro il pezzo", "feed into the part") + ")");
        // Off the wall into what the pass before left: outward on a bar,
        // toward the axis in a bore, never through the wall.
        l.push_back("G00 X" + fixed(outside ? std::max(previous, d) + 1 : std::min(previous, d), 2) + " ("
                    + ie("ritiro radiale", "radial retract") + ")");
        l.push_back("G00 Z" + fixed(safeZ, 0) + " (" + ie("ritorno a Z sicuro", "return to safe Z") + ")");
        l.push_back("");
        // Updated last, because the comment and the retract of this pass need the diameter left by
        // the one before. From 20 to 15 in equal passes, the second cuts at 16.67 and retracts to
        // 18.33 + 1 = 19.33.
        previous = d;
    }
    // Also written when there are no passes, so the program is still properly closed.
    l.insert(l.end(), {"M09 (refrigerante off)", "M05 (stop mandrino)",
                       "G00 X" + fixed(safeX, 0) + " Z" + fixed(safeZ, 0) + " ("
                           + ie("posizione sicura", "safe position") + ")",
                       "M30 (fine programma)", "%"});
    return l;
}

}  // namespace dorvilex::lathe_cam
