/*
 * Turns move kinds and dialects into fixed names, and dialect names back into values by comparing
 * against those same names, so both directions share one spelling.
 */
#include "app/cnc/types/CncTypes.h"

namespace dorvilex::cnc {

std::string_view valueName(ToolPathType v)
{
    switch (v) {
    case ToolPathType::rapid:
        return "rapid";
    case ToolPathType::feed:
        return "feed";
    case ToolPathType::threading:
        return "threading";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "rapid";
}

std::string_view valueName(EngineDialect v)
{
    switch (v) {
    case EngineDialect::fanuc:
        return "fanuc";
    case EngineDialect::siemens:
        return "siemens";
    case EngineDialect::okuma:
        return "okuma";
    case EngineDialect::heidenhain:
        return "heidenhain";
    case EngineDialect::pal:
        return "pal";
    }
    return "fanuc";
}

std::optional<EngineDialect> engineDialectFromName(std::string_view name)
{
    // A new dialect must join this list too, or its name reads back as nullopt.
    for (auto d : {EngineDialect::fanuc, EngineDialect::siemens, EngineDialect::okuma,
                   EngineDialect::heidenhain, EngineDialect::pal}) {
        if (valueName(d) == name)
            return d;
    }
    return std::nullopt;
}

}  // namespace dorvilex::cnc
