#include "app/lathe/interpreter/cycles/ProfileExtraction.h"

#include "app/core/base/NumberText.h"
#include "app/lathe/interpreter/CornerGeometry.h"
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/LatheInterpreter.h"

#include <algorithm>
#include <exception>
#include <string>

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
    resolveProfileCorners(out, ops);
}

namespace {

using dialects::GCodeCommand;

// The motion code a block leaves in force.
int motionAfter(const GCodeCommand& block, int motion)
{
    for (int g = 0; g <= 3; ++g)
        if (block.hasG(g))
            return g;
    return motion;
}

bool movesInPlane(const GCodeCommand& block) { return block.x || block.z || block.u || block.w; }

// A profile point: X a diameter, as the blocks write it.
struct ProgramPoint {
    std::optional<double> x;
    std::optional<double> z;
};

ProgramPoint endOf(const GCodeCommand& block, const ProgramPoint& from)
{
    ProgramPoint end = from;
    if (block.x)
        end.x = block.x;
    else if (block.u && from.x)
        end.x = *from.x + *block.u;
    if (block.z)
        end.z = block.z;
    else if (block.w && from.z)
        end.z = *from.z + *block.w;
    return end;
}

// A line or arc block of the profile, written out from exact values.
GCodeCommand profileMove(int motion, double xDiameter, double z, std::optional<double> radius)
{
    GCodeCommand block;
    block.type = dialects::GCodeType::gCode;
    block.gCodes = {static_cast<double>(motion)};
    block.x = xDiameter;
    block.z = z;
    block.r = radius;
    block.raw
        = "G0" + std::to_string(motion) + " X" + core::formatDouble(xDiameter) + " Z" + core::formatDouble(z);
    if (radius)
        block.raw += " R" + core::formatDouble(*radius);
    return block;
}

}  // namespace

void resolveProfileCorners(std::vector<GCodeCommand>& blocks, CycleOps& ops)
{
    const auto hasCorner = [](const GCodeCommand& b) { return b.cornerChamfer || b.cornerRadius; };
    if (std::none_of(blocks.begin(), blocks.end(), hasCorner))
        return;
    ProgramPoint at;
    int motion = 1;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        motion = motionAfter(blocks[i], motion);
        const ProgramPoint from = at;
        const ProgramPoint corner = endOf(blocks[i], from);
        at = corner;
        const std::optional<CornerWord> word = cornerWordOf(blocks[i]);
        if (!word || !(word->size > 0.0))
            continue;
        GCodeCommand& block = blocks[i];
        const char* name = word->rounded ? ",R" : ",C";
        const auto refuse = [&](std::string detail) {
            {
                EngineLog log(ops.log);
                log << "⚠️ Profilo: " << name;
                log.real(word->size) << " non eseguibile in " << block.raw;
            }
            ops.machine.addAlarm(EngineAlarm{AlarmCode::invalidParameter,
                                             EngineAlarmSeverity::error,
                                             "lathe.al_invalidParam",
                                             {{"param", name}, {"detail", std::move(detail)}},
                                             ops.line()});
        };
        std::size_t next = i + 1;
        while (next < blocks.size() && !movesInPlane(blocks[next]))
            ++next;
        if (motion != 1 || !movesInPlane(block) || !from.x || !from.z || !corner.x || !corner.z
            || next >= blocks.size() || motionAfter(blocks[next], motion) != 1) {
            refuse(ops.machine.translate("lathe.gv_cornerNoLine"));
            continue;
        }
        const ProgramPoint to = endOf(blocks[next], corner);
        const CornerResult result
            = cutCorner({*from.z, *from.x / 2.0}, {*corner.z, *corner.x / 2.0},
                        {to.z.value_or(*corner.z), to.x.value_or(*corner.x) / 2.0}, *word);
        if (!result.cut) {
            if (result.fault == CornerFault::tooLarge)
                refuse(ops.machine.translate("lathe.gv_cornerTooLarge",
                                             {{"size", core::formatDouble(word->size)}}));
            continue;
        }
        const CornerCut& cut = *result.cut;
        // The next line's increments count from the sharp corner, which no
        // block ends on any more: it is written out whole.
        GCodeCommand& following = blocks[next];
        // After a G02/G03 joint the next line's G01, modal in the program,
        // must be written: it would read as an arc.
        if (cut.rounded && motionAfter(following, -1) == -1) {
            following.gCodes.insert(following.gCodes.begin(), 1.0);
            following.type = dialects::GCodeType::gCode;
        }
        if (following.u || following.w) {
            following.x = to.x;
            following.z = to.z;
            following.u.reset();
            following.w.reset();
        }
        block.x = 2.0 * cut.start.v;
        block.z = cut.start.u;
        block.u.reset();
        block.w.reset();
        block.cornerChamfer.reset();
        block.cornerRadius.reset();
        const GCodeCommand joint
            = cut.rounded ? profileMove(cut.counterClockwise ? 3 : 2, 2.0 * cut.end.v, cut.end.u, cut.radius)
                          : profileMove(1, 2.0 * cut.end.v, cut.end.u, std::nullopt);
        {
            EngineLog log(ops.log);
            log << "✅ Profilo: " << name;
            log.real(word->size) << " → " << joint.raw;
        }
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1, joint);
        // The joint ends on the next line; the program point stays the corner.
        ++i;
        motion = 1;
    }
}

}  // namespace dorvilex::lathe
