// What the lathe post writes, the simulated lathe reads back: each drawn
// part, posted in each dialect, runs on a control of that dialect to the
// end without an alarm, and the stock follows the drawing within 0.05 mm.
#include "app/core/base/Log.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe_cam/drilling/DrillCycle.h"
#include "app/lathe_cam/post/LatheProfilePost.h"
#include "app/lathe_cam/threading/ThreadCycle.h"
#include "app/lathe_cam/turning/TurningCycle.h"
#include "tests/support/SourcePaths.h"
#include "tools/lathe-run/LatheRun.h"
#include "tools/run_common/Rs274Lathe.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dorvilex::lathe_cam {
namespace {

namespace fs = std::filesystem;
using lathe::LatheRunOptions;
using lathe::LatheRunReport;

nlohmann::json readCase(const char* name)
{
    std::ifstream in(fs::path(testing::sourceRoot().toStdString()) / "tests/cases/lathe_post" / name);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// The drawn profile as points (radius, Z) every 0.02 mm along it, read off
// each segment's own geometry (a line between its ends, an arc about its
// centre the short or the long way its direction says).
std::vector<std::pair<double, double>> drawnPoints(const nlohmann::json& segments)
{
    std::vector<std::pair<double, double>> pts;
    for (const auto& s : segments) {
        const double z0 = s["startZ"], z1 = s["endZ"], r0 = double(s["startX"]) / 2,
                     r1 = double(s["endX"]) / 2;
        if (s["type"] == 0) {
            const int n = std::max(1, int(std::hypot(z1 - z0, r1 - r0) / 0.02));
            for (int k = 0; k <= n; ++k)
                pts.emplace_back(r0 + (r1 - r0) * k / n, z0 + (z1 - z0) * k / n);
            continue;
        }
        const double cz = s["centerZ"], cr = double(s["centerX"]) / 2, r = s["radius"];
        const double a0 = std::atan2(r0 - cr, z0 - cz);
        double sweep = std::atan2(r1 - cr, z1 - cz) - a0;
        // G03 turns from +Z toward +X: counter-clockwise is a rising angle.
        if (s["clockwise"] == true)
            while (sweep > 0)
                sweep -= 2 * M_PI;
        else
            while (sweep < 0)
                sweep += 2 * M_PI;
        const int n = std::max(1, int(std::fabs(sweep) * r / 0.02));
        for (int k = 0; k <= n; ++k) {
            const double a = a0 + sweep * k / n;
            pts.emplace_back(cr + r * std::sin(a), cz + r * std::cos(a));
        }
    }
    return pts;
}

double distanceToDrawn(const std::vector<std::pair<double, double>>& pts, double r, double z)
{
    double best = 1e9;
    for (const auto& [pr, pz] : pts)
        best = std::min(best, std::hypot(pr - r, pz - z));
    return best;
}

// Z values within 0.3 mm of a segment's end are left out: there the tool's
// nose rounds what the drawing keeps sharp. Inside a bore, 1.5 mm past a
// step inward too: the simulated boring bar's leading flank leans about 10°
// into the shoulder it faces, which a square bar would not.
bool nearAnEnd(const nlohmann::json& segments, double z, bool inner)
{
    for (const auto& s : segments) {
        for (const double e : {double(s["startZ"]), double(s["endZ"])})
            if (std::fabs(z - e) < 0.3)
                return true;
        const bool stepIn
            = double(s["startZ"]) == double(s["endZ"]) && double(s["endX"]) < double(s["startX"]);
        if (inner && stepIn && z < double(s["startZ"]) && z > double(s["startZ"]) - 1.5)
            return true;
    }
    return false;
}

lathe::LatheRunSetup setupFor(const nlohmann::json& part)
{
    std::string error;
    auto setup = lathe::latheRunSetupFromJson(nlohmann::ordered_json::parse(R"({
        "workFrame": true,
        "tools": [
          {"toolNumber": 1, "name": "ROUGH", "type": 0, "insertShape": "C", "tip": 3, "noseRadius": 0.05},
          {"toolNumber": 2, "name": "FINISH", "type": 1, "insertShape": "D", "tip": 3, "noseRadius": 0.05},
          {"toolNumber": 3, "name": "THREAD 60", "type": 5, "insertShape": "T", "noseRadius": 0.05,
           "threadPitch": 1.5, "threadAngle": 60},
          {"toolNumber": 5, "name": "GROOVE 3", "type": 4, "insertShape": "S", "noseRadius": 0.05,
           "inscribedDiameter": 3, "cuttingLength": 3},
          {"toolNumber": 10, "name": "DRILL", "type": 7, "drillDiameter": 20, "tipAngle": 118,
           "baseGeometryX": 0, "baseGeometryZ": 0},
          {"toolNumber": 11, "name": "BORING BAR", "type": 3, "insertShape": "C", "tip": 2, "noseRadius": 0.05,
           "inscribedDiameter": 6.35, "baseGeometryX": 0, "baseGeometryZ": 0},
          {"toolNumber": 12, "name": "FINISHING BORING BAR", "type": 3, "insertShape": "D", "tip": 2,
           "noseRadius": 0.05, "inscribedDiameter": 6.35, "baseGeometryX": 0, "baseGeometryZ": 0},
          {"toolNumber": 7, "name": "RADIAL DRILL 8.5", "type": 7, "holderType": 5, "drillDiameter": 8.5,
           "tipAngle": 118, "baseGeometryX": 0, "baseGeometryZ": 0},
          {"toolNumber": 8, "name": "RADIAL TAP M10", "type": 6, "holderType": 5, "drillDiameter": 10,
           "threadPitch": 1.5, "baseGeometryX": 0, "baseGeometryZ": 0},
          {"toolNumber": 9, "name": "RADIAL MILL 8", "type": 8, "holderType": 5, "millingDiameter": 8,
           "baseGeometryX": 0, "baseGeometryZ": 0}]})"),
                                              error);
    EXPECT_TRUE(setup) << error;
    lathe::LatheRunSetup out = setup.value_or(lathe::LatheRunSetup{});
    out.stockDiameter = double(part["stock"]["diameter"]);
    out.stockLength = double(part["stock"]["length"]);
    if (part["stock"].contains("bore"))
        out.stockBore = double(part["stock"]["bore"]);
    return out;
}

struct ReadBack {
    std::string program;
    LatheRunReport report;
    lathe::WorkpieceGeometry stock;
};

using dialects::PostLanguage;

ReadBack postAndRun(const nlohmann::json& part, const char* dialect, lathe::EngineDialect engine,
                    PostLanguage language = PostLanguage::english)
{
    ReadBack r;
    const auto posted = postLatheProfile(part, nullptr, dialect, {2026, 1, 2}, language);
    EXPECT_TRUE(posted) << (posted ? "" : posted.error());
    if (!posted)
        return r;
    r.program = posted->text;
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions options;
    options.setup = setupFor(part);
    options.channel1Text = r.program;
    options.dialect = engine;
    options.maxSteps = 3'000'000;
    options.inspect = [&r](const lathe::LatheState& lathe) { r.stock = lathe.rig(1).workpiece().copy(); };
    r.report = lathe::runLatheProgram(options);
    return r;
}

const struct {
    const char* word;
    lathe::EngineDialect engine;
} kDialects[] = {
    {"fanuc", lathe::EngineDialect::fanuc},     {"haas", lathe::EngineDialect::fanuc},
    {"siemens", lathe::EngineDialect::siemens}, {"heidenhain", lathe::EngineDialect::heidenhain},
    {"okuma", lathe::EngineDialect::okuma},     {"pal", lathe::EngineDialect::pal},
};

// A thread's Z range shows its root on the stock: d - 2 × 0.6495 P.
struct ThreadRange {
    double zStart = 0, zEnd = 0, root = 0;
};

std::vector<ThreadRange> threadRanges(const nlohmann::json& part)
{
    std::vector<ThreadRange> out;
    if (part.contains("threads"))
        for (const auto& t : part["threads"])
            if (t["designation"] == "M20x1.5")
                out.push_back({double(t["z_start"]), double(t["z_end"]), 20 - 2 * 0.6495 * 1.5});
    return out;
}

// Where the program's Z0 lies on a stock: its free face at the stock's
// length, the part's Z falling toward 0; or, on a part turned end for end
// (the sub-spindle's), the face at 0 with Z rising into the part.
struct StockEnd {
    const lathe::WorkpieceGeometry& stock;
    bool turned = false;
    double at(double z) const { return turned ? -z : stock.length + z; }
};

void expectFollows(const StockEnd& end, const nlohmann::json& segments, bool inner,
                   const std::vector<ThreadRange>& threads = {})
{
    double zBottom = 0;
    for (const auto& s : segments)
        zBottom = std::min({zBottom, double(s["startZ"]), double(s["endZ"])});
    const auto pts = drawnPoints(segments);
    double worst = 0, worstZ = 0;
    for (double z = -0.25; z > zBottom; z -= 0.25) {
        if (nearAnEnd(segments, z, inner))
            continue;
        const double got = inner ? end.stock.innerRadiusAt(end.at(z)) : end.stock.outerRadiusAt(end.at(z));
        const bool onThread = std::any_of(threads.begin(), threads.end(), [z](const ThreadRange& t) {
            return z < t.zStart + 0.5 && z > t.zEnd - 2;
        });
        // A thread's flanks lie between its root and its crest, up to its
        // run-out of 1.1 pitches past the end.
        const double off = onThread ? 0.0 : distanceToDrawn(pts, got, z);
        if (off > worst) {
            worst = off;
            worstZ = z;
        }
    }
    EXPECT_LT(worst, 0.05) << (inner ? "inner" : "outer") << " radius off by " << worst << " at Z" << worstZ;
    for (const ThreadRange& t : threads) {
        double root = 1e9, crest = 0;
        for (double z = t.zStart - 1; z > t.zEnd + 1; z -= 0.05) {
            const double got = end.stock.outerRadiusAt(end.at(z));
            root = std::min(root, got);
            crest = std::max(crest, got);
        }
        EXPECT_NEAR(root, t.root / 2, 0.05) << "thread root";
        EXPECT_NEAR(crest, 10.0, 0.05) << "thread crest";
    }
}

// `only` names the dialects to run, all of them when empty.
void runCase(const char* file, const std::vector<std::string>& made = {},
             PostLanguage language = PostLanguage::english, const std::vector<std::string>& only = {})
{
    const nlohmann::json part = readCase(file);
    for (const auto& d : kDialects) {
        if (!only.empty() && std::find(only.begin(), only.end(), d.word) == only.end())
            continue;
        SCOPED_TRACE(std::string(file) + " in " + d.word);
        const ReadBack r = postAndRun(part, d.word, d.engine, language);
        EXPECT_EQ(r.report.status, "completed");
        for (const auto& alarm : r.report.alarms)
            ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
        if (r.report.status != "completed" || !r.report.alarms.empty()) {
            std::cerr << r.program;
            continue;
        }
        expectFollows({r.stock}, part["outer"], false, threadRanges(part));
        for (const std::string& feature : made)
            EXPECT_NE(std::find(r.report.stock.made.begin(), r.report.stock.made.end(), feature),
                      r.report.stock.made.end())
                << feature;
        if (part.contains("inner"))
            expectFollows({r.stock}, part["inner"], true);
    }
}

// The FANUC program where its codes are LinuxCNC's too: the moves, in its
// diameter mode (G7), without the FANUC cycles and set-up words.
std::string commonCodes(const std::string& program)
{
    std::string out = "G7 G18 G21 G90 G94 F100\n";
    std::istringstream in(program);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("N"))
            line = line.substr(line.find(' ') + 1);
        const bool move = line.starts_with("G00 ") || line.starts_with("G01 ") || line.starts_with("G02 ")
                          || line.starts_with("G03 ");
        // A cycle's own lines (G71, G70, G76, G83) and the FANUC words
        // LinuxCNC reads otherwise (T0101, G50, G99) stay out.
        if (move)
            out += line.substr(0, line.find('(')) + "\n";
    }
    return out + "M30\n";
}

// What rs274 makes of a program: the end of every move (X a radius, Z),
// how many were arcs, and whether it read the program to its end.
struct Rs274Run {
    std::string output;
    bool ended = false;
    std::vector<std::pair<double, double>> ends;
    int arcs = 0;
};

Rs274Run runRs274(const QString& rs274, const std::string& program)
{
    Rs274Run run;
    const std::optional<std::string> output = tools::rs274LatheOutput(rs274, program);
    if (!output)
        return run;
    run.output = *output;
    run.ended = run.output.find("PROGRAM_END()") != std::string::npos;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const bool straight = line.find("STRAIGHT_TRAVERSE(") != std::string::npos
                              || line.find("STRAIGHT_FEED(") != std::string::npos;
        const bool arc = line.find("ARC_FEED(") != std::string::npos;
        if (!straight && !arc)
            continue;
        const std::vector<double> v = tools::rs274Arguments(line);
        if (v.size() < 3) {
            run.ended = false;
            break;
        }
        // G18: ARC_FEED(first end = Z, second end = X, ...); X a radius.
        if (arc) {
            run.ends.emplace_back(v[1], v[0]);
            ++run.arcs;
        } else {
            run.ends.emplace_back(v[0], v[2]);
        }
    }
    return run;
}

TEST(PostReadBack, FanucProgramsEndWhereLinuxCncEnds)
{
    const QString rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
    if (rs274.isEmpty())
        GTEST_SKIP() << "rs274 is not installed (Debian package linuxcnc-uspace, in scripts/setup.sh)";
    const struct {
        const char* file;
        PostLanguage language;
    } cases[] = {
        {"shaft.json", PostLanguage::english},
        {"groove.json", PostLanguage::english},
        {"thread.json", PostLanguage::english},
        {"bore.json", PostLanguage::english},
        {"tube_stepped.json", PostLanguage::english},
        {"golden/part.json", PostLanguage::english},
        {"golden/part.json", PostLanguage::italian},
        {"golden/sliding_headstock/part.json", PostLanguage::english},
        {"golden/sliding_headstock_long/part.json", PostLanguage::english},
    };
    for (const auto& [file, language] : cases) {
        SCOPED_TRACE(std::string(file) + (language == PostLanguage::italian ? " in Italian" : ""));
        const ReadBack ours = postAndRun(readCase(file), "fanuc", lathe::EngineDialect::fanuc, language);
        ASSERT_EQ(ours.report.status, "completed");
        ASSERT_EQ(ours.report.channels.size(), 1u);
        const Rs274Run theirs = runRs274(rs274, commonCodes(ours.program));
        // An arc whose radius does not reach its end point stops rs274 short.
        ASSERT_TRUE(theirs.ended) << theirs.output;
        ASSERT_FALSE(theirs.ends.empty()) << theirs.output;
        const std::optional<std::pair<double, double>> last = theirs.ends.back();
        const int arcs = theirs.arcs;
        ASSERT_TRUE(last);
        EXPECT_NEAR(2 * last->first, ours.report.channels[0].final.x, 0.002);
        EXPECT_NEAR(last->second, ours.report.channels[0].final.z, 0.002);
        if (std::string(file) == "shaft.json") {
            EXPECT_EQ(arcs, 1);
        }
    }
}

// The stock a generator's program leaves on channel 1, run to its end on
// the lathe of `setup`; a run that does not complete or raises an alarm
// fails the test.
lathe::WorkpieceGeometry stockAfter(const std::string& program, const lathe::LatheRunSetup& setup)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions options;
    options.setup = setup;
    options.channel1Text = program;
    options.maxSteps = 3'000'000;
    lathe::WorkpieceGeometry stock;
    options.inspect = [&stock](const lathe::LatheState& lathe) { stock = lathe.rig(1).workpiece().copy(); };
    const LatheRunReport run = lathe::runLatheProgram(options);
    EXPECT_EQ(run.status, "completed");
    for (const auto& alarm : run.alarms)
        ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
    return stock;
}

// A lathe-run set-up written out in a test.
lathe::LatheRunSetup setupOf(const std::string& json)
{
    std::string error;
    const auto setup = lathe::latheRunSetupFromJson(nlohmann::ordered_json::parse(json), error);
    EXPECT_TRUE(setup) << error;
    return setup ? *setup : lathe::LatheRunSetup{};
}

TEST(PostReadBack, ThreadingGeneratorProgramsCutTheThread)
{
    // M20x1.5 6g on a Ø20 bar from Z0 to Z-20: its root lies on
    // 20 - 1.25 × 1.5 × √3/2 = 18.376. (The simulated lathe cuts no thread
    // with single G32 passes yet: the G32 program is checked as text.)
    ThreadCycleParameters p;
    p.nominalDiameter = 20;
    p.pitch = 1.5;
    {
        ThreadProgramOptions o;
        o.toolNumber = 3;
        const auto lines = generateThreadProgram(o, p, dialects::PostLanguage::english);
        ASSERT_TRUE(lines);
        std::string program;
        for (const std::string& line : *lines)
            program += line + "\n";
        program += "G00 X60 Z50\nM30\n";
        const lathe::WorkpieceGeometry stock = stockAfter(
            program, setupFor(nlohmann::json::parse(R"({"stock": {"diameter": 20, "length": 60}})")));
        double root = 1e9, crest = 0;
        for (double z = -2; z > -18; z -= 0.05) {
            const double r = stock.outerRadiusAt(stock.length + z);
            root = std::min(root, r);
            crest = std::max(crest, r);
        }
        EXPECT_NEAR(root, 18.376 / 2, 0.05);
        EXPECT_NEAR(crest, 10.0, 0.05);
    }
}

TEST(PostReadBack, DrillingGeneratorProgramsDrillTheHole)
{
    // A Ø10 hole from the R plane Z2 to Z-28 on the axis: the drill's full
    // diameter reaches 28 - 5 × 0.6009 = 25 mm under the face.
    for (const auto cycle : {TipoCicloForatura::g81, TipoCicloForatura::g83, TipoCicloForatura::manuale}) {
        SCOPED_TRACE(static_cast<int>(cycle));
        DrillCycleParameters p;
        p.peckType = cycle == TipoCicloForatura::g83 ? TipoPeck::standard : TipoPeck::nessuno;
        DrillProgramOptions o;
        o.cycle = cycle;
        o.toolNumber = 1;  // where the set-up below keeps its drill
        const auto lines = generateDrillCycle(o, p, dialects::PostLanguage::english);
        ASSERT_TRUE(lines);
        std::string program;
        for (const std::string& line : *lines)
            program += line + "\n";
        program += "G00 X100 Z50\nM30\n";
        const lathe::WorkpieceGeometry stock = stockAfter(program, setupOf(R"({
            "stock": {"diameter": 40, "length": 80}, "workFrame": true,
            "tools": [{"toolNumber": 1, "name": "DRILL 10", "type": 7, "drillDiameter": 10, "tipAngle": 118,
                       "baseGeometryX": 0, "baseGeometryZ": 0}]})"));
        for (double z = -0.5; z > -24.5; z -= 0.5)
            ASSERT_NEAR(stock.innerRadiusAt(stock.length + z), 5.0, 0.05) << "Z" << z;
        EXPECT_NEAR(stock.innerRadiusAt(stock.length - 29), 0.0, 0.05);
    }
}

TEST(PostReadBack, TurningGeneratorProgramsLeaveTheRoughedDiameter)
{
    // Outside Ø20 to Ø14 over 60 mm with 0.5 left: Ø15. A Ø20 bore opened
    // to Ø30 over 30 mm with 0.5 left: Ø29 (the bore drilled first).
    struct Case {
        ParametriTornitura p;
        std::string before;
        double radius;
        bool inner;
    };
    ParametriTornitura outside;
    outside.lunghezza = 60;
    ParametriTornitura bore;
    bore.tipo = TipoTornitura::interna;
    bore.diametroIniziale = 20;
    bore.diametroFinale = 30;
    bore.lunghezza = 30;
    const Case cases[] = {
        {outside, "", 7.5, false},
        {bore, "T0202\nG97 S500 M03\nG00 X0 Z2\nG01 Z-42 F0.1\nG00 Z2\nG00 X100 Z50\n", 14.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner ? "bore" : "outside");
        const auto lines = generateTurningCycle({}, c.p, dialects::PostLanguage::english);
        ASSERT_TRUE(lines);
        std::string program = c.before;
        for (const std::string& line : *lines)
            if (line != "%")
                program += line + "\n";
        const char* bar = c.inner ? R"({"toolNumber": 1, "name": "BORING BAR", "type": 3, "insertShape": "C",
                                          "tip": 2, "noseRadius": 0.05, "inscribedDiameter": 6.35,
                                          "baseGeometryX": 0, "baseGeometryZ": 0})"
                                  : R"({"toolNumber": 1, "name": "ROUGH", "type": 0, "insertShape": "C",
                                          "tip": 3, "noseRadius": 0.05})";
        const lathe::WorkpieceGeometry stock
            = stockAfter(program, setupOf(std::string(R"({"stock": {"diameter": )") + (c.inner ? "50" : "20")
                                          + R"(, "length": 100}, "workFrame": true, "tools": [)" + bar + R"(,
                {"toolNumber": 2, "name": "DRILL 20", "type": 7, "drillDiameter": 20, "tipAngle": 118,
                 "baseGeometryX": 0, "baseGeometryZ": 0}]})"));
        for (double z = -0.5; z > -c.p.lunghezza + 0.5; z -= 0.5) {
            const double got
                = c.inner ? stock.innerRadiusAt(stock.length + z) : stock.outerRadiusAt(stock.length + z);
            ASSERT_NEAR(got, c.radius, 0.05) << "Z" << z;
        }
    }
}

TEST(PostReadBack, ShaftWithChamfersAndAConcaveArc) { runCase("shaft.json"); }
TEST(PostReadBack, GroovedPart) { runCase("groove.json"); }
TEST(PostReadBack, ThreadM20x15) { runCase("thread.json"); }
TEST(PostReadBack, PartWithABore) { runCase("bore.json"); }
// A tube's inner profile is turned from its bore by the internal turning
// writer: opened over its length, and stepped with a bottom and a round mouth.
TEST(PostReadBack, TubeBoreTurnedFromTheBarsBore) { runCase("tube_bore.json"); }
TEST(PostReadBack, TubeSteppedBlindBoreTurnedFromTheBarsBore) { runCase("tube_stepped.json"); }
TEST(PostReadBack, GoldenPartRunsBack) { runCase("golden/part.json"); }
// The comments in Italian change no move, and every engine reads them.
TEST(PostReadBack, GoldenPartWithItalianCommentsRunsBack)
{
    runCase("golden/part.json", {}, PostLanguage::italian);
}
// One section of the sliding headstock (the part is shorter than the
// 70 mm overhang): the A axis feeds the bar out once, the passes follow
// the profile in the program's Z. DIN PLUS, OSP and PAL have no A word and
// refuse the part.
TEST(PostReadBack, GoldenSlidingHeadstockPartRunsBack)
{
    runCase("golden/sliding_headstock/part.json", {}, PostLanguage::english, {"fanuc", "haas", "siemens"});
}

// A posted program on a sliding-headstock lathe, where the A word feeds
// the clamped bar out and the program's Z stays the part's: the passes
// follow the drawn profile wherever the headstock stands.
void runOnASlidingHeadstock(const char* file, const std::vector<std::string>& only)
{
    const nlohmann::json part = readCase(file);
    const lathe::LatheRunSetup tools = setupFor(part);
    for (const auto& d : kDialects) {
        if (std::find(only.begin(), only.end(), d.word) == only.end())
            continue;
        SCOPED_TRACE(std::string(file) + " in " + d.word);
        const auto posted = postLatheProfile(part, nullptr, d.word, {2026, 1, 2}, PostLanguage::english);
        ASSERT_TRUE(posted);
        LatheRunOptions options;
        options.dialect = d.engine;
        options.maxSteps = 6'000'000;
        options.prepare = [&](lathe::LatheState& lathe) {
            lathe::WorkpieceOptions sliding;
            sliding.machineType = lathe::MachineType::fantinaMobile;
            lathe.mounting.setWorkpiece(double(part["stock"]["diameter"]), double(part["stock"]["length"]),
                                        sliding);
            lathe.workZero.enableWorkZeroFrame(1, 1591.0);
            lathe.workZero.seatWorkOffsetOnFace();
            for (const lathe::LatheTool& tool : tools.tools)
                lathe.toolTable.turret(1).addTool(tool);
            lathe.mounting.clampChuck(true);
            return lathe::ChannelTexts{posted->text, ""};
        };
        lathe::WorkpieceGeometry stock;
        options.inspect
            = [&stock](const lathe::LatheState& lathe) { stock = lathe.rig(1).workpiece().copy(); };
        core::ScopedLogSink quiet([](std::string_view) {});
        const LatheRunReport run = lathe::runLatheProgram(options);
        EXPECT_EQ(run.status, "completed");
        for (const auto& alarm : run.alarms)
            ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
        if (run.status != "completed")
            std::cerr << posted->text;
        expectFollows({stock}, part["outer"], false, threadRanges(part));
    }
}

// A ball end: Ø20 hemisphere on the face. Each control's roughing cycle,
// then the finish, leaves the sphere within 0.05 mm up to its tip.
TEST(PostReadBack, BallEndFollowsItsSphereToTheTip) { runCase("ball_end.json"); }

// The same ball end roughed in straight passes on the sliding headstock:
// each pass stops short of the sphere by the allowance, so the finish takes
// an even skin off the arc and leaves nothing standing at its tip.
TEST(PostReadBack, BallEndRoughedInStraightPassesFollowsItsSphere)
{
    runOnASlidingHeadstock("ball_end_sliding.json", {"fanuc", "haas", "siemens"});
}

TEST(PostReadBack, GoldenSlidingHeadstockPartRunsBackOnASlidingHeadstock)
{
    runOnASlidingHeadstock("golden/sliding_headstock/part.json", {"fanuc", "siemens"});
}

// 150 mm of steps and chamfers in three feeds of the headstock, a shoulder
// 2 mm before a section's end: each section is cut in its own Z, none over
// the one before. Before, every section was turned over the first 50 mm.
// Every control either cuts it whole on its own engine or, having no word
// that feeds the bar, refuses it with nothing written.
TEST(PostReadBack, ALongSlidingHeadstockPartIsCutOverItsWholeLength)
{
    const char* file = "golden/sliding_headstock_long/part.json";
    const struct {
        const char* dialect;
        const char* refusal;  // how the refusal begins; none runs the part
    } cases[] = {
        {"fanuc", nullptr},
        {"haas", nullptr},
        {"siemens", nullptr},
        {"heidenhain", "DIN PLUS has no bar feed: "},
        {"okuma", "OSP has no bar feed: "},
        {"pal", "PAL has no bar feed: "},
    };
    std::vector<std::string> running;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        const auto posted
            = postLatheProfile(readCase(file), nullptr, c.dialect, {2026, 1, 2}, PostLanguage::english);
        if (!c.refusal) {
            ASSERT_TRUE(posted) << posted.error();
            running.emplace_back(c.dialect);
            continue;
        }
        ASSERT_FALSE(posted);
        EXPECT_EQ(posted.error().find(c.refusal), 0u) << posted.error();
    }
    EXPECT_EQ(running.size(), 3u);
    runOnASlidingHeadstock(file, running);
}

// The sub-spindle's program with the main spindle's: channel 1 turns the
// part and hands it over, channel 2 picks it up and turns its other end, on
// the two-channel lathe, in every dialect that has a sub-spindle. The operator has set channel 2 to work in
// G55, which the lathe seats on the face of the part the sub-spindle takes.
TEST(PostReadBack, TheSubSpindlePicksThePartAndTurnsItsOtherEnd)
{
    const nlohmann::json second = readCase("golden/sub_spindle/part.json");
    nlohmann::json first = second;
    first["channel"] = 1;
    const lathe::LatheRunSetup tools = setupFor(second);
    for (const auto& d : kDialects) {
        SCOPED_TRACE(d.word);
        const auto program1 = postLatheProfile(first, nullptr, d.word, {2026, 1, 2}, PostLanguage::english);
        const auto program2 = postLatheProfile(second, nullptr, d.word, {2026, 1, 2}, PostLanguage::english);
        // PAL has no sub-spindle to write for: both ends are refused.
        if (std::string(d.word) == "pal") {
            for (const auto* refused : {&program1, &program2}) {
                ASSERT_FALSE(*refused);
                EXPECT_NE(refused->error().find("PAL has no sub-spindle"), std::string::npos)
                    << refused->error();
            }
            continue;
        }
        ASSERT_TRUE(program1 && program2);
        LatheRunOptions options;
        options.dialect = d.engine;
        options.maxSteps = 3'000'000;
        options.prepare = [&](lathe::LatheState& lathe) {
            lathe::loadDemo(lathe, true, false);
            lathe.mounting.setWorkpiece(44, 80);
            for (const int turret : {1, 2}) {
                lathe.toolTable.turret(turret).clear();
                for (const lathe::LatheTool& tool : tools.tools)
                    lathe.toolTable.turret(turret).addTool(tool);
            }
            lathe::WorkOffsetTable& offsets = lathe.rig(2).workOffsets;
            offsets.setOffsetAt(1, offsets.offsets()[0].offset);
            offsets.setActiveIndex(1);
            return lathe::ChannelTexts{program1->text, program2->text};
        };
        lathe::WorkpieceGeometry part;
        options.inspect = [&part](const lathe::LatheState& lathe) {
            if (lathe.subSpindleSide().part())
                part = lathe.subSpindleSide().part()->copy();
        };
        core::ScopedLogSink quiet([](std::string_view) {});
        const LatheRunReport run = lathe::runLatheProgram(options);
        EXPECT_EQ(run.status, "completed");
        for (const auto& alarm : run.alarms)
            ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
        EXPECT_TRUE(run.partOnSubSpindle);
        if (!run.partOnSubSpindle || run.status != "completed")
            continue;
        EXPECT_NEAR(part.length, 80.0, 1e-6);
        // The end channel 1 turned sits in the sub-spindle's chuck; channel 2
        // turned the end that was in the main chuck.
        {
            SCOPED_TRACE("channel 1's end");
            expectFollows({part, true}, second["outer"], false, threadRanges(second));
        }
        {
            SCOPED_TRACE("channel 2's end");
            expectFollows({part, false}, second["outer"], false, threadRanges(second));
        }
        ASSERT_EQ(run.channels.size(), 2u);
        // rs274 reads the sub-spindle's moves (without its W axis, which is
        // not LinuxCNC's) down to the lowest X and Z channel 2 reached.
        const QString rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
        if (rs274.isEmpty() || std::string(d.word) != "fanuc")
            continue;
        std::string moves;
        std::istringstream lines(commonCodes(program2->text));
        for (std::string line; std::getline(lines, line);)
            if (line.find('W') == std::string::npos)
                moves += line + "\n";
        const Rs274Run theirs = runRs274(rs274, moves);
        ASSERT_TRUE(theirs.ended) << theirs.output;
        ASSERT_TRUE(run.channels[1].min);
        double x = 1e9, z = 1e9;
        for (const auto& [r, zz] : theirs.ends) {
            x = std::min(x, 2 * r);
            z = std::min(z, zz);
        }
        EXPECT_NEAR(x, run.channels[1].min->x, 0.002);
        EXPECT_NEAR(z, run.channels[1].min->z, 0.002);
    }
}

TEST(PostReadBack, PartWithRadialHolesAndASlot)
{
    // Ø8.5 blind 8 on Ø40: the drill's point adds 4.25 × 0.6009 = 2.554, so
    // 10.554 deep; the M10x1.5 tap drill (Ø8.5) goes 15 + 2.554 = 17.554.
    std::vector<std::string> made;
    for (const char* c : {"0.0", "90.0", "180.0", "270.0"})
        made.push_back(std::string("made radial hole Z-40.000 C") + c
                       + " diameter 8.500 depth 10.554 pitch 0.000 centre 0.000");
    for (const char* c : {"45.0", "225.0"})
        made.push_back(std::string("made radial hole Z-30.000 C") + c
                       + " diameter 10.000 depth 17.554 pitch 1.500 centre 0.000");
    runCase("radial.json", made);
}

}  // namespace
}  // namespace dorvilex::lathe_cam
