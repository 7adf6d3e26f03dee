#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/lathe/machine/LatheTool.h"

namespace dorvilex::lathe {

// The tools and programs of the demo machines. The programs are the files
// of assets/gcode_examples, built into the library so that a demo needs no
// file at run time. The tool names are translated with the texts given.

// Channel 1 of the two-channel demo: turning, grooving, threading and the
// driven drills and mill of the C and Y axes.
std::vector<LatheTool> demoToolsChannel1(const LatheText& text);
// Channel 2: turning and a driven front drill.
std::vector<LatheTool> demoToolsChannel2(const LatheText& text);
// The channel-1 set without its driven tools, and a fixed front drill 10.
std::vector<LatheTool> demoToolsTwoAxis(const LatheText& text);

std::string_view demoProgramTwoChannel1();
// The channel-2 program with the sub-spindle's contact W (one decimal).
std::string demoProgramTwoChannel2(double contactW);
std::string_view demoProgramTwoAxis();

}  // namespace dorvilex::lathe
