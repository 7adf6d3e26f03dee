#include "app/cnc/threads/ThreadTable.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace dorvilex::cnc {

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

std::vector<ThreadStandard> buildTable()
{
    std::vector<ThreadStandard> t;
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

}  // namespace

const std::vector<ThreadStandard>& threadStandards()
{
    static const std::vector<ThreadStandard> table = buildTable();
    return table;
}

const ThreadStandard* findThreadStandard(std::string_view code)
{
    for (const ThreadStandard& s : threadStandards())
        if (code == s.code)
            return &s;
    return nullptr;
}

const ThreadSize* findThreadSize(std::string_view code, double key)
{
    if (const ThreadStandard* s = findThreadStandard(code))
        for (const ThreadSize& size : s->sizes)
            if (size.key == key)
                return &size;
    return nullptr;
}

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// A plain decimal at the front of `s`, consumed.
std::optional<double> takeNumber(std::string_view& s)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end == s.data())
        return std::nullopt;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return value;
}

const ThreadSize* sizeByName(const ThreadStandard& standard, std::string_view name)
{
    for (const ThreadSize& size : standard.sizes)
        if (name == size.name)
            return &size;
    return nullptr;
}

bool samePitch(double a, double b) { return std::fabs(a - b) <= 0.001; }

}  // namespace

std::optional<ThreadDesignation> parseThreadDesignation(std::string_view text, std::string& error)
{
    const std::string_view t = trimmed(text);
    auto fail = [&](std::string message) -> std::optional<ThreadDesignation> {
        error = std::move(message);
        return std::nullopt;
    };
    const std::string shown(t);
    if (t.size() >= 2 && (t[0] == 'M' || t[0] == 'm') && std::isdigit(static_cast<unsigned char>(t[1]))) {
        std::string_view rest = t.substr(1);
        const auto major = takeNumber(rest);
        if (!major || !(*major > 0) || *major > 1000)
            return fail("\"" + shown + "\": no thread diameter");
        ThreadDesignation thread{"M", *major, 0, false, std::nullopt};
        rest = trimmed(rest);
        if (rest.empty()) {
            const ThreadSize* coarse = findThreadSize("M", *major);
            if (!coarse)
                return fail("\"" + shown + "\": no coarse pitch for this diameter, give the pitch");
            thread.pitch = coarse->pitch;
            return thread;
        }
        if (rest.front() == 'x' || rest.front() == 'X')
            rest.remove_prefix(1);
        else if (rest.substr(0, 2) == "\xC3\x97")  // ×
            rest.remove_prefix(2);
        else
            return fail("\"" + shown + "\": the pitch follows an x");
        rest = trimmed(rest);
        const auto pitch = takeNumber(rest);
        if (!pitch || !trimmed(rest).empty())
            return fail("\"" + shown + "\": the pitch is not a number");
        if (!(*pitch > 0) || *pitch > *major / 2)
            return fail("\"" + shown + "\": the pitch is out of range");
        thread.pitch = *pitch;
        return thread;
    }
    if (t.size() >= 2 && (t[0] == 'G' || t[0] == 'g')) {
        const ThreadSize* size = sizeByName(*findThreadStandard("G"), trimmed(t.substr(1)));
        if (!size)
            return fail("\"" + shown + "\": not a G pipe size");
        return ThreadDesignation{"G", size->major, size->pitch, false, std::nullopt};
    }
    // "1/2-13 UNC": size, threads per inch, series.
    const std::size_t dash = t.find('-');
    const std::size_t blank = t.rfind(' ');
    if (dash != std::string_view::npos && blank != std::string_view::npos && blank > dash) {
        const ThreadStandard* standard = findThreadStandard(trimmed(t.substr(blank + 1)));
        const std::string_view code = trimmed(t.substr(blank + 1));
        if (standard && (code == "UNC" || code == "UNF" || code == "UNEF")) {
            std::string_view name = trimmed(t.substr(0, dash));
            std::string number;
            if (name.substr(0, 4) == "No. ")
                number = "#" + std::string(name.substr(4));
            const ThreadSize* size = sizeByName(*standard, number.empty() ? name : std::string_view(number));
            if (!size)
                return fail("\"" + shown + "\": not a " + std::string(code) + " size");
            std::string_view tpiText = trimmed(t.substr(dash + 1, blank - dash - 1));
            const auto tpi = takeNumber(tpiText);
            if (!tpi || !(*tpi > 0) || !tpiText.empty())
                return fail("\"" + shown + "\": the threads per inch are not a number");
            ThreadDesignation thread{std::string(code), size->major, size->pitch, false, std::nullopt};
            const double given = 25.4 / *tpi;
            if (!samePitch(given, size->pitch))
                thread.givenPitch = given;
            return thread;
        }
    }
    return fail("\"" + shown + "\": not a thread designation (M20x1.5, G1/2, 1/2-13 UNC)");
}

std::optional<ThreadCut> threadCut(const ThreadDesignation& thread)
{
    const double p = thread.pitch;
    if (!(p > 0) || !(thread.major > 0))
        return std::nullopt;
    ThreadCut cut;
    const bool whitworth = thread.code == "G" || thread.code == "BSW" || thread.code == "BSF";
    const bool sixty = thread.code == "M" || thread.code == "MF" || thread.code == "UNC"
                       || thread.code == "UNF" || thread.code == "UNEF";
    if (!whitworth && !sixty)
        return std::nullopt;
    if (whitworth) {
        // Whitworth form, 55°: the same depth on the bolt and the nut.
        cut.flankAngle = 55;
        cut.depth = 0.640327 * p;
    } else {
        // External: 0.75 H, the usual lathe depth that clears the bolt's
        // rounded root; internal: the nut's basic height 5/8 H (ISO 68-1).
        cut.depth = thread.internal ? 0.541266 * p : 0.6495 * p;
    }
    if (thread.internal) {
        cut.startDiameter = thread.major - 2 * cut.depth;
        cut.finalDiameter = thread.major;
    } else {
        cut.startDiameter = thread.major;
        cut.finalDiameter = thread.major - 2 * cut.depth;
    }
    return cut;
}

}  // namespace dorvilex::cnc
