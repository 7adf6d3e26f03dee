/*
 * Exercises the export and import of channel programs and the loading of examples, with real files
 * in a temporary home and editors that are plain strings. The functions under test reach the texts
 * through the getters and setters of a view and answer with a message, and for exports also with
 * the files written, so the tests compare texts, disk and message. With null machine pointers an
 * example goes to the editors alone; with a lathe and a runner it also resets the run and sets up
 * the machine.
 */
#include "app/lathe/panel/files/ProgramFileActions.h"

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace dorvilex::lathe::panel {
namespace {

// Two editors held as plain texts.
struct Editors {
    QString text1;
    QString text2;
    int writes = 0;
    // The order is both getters, then both setters. The lambdas capture this, so a view works on
    // the very object it came from and must not be used after that object is gone.
    cnc::ProgramEditors view()
    {
        return {[this] { return text1; }, [this] { return text2; },
                [this](const QString& t) {
                    text1 = t;
                    ++writes;
                },
                [this](const QString& t) {
                    text2 = t;
                    ++writes;
                }};
    }
};

// A file that cannot be opened gives a marker text instead of empty bytes, so a missing file and
// an empty one stay distinguishable.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A fixed time handed in as the present, so that a file name built from it can be compared
// literally.
constexpr std::int64_t kNow = 1700000000123;

TEST(ProgramExport, OneChannelIsWrittenUnchangedAndNamedAfterItsProgramNumber)
{
    testing::TempHome home;
    Editors editors{QStringLiteral("%\nO1234 (ALBERO Ø40)\nG0 X40 Z2\nM30\n%\n"), {}};
    const ExportOutcome out = exportChannelProgram(editors.view(), 1, home.folders(), kNow);
    ASSERT_EQ(out.files.size(), 1);
    EXPECT_EQ(QFileInfo(out.files[0]).fileName(), QStringLiteral("O1234_CH1.nc"));
    // Compared as bytes: the Ø has to be written as UTF-8, and the line ends and both % lines have
    // to come through as typed.
    EXPECT_EQ(readBytes(out.files[0]), editors.text1.toUtf8());
    EXPECT_EQ(out.message.key, QStringLiteral("lathe.mc_channelExported"));
    EXPECT_EQ(out.message.durationMs, 3000);
    EXPECT_EQ(out.shareSubjectArgs.front().second.text(), QStringLiteral("O1234_CH1.nc"));

    // Round trip: the exported file imported into channel 2 gives the same text.
    const auto back = cnc::decodeProgramFile(readBytes(out.files[0]));
    ASSERT_TRUE(back);
    // Channel 2 starts empty, so its text can equal that of channel 1 only through the import.
    EXPECT_EQ(importProgramText(editors.view(), 2, back).key, QStringLiteral("lathe.controls_fileImported"));
    EXPECT_EQ(editors.text2, editors.text1);
}

TEST(ProgramExport, AnEmptyChannelWritesNothing)
{
    testing::TempHome home;
    Editors editors{QStringLiteral("G0 X1"), {}};
    // Channel 1 holds a text here, so the answer must depend on the channel asked for and not on
    // whether some editor is filled.
    const ExportOutcome out = exportChannelProgram(editors.view(), 2, home.folders(), kNow);
    EXPECT_TRUE(out.files.isEmpty());
    EXPECT_EQ(out.message.key, QStringLiteral("lathe.controls_channelEmpty"));
    EXPECT_EQ(out.message.arg(QStringLiteral("channel")), QStringLiteral("2"));
    // This also holds if the folder was never created, since listing a missing directory gives an
    // empty list.
    EXPECT_TRUE(QDir(home.folders().documents).entryList(QDir::Files).isEmpty());

    Editors none;
    const ExportOutcome both = exportBothChannelPrograms(none.view(), home.folders(), kNow);
    EXPECT_TRUE(both.files.isEmpty());
    EXPECT_EQ(both.message.key, QStringLiteral("lathe.controls_bothChannelsEmpty"));
}

TEST(ProgramExport, BothWithOnlyChannelTwoUseItsNumberAndAnEmptyChannelOneFile)
{
    testing::TempHome home;
    Editors editors{{}, QStringLiteral("O0777\nG0 X10\nM30")};
    const ExportOutcome out = exportBothChannelPrograms(editors.view(), home.folders(), kNow);
    ASSERT_EQ(out.files.size(), 2);
    EXPECT_EQ(QFileInfo(out.files[0]).fileName(), QStringLiteral("O0777_CH1.nc"));
    EXPECT_EQ(QFileInfo(out.files[1]).fileName(), QStringLiteral("O0777_CH2.nc"));
    // The empty channel still gets its file, with zero bytes; had it been skipped, readBytes would
    // return its marker and the check would fail.
    EXPECT_EQ(readBytes(out.files[0]), QByteArray());
    EXPECT_EQ(readBytes(out.files[1]), editors.text2.toUtf8());
    EXPECT_EQ(out.message.key, QStringLiteral("lathe.controls_exportedBoth"));

    // Without a program number the name comes from the clock.
    Editors plain{QStringLiteral("G0 X1"), {}};
    // value(0) gives an empty string when nothing was exported, so a failure shows up as a wrong
    // name and not as an access past the end of the list.
    EXPECT_EQ(
        QFileInfo(exportChannelProgram(plain.view(), 1, home.folders(), kNow).files.value(0)).fileName(),
        QStringLiteral("Programma_1700000000123_CH1.nc"));
}

TEST(ProgramExport, AnUnwritableDocumentsFolderReportsTheFailure)
{
    testing::TempHome home;
    // A file where the folder should be.
    QDir().mkpath(QFileInfo(home.folders().documents).absolutePath());
    // With a plain file at this path no directory can be made there and no file opened below it,
    // whatever rights the user running the test has. Its parent must exist first, or the blocker
    // itself could not be opened.
    QFile blocker(home.folders().documents);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Editors editors{QStringLiteral("O1000"), QStringLiteral("O2000")};
    const ExportOutcome out = exportChannelProgram(editors.view(), 1, home.folders(), kNow);
    EXPECT_TRUE(out.files.isEmpty());
    EXPECT_EQ(out.message.key, QStringLiteral("lathe.mc_saveFailedNtfs"));
    // The failure message stays for 5000 ms, longer than the 3000 ms of a successful export.
    EXPECT_EQ(out.message.durationMs, 5000);
    EXPECT_EQ(exportBothChannelPrograms(editors.view(), home.folders(), kNow).message.key,
              QStringLiteral("lathe.mc_saveFailedNtfs"));
}

TEST(ProgramImport, TakesTheWholeTextIntoThePanelChannelAndRefusesBadUtf8)
{
    Editors editors{QStringLiteral("old 1"), QStringLiteral("old 2")};
    const QByteArray twoChannels("($1)\nG0 X10\nM30\n($2)\nG0 X20\nM30\n");
    const PanelMessage message = importProgramText(editors.view(), 1, cnc::decodeProgramFile(twoChannels));
    EXPECT_EQ(editors.text1, QString::fromUtf8(twoChannels));  // markers included, no split
    EXPECT_EQ(editors.text2, QStringLiteral("old 2"));
    EXPECT_EQ(message.arg(QStringLiteral("channel")), QStringLiteral("1"));

    // The bytes FF and FE never occur in UTF-8. The length 6 counts G, 0, the space, X and these
    // two bytes.
    EXPECT_FALSE(cnc::decodeProgramFile(QByteArray("G0 X\xff\xfe", 6)));
    // An empty optional is taken as a cancelled import and leaves the editor alone. A failed
    // decode yields the same empty optional, so a caller that wants to tell the two apart must
    // look before calling.
    const PanelMessage cancelled = importProgramText(editors.view(), 2, std::nullopt);
    EXPECT_EQ(cancelled.key, QStringLiteral("lathe.controls_importCancelled"));
    EXPECT_EQ(editors.text2, QStringLiteral("old 2"));
}

TEST(ExampleLoading, FillsOnlyTheChannelsTheExampleHas)
{
    Editors editors{QStringLiteral("mine 1"), QStringLiteral("mine 2")};
    // Both machine pointers are null, so only the editors can change. The example has a text for
    // channel 1 alone, and channel 2 must keep what the user wrote.
    const PanelMessage message = loadExampleProgram(editors.view(), dorvilex::testing::sourceAssets(),
                                                    QStringLiteral("foratura1.nc"), nullptr, nullptr);
    EXPECT_EQ(message.key, QStringLiteral("lathe.mc_exampleLoadedCh1"));
    EXPECT_EQ(message.arg(QStringLiteral("filename")), QStringLiteral("foratura1.nc"));
    EXPECT_TRUE(editors.text1.contains(QStringLiteral("PUNTA D15")));
    EXPECT_EQ(editors.text2, QStringLiteral("mine 2"));

    // A name that leads out of the examples folder counts as a load error, and the text loaded
    // just before stays in editor 1.
    const PanelMessage missing = loadExampleProgram(editors.view(), dorvilex::testing::sourceAssets(),
                                                    QStringLiteral("../x.nc"), nullptr, nullptr);
    EXPECT_EQ(missing.key, QStringLiteral("lathe.controls_loadError"));
    EXPECT_EQ(missing.durationMs, 3000);
    EXPECT_TRUE(editors.text1.contains(QStringLiteral("PUNTA D15")));
}

TEST(ExampleLoading, ATwoChannelTextFillsBothEditors)
{
    testing::TempHome home;
    // An asset folder of our own holding a two-channel text under an example's name.
    const QString root = home.root() + QStringLiteral("/assets");
    // The loader looks in gcode_examples below the root it is given, so the test can replace the
    // content while keeping the name.
    ASSERT_TRUE(dorvilex::testing::writeFileBytes(root + QStringLiteral("/gcode_examples/foratura1.nc"),
                                                  "($1)\nG0 X10\nM30\n($2)\nG0 X20\nM30\n"));
    Editors editors;
    const PanelMessage message
        = loadExampleProgram(editors.view(), root, QStringLiteral("foratura1.nc"), nullptr, nullptr);
    EXPECT_EQ(message.key, QStringLiteral("lathe.mc_exampleLoadedBoth"));
    EXPECT_TRUE(editors.text1.contains(QStringLiteral("X10")));
    EXPECT_TRUE(editors.text2.contains(QStringLiteral("X20")));
    // This catches a loader that puts the whole text into channel 1, which is what an import does
    // on purpose.
    EXPECT_FALSE(editors.text1.contains(QStringLiteral("X20")));
}

// On a machine the example also brings its set-up: a running program is
// reset first, the machine's programs are the editors' texts (channel 2 keeps
// its own when the example has none), and an unreadable example changes
// nothing at all.
TEST(ExampleLoading, TheMachineTakesTheExampleSetUpAfterTheRunIsReset)
{
    // The test never advances this scheduler, so the program started below is still running when
    // the examples are loaded.
    core::ManualScheduler clock;
    LatheState lathe(clock);
    ProgramRunner runner(clock);
    runner.attach(lathe);
    runner.load("G0 X100\nG0 X90\nM30", "");
    runner.start();
    ASSERT_EQ(runner.state(), ExecutionState::running);
    Editors editors{QStringLiteral("mine 1"), QStringLiteral("mine 2")};
    // The revision shows whether the set-up was touched: it must be the same after the missing
    // example and exactly one higher after the loaded one, so the set-up has to count as a single
    // change.
    const int revision = lathe.setupRevision();

    const PanelMessage missing = loadExampleProgram(editors.view(), dorvilex::testing::sourceAssets(),
                                                    QStringLiteral("nessuno.nc"), &lathe, &runner);
    EXPECT_EQ(missing.key, QStringLiteral("lathe.controls_loadError"));
    EXPECT_EQ(runner.state(), ExecutionState::running);
    EXPECT_EQ(lathe.setupRevision(), revision);

    const PanelMessage loaded = loadExampleProgram(editors.view(), dorvilex::testing::sourceAssets(),
                                                   QStringLiteral("sgrossatura_esterna.nc"), &lathe, &runner);
    EXPECT_EQ(loaded.key, QStringLiteral("lathe.mc_exampleLoadedCh1"));
    // The check asks only that the run has ended; which other state the reset leaves behind is
    // left open.
    EXPECT_NE(runner.state(), ExecutionState::running);
    EXPECT_EQ(lathe.setupRevision(), revision + 1);
    EXPECT_EQ(lathe.setupName(), std::optional<std::string>("sgrossatura_esterna"));
    EXPECT_EQ(QString::fromStdString(lathe.programText(1)), editors.text1);
    EXPECT_EQ(lathe.programText(2), "mine 2");
    // The header gives a diameter and the geometry answers with a radius: 20 / 2 = 10.
    EXPECT_EQ(lathe.rig(1).workpiece().outerRadiusAt(50.0), 10.0);  // the Ø20 bar of its header
    EXPECT_TRUE(lathe.toolTable.turret(1).holds(1));
}

}  // namespace
}  // namespace dorvilex::lathe::panel
