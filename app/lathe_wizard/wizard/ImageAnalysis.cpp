/*
 * Finds straight lines in a picture through buffers that hold one entry per pixel, row after row.
 * Colour is reduced to grey, smoothed and turned into gradient lengths and directions, from which
 * strong and weak edge pixels are picked; weak ones survive only when linked to a strong one. The
 * remaining pixels vote for the lines through them, and the winning peaks are cut to the image's
 * border. The stages index by width and height without checking the buffer, so analyseGreyImage
 * checks its size before running them.
 */
#include "app/lathe_wizard/wizard/ImageAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe_wizard {

namespace {

constexpr std::uint8_t kStrong = 255;
constexpr std::uint8_t kWeak = 128;
// The thresholds 30 and 80 on the gradient's length, compared squared.
constexpr std::int32_t kLow2 = 30 * 30;
// Comparing squares spares a root per pixel: a gradient (60, 60) has 7200, past 6400 and so
// strong, while (20, 20) has 800, under 900 and so no edge.
constexpr std::int32_t kHigh2 = 80 * 80;
// tan 22.5° and tan 67.5° in millionths of millionths: no integer gradient
// lies on either boundary, so the sector is exact.
constexpr std::int64_t kTan22 = 414'213'562'373;
constexpr std::int64_t kTan67 = 2'414'213'562'373;
constexpr std::int64_t kOne = 1'000'000'000'000;

// Whole degrees 0 to 179 are enough for a normal, since the opposite direction describes the same
// line with a negated rho. The table spares a sine and cosine for each edge pixel and angle.
struct Tables {
    std::array<double, 180> cos{};
    std::array<double, 180> sin{};
    Tables()
    {
        for (int t = 0; t < 180; ++t) {
            const double a = t * std::numbers::pi / 180.0;
            cos[static_cast<std::size_t>(t)] = std::cos(a);
            sin[static_cast<std::size_t>(t)] = std::sin(a);
        }
    }
};

const Tables& tables()
{
    // Built on first use; the language runs this initialisation once even when several threads
    // arrive together.
    static const Tables t;
    return t;
}

}  // namespace

std::vector<std::uint8_t> toGrayscale(const std::uint8_t* rgba, int width, int height)
{
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = rgba + 4 * i;
        // The weights sum to 1000 and the added 500 rounds to nearest: white gives 255500 / 1000 =
        // 255, which still fits a byte, and pure red gives 76745 / 1000 = 76.
        out[i] = static_cast<std::uint8_t>((299u * p[0] + 587u * p[1] + 114u * p[2] + 500u) / 1000u);
    }
    return out;
}

std::vector<std::uint8_t> blur3x3(const std::vector<std::uint8_t>& image, int width, int height)
{
    std::vector<std::uint8_t> out(image.size(), 0);
    const auto w = static_cast<std::size_t>(width);
    // Staying one pixel inside keeps the rows above and below within the buffer. An image under
    // three pixels wide or high comes back all zero.
    for (int y = 1; y + 1 < height; ++y) {
        const std::uint8_t* a = &image[static_cast<std::size_t>(y - 1) * w];
        const std::uint8_t* b = a + w;
        const std::uint8_t* c = b + w;
        std::uint8_t* o = &out[static_cast<std::size_t>(y) * w];
        for (int x = 1; x + 1 < width; ++x) {
            const unsigned s = a[x - 1] + 2u * a[x] + a[x + 1] + 2u * b[x - 1] + 4u * b[x] + 2u * b[x + 1]
                               + c[x - 1] + 2u * c[x] + c[x + 1];
            o[x] = static_cast<std::uint8_t>(s / 16u);
        }
    }
    return out;
}

std::vector<std::uint8_t> suppressedEdges(const std::vector<std::uint8_t>& grey, int width, int height)
{
    const std::vector<std::uint8_t> b = blur3x3(grey, width, height);
    const auto w = static_cast<std::size_t>(width);
    // Squared lengths and the sector of each gradient: 0 along x, 1 and 3
    // the diagonals, 2 along y.
    std::vector<std::int32_t> mag2(b.size(), 0);
    std::vector<std::uint8_t> sector(b.size(), 0);
    for (int y = 1; y + 1 < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        for (int x = 1; x + 1 < width; ++x) {
            const std::size_t i = row + static_cast<std::size_t>(x);
            const int nw = b[i - w - 1], n = b[i - w], ne = b[i - w + 1];
            const int wv = b[i - 1], e = b[i + 1];
            const int sw = b[i + w - 1], s = b[i + w], se = b[i + w + 1];
            // Sobel differences, right minus left and bottom minus top. Each lies within ±1020, so
            // the sum of their squares is at most 2,080,800 and fits 32 bits.
            int gx = (ne + 2 * e + se) - (nw + 2 * wv + sw);
            int gy = (sw + 2 * s + se) - (nw + 2 * n + ne);
            mag2[i] = gx * gx + gy * gy;
            // The normal's angle folded into [0°, 180°).
            if (gy < 0 || (gy == 0 && gx < 0)) {
                // Opposite gradients share one normal: (-30, -40) becomes (30, 40). From here gy
                // is not negative, which the comparisons below rely on.
                gx = -gx;
                gy = -gy;
            }
            const std::int64_t ax = std::abs(gx);
            const std::int64_t gy12 = static_cast<std::int64_t>(gy) * kOne;
            // Compares gy / ax with the tangents without dividing, so ax may be 0. For (100, 50)
            // the scaled 50 lies between 41.4 and 241.4, a diagonal, and the sign of gx picks
            // which. A zero gradient lands in sector 2, but the low threshold drops it later.
            if (gy12 < kTan22 * ax)
                sector[i] = 0;
            else if (gy12 >= kTan67 * ax)
                sector[i] = 2;
            else
                sector[i] = gx > 0 ? 1 : 3;
        }
    }
    // A second pass, because a pixel is compared with neighbours to its right and below, whose
    // lengths must be known first.
    std::vector<std::uint8_t> edges(b.size(), 0);
    for (int y = 1; y + 1 < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        for (int x = 1; x + 1 < width; ++x) {
            const std::size_t i = row + static_cast<std::size_t>(x);
            const std::int32_t m = mag2[i];
            if (m < kLow2)
                continue;
            std::size_t p = 0, q = 0;
            switch (sector[i]) {
            case 0:
                p = i - 1;
                q = i + 1;
                break;
            case 1:
                p = i - w + 1;
                q = i + w - 1;
                break;
            case 2:
                p = i - w;
                q = i + w;
                break;
            default:
                p = i - w - 1;
                q = i + w + 1;
                break;
            }
            // Equal lengths count as staying, so two equal neighbours do not wipe each other out.
            if (m >= mag2[p] && m >= mag2[q])
                edges[i] = m >= kHigh2 ? kStrong : kWeak;
        }
    }
    return edges;
}

void traceHysteresis(std::vector<std::uint8_t>& edges, int width, int height)
{
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint32_t> queue;
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i] == kStrong)
            queue.push_back(static_cast<std::uint32_t>(i));
    while (!queue.empty()) {
        // Taken from the back, so the queue works as a stack; the order does not matter, since the
        // same linked pixels are reached either way.
        const std::size_t i = queue.back();
        queue.pop_back();
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        for (int dy = -1; dy <= 1; ++dy) {
            const int ny = y + dy;
            if (ny < 1 || ny + 1 >= height)
                continue;
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                if (nx < 1 || nx + 1 >= width)
                    continue;
                const std::size_t j = static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx);
                if (edges[j] == kWeak) {
                    // Marked before it is queued, so no other neighbour finds it weak again and a
                    // pixel enters the queue at most once.
                    edges[j] = kStrong;
                    queue.push_back(static_cast<std::uint32_t>(j));
                }
            }
        }
    }
    // Only now are the leftover weak pixels known to be unlinked; clearing them earlier would
    // break chains still being followed.
    for (std::uint8_t& v : edges)
        if (v == kWeak)
            v = 0;
}

std::vector<std::uint8_t> detectEdges(const std::vector<std::uint8_t>& grey, int width, int height)
{
    std::vector<std::uint8_t> edges = suppressedEdges(grey, width, height);
    traceHysteresis(edges, width, height);
    return edges;
}

std::vector<HoughPeak> houghPeaks(const std::vector<std::uint8_t>& edges, int width, int height)
{
    // The diagonal bounds the size of rho, so adding maxRho makes it non-negative. For 300 by 400
    // pixels it is 500.
    const int maxRho
        = static_cast<int>(std::ceil(std::sqrt(double(width) * width + double(height) * height)));
    if (maxRho <= 0)
        return {};
    const Tables& t = tables();
    // One row of maxRho counters per degree. A bin spans two pixels of rho, because the range runs
    // from -maxRho to maxRho.
    std::vector<std::int32_t> acc(static_cast<std::size_t>(180) * static_cast<std::size_t>(maxRho), 0);
    const auto w = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &edges[static_cast<std::size_t>(y) * w];
        for (int x = 0; x < width; ++x) {
            if (!row[x])
                continue;
            for (int a = 0; a < 180; ++a) {
                // With maxRho 500, a pixel at x = 100 and angle 0 gives (100 + 500) / 2 = 300; the
                // peak loop turns bin 300 back into 2 * 300 - 500 = 100.
                const double v = (x * t.cos[static_cast<std::size_t>(a)]
                                  + y * t.sin[static_cast<std::size_t>(a)] + maxRho)
                                 / 2.0;
                // Halves away from zero; v is never negative.
                const int bin = static_cast<int>(std::floor(v + 0.5));
                // A rho close to maxRho rounds to a bin one past the row; unchecked, its vote
                // would go to the next angle's first bin or past the buffer.
                if (bin >= 0 && bin < maxRho)
                    ++acc[static_cast<std::size_t>(a) * static_cast<std::size_t>(maxRho)
                          + static_cast<std::size_t>(bin)];
            }
        }
    }
    std::vector<HoughPeak> peaks;
    for (int a = 0; a < 180; ++a) {
        for (int bin = 0; bin < maxRho; ++bin) {
            const std::int32_t v = acc[static_cast<std::size_t>(a) * static_cast<std::size_t>(maxRho)
                                       + static_cast<std::size_t>(bin)];
            if (v < 50)
                continue;
            bool peak = true;
            for (int da = -2; da <= 2 && peak; ++da) {
                const int na = a + da;
                if (na < 0 || na >= 180)
                    continue;
                for (int db = -2; db <= 2; ++db) {
                    const int nb = bin + db;
                    if ((da == 0 && db == 0) || nb < 0 || nb >= maxRho)
                        continue;
                    // Only a strictly higher cell within two degrees and two bins rules a peak
                    // out, so equal neighbours both stay.
                    if (acc[static_cast<std::size_t>(na) * static_cast<std::size_t>(maxRho)
                            + static_cast<std::size_t>(nb)]
                        > v) {
                        peak = false;
                        break;
                    }
                }
            }
            if (peak)
                peaks.push_back({a, 2.0 * bin - maxRho, v});
        }
    }
    // Stable, so peaks with equal votes keep the scan's order, lower angle first. The cut below
    // must follow the sort to drop the weakest.
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const HoughPeak& l, const HoughPeak& r) { return l.votes > r.votes; });
    if (peaks.size() > 30)
        peaks.resize(30);
    return peaks;
}

std::optional<DetectedLine> clipLineToImage(const HoughPeak& peak, int width, int height)
{
    const double c = tables().cos[static_cast<std::size_t>(peak.angle)];
    const double s = tables().sin[static_cast<std::size_t>(peak.angle)];
    const double w = width, h = height, rho = peak.rho;
    std::vector<std::pair<double, double>> pts;
    // The line is x * c + y * s = rho. Solving for y needs s away from 0, which among whole
    // degrees fails only at angle 0; c in the next block fails only at 90.
    if (std::abs(s) > 0.001) {
        if (const double y = rho / s; y >= 0 && y < h)
            pts.emplace_back(0.0, y);
        if (const double y = (rho - w * c) / s; y >= 0 && y < h)
            pts.emplace_back(w, y);
    }
    if (std::abs(c) > 0.001) {
        // For angle 0 and rho 100 in a 300 by 400 image only this block applies, giving (100, 0)
        // and (100, 400).
        if (const double x = rho / c; x >= 0 && x < w)
            pts.emplace_back(x, 0.0);
        if (const double x = (rho - h * s) / c; x >= 0 && x < w)
            pts.emplace_back(x, h);
    }
    if (pts.size() < 2)
        return std::nullopt;
    return DetectedLine{pts[0].first, pts[0].second, pts[1].first, pts[1].second,
                        std::clamp(peak.votes / 100.0, 0.0, 1.0)};
}

std::vector<DetectedLine> houghLines(const std::vector<std::uint8_t>& edges, int width, int height)
{
    std::vector<DetectedLine> out;
    // Peaks that do not clip to a line are skipped, so the order by votes holds but there may be
    // fewer lines than peaks.
    for (const HoughPeak& p : houghPeaks(edges, width, height))
        if (std::optional<DetectedLine> l = clipLineToImage(p, width, height))
            out.push_back(*l);
    return out;
}

std::optional<ImageAnalysisResult> refuseOversize(std::int64_t width, std::int64_t height)
{
    // The 64-bit factors keep the product of two int sides from overflowing. 6000 by 4000 is
    // exactly the cap and passes; 6001 by 4000 is refused.
    const std::int64_t pixels = width * height;
    if (pixels <= kMaxImagePixels)
        return std::nullopt;
    ImageAnalysisResult r;
    r.refusedPixels = pixels;
    r.message = "the image has " + std::to_string(pixels) + " pixels; at most "
                + std::to_string(kMaxImagePixels) + " are analysed";
    return r;
}

ImageAnalysisResult analyseDrawingImage(const std::uint8_t* rgba, int width, int height,
                                        const std::function<bool()>& cancelled)
{
    if (!rgba || width <= 0 || height <= 0) {
        ImageAnalysisResult r;
        r.message = "the image has no pixels";
        return r;
    }
    // Asked before the grey buffer is allocated, which would already take a byte per pixel.
    if (std::optional<ImageAnalysisResult> refused = refuseOversize(width, height))
        return *refused;
    return analyseGreyImage(toGrayscale(rgba, width, height), width, height, cancelled);
}

ImageAnalysisResult analyseGreyImage(std::vector<std::uint8_t> grey, int width, int height,
                                     const std::function<bool()>& cancelled)
{
    ImageAnalysisResult r;
    // The sides are tested first, because a negative one would turn into a huge number in the
    // casts.
    if (width <= 0 || height <= 0
        || grey.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        r.message = "the image has no pixels";
        return r;
    }
    if (std::optional<ImageAnalysisResult> refused = refuseOversize(width, height))
        return *refused;
    const auto stop = [&] { return cancelled && cancelled(); };
    if (stop()) {
        r.message = "cancelled";
        return r;
    }
    std::vector<std::uint8_t> edges = detectEdges(grey, width, height);
    grey = {};
    if (stop()) {
        r.message = "cancelled";
        return r;
    }
    // Once begun, the vote runs to its end: cancel is asked before it, not within.
    r.lines = houghLines(edges, width, height);
    r.success = true;
    return r;
}

}  // namespace dorvilex::lathe_wizard
