#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe {
class LatheState;
class ProgramRunner;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::pages {

// One axis row of the position page: letter, value with three decimals and
// the letter's colour (0xAARRGGBB).
struct PositionAxisRow {
    std::string letter;
    std::string value;
    std::uint32_t colour = 0xFFFFFFFF;
    bool operator==(const PositionAxisRow&) const = default;
};

// What the position page shows, computed on each notification of the machine.
struct PositionPageModel {
    // The channel whose coordinates are shown (2 only on a sub-spindle machine).
    int displayChannel = 1;
    std::vector<PositionAxisRow> absolute;
    std::vector<PositionAxisRow> machine;
    // The piece count, for "lathe.mc_piecesUnit" ("pieces").
    int pieces = 0;
    std::string cycleTime;  // MM:SS
    std::string totalTime;  // HH:MM:SS
    std::string slm = "0 %";
    std::string feed;  // with the unit of the feed mode
    std::string speed;  // "<rpm> rpm"
    bool operator==(const PositionPageModel&) const = default;
};

// The runner gives the feed mode (G98/G99) of channel 1, whose feed the page
// shows; without one the feed reads per minute.
PositionPageModel positionPage(LatheState& state, ProgramRunner* runner, int activeChannel);

// Whole minutes with at least two digits, ":", seconds: 125 s is "02:05".
std::string formatCycleTime(std::int64_t ms);
// Hours with at least two digits, minutes and seconds: "03:05:09".
std::string formatTotalTime(std::int64_t ms);
// As the channel readout writes a feed: "0.15 mm/giro" per revolution (its
// unit in the user's language), "120 mm/min" per minute.
std::string feedText(double rate, bool perRevolution);
// Colour of an axis letter on the page, by the letter without a trailing "2".
std::uint32_t positionAxisColour(std::string_view letter);

}  // namespace dorvilex::lathe::pages
