#include "app/milling/machine/HeightMap.h"
#include "app/milling/machine/MillingWorkpiece.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>

namespace dorvilex::milling {
namespace {

using Json = nlohmann::ordered_json;

std::vector<float> decodeFloats(const std::string& base64)
{
    const QByteArray raw = QByteArray::fromBase64(QByteArray::fromStdString(base64));
    std::vector<float> out(static_cast<std::size_t>(raw.size()) / 4);
    std::memcpy(out.data(), raw.constData(), out.size() * 4);  // little-endian host
    return out;
}

TEST(HeightMap, ResolutionFollowsTheLongerSide)
{
    struct Case {
        double w, d;
        int nx, ny;
        double step;
    };
    const Case cases[] = {
        {100, 80, 240, 192, 100.0 / 240},
        {50, 40, 167, 134, 0.3},
        {500, 300, 500, 300, 1.0},
        {1, 1, 4, 4, 0.3},
    };
    for (const Case& c : cases) {
        const HeightMap m = HeightMap::forBlock(c.w, c.d, 30, -c.w / 2, -c.d / 2, -30);
        EXPECT_EQ(m.nx(), c.nx) << c.w;
        EXPECT_EQ(m.ny(), c.ny) << c.w;
        EXPECT_DOUBLE_EQ(m.step(), c.step) << c.w;
        EXPECT_EQ(m.topZ(), 0);
        EXPECT_EQ(m.cell(0, 0), 0.0f);
    }
}

// A 9999 mm stock would need 10⁸ cells of 1 mm: the cells grow instead.
TEST(HeightMap, HugeStocksGetCoarserCellsWithinTheBound)
{
    const HeightMap m = HeightMap::forBlock(9999, 9999, 10, 0, 0, 0);
    EXPECT_LE(static_cast<std::int64_t>(m.nx()) * m.ny(), HeightMap::kMaxCells);
    EXPECT_GT(m.step(), 1.0);
    EXPECT_GE(m.nx() * m.step(), 9999.0) << "the grid still covers the stock";
    const HeightMap thin = HeightMap::forBlock(9999, 1, 10, 0, 0, 0);
    EXPECT_EQ(thin.nx(), 9999);
    EXPECT_EQ(thin.ny(), 1);
}

TEST(HeightMap, WindowExportIsRowAfterRowOfLittleEndianFloats)
{
    HeightMap m = HeightMap::forBlock(100, 80, 30, -50, -40, -30);
    const std::string full = m.windowBytes(true);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(full)).size(), 184320);
    EXPECT_EQ(full.size(), 245760u);

    m.clearDirty();
    EXPECT_EQ(m.windowBytes(false), "");
    EXPECT_EQ(m.windowJson(false)["i1"], -1);
    m.setCell(10, 5, -1.5f);
    m.setCell(12, 6, -2.5f);
    const Json w = m.windowJson(false);
    EXPECT_EQ(w["i0"], 10);
    EXPECT_EQ(w["i1"], 12);
    EXPECT_EQ(w["j0"], 5);
    EXPECT_EQ(w["j1"], 6);
    EXPECT_EQ(w["full"], false);
    EXPECT_EQ(w["oz"], -30.0);
    EXPECT_EQ(w["h"], 30.0);
    EXPECT_EQ(decodeFloats(m.windowBytes(false)), (std::vector<float>{-1.5f, 0, 0, 0, 0, -2.5f}));
    const Json f = m.windowJson(true);
    EXPECT_EQ(f["i1"], 239);
    EXPECT_EQ(f["j1"], 191);
}

TEST(HeightMap, SavedGridReadsBackCellForCell)
{
    HeightMap m = HeightMap::forBlock(30, 20, 10, 0, 0, -10);
    m.setCell(3, 4, -7.25f);
    const Json saved = m.toJson();
    std::string problem;
    const auto back = HeightMap::fromJson(&saved, &problem);
    ASSERT_TRUE(back);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(back->heights(), m.heights());
    EXPECT_TRUE(back->fitsBlock(30, 20, 10, 0, 0, -10));
    EXPECT_FALSE(back->fitsBlock(30.001, 20, 10, 0, 0, -10));
    EXPECT_FALSE(HeightMap::fromJson(nullptr));
}

// What a hostile or damaged file may hold: nothing is allocated beyond the
// bound, and the damage is reported.
TEST(HeightMap, DamagedGridsAreRefusedBeforeAnythingIsAllocated)
{
    const Json good = HeightMap::forBlock(10, 10, 5, 0, 0, 0).toJson();
    struct Case {
        const char* what;
        Json grid;
        bool none;  // else an uncut grid
    };
    auto with = [&](const char* key, Json v, const char* key2 = nullptr, Json v2 = nullptr) {
        Json g = good;
        g[key] = std::move(v);
        if (key2)
            g[key2] = std::move(v2);
        return g;
    };
    std::string truncated = good["z"].get<std::string>();
    truncated.resize(truncated.size() - 8);
    std::string badAlphabet = good["z"].get<std::string>();
    badAlphabet[5] = '*';
    const Case cases[] = {
        {"a million squared cells", with("nx", 1000000, "ny", 1000000), true},
        {"a product past the bound", with("nx", 9000, "ny", 9000), true},
        {"past 32 bits of bytes", with("nx", 65536, "ny", 65536), true},
        {"no cells", with("nx", 0), true},
        {"a text size", with("ny", "10"), true},
        {"a real size", with("nx", 10.5), true},
        {"a zero step", with("step", 0.0), true},
        {"a text place", with("ox", "0"), true},
        {"truncated heights", with("z", truncated), false},
        {"heights outside the alphabet", with("z", badAlphabet), false},
        {"heights of a number", with("z", 7), false},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto m = HeightMap::fromJson(&c.grid, &problem);
        EXPECT_EQ(!m.has_value(), c.none) << c.what;
        EXPECT_NE(problem, "") << c.what;
        if (m) {
            EXPECT_EQ(m->cell(0, 0), static_cast<float>(m->topZ())) << c.what;
        }
    }
}

TEST(HeightMap, HeightsFromAFileStayInsideTheStock)
{
    Json g = HeightMap::forBlock(1, 1, 5, 0, 0, -5).toJson();  // 4 × 4 cells, top 0, bottom −5
    std::vector<float> cells(16, -1.0f);
    cells[0] = std::nanf("");
    cells[1] = 1e30f;
    cells[2] = -1e30f;
    g["z"] = QByteArray(reinterpret_cast<const char*>(cells.data()), 64).toBase64().toStdString();
    const auto m = HeightMap::fromJson(&g);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cell(0, 0), 0.0f);
    EXPECT_EQ(m->cell(1, 0), 0.0f);
    EXPECT_EQ(m->cell(2, 0), -5.0f);
    EXPECT_EQ(m->cell(3, 0), -1.0f);
}

TEST(HeightMap, FlatCutterLowersTheCellsUnderItsPath)
{
    HeightMap m = HeightMap::forBlock(100, 80, 30, -50, -40, -30);
    m.clearDirty();
    const int v = m.version();
    // A 10 mm end mill 2 mm deep along X from −20 to 20 at Y 0.
    ASSERT_TRUE(m.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, -20, 20, 0, 0, -2, -2));
    EXPECT_EQ(m.version(), v + 1);
    EXPECT_NEAR(m.heightAt(0, 0), -2, 1e-6);
    EXPECT_NEAR(m.heightAt(-20, 4.5), -2, 1e-6);
    EXPECT_NEAR(m.heightAt(0, 6), 0, 1e-6) << "beyond the radius";
    EXPECT_NEAR(m.heightAt(-26, 0), 0, 1e-6);
    const double slot = (40 * 10 + std::numbers::pi * 25) * 2;
    EXPECT_NEAR(m.lastRemovedVolume(), slot, slot * 0.03);
    EXPECT_NEAR(m.removedVolume(), m.lastRemovedVolume(), 1e-6 * slot);
    EXPECT_FALSE(m.dirtyEmpty());
    EXPECT_LE(m.i0(), 60);
    EXPECT_GE(m.i1(), 179);

    // Cutting the same path again changes nothing; below the stock it stops at the bottom.
    EXPECT_FALSE(m.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, -20, 20, 0, 0, -2, -2));
    EXPECT_EQ(m.lastRemovedVolume(), 0);
    EXPECT_TRUE(m.cutSegment(nullptr, MillingToolType::ballEndMill, 0, 5, 0, 30, 30, 10, 10, -80, -80));
    EXPECT_NEAR(m.heightAt(30, 10), -30, 1e-6);
    EXPECT_FALSE(m.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, 0, 0, 0, 0, 1, 1))
        << "above the top";
    EXPECT_FALSE(m.cutSegment(nullptr, MillingToolType::endMill, 0, 0, 0, 0, 0, 0, 0, -5, -5)) << "no radius";
    const double far = 1e300, nan = std::nan("");
    EXPECT_FALSE(m.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, far, far, 0, 0, -5, -5))
        << "off the grid";
    EXPECT_FALSE(m.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, nan, 0, 0, 0, -9, -9));
    EXPECT_EQ(m.heightAt(far, nan), m.topZ());
}

// An R5 ball along X from -20 to 20, 2 mm deep: a cell stands where the
// ball's surface is over its centre, 3 + sqrt(25 - d²) below the top at a
// distance d from the piece. Cells beside the piece measure d across it,
// cells before its start and past its end measure it to that end.
TEST(HeightMap, ABallLeavesItsProfileBesideThePieceAndAroundItsEnds)
{
    HeightMap m = HeightMap::forBlock(100, 80, 30, -50, -40, -30);
    ASSERT_TRUE(m.cutSegment(nullptr, MillingToolType::ballEndMill, 0, 5, 0, -20, 20, 0, 0, -2, -2));
    const double s = m.step();
    struct Cell {
        int i, j;  // from the cell holding the point (0, 0)
        bool beside;
        double endX;  // the end nearest the centre, when not beside
    } cells[] = {
        {0, 6, true, 0},      {40, -9, true, 0},     {-40, 4, true, 0},
        {54, 0, false, 20},   {53, 5, false, 20},    {50, -8, false, 20},
        {-54, 0, false, -20}, {-53, -5, false, -20}, {-50, 8, false, -20},
    };
    const int i0 = static_cast<int>(std::floor(-m.ox() / s)), j0 = static_cast<int>(std::floor(-m.oy() / s));
    for (const Cell& c : cells) {
        const double x = m.ox() + (i0 + c.i + 0.5) * s, y = m.oy() + (j0 + c.j + 0.5) * s;
        SCOPED_TRACE(::testing::Message() << "centre " << x << ", " << y);
        ASSERT_EQ(c.beside, x > -20 && x < 20);
        const double d = c.beside ? std::abs(y) : std::hypot(x - c.endX, y);
        ASSERT_LT(d, 5.0);
        EXPECT_NEAR(m.cell(i0 + c.i, j0 + c.j), -2 + 5 - std::sqrt(25 - d * d), 1e-5);
    }
}

namespace {

struct Piece {
    double x0, y0, z0, x1, y1, z1;
};

// A path of pieces, each from where the one before ended.
struct Chain {
    std::vector<Piece> path;
    double x, y, z;  // where the next piece starts

    void to(double nx, double ny, double nz)
    {
        path.push_back({x, y, z, nx, ny, nz});
        x = nx, y = ny, z = nz;
    }
};

// Short pieces as the runner hands them out: an arc at one level, one ramp
// down and straight back up, a level run away from it, a plunge, a zig-zag
// at the new level and a way back up.
std::vector<Piece> chainedPath()
{
    Chain chain{{}, 20, 0, -1};
    for (int k = 1; k <= 90; ++k) {
        const double a = k * std::numbers::pi / 60.0;
        chain.to(20 * std::cos(a), 20 * std::sin(a), -1);
    }
    chain.to(chain.x + 3, chain.y, chain.z - 1);
    chain.to(chain.x, chain.y, -1);
    while (chain.x < 30)
        chain.to(chain.x + 0.5, chain.y, -1);
    chain.to(chain.x, chain.y, -3.5);
    for (int k = 0; k < 20; ++k)
        chain.to(chain.x + (k % 2 ? 0.9 : 0.4), chain.y + (k % 2 ? 0.6 : -0.5), -3.5);
    chain.to(chain.x + 0.2, chain.y, -2.5);
    chain.to(chain.x + 0.2, chain.y, -2.5);
    return chain.path;
}

}  // namespace

TEST(HeightMap, APathCutsTheSameWhicheverOrderItsPiecesComeIn)
{
    // In order, each piece starts where the last one ended and only the
    // ground it newly sweeps is visited; backwards no piece does. The grid
    // must come out the same, for every kind of profile.
    struct Cutter {
        const char* name;
        MillingToolType type;
        double radius, corner, tip;
    } cutters[] = {
        {"flat end mill", MillingToolType::endMill, 5, 0, 0},
        {"bull nose", MillingToolType::endMill, 6, 2, 0},
        {"ball", MillingToolType::ballEndMill, 4, 0, 0},
        {"drill", MillingToolType::drillBit, 3, 0, 118},
        {"chamfer", MillingToolType::chamferMill, 5, 0, 90},
        {"face mill", MillingToolType::faceMill, 25, 0, 0},
    };
    const std::vector<Piece> path = chainedPath();
    for (const Cutter& c : cutters) {
        SCOPED_TRACE(c.name);
        HeightMap forward = HeightMap::forBlock(100, 80, 30, -50, -40, -30);
        HeightMap backward = forward;
        double ahead = 0, behind = 0;
        for (const Piece& p : path) {
            forward.cutSegment(nullptr, c.type, c.corner, c.radius, c.tip, p.x0, p.x1, p.y0, p.y1, p.z0,
                               p.z1);
            ahead += forward.lastRemovedVolume();
        }
        for (auto p = path.rbegin(); p != path.rend(); ++p) {
            backward.cutSegment(nullptr, c.type, c.corner, c.radius, c.tip, p->x0, p->x1, p->y0, p->y1, p->z0,
                                p->z1);
            behind += backward.lastRemovedVolume();
        }
        ASSERT_GT(behind, 100.0);
        EXPECT_NEAR(ahead, behind, 1e-6 * behind);
        int differing = 0;
        for (std::size_t k = 0; k < forward.heights().size(); ++k)
            differing += std::abs(forward.heights()[k] - backward.heights()[k]) > 1e-5f;
        EXPECT_EQ(differing, 0);
    }
}

TEST(HeightMap, AChainIsTakenUpAgainOnlyWithTheSameCutterOverUnraisedGround)
{
    // Behind the start of the second piece lies ground the first one cut;
    // whatever undid or outreached that cut must be cut again.
    const double behindX = -2.0, z = -4.0;
    auto first = [&](HeightMap& m) {
        m.cutSegment(nullptr, MillingToolType::ballEndMill, 0, 5, 0, -10, 0, 0, 0, z, z);
    };
    auto second = [&](HeightMap& m, double radius) {
        m.cutSegment(nullptr, MillingToolType::ballEndMill, 0, radius, 0, 0, 10, 0, 0, z, z);
    };
    {
        HeightMap m = HeightMap::forBlock(100, 80, 30, -50, -40, -30);
        first(m);
        m.reset();
        second(m, 5);
        EXPECT_NEAR(m.heightAt(behindX, 0), z + 5 - std::sqrt(25 - 4), 0.05) << "after a reset";
    }
    {
        HeightMap m = HeightMap::forBlock(100, 80, 30, -50, -40, -30);
        first(m);
        const int i = static_cast<int>((behindX - m.ox()) / m.step());
        const int j = static_cast<int>((0 - m.oy()) / m.step());
        m.setCell(i, j, static_cast<float>(m.topZ()));
        second(m, 5);
        EXPECT_LT(m.cell(i, j), z + 1.0) << "a cell set back to the top";
    }
    {
        HeightMap m = HeightMap::forBlock(100, 80, 30, -50, -40, -30);
        first(m);
        second(m, 8);
        // Beside and behind the start, 5.6 mm away, only the larger cutter reaches.
        EXPECT_NEAR(m.heightAt(-1, 5.5), z + 8 - std::sqrt(64 - 31.25), 0.3)
            << "a larger cutter from the same point";
    }
}

// Ground already cut is passed over by blocks of cells; a cell raised again
// afterwards is cut by the next pass over it, and only that cell.
TEST(HeightMap, ACellRaisedOnCutGroundIsCutAgain)
{
    // Passes 2 mm apart in 0.25 mm pieces, as the runner cuts a line.
    auto passes = [](HeightMap& m) {
        for (double y = -10; y <= 10; y += 2)
            for (double x = -20; x < 20; x += 0.25)
                m.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, x, x + 0.25, y, y, -1, -1);
    };
    HeightMap m = HeightMap::forBlock(100, 100, 70, -50, -50, -70);
    passes(m);
    passes(m);  // over cut ground: the blocks' tops are known
    const int i = 120, j = 120;  // the cell at the centre, cut to -1
    ASSERT_EQ(m.cell(i, j), -1.0f);
    const double removed = m.removedVolume();
    m.setCell(i, j, 0.0f);
    passes(m);
    EXPECT_EQ(m.cell(i, j), -1.0f);
    EXPECT_NEAR(m.removedVolume(), removed, 1e-9);
}

// A flat cutter going on along a chain visits only the cells beside what
// the piece before it left cut; cut each piece as if it stood alone (the
// chain broken by a touch above the stock with another cutter in between),
// the grid must come out cell for cell the same. The path winds in short
// pieces in every direction, turns back on itself, rises, runs over the
// plate's edges and off it, and comes back; through a thin sheet it cuts
// down to the sheet's underside.
TEST(HeightMap, AFlatCutterGoingOnAlongAChainCutsAsEachPieceAlone)
{
    Chain chain{{}, 0, 0, -1};
    for (int k = 1; k <= 400; ++k) {
        const double r = 2.0 + 0.1 * k, a = 0.07 * k;
        chain.to(r * std::cos(a), r * std::sin(a), -1);
    }
    for (int k = 0; k < 60; ++k)
        chain.to(chain.x - 0.3, chain.y + 0.17, -1);  // back across the spiral
    for (int k = 0; k < 40; ++k)
        chain.to(chain.x + 0.05, chain.y - 0.3, -1 + 0.02 * k);  // down in Y, rising
    for (int k = 0; k < 200; ++k)
        chain.to(chain.x + 0.4, chain.y, chain.z);  // over the right edge and off the plate
    for (int k = 0; k < 200; ++k)
        chain.to(chain.x, chain.y + 0.45, chain.z);  // off the plate, up along it
    for (int k = 0; k < 250; ++k)
        chain.to(chain.x - 0.35, chain.y - 0.01, chain.z);  // back over the plate
    const std::vector<Piece>& path = chain.path;
    struct Cutter {
        const char* name;
        MillingToolType type;
        double radius;
        double plate;  // the stock's thickness, its top at 0
    } cutters[] = {
        {"D12 end mill", MillingToolType::endMill, 6, 70},
        {"D3 end mill", MillingToolType::endMill, 1.5, 70},
        {"D50 face mill", MillingToolType::faceMill, 25, 70},
        {"D12 through a 0.6 mm sheet", MillingToolType::endMill, 6, 0.6},
    };
    for (const Cutter& c : cutters) {
        SCOPED_TRACE(c.name);
        HeightMap chained = HeightMap::forBlock(100, 100, c.plate, -50, -50, -c.plate);
        chained.clearDirty();
        HeightMap alone = chained;
        double along = 0, apart = 0;
        for (const Piece& p : path) {
            chained.cutSegment(nullptr, c.type, 0, c.radius, 0, p.x0, p.x1, p.y0, p.y1, p.z0, p.z1);
            along += chained.lastRemovedVolume();
            alone.cutSegment(nullptr, c.type, 0, c.radius + 1, 0, 0, 0, 0, 0, 10, 10);
            alone.cutSegment(nullptr, c.type, 0, c.radius, 0, p.x0, p.x1, p.y0, p.y1, p.z0, p.z1);
            apart += alone.lastRemovedVolume();
        }
        ASSERT_GT(apart, 500.0);
        // A lone piece recuts cells its level leaves a float's step above
        // that level, for nothing: the volumes agree to far less than a cell.
        EXPECT_NEAR(along, apart, 1e-6 * apart);
        int differing = 0;
        for (std::size_t k = 0; k < chained.heights().size(); ++k)
            differing += chained.heights()[k] != alone.heights()[k];
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(chained.i0(), alone.i0());
        EXPECT_EQ(chained.i1(), alone.i1());
        EXPECT_EQ(chained.j0(), alone.j0());
        EXPECT_EQ(chained.j1(), alone.j1());
    }
}

// A piece that goes on along a chain visits only the crescent it newly
// sweeps, over the ground the pieces before it left; with the chain forgotten
// before every piece each sweeps all the cells under its cutter. Over a
// spiral that runs over its own cut ground turn after turn, a raster that
// turns back at the end of each line and a sawtooth line, for flat, bull
// nose, ball and cone cutters, both must leave the same grid to the bit and
// mark the same window. Under a flat cutter they also report the same pieces
// as cutting; under a profile a full sweep recuts cells the profile leaves a
// float's step above itself, for nothing, and counts those pieces as cuts.
TEST(HeightMap, ACrescentSweepCutsAsTheFullSweepOfEachPiece)
{
    struct Path {
        const char* name;
        std::vector<Piece> pieces;
    };
    // The long spiral of the whole-process timing, a line a piece, shortened:
    // 1 mm wider a turn, so a D12 passes over each place about twelve times.
    Chain spiral{{}, 1, 0, -1};
    for (int k = 1; k <= 4000; ++k) {
        const double r = 1.0 + 34.0 * k / 4000, a = 0.05 * k;
        spiral.to(r * std::cos(a), r * std::sin(a), -1);
    }
    // Lines 1.5 mm apart along X, back and forth, in 0.5 mm pieces, over the
    // plate's edges.
    Chain raster{{}, -52, -30, -2};
    for (int line = 0; line < 40; ++line) {
        const double dir = line % 2 ? -1.0 : 1.0;
        for (int k = 0; k < 208; ++k)
            raster.to(raster.x + dir * 0.5, raster.y, -2);
        raster.to(raster.x, raster.y + 1.5, -2);
    }
    // Short zigs and zags of different lengths, across X and back.
    Chain sawtooth{{}, -30, 0, -1.5};
    for (int k = 0; k < 300; ++k)
        sawtooth.to(sawtooth.x + (k % 3 ? 0.45 : 0.2), sawtooth.y + (k % 2 ? 0.7 : -0.8), -1.5);
    for (int k = 0; k < 300; ++k)
        sawtooth.to(sawtooth.x - (k % 4 ? 0.3 : 0.55), sawtooth.y + (k % 2 ? -0.9 : 0.6), -1.5);
    const Path paths[] = {{"spiral", spiral.path}, {"raster", raster.path}, {"sawtooth", sawtooth.path}};
    struct Cutter {
        const char* name;
        MillingToolType type;
        double radius, corner, tip;
        bool flat;
    } cutters[] = {
        {"D12 end mill", MillingToolType::endMill, 6, 0, 0, true},
        {"D3 end mill", MillingToolType::endMill, 1.5, 0, 0, true},
        {"D12 bull nose", MillingToolType::endMill, 6, 2, 0, false},
        {"R4 ball", MillingToolType::ballEndMill, 4, 0, 0, false},
        {"D10 chamfer", MillingToolType::chamferMill, 5, 0, 90, false},
    };
    for (const Path& path : paths) {
        for (const Cutter& c : cutters) {
            SCOPED_TRACE(std::string(path.name) + ", " + c.name);
            HeightMap crescent = HeightMap::forBlock(100, 100, 70, -50, -50, -70);
            crescent.clearDirty();
            HeightMap full = crescent;
            double along = 0, whole = 0;
            int differentCuts = 0;
            for (const Piece& p : path.pieces) {
                const bool a = crescent.cutSegment(nullptr, c.type, c.corner, c.radius, c.tip, p.x0, p.x1,
                                                   p.y0, p.y1, p.z0, p.z1);
                along += crescent.lastRemovedVolume();
                full.forgetLastCut();
                const bool b = full.cutSegment(nullptr, c.type, c.corner, c.radius, c.tip, p.x0, p.x1, p.y0,
                                               p.y1, p.z0, p.z1);
                whole += full.lastRemovedVolume();
                differentCuts += a != b;
            }
            ASSERT_GT(whole, 400.0);
            // The recuts for nothing leave the volumes apart by far less than a cell.
            EXPECT_NEAR(along, whole, 1e-6 * whole);
            if (c.flat) {
                EXPECT_EQ(differentCuts, 0);
                EXPECT_EQ(crescent.version(), full.version());
            }
            ASSERT_EQ(crescent.heights().size(), full.heights().size());
            int differing = 0;
            for (std::size_t k = 0; k < full.heights().size(); ++k)
                differing += std::bit_cast<std::uint32_t>(crescent.heights()[k])
                             != std::bit_cast<std::uint32_t>(full.heights()[k]);
            EXPECT_EQ(differing, 0);
            EXPECT_EQ((std::array{crescent.i0(), crescent.i1(), crescent.j0(), crescent.j1()}),
                      (std::array{full.i0(), full.i1(), full.j0(), full.j1()}));
        }
    }
}

// A level that no float holds leaves its cells at the nearest float, which
// may stand a hair above it: a second pass at that level then cuts them again
// (to the same float), chained on from the last piece or not; where the float
// lies at or below the level, nothing is left to cut.
TEST(HeightMap, ASecondPassAtTheSameLevelCutsOnlyCellsLeftAboveIt)
{
    for (const double z : {-0.7, -0.1, -2.0, -1.3}) {
        SCOPED_TRACE(z);
        const bool above = static_cast<double>(static_cast<float>(z)) > z;
        for (const bool chained : {false, true}) {
            HeightMap map = HeightMap::forBlock(100, 100, 70, -50, -50, -70);
            ASSERT_TRUE(map.cutSegment(nullptr, MillingToolType::endMill, 0, 6, 0, -20, 0, 0, 0, z, z));
            ASSERT_TRUE(map.cutSegment(nullptr, MillingToolType::endMill, 0, 6, 0, 0, 0, 0, 10, z, z));
            const std::vector<float> once = map.heights();
            const int version = map.version();
            if (!chained)
                map.forgetLastCut();
            EXPECT_TRUE(map.cutSegment(nullptr, MillingToolType::endMill, 0, 6, 0, 0, 20, 10, 10, z, z));
            const std::vector<float> twice = map.heights();
            // Back over the first line, through the ground the pieces cut.
            map.forgetLastCut();
            EXPECT_EQ(map.cutSegment(nullptr, MillingToolType::endMill, 0, 6, 0, -20, 0, 0, 0, z, z), above);
            EXPECT_EQ(map.version(), version + 1 + (above ? 1 : 0));
            EXPECT_EQ(map.heights(), twice);
            EXPECT_NE(once, twice);
        }
    }
}

// A cutter beside the plate stands in what its cells hold: after a cut 10 mm
// deep along the edge, with the axis 2 mm off the plate, the covered cells
// stand no higher than the cut, whatever the cutter's profile; on uncut
// ground they stand at the top less the profile's rise at the nearest cell
// centre (2 + s/2 across and s/2 along, cells s = 100/240 mm: 2.2181 mm from
// the axis, where an R5 ball's edge is 5 - sqrt(25 - 2.2181²) = 0.5189 mm up);
// a cutter that reaches no cell stands in none.
// A D10 end mill 1 mm deep from (5, 6) to (15, 6) over 1 mm cells (centres
// at .5): a row whose centres lie t from Y 6 is cut over X from
// 5 - sqrt(25 - t²) to 15 + sqrt(25 - t²). By hand: t 0.5 → 0.025 .. 19.975
// (cells 0 .. 19), 1.5 → 0.230 .. 19.770 (0 .. 19), 2.5 → 0.670 .. 19.330
// (1 .. 18), 3.5 → 1.429 .. 18.571 (1 .. 18), 4.5 → 2.821 .. 17.179
// (3 .. 16), 5.5 → none: 2 · (20 + 20 + 18 + 18 + 14) = 180 cells, 180 mm³.
TEST(HeightMap, ALevelLineCutsExactlyTheCellsWithinTheRadiusOfItsPath)
{
    struct Row {
        int j, first, last;
    };
    const Row rows[] = {{0, 0, -1}, {1, 3, 16}, {2, 1, 18}, {3, 1, 18}, {4, 0, 19},  {5, 0, 19},
                        {6, 0, 19}, {7, 0, 19}, {8, 1, 18}, {9, 1, 18}, {10, 3, 16}, {11, 0, -1}};
    auto expectRows = [&](const HeightMap& m) {
        for (const Row& r : rows)
            for (int i = 0; i < 20; ++i)
                EXPECT_EQ(m.cell(i, r.j), i >= r.first && i <= r.last ? -1.0f : 0.0f)
                    << "cell " << i << ", " << r.j;
    };
    HeightMap whole(20, 12, 1.0, 0, 0, -10, 0, 20, 12);
    ASSERT_TRUE(whole.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, 5, 15, 6, 6, -1, -1));
    expectRows(whole);
    EXPECT_NEAR(whole.lastRemovedVolume(), 180.0, 1e-9);
    EXPECT_NEAR(whole.removedVolume(), 180.0, 1e-9);

    // The same line as forty chained pieces of 0.25 mm leaves the same cells.
    HeightMap pieces(20, 12, 1.0, 0, 0, -10, 0, 20, 12);
    double removed = 0.0;
    for (int k = 0; k < 40; ++k) {
        pieces.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, 5 + k * 0.25, 5 + (k + 1) * 0.25, 6, 6,
                          -1, -1);
        removed += pieces.lastRemovedVolume();
    }
    expectRows(pieces);
    EXPECT_NEAR(removed, 180.0, 1e-9);
}

// A flat cutter's rim: a D10 plunged at the centre of cell (10, 10) of 1 mm
// cells cuts the cells whose centres lie at most 5 mm away, those exactly on
// the rim (3-4-5 and 5-0 offsets) included: the 81 whole offsets (a, b) with
// a² + b² ≤ 25, 81 mm³ at 1 mm deep. Beside the cut, the cells of one row
// are read back one by one.
TEST(HeightMap, AFlatCutterCutsTheCellsOnItsRimAndNoneBeyond)
{
    HeightMap m(21, 21, 1.0, 0, 0, -10, 0, 21, 21);
    ASSERT_TRUE(m.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, 10.5, 10.5, 10.5, 10.5, 5, -1));
    EXPECT_NEAR(m.lastRemovedVolume(), 81.0, 1e-9);
    struct Cell {
        int i, j;
        bool cut;
    } cells[] = {{13, 14, true},  {14, 13, true},  {15, 10, true}, {10, 5, true},   {6, 7, true},
                 {15, 11, false}, {14, 14, false}, {10, 4, false}, {16, 10, false}, {5, 9, false}};
    for (const Cell& c : cells)
        EXPECT_EQ(m.cell(c.i, c.j), c.cut ? -1.0f : 0.0f) << "cell " << c.i << ", " << c.j;
}

// What a point reads once a level sweep is cut, the grid untouched: the
// sweep runs from (5.5, 6.5) to (10.5, 6.5), D10 flat, 2 deep, on 1 mm
// cells with one cell already at -3. Distances by hand from the cell centre.
TEST(HeightMap, TheHeightAfterASweepReadsTheCellAsTheCutWouldLeaveIt)
{
    HeightMap m(20, 14, 1.0, 0, 0, -10, 0, 20, 14);
    m.setCell(8, 6, -3.0f);
    const HeightMap::LevelSweep sweep{5.5, 6.5, 10.5, 6.5, -2.0};
    struct Case {
        const char* name;
        double x, y;
        std::optional<double> height;
    };
    const Case cases[] = {
        {"on the path", 7.2, 6.9, -2.0},
        {"deeper already", 8.7, 6.1, -3.0},
        {"4 behind the start", 1.3, 6.4, -2.0},  // centre (1.5, 6.5)
        {"4 beside the path", 9.0, 10.7, -2.0},  // centre (9.5, 10.5)
        {"6 beside the path", 8.2, 12.9, 0.0},  // centre (8.5, 12.5)
        {"5.83 from the end", 15.2, 9.7, 0.0},  // centre (15.5, 9.5): √(25 + 9)
        {"on the rim: (2.5, 10.5) is 5 from the start", 2.9, 10.1, std::nullopt},
        {"off the grid", -1.0, 6.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> h = m.heightAfter(sweep, MillingToolType::endMill, 0, 5, 0, c.x, c.y);
        ASSERT_EQ(h.has_value(), c.height.has_value());
        if (h) {
            EXPECT_EQ(*h, *c.height);
        }
    }
    EXPECT_EQ(m.cell(7, 6), 0.0f) << "nothing is cut";
}

// Read at the cell centred on (2.5, 6.5) after a sweep that stands still
// at X 7.5 + off: the distance is 5 + off, against a cutter of R5 whose
// depth is 2. A flat bottom cuts to -2 within the rim and leaves the top
// beyond it; a centre within a hair of the rim cannot be told. A ball and a
// bull nose stand their profile's rise above the tip (by hand: R5 ball at
// 3 from the axis 5 - 4 = 1; R2 corners at 4.5, 1.5 into the corner,
// 2 - sqrt(4 - 2.25) = 0.67712).
TEST(HeightMap, NearTheRimTheHeightAfterASweepIsWhatTheDistanceSays)
{
    HeightMap m(20, 14, 1.0, 0, 0, -10, 0, 20, 14);
    struct Case {
        const char* name;
        MillingToolType type;
        double corner, off;
        std::optional<double> height;
    };
    const Case cases[] = {
        {"flat, 10 um inside", MillingToolType::endMill, 0, -1e-5, -2.0},
        {"flat, 3 um inside", MillingToolType::endMill, 0, -3e-6, -2.0},
        {"flat, on the rim", MillingToolType::endMill, 0, 0.0, std::nullopt},
        {"flat, 0.1 nm outside", MillingToolType::endMill, 0, 1e-10, std::nullopt},
        {"flat, 3 um outside", MillingToolType::endMill, 0, 3e-6, 0.0},
        {"flat, 10 um outside", MillingToolType::endMill, 0, 1e-5, 0.0},
        {"face mill, 10 um inside", MillingToolType::faceMill, 0, -1e-5, -2.0},
        {"ball at 3 from the axis", MillingToolType::ballEndMill, 0, -2.0, -1.0},
        {"bull nose at 4.5", MillingToolType::endMill, 2, -0.5, -2.0 + 0.677124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeightMap::LevelSweep still{7.5 + c.off, 6.5, 7.5 + c.off, 6.5, -2.0};
        const std::optional<double> h = m.heightAfter(still, c.type, c.corner, 5, 0, 2.7, 6.2);
        ASSERT_EQ(h.has_value(), c.height.has_value());
        if (h) {
            EXPECT_NEAR(*h, *c.height, 1e-6);
        }
    }
}

TEST(HeightMap, BesideThePlateTheSampleReadsTheCellsTheCutterCovers)
{
    const struct {
        MillingToolType type;
        double radius;
        double uncut;
    } cutters[] = {{MillingToolType::endMill, 6.0, 0.0}, {MillingToolType::ballEndMill, 5.0, -0.5189}};
    for (const auto& c : cutters) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // 100 × 100 × 70, top at 0.
        HeightMap m = HeightMap::forBlock(100, 100, 70, -50, -50, -70);
        const double x = 52.0;
        auto sample = [&](double y) { return m.sampleAround(nullptr, c.type, 0, c.radius, 0, x, y); };
        ASSERT_TRUE(sample(0.0));
        EXPECT_NEAR(*sample(0.0), c.uncut, 1e-4) << "uncut ground beside the plate";
        m.cutSegment(nullptr, c.type, 0, c.radius, 0, x, x, -60, 0, -10, -10);
        ASSERT_TRUE(sample(0.0));
        EXPECT_LE(*sample(0.0), -10.0 + 1e-6) << "rising from its own cut, the cutter meets nothing";
        ASSERT_TRUE(sample(20.0));
        EXPECT_NEAR(*sample(20.0), c.uncut, 1e-4) << "ahead of the cut the plate is whole";
        EXPECT_EQ(m.sampleAround(nullptr, c.type, 0, c.radius, 0, 50.0 + c.radius + 0.5, 0.0), std::nullopt);
    }
}

TEST(Workpiece, ClearingCutsResetsTheGridAndCountsPassRevisions)
{
    MillingWorkpiece wp;
    HeightMap& grid = wp.heightMap();
    grid.setCell(0, 0, -3);
    const int version = grid.version();
    wp.clearCuts();
    EXPECT_EQ(wp.revision(), 0) << "no passes to clear";
    EXPECT_EQ(wp.heightMap().version(), version + 1);
    EXPECT_EQ(wp.heightMap().cell(0, 0), 0.0f);

    LateralCut cut{0, 0, 10, 0, -5, 5, 20};
    cut.z1 = -5;
    wp.addLateralCut(cut);
    LateralCut next = cut;
    next.x0 = 10;
    next.x1 = 25;
    wp.addLateralCut(next);  // continues the last pass: merged
    ASSERT_EQ(wp.lateralCuts().size(), 1u);
    EXPECT_EQ(wp.lateralCuts()[0].x0, 0);
    EXPECT_EQ(wp.lateralCuts()[0].x1, 25);
    LateralCut back = next;
    back.x0 = 25;
    back.x1 = 5;
    wp.addLateralCut(back);  // reverses: a pass of its own
    EXPECT_EQ(wp.lateralCuts().size(), 2u);
    EXPECT_EQ(wp.revision(), 3);
    EXPECT_TRUE(wp.hasLateralCutNear(-5.5, 0, 1)) << "the box grows by the radius and the margin";
    EXPECT_FALSE(wp.hasLateralCutNear(-6.5, 0, 0.5));

    for (int i = 0; i < 4000; ++i) {
        LateralCut c = cut;
        c.y0 = c.y1 = i;  // never continuous
        c.z = c.z1 = -i;
        wp.addLateralCut(c);
    }
    EXPECT_EQ(wp.lateralCuts().size(), MillingWorkpiece::kMaxLateralCuts);

    wp.addHole(1, 1, -5);
    wp.addHole(1.4, 0.6, -8);
    wp.addHole(1.4, 1.6, -2);
    ASSERT_EQ(wp.holes().size(), 2u);
    EXPECT_EQ(wp.holes()[0].z, -8);
}

TEST(Workpiece, AGridThatNoLongerFitsTheBlockIsRebuilt)
{
    MillingWorkpiece wp;
    wp.heightMap().setCell(1, 1, -4);
    wp.applyWorkZero(MillingWorkZero::frontLeft);
    EXPECT_FALSE(wp.storedHeightMap());
    EXPECT_EQ(wp.heightMap().cell(1, 1), 0.0f);
    EXPECT_EQ(wp.heightMap().ox(), 0);
    EXPECT_EQ(wp.zeroCorner(), MillingWorkZero::frontLeft);
    wp.originX = 3;
    EXPECT_EQ(wp.zeroCorner(), MillingWorkZero::custom);
}

}  // namespace
}  // namespace dorvilex::milling
