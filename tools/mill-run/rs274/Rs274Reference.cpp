#include "tools/mill-run/rs274/Rs274Reference.h"

#include "tools/run_common/Rs274.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <numbers>
#include <optional>
#include <sstream>

namespace dorvilex::milling::rs274 {

namespace {

namespace fs = std::filesystem;

// rs274's machine units are inches: its tool table and G54 are written in them.
constexpr double kInch = 25.4;

void writeAll(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace

QString findRs274() { return QStandardPaths::findExecutable(QStringLiteral("rs274")); }

void Path::include(double x, double y, double z) { widenExtents(min, max, {x, y, z, 0.0, 0.0}); }

void Path::line(double x, double y, double z)
{
    if (std::hypot(x - at.x, y - at.y, z - at.z) < 0.001)
        return;
    include(x, y, z);
    at = {x, y, z, 0.0, 0.0};
}

void Path::arc(double x, double y, double z, double cx, double cy, bool ccw)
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

Run run(const QString& rs274, const fs::path& program, const std::vector<Tool>& tools,
        const MillRunReport& mill)
{
    Run result;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.output = "no temporary folder";
        return result;
    }
    const fs::path tmp = dir.path().toStdString();
    writeAll(tmp / "mill.ini", "[EMCIO]\nTOOL_CHANGE_QUILL_UP = 1\n[RS274NGC]\n");
    std::ostringstream table;
    table.imbue(std::locale::classic());
    table.precision(9);
    for (const Tool& t : tools)
        table << 'T' << t.number << " P" << t.number << " D" << t.diameter / kInch << " Z0\n";
    writeAll(tmp / "mill.tbl", table.str());
    std::ostringstream vars;
    vars.imbue(std::locale::classic());
    vars.precision(12);
    vars << "5220\t1\n5221\t" << -mill.start.x / kInch << "\n5222\t" << -mill.start.y / kInch << "\n5223\t"
         << -mill.toolChangeZ / kInch << "\n";
    writeAll(tmp / "mill.var", vars.str());

    const std::optional<std::string> output
        = tools::rs274Output(rs274, dir.path(),
                             {QStringLiteral("-i"), QStringLiteral("mill.ini"), QStringLiteral("-t"),
                              QStringLiteral("mill.tbl"), QStringLiteral("-v"), QStringLiteral("mill.var"),
                              QStringLiteral("-g"), QString::fromStdString(program.string())});
    if (!output) {
        result.output = "rs274 did not finish";
        return result;
    }
    result.output = *output;
    result.ended = result.output.find("PROGRAM_END()") != std::string::npos;

    result.path.at = mill.start;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("STRAIGHT_TRAVERSE(") != std::string::npos
            || line.find("STRAIGHT_FEED(") != std::string::npos) {
            if (const std::vector<double> v = tools::rs274Arguments(line); v.size() >= 3)
                result.path.line(v[0], v[1], v[2]);
            else if (result.malformed.empty())
                result.malformed = line;
        } else if (line.find("ARC_FEED(") != std::string::npos) {
            if (const std::vector<double> v = tools::rs274Arguments(line); v.size() >= 6)
                result.path.arc(v[0], v[1], v[5], v[2], v[3], v[4] > 0);
            else if (result.malformed.empty())
                result.malformed = line;
        }
    }
    return result;
}

void expectSameExtents(const Path& path, const MillRunReport& mill, double tolerance)
{
    ASSERT_TRUE(path.min && path.max) << "rs274 printed no move";
    ASSERT_TRUE(mill.min && mill.max) << "the mill did not move";
    EXPECT_NEAR(path.min->x, mill.min->x, tolerance);
    EXPECT_NEAR(path.max->x, mill.max->x, tolerance);
    EXPECT_NEAR(path.min->y, mill.min->y, tolerance);
    EXPECT_NEAR(path.max->y, mill.max->y, tolerance);
    EXPECT_NEAR(path.min->z, mill.min->z, tolerance);
    EXPECT_NEAR(path.max->z, mill.max->z, tolerance);
}

}  // namespace dorvilex::milling::rs274
