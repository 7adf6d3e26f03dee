#pragma once

#include <optional>
#include <span>
#include <vector>

namespace dorvilex::lathe::tooling {

// ISO metric threads, diameters and pitches in mm.
struct TapRow {
    double nominal;
    double pitch;
};
struct ThreadPitchRow {
    double nominal;
    std::vector<double> pitches;  // coarse first, then the fine ones descending
};

// The coarse pitches of ISO 261 for the taps the editor offers, ascending.
std::span<const TapRow> tapCoarsePitchTable();
// The pitch of the tap of exactly that nominal; none when it is not listed (M7).
std::optional<double> tapCoarsePitch(double nominal);

// M3 to M64, ascending.
const std::vector<ThreadPitchRow>& metricThreadPitchTable();

// The row within 0.01 mm of `nominal`, else the pitches of its size band
// (ascending; their first is the smallest).
std::vector<double> threadPitchChoices(double nominal);

}  // namespace dorvilex::lathe::tooling
