#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Straight lines in a photo of a drawing: grey, blur, edges with thin
// ridges and hysteresis, and the lines of a polar vote. Plain 8-bit
// buffers and integer gradients, so that a 12 MP photo stays small.
namespace dorvilex::lathe_wizard {

// Past this many pixels an analysis is refused with a clear message: about
// 7 bytes a pixel are held at once.
inline constexpr std::int64_t kMaxImagePixels = 24'000'000;

struct DetectedLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // pixels, y downwards, on the image's border
    double confidence = 0;  // votes / 100, within 0..1
};

struct HoughPeak {
    int angle = 0;  // degrees of the line's normal, 0..179
    double rho = 0;  // signed distance from the top-left corner, pixels
    int votes = 0;
};

struct ImageAnalysisResult {
    bool success = false;
    std::string message;  // what stopped it; empty on success
    std::vector<DetectedLine> lines;  // strongest first, at most 30
    // The picture's pixel count when the cap refused it, else 0: the screen
    // says so in the user's language.
    std::int64_t refusedPixels = 0;
};

// The refusal of a picture of `pixels` past the cap; nothing under it.
std::optional<ImageAnalysisResult> refuseOversize(std::int64_t width, std::int64_t height);

// 0.299 R + 0.587 G + 0.114 B, rounded; alpha ignored.
std::vector<std::uint8_t> toGrayscale(const std::uint8_t* rgba, int width, int height);
// The 1 2 1 / 2 4 2 / 1 2 1 kernel over sixteen, fraction dropped; the
// one-pixel frame stays 0.
std::vector<std::uint8_t> blur3x3(const std::vector<std::uint8_t>& image, int width, int height);
// 255 strong, 128 weak, 0 else, before hysteresis.
std::vector<std::uint8_t> suppressedEdges(const std::vector<std::uint8_t>& grey, int width, int height);
// Weak pixels joined to a strong one become strong; the others 0. A queue
// from the strong pixels: each pixel is seen a bounded number of times.
void traceHysteresis(std::vector<std::uint8_t>& edges, int width, int height);
std::vector<std::uint8_t> detectEdges(const std::vector<std::uint8_t>& grey, int width, int height);
// The peaks of the vote, strongest first, at most 30.
std::vector<HoughPeak> houghPeaks(const std::vector<std::uint8_t>& edges, int width, int height);
std::optional<DetectedLine> clipLineToImage(const HoughPeak& peak, int width, int height);
std::vector<DetectedLine> houghLines(const std::vector<std::uint8_t>& edges, int width, int height);

// The whole analysis; `cancelled` is asked between the stages. A picture
// past the pixel cap, or an empty one, is a failure that says why.
ImageAnalysisResult analyseDrawingImage(const std::uint8_t* rgba, int width, int height,
                                        const std::function<bool()>& cancelled = {});
// The same from the grey image, which it takes over: a caller that holds
// the colour pixels can let them go first.
ImageAnalysisResult analyseGreyImage(std::vector<std::uint8_t> grey, int width, int height,
                                     const std::function<bool()>& cancelled = {});

}  // namespace dorvilex::lathe_wizard
