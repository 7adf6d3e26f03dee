#include "app/lathe/stock/ThreadPasses.h"

#include <algorithm>
#include <cmath>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"

namespace dorvilex::lathe::stock {

namespace {

// A step between the cut stretch and the stock beside it slopes over this
// length, as every cut of the stock model leaves its walls.
constexpr double kWall = 0.05;
constexpr double kSameZ = 1e-9;

void logPass(double startZ, double endZ)
{
    const std::string a = core::formatDouble(startZ);
    const std::string b = core::formatDouble(endZ);
    core::debugLog("🔍 WorkpieceGeometry.applyThreadPass:");
    core::debugLog("  startZ (input relativo pezzo) = " + a);
    core::debugLog("  endZ (input relativo pezzo) = " + b);
    core::debugLog("  zStartOnProfile = " + a);
    core::debugLog("  zEndOnProfile = " + b);
}

// The thread's saw-tooth: crests a whole number of pitches from its start,
// roots halfway between. Every pass of a thread shares that phase, so a
// deeper pass lies under the one before it everywhere and its crests stay.
// On a taper the crests and roots follow the cone.
struct ThreadForm {
    double phase = 0.0;  // stock z of the thread's start
    double pitch = 1.0;
    double crest = 0.0;  // at the phase
    double depth = 0.0;  // signed: roots inward (external) or outward (internal)
    double slope = 0.0;  // the crest's change of radius per mm of stock z

    double crestAt(double z) const { return crest + slope * (z - phase); }
    double at(double z) const
    {
        const double u = (z - phase) / pitch;
        const double f = u - std::floor(u);
        return crestAt(z) + depth * (1.0 - std::abs(1.0 - 2.0 * f));
    }
};

// The old profile as a function over [zLo, zHi]: its points inside, the
// values at both ends, vertical steps kept as two points at one z. A bore
// is 0 (solid) outside its profile.
std::vector<ProfilePoint> baseOver(const std::vector<ProfilePoint>& prof, double zLo, double zHi,
                                   bool external, const WorkpieceGeometry& g)
{
    std::vector<ProfilePoint> base;
    const auto valueAt = [&](double z) { return external ? g.outerRadiusAt(z) : g.innerRadiusAt(z); };
    double lo = zLo;
    double hi = zHi;
    if (!external) {
        if (prof.size() < 2 || zHi <= prof.front().z || zLo >= prof.back().z)
            return {{zLo, 0.0}, {zHi, 0.0}};
        if (zLo < prof.front().z) {
            base.push_back({zLo, 0.0});
            base.push_back({prof.front().z, 0.0});
            lo = prof.front().z;
        }
        hi = std::min(zHi, prof.back().z);
    }
    // The value leaving lo rightwards: the last of several points at lo.
    auto first = std::upper_bound(prof.begin(), prof.end(), lo,
                                  [](double v, const ProfilePoint& p) { return v < p.z; });
    const bool pointAtLo = first != prof.begin() && (first - 1)->z >= lo - kSameZ;
    base.push_back({lo, pointAtLo ? (first - 1)->r : valueAt(lo)});
    auto it = first;
    for (; it != prof.end() && it->z < hi - kSameZ; ++it)
        base.push_back(*it);
    // The value reaching hi from the left: the first of several points at hi.
    base.push_back({hi, it != prof.end() && it->z <= hi + kSameZ ? it->r : valueAt(hi)});
    if (hi < zHi) {
        base.push_back({hi, 0.0});
        base.push_back({zHi, 0.0});
    }
    return base;
}

// min (external) or max (internal) of the old profile and the thread form,
// exact for both polylines: their vertices and where they cross.
void cutForm(const std::vector<ProfilePoint>& base, const ThreadForm& form, bool external,
             std::vector<ProfilePoint>& out)
{
    const auto cut = [&](double r, double f) { return external ? std::min(r, f) : std::max(r, f); };
    const double half = form.pitch / 2.0;
    const std::size_t from = out.size();
    out.push_back({base.front().z, cut(base.front().r, form.at(base.front().z))});
    for (std::size_t i = 1; i < base.size(); ++i) {
        const ProfilePoint& p = base[i - 1];
        const ProfilePoint& q = base[i];
        if (q.z - p.z < kSameZ) {
            out.push_back({q.z, cut(q.r, form.at(q.z))});
            continue;
        }
        const double slope = (q.r - p.r) / (q.z - p.z);
        double z0 = p.z;
        double d0 = p.r - form.at(p.z);
        const auto sample = [&](double z) {
            const double r = p.r + slope * (z - p.z);
            const double f = form.at(z);
            const double d = r - f;
            if ((d0 < 0.0 && d > 0.0) || (d0 > 0.0 && d < 0.0)) {
                const double t = d0 / (d0 - d);
                const double zc = z0 + t * (z - z0);
                out.push_back({zc, p.r + slope * (zc - p.z)});
            }
            out.push_back({z, cut(r, f)});
            z0 = z;
            d0 = d;
        };
        for (double k = std::floor((p.z - form.phase) / half) + 1.0;; k += 1.0) {
            const double z = form.phase + k * half;
            if (z >= q.z - kSameZ)
                break;
            if (z > p.z + kSameZ)
                sample(z);
        }
        sample(q.z);
    }
    // Points on a straight run between their neighbours say nothing.
    std::size_t w = from;
    for (std::size_t i = from; i < out.size(); ++i) {
        const ProfilePoint& b = out[i];
        if (w > from && i + 1 < out.size()) {
            const ProfilePoint& a = out[w - 1];
            const ProfilePoint& c = out[i + 1];
            if (b.z - a.z > kSameZ && c.z - b.z > kSameZ) {
                const double onLine = a.r + (c.r - a.r) * (b.z - a.z) / (c.z - a.z);
                if (std::abs(onLine - b.r) < 1e-9)
                    continue;
            }
        }
        if (w > from && std::abs(out[w - 1].z - b.z) < kSameZ && std::abs(out[w - 1].r - b.r) < 1e-12)
            continue;
        out[w++] = b;
    }
    out.resize(w);
}

// One pass on either profile.
void applyPass(WorkpieceGeometry& g, const ThreadPass& pass, bool external)
{
    auto& prof = external ? g.outerProfile : g.innerProfile;
    const double L = g.length;
    const double zLo = std::clamp(std::min(pass.startZ, pass.endZ), 0.0, L);
    const double zHi = std::clamp(std::max(pass.startZ, pass.endZ), 0.0, L);
    if (!(zHi - zLo > 0.0) || !(pass.pitch > 0.0) || !std::isfinite(pass.startZ))
        return;
    const double span = (zHi - zLo) / pass.pitch;
    // Bounded: a pitch far below any thread would build millions of points.
    if (!(span >= 1.0) || span > 100000.0)
        return;
    const double slope = std::isfinite(pass.taper) && std::abs(pass.endZ - pass.startZ) > kSameZ
                             ? -pass.taper / (pass.endZ - pass.startZ)
                             : 0.0;
    // The crest line's radius at the thread's start from the radius r at z.
    const auto toStart = [&](double z, double r) { return r - slope * (z - pass.startZ); };
    double c = pass.diameter / 2.0;
    if (!(pass.diameter > 0.0)) {
        bool found = false;
        c = 0.0;
        for (const ProfilePoint& p : prof) {
            if (p.z < zLo || p.z > zHi)
                continue;
            if (external) {
                c = std::max(c, toStart(p.z, p.r));
            } else if (p.r > 0.0 && (!found || toStart(p.z, p.r) < c)) {
                c = toStart(p.z, p.r);
                found = true;
            }
        }
        if (!external && !found)
            return;
    }
    const ThreadForm form{pass.startZ, pass.pitch, c, (external ? -1.0 : 1.0) * pass.passDepth, slope};
    const auto valueAt = [&](double z) { return external ? g.outerRadiusAt(z) : g.innerRadiusAt(z); };
    const auto cut = [&](double r, double f) { return external ? std::min(r, f) : std::max(r, f); };

    // Where the pass ends inside the stock its groove stops in a wall; at the
    // stock's own ends nothing lies beyond to keep.
    const double oldLo = valueAt(zLo);
    const double oldHi = valueAt(zHi);
    const bool wallLo = std::abs(cut(oldLo, form.at(zLo)) - oldLo) > 0.01 && zLo - kWall > 0.0;
    const bool wallHi = std::abs(cut(oldHi, form.at(zHi)) - oldHi) > 0.01 && zHi + kWall < L;
    const double keepBelow = wallLo ? zLo - kWall : zLo;
    const double keepAbove = wallHi ? zHi + kWall : zHi;

    const std::vector<ProfilePoint> base = baseOver(prof, zLo, zHi, external, g);
    std::vector<ProfilePoint> out;
    out.reserve(prof.size() + static_cast<std::size_t>(2.0 * span) + base.size() + 8);
    for (const ProfilePoint& p : prof) {
        // A vertical step at zLo: its lower points stay, the last one is the base's start.
        if (p.z < keepBelow - kSameZ)
            out.push_back(p);
    }
    if (!wallLo) {
        auto at = std::upper_bound(prof.begin(), prof.end(), zLo,
                                   [](double v, const ProfilePoint& p) { return v < p.z; });
        std::size_t dups = 0;
        while (at != prof.begin() && (at - 1)->z >= zLo - kSameZ) {
            --at;
            ++dups;
        }
        for (std::size_t k = 0; k + 1 < dups; ++k)
            out.push_back(*(at + static_cast<std::ptrdiff_t>(k)));
    } else {
        out.push_back({zLo - kWall, valueAt(zLo - kWall)});
    }
    cutForm(base, form, external, out);
    const std::size_t threadEnd = out.size();
    if (wallHi) {
        out.push_back({zHi + kWall, valueAt(zHi + kWall)});
        for (const ProfilePoint& p : prof)
            if (p.z > keepAbove + kSameZ)
                out.push_back(p);
    } else {
        bool firstAtHi = true;
        for (const ProfilePoint& p : prof) {
            if (p.z > zHi + kSameZ) {
                out.push_back(p);
            } else if (p.z >= zHi - kSameZ) {
                // The first point at zHi is the base's end; the others step away.
                if (!firstAtHi)
                    out.push_back(p);
                firstAtHi = false;
            }
        }
    }

    double crest = c;
    if (external) {
        // The recorded crest is the highest the stock allowed.
        double top = 0.0;
        for (std::size_t i = 0; i < threadEnd; ++i)
            if (out[i].z >= zLo && out[i].z <= zHi)
                top = std::max(top, toStart(out[i].z, out[i].r));
        crest = std::min(c, top);
    }
    prof = std::move(out);
    std::erase_if(g.threads, [&](const StockThread& t) {
        return t.isExternal == external && t.zStart >= zLo - 0.5 && t.zEnd <= zHi + 0.5;
    });
    const double d = pass.isFinalPass ? pass.fullDepth : pass.passDepth;
    // The thread ends where the material does: a bar faced back from its
    // end (or a stretch begun in front of the face) holds no thread there,
    // and on a lead-in chamfer it begins where the chamfer rises above the
    // pass's root, where the tool first meets the bar.
    double zEnd = zHi;
    if (external) {
        // Above the pass's root, measured on the crest line's start.
        const double material = c - pass.passDepth - 1e-9;
        for (std::size_t i = threadEnd; i-- > 1;) {
            const ProfilePoint& q = prof[i];
            if (q.z > zHi)
                continue;
            const double rq = toStart(q.z, q.r);
            if (rq >= material) {
                zEnd = q.z;
                const ProfilePoint& n = prof[std::min(i + 1, prof.size() - 1)];
                const double rn = toStart(n.z, n.r);
                if (i + 1 < threadEnd && rn < material && n.z > q.z)
                    zEnd = q.z + (n.z - q.z) * (rq - material) / (rq - rn);
                break;
            }
        }
    }
    StockThread t;
    t.zStart = zLo;
    t.zEnd = std::max(zLo, zEnd);
    t.pitch = pass.pitch;
    t.majorRadius = external ? crest : crest + d;
    t.minorRadius = external ? crest - d : crest;
    t.depth = d;
    t.isExternal = external;
    t.threadAngle = pass.threadAngle;
    g.threads.push_back(t);
    g.version += 1;
}

}  // namespace

void applyThreadPass(WorkpieceGeometry& g, const ThreadPass& pass)
{
    logPass(pass.startZ, pass.endZ);
    applyPass(g, pass, true);
}

void applyInternalThreadPass(WorkpieceGeometry& g, const ThreadPass& pass)
{
    if (g.innerProfile.empty())
        return;
    logPass(pass.startZ, pass.endZ);
    applyPass(g, pass, false);
}

}  // namespace dorvilex::lathe::stock
