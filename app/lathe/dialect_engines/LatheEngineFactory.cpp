#include "app/lathe/dialect_engines/LatheEngineFactory.h"

#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"

namespace dorvilex::lathe {

std::unique_ptr<LatheInterpreter> createLatheInterpreterFor(const QString& brand, const QString& controlName)
{
    return createLatheInterpreter(controllers::controlEngineDialect(brand, controlName, false));
}

}  // namespace dorvilex::lathe
