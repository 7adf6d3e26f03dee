#include "app/milling/dialect_engines/CreateMillingInterpreter.h"

#include "app/milling/dialect_engines/KlartextMillingInterpreter.h"
#include "app/milling/dialect_engines/OspMillingInterpreter.h"
#include "app/milling/dialect_engines/PalMillingInterpreter.h"
#include "app/milling/dialect_engines/SinumerikMillingInterpreter.h"

namespace dorvilex::milling {

using cnc::EngineDialect;

std::unique_ptr<MillingInterpreter> createMillingInterpreter(EngineDialect dialect)
{
    switch (dialect) {
    case EngineDialect::siemens:
        return std::make_unique<SinumerikMillingInterpreter>();
    case EngineDialect::okuma:
        return std::make_unique<OspMillingInterpreter>();
    case EngineDialect::heidenhain:
        return std::make_unique<KlartextMillingInterpreter>();
    case EngineDialect::fanuc:
        return std::make_unique<MillingVexmorInterpreter>();
    case EngineDialect::pal:
        break;
    }
    // PAL, and any dialect added after it.
    return std::make_unique<PalMillingInterpreter>();
}

std::optional<EngineDialect> millingDialectNamed(std::string_view name)
{
    if (name == "iso" || name == "fanuc")
        return EngineDialect::fanuc;
    if (name == "siemens" || name == "sinumerik")
        return EngineDialect::siemens;
    if (name == "okuma" || name == "osp")
        return EngineDialect::okuma;
    if (name == "heidenhain" || name == "klartext")
        return EngineDialect::heidenhain;
    if (name == "pal")
        return EngineDialect::pal;
    return std::nullopt;
}

std::unique_ptr<MillingInterpreter> createMillingInterpreterForDialect(std::string_view name)
{
    const auto dialect = millingDialectNamed(name);
    return dialect ? createMillingInterpreter(*dialect) : nullptr;
}

}  // namespace dorvilex::milling
