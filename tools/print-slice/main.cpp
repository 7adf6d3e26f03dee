// print-slice MODEL.stl|MODEL.3mf [--layer-height H] [--line-width W]
//     [--perimeters N] [--infill PERCENT] [--top N] [--bottom N] [-o OUT.gcode]
//
// Slices a mesh with the mini-slicer's settings, writes the program and
// prints one JSON object (see PrintSlice.h); exit status 1 on an error.
#include "tools/print-slice/PrintSlice.h"
#include "tools/run_common/RunCommon.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace dorvilex;
    printer::PrintSliceOptions options;
    std::string error;
    if (!printer::parsePrintSliceArguments(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return tools::usageError(
            "print-slice", error,
            "usage: print-slice MODEL.stl|MODEL.3mf [--layer-height H] [--line-width W]"
            " [--perimeters N] [--infill PERCENT] [--top N] [--bottom N] [-o OUT.gcode]\n");
    const auto json = printer::runPrintSlice(options);
    std::cout << json.dump(2) << "\n";
    return json["status"] == "ok" ? 0 : 1;
}
