/*
 * Turns the parameters of a turning, drilling or threading cycle into the lines of a lathe
 * program, and into a short text for display. The problem functions check the values first; the
 * program functions do not check again, so they must be given only parameters for which the
 * matching check returned an empty string. Every program is the common header, the cycle's own
 * blocks and the common footer. Lengths are in millimetres with three decimals, except for the
 * words that G76 and G83 take in whole microns.
 */
#include "app/lathe/panel/files/CycleGenerators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/base/NumberText.h"

namespace dorvilex::lathe::panel {

namespace {

// Program words keep three decimals and a point: "X40.000".
QString n(double v) { return QString::fromStdString(core::formatFixed(v, 3)); }
QString one(double v) { return QString::fromStdString(core::formatFixed(v, 1)); }
// Whole microns without a point: 0.35 mm becomes "350".
QString micro(double mm) { return QString::number(std::lround(mm * 1000.0)); }

// The finite test matters for infinity, which would pass the comparison with zero.
bool positive(double v) { return std::isfinite(v) && v > 0.0; }

// The shortest text of a value, without a trailing ".0": 2.5, 20.
QString shortest(double v)
{
    QString text = QString::fromStdString(core::formatDouble(v));
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text;
}

// "M20x2.5".
QString designation(const ThreadCycleParameters& p)
{
    return p.standard + shortest(p.nominalDiameter) + QStringLiteral("x") + shortest(p.pitch);
}

// G99 makes F a feed per revolution. The generators rely on it when they write the pitch as F for
// tapping and threading.
QStringList header(const QString& title)
{
    return {QStringLiteral("%"), QStringLiteral("O0200 (") + title + QStringLiteral(")"),
            QStringLiteral("(G54 Z0 = FACCIA LIBERA)"), QStringLiteral("G21 G18 G40 G99"),
            QStringLiteral("G54")};
}

QStringList footer()
{
    return {QStringLiteral("G00 X100. Z50. M09"), QStringLiteral("M05"), QStringLiteral("M30"),
            QStringLiteral("%")};
}

}  // namespace

// Returns "diameters" when the two diameters contradict the side being turned, and "values" for a
// number out of range. Outside, 50 to 40 is accepted and 50 to 50 is not; inside, the diameter has
// to grow. The limits themselves are allowed, so a depth of cut of exactly 10 passes.
QString turningProblem(const TurningCycleParameters& p)
{
    if (!positive(p.startDiameter) || !positive(p.endDiameter) || !positive(p.length)
        || !positive(p.depthOfCut) || !positive(p.feed))
        return QStringLiteral("values");
    if (p.external ? p.endDiameter >= p.startDiameter : p.endDiameter <= p.startDiameter)
        return QStringLiteral("diameters");
    if (p.depthOfCut > 10.0 || p.feed > 2.0 || p.length > 2000.0 || p.startDiameter > 2000.0)
        return QStringLiteral("values");
    return {};
}

// Besides diameter and depth, only the values the chosen type writes are checked, so a bad feed
// does not stop a tap and a bad pitch does not stop a drill. A peck equal to the depth is
// accepted.
QString drillingProblem(const DrillingCycleParameters& p)
{
    if (!positive(p.diameter) || !positive(p.depth) || p.diameter > 100.0 || p.depth > 1000.0)
        return QStringLiteral("values");
    if (p.type == DrillingType::peck && (!positive(p.peck) || p.peck > p.depth))
        return QStringLiteral("values");
    if (p.type == DrillingType::tap && (!positive(p.pitch) || p.pitch > 10.0))
        return QStringLiteral("values");
    if (p.type != DrillingType::tap && (!positive(p.feed) || p.feed > 2.0))
        return QStringLiteral("values");
    return {};
}

QString threadProblem(const ThreadCycleParameters& p)
{
    // The finishing passes fill a two-digit field of the G76 P word, hence 1 to 99.
    if (!positive(p.nominalDiameter) || !positive(p.pitch) || !positive(p.length) || !positive(p.firstCut)
        || !positive(p.minimumDepth) || p.finishPasses < 1 || p.finishPasses > 99 || !positive(p.angle))
        return QStringLiteral("values");
    if (p.pitch > p.nominalDiameter / 2.0 || p.angle > 120.0 || p.length > 2000.0)
        return QStringLiteral("values");
    return {};
}

QStringList turningProgram(const TurningCycleParameters& p)
{
    const bool ext = p.external;
    QStringList lines = header(ext ? QStringLiteral("TORNITURA ESTERNA G71 + G70")
                                   : QStringLiteral("TORNITURA INTERNA G71 + G70"));
    // External: from the stock down to the end diameter; internal: the bar
    // enters the existing bore and opens it up.
    const double approachX = ext ? p.startDiameter + 4.0 : std::max(0.0, p.startDiameter - 2.0);
    // With a start diameter of 50 outside, the tool approaches at X54 and leaves the contour at
    // X52. In a bore of 20 it approaches at X18 and leaves at X19, and zero is the floor for very
    // small bores.
    const double exitX = ext ? p.startDiameter + 2.0 : std::max(0.0, p.startDiameter - 1.0);
    // P10 and Q20 name the contour between N10 and N20, which G71 roughs and G70 then finishes, so
    // the numbers must stay in step. The finishing allowance is negative for a bore because the
    // stock is left towards the axis. The minus of "Z-" is fixed text, so the length must be
    // positive.
    lines << (ext ? QStringLiteral("T0101 (SGROSSATURA ESTERNA)") : QStringLiteral("T0707 (BARENO INTERNO)"))
          << QStringLiteral("G50 S2500") << QStringLiteral("G96 S180 M04")
          << QStringLiteral("G00 X") + n(approachX) + QStringLiteral(" Z2. M08")
          << QStringLiteral("G71 U") + n(p.depthOfCut) + QStringLiteral(" R0.5")
          << QStringLiteral("G71 P10 Q20 U") + (ext ? QStringLiteral("0.4") : QStringLiteral("-0.4"))
                 + QStringLiteral(" W0.1 F") + n(p.feed)
          << QStringLiteral("N10 G00 X") + n(p.endDiameter) << QStringLiteral("G01 Z-") + n(p.length)
          << QStringLiteral("N20 G01 X") + n(exitX) << QStringLiteral("G70 P10 Q20")
          << QStringLiteral("G00 Z5.");
    lines << footer();
    return lines;
}

// The spindle speed is divided by the diameter, which must not be zero. A 10 mm drill gives 25000
// / (π × 10), rounded to 796; 100 mm would give 80 and is raised to 100, and 1 mm is held at 3000.
QStringList drillingProgram(const DrillingCycleParameters& p)
{
    QStringList lines = header(p.type == DrillingType::tap    ? QStringLiteral("MASCHIATURA G84")
                               : p.type == DrillingType::peck ? QStringLiteral("FORATURA PROFONDA G83")
                                                              : QStringLiteral("FORATURA"));
    // Drills on the axis turn in M03; spindle speed for about 25 m/min.
    const int rpm
        = std::clamp(static_cast<int>(std::lround(25000.0 / (std::numbers::pi * p.diameter))), 100, 3000);
    // Tapping is held to 400 rpm, so a 10 mm tap runs at S400 instead of S796. F is the pitch, one
    // thread per revolution.
    if (p.type == DrillingType::tap) {
        lines << QStringLiteral("T0909 (MASCHIO)") << QStringLiteral("G97 S%1 M03").arg(std::min(rpm, 400))
              << QStringLiteral("G00 X0. Z5. M08")
              << QStringLiteral("G84 Z-") + n(p.depth) + QStringLiteral(" R3. F") + n(p.pitch)
              << QStringLiteral("G80");
    } else if (p.type == DrillingType::peck) {
        // The Q step is in microns: a peck of 5 mm is written Q5000.
        lines << QStringLiteral("T0808 (PUNTA)") << QStringLiteral("G97 S%1 M03").arg(rpm)
              << QStringLiteral("G00 X0. Z5. M08")
              << QStringLiteral("G83 Z-") + n(p.depth) + QStringLiteral(" R2. Q") + micro(p.peck)
                     + QStringLiteral(" F") + n(p.feed)
              << QStringLiteral("G80");
    } else {
        lines << QStringLiteral("T0808 (PUNTA)") << QStringLiteral("G97 S%1 M03").arg(rpm)
              << QStringLiteral("G00 X0. Z3. M08")
              << QStringLiteral("G01 Z-") + n(p.depth) + QStringLiteral(" F") + n(p.feed);
    }
    // Draws the tool straight out along the axis first. The footer's rapid moves X and Z together,
    // which must not begin inside the hole.
    lines << QStringLiteral("G00 Z5.");
    lines << footer();
    return lines;
}

double threadHeight(const ThreadCycleParameters& p) { return (p.external ? 0.6134 : 0.5413) * p.pitch; }

QStringList threadProgram(const ThreadCycleParameters& p)
{
    // The height in whole microns, as the P word carries it, so X and P agree.
    const double h = std::round(threadHeight(p) * 1000.0) / 1000.0;
    const bool ext = p.external;
    // An external thread of 20 × 2 has a height of 1.227, so it ends at X17.546 and starts from
    // X22. The internal one has 1.083, starts from X15.834 and ends at the nominal diameter.
    const double target = ext ? p.nominalDiameter - 2.0 * h : p.nominalDiameter;
    const double start = ext ? p.nominalDiameter + 2.0 : std::max(0.0, p.nominalDiameter - 2.0 * h - 2.0);
    QStringList lines = header(QStringLiteral("FILETTATURA ") + designation(p).toUpper());
    const int angle = static_cast<int>(std::lround(p.angle));
    // The first P word joins three two-digit fields: one finishing pass, "00" and 60° give
    // P010060, and without the zero padding the fields would shift. In the second block P is the
    // thread height and Q the first cut, both in microns, and F is the pitch.
    lines << (ext ? QStringLiteral("T0606 (FILETTATURA ESTERNA)")
                  : QStringLiteral("T0606 (FILETTATURA INTERNA)"))
          << QStringLiteral("G97 S600 M04") << QStringLiteral("G00 X") + n(start) + QStringLiteral(" Z5. M08")
          << QStringLiteral("G76 P%1%2%3 Q%4 R0.02")
                 .arg(p.finishPasses, 2, 10, QLatin1Char('0'))
                 .arg(QStringLiteral("00"))
                 .arg(angle, 2, 10, QLatin1Char('0'))
                 .arg(micro(p.minimumDepth))
          << QStringLiteral("G76 X") + n(ext ? target : p.nominalDiameter) + QStringLiteral(" Z-")
                 + n(p.length) + QStringLiteral(" P") + micro(h) + QStringLiteral(" Q") + micro(p.firstCut)
                 + QStringLiteral(" F") + n(p.pitch)
          << QStringLiteral("G00 X") + n(start) + QStringLiteral(" Z5.");
    lines << footer();
    return lines;
}

// One decimal is for reading only; the program keeps three.
QString turningDescription(const TurningCycleParameters& p, const QString& label)
{
    return label + QStringLiteral(" Ø") + one(p.startDiameter) + QStringLiteral("→") + one(p.endDiameter)
           + QStringLiteral("mm × ") + one(p.length) + QStringLiteral("mm");
}

QString drillingDescription(const DrillingCycleParameters& p, const QString& typeLabel)
{
    return QStringLiteral("Foratura ") + typeLabel + QStringLiteral(" Ø") + one(p.diameter)
           + QStringLiteral("mm × ") + one(p.depth) + QStringLiteral("mm");
}

// The tolerance class appears only here and does not affect the program.
QString threadSummary(const ThreadCycleParameters& p, const QString& externalLabel,
                      const QString& internalLabel)
{
    return designation(p) + QStringLiteral("-") + p.toleranceClass + QStringLiteral(" ")
           + (p.external ? externalLabel : internalLabel) + QStringLiteral(", L") + one(p.length)
           + QStringLiteral(", ") + QString::number(std::lround(p.angle)) + QStringLiteral("°");
}

}  // namespace dorvilex::lathe::panel
