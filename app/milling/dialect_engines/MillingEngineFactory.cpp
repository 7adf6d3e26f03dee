/*
 * Resolves the brand and control name to a dialect first, then builds the interpreter for that
 * dialect; the caller owns the engine it gets back.
 */
#include "app/milling/dialect_engines/MillingEngineFactory.h"

#include "app/controllers/catalogue/ControlSupport.h"
#include "app/milling/dialect_engines/CreateMillingInterpreter.h"

namespace dorvilex::milling {

std::unique_ptr<MillingInterpreter> createMillingInterpreterFor(const QString& brand,
                                                                const QString& controlName)
{
    return createMillingInterpreter(controllers::controlEngineDialect(brand, controlName, true));
}

}  // namespace dorvilex::milling
