#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lathe/machine/LatheTool.h"

namespace dorvilex::lathe {

// The tools and programs of the demo machines. The programs are the files
// of assets/gcode_examples, built into the library so that a demo needs no
// file at run time. The tool names are translated with the texts given.

// The two-channel demo. Channel 1: turning, grooving, threading and the
// driven drills and mill of the C and Y axes; channel 2: turning and a
// driven front drill.
std::vector<LatheTool> demoToolsTwoChannel(int channel, const LatheText& text);
// The channel-1 set without its driven tools, and a fixed front drill 10.
std::vector<LatheTool> demoToolsTwoAxis(const LatheText& text);

// The program of channel 1 or 2; channel 2's with the sub-spindle's
// contact W (one decimal).
std::string demoProgramTwoChannel(int channel, double contactW = 0.0);
std::string_view demoProgramTwoAxis();

// The machine an example program of assets/gcode_examples is written for:
// the raw bar its header names and the tools it calls, at their numbers in
// turret 1. The example brings it, so that it runs on any lathe it is loaded on.
struct ExampleSetup {
    double stockDiameter = 0.0;
    double stockLength = 0.0;
    std::vector<LatheTool> tools;
};
// None for a file that is not one of the example programs.
std::optional<ExampleSetup> exampleSetup(std::string_view file, const LatheText& text);

}  // namespace dorvilex::lathe
