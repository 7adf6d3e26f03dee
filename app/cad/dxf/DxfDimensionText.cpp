#include "app/cad/dxf/DxfDimensionText.h"

#include "app/core/base/BlankText.h"
#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

namespace dorvilex::cad {

namespace {

constexpr double kCoincide = 0.05;
constexpr double kCell = 2 * kCoincide;

using core::isBlank;

std::string_view trim(std::string_view s) { return core::trimmedBlanks(s); }

bool coincide(PlanePoint a, PlanePoint b)
{
    return std::abs(a.u - b.u) <= kCoincide && std::abs(a.v - b.v) <= kCoincide;
}

double dist(PlanePoint a, PlanePoint b) { return std::hypot(a.u - b.u, a.v - b.v); }

double length(const DxfSegment& s) { return dist(s.start, s.end); }

PlanePoint middle(PlanePoint a, PlanePoint b) { return {(a.u + b.u) / 2, (a.v + b.v) / 2}; }

// A text's number: commas read as decimal points, the whole text a number.
std::optional<double> numberOf(std::string_view text)
{
    std::string s(trim(text));
    std::replace(s.begin(), s.end(), ',', '.');
    return core::parseDouble(s);
}

// The digits after a radius or diameter sign: "5", "2,5", "12.75".
std::optional<std::string_view> leadingNumber(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    if (i == 0)
        return std::nullopt;
    if (i + 1 < s.size() && (s[i] == '.' || s[i] == ',') && isDigit(s[i + 1])) {
        i += 2;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    return s.substr(0, i);
}

enum class SignedText : std::uint8_t { None, Diameter, Radius };

SignedText signedText(std::string_view t, double& value)
{
    static constexpr std::string_view kDiameterSigns[] = {"%%c", "%%C", "\xC3\x98", "\xE2\x8C\x80"};
    SignedText kind = SignedText::None;
    std::string_view rest;
    for (std::string_view sign : kDiameterSigns)
        if (t.starts_with(sign)) {
            kind = SignedText::Diameter;
            rest = t.substr(sign.size());
        }
    if (kind == SignedText::None && t.starts_with('R')) {
        kind = SignedText::Radius;
        rest = t.substr(1);
    }
    if (kind == SignedText::None)
        return kind;
    const auto digits = leadingNumber(rest);
    if (!digits)
        return SignedText::None;
    std::string s(*digits);
    std::replace(s.begin(), s.end(), ',', '.');
    value = core::parseDouble(s).value_or(0.0);
    return kind;
}

// Segment ends by grid cell, for the searches of ends that coincide: a
// window of 0.05 around a point never reaches past the next cell.
class EndGrid {
public:
    explicit EndGrid(std::span<const DxfSegment> segments)
    {
        m_cells.reserve(segments.size() * 2);
        for (std::size_t i = 0; i < segments.size(); ++i)
            for (PlanePoint p : {segments[i].start, segments[i].end})
                if (std::isfinite(p.u) && std::isfinite(p.v))
                    m_cells.emplace_back(key(cell(p.u), cell(p.v)), static_cast<std::uint32_t>(i));
        std::sort(m_cells.begin(), m_cells.end());
    }

    // Appends the segments with an end in the cells around p (more than
    // coincide with it; the caller tests).
    void near(PlanePoint p, std::vector<std::uint32_t>& out) const
    {
        if (!std::isfinite(p.u) || !std::isfinite(p.v))
            return;
        const std::int64_t cx = cell(p.u);
        const std::int64_t cz = cell(p.v);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const std::uint64_t k = key(cx + dx, cz + dz);
                auto it = std::lower_bound(m_cells.begin(), m_cells.end(), std::pair{k, std::uint32_t{0}});
                for (; it != m_cells.end() && it->first == k; ++it)
                    out.push_back(it->second);
            }
    }

private:
    static std::int64_t cell(double v)
    {
        // Far-away points share the outer cells; the caller's exact test
        // still decides.
        return static_cast<std::int64_t>(std::clamp(std::floor(v / kCell), -1.0e9, 1.0e9));
    }
    static std::uint64_t key(std::int64_t cx, std::int64_t cz)
    {
        return (static_cast<std::uint64_t>(cx + (1ll << 31)) << 32)
               | static_cast<std::uint64_t>(cz + (1ll << 31));
    }

    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_cells;
};

void sortUnique(std::vector<std::uint32_t>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

class Rebuild {
public:
    Rebuild(std::span<const DxfSegment> segments, std::span<const DxfAnnotationText> texts,
            std::optional<PlanePoint> centre, std::span<const DxfCircle> circles,
            const std::function<bool()>& cancelled)
        : m_cancelled(cancelled),
          m_segments(segments),
          m_texts(texts),
          m_centre(centre),
          m_circles(circles),
          m_segmentUsed(segments.size(), false),
          m_textUsed(texts.size(), false),
          m_grid(segments)
    {
        m_numbers.reserve(texts.size());
        m_lengths.reserve(segments.size());
        for (const DxfAnnotationText& t : texts)
            m_numbers.push_back(numberOf(t.text));
        for (const DxfSegment& s : segments)
            m_lengths.push_back(length(s));
    }

    std::vector<DxfRebuiltDimension> run()
    {
        signedTexts();
        withExtensionLines();
        inTwoHalves();
        singleSegments();
        if (m_stopped)
            return {};
        return std::move(m_out);
    }

private:
    // Asked every so many items of each phase's outer loop, so a cancelled
    // read stops in bounded time; once true, every phase ends at once.
    bool stopping(std::size_t i)
    {
        if (!m_stopped && (i & 1023u) == 0 && m_cancelled && m_cancelled())
            m_stopped = true;
        return m_stopped;
    }

    void signedTexts();
    void withExtensionLines();
    void inTwoHalves();
    void singleSegments();

    void linear(PlanePoint a, PlanePoint b, PlanePoint third, std::optional<std::string> label = std::nullopt)
    {
        DxfRebuiltDimension d;
        d.type = DxfRecordType::DimLinear;
        d.pointCount = 3;
        d.pts = {a, b, third};
        d.label = std::move(label);
        m_out.push_back(std::move(d));
    }

    const std::function<bool()>& m_cancelled;
    bool m_stopped = false;
    std::span<const DxfSegment> m_segments;
    std::span<const DxfAnnotationText> m_texts;
    std::optional<PlanePoint> m_centre;
    std::span<const DxfCircle> m_circles;
    std::vector<bool> m_segmentUsed;
    std::vector<bool> m_textUsed;
    std::vector<std::optional<double>> m_numbers;
    std::vector<double> m_lengths;
    EndGrid m_grid;
    std::vector<std::uint32_t> m_near;
    std::vector<DxfRebuiltDimension> m_out;
};

void Rebuild::signedTexts()
{
    for (std::size_t ti = 0; ti < m_texts.size() && !stopping(ti); ++ti) {
        if (m_textUsed[ti])
            continue;
        double value = 0.0;
        const SignedText kind = signedText(trim(m_texts[ti].text), value);
        if (kind == SignedText::None)
            continue;
        const PlanePoint t = m_texts[ti].position;
        std::size_t best = m_segments.size();
        double bestDist = std::numeric_limits<double>::infinity();
        for (std::size_t si = 0; si < m_segments.size(); ++si) {
            if (m_segmentUsed[si])
                continue;
            const DxfSegment& s = m_segments[si];
            // A segment whose ends are both farther than the best in one
            // coordinate cannot win.
            const double bound = std::min(std::max(std::abs(s.start.u - t.u), std::abs(s.start.v - t.v)),
                                          std::max(std::abs(s.end.u - t.u), std::abs(s.end.v - t.v)));
            if (best != m_segments.size() && bound > bestDist)
                continue;
            const double d = std::min(dist(s.start, t), dist(s.end, t));
            if (best == m_segments.size() || d < bestDist) {
                best = si;
                bestDist = d;
            }
        }
        if (best == m_segments.size() || bestDist > m_lengths[best] + 1.0)
            continue;
        m_textUsed[ti] = true;
        m_segmentUsed[best] = true;
        const DxfSegment& s = m_segments[best];
        const bool startNear = dist(s.start, t) <= dist(s.end, t);
        const PlanePoint n = startNear ? s.start : s.end;
        const PlanePoint f = startNear ? s.end : s.start;
        DxfRebuiltDimension d;
        if (kind == SignedText::Diameter) {
            d.type = DxfRecordType::DimDiam;
            d.pointCount = 2;
            d.pts = {f, n, {}};
            m_out.push_back(std::move(d));
            continue;
        }
        const double r = value;
        if (!(r > 0.0) || m_lengths[best] < kCoincide)
            continue;
        const double l = m_lengths[best];
        const PlanePoint u{(f.u - n.u) / l, (f.v - n.v) / l};
        const PlanePoint c1{f.u + r * u.u, f.v + r * u.v};
        const PlanePoint c2{f.u - r * u.u, f.v - r * u.v};
        PlanePoint centre = c1;
        double taken = std::numeric_limits<double>::infinity();
        for (const DxfCircle& c : m_circles) {
            if (!(std::abs(c.radius - r) <= 0.5))
                continue;
            for (PlanePoint candidate : {c1, c2}) {
                const double dc = dist(candidate, c.centre);
                if (dc <= 0.5 && dc < taken) {
                    centre = candidate;
                    taken = dc;
                }
            }
        }
        d.type = DxfRecordType::DimRadius;
        d.pointCount = 3;
        d.pts = {centre, f, n};
        m_out.push_back(std::move(d));
    }
}

void Rebuild::withExtensionLines()
{
    const auto otherEnd
        = [](const DxfSegment& s, PlanePoint p) { return coincide(s.start, p) ? s.end : s.start; };
    // The texts by x, for the label search; a text at no finite point
    // could change every later choice, so then every text is scanned.
    std::vector<std::uint32_t> textsByX(m_texts.size());
    bool textsFinite = true;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        textsByX[i] = static_cast<std::uint32_t>(i);
        textsFinite
            = textsFinite && std::isfinite(m_texts[i].position.u) && std::isfinite(m_texts[i].position.v);
    }
    if (textsFinite)
        std::sort(textsByX.begin(), textsByX.end(), [&](std::uint32_t l, std::uint32_t r) {
            return m_texts[l].position.u < m_texts[r].position.u;
        });
    for (std::size_t di = 0; di < m_segments.size() && !stopping(di); ++di) {
        if (m_segmentUsed[di] || m_lengths[di] < kCoincide)
            continue;
        const PlanePoint a = m_segments[di].start;
        const PlanePoint b = m_segments[di].end;
        // Only segments with an end by A or B can be extension lines; in
        // file order they decide as a scan of every segment would.
        m_near.clear();
        m_grid.near(a, m_near);
        m_grid.near(b, m_near);
        sortUnique(m_near);
        std::size_t extA = m_segments.size();
        std::size_t extB = m_segments.size();
        for (const std::uint32_t si : m_near) {
            if (si == di || m_segmentUsed[si] || !(m_lengths[si] >= kCoincide))
                continue;
            const DxfSegment& s = m_segments[si];
            if (extA == m_segments.size() && (coincide(s.start, a) || coincide(s.end, a)))
                extA = si;
            else if (extB == m_segments.size() && (coincide(s.start, b) || coincide(s.end, b)))
                extB = si;
        }
        if (extA == m_segments.size() || extB == m_segments.size())
            continue;
        const PlanePoint p = otherEnd(m_segments[extA], a);
        const PlanePoint q = otherEnd(m_segments[extB], b);
        const double m = dist(p, q);
        if (m < kCoincide)
            continue;
        const PlanePoint mid = middle(a, b);
        double radius = m_lengths[di];
        std::size_t chosen = m_texts.size();
        const auto consider = [&](std::size_t ti) {
            if (m_textUsed[ti])
                return;
            // Cheap bound first: the distance is at least each coordinate's.
            const PlanePoint tp = m_texts[ti].position;
            if (std::abs(tp.u - mid.u) > radius || std::abs(tp.v - mid.v) > radius)
                return;
            const double d = dist(tp, mid);
            if (d > radius || (m_numbers[ti] && std::abs(*m_numbers[ti] - m) > kCoincide))
                return;
            chosen = ti;
            radius = d;
        };
        if (textsFinite && std::isfinite(radius)) {
            // Texts outside the band of x around the middle are passed over
            // whatever the order; those inside are taken in file order.
            const double margin = 1e-9 * (1.0 + radius + std::abs(mid.u));
            const auto byX = [&](std::uint32_t i, double x) { return m_texts[i].position.u < x; };
            const auto lo = std::lower_bound(textsByX.begin(), textsByX.end(), mid.u - radius - margin, byX);
            const auto hi = std::lower_bound(lo, textsByX.end(), mid.u + radius + margin, byX);
            m_near.assign(lo, hi);
            std::sort(m_near.begin(), m_near.end());
            for (const std::uint32_t ti : m_near)
                consider(ti);
        } else {
            for (std::size_t ti = 0; ti < m_texts.size(); ++ti)
                consider(ti);
        }
        if (!m_texts.empty() && chosen == m_texts.size())
            continue;
        std::optional<std::string> label;
        if (chosen != m_texts.size()) {
            m_textUsed[chosen] = true;
            const std::string_view t = trim(m_texts[chosen].text);
            if (t != core::formatUpTo3Decimals(m))
                label = std::string(t);
        }
        m_segmentUsed[di] = m_segmentUsed[extA] = m_segmentUsed[extB] = true;
        linear(p, q, mid, std::move(label));
    }
}

void Rebuild::inTwoHalves()
{
    // Every joined pair of free segments, in the order (S1, S2) a scan of
    // all ordered pairs meets them, then by the distance of the far ends.
    struct Joined {
        double span;
        std::uint32_t order;
        std::uint32_t s1;
        std::uint32_t s2;
        PlanePoint e1;
        PlanePoint e2;
    };
    std::vector<Joined> joined;
    for (std::size_t i = 0; i < m_segments.size() && !stopping(i); ++i) {
        if (m_segmentUsed[i])
            continue;
        const DxfSegment& s1 = m_segments[i];
        m_near.clear();
        m_grid.near(s1.start, m_near);
        m_grid.near(s1.end, m_near);
        sortUnique(m_near);
        for (const std::uint32_t j : m_near) {
            if (j == i || m_segmentUsed[j])
                continue;
            const DxfSegment& s2 = m_segments[j];
            PlanePoint e1;
            PlanePoint e2;
            if (coincide(s1.end, s2.start))
                e1 = s1.start, e2 = s2.end;
            else if (coincide(s1.end, s2.end))
                e1 = s1.start, e2 = s2.start;
            else if (coincide(s1.start, s2.start))
                e1 = s1.end, e2 = s2.end;
            else if (coincide(s1.start, s2.end))
                e1 = s1.end, e2 = s2.start;
            else
                continue;
            const double span = dist(e1, e2);
            if (std::isnan(span))
                continue;
            joined.push_back(
                {span, static_cast<std::uint32_t>(joined.size()), static_cast<std::uint32_t>(i), j, e1, e2});
        }
    }
    std::sort(joined.begin(), joined.end(), [](const Joined& l, const Joined& r) {
        return l.span < r.span || (l.span == r.span && l.order < r.order);
    });
    for (std::size_t ti = 0; ti < m_texts.size() && !stopping(ti); ++ti) {
        if (m_textUsed[ti] || !m_numbers[ti] || !(*m_numbers[ti] > 0.0))
            continue;
        const double v = *m_numbers[ti];
        const PlanePoint t = m_texts[ti].position;
        auto it = std::lower_bound(joined.begin(), joined.end(), v - 2 * kCoincide,
                                   [](const Joined& j, double s) { return j.span < s; });
        const Joined* best = nullptr;
        double bestScore = 0.0;
        for (; it != joined.end() && it->span <= v + 2 * kCoincide; ++it) {
            if (!(std::abs(it->span - v) <= kCoincide) || m_segmentUsed[it->s1] || m_segmentUsed[it->s2])
                continue;
            const double score = dist(middle(it->e1, it->e2), t);
            if (!best || score < bestScore || (score == bestScore && it->order < best->order)) {
                best = &*it;
                bestScore = score;
            }
        }
        if (!best)
            continue;
        m_segmentUsed[best->s1] = m_segmentUsed[best->s2] = true;
        m_textUsed[ti] = true;
        linear(best->e1, best->e2, dimensionLabelPosition(best->e1, best->e2, t, m_centre));
    }
}

void Rebuild::singleSegments()
{
    std::vector<std::uint32_t> byLength(m_segments.size());
    for (std::size_t i = 0; i < byLength.size(); ++i)
        byLength[i] = static_cast<std::uint32_t>(i);
    // NaN lengths never match a text; they go last so the order holds.
    const auto key = [&](std::uint32_t i) {
        return std::isnan(m_lengths[i]) ? std::numeric_limits<double>::infinity() : m_lengths[i];
    };
    std::stable_sort(byLength.begin(), byLength.end(),
                     [&](std::uint32_t l, std::uint32_t r) { return key(l) < key(r); });
    for (std::size_t ti = 0; ti < m_texts.size() && !stopping(ti); ++ti) {
        if (m_textUsed[ti] || !m_numbers[ti] || !(*m_numbers[ti] > 0.0))
            continue;
        const double v = *m_numbers[ti];
        const PlanePoint t = m_texts[ti].position;
        auto it = std::lower_bound(byLength.begin(), byLength.end(), v - 2 * kCoincide,
                                   [&](std::uint32_t i, double s) { return key(i) < s; });
        std::size_t best = m_segments.size();
        double bestDist = 0.0;
        for (; it != byLength.end() && key(*it) <= v + 2 * kCoincide; ++it) {
            if (m_segmentUsed[*it] || !(std::abs(m_lengths[*it] - v) <= kCoincide))
                continue;
            const double d = dist(middle(m_segments[*it].start, m_segments[*it].end), t);
            if (best == m_segments.size() || d < bestDist || (d == bestDist && *it < best)) {
                best = *it;
                bestDist = d;
            }
        }
        if (best == m_segments.size() || bestDist > v)
            continue;
        m_segmentUsed[best] = true;
        m_textUsed[ti] = true;
        const DxfSegment& s = m_segments[best];
        linear(s.start, s.end, dimensionLabelPosition(s.start, s.end, t, m_centre));
    }
}

}  // namespace

PlanePoint dimensionLabelPosition(PlanePoint a, PlanePoint b, PlanePoint t, std::optional<PlanePoint> centre)
{
    const PlanePoint d{b.u - a.u, b.v - a.v};
    const double l = std::hypot(d.u, d.v);
    if (l < kCoincide)
        return t;
    if (std::abs((t.u - a.u) * d.v - (t.v - a.v) * d.u) / l >= 3.0)
        return t;
    const PlanePoint mid = middle(a, b);
    PlanePoint n{-d.v / l, d.u / l};
    if (centre && (mid.u - centre->u) * n.u + (mid.v - centre->v) * n.v < 0)
        n = {-n.u, -n.v};
    return {mid.u + 12 * n.u, mid.v + 12 * n.v};
}

std::vector<DxfRebuiltDimension> parseDxfDimensionText(std::span<const DxfSegment> segments,
                                                       std::span<const DxfAnnotationText> texts,
                                                       std::optional<PlanePoint> centre,
                                                       std::span<const DxfCircle> circles,
                                                       const std::function<bool()>& cancelled)
{
    return Rebuild(segments, texts, centre, circles, cancelled).run();
}

}  // namespace dorvilex::cad
