// Saves the application's files again and again, one version after the other,
// and writes "ack <v>" on stdout once the save of version v has answered
// done. It starts from what the last run left, as the application does.
//   kill_harness_writer milling <folder>   the milling state and its grid
//   kill_harness_writer tools <folder>     a machine's tool library
//   kill_harness_writer program <folder>   a saved milling program

#include "tests/kill_harness/KillWriter.h"
#include "app/cnc/store/ToolLibraryFile.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/milling/programs/MillingProgramStorage.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>

using namespace dorvilex;
using namespace dorvilex::killharness;

namespace {

void ack(int v)
{
    std::printf("ack %d\n", v);
    std::fflush(stdout);
}

int writeMilling(const QString& folder)
{
    core::ManualScheduler clock;
    core::PreferencesStore prefs(folder + QStringLiteral("/preferences.json"), clock);
    prefs.load();
    milling::MillingStatePersistence persistence(prefs, clock);
    milling::MillingState state(clock);
    int v = 0;
    if (persistence.restore(state).restored())
        v = state.machineStatus().pieceCount();
    for (;;) {
        ++v;
        state.stock().setWorkpieceSize(stockWidth(v), 80, 30);
        state.workpiece().clearCuts();
        milling::HeightMap& grid = state.workpiece().heightMap();
        const double z = grid.topZ() - cutDepth(v);
        grid.cutSegment(nullptr, milling::MillingToolType::endMill, 0, kCutRadius, 0, kCutFromX, kCutToX, 0,
                        0, z, z);
        state.workpiece().addLateralCut(
            milling::LateralCut{0, 0, 10, 0, -5, 5, static_cast<double>(v), 0, 0, 1, -5, false});
        state.machineStatus().setPieceCount(v);
        if (!persistence.save(state))
            return 1;
        ack(v);
    }
}

int writeTools(const QString& folder)
{
    core::ManualScheduler clock;
    const QString path = folder + QStringLiteral("/tools.json");
    int v = 0;
    cnc::readToolLibraryFile(path, clock.now(),
                             [&](const nlohmann::ordered_json& table) { v = table.value("mark", 0); });
    for (;;) {
        ++v;
        nlohmann::ordered_json table{{"mark", v}, {"tools", nlohmann::ordered_json::array()}};
        for (int t = 1; t <= 40; ++t)
            table["tools"].push_back({{"number", t}, {"name", "T" + std::to_string(v)}, {"radius", 3.0}});
        if (!cnc::writeToolLibraryFile(path, table, std::nullopt, clock.now()))
            return 1;
        ack(v);
    }
}

int writeProgram(const QString& folder)
{
    ProgramStore store(folder);
    const milling::MillingProgramStorage& storage = store.storage;
    int v = 0;
    if (const auto code = storage.loadCode(kProgramName))
        v = programVersion(*code);
    for (;;) {
        ++v;
        if (!storage.save(kProgramName, programOf(v)))
            return 1;
        ack(v);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "milling") == 0)
        return writeMilling(folder);
    if (std::strcmp(argv[1], "tools") == 0)
        return writeTools(folder);
    if (std::strcmp(argv[1], "program") == 0)
        return writeProgram(folder);
    return 2;
}
