/*
 * Turns a standard's code and a size key into thread dimensions and display texts. The sizes come
 * from the shared cnc table; sizeFor finds the row, and calculate applies the profile formulas
 * chosen by the code, adding tolerance limits for metric threads where metricTolerance6g6H has
 * them. The class holds no state of its own, so calls may come in any order. An unknown code or
 * size gives an empty result, not an error.
 */
#include "app/calculators/threads/ThreadStandards.h"

#include "app/calculators/threads/MetricThreadTolerances.h"
#include "app/core/base/NumberText.h"

#include <cmath>

namespace dorvilex::calculators {

namespace {

constexpr double kInch = 25.4;

QString tpiText(double tpi)
{
    // 4.5 and 11.5 threads per inch are written "4 1/2", "11 1/2".
    const double whole = std::floor(tpi);
    if (tpi == whole)
        return QString::number(qlonglong(whole));
    // Any fraction is written as a half, so this holds only for whole and half counts: 4.5 gives
    // floor 4 and the text "4 1/2".
    return QString::number(qlonglong(whole)) + QStringLiteral(" 1/2");
}

// Trapezoidal clearance on the crests, ISO 2904.
double trapezoidalClearance(double p)
{
    // The upper bounds are inclusive: a pitch of 5 still gets 0.25 and a pitch of 12 still gets
    // 0.5.
    if (p <= 1.5)
        return 0.15;
    if (p <= 5)
        return 0.25;
    if (p <= 12)
        return 0.5;
    return 1.0;
}

}  // namespace

std::string ThreadingResult::toString() const
{
    return "ThreadingResult(designation: " + designation.toStdString()
           + ", type: " + (isBolt ? "Bolt" : "Nut") + ")";
}

const std::vector<ThreadStandards::Standard>& ThreadStandards::all() { return cnc::threadStandards(); }

const ThreadStandards::Standard* ThreadStandards::find(const QString& code)
{
    return cnc::findThreadStandard(code.toStdString());
}

std::vector<double> ThreadStandards::diametersOf(const QString& code) const
{
    std::vector<double> out;
    if (const Standard* s = find(code))
        for (const ThreadSize& size : s->sizes)
            out.push_back(size.key);
    return out;
}

// The key is compared exactly, so pass a value taken from the table, such as one from diametersOf,
// not a rounded or recomputed one. The pointer refers to the table's own entry, not to a copy.
const ThreadSize* ThreadStandards::sizeFor(const QString& code, double key) const
{
    if (const Standard* s = find(code))
        for (const ThreadSize& size : s->sizes)
            if (size.key == key)
                return &size;
    return nullptr;
}

// The pitch returned here is the one calculate expects back for the same code and key.
std::optional<double> ThreadStandards::pitchFor(const QString& code, double key) const
{
    const ThreadSize* size = sizeFor(code, key);
    return size ? std::optional<double>(size->pitch) : std::nullopt;
}

std::optional<ThreadingResult> ThreadStandards::calculate(bool isBolt, const QString& code, double key,
                                                          double pitch) const
{
    const ThreadSize* size = sizeFor(code, key);
    // Written as a negated "<=" so that a NaN pitch is refused too; a plain "> 0.001" would let it
    // through.
    if (!size || !(std::fabs(size->pitch - pitch) <= 0.001))
        return std::nullopt;
    // The key only selects the row; the formulas start from the row's major diameter.
    const double d = size->major;
    const double p = pitch;
    ThreadingResult r;
    r.pitch = p;
    r.designation = threadDesignation(code, *size);
    r.isBolt = isBolt;
    r.majorDiameter = d;
    if (code == QLatin1String("M") || code == QLatin1String("MF")) {
        // ISO 68-1 basic profile; the bolt's root rounded with R = H/6 (ISO 965-1).
        r.pitchDiameter = d - 0.649519 * p;
        r.boltMinorDiameter = d - 1.226869 * p;
        r.nutMinorDiameter = d - 1.082532 * p;
        r.boltThreadDepth = 0.613435 * p;  // 17/24·H, half of 1.226869·P
        r.nutThreadDepth = 0.541266 * p;
        r.rootRadius = 0.144338 * p;
        // Without a table entry the class names stay empty and the limits unset, while the basic
        // dimensions above still stand.
        if (const auto tol = metricTolerance6g6H(d, p)) {
            r.boltClass = QStringLiteral("6g");
            r.nutClass = QStringLiteral("6H");
            // The tables are in micrometres, hence the division by 1000. es is negative and moves
            // both bolt limits below the basic size; the tolerance then widens downwards. For
            // M10×1.5 the basic 9.026 gives a maximum of 9.026 - 0.032 = 8.994 and a minimum of
            // 8.994 - 0.132 = 8.862.
            const double es = tol->esG / 1000.0;
            r.boltPitchDiameter
                = ThreadLimits{r.pitchDiameter + es, r.pitchDiameter + es - tol->td2 / 1000.0};
            r.boltMajorDiameter = ThreadLimits{d + es, d + es - tol->td / 1000.0};
            // Nut limits have no offset: the minimum is the basic size and the tolerance goes
            // upwards, for M10×1.5 from 9.026 to 9.206.
            r.nutPitchDiameter = ThreadLimits{r.pitchDiameter + tol->tD2 / 1000.0, r.pitchDiameter};
            r.nutMinorLimits = ThreadLimits{r.nutMinorDiameter + tol->tD1 / 1000.0, r.nutMinorDiameter};
        }
    } else if (code == QLatin1String("UNC") || code == QLatin1String("UNF")
               || code == QLatin1String("UNEF")) {
        // ASME B1.1: the same 60° basic profile; bolts with the rounded UNR root.
        r.pitchDiameter = d - 0.649519 * p;
        r.boltMinorDiameter = d - 1.190784 * p;
        r.nutMinorDiameter = d - 1.082532 * p;
        r.boltThreadDepth = 0.595392 * p;
        r.nutThreadDepth = 0.541266 * p;
        r.rootRadius = 0.108253 * p;
    } else if (code == QLatin1String("BSW") || code == QLatin1String("BSF") || code == QLatin1String("G")) {
        // Whitworth form, 55°: depth 0.640327 P, crests and roots rounded 0.137329 P.
        r.pitchDiameter = d - 0.640327 * p;
        r.boltMinorDiameter = r.nutMinorDiameter = d - 1.280654 * p;
        r.boltThreadDepth = r.nutThreadDepth = 0.640327 * p;
        r.rootRadius = 0.137329 * p;
    } else if (code == QLatin1String("NPT")) {
        // A taper of 1:16 on the diameter: the figures hold at the gauge plane,
        // E0 = D - (0.05 D + 1.1) p in inches; truncated height 0.8 p.
        const double dInch = d / kInch;
        // The formula multiplies diameter by pitch, so it holds only in inches and the result is
        // scaled back afterwards. With d = 21.336 mm and 14 threads per inch, 0.84 - (0.042 + 1.1)
        // / 14 = 0.7584 in, or 19.264 mm.
        const double pInch = p / kInch;
        r.pitchDiameter = (dInch - (0.05 * dInch + 1.1) * pInch) * kInch;
        r.boltMinorDiameter = r.nutMinorDiameter = r.pitchDiameter - 0.8 * p;
        r.boltThreadDepth = r.nutThreadDepth = 0.8 * p;
    } else if (code == QLatin1String("BA")) {
        // BS 93, 47.5°: depth 0.6 P, radius 2P/11.
        r.pitchDiameter = d - 0.6 * p;
        r.boltMinorDiameter = r.nutMinorDiameter = d - 1.2 * p;
        r.boltThreadDepth = r.nutThreadDepth = 0.6 * p;
        r.rootRadius = 2.0 * p / 11.0;
    } else if (code == QLatin1String("PG")) {
        // DIN 40430, 80°: depth 0.4767 P.
        r.pitchDiameter = d - 0.4767 * p;
        r.boltMinorDiameter = r.nutMinorDiameter = d - 0.9534 * p;
        r.boltThreadDepth = r.nutThreadDepth = 0.4767 * p;
    } else if (code == QLatin1String("Tr")) {
        // ISO 2904: d2 = d - P/2, h3 = P/2 + ac, D1 = d - P.
        const double ac = trapezoidalClearance(p);
        r.pitchDiameter = d - 0.5 * p;
        r.boltThreadDepth = 0.5 * p + ac;
        // The clearance deepens the bolt's root only, so the two minor diameters differ: d = 10
        // and p = 2 give a depth of 1.25, a bolt minor of 7.5 and a nut minor of 8.
        r.boltMinorDiameter = d - 2 * r.boltThreadDepth;
        r.nutThreadDepth = 0.5 * p;
        r.nutMinorDiameter = d - p;
    } else {
        // ASME B1.5 basic Acme: depth P/2.
        r.pitchDiameter = d - 0.5 * p;
        // This branch takes any code in the table that is not named above, so a newly added
        // standard would get these proportions until it has a branch of its own.
        r.boltMinorDiameter = r.nutMinorDiameter = d - p;
        r.boltThreadDepth = r.nutThreadDepth = 0.5 * p;
    }
    return r;
}

QString threadDesignation(const QString& code, const ThreadSize& size)
{
    const QString times = QString(QChar(0x00D7));
    const QString name = QString::fromUtf8(size.name);
    // These names are built from the major diameter and pitch instead of the table's name, and MF
    // shares the prefix M.
    if (code == QLatin1String("M") || code == QLatin1String("MF") || code == QLatin1String("Tr"))
        return (code == QLatin1String("Tr") ? QStringLiteral("Tr") : QStringLiteral("M"))
               + formatThreadValue(size.major) + times + formatThreadValue(size.pitch);
    if (code == QLatin1String("PG"))
        return QStringLiteral("PG") + name;
    if (code == QLatin1String("BA"))
        return name + QStringLiteral(" BA");
    if (code == QLatin1String("G"))
        return QStringLiteral("G") + name;
    // A numbered size such as "#10" at 24 threads per inch becomes "No. 10-24 UNC"; a fractional
    // one keeps its name, as in "1/4-20 UNC".
    const QString sizeName = name.startsWith(QLatin1Char('#')) ? QStringLiteral("No. ") + name.mid(1) : name;
    return sizeName + QLatin1Char('-') + tpiText(size.tpi) + QLatin1Char(' ') + code;
}

double threadFlankAngle(const QString& code)
{
    static const std::pair<const char*, double> angles[] = {
        {"M", 60},   {"MF", 60}, {"UNC", 60},  {"UNF", 60}, {"UNEF", 60}, {"NPT", 60},  {"BSW", 55},
        {"BSF", 55}, {"G", 55},  {"BA", 47.5}, {"PG", 80},  {"Tr", 30},   {"ACME", 29},
    };
    for (const auto& [c, angle] : angles)
        if (code == QLatin1String(c))
            return angle;
    return 0;
}

QString threadSizeLabel(const QString& code, const ThreadSize& size)
{
    const QString name = QString::fromUtf8(size.name);
    // PG is named here because its sizes must not get the inch mark added below, whatever their
    // thread count.
    if (size.tpi == 0 || code == QLatin1String("PG"))
        return name.isEmpty() ? formatThreadValue(size.key) : name;
    const QString shown
        = name.startsWith(QLatin1Char('#')) ? QStringLiteral("No. ") + name.mid(1) : name + QLatin1Char('"');
    return shown + QStringLiteral(" (") + formatThreadValue(size.major) + QLatin1Char(')');
}

QString formatThreadValue(double x) { return QString::fromStdString(core::formatUpTo3Decimals(x)); }

}  // namespace dorvilex::calculators
