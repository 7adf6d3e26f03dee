#pragma once

#include "app/milling/machine/MillingTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::cnc {
class ToolEnvelope;
}

namespace dorvilex::milling {

// The stock's top heights on a regular grid, in work coordinates. Cell (i, j)
// covers X from ox + i·step and Y from oy + j·step; its height is the absolute
// work Z of its top, at index i + nx·j. Heights are 32-bit floats so that a
// window of cells goes to the 3D page as raw bytes.
class HeightMap {
public:
    // Bounds for a grid: a 9999 mm stock and a grid from a file stay within
    // 4 Mi cells (16 MB of heights); a larger stock gets coarser cells.
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 22;
    static constexpr int kMaxSide = 10000;

    HeightMap(int nx, int ny, double step, double ox, double oy, double bottomZ, double topZ, double width,
              double depth);

    // Cells of max(width, depth)/240 held to 0.3 .. 1 mm, coarser where the cell count would pass kMaxCells.
    static HeightMap forBlock(double width, double depth, double height, double originX, double originY,
                              double originZ);

    int nx() const { return m_nx; }
    int ny() const { return m_ny; }
    double step() const { return m_step; }
    double ox() const { return m_ox; }
    double oy() const { return m_oy; }
    double bottomZ() const { return m_bottomZ; }
    double topZ() const { return m_topZ; }
    double width() const { return m_width; }
    double depth() const { return m_depth; }
    int version() const { return m_version; }
    double lastRemovedVolume() const { return m_lastRemovedVolume; }
    void setLastRemovedVolume(double v) { m_lastRemovedVolume = v; }
    const std::vector<float>& heights() const { return m_heights; }
    float cell(int i, int j) const { return m_heights[index(i, j)]; }
    void setCell(int i, int j, float z);

    // The dirty window: cells i0..i1 × j0..j1 changed since the last export.
    int i0() const { return m_i0; }
    int i1() const { return m_i1; }
    int j0() const { return m_j0; }
    int j1() const { return m_j1; }
    bool dirtyEmpty() const { return m_i1 < m_i0 || m_j1 < m_j0; }
    void markAllDirty();
    void clearDirty();

    // Every cell back to the uncut top.
    void reset();
    bool fitsBlock(double width, double depth, double height, double originX, double originY,
                   double originZ) const;
    // Volume below the uncut top, mm³.
    double removedVolume() const;

    // The window the 3D page receives with windowBytes.
    nlohmann::ordered_json windowJson(bool full) const;
    // The window's heights row after row as little-endian floats, Base64; "" when empty.
    std::string windowBytes(bool full) const;

    double heightAt(double x, double y) const;
    // The material a cutter with its tip at (x, y) stands in: over the plate
    // the height under its axis; beside the plate the highest any cell it
    // covers stands above the cutter's lower edge there (as a height at the
    // tip), none when it covers no cell. The cells are those a cut at the
    // same place lowers, so a cutter rising from its own cut never meets any.
    std::optional<double> sampleAround(const cnc::ToolEnvelope* envelope, MillingToolType type,
                                       double cornerRadius, double radius, double tipAngle, double x,
                                       double y) const;
    // A straight cut at one level, from (x0, y0) to (x1, y1) at z, not made yet.
    struct LevelSweep {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, z = 0;
    };
    // What heightAt(x, y) would read once the sweep is cut as cutSegment
    // cuts it, the grid left as it is; none when the cell's centre lies so
    // near the cutter's rim that the answer would hang on rounding. For
    // cutters whose profile rises from the tip (not a parabolic one).
    std::optional<double> heightAfter(const LevelSweep& sweep, MillingToolType type, double cornerRadius,
                                      double radius, double tipAngle, double x, double y) const;
    // Lowers the cells under a cutter moving from (x0, y0, z0) to (x1, y1, z1);
    // true when a cell changed. The removed volume is left in lastRemovedVolume.
    bool cutSegment(const cnc::ToolEnvelope* envelope, MillingToolType type, double cornerRadius,
                    double radius, double tipAngle, double x0, double x1, double y0, double y1, double z0,
                    double z1);

    // The next cut sweeps every cell under its cutter, as a first one does,
    // instead of going on from the ground the last cut is known to have left.
    void forgetLastCut()
    {
        m_lastCut.valid = false;
        ++m_piece;
    }

    nlohmann::ordered_json toJson() const;
    // None without a map, on a wrong type and on a size past the bounds; an
    // uncut grid when the heights are not exactly 4·nx·ny bytes of Base64.
    // Heights are held between bottomZ and topZ. `problem` (when given) says
    // what was wrong, so that a restore can refuse a damaged grid.
    static std::optional<HeightMap> fromJson(const nlohmann::ordered_json* j, std::string* problem = nullptr);

private:
    std::size_t index(int i, int j) const
    {
        return static_cast<std::size_t>(i) + static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(j);
    }
    void widenDirty(int i0, int i1, int j0, int j1);
    // The highest cell of a block of kTile × kTile cells, worked out again
    // after a cell of it changed. Inline: a cut asks it of every block row
    // under the cutter, and nearly always it is still known.
    float tileTop(int ti, int tj) const
    {
        const std::size_t k
            = static_cast<std::size_t>(ti) + static_cast<std::size_t>(m_tnx) * static_cast<std::size_t>(tj);
        return m_tileStale[k] ? freshTileTop(ti, tj) : m_tileTops[k];
    }
    float freshTileTop(int ti, int tj) const;
    void tileChanged(int i, int j)
    {
        m_tileStale[static_cast<std::size_t>(i / kTile + m_tnx * (j / kTile))] = 1;
    }
    void allTilesChanged() { std::fill(m_tileStale.begin(), m_tileStale.end(), std::uint8_t{1}); }

    // Where the last level or vertical cut ended, with the cutter it used:
    // every cell within its radius of that point is already at or below the
    // cutter's profile there, which lets the next piece of a chained path
    // visit only the ground it newly sweeps.
    struct LastCut {
        bool valid = false;
        MillingToolType type = MillingToolType::endMill;
        double radius = 0, cornerRadius = 0, tipAngle = 0, x = 0, y = 0, z = 0;
    };

    int m_nx;
    int m_ny;
    double m_step;
    double m_ox;
    double m_oy;
    double m_bottomZ;
    double m_topZ;
    double m_width;
    double m_depth;
    std::vector<float> m_heights;
    int m_version = 0;
    int m_i0 = 0, m_i1 = -1, m_j0 = 0, m_j1 = -1;
    double m_lastRemovedVolume = 0.0;
    LastCut m_lastCut;
    // Blocks of cells all at or below a cut's floor are passed over whole:
    // on a pass over cut ground most rows of the cutter hold nothing to cut.
    static constexpr int kTile = 8;
    int m_tnx = 0;
    // Worked out when read: a cache of the heights.
    mutable std::vector<float> m_tileTops;
    mutable std::vector<std::uint8_t> m_tileStale;
    // Per row, a run of cells (lo .. hi) that stand at or below the level of
    // the last piece, when that piece (m_piece) left it: a flat cutter going
    // on from there has nothing to cut in it, and the new cells lie next to
    // it. One record a row, so that a row's run is one read.
    struct Run {
        std::uint64_t piece = 0;
        int lo = 0, hi = -1;
    };
    std::uint64_t m_piece = 1;
    std::vector<Run> m_runs;
    // A flat cutter's piece going on along a chain, as its walk reads it.
    struct ChainWalk;
    // Walks rows j .. last that need no cut; the first row that does (or
    // last + 1) is returned, its run untouched.
    static int walkCutGround(const ChainWalk& w, int j, int last);
};

}  // namespace dorvilex::milling
