#include "app/calculators/threads/ThreadStandards.h"

#include "app/calculators/threads/MetricThreadTolerances.h"
#include "app/core/base/NumberText.h"

#include <cmath>

namespace dorvilex::calculators {

namespace {

constexpr double kInch = 25.4;

ThreadSize metric(double d, double p) { return {d, "", d, p, 0}; }
// An inch size: its name, major diameter in inches and threads per inch.
ThreadSize inch(const char* name, double inches, double tpi)
{
    return {std::round(inches * kInch * 1000) / 1000, name, inches * kInch, kInch / tpi, tpi};
}
ThreadSize numbered(const char* name, double key, double major, double pitch)
{
    return {key, name, major, pitch, 0};
}

std::vector<ThreadSize> metricList(std::initializer_list<std::pair<double, double>> rows)
{
    std::vector<ThreadSize> out;
    for (const auto& [d, p] : rows)
        out.push_back(metric(d, p));
    return out;
}

std::vector<ThreadStandards::Standard> buildTable()
{
    std::vector<ThreadStandards::Standard> t;
    // ISO 261 coarse pitches (below 1 mm ISO 68/DIN 14).
    t.push_back(
        {"M", "ISO Metrica Standard",
         metricList(
             {{0.3, 0.08},  {0.35, 0.09}, {0.4, 0.1},  {0.45, 0.1}, {0.5, 0.125}, {0.55, 0.125}, {0.6, 0.15},
              {0.7, 0.175}, {0.8, 0.2},   {1, 0.25},   {1.1, 0.25}, {1.2, 0.25},  {1.4, 0.3},    {1.6, 0.35},
              {1.8, 0.35},  {2, 0.4},     {2.2, 0.45}, {2.5, 0.45}, {3, 0.5},     {3.5, 0.6},    {4, 0.7},
              {4.5, 0.75},  {5, 0.8},     {6, 1},      {7, 1},      {8, 1.25},    {9, 1.25},     {10, 1.5},
              {11, 1.5},    {12, 1.75},   {14, 2},     {16, 2},     {18, 2.5},    {20, 2.5},     {22, 2.5},
              {24, 3},      {27, 3},      {30, 3.5},   {33, 3.5},   {36, 4},      {39, 4},       {42, 4.5},
              {45, 4.5},    {48, 5},      {52, 5},     {56, 5.5},   {60, 5.5},    {64, 6},       {68, 6}})});
    // ISO 261 fine pitches, the first choice of each size.
    t.push_back(
        {"MF", "ISO Metrica Fine",
         metricList({{3, 0.35}, {4, 0.5},  {5, 0.5},  {6, 0.75}, {7, 0.75}, {8, 1},    {9, 1},    {10, 1.25},
                     {11, 1},   {12, 1.5}, {14, 1.5}, {15, 1.5}, {16, 1.5}, {17, 1.5}, {18, 1.5}, {20, 1.5},
                     {22, 1.5}, {24, 2},   {25, 2},   {27, 2},   {30, 2},   {33, 2},   {36, 3},   {39, 3},
                     {42, 3},   {45, 3},   {48, 3},   {52, 4},   {56, 4},   {60, 4},   {64, 4}})});
    // BS 93: the number, its major diameter and pitch (0.9^n mm).
    t.push_back({"BA",
                 "British Association",
                 {numbered("0", 0, 6.0, 1.0), numbered("1", 1, 5.3, 0.9), numbered("2", 2, 4.7, 0.81),
                  numbered("3", 3, 4.1, 0.73), numbered("4", 4, 3.6, 0.66), numbered("5", 5, 3.2, 0.59),
                  numbered("6", 6, 2.8, 0.53), numbered("7", 7, 2.5, 0.48), numbered("8", 8, 2.2, 0.43),
                  numbered("9", 9, 1.9, 0.39), numbered("10", 10, 1.7, 0.35), numbered("11", 11, 1.5, 0.31),
                  numbered("12", 12, 1.3, 0.28), numbered("13", 13, 1.2, 0.25), numbered("14", 14, 1.0, 0.23),
                  numbered("15", 15, 0.9, 0.21), numbered("16", 16, 0.79, 0.19)}});
    t.push_back({"BSW",
                 "British Standard Whitworth",
                 {inch("1/8", 0.125, 40), inch("3/16", 0.1875, 24), inch("1/4", 0.25, 20),
                  inch("5/16", 0.3125, 18), inch("3/8", 0.375, 16), inch("7/16", 0.4375, 14),
                  inch("1/2", 0.5, 12), inch("9/16", 0.5625, 12), inch("5/8", 0.625, 11),
                  inch("3/4", 0.75, 10), inch("7/8", 0.875, 9), inch("1", 1, 8), inch("1 1/8", 1.125, 7),
                  inch("1 1/4", 1.25, 7), inch("1 1/2", 1.5, 6), inch("1 3/4", 1.75, 5), inch("2", 2, 4.5)}});
    t.push_back(
        {"BSF",
         "British Standard Fine",
         {inch("3/16", 0.1875, 32), inch("1/4", 0.25, 26), inch("5/16", 0.3125, 22), inch("3/8", 0.375, 20),
          inch("7/16", 0.4375, 18), inch("1/2", 0.5, 16), inch("9/16", 0.5625, 16), inch("5/8", 0.625, 14),
          inch("3/4", 0.75, 12), inch("7/8", 0.875, 11), inch("1", 1, 10), inch("1 1/8", 1.125, 9),
          inch("1 1/4", 1.25, 9), inch("1 1/2", 1.5, 8), inch("1 3/4", 1.75, 7), inch("2", 2, 7)}});
    // ISO 228-1: the pipe size names a bore, not the major diameter given in mm.
    auto pipe = [](const char* name, double major, double tpi) {
        return ThreadSize{major, name, major, kInch / tpi, tpi};
    };
    t.push_back({"G",
                 "Gas/Pipe Thread (BSP)",
                 {pipe("1/16", 7.723, 28),    pipe("1/8", 9.728, 28),    pipe("1/4", 13.157, 19),
                  pipe("3/8", 16.662, 19),    pipe("1/2", 20.955, 14),   pipe("5/8", 22.911, 14),
                  pipe("3/4", 26.441, 14),    pipe("7/8", 30.201, 14),   pipe("1", 33.249, 11),
                  pipe("1 1/8", 37.897, 11),  pipe("1 1/4", 41.910, 11), pipe("1 1/2", 47.803, 11),
                  pipe("1 3/4", 53.746, 11),  pipe("2", 59.614, 11),     pipe("2 1/4", 65.710, 11),
                  pipe("2 1/2", 75.184, 11),  pipe("2 3/4", 81.534, 11), pipe("3", 87.884, 11),
                  pipe("3 1/2", 100.330, 11), pipe("4", 113.030, 11)}});
    // ASME B1.20.1: the pipe's outside diameter D.
    t.push_back(
        {"NPT",
         "National Pipe Thread Taper",
         {pipe("1/16", 7.938, 27), pipe("1/8", 10.287, 27), pipe("1/4", 13.716, 18), pipe("3/8", 17.145, 18),
          pipe("1/2", 21.336, 14), pipe("3/4", 26.670, 14), pipe("1", 33.401, 11.5),
          pipe("1 1/4", 42.164, 11.5), pipe("1 1/2", 48.260, 11.5), pipe("2", 60.325, 11.5),
          pipe("2 1/2", 73.025, 8), pipe("3", 88.900, 8), pipe("3 1/2", 101.600, 8), pipe("4", 114.300, 8),
          pipe("5", 141.300, 8), pipe("6", 168.275, 8)}});
    // ASME B1.1; numbered sizes are 0.060 + 0.013 N inches.
    t.push_back({"UNC",
                 "Unified Coarse",
                 {inch("#1", 0.073, 64),    inch("#2", 0.086, 56),    inch("#3", 0.099, 48),
                  inch("#4", 0.112, 40),    inch("#5", 0.125, 40),    inch("#6", 0.138, 32),
                  inch("#8", 0.164, 32),    inch("#10", 0.19, 24),    inch("#12", 0.216, 24),
                  inch("1/4", 0.25, 20),    inch("5/16", 0.3125, 18), inch("3/8", 0.375, 16),
                  inch("7/16", 0.4375, 14), inch("1/2", 0.5, 13),     inch("9/16", 0.5625, 12),
                  inch("5/8", 0.625, 11),   inch("3/4", 0.75, 10),    inch("7/8", 0.875, 9),
                  inch("1", 1, 8),          inch("1 1/8", 1.125, 7),  inch("1 1/4", 1.25, 7),
                  inch("1 3/8", 1.375, 6),  inch("1 1/2", 1.5, 6),    inch("1 3/4", 1.75, 5),
                  inch("2", 2, 4.5)}});
    t.push_back({"UNF",
                 "Unified Fine",
                 {inch("#0", 0.06, 80),     inch("#1", 0.073, 72),    inch("#2", 0.086, 64),
                  inch("#3", 0.099, 56),    inch("#4", 0.112, 48),    inch("#5", 0.125, 44),
                  inch("#6", 0.138, 40),    inch("#8", 0.164, 36),    inch("#10", 0.19, 32),
                  inch("#12", 0.216, 28),   inch("1/4", 0.25, 28),    inch("5/16", 0.3125, 24),
                  inch("3/8", 0.375, 24),   inch("7/16", 0.4375, 20), inch("1/2", 0.5, 20),
                  inch("9/16", 0.5625, 18), inch("5/8", 0.625, 18),   inch("3/4", 0.75, 16),
                  inch("7/8", 0.875, 14),   inch("1", 1, 12),         inch("1 1/8", 1.125, 12),
                  inch("1 1/4", 1.25, 12),  inch("1 3/8", 1.375, 12), inch("1 1/2", 1.5, 12)}});
    t.push_back(
        {"UNEF",
         "Unified Extra Fine",
         {inch("#12", 0.216, 32), inch("1/4", 0.25, 32), inch("5/16", 0.3125, 32), inch("3/8", 0.375, 32),
          inch("7/16", 0.4375, 28), inch("1/2", 0.5, 28), inch("9/16", 0.5625, 24), inch("5/8", 0.625, 24),
          inch("11/16", 0.6875, 24), inch("3/4", 0.75, 20), inch("13/16", 0.8125, 20), inch("7/8", 0.875, 20),
          inch("15/16", 0.9375, 20), inch("1", 1, 20), inch("1 1/8", 1.125, 18), inch("1 1/4", 1.25, 18),
          inch("1 3/8", 1.375, 18), inch("1 1/2", 1.5, 18)}});
    // DIN 40430: the PG number and its major diameter.
    auto pg = [](const char* name, double number, double major, double tpi) {
        return ThreadSize{number, name, major, kInch / tpi, tpi};
    };
    t.push_back(
        {"PG",
         "PG Thread (Panzer-Gewinde)",
         {pg("7", 7, 12.5, 20), pg("9", 9, 15.2, 18), pg("11", 11, 18.6, 18), pg("13.5", 13.5, 20.4, 18),
          pg("16", 16, 22.5, 18), pg("21", 21, 28.3, 16), pg("29", 29, 37.0, 16), pg("36", 36, 47.0, 16),
          pg("42", 42, 54.0, 16), pg("48", 48, 59.3, 16)}});
    // ISO 2904 preferred pitches (ISO 2902).
    t.push_back({"Tr", "Trapezoidal ISO",
                 metricList({{8, 1.5}, {10, 2}, {12, 3}, {14, 3}, {16, 4},  {18, 4},  {20, 4},  {22, 5},
                             {24, 5},  {26, 5}, {28, 5}, {30, 6}, {32, 6},  {36, 6},  {40, 7},  {44, 7},
                             {48, 8},  {52, 8}, {55, 9}, {60, 9}, {65, 10}, {70, 10}, {75, 10}, {80, 10}})});
    // ASME B1.5 general-purpose Acme.
    t.push_back(
        {"ACME", "ACME Thread", {inch("1/4", 0.25, 16),    inch("5/16", 0.3125, 14), inch("3/8", 0.375, 12),
                                 inch("7/16", 0.4375, 12), inch("1/2", 0.5, 10),     inch("5/8", 0.625, 8),
                                 inch("3/4", 0.75, 6),     inch("7/8", 0.875, 6),    inch("1", 1, 5),
                                 inch("1 1/8", 1.125, 5),  inch("1 1/4", 1.25, 5),   inch("1 3/8", 1.375, 4),
                                 inch("1 1/2", 1.5, 4),    inch("1 3/4", 1.75, 4),   inch("2", 2, 4),
                                 inch("2 1/4", 2.25, 3),   inch("2 1/2", 2.5, 3),    inch("2 3/4", 2.75, 3),
                                 inch("3", 3, 2),          inch("3 1/2", 3.5, 2),    inch("4", 4, 2)}});
    return t;
}

QString tpiText(double tpi)
{
    // 4.5 and 11.5 threads per inch are written "4 1/2", "11 1/2".
    const double whole = std::floor(tpi);
    if (tpi == whole)
        return QString::number(qlonglong(whole));
    return QString::number(qlonglong(whole)) + QStringLiteral(" 1/2");
}

// Trapezoidal clearance on the crests, ISO 2904.
double trapezoidalClearance(double p)
{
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

const std::vector<ThreadStandards::Standard>& ThreadStandards::all()
{
    static const std::vector<Standard> table = buildTable();
    return table;
}

const ThreadStandards::Standard* ThreadStandards::find(const QString& code)
{
    for (const Standard& s : all())
        if (code == QLatin1String(s.code))
            return &s;
    return nullptr;
}

std::vector<double> ThreadStandards::diametersOf(const QString& code) const
{
    std::vector<double> out;
    if (const Standard* s = find(code))
        for (const ThreadSize& size : s->sizes)
            out.push_back(size.key);
    return out;
}

const ThreadSize* ThreadStandards::sizeFor(const QString& code, double key) const
{
    if (const Standard* s = find(code))
        for (const ThreadSize& size : s->sizes)
            if (size.key == key)
                return &size;
    return nullptr;
}

std::optional<double> ThreadStandards::pitchFor(const QString& code, double key) const
{
    const ThreadSize* size = sizeFor(code, key);
    return size ? std::optional<double>(size->pitch) : std::nullopt;
}

std::optional<ThreadingResult> ThreadStandards::calculate(bool isBolt, const QString& code, double key,
                                                          double pitch) const
{
    const ThreadSize* size = sizeFor(code, key);
    if (!size || !(std::fabs(size->pitch - pitch) <= 0.001))
        return std::nullopt;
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
        if (const auto tol = metricTolerance6g6H(d, p)) {
            r.boltClass = QStringLiteral("6g");
            r.nutClass = QStringLiteral("6H");
            const double es = tol->esG / 1000.0;
            r.boltPitchDiameter
                = ThreadLimits{r.pitchDiameter + es, r.pitchDiameter + es - tol->td2 / 1000.0};
            r.boltMajorDiameter = ThreadLimits{d + es, d + es - tol->td / 1000.0};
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
        r.boltMinorDiameter = d - 2 * r.boltThreadDepth;
        r.nutThreadDepth = 0.5 * p;
        r.nutMinorDiameter = d - p;
    } else {
        // ASME B1.5 basic Acme: depth P/2.
        r.pitchDiameter = d - 0.5 * p;
        r.boltMinorDiameter = r.nutMinorDiameter = d - p;
        r.boltThreadDepth = r.nutThreadDepth = 0.5 * p;
    }
    return r;
}

QString threadDesignation(const QString& code, const ThreadSize& size)
{
    const QString times = QString(QChar(0x00D7));
    const QString name = QString::fromUtf8(size.name);
    if (code == QLatin1String("M") || code == QLatin1String("MF") || code == QLatin1String("Tr"))
        return (code == QLatin1String("Tr") ? QStringLiteral("Tr") : QStringLiteral("M"))
               + formatThreadValue(size.major) + times + formatThreadValue(size.pitch);
    if (code == QLatin1String("PG"))
        return QStringLiteral("PG") + name;
    if (code == QLatin1String("BA"))
        return name + QStringLiteral(" BA");
    if (code == QLatin1String("G"))
        return QStringLiteral("G") + name;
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
    if (size.tpi == 0 || code == QLatin1String("PG"))
        return name.isEmpty() ? formatThreadValue(size.key) : name;
    const QString shown
        = name.startsWith(QLatin1Char('#')) ? QStringLiteral("No. ") + name.mid(1) : name + QLatin1Char('"');
    return shown + QStringLiteral(" (") + formatThreadValue(size.major) + QLatin1Char(')');
}

QString formatThreadValue(double x) { return QString::fromStdString(core::formatUpTo3Decimals(x)); }

}  // namespace dorvilex::calculators
