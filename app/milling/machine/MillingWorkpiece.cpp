/*
 * Keeps the milled stock as a block with an origin, a height grid, a list of side passes and a
 * list of holes, and converts it to and from JSON. The block's size and origin are public and may
 * change at any time, so the grid is checked against them on access and replaced by an uncut one
 * when it no longer fits. The revision number counts changes to the side passes, including a whole
 * copy, but not changes to grid or holes. Loading checks and clamps the block first, because the
 * saved grid is then compared with it.
 */
#include "app/milling/machine/MillingWorkpiece.h"

#include "app/cnc/store/StrictJson.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;
using cnc::json::StrictReader;

namespace {

// The fields every lateral cut has, in their order in the saved state.
constexpr std::pair<const char*, double LateralCut::*> kCutFields[] = {
    {"x0", &LateralCut::x0}, {"y0", &LateralCut::y0}, {"x1", &LateralCut::x1}, {"y1", &LateralCut::y1},
    {"z", &LateralCut::z},   {"r", &LateralCut::r},   {"t", &LateralCut::t},
};

// The block's size and place, in their order in the saved state, each with
// what a saved state without it reads as.
struct BlockField {
    const char* key;
    double MillingWorkpiece::*member;
    double fallback;
};
// Saving, loading and copying all loop over this table, so a row added here reaches all three. Row
// order is key order, since ordered_json keeps insertion order.
constexpr BlockField kBlockFields[] = {
    {"width", &MillingWorkpiece::width, 100.0},     {"depth", &MillingWorkpiece::depth, 80.0},
    {"height", &MillingWorkpiece::height, 30.0},    {"originX", &MillingWorkpiece::originX, -50.0},
    {"originY", &MillingWorkpiece::originY, -40.0}, {"originZ", &MillingWorkpiece::originZ, 0.0},
};

}  // namespace

Json LateralCut::toJson() const
{
    Json j = Json::object();
    for (const auto& [key, member] : kCutFields)
        j[key] = this->*member;
    // Values equal to what fromJson assumes are left out: an upright axis reads back as 0, 0, 1, a
    // missing z1 as z, a missing ball as false.
    if (!isVertical()) {
        j["ux"] = ux;
        j["uy"] = uy;
        j["uz"] = uz;
    }
    if (std::abs(z1 - z) > 1e-9)
        j["z1"] = z1;
    if (ball)
        j["ball"] = true;
    return j;
}

LateralCut LateralCut::fromJson(const Json& j, const std::string& where)
{
    const StrictReader r(j, where);
    // The dereference relies on fail() not returning when the key is absent.
    auto required = [&](const char* key) {
        const auto v = r.number(key);
        if (!v)
            r.fail(key, "present");
        return *v;
    };
    LateralCut c;
    for (const auto& [key, member] : kCutFields)
        c.*member = required(key);
    c.ux = r.number("ux").value_or(0.0);
    c.uy = r.number("uy").value_or(0.0);
    c.uz = r.number("uz").value_or(1.0);
    // Falls back to c.z, so it must come after the loop that reads z.
    c.z1 = r.number("z1").value_or(c.z);
    auto ball = j.find("ball");
    // A "ball" that is not a boolean counts as false instead of failing the load.
    c.ball = ball != j.end() && ball->is_boolean() && ball->get<bool>();
    return c;
}

// The origin is the block's low-X, low-Y, bottom corner as seen from the work zero. For a 100 x 80
// x 30 block, center gives (-50, -40, -30) and bottomBackRight gives (-100, -80, 0).
std::optional<Point3> workZeroCornerOffset(MillingWorkZero corner, double w, double d, double h)
{
    switch (corner) {
    case MillingWorkZero::frontLeft:
        return Point3{0.0, 0.0, -h};
    case MillingWorkZero::frontRight:
        return Point3{-w, 0.0, -h};
    case MillingWorkZero::backLeft:
        return Point3{0.0, -d, -h};
    case MillingWorkZero::backRight:
        return Point3{-w, -d, -h};
    case MillingWorkZero::center:
        return Point3{-w / 2.0, -d / 2.0, -h};
    case MillingWorkZero::bottomFrontLeft:
        return Point3{0.0, 0.0, 0.0};
    case MillingWorkZero::bottomFrontRight:
        return Point3{-w, 0.0, 0.0};
    case MillingWorkZero::bottomBackLeft:
        return Point3{0.0, -d, 0.0};
    case MillingWorkZero::bottomBackRight:
        return Point3{-w, -d, 0.0};
    case MillingWorkZero::bottomCenter:
        return Point3{-w / 2.0, -d / 2.0, 0.0};
    case MillingWorkZero::custom:
        break;
    }
    return std::nullopt;
}

// Replacing a grid that no longer fits discards the cuts recorded in it; the side passes and holes
// stay.
HeightMap& MillingWorkpiece::heightMap()
{
    if (!m_heightMap || !gridFits(*m_heightMap))
        m_heightMap = HeightMap::forBlock(width, depth, height, originX, originY, originZ);
    return *m_heightMap;
}

const HeightMap* MillingWorkpiece::storedHeightMap() const
{
    return m_heightMap && gridFits(*m_heightMap) ? &*m_heightMap : nullptr;
}

void MillingWorkpiece::clearCuts()
{
    m_cutMarkCount = 0;
    m_holes.clear();
    if (!m_lateralCuts.empty()) {
        m_lateralCuts.clear();
        ++m_revision;
    }
    if (m_heightMap && gridFits(*m_heightMap))
        m_heightMap->reset();
    else
        m_heightMap = HeightMap::forBlock(width, depth, height, originX, originY, originZ);
}

void MillingWorkpiece::copyFrom(const MillingWorkpiece& other)
{
    // The block goes first: gridFits below tests the other's grid against this object's sizes.
    for (const BlockField& field : kBlockFields)
        this->*field.member = other.*field.member;
    m_cutMarkCount = other.m_cutMarkCount;
    m_holes = other.m_holes;
    m_lateralCuts = other.m_lateralCuts;
    material = other.material;
    // Counted on from this object's own number, not taken from the other, so a reader that
    // remembers the last revision sees a change.
    ++m_revision;
    if (other.m_heightMap && gridFits(*other.m_heightMap))
        m_heightMap = other.m_heightMap;
    else
        m_heightMap.reset();
    heightMap();
}

// Moving the origin makes the present grid unfit, so the next heightMap() call starts uncut. For
// custom the origin stays as it is.
void MillingWorkpiece::applyWorkZero(MillingWorkZero corner)
{
    if (const auto o = workZeroCornerOffset(corner, width, depth, height)) {
        originX = o->x;
        originY = o->y;
        originZ = o->z;
    }
}

MillingWorkZero MillingWorkpiece::zeroCorner() const
{
    // The first match in enum order wins. The custom entry yields no offset and so never matches
    // here.
    for (int i = 0; i < kMillingWorkZeroCount; ++i) {
        const auto corner = static_cast<MillingWorkZero>(i);
        const auto o = workZeroCornerOffset(corner, width, depth, height);
        if (o && std::abs(o->x - originX) < 1e-6 && std::abs(o->y - originY) < 1e-6
            && std::abs(o->z - originZ) < 1e-6)
            return corner;
    }
    return MillingWorkZero::custom;
}

void MillingWorkpiece::addLateralCut(const LateralCut& cut)
{
    if (!m_lateralCuts.empty()) {
        const LateralCut& last = m_lateralCuts.back();
        auto near = [](double a, double b, double eps) { return std::abs(a - b) <= eps; };
        const double ldx = last.x1 - last.x0, ldy = last.y1 - last.y0;
        const double ndx = cut.x1 - cut.x0, ndy = cut.y1 - cut.y0;
        // A pass continues the last one if depth, cutter and axis agree, it starts where that one
        // ended, and it runs the same way: the cross product is near zero and the dot product not
        // negative. After X 0 to 10, a pass from 10 to 25 gives 10 * 15 = 150 and merges into 0 to
        // 25; one from 25 back to 5 then gives 25 * -20 = -500 and stays separate.
        const bool continues = near(last.z, cut.z, 1e-6) && near(last.z1, cut.z1, 1e-6)
                               && near(last.r, cut.r, 1e-6) && near(last.t, cut.t, 1e-6)
                               && near(last.ux, cut.ux, 1e-9) && near(last.uy, cut.uy, 1e-9)
                               && near(last.uz, cut.uz, 1e-9) && last.ball == cut.ball
                               && near(cut.x0, last.x1, 1e-6) && near(cut.y0, last.y1, 1e-6)
                               && std::abs(ldx * ndy - ldy * ndx) <= 1e-6 && ldx * ndx + ldy * ndy >= 0.0;
        if (continues) {
            LateralCut merged = cut;
            merged.x0 = last.x0;
            merged.y0 = last.y0;
            m_lateralCuts.back() = merged;
            ++m_revision;
            return;
        }
    }
    // Tested after merging, so a full list can still lengthen its last pass; other new passes are
    // dropped and the revision stays.
    if (m_lateralCuts.size() >= kMaxLateralCuts)
        return;
    m_lateralCuts.push_back(cut);
    ++m_revision;
}

// Tests the pass's bounding box, not the distance to its path. For a diagonal from (0, 0) to (100,
// 100), the point (90, 10) counts as near though it lies about 57 mm away.
bool MillingWorkpiece::hasLateralCutNear(double x, double y, double margin) const
{
    return std::any_of(m_lateralCuts.begin(), m_lateralCuts.end(), [&](const LateralCut& c) {
        const double grow = c.r + margin;
        return x >= std::min(c.x0, c.x1) - grow && x <= std::max(c.x0, c.x1) + grow
               && y >= std::min(c.y0, c.y1) - grow && y <= std::max(c.y0, c.y1) + grow;
    });
}

void MillingWorkpiece::addHole(double x, double y, double z)
{
    // A hole less than 0.5 away in both X and Y is the same hole: it keeps its first position and
    // the deeper bottom. After (1, 1, -5), adding (1.4, 0.6, -8) only lowers it to -8.
    for (DrilledHole& h : m_holes)
        if (std::abs(h.x - x) < 0.5 && std::abs(h.y - y) < 0.5) {
            h.z = std::min(h.z, z);
            return;
        }
    m_holes.push_back({x, y, z});
}

// Holes, cut marks and the revision are not saved. The grid is written only if something was
// removed from it.
Json MillingWorkpiece::toJson() const
{
    Json j = Json::object();
    for (const BlockField& field : kBlockFields)
        j[field.key] = this->*field.member;
    j["material"] = std::string(materialName(material));
    // A grid left from an earlier block is no grid of this stock.
    if (const HeightMap* grid = storedHeightMap(); grid && grid->removedVolume() > 0.0)
        j["heightMap"] = grid->toJson();
    if (!m_lateralCuts.empty()) {
        Json cuts = Json::array();
        for (const LateralCut& c : m_lateralCuts)
            cuts.push_back(c.toJson());
        j["lateralCuts"] = std::move(cuts);
    }
    return j;
}

MillingWorkpiece MillingWorkpiece::fromJson(const Json& j)
{
    const StrictReader r(j, "workpiece");
    MillingWorkpiece w;
    for (const BlockField& field : kBlockFields)
        w.*field.member = r.number(field.key).value_or(field.fallback);
    // Must precede the clamping, since std::clamp passes a NaN through unchanged.
    for (const BlockField& field : kBlockFields)
        if (!std::isfinite(w.*field.member))
            r.fail("width", "a finite size and place");
    // Sizes as the stock page holds them, so that no grid is asked for a block beyond it.
    w.width = std::clamp(w.width, 1.0, 9999.0);
    w.depth = std::clamp(w.depth, 1.0, 9999.0);
    w.height = std::clamp(w.height, 1.0, 9999.0);
    if (const auto name = r.text("material"))
        w.material = materialFromName(*name).value_or(MillingMaterialType::aluminum);
    if (const Json* grid = r.member("heightMap")) {
        std::string problem;
        auto map = HeightMap::fromJson(grid, &problem);
        // Checked before the map is used, because a grid with damaged heights still comes back as
        // an uncut one.
        if (!problem.empty())
            throw cnc::json::DecodeError("\"workpiece." + problem + "\"");
        // A sound grid made for another block is dropped without an error.
        if (map && w.gridFits(*map))
            w.m_heightMap = std::move(map);
    }
    if (const Json* cuts = r.member("lateralCuts"); cuts && cuts->is_array()) {
        bool any = false;
        // Entries that are not objects are skipped and do not count towards the limit, while the
        // index in an error message remains the position in the saved array.
        for (std::size_t i = 0; i < cuts->size() && w.m_lateralCuts.size() < kMaxLateralCuts; ++i)
            if ((*cuts)[i].is_object()) {
                w.m_lateralCuts.push_back(
                    LateralCut::fromJson((*cuts)[i], "workpiece.lateralCuts[" + std::to_string(i) + "]"));
                any = true;
            }
        // The whole loaded list counts as one change, so the revision is 1 with passes and 0
        // without.
        if (any)
            ++w.m_revision;
    }
    return w;
}

}  // namespace dorvilex::milling
