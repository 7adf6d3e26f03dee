#include "app/printer/projects_screens/PrinterProjectsScreen.h"
#include "app/printer/mesh/tests/ZipOf.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <functional>

#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/jobs/Jobs.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/FileBytes.h"
#include "tests/support/InkContrast.h"
#include "tests/support/LanguageSwitch.h"
#include "tests/support/ScrollBarShade.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"
#include "tests/support/TextFits.h"

namespace dorvilex::printer {
namespace {

using dorvilex::testing::fileBytes;
using dorvilex::testing::writeFileBytes;

struct PrinterProjectsFixture : ::testing::Test {
    testing::TestServices t;
    std::shared_ptr<PrinterProgramStorage> storage
        = std::make_shared<PrinterProgramStorage>(t, [](const QString& asset) -> std::optional<QString> {
              return asset.contains("bicolore") ? "; DORVILEX KWP-800 - DEMO: two-colour twist vase\nG28\n"
                                                : "; DORVILEX KWP-800 - DEMO\nG28\n";
          });
    QString editor;
    std::vector<std::pair<QString, QString>> loaded;
    std::vector<std::pair<QString, bool>> notices;
    int closes = 0;
    std::optional<QString> typedName;
    bool confirm = true;
    std::vector<QString> confirmTexts;
    std::vector<SlicerDialogArgs> slicerCalls;
    std::function<void(bool)> slicerDone;

    PrinterProjectsArgs args()
    {
        PrinterProjectsArgs a;
        a.storage = storage;
        a.currentProgramText = [this] { return editor; };
        a.loadProgram = [this](QString text, QString name) { loaded.emplace_back(text, name); };
        a.closeIfPossible = [this] { ++closes; };
        a.askProgramName = [this](QWidget*) { return typedName; };
        a.confirmDelete = [this](QWidget*, const QString&, const QString& text) {
            confirmTexts.push_back(text);
            return confirm;
        };
        a.notify = [this](const QString& m, bool failure) { notices.emplace_back(m, failure); };
        a.chooseExample = [](QWidget*) -> std::optional<PickedMeshFile> { return std::nullopt; };
        a.openSlicer = [this](QWidget*, SlicerDialogArgs s, std::function<void(bool)> done) {
            slicerCalls.push_back(std::move(s));
            slicerDone = std::move(done);
        };
        return a;
    }

    std::unique_ptr<PrinterProjectsScreen> screen()
    {
        auto s = std::make_unique<PrinterProjectsScreen>(t, args());
        t.clock.runDue();
        return s;
    }

    bool pump(const std::function<bool()>& done)
    {
        QElapsedTimer all;
        all.start();
        while (!done()) {
            if (all.elapsed() > 20000)
                return false;
            QApplication::processEvents();
            t.clock.advance(core::Jobs::kPollInterval);
            QThread::msleep(2);
        }
        return true;
    }

    QStringList names(const PrinterProjectsScreen& s)
    {
        QStringList out;
        for (const auto& p : *s.programs())
            out << p.name;
        return out;
    }
};

TEST_F(PrinterProjectsFixture, ListsAfterTheFirstDrawWithTheDemosSeededNewestFirst)
{
    PrinterProjectsScreen s(t, args());
    EXPECT_FALSE(s.programs().has_value()) << "nothing listed before the page is drawn";
    EXPECT_EQ(s.countText(), "stampante.pj_nPrograms");
    EXPECT_EQ(s.findChild<QStackedWidget*>("printer_proj_stack")->currentWidget()->objectName(),
              "printer_proj_waiting");
    t.clock.runDue();
    ASSERT_TRUE(s.programs().has_value());
    EXPECT_EQ(names(s), (QStringList{"Demo KWP-800", "Demo vaso bicolore"}));
    EXPECT_EQ(t.services().preferences.getInt("demo_seed_printer"), 2);
    ASSERT_TRUE(s.findChild<QWidget*>("printer_proj_0"));
    ASSERT_TRUE(s.findChild<QWidget*>("printer_proj_1"));
    EXPECT_TRUE(s.findChild<QWidget*>("printer_proj_0")->findChild<QLabel*>("demo_badge"));
    for (const char* key : {"printer_proj_examples", "printer_proj_import_mesh", "printer_proj_import",
                            "printer_proj_save", "printer_proj_refresh"})
        EXPECT_TRUE(s.findChild<QToolButton*>(key)) << key;
}

TEST(PrinterProgramCard, LinesFirstLineAndSavedAt)
{
    struct Case {
        QString code;
        int lines;
        QString first;
    };
    const std::vector<Case> cases{
        {"", 0, ""},
        {"G28\nG1 X1\nM30\n", 4, "G28"},
        {"G28\nG1 X1\nM30", 3, "G28"},
        {"\n   \n\t; DORVILEX KWP-800 - DEMO  \nG28", 4, "; DORVILEX KWP-800 - DEMO"},
        {"  \n ", 2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printerCardLineCount(c.code), c.lines) << c.code.toStdString();
        EXPECT_EQ(printerCardFirstLine(c.code), c.first) << c.code.toStdString();
    }
    EXPECT_EQ(printerCardSavedAt(QDateTime(QDate(2025, 3, 7), QTime(9, 5))), "07/03/2025 09:05");
    EXPECT_EQ(printerCardSavedAt(QDateTime(QDate(2025, 12, 24), QTime(18, 45))), "24/12/2025 18:45");
}

// In a right-to-left page the card's date and time stay in their order.
TEST_F(PrinterProjectsFixture, InARightToLeftPageTheSavedTimeIsOneIsolatedRun)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto s = screen();
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QWidget* card = s->findChild<QWidget*>("printer_proj_1");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QLabel*>("info")->text(),
              QStringLiteral("3 stampante.linesWord • \u206601/01/2026 12:00\u2069"));
}

TEST_F(PrinterProjectsFixture, APressOnACardOpensItsProgram)
{
    auto s = screen();
    QWidget* card = s->findChild<QWidget*>("printer_proj_1");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->findChild<QLabel*>("demo_icon"));
    EXPECT_EQ(card->findChild<QLabel*>("info")->text(), "3 stampante.linesWord • 01/01/2026 12:00");
    EXPECT_EQ(card->findChild<QLabel*>("preview")->text(),
              "; DORVILEX KWP-800 - DEMO: two-colour twist vase");
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].second, s->programs()->at(1).name);
    EXPECT_EQ(closes, 1);
}

TEST_F(PrinterProjectsFixture, SavingTheCurrentProgramReplacesByNameAndBlankSavesNothing)
{
    auto s = screen();
    editor = "  \n";
    s->findChild<QToolButton*>("printer_proj_save")->click();
    EXPECT_EQ(notices.back(), std::make_pair(QString("stampante.noProgram"), true));

    editor = "G28\nG1 X10\n";
    typedName = "   ";
    s->saveCurrentProgram();
    EXPECT_EQ(s->programs()->size(), 2u) << "a blank name saves nothing";

    typedName = "Pezzo";
    t.clock.advance(std::chrono::seconds(1));
    s->saveCurrentProgram();
    editor = "G28\nG1 X20\n";
    t.clock.advance(std::chrono::seconds(1));
    s->saveCurrentProgram();
    ASSERT_EQ(s->programs()->size(), 3u);
    EXPECT_EQ(s->programs()->front().name, "Pezzo");
    EXPECT_EQ(s->programs()->front().code, "G28\nG1 X20\n");
    EXPECT_FALSE(s->programs()->front().code.contains("DORVILEX"));
    EXPECT_EQ(s->countText(), "stampante.pj_nPrograms");  // the test translator keeps the key
}

TEST_F(PrinterProjectsFixture, AFailingSaveIsReportedAndNothingEscapes)
{
    auto s = screen();
    // The programs' folder replaced by a file: every write fails.
    QDir(storage->folder()).removeRecursively();
    EXPECT_TRUE(writeFileBytes(storage->folder(), "x"));
    editor = "G28\n";
    typedName = "Pezzo";
    s->saveCurrentProgram();
    ASSERT_FALSE(notices.empty());
    EXPECT_TRUE(notices.back().first.startsWith("stampante.pj_saveFailed: "))
        << notices.back().first.toStdString();
    EXPECT_TRUE(notices.back().second);
}

TEST_F(PrinterProjectsFixture, OpenExportAndDeleteFromTheCards)
{
    auto s = screen();
    editor = "G1 X1\n";
    typedName = "Pezzo?1";
    t.clock.advance(std::chrono::seconds(1));
    s->saveCurrentProgram();
    ASSERT_EQ(s->programs()->front().name, "Pezzo?1");

    s->findChild<QWidget*>("printer_proj_0")->findChild<QAction*>("load")->trigger();
    EXPECT_EQ(loaded, (std::vector<std::pair<QString, QString>>{{"G1 X1\n", "Pezzo?1"}}));
    EXPECT_EQ(closes, 1);

    const QString target = t.services().folders.documents + "/export/out.gcode";
    QDir().mkpath(QFileInfo(target).path());
    QString suggested;
    PrinterProjectsArgs a = args();
    a.saveFile = [&](QWidget*, const QString&, const QString& name) {
        suggested = name;
        return target;
    };
    PrinterProjectsScreen exporter(t, a);
    t.clock.runDue();
    exporter.exportProgram(0);
    EXPECT_TRUE(suggested.startsWith("Pezzo_1-") && suggested.endsWith(".gcode")) << suggested.toStdString();
    EXPECT_EQ(fileBytes(target), "G1 X1\n");

    confirm = false;
    s->deleteProgram(0);
    EXPECT_EQ(s->programs()->size(), 3u) << "anything but yes keeps the program";
    confirm = true;
    s->deleteProgram(0);
    EXPECT_EQ(confirmTexts.back(), "stampante.pj_deleteConfirm");
    EXPECT_EQ(names(*s), (QStringList{"Demo KWP-800", "Demo vaso bicolore"}));
    EXPECT_EQ(notices.back(), std::make_pair(QString("stampante.pj_deleted"), false));
    EXPECT_EQ(s->programs()->size(), 2u) << "the deleted demo is not seeded back either";
}

TEST_F(PrinterProjectsFixture, ADeletedDemoStaysDeletedAndAFileAlreadyGoneIsNoFailure)
{
    auto s = screen();
    QFile::remove(s->programs()->front().path);
    s->deleteProgram(0);
    EXPECT_EQ(notices.back(), std::make_pair(QString("stampante.pj_deleted"), false));
    EXPECT_EQ(names(*s), (QStringList{"Demo vaso bicolore"}));
    s->reload();
    EXPECT_EQ(names(*s), (QStringList{"Demo vaso bicolore"}));
}

TEST_F(PrinterProjectsFixture, AProgramPathOutsideTheFolderIsNeverDeleted)
{
    const QString outside = t.services().folders.documents + "/Dorvilex/stampante/keep.json";
    EXPECT_TRUE(writeFileBytes(outside, R"({"name": "keep"})"));
    // A link in the programs' folder that points outside it.
    QDir().mkpath(storage->folder());
    ASSERT_TRUE(QFile::link(outside, storage->folder() + "/link.json"));
    auto s = screen();
    EXPECT_FALSE(names(*s).contains("keep")) << "a link out of the folder is not listed";
    EXPECT_FALSE(storage->remove({"keep", "", {}, storage->folder() + "/link.json"}));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(PrinterProjectsFixture, GcodeImportNamesTheProgramAfterTheFile)
{
    auto s = screen();
    const QString dir = t.services().folders.documents + "/in";
    const std::vector<std::pair<QString, QString>> cases{{"Part.GCODE", "Part"},
                                                         {"part.nc.txt", "part.nc"},
                                                         {"PEZZO.NC", "PEZZO"},
                                                         {"a.g", "a"},
                                                         {"b.gcodex", "b.gcodex"}};
    for (const auto& [file, name] : cases) {
        EXPECT_TRUE(writeFileBytes(dir + "/" + file, "G28\n"));
        PrinterProjectsArgs a = args();
        a.pickGcodeFile = [&, file = file](QWidget*) { return dir + "/" + file; };
        PrinterProjectsScreen importer(t, a);
        importer.importGcodeFromPicker();
        ASSERT_FALSE(loaded.empty());
        EXPECT_EQ(loaded.back(), std::make_pair(QString("G28\n"), name));
    }
    EXPECT_EQ(gcodeProgramName("C:\\Prints\\Part.GCODE"), "Part");
    EXPECT_EQ(s->programs()->size(), 2u) << "an imported file is loaded, not saved";

    PrinterProjectsArgs a = args();
    a.pickGcodeFile = [&](QWidget*) { return dir + "/missing.gcode"; };
    PrinterProjectsScreen importer(t, a);
    const auto before = loaded.size();
    importer.importGcodeFromPicker();
    EXPECT_EQ(loaded.size(), before);
    EXPECT_TRUE(notices.back().first.startsWith("stampante.importFailed: "));
}

TEST_F(PrinterProjectsFixture, AMeshIsParsedOnAWorkerThenSlicedUnderItsModelName)
{
    auto s = screen();
    s->importMesh("rotto.3MF", "PK\x03\x04 not really a zip");
    ASSERT_TRUE(pump([&] { return !notices.empty(); }));
    EXPECT_TRUE(
        notices.back().first.startsWith("stampante.importFailed: MeshFormatException: zip 3MF illeggibile"))
        << notices.back().first.toStdString();
    EXPECT_TRUE(slicerCalls.empty());
    EXPECT_TRUE(t.breadcrumbs.contains("slicer.failed"));

    const QByteArray stl = "solid s\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 10 5\nendsolid s\n";
    s->importMesh("bracket.STL", stl);
    ASSERT_TRUE(pump([&] { return !slicerCalls.empty(); }));
    EXPECT_EQ(slicerCalls[0].modelName, "bracket");
    EXPECT_EQ(slicerCalls[0].mesh, (Mesh{0, 0, 0, 10, 0, 0, 0, 10, 5}));
    EXPECT_EQ(slicerCalls[0].storage, storage.get());
    slicerDone(false);
    EXPECT_EQ(closes, 0) << "a cancelled slicer leaves the page open";
    storage->save("bracket", "G1\n");
    slicerDone(true);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(s->programs()->front().name, "bracket") << "the list was read again";

    // A 3MF container goes the same way, its object placed by the item's
    // transform (10 mm along X).
    const std::string model
        = "<?xml version=\"1.0\"?><model unit=\"millimeter\" "
          "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources><object id=\"1\" "
          "type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"10\" y=\"0\" "
          "z=\"0\"/><vertex x=\"0\" y=\"10\" z=\"5\"/></vertices><triangles><triangle v1=\"0\" v2=\"1\" "
          "v3=\"2\"/></triangles></mesh></object></resources><build><item objectid=\"1\" "
          "transform=\"1 0 0 0 1 0 0 0 1 10 0 0\"/></build></model>";
    s->importMesh("Staffa.3MF", QByteArray::fromStdString(testing::zipOf({{"3D/3dmodel.model", model}})));
    ASSERT_TRUE(pump([&] { return slicerCalls.size() == 2; }));
    EXPECT_EQ(slicerCalls[1].modelName, "Staffa");
    EXPECT_EQ(slicerCalls[1].mesh, (Mesh{10, 0, 0, 20, 0, 0, 10, 10, 5}));
    slicerDone(false);

    // A page gone before the worker answered gets nothing.
    const auto calls = slicerCalls.size();
    s->importMesh("late.stl", stl);
    s.reset();
    for (int i = 0; i < 10; ++i)
        t.clock.advance(core::Jobs::kPollInterval);
    EXPECT_EQ(slicerCalls.size(), calls);
}

// The page lives in the workspace's right panel, a quarter of the window and
// at least 260 px: its cards take the panel's width in every direction, even
// for a name typed without a space.
TEST_F(PrinterProjectsFixture, TheCardsFitTheRightPanelInEveryDirection)
{
    core::LocalizationProvider l10n{testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    t.services().translator = [](const QString& key, const core::TrArgs& a) { return core::tr(key, a); };
    storage->save("Staffa_supporto_ventola_estrusore_sinistro_versione_finale",
                  ";====================================================\nG28\n");
    storage->save("Supporto ventola per la stampante grande del laboratorio", "G28\nG1 X10 Y10 F3000\n");
    for (const char* language : {"it", "en", "ar"}) {
        ASSERT_TRUE(testing::switchLanguage(l10n, language));
        for (const int width : {260, 480}) {
            QWidget panel;
            auto* page = new PrinterProjectsScreen(t, args(), &panel);
            t.clock.runDue();
            page->setGeometry(0, 0, width, 640);
            panel.resize(width, 640);
            panel.show();
            QApplication::processEvents();
            ASSERT_EQ(page->programs()->size(), 4u);
            EXPECT_EQ(testing::sidewaysOverflow(&panel).join('\n').toStdString(), "")
                << language << " at " << width << " px";
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// The list's scroll bar takes the dark theme's colours as the rest of the
// application's scroll bars do, not the light system drawing.
TEST_F(PrinterProjectsFixture, TheScrollBarFollowsTheDarkTheme)
{
    QWidget root;
    ui::applyTheme(&root, true);
    auto* page = new PrinterProjectsScreen(t, args(), &root);
    t.clock.runDue();
    const auto lightness = testing::shownScrollBarLightness(root, *page, {320, 400});
    ASSERT_TRUE(lightness) << "no scroll bar shown";
    EXPECT_LT(*lightness, 0.5) << "a light scroll bar on the dark page";
}

}  // namespace
}  // namespace dorvilex::printer

namespace dorvilex::printer {
namespace {

// The road a user takes: a model file imported on the projects page, sliced
// in the real mini-slicer, loaded into the printer and kept among the programs.
TEST_F(PrinterProjectsFixture, AnImportedModelIsSlicedLoadedAndSaved)
{
    PrinterProjectsArgs a = args();
    a.openSlicer = {};
    PrinterProjectsScreen s(t, a);
    t.clock.runDue();
    // A 20 × 20 × 6 mm block as ASCII STL.
    QByteArray stl = "solid b\n";
    const double v[8][3]
        = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {0, 0, 6}, {20, 0, 6}, {20, 20, 6}, {0, 20, 6}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& tri : f)
        for (const int i : tri)
            stl += "vertex " + QByteArray::number(v[i][0]) + ' ' + QByteArray::number(v[i][1]) + ' '
                   + QByteArray::number(v[i][2]) + '\n';
    stl += "endsolid b\n";
    s.importMesh("blocco.3mf.stl", stl);
    MiniSlicerDialog* dialog = nullptr;
    ASSERT_TRUE(pump([&] { return (dialog = s.findChild<MiniSlicerDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->modelName(), "blocco.3mf");
    dialog->findChild<QPushButton*>("slicer_slice")->click();
    ASSERT_TRUE(pump([&] { return !dialog->slicing(); }));
    ASSERT_TRUE(dialog->result().has_value()) << dialog->errorText().toStdString();
    EXPECT_EQ(dialog->result()->layers, 20);
    dialog->findChild<QPushButton*>("slicer_ok")->click();

    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].second, "blocco.3mf");
    EXPECT_EQ(closes, 1);
    ASSERT_FALSE(s.programs()->empty());
    EXPECT_EQ(s.programs()->front().name, "blocco.3mf");
    EXPECT_EQ(s.programs()->front().code, loaded[0].first);
    EXPECT_EQ(notices.back(), std::make_pair(QString("stampante.slicer_done"), false));
    EXPECT_EQ(t.breadcrumbs, (QStringList{"mesh.import", "slicer.start", "slicer.done"}));
}

}  // namespace
}  // namespace dorvilex::printer
