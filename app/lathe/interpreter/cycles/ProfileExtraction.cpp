#include "app/lathe/interpreter/cycles/ProfileExtraction.h"

#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/LatheInterpreter.h"

#include <exception>

namespace dorvilex::lathe {

void extractProfile(const ProfileExtraction& what, CycleOps& ops, ProfileBlockSource* source,
                    std::vector<dialects::GCodeCommand>& out)
{
    out.clear();
    if (!source || !what.p || !what.q) {
        if (what.logs && what.missingLog)
            EngineLog(ops.log) << what.missingLog;
        return;
    }
    reportMissingProfileLabel(what.cycle, *what.p, *what.q, *source, ops);
    try {
        out = source->profileBlocks(*what.p, *what.q, ops.channel());
    } catch (const std::exception& error) {
        out.clear();
        if (what.logs)
            EngineLog(ops.log) << "❌ " << what.cycle << ": Errore estrazione profilo: " << error.what();
        return;
    }
    if (what.logs && what.successPiece) {
        EngineLog(ops.log) << "✅ " << what.cycle << ": Estratti " << static_cast<int>(out.size())
                           << " comandi " << what.successPiece << "N" << *what.p << "-N" << *what.q;
    }
}

}  // namespace dorvilex::lathe
