#include "app/dialects/engines/lathe/DinPlusLatheInterpreter.h"
#include "app/dialects/engines/lathe/OspLatheInterpreter.h"
#include "app/dialects/engines/lathe/PalLatheInterpreter.h"
#include "app/dialects/engines/lathe/SinumerikLatheInterpreter.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"

namespace dorvilex::lathe {

std::unique_ptr<LatheInterpreter> createLatheInterpreter(EngineDialect dialect)
{
    switch (dialect) {
    case EngineDialect::siemens:
        return std::make_unique<dialects::SinumerikLatheInterpreter>();
    case EngineDialect::okuma:
        return std::make_unique<dialects::OspLatheInterpreter>();
    case EngineDialect::heidenhain:
        return std::make_unique<dialects::DinPlusLatheInterpreter>();
    case EngineDialect::pal:
        return std::make_unique<dialects::PalLatheInterpreter>();
    case EngineDialect::fanuc:
        break;
    }
    return std::make_unique<IsoLatheInterpreter>();
}

}  // namespace dorvilex::lathe
