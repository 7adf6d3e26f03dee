#include "app/dialects/engines/lathe/LatheEngineFactory.h"

namespace dorvilex::lathe {

EngineDialect latheDialectOf(controllers::EngineDialect dialect)
{
    switch (dialect) {
    case controllers::EngineDialect::siemens:
        return EngineDialect::siemens;
    case controllers::EngineDialect::okuma:
        return EngineDialect::okuma;
    case controllers::EngineDialect::heidenhain:
        return EngineDialect::heidenhain;
    case controllers::EngineDialect::pal:
        return EngineDialect::pal;
    case controllers::EngineDialect::fanuc:
        break;
    }
    return EngineDialect::fanuc;
}

std::unique_ptr<LatheInterpreter> createLatheInterpreterFor(const QString& brand, const QString& controlName)
{
    return createLatheInterpreter(
        latheDialectOf(controllers::controlEngineDialect(brand, controlName, false)));
}

}  // namespace dorvilex::lathe
