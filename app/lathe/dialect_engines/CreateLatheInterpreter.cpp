/*
 * Maps a dialect to a newly built interpreter, handed over as a unique_ptr to the common base
 * type. The four translating dialects return from their own case, and everything else reaches the
 * ISO engine at the end.
 */
#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"

#include "app/lathe/dialect_engines/DinPlusLatheInterpreter.h"
#include "app/lathe/dialect_engines/OspLatheInterpreter.h"
#include "app/lathe/dialect_engines/PalLatheInterpreter.h"
#include "app/lathe/dialect_engines/SinumerikLatheInterpreter.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"

namespace dorvilex::lathe {

std::unique_ptr<LatheInterpreter> createLatheInterpreter(EngineDialect dialect)
{
    switch (dialect) {
    case EngineDialect::siemens:
        return std::make_unique<SinumerikLatheInterpreter>();
    case EngineDialect::okuma:
        return std::make_unique<OspLatheInterpreter>();
    case EngineDialect::heidenhain:
        return std::make_unique<DinPlusLatheInterpreter>();
    case EngineDialect::pal:
        return std::make_unique<PalLatheInterpreter>();
    // Leaves the switch for the final return, which also catches a value outside the enumerators.
    // Without a default label, compilers can warn when a new dialect has no case.
    case EngineDialect::fanuc:
        break;
    }
    return std::make_unique<IsoLatheInterpreter>();
}

}  // namespace dorvilex::lathe
