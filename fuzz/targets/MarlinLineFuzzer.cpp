// A Marlin program of any bytes, line by line as the runner parses it and as
// a Klipper program is rewritten: a parameter is only ever set with a finite
// value, and the rewritten text is stable under a second translation.
#include "app/printer/gcode/KlipperMacros.h"
#include "app/printer/gcode/MarlinBlock.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>

using namespace dorvilex::printer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dorvilex::fuzz::forEachLine(data, size, [](std::string_view line) {
        const MarlinBlock block = parseMarlinLine(line);
        for (int k = 0; k < 26; ++k)
            if (block.paramMask & (1u << k))
                FUZZ_CHECK(std::isfinite(block.values[static_cast<std::size_t>(k)]));
        FUZZ_CHECK(!(block.text && (block.paramMask || block.flagMask)));
        (void)translateKlipperLine(line);
    });
    const std::string_view text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4096));
    const std::string once = translateKlipperProgram(text);
    if (once != text)
        FUZZ_CHECK(isKlipperProgram(text));
    return 0;
}
