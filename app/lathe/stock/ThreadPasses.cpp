#include "app/lathe/stock/ThreadPasses.h"

#include <algorithm>
#include <cmath>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"

namespace dorvilex::lathe::stock {

namespace {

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

// One pass on either profile. sign: -1 roots inward (external), +1 outward.
void applyPass(WorkpieceGeometry& g, const ThreadPass& pass, bool external)
{
    auto& prof = external ? g.outerProfile : g.innerProfile;
    const double L = g.length;
    const double zLo = std::clamp(std::min(pass.startZ, pass.endZ), 0.0, L);
    const double zHi = std::clamp(std::max(pass.startZ, pass.endZ), 0.0, L);
    if (!(zHi - zLo > 0.0) || !(pass.pitch > 0.0))
        return;
    const double span = (zHi - zLo) / pass.pitch;
    // Bounded: a pitch far below any thread would build millions of points.
    if (!(span >= 1.0) || span > 100000.0)
        return;
    const long count = static_cast<long>(std::floor(span));
    double c = pass.diameter / 2.0;
    if (!(pass.diameter > 0.0)) {
        bool found = false;
        c = external ? 0.0 : 0.0;
        for (const ProfilePoint& p : prof) {
            if (p.z < zLo || p.z > zHi)
                continue;
            if (external) {
                c = std::max(c, p.r);
            } else if (p.r > 0.0 && (!found || p.r < c)) {
                c = p.r;
                found = true;
            }
        }
        if (!external && !found)
            return;
    }
    const double rEnd = external ? g.outerRadiusAt(zHi) : g.innerRadiusAt(zHi);
    const double sign = external ? -1.0 : 1.0;
    const double root = c + sign * pass.passDepth;
    // The crest and root as cut into the stock as it stands: the tool only
    // removes, so a crest above the turned surface stays at the surface.
    auto clampToStock = [&](double z, double r) {
        const double now = external ? g.outerRadiusAt(z) : g.innerRadiusAt(z);
        if (external)
            return std::min(r, now);
        return now > 0.0 ? std::max(r, now) : r;
    };

    std::vector<ProfilePoint> out;
    out.reserve(prof.size() + static_cast<std::size_t>(2 * count + 6));
    for (const ProfilePoint& p : prof)
        if (p.z < zLo - 0.05)
            out.push_back(p);
    for (long k = 0; k <= count; ++k) {
        const double z = zLo + k * pass.pitch;
        out.push_back({z, clampToStock(z, c)});
        if (k < count)
            out.push_back({z + pass.pitch / 2.0, clampToStock(z + pass.pitch / 2.0, root)});
    }
    const double rest = zHi - (zLo + count * pass.pitch);
    if (rest > 0.1) {
        const double z = zLo + count * pass.pitch + std::min(pass.pitch / 2.0, rest / 2.0);
        out.push_back({z, clampToStock(z, root)});
        if (rest > pass.pitch / 2.0 + 0.1)
            out.push_back({zHi, clampToStock(zHi, c)});
    }
    if (!external && zHi > out.back().z + 1e-6)
        out.push_back({zHi, clampToStock(zHi, c)});
    if (std::abs(rEnd - c) > 0.01)
        out.push_back({zHi + 0.05, rEnd});
    for (const ProfilePoint& p : prof)
        if (p.z > zHi + 0.05)
            out.push_back(p);
    std::stable_sort(out.begin(), out.end(),
                     [](const ProfilePoint& a, const ProfilePoint& b) { return a.z < b.z; });

    double crest = c;
    if (external) {
        // The recorded crest is the highest the stock allowed.
        double top = 0.0;
        for (const ProfilePoint& p : out)
            if (p.z >= zLo && p.z <= zHi)
                top = std::max(top, p.r);
        crest = std::min(c, top);
    }
    prof = std::move(out);
    std::erase_if(g.threads, [&](const StockThread& t) {
        return t.isExternal == external && t.zStart >= zLo - 0.5 && t.zEnd <= zHi + 0.5;
    });
    const double d = pass.isFinalPass ? pass.fullDepth : pass.passDepth;
    StockThread t;
    t.zStart = zLo;
    t.zEnd = zHi;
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
