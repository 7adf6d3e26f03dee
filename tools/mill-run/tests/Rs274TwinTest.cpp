// The ISO twins of tests/cases/milling against LinuxCNC's own interpreter:
// rs274 (Debian linuxcnc-uspace) reads each twin and prints its canonical
// moves; their extents and end point must be the ones the simulated mill
// reports. rs274 gets the mill's frame: it starts where the mill's tool stands,
// and M6 lifts the quill to the mill's tool-change height (TOOL_CHANGE_QUILL_UP,
// machine Z 0 being that height), so both paths see the same moves.
#include "tools/mill-run/MillRun.h"

#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "tests/support/SourcePaths.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::milling {
namespace {

namespace fs = std::filesystem;

constexpr double kInch = 25.4;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeAll(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> twinCases()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(dorvilex::testing::sourceRoot().toStdString())
                                                    / "tests/cases/milling"))
        if (entry.is_directory() && fs::exists(entry.path() / "iso_twin.nc")
            && fs::exists(entry.path() / "setup.json"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The path as mill-run measures it: from the end of the first move (where
// the tool stood before is not part of it), arcs by their extreme points.
struct Path {
    bool any = false;
    MillRunPoint at, min, max;

    void include(double x, double y, double z)
    {
        if (!any) {
            min = max = {x, y, z, 0.0, 0.0};
            any = true;
            return;
        }
        min.x = std::min(min.x, x);
        min.y = std::min(min.y, y);
        min.z = std::min(min.z, z);
        max.x = std::max(max.x, x);
        max.y = std::max(max.y, y);
        max.z = std::max(max.z, z);
    }
    // A move shorter than the mill's 0.001 mm is no move on the mill either.
    void line(double x, double y, double z)
    {
        if (std::hypot(x - at.x, y - at.y, z - at.z) < 0.001)
            return;
        include(x, y, z);
        at = {x, y, z, 0.0, 0.0};
    }
    // An XY arc about (cx, cy), counter-clockwise when `ccw`.
    void arc(double x, double y, double z, double cx, double cy, bool ccw)
    {
        const double r = std::hypot(at.x - cx, at.y - cy);
        const double a0 = std::atan2(at.y - cy, at.x - cx);
        double a1 = std::atan2(y - cy, x - cx);
        if (ccw && a1 <= a0)
            a1 += 2 * std::numbers::pi;
        if (!ccw && a1 >= a0)
            a1 -= 2 * std::numbers::pi;
        for (int k = -8; k <= 8; ++k) {
            const double q = k * std::numbers::pi / 2;
            if ((ccw && q > a0 && q < a1) || (!ccw && q < a0 && q > a1))
                include(cx + r * std::cos(q), cy + r * std::sin(q), at.z + (z - at.z) * (q - a0) / (a1 - a0));
        }
        line(x, y, z);
    }
};

// The numbers between the parentheses of a canonical call.
std::vector<double> arguments(const std::string& line)
{
    std::vector<double> out;
    const std::size_t open = line.find('(');
    std::istringstream in(line.substr(open + 1));
    in.imbue(std::locale::classic());
    for (double v; in >> v;) {
        out.push_back(v);
        in.ignore(1);
    }
    return out;
}

class Rs274Twin : public ::testing::TestWithParam<std::string> {};

TEST_P(Rs274Twin, LinuxCncFindsTheSameExtentsAndEndPoint)
{
    const QString rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
    if (rs274.isEmpty())
        GTEST_SKIP() << "rs274 is not installed (Debian package linuxcnc-uspace, in scripts/setup.sh)";
    const fs::path folder
        = fs::path(dorvilex::testing::sourceRoot().toStdString()) / "tests/cases/milling" / GetParam();

    MillRunOptions options;
    options.programText = readAll(folder / "iso_twin.nc");
    options.maxSteps = 2'000'000;
    const auto setupJson = nlohmann::ordered_json::parse(readAll(folder / "setup.json"));
    std::string error;
    const auto setup = millRunSetupFromJson(setupJson, error);
    ASSERT_TRUE(setup) << error;
    options.setup = *setup;
    const MillRunReport mill = runMillProgram(options);
    ASSERT_EQ(mill.status, "completed");
    ASSERT_TRUE(mill.min && mill.max);
    ASSERT_NEAR(mill.start.z, mill.toolChangeZ, 1e-9) << "the mill starts with the quill up";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path tmp = dir.path().toStdString();
    writeAll(tmp / "mill.ini", "[EMCIO]\nTOOL_CHANGE_QUILL_UP = 1\n[RS274NGC]\n");
    // rs274's machine units are inches: its tool table and G54 are written in them.
    std::ostringstream tools;
    tools.imbue(std::locale::classic());
    tools.precision(9);
    for (const auto& t : setupJson["tools"])
        tools << 'T' << t["number"].get<int>() << " P" << t["number"].get<int>() << " D"
              << t["diameter"].get<double>() / kInch << " Z0\n";
    writeAll(tmp / "mill.tbl", tools.str());
    std::ostringstream vars;
    vars.imbue(std::locale::classic());
    vars.precision(12);
    vars << "5220\t1\n5221\t" << -mill.start.x / kInch << "\n5222\t" << -mill.start.y / kInch << "\n5223\t"
         << -mill.toolChangeZ / kInch << "\n";
    writeAll(tmp / "mill.var", vars.str());

    QProcess process;
    process.setWorkingDirectory(dir.path());
    // rs274 keeps its tool table in a memory map under $HOME ("~/.tool.mmap") and
    // truncates it at start: parallel runs sharing a home read each other's tools.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    process.setProcessEnvironment(env);
    process.start(rs274, {QStringLiteral("-i"), QStringLiteral("mill.ini"), QStringLiteral("-t"),
                          QStringLiteral("mill.tbl"), QStringLiteral("-v"), QStringLiteral("mill.var"),
                          QStringLiteral("-g"), QString::fromStdString((folder / "iso_twin.nc").string())});
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string output = process.readAllStandardOutput().toStdString();
    ASSERT_NE(output.find("PROGRAM_END()"), std::string::npos) << output;

    // rs274's coordinates are those of its program: the twin's work coordinates.
    Path path;
    path.at = mill.start;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("STRAIGHT_TRAVERSE(") != std::string::npos
            || line.find("STRAIGHT_FEED(") != std::string::npos) {
            const std::vector<double> v = arguments(line);
            ASSERT_GE(v.size(), 3u) << line;
            path.line(v[0], v[1], v[2]);
        } else if (line.find("ARC_FEED(") != std::string::npos) {
            const std::vector<double> v = arguments(line);
            ASSERT_GE(v.size(), 6u) << line;
            path.arc(v[0], v[1], v[5], v[2], v[3], v[4] > 0);
        }
    }
    ASSERT_TRUE(path.any);
    constexpr double kTolerance = 0.002;  // rs274 prints four decimals
    EXPECT_NEAR(path.min.x, mill.min->x, kTolerance);
    EXPECT_NEAR(path.max.x, mill.max->x, kTolerance);
    EXPECT_NEAR(path.min.y, mill.min->y, kTolerance);
    EXPECT_NEAR(path.max.y, mill.max->y, kTolerance);
    EXPECT_NEAR(path.min.z, mill.min->z, kTolerance);
    EXPECT_NEAR(path.max.z, mill.max->z, kTolerance);
    EXPECT_NEAR(path.at.x, mill.final.x, kTolerance);
    EXPECT_NEAR(path.at.y, mill.final.y, kTolerance);
    EXPECT_NEAR(path.at.z, mill.final.z, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rs274Twin, ::testing::ValuesIn(twinCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace dorvilex::milling
