/*
 * Drives the slicer dialog through its named widgets and checks what it delivers, saves, logs and
 * shows. Slicing and parsing run beside the event loop, so a test starts them and then calls the
 * fixture's pump, which alternates Qt events with steps of the manual clock until a condition
 * holds. The callbacks built by args record programs and notices in the fixture, where the
 * assertions read them. Expected texts are message keys, not translated wording.
 */
#include "app/printer/slicer_screens/MiniSlicerDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/core/base/PreferencesStore.h"
#include "app/printer/slicer/tests/BoxMesh.h"
#include "app/printer/storage/PrinterProgramStorage.h"
#include "app/printer/storage/PrinterSettingsStore.h"
#include "app/ui/widgets/JobProgressBar.h"
#include "app/ui/widgets/tests/ThemeLooks.h"
#include "tests/support/TestServices.h"

namespace dorvilex::printer {
namespace {

using namespace std::chrono_literals;

using printer::testing::box;

// Writes one "vertex" line for each three coordinates, with no facet or loop lines between them,
// so the reader under test has to build its triangles from the vertices alone. The mesh length
// must be a multiple of three, or the last line would read past the end.
QByteArray asciiStl(const Mesh& mesh)
{
    QByteArray out = "solid m\n";
    for (std::size_t i = 0; i < mesh.size(); i += 3)
        out += "vertex " + QByteArray::number(mesh[i]) + ' ' + QByteArray::number(mesh[i + 1]) + ' '
               + QByteArray::number(mesh[i + 2]) + '\n';
    return out + "endsolid m\n";
}

struct SlicerDialogFixture : ::testing::Test {
    dorvilex::testing::TestServices t;
    // Declared after t because it keeps a reference to the services: members are destroyed in
    // reverse order, so the storage goes first.
    PrinterProgramStorage storage{t};
    QWidget caller;
    std::vector<std::pair<QString, QString>> programs;
    std::vector<std::pair<QString, bool>> notices;

    SlicerDialogArgs args(Mesh mesh, QString name)
    {
        SlicerDialogArgs a;
        a.mesh = std::move(mesh);
        a.modelName = std::move(name);
        // Both callbacks capture the fixture, so a dialog must not call them once the test object
        // is gone.
        a.onProgram = [this](QString gcode, QString n) { programs.emplace_back(gcode, n); };
        // This is the real storage, so loading a result writes a file that the tests can list.
        a.storage = &storage;
        a.notify = [this](const QString& m, bool failure) { notices.emplace_back(m, failure); };
        return a;
    }

    // Turns the event loop and the manual clock until `done` or 60 s; the
    // longest one turn took is kept.
    bool pump(const std::function<bool()>& done, qint64* longestTurnMs = nullptr)
    {
        QElapsedTimer all;
        all.start();
        while (!done()) {
            // The limit is in real time, not the manual clock's. The callers assert on the result,
            // so a run that never ends fails the test instead of hanging it.
            if (all.elapsed() > 60000)
                return false;
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            // Real time does not move the manual clock, so work scheduled on it comes due only
            // through this step.
            t.clock.advance(core::Jobs::kPollInterval);
            // The measured turn covers the events and the clock step, and leaves out the sleep
            // below, so it shows how long the user interface was held.
            if (longestTurnMs)
                *longestTurnMs = std::max(*longestTurnMs, turn.elapsed());
            // Gives the worker time to run and keeps this loop from spinning at full load.
            QThread::msleep(2);
        }
        return true;
    }

    QPushButton* action(MiniSlicerDialog* d)
    {
        auto* b = d->findChild<QPushButton*>("slicer_slice");
        return b ? b : d->findChild<QPushButton*>("slicer_ok");
    }
};

TEST_F(SlicerDialogFixture, SlicesWithRisingProgressThenLoadsSavesAndKeepsTheSettings)
{
    auto* d = openSlicerDialog(&caller, t, args(box(0, 0, 0, 20, 20, 6), "cubo"));
    // Typed with a decimal comma on purpose: the 30 layers and the stored 0.2 below hold only if
    // it is read as 0.2.
    d->findChild<QLineEdit*>("slicer_layer")->setText("0,2");
    d->findChild<QLineEdit*>("slicer_infill")->setText("35");
    ASSERT_TRUE(d->findChild<QPushButton*>("slicer_slice"));
    std::vector<int> percents;
    d->findChild<QPushButton*>("slicer_slice")->click();
    EXPECT_TRUE(d->slicing());
    EXPECT_FALSE(d->findChild<QLineEdit*>("slicer_layer")->isEnabled()) << "fields are locked while slicing";
    EXPECT_FALSE(d->findChild<QPushButton*>("slicer_cancel")->isEnabled());
    ASSERT_TRUE(pump([&] {
        // pump evaluates its condition once a turn, so this samples the percentage throughout the
        // run. Repeated values are fine, as is_sorted only refuses a fall.
        percents.push_back(d->progressBar()->percent());
        return !d->slicing();
    }));
    ASSERT_TRUE(d->result().has_value()) << d->errorText().toStdString();
    EXPECT_EQ(d->result()->layers, 30) << "6 mm at 0.2 mm";
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_TRUE(d->progressBar()->isHidden());
    const QString summary = d->summaryText();
    EXPECT_TRUE(summary.startsWith("30 stampante.slicer_layers · ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(" m stampante.slicer_filament · stampante.slicer_time "));
    EXPECT_TRUE(d->findChild<QLabel*>("slicer_summary")->isVisibleTo(d));

    // With a result present the action button is found as "slicer_ok" instead of "slicer_slice",
    // and clicking it loads the program rather than slicing again.
    ASSERT_TRUE(d->findChild<QPushButton*>("slicer_ok"));
    d->findChild<QPushButton*>("slicer_ok")->click();
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].second, "cubo");
    EXPECT_TRUE(programs[0].first.contains("G1 ")) << "the program itself";
    ASSERT_EQ(storage.list().size(), 1u);
    EXPECT_EQ(storage.list()[0].name, "cubo");
    // The saved file and the callback must carry the same G-code, so what the user reopens later
    // is what was loaded now.
    EXPECT_EQ(storage.list()[0].code, programs[0].first);
    EXPECT_EQ(notices, (std::vector<std::pair<QString, bool>>{{"stampante.slicer_done", false}}));
    EXPECT_EQ(t.breadcrumbs, (QStringList{"slicer.start", "slicer.done"}));
    // Read back from the preferences, not from the dialog, so this proves that the typed values
    // were stored.
    const auto kept = loadPrinterSettings(t);
    EXPECT_DOUBLE_EQ(kept.slicer.layerHeight, 0.2);
    EXPECT_DOUBLE_EQ(kept.slicer.infillPct, 35);
}

TEST_F(SlicerDialogFixture, TooBigAndEmptyMeshesSayWhyAndLeaveSliceEnabled)
{
    struct Case {
        Mesh mesh;
        QString scale;
        QString error;
    };
    // The 900 mm box is wider than the 800 mm bed, but at 50 % it is 450 mm and slices without an
    // error. Heights of 0 and 0.1 mm both end in the empty message.
    const std::vector<Case> cases{
        {box(0, 0, 0, 900, 10, 10), "100", "stampante.slicer_tooBig"},
        {box(0, 0, 0, 10, 10, 0), "100", "stampante.slicer_empty"},
        {box(0, 0, 0, 10, 10, 0.1), "100", "stampante.slicer_empty"},
        {box(0, 0, 0, 900, 10, 10), "50", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString() + " at " + c.scale.toStdString());
        auto* d = openSlicerDialog(&caller, t, args(c.mesh, "m"));
        d->findChild<QLineEdit*>("slicer_scale")->setText(c.scale);
        d->slice();
        // pump tests its condition before the first turn, so a mesh refused at once passes here
        // just like one refused by the worker.
        ASSERT_TRUE(pump([&] { return !d->slicing(); }));
        EXPECT_EQ(d->errorText(), c.error);
        EXPECT_EQ(d->findChild<QLabel*>("slicer_error")->isVisibleTo(d), !c.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(d->result().has_value());
            ASSERT_TRUE(d->findChild<QPushButton*>("slicer_slice"));
            EXPECT_TRUE(d->findChild<QPushButton*>("slicer_slice")->isEnabled()) << "the user may retry";
        }
        d->reject();
    }
    // This covers the 50 % case too: it slices, but it is rejected before loading, so it leaves no
    // program either.
    EXPECT_TRUE(programs.empty());
    EXPECT_TRUE(storage.list().empty()) << "nothing empty is saved";
}

TEST_F(SlicerDialogFixture, TheUiTurnsWhileABigPartSlicesAndCancelStopsIt)
{
    // A tall part at fine layers: thousands of layers, far longer than the test waits.
    auto* d = openSlicerDialog(&caller, t, args(box(0, 0, 0, 400, 400, 800), "big"));
    // 800 mm at 0.05 mm is 16000 layers, which keeps the run going while the test looks at it and
    // cancels.
    d->findChild<QLineEdit*>("slicer_layer")->setText("0.05");
    d->slice();
    qint64 longest = 0;
    // Progress above 0 shows that the worker has really begun, so the cancel below interrupts work
    // and not a run still waiting to start.
    ASSERT_TRUE(pump([&] { return d->progressBar()->percent() > 0; }, &longest));
    EXPECT_TRUE(d->slicing());
    EXPECT_LT(longest, 250) << "the event loop is never held by the slicing";
    EXPECT_FALSE(d->progressBar()->isHidden());
    EXPECT_TRUE(d->progressBar()->statusText().contains("stampante.slicer_progress"));

    QElapsedTimer stop;
    stop.start();
    d->progressBar()->cancelButton()->click();
    // No event is processed between the click and this check: cancelling must end the slicing
    // state and unlock the buttons within the click itself.
    EXPECT_FALSE(d->slicing());
    EXPECT_TRUE(d->findChild<QPushButton*>("slicer_slice")->isEnabled());
    EXPECT_TRUE(d->findChild<QPushButton*>("slicer_cancel")->isEnabled());
    d->reject();
    // Deleting waits for the worker: it returns at once because the run stopped.
    delete d;
    // The time includes the click, the reject and the delete. A destructor that waited for all the
    // layers would overrun it.
    EXPECT_LT(stop.elapsed(), 5000);
    EXPECT_TRUE(programs.empty());
    EXPECT_EQ(t.breadcrumbs.back(), "slicer.failed");
}

TEST_F(SlicerDialogFixture, ClosingTheDialogMidRunStopsTheWorkerAndDeliversNothing)
{
    // Created directly and never cancelled or rejected, so the destructor alone has to stop the
    // run.
    auto* d = new MiniSlicerDialog(t, args(box(0, 0, 0, 400, 400, 800), "big"));
    d->findChild<QLineEdit*>("slicer_layer")->setText("0.05");
    d->slice();
    ASSERT_TRUE(pump([&] { return d->progressBar()->percent() > 0; }));
    QElapsedTimer stop;
    stop.start();
    delete d;
    EXPECT_LT(stop.elapsed(), 5000);
    // Moves the clock past several polls after the dialog is gone. A poll still scheduled for it
    // would come due here and could touch the destroyed object or deliver a program.
    for (int i = 0; i < 5; ++i)
        t.clock.advance(core::Jobs::kPollInterval);
    EXPECT_TRUE(programs.empty());
}

TEST_F(SlicerDialogFixture, CancelAfterAResultLoadsNothing)
{
    auto* d = openSlicerDialog(&caller, t, args(box(0, 0, 0, 10, 10, 3), "m"));
    d->slice();
    ASSERT_TRUE(pump([&] { return !d->slicing(); }));
    ASSERT_TRUE(d->result().has_value());
    // A result exists but was not loaded. Cancel must drop it, and the run is then recorded as
    // "slicer.failed" although the slicing itself succeeded.
    d->findChild<QPushButton*>("slicer_cancel")->click();
    EXPECT_TRUE(programs.empty());
    EXPECT_TRUE(storage.list().empty());
    EXPECT_EQ(t.breadcrumbs, (QStringList{"slicer.start", "slicer.failed"}));
}

TEST_F(SlicerDialogFixture, AFailedSaveIsSaidAndTheProgramStillLoads)
{
    // A file where the programs' folder should be: nothing can be written there.
    QDir().mkpath(t.services().folders.documents + "/Dorvilex/stampante");
    // Opening for writing creates an empty file at the folder's own path, so the storage can
    // neither make the folder nor place a file in it. The parent folder has to exist first, hence
    // the mkpath.
    QFile blocker(storage.folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto* d = openSlicerDialog(&caller, t, args(box(0, 0, 0, 10, 10, 3), "m"));
    d->slice();
    ASSERT_TRUE(pump([&] { return !d->slicing(); }));
    d->slice();  // load
    // The program is delivered although saving failed: the user loses the stored copy, not the
    // sliced result.
    ASSERT_EQ(programs.size(), 1u);
    ASSERT_EQ(notices.size(), 1u);
    // The second member is the failure flag that the dialog passes to notify.
    EXPECT_TRUE(notices[0].second);
    EXPECT_TRUE(notices[0].first.startsWith("stampante.slicer_saveFailed: "))
        << notices[0].first.toStdString();
    // rfind from position 0 is a prefix test. The reason after the prefix comes from the system,
    // so it is not compared.
    EXPECT_TRUE(std::any_of(t.log.begin(), t.log.end(), [](const std::string& l) {
        return l.rfind("sliceMeshIntoMachine: salvataggio di \"m\" fallito: ", 0) == 0;
    }));
}

TEST_F(SlicerDialogFixture, AChosenFileIsParsedOnAWorkerAndABadOneSaysWhy)
{
    // Handed out front to back, one for each click: first content that is no STL, then a valid
    // mesh whose extension is in capitals. The picker holds this vector by reference, so it must
    // live as long as the dialog can ask for a file.
    std::vector<PickedMeshFile> picks{{"rotto.stl", "PK.."},
                                      {"Staffa.STL", asciiStl(box(0, 0, 0, 30, 20, 4))}};
    SlicerDialogArgs a = args({}, {});
    a.pickMeshFile = [&](QWidget*) -> std::optional<PickedMeshFile> {
        PickedMeshFile f = picks.front();
        picks.erase(picks.begin());
        return f;
    };
    auto* d = openSlicerDialog(&caller, t, std::move(a));
    EXPECT_FALSE(d->findChild<QPushButton*>("slicer_slice")->isEnabled()) << "no model yet";

    d->findChild<QPushButton*>("slicer_pick")->click();
    ASSERT_TRUE(pump([&] { return !d->parsing(); }));
    EXPECT_EQ(d->errorText(), "stampante.importFailed: MeshFormatException: STL non riconosciuto");
    EXPECT_TRUE(d->mesh().empty());

    d->findChild<QPushButton*>("slicer_pick")->click();
    ASSERT_TRUE(pump([&] { return !d->parsing(); }));
    // A good file must also clear the message that the bad one left.
    EXPECT_EQ(d->errorText(), "");
    // A box has 12 triangles of 9 coordinates each, so 108 values.
    EXPECT_EQ(d->mesh().size(), 12u * 9u);
    // The name is the file's without its extension, and ".STL" is cut as ".stl" would be.
    EXPECT_EQ(d->modelName(), "Staffa");
    EXPECT_TRUE(d->findChild<QPushButton*>("slicer_slice")->isEnabled());
    EXPECT_TRUE(t.breadcrumbs.contains("mesh.import"));
}

}  // namespace
}  // namespace dorvilex::printer

namespace dorvilex::printer {
namespace {

// sliceMeshIntoMachine does not return until the dialog closes, so each half queues its user
// actions with a zero-delay timer before the call. They then run inside the dialog's own modal
// loop and find it as the active modal widget.
TEST_F(SlicerDialogFixture, TheWaitingEntryAnswersWhetherAProgramWasLoaded)
{
    // Closed with nothing: false, and nothing loaded.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<MiniSlicerDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    EXPECT_FALSE(sliceMeshIntoMachine(&caller, t, args(box(0, 0, 0, 10, 10, 3), "m")));
    EXPECT_TRUE(programs.empty());

    // Sliced and loaded: true.
    QTimer::singleShot(0, [this] {
        auto* d = qobject_cast<MiniSlicerDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->slice();
        // Turns events from within the modal loop, which lets the worker's result arrive while the
        // outer call is still waiting.
        ASSERT_TRUE(pump([&] { return !d->slicing(); }));
        // With the result in place, this second call loads the program and closes the dialog,
        // which lets the outer call return true.
        d->slice();
    });
    EXPECT_TRUE(sliceMeshIntoMachine(&caller, t, args(box(0, 0, 0, 10, 10, 3), "m")));
    EXPECT_EQ(programs.size(), 1u);
}

// In Arabic the model's size is one left-to-right run, isolated from the words
// around it, so its figures, "×" and the unit keep their order.
TEST_F(SlicerDialogFixture, InARightToLeftPageTheSizeIsAnIsolatedLeftToRightRun)
{
    // A dialog is a window of its own: it takes the application's direction.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto* d = openSlicerDialog(&caller, t, args(box(0, 0, 0, 20, 10, 6), "cubo"));
    // The direction is global to the application, so it is put back before any assertion can leave
    // the test and affect the next one.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QString info;
    for (auto* l : d->findChildren<QLabel*>())
        if (l->text().contains(QStringLiteral("stampante.slicer_size")))
            info = l->text();
    ASSERT_FALSE(info.isEmpty());
    // U+2066 opens a left-to-right isolate and U+2069 closes it. U+202A, refused below, opens an
    // embedding instead.
    const qsizetype open = info.indexOf(QChar(0x2066));
    // An index above 0 means that words stand before the isolate, so the label itself is not part
    // of the left-to-right run.
    ASSERT_GT(open, 0) << info.toStdString();
    EXPECT_TRUE(info.endsWith(QChar(0x2069))) << info.toStdString();
    EXPECT_FALSE(info.contains(QChar(0x202A))) << "an embedding lets the neutrals move";
    EXPECT_TRUE(info.mid(open + 1).startsWith(QStringLiteral("20"))) << info.toStdString();
    d->reject();
}

TEST_F(SlicerDialogFixture, TheDialogTakesTheThemeOfTheViewItOpensOverAndFollowsASwitch)
{
    using namespace ui::testing;
    // Both orders are tried, so each look is once the one the dialog opens with and once the one
    // it must follow.
    for (const auto& [first, then] : {std::pair{kDarkLook, kLightLook}, std::pair{kLightLook, kDarkLook}}) {
        SCOPED_TRACE(std::string(first.name) + " then " + then.name);
        ThemedWindow shown(t.services().preferences, first.mode, {700, 500});
        auto* d = openSlicerDialog(shown.root, t, args(box(0, 0, 0, 20, 20, 6), "cubo"));
        d->show();
        for (const ThemeLook& look : {first, then}) {
            SCOPED_TRACE(look.name);
            shown.theme.switchTo(look.mode);
            // The answers are framed on the theme's surface with its ink, their texts whole.
            for (const char* name : {"slicer_cancel", "slicer_pick"}) {
                auto* b = d->findChild<QPushButton*>(QString::fromLatin1(name));
                expectReads(b, look.surface, look.ink, QPoint(b->width() / 2, 3));
                expectTextFits(b);
            }
            // The extruder choice: an empty ring on the surface, the chosen one the theme's blue.
            auto* t0 = d->findChild<QRadioButton*>("slicer_t0");
            auto* t1 = d->findChild<QRadioButton*>("slicer_t1");
            ASSERT_TRUE(t0->isChecked());
            const auto middleOfIndicator = [](QRadioButton* r) {
                const QImage image = rendered(r);
                return image.pixelColor(2 + 7, r->height() / 2);
            };
            EXPECT_LE(colorDistance(middleOfIndicator(t1), look.surface), 24)
                << middleOfIndicator(t1).name().toStdString();
            EXPECT_LE(colorDistance(middleOfIndicator(t0), QColor(0x19, 0x76, 0xD2)), 24)
                << middleOfIndicator(t0).name().toStdString();
        }
        d->reject();
        // No event loop runs here to handle deferred deletes. Sending them now lets a dialog that
        // deletes itself go while the window it opened over still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace dorvilex::printer
