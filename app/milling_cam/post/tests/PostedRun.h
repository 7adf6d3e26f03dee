#pragma once

// What the read-back tests share: a posted program run on the simulated mill
// in its family's dialect, with the stock's height map.
#include "app/milling_cam/post/CamPostProcessor.h"

#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "tools/mill-run/MillRun.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::milling_cam::readback {

inline std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The mill's engine of the family: the ISO families share FANUC's.
inline cnc::EngineDialect engineOf(PostDialectId dialect)
{
    const char* name = dialect == PostDialectId::siemens      ? "siemens"
                       : dialect == PostDialectId::heidenhain ? "heidenhain"
                       : dialect == PostDialectId::okuma      ? "okuma"
                       : dialect == PostDialectId::pal        ? "pal"
                                                              : "iso";
    return milling::millingDialectNamed(name).value_or(cnc::EngineDialect::fanuc);
}

struct HeightCell {
    double x, y, z;
};

struct PostedRun {
    milling::MillRunReport report;
    std::vector<HeightCell> cells;
    double top = -std::numeric_limits<double>::infinity();

    // How deep the cell nearest to (x, y) lies below the untouched top face.
    double depthAt(double x, double y) const
    {
        const HeightCell* best = nullptr;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (const HeightCell& c : cells) {
            const double d = std::hypot(c.x - x, c.y - y);
            if (d < bestDistance) {
                bestDistance = d;
                best = &c;
            }
        }
        return best ? top - best->z : std::numeric_limits<double>::quiet_NaN();
    }

    // The largest height difference cell by cell; infinity for maps of other grids.
    double worstDifference(const PostedRun& other) const
    {
        if (cells.size() != other.cells.size() || cells.empty())
            return std::numeric_limits<double>::infinity();
        double worst = 0.0;
        for (std::size_t i = 0; i < cells.size(); ++i)
            worst = std::max(worst, std::fabs(cells[i].z - other.cells[i].z));
        return worst;
    }
};

inline PostedRun runPosted(const std::string& program, PostDialectId dialect,
                           const milling::MillRunSetup& setup)
{
    milling::MillRunOptions options;
    options.programText = program;
    options.dialect = engineOf(dialect);
    options.maxSteps = 2'000'000;
    options.setup = setup;
    std::string csv;
    options.heightMapCsv = &csv;
    PostedRun run;
    run.report = milling::runMillProgram(options);
    std::istringstream rows(csv);
    for (std::string row; std::getline(rows, row);) {
        std::istringstream in(row);
        in.imbue(std::locale::classic());
        HeightCell c{};
        char comma = 0;
        in >> c.x >> comma >> c.y >> comma >> c.z;
        run.cells.push_back(c);
        run.top = std::max(run.top, c.z);
    }
    return run;
}

}  // namespace dorvilex::milling_cam::readback
