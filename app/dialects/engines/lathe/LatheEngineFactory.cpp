#include "app/dialects/engines/lathe/LatheEngineFactory.h"

namespace dorvilex::lathe {

std::unique_ptr<LatheInterpreter> createLatheInterpreterFor(const QString& brand, const QString& controlName)
{
    return createLatheInterpreter(controllers::controlEngineDialect(brand, controlName, false));
}

}  // namespace dorvilex::lathe
