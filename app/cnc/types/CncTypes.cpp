#include "app/cnc/types/CncTypes.h"

#include "app/core/base/EnumTable.h"

namespace dorvilex::cnc {

namespace {

constexpr core::EnumName<ToolPathType> kToolPathNames[]
    = {{ToolPathType::rapid, "rapid"}, {ToolPathType::feed, "feed"}, {ToolPathType::threading, "threading"}};
static_assert(core::rowsInEnumOrder(kToolPathNames, &core::EnumName<ToolPathType>::value));

constexpr core::EnumName<EngineDialect> kDialectNames[] = {{EngineDialect::fanuc, "fanuc"},
                                                           {EngineDialect::siemens, "siemens"},
                                                           {EngineDialect::okuma, "okuma"},
                                                           {EngineDialect::heidenhain, "heidenhain"},
                                                           {EngineDialect::pal, "pal"}};
static_assert(core::rowsInEnumOrder(kDialectNames, &core::EnumName<EngineDialect>::value));

}  // namespace

std::string_view valueName(ToolPathType v) { return core::nameIn(kToolPathNames, v, ToolPathType::rapid); }

std::string_view valueName(EngineDialect v) { return core::nameIn(kDialectNames, v, EngineDialect::fanuc); }

std::optional<EngineDialect> engineDialectFromName(std::string_view name)
{
    return core::valueNamed(kDialectNames, name);
}

}  // namespace dorvilex::cnc
