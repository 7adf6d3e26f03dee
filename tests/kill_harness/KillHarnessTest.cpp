// Kills the application's own writers at random moments (a process of their
// own, saving one version after the other) and reads back what each kill left:
// always one version the writer had acknowledged, or the one it was saving,
// whole; and after the next write no temporary file beside it.

#include "app/cnc/store/ToolLibraryFile.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "tests/kill_harness/KillWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

namespace dorvilex::killharness {
namespace {

constexpr int kKillsPerFile = 50;

// The last "ack <v>" the writer wrote, 0 when none.
int lastAck(const QByteArray& output)
{
    int last = 0;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("ack "))
            last = line.mid(4).toInt();
    return last;
}

// What one kill left: the version read back, or a failure that says why.
struct Readback {
    int version = -1;
    std::string problem;
};

struct Writer {
    const char* mode;
    // Reads the folder as the application's next start would, checks the
    // version it finds is whole, and writes it once more (the next write).
    std::function<Readback(const QString& folder)> readAndWriteAgain;
};

Readback readMilling(const QString& folder)
{
    core::ManualScheduler clock;
    core::PreferencesStore prefs(folder + QStringLiteral("/preferences.json"), clock);
    if (!prefs.load())
        return {-1, "the preferences do not read"};
    milling::MillingStatePersistence persistence(prefs, clock);
    milling::MillingState state(clock);
    const milling::MillingRestoreResult r = persistence.restore(state);
    if (!r.restored())
        return {-1, "no state restored: " + r.error};
    if (!r.gridKeptAside.isEmpty())
        return {-1, "the grid was kept aside: " + r.gridKeptAside.toStdString()};
    const int v = state.machineStatus().pieceCount();
    const milling::MillingWorkpiece& wp = state.workpiece();
    const milling::HeightMap* grid = wp.storedHeightMap();
    if (wp.width != stockWidth(v) || !grid)
        return {v, "the stock of version " + std::to_string(v) + " came back without its grid"};
    const auto& heights = grid->heights();
    const double deepest = *std::min_element(heights.begin(), heights.end());
    // A flat end mill leaves the floor of its pass at the pass's depth.
    if (std::abs(deepest - (grid->topZ() - cutDepth(v))) > 1e-4)
        return {v, "version " + std::to_string(v) + " came back with the grid of another version"};
    if (wp.lateralCuts().size() != 1 || wp.lateralCuts()[0].t != v)
        return {v, "the side cuts are not those of version " + std::to_string(v)};
    // A save of its own time, so that the next save writes.
    clock.setWallTime(QDateTime::currentDateTime());
    if (!persistence.save(state))
        return {v, "the next save failed"};
    return {v, {}};
}

Readback readTools(const QString& folder)
{
    core::ManualScheduler clock;
    const QString path = folder + QStringLiteral("/tools.json");
    int v = -1;
    std::size_t tools = 0;
    nlohmann::ordered_json table;
    if (!cnc::readToolLibraryFile(path, clock.now(), [&](const nlohmann::ordered_json& t) {
            table = t;
            v = t.value("mark", -1);
            tools = t.contains("tools") ? t["tools"].size() : 0;
        }))
        return {-1, "the tool library does not read"};
    if (v < 0 || tools != 40)
        return {v, "the tool library is not whole"};
    if (!cnc::writeToolLibraryFile(path, table, std::nullopt, clock.now()))
        return {v, "the next write failed"};
    return {v, {}};
}

Readback readProgram(const QString& folder)
{
    ProgramStore store(folder);
    const milling::MillingProgramStorage& storage = store.storage;
    const auto code = storage.loadCode(kProgramName);
    if (!code)
        return {-1, "the saved program does not read"};
    const int v = programVersion(*code);
    if (*code != programOf(v))
        return {v, "the saved program is not whole"};
    if (!storage.save(kProgramName, *code))
        return {v, "the next save failed"};
    return {v, {}};
}

// Every folder the writers write in: the program store keeps its files below the home.
std::string temporariesBelow(const QString& root)
{
    std::string all;
    QDirIterator it(root, {QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all += it.next().toStdString() + ' ';
    return all;
}

class KillHarness : public ::testing::TestWithParam<Writer> {};

TEST_P(KillHarness, EveryKillLeavesOneAcknowledgedVersionWholeAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // Past the first save: a kill lands anywhere in the saves that follow.
    std::uniform_int_distribution<int> delayUs(0, 20000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int acknowledged = 0;
    int survived = 0;
    for (int kill = 0; kill < kKillsPerFile; ++kill) {
        QProcess writer;
        writer.start(QStringLiteral(KILL_WRITER), {QString::fromLatin1(GetParam().mode), folder});
        ASSERT_TRUE(writer.waitForStarted(10000));
        QByteArray output;
        while (!output.contains("ack ") && writer.waitForReadyRead(10000))
            output += writer.readAllStandardOutput();
        ASSERT_TRUE(output.contains("ack "))
            << "the writer saved nothing: " << writer.readAllStandardError().data();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer stopped by itself";
        output += writer.readAllStandardOutput();
        const int acked = lastAck(output);
        ASSERT_GT(acked, acknowledged) << "kill " << kill;
        acknowledged = acked;

        const Readback back = GetParam().readAndWriteAgain(folder);
        EXPECT_TRUE(back.problem.empty()) << "kill " << kill << ": " << back.problem;
        // The version it was saving when it died may have landed; none older than the last acknowledged.
        EXPECT_TRUE(back.version == acked || back.version == acked + 1)
            << "kill " << kill << ": read back " << back.version << ", acknowledged " << acked;
        EXPECT_EQ(temporariesBelow(folder), "") << "kill " << kill;
        if (!back.problem.empty() || !temporariesBelow(folder).empty())
            break;
        acknowledged = back.version;
        ++survived;
    }
    std::printf("kills survived (%s): %d of %d\n", GetParam().mode, survived, kKillsPerFile);
    RecordProperty("kills_survived", survived);
    EXPECT_EQ(survived, kKillsPerFile);
}

INSTANTIATE_TEST_SUITE_P(Files, KillHarness,
                         ::testing::Values(Writer{"milling", readMilling}, Writer{"tools", readTools},
                                           Writer{"program", readProgram}),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace dorvilex::killharness
