// The SINUMERIK cycle calls: CYCLE81 to CYCLE85 (at once or modal under
// MCALL), HOLES1 and HOLES2, POCKET3 and POCKET4, CYCLE71 and WORKPIECE.
#include "app/dialects/iso/IsoNumber.h"
#include "app/milling/dialect_engines/PocketGenerators.h"
#include "app/milling/dialect_engines/SinumerikMillingInterpreter.h"

#include <cmath>

namespace dorvilex::milling {

using dialects::SinumerikCall;

namespace {

// A name listed here goes through drillingLine and can be held by MCALL. The last branch of
// drillingLine writes G85 for whatever it does not test by name, so a cycle added here needs a
// branch of its own there too.
bool isDrilling(const std::string& name)
{
    return name == "CYCLE81" || name == "CYCLE82" || name == "CYCLE83" || name == "CYCLE84"
           || name == "CYCLE85";
}

// The coarse pitch of the metric thread of a nominal diameter, 0 when the
// size is not a standard one.
double coarsePitch(int size)
{
    // The 0 for a size outside the table is what stops CYCLE84 with its missing pitch failure: 10
    // gives 1.5 and goes on, 11 gives 0 and stops.
    static constexpr std::pair<int, double> table[]
        = {{3, 0.5},  {4, 0.7},  {5, 0.8},  {6, 1.0},  {8, 1.25}, {10, 1.5}, {12, 1.75}, {14, 2.0}, {16, 2.0},
           {18, 2.5}, {20, 2.5}, {22, 2.5}, {24, 3.0}, {27, 3.0}, {30, 3.5}, {33, 3.5},  {36, 4.0}, {39, 4.0},
           {42, 4.5}, {45, 4.5}, {48, 5.0}, {52, 5.0}, {56, 5.5}, {60, 5.5}, {64, 6.0},  {68, 6.0}};
    for (const auto& [nominal, pitch] : table)
        if (nominal == size)
            return pitch;
    return 0.0;
}

// Drops the fraction, so 3.9 becomes 3. A value that is not finite, or is 2e9 or more in size,
// gives 0, because casting a double that int cannot hold is undefined.
int truncated(double v) { return std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int>(v) : 0; }

}  // namespace

// An argument past the end of the list, left out, or made of blanks gives nullopt, so callers pick
// the default with value_or: in POCKET3(5,,2) index 1 is empty and the reference plane falls to 0.
// Text that is present but cannot be evaluated fails in value() instead.
std::optional<double> SinumerikMillingInterpreter::argument(const SinumerikCall& call,
                                                            std::size_t index) const
{
    if (index >= call.arguments.size() || !call.arguments[index])
        return std::nullopt;
    const std::string& text = *call.arguments[index];
    if (text.find_first_not_of(" \t") == std::string::npos)
        return std::nullopt;
    return value(text);
}

double SinumerikMillingInterpreter::required(const SinumerikCall& call, std::size_t index,
                                             const char* name) const
{
    const auto v = argument(call, index);
    if (!v)
        failTranslation(call.name + ": manca " + name);
    return *v;
}

// Builds the ISO cycle line without a hole position; translateCall runs it on the spot or stores
// it for MCALL. With RFP 0, SDIS 2 and DP -20, CYCLE81 gives G98 G81 with Z at -20, R at 2 and the
// active feed.
std::string SinumerikMillingInterpreter::drillingLine(const SinumerikCall& call, double feed0) const
{
    // RTP is not part of this line, but a call without it has to stop here; translateCall reads it
    // again for the move up.
    const double rtp = required(call, 0, "RTP");
    (void)rtp;
    const double rfp = argument(call, 1).value_or(0.0);
    const double sdis = std::fabs(argument(call, 2).value_or(0.0));
    std::optional<double> dp = argument(call, 3);
    // The absolute DP wins over the relative DPR. DPR counts down from the reference plane
    // whatever its sign: RFP 5 with DPR 15 or -15 gives -10.
    if (!dp) {
        if (const auto dpr = argument(call, 4))
            dp = rfp - std::fabs(*dpr);
    }
    if (!dp)
        failTranslation(call.name + ": manca la profondità (DP/DPR)");
    const double r = rfp + sdis;
    std::string line = "G98 ";
    if (call.name == "CYCLE81") {
        line += "G81";
    } else if (call.name == "CYCLE82") {
        line += "G82";
    } else if (call.name == "CYCLE83") {
        line += argument(call, 11).value_or(1.0) == 0.0 ? "G73" : "G83";
    } else if (call.name == "CYCLE84") {
        line += "G84";
    } else {
        line += "G85";
    }
    appendWord(line, "Z", *dp);
    appendWord(line, "R", r);
    if (call.name == "CYCLE82") {
        // The dwell is scaled from seconds to the milliseconds P takes: 0.5 becomes P500.
        line += " P" + std::to_string(std::llround(argument(call, 5).value_or(0.0) * 1000.0));
        appendWord(line, "F", feed0);
    } else if (call.name == "CYCLE83") {
        std::optional<double> fdep = argument(call, 5);
        if (!fdep) {
            if (const auto fdpr = argument(call, 6))
                fdep = rfp - std::fabs(*fdpr);
        }
        // Q is a distance, so the first depth is measured from the reference plane: RFP 0 with
        // FDEP -5 gives 5, and so does FDPR 5. With neither given, or with less than 0.1, one peck
        // covers the full depth.
        double q = fdep ? std::fabs(rfp - *fdep) : std::fabs(rfp - *dp);
        if (q < 0.1)
            q = std::fabs(rfp - *dp);
        appendWord(line, "Q", q);
        appendWord(line, "F", feed0);
    } else if (call.name == "CYCLE84") {
        // When tapping, F carries the thread pitch and not feed0. A given PIT decides even when
        // MPIT is there too, and the test below is written as !(pitch > 0) so that NaN fails as
        // well.
        double pitch = 0.0;
        if (const auto pit = argument(call, 8))
            pitch = *pit;
        else if (const auto mpit = argument(call, 7))
            pitch = coarsePitch(static_cast<int>(std::lround(*mpit)));
        if (!(pitch > 0))
            failTranslation("CYCLE84: manca il passo (PIT/MPIT)");
        appendWord(line, "F", pitch);
    } else if (call.name == "CYCLE85") {
        appendWord(line, "F", argument(call, 6).value_or(feed0));
    } else {
        appendWord(line, "F", feed0);
    }
    return line;
}

// Computes the hole centres as absolute positions and lets modalCyclePositionLines write them. A
// pattern has no depth or feed of its own, hence the need for an active modal cycle.
std::vector<std::string> SinumerikMillingInterpreter::holePositions(const SinumerikCall& call)
{
    if (!m_frame.modalCycle)
        failTranslation(call.name + " senza un ciclo MCALL attivo");
    std::vector<std::pair<double, double>> holes;
    const double toRad = M_PI / 180.0;
    auto checkedCount = [&](double num) {
        const int n = truncated(num);
        if (n > kMaxHoles)
            failTranslation(call.name + ": più di " + std::to_string(kMaxHoles) + " fori");
        return n;
    };
    if (call.name == "HOLES1") {
        const double spca = required(call, 0, "SPCA");
        const double spco = required(call, 1, "SPCO");
        const double sta1 = argument(call, 2).value_or(0.0);
        const double fdis = argument(call, 3).value_or(0.0);
        const double dbh = required(call, 4, "DBH");
        const int num = checkedCount(argument(call, 5).value_or(1.0));
        for (int j = 0; j < num; ++j) {
            // With SPCA 10, SPCO 20, STA1 0, FDIS 5, DBH 10 and NUM 3, the holes lie at X 15, 25
            // and 35 on Y 20.
            const double d = fdis + j * dbh;
            holes.emplace_back(spca + d * std::cos(sta1 * toRad), spco + d * std::sin(sta1 * toRad));
        }
    } else {
        const double cpa = required(call, 0, "CPA");
        const double cpo = required(call, 1, "CPO");
        const double rad = required(call, 2, "RAD");
        const double sta1 = argument(call, 3).value_or(0.0);
        const double inda = argument(call, 4).value_or(0.0);
        const int num = checkedCount(argument(call, 5).value_or(1.0));
        // An INDA of zero spreads the holes evenly over the full circle: 6 holes stand 60 degrees
        // apart. The test on num avoids a division by zero when there are no holes.
        const double step = std::fabs(inda) > 1e-9 ? inda : (num < 1 ? 0.0 : 360.0 / num);
        for (int j = 0; j < num; ++j) {
            const double a = (sta1 + j * step) * toRad;
            holes.emplace_back(cpa + rad * std::cos(a), cpo + rad * std::sin(a));
        }
    }
    std::vector<std::string> lines;
    for (const auto& [x, y] : holes)
        for (std::string& line : modalCyclePositionLines(x, y))
            lines.push_back(std::move(line));
    return wrapInAbsolute(std::move(lines));
}

double SinumerikMillingInterpreter::toolRadius(const SinumerikCall& call, const Context& context) const
{
    const int number = context.machine.activeToolNumber();
    const MillingPortTool* tool = number > 0 ? context.machine.tool(number) : nullptr;
    if (!tool)
        failTranslation(call.name + ": nessun utensile montato");
    return tool->diameter / 2.0;
}

void SinumerikMillingInterpreter::readPocketHeights(const SinumerikCall& call, PocketCommon& p) const
{
    p.retractZ = required(call, 0, "RTP");
    p.surfaceZ = argument(call, 1).value_or(0.0);
    p.clearance = std::fabs(argument(call, 2).value_or(0.0));
    p.bottomZ = required(call, 3, "DP");
}

// These eight arguments have the same order in both pockets but follow each shape's own sizes, so
// tail is 10 for POCKET3 and 7 for POCKET4. An omitted feed falls back to the machine's current
// one.
void SinumerikMillingInterpreter::readPocketPasses(const SinumerikCall& call, std::size_t tail,
                                                   const Context& context, PocketCommon& p) const
{
    const double feed0 = context.machine.feedRate();
    p.plungeDepth = argument(call, tail).value_or(0.0);
    p.sideAllowance = argument(call, tail + 1).value_or(0.0);
    p.floorAllowance = argument(call, tail + 2).value_or(0.0);
    p.millingFeed = argument(call, tail + 3).value_or(feed0);
    p.plungeFeed = argument(call, tail + 4).value_or(feed0);
    p.direction = truncated(argument(call, tail + 5).value_or(0.0));
    p.machining = truncated(argument(call, tail + 6).value_or(1.0));
    p.stepover = argument(call, tail + 7).value_or(0.0);
    p.toolRadius = toolRadius(call, context);
}

void SinumerikMillingInterpreter::translateCall(const Block& block, const Context& context,
                                                std::vector<std::string>& lines)
{
    const SinumerikCall& call = *block.call;
    const double feed0 = context.machine.feedRate();
    const bool mcall = block.keywords.count("MCALL") > 0;
    if (isDrilling(call.name)) {
        const std::string cycleLine = drillingLine(call, feed0);
        const double rtp = required(call, 0, "RTP");
        // Under MCALL nothing moves yet. The cycle waits in m_frame with positioned false, which
        // makes the first hole send the whole cycle line.
        if (mcall) {
            m_frame.modalCycle = SinumerikModalCycle{cycleLine, rtp, false};
            return;
        }
        // G98 returns to the height held before the cycle, so the rapid to RTP has to come first
        // to make RTP the return plane. G80 then ends the cycle; otherwise the next position would
        // drill again.
        std::string up = "G00 Z";
        dialects::appendIsoNumber(up, rtp);
        lines = wrapInAbsolute({up, cycleLine, "G80"});
        return;
    }
    if (call.name == "HOLES1" || call.name == "HOLES2") {
        lines = holePositions(call);
        return;
    }
    if (call.name == "POCKET3") {
        RectPocket p;
        readPocketHeights(call, p);
        p.length = required(call, 4, "LENG");
        p.width = required(call, 5, "WID");
        p.cornerRadius = argument(call, 6).value_or(0.0);
        p.centreX = argument(call, 7).value_or(0.0);
        p.centreY = argument(call, 8).value_or(0.0);
        p.rotation = argument(call, 9).value_or(0.0);
        readPocketPasses(call, 10, context, p);
        lines = wrapInAbsolute(generateRectPocket(p));
        return;
    }
    if (call.name == "POCKET4") {
        CircularPocket p;
        readPocketHeights(call, p);
        p.radius = required(call, 4, "PRAD");
        p.centreX = argument(call, 5).value_or(0.0);
        p.centreY = argument(call, 6).value_or(0.0);
        readPocketPasses(call, 7, context, p);
        lines = wrapInAbsolute(generateCircularPocket(p));
        return;
    }
    if (call.name == "CYCLE71") {
        lines = wrapInAbsolute(faceMill(call, context));
        return;
    }
    if (call.name == "WORKPIECE")
        return;
    // Subprograms are looked up after the built-in names, which therefore win over a PROC of the
    // same name. Under MCALL no subprogram is looked up and the call fails.
    if (!mcall && callSubprogram(call.name, call.arguments, 1, context))
        return;
    failTranslation(call.name + " non supportato sul simulatore");
}

// Mills a flat face in parallel passes, repeated at each depth level. The work is done in two
// coordinates, one along the pass and one across it, which point() maps back to X and Y and then
// rotates. Negative LENG or WID extends the face to the other side of PA or PO.
std::vector<std::string> SinumerikMillingInterpreter::faceMill(const SinumerikCall& call,
                                                               const Context& context) const
{
    const double rtp = required(call, 0, "RTP");
    const double rfp = argument(call, 1).value_or(0.0);
    const double sdis = std::fabs(argument(call, 2).value_or(0.0));
    const double dp = required(call, 3, "DP");
    const double pa = required(call, 4, "PA");
    const double po = required(call, 5, "PO");
    const double leng = required(call, 6, "LENG");
    const double wid = required(call, 7, "WID");
    const double sta = argument(call, 8).value_or(0.0);
    const double mid = argument(call, 9).value_or(0.0);
    const double mida = argument(call, 10).value_or(0.0);
    const double fdp = argument(call, 11).value_or(0.0);
    const double fald = argument(call, 12).value_or(0.0);
    const double ffp1 = argument(call, 13).value_or(context.machine.feedRate());
    const int vari = truncated(argument(call, 14).value_or(31.0));
    const double fdp1 = argument(call, 15).value_or(0.0);
    const double r = toolRadius(call, context);

    // The tens digit picks the path and pocketDepthLevels reads the units digit. The default 31
    // gives strategy 3, a zigzag along X.
    const int strategy = vari / 10;
    const bool alongY = strategy == 2 || strategy == 4;
    const bool zigzag = strategy == 3 || strategy == 4;
    const double e = alongY ? wid : leng;
    const double c = alongY ? leng : wid;
    const double a0 = alongY ? po : pa;
    const double c0 = alongY ? pa : po;
    // Each pass starts and ends with the cutter's centre its radius plus FDP outside the face: PA
    // 0, LENG 100, radius 10 and FDP 2 run from -12 to 112.
    const double aS = e >= 0 ? a0 - r - fdp : a0 + r + fdp;
    const double aE = e >= 0 ? a0 + e + r + fdp : a0 + e - r - fdp;
    const double n = c >= 0 ? 1.0 : -1.0;
    const double step = mida > 0 ? mida : 1.6 * r;
    const double inset = (r - fdp1) * n;
    const double firstPass = c0 + inset;
    const double lastPass = c0 + c - inset;
    std::vector<double> passes;
    // With PO 0, WID 50, radius 10, FDP1 0 and no MIDA, the step is 16 and the passes lie at 10,
    // 26 and 40. The last pass is added apart, so it meets the far edge whatever the step.
    if ((lastPass - firstPass) * n > 1e-6) {
        for (double pos = firstPass; (lastPass - pos) * n > 1e-6; pos += step * n) {
            passes.push_back(pos);
            if (passes.size() > static_cast<std::size_t>(kMaxFacePasses))
                failTranslation("CYCLE71: più di " + std::to_string(kMaxFacePasses) + " passate");
        }
        passes.push_back(lastPass);
    } else {
        // A face too narrow for two passes gets one along its middle: WID 15 with radius 10 would
        // start at 10 and end at 5, so the pass goes to 7.5.
        passes.push_back(c0 + c / 2.0);
    }
    const std::vector<double> levels = pocketDepthLevels(vari, dp, fald, mid, rfp);

    const PocketRotation rotation(pa, po, std::fabs(sta) >= 1e-9 ? sta : 0.0);
    auto point = [&](const char* word, double a, double across) {
        double x = alongY ? across : a;
        double y = alongY ? a : across;
        rotation.apply(x, y);
        std::string line = word;
        line += " X";
        dialects::appendIsoNumber(line, x);
        appendWord(line, "Y", y);
        return line;
    };
    auto zLine = [](const char* word, double z) {
        std::string line = word;
        line += " Z";
        dialects::appendIsoNumber(line, z);
        return line;
    };
    std::vector<std::string> lines;
    lines.push_back(point("G00", aS, passes.front()));
    lines.push_back(zLine("G00", rfp + sdis));
    for (std::size_t level = 0; level < levels.size(); ++level) {
        const double z = levels[level];
        // The tool ended the previous level somewhere over the face, so it lifts to the clearance
        // height before the rapid back to the first pass.
        if (level > 0) {
            lines.push_back(zLine("G00", rfp + sdis));
            lines.push_back(point("G00", aS, passes.front()));
        }
        std::string plunge = zLine("G01", z);
        appendWord(plunge, "F", ffp1);
        lines.push_back(std::move(plunge));
        bool forward = true;
        for (std::size_t k = 0; k < passes.size(); ++k) {
            const double pos = passes[k];
            // The zigzag stays at depth: the step across is made at the end where the previous
            // pass stopped, then the direction flips. Each level starts again at aS, which is why
            // forward is reset per level.
            if (zigzag) {
                if (k > 0)
                    lines.push_back(point("G01", forward ? aS : aE, pos));
                lines.push_back(point("G01", forward ? aE : aS, pos));
                forward = !forward;
            } else {
                // One-way passes lift, return to aS and plunge again. That plunge has no F word
                // and runs at the feed of the level's first plunge.
                if (k > 0) {
                    lines.push_back(zLine("G00", rfp + sdis));
                    lines.push_back(point("G00", aS, pos));
                    lines.push_back(zLine("G01", z));
                }
                lines.push_back(point("G01", aE, pos));
            }
        }
    }
    lines.push_back(zLine("G00", rtp));
    return lines;
}

}  // namespace dorvilex::milling
