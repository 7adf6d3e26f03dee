// The mill's CAD/CAM mode reached as a user reaches it: the mill's route,
// its view switch, then the side panel's open and print buttons over the
// real sketch page. DXF files written by our own writer come in through the
// file picker; the sheet is read back from the PDF with pdftotext; the title
// block is kept between sheets and between workspaces.

#include "app/milling_cam/flow_screens/MillingCadCamMode.h"
#include "app/cad/dxf/DxfWriter.h"
#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/cad/sketcher_view/CadCamViewer.h"
#include "app/core/crash/CrashReporting.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling/screens/MillingSimulator.h"
#include "app/milling_cam/flow_screens/MillingCadCamSheet.h"
#include "app/milling_cam/screens/tests/ServicedViewerFixture.h"
#include "app/projects/file_picking/FilePicking.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/JobProgressBar.h"
#include "app/ui/widgets/tests/ThemeLooks.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

#include <deque>
#include <memory>

using namespace dorvilex;
using namespace dorvilex::milling_cam::screens;
using Json = nlohmann::ordered_json;

namespace {

Json line(double x0, double z0, double x1, double z1)
{
    return {{"type", "line"}, {"pts", Json::array({{{"x", x0}, {"z", z0}}, {{"x", x1}, {"z", z1}}})}};
}

// A 60 × 40 plate outline with a Ø10 hole in its middle, as our writer
// puts it in a DXF file: four lines and a circle.
std::string plateDxf()
{
    const Json circle
        = {{"type", "circle"}, {"pts", Json::array({{{"x", 30}, {"z", 20}}, {{"x", 35}, {"z", 20}}})}};
    const auto written = cad::writeDxfR12(Json::array(
        {line(0, 0, 60, 0), line(60, 0, 60, 40), line(60, 40, 0, 40), line(0, 40, 0, 0), circle}));
    EXPECT_TRUE(written.bytes) << written.error;
    return written.bytes.value_or(std::string());
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A file dialog's own accept button ("Save" when it saves).
QAbstractButton* acceptButton(QFileDialog& dialog)
{
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                return b;
    return nullptr;
}

struct MillCadCam : milling_cam::ServicedViewerFixture {
    // The picker's answers in turn; an empty one is a cancelled pick.
    std::deque<QString> picks;
    projects::ScopedOpenFileDialog picker{[this](const projects::OpenFileRequest& r) {
        requests.push_back(r);
        projects::OpenFileAnswer a;
        if (!picks.empty()) {
            if (!picks.front().isEmpty())
                a.paths = QStringList{picks.front()};
            picks.pop_front();
        }
        return a;
    }};
    std::vector<projects::OpenFileRequest> requests;
    std::unique_ptr<ui::SimulatorRoute> route;
    std::unique_ptr<QWidget> window;
    milling::DesktopMillingScreen* screen = nullptr;
    MillingCadCamMode* mode = nullptr;
    // Runs on the window before it is shown, as the application's root is set up.
    std::function<void(QWidget&)> beforeShow;

    void SetUp() override
    {
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        installMillingCadCamMode({});
    }

    // The mill from its route, then its view switch to the CAD/CAM mode.
    void open()
    {
        route = installMill();
        auto* layout = edgeToEdgeWindow(window);
        QWidget* page = route->createPage(std::nullopt);
        screen = static_cast<milling::MillingSimulatorPage*>(page)->screen();
        layout->addWidget(route->wrapInModelScope(page));
        new ui::RootOverlay(window.get(), clock);
        if (beforeShow)
            beforeShow(*window);
        window->resize(1400, 860);
        window->show();
        QTest::qWait(20);
        ASSERT_TRUE(screen->started());
        auto* cadcam = screen->findChild<QToolButton*>(QStringLiteral("millView_cadcam"));
        ASSERT_NE(cadcam, nullptr);
        cadcam->click();
        mode = qobject_cast<MillingCadCamMode*>(screen->cadCamMode());
        ASSERT_NE(mode, nullptr);
        // The switch stands over the view area, centred 57 px above its
        // bottom, and shows the mode switched to.
        QWidget* picker = screen->findChild<QWidget*>(QStringLiteral("millViewModePicker"));
        ASSERT_NE(picker, nullptr);
        QWidget* area = screen->findChild<QWidget*>(QStringLiteral("millingViewArea"));
        ASSERT_EQ(picker->parentWidget(), area);
        EXPECT_TRUE(picker->isVisible());
        EXPECT_TRUE(area->rect().contains(picker->geometry())) << "inside the view area";
        EXPECT_LE(std::abs(picker->geometry().center().x() - area->width() / 2), 1);
        EXPECT_EQ(picker->geometry().bottom() + 1, area->height() - 57);
        // The mode's own bar at the top is not covered.
        auto* examples = screen->findChild<QWidget*>(QStringLiteral("millingCadCamExamples"));
        ASSERT_NE(examples, nullptr);
        EXPECT_FALSE(
            QRect(examples->mapTo(area, QPoint(0, 0)), examples->size()).intersects(picker->geometry()));
        EXPECT_TRUE(cadcam->isChecked());
        EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("millView_milling3d"))->isChecked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer()->pageLoaded(); }, 30000))
            << viewer()->startError().value_or(QString()).toStdString();
    }
    void close()
    {
        window.reset();
        route.reset();
        mode = nullptr;
        screen = nullptr;
    }

    cad::CadCamViewer* viewer() const { return mode->sketcher()->viewer(); }
    const Json& entities() const { return mode->sketcher()->report().entities; }
    QPushButton* button(const char* name) const
    {
        return mode->sketcher()->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = home.root() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QStringList toasts() const
    {
        QStringList shown;
        for (auto* t : window->findChildren<ui::TopToastEntry*>())
            if (t->isVisible())
                shown << t->message();
        return shown;
    }

    // Events and the manual clock together, so the jobs' polls run, until
    // `done` or `ms` of real time.
    bool pump(const std::function<bool()>& done, int ms = 15000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > ms)
                return false;
            QApplication::processEvents();
            clock.advance(core::Milliseconds(10));
            QThread::msleep(2);
        }
        return true;
    }
    // The toasts on screen run out, so the next one is the next action's.
    void drainToasts()
    {
        clock.advance(core::Milliseconds(6000));
        ASSERT_TRUE(pump([&] { return toasts().isEmpty(); }, 5000)) << toasts().join(u'|').toStdString();
    }
    bool toastShown(const QString& text)
    {
        return pump([&] { return toasts().contains(text); });
    }

    void openPlate()
    {
        picks.push_back(write(QStringLiteral("piastra.dxf"), QByteArray::fromStdString(plateDxf())));
        button("cadCamOpen")->click();
        ASSERT_TRUE(pump([&] { return entities().size() == 5; })) << entities().dump();
    }

    template <typename T>
    T* shownChild(const char* name)
    {
        T* found = nullptr;
        pump([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (T* w : top->findChildren<T*>(QString::fromLatin1(name)))
                    if (w->isVisible())
                        found = w;
            return found != nullptr;
        });
        return found;
    }
    QLineEdit* field(QDialog* dialog, const char* name) const
    {
        return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
};

// The mode's own controls, as a user sees them beside the page: the examples
// menu at the top left and the side panel's buttons and check box are framed
// in the application's theme, follow a switch both ways, and fit their texts
// (the examples button with room for its menu arrow).
TEST_F(MillCadCam, TheModesButtonsAndCheckBoxTakeTheApplicationsThemeAndFitTheirTexts)
{
    using namespace ui::testing;
    // One example, so that the examples menu shows.
    installMillingCadCamMode(
        {{QStringLiteral("plate"), QStringLiteral("assets/examples/cnccad/plate.cnccad.json"),
          QStringLiteral("fresa.cad_examples")}});
    for (const auto& [first, then] : {std::pair{kDarkLook, kLightLook}, std::pair{kLightLook, kDarkLook}}) {
        SCOPED_TRACE(std::string(first.name) + " then " + then.name);
        auto theme = std::make_unique<ThemeHost>(store, first.mode);
        beforeShow = [&](QWidget& w) { theme->attach(&w); };
        open();
        ASSERT_FALSE(HasFatalFailure());
        window->resize(1174, 660);
        // The plate button says its thickness once the page has reported.
        ASSERT_TRUE(pump([&] { return !button("cadCamPlate")->text().isEmpty(); }));
        for (const ThemeLook& look : {first, then}) {
            SCOPED_TRACE(look.name);
            theme->switchTo(look.mode);
            auto* examples = mode->findChild<QToolButton*>(QStringLiteral("millingCadCamExamples"));
            ASSERT_NE(examples, nullptr);
            expectReads(examples, look.surface, look.ink, QPoint(4, examples->height() / 2));
            // The arrow takes its own room beside the label.
            expectTextFits(examples, 16);
            for (const char* name : {"cadCamOpen", "cadCamPrint", "cadCamGenerate", "cadCamPlate"}) {
                QPushButton* b = button(name);
                ASSERT_NE(b, nullptr) << name;
                expectReads(b, look.surface, look.ink, QPoint(4, b->height() / 2));
                expectTextFits(b);
            }
            // The check box's square is the theme's framed ground, not a native white one.
            auto* toolpath = mode->sketcher()->findChild<QCheckBox*>(QStringLiteral("cadCamToolpath"));
            ASSERT_NE(toolpath, nullptr);
            QStyleOptionButton option;
            option.initFrom(toolpath);
            const QRect box
                = toolpath->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toolpath);
            const QImage image = rendered(toolpath);
            EXPECT_LE(colorDistance(image.pixelColor(box.center()), look.surface), 6)
                << image.pixelColor(box.center()).name().toStdString();
        }
        // "+" asks for the new layer's name in a window of its own, in the theme in force.
        bool asked = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* ask = qobject_cast<QInputDialog*>(top); ask && ask->isVisible()) {
                    asked = true;
                    auto* field = ask->findChild<QLineEdit*>();
                    ASSERT_NE(field, nullptr);
                    EXPECT_EQ(field->text(), QStringLiteral("LIVELLO 2"));
                    EXPECT_LE(colorDistance(rendered(ask).pixelColor(2, 2), then.page), 6);
                    for (QPushButton* b : ask->findChildren<QPushButton*>()) {
                        expectReads(b, then.surface, then.ink, QPoint(4, b->height() / 2));
                        expectTextFits(b);
                    }
                    ask->reject();
                }
        });
        button("cadCamNewLayer")->click();
        EXPECT_TRUE(asked);
        beforeShow = {};
        close();
        theme.reset();
    }
}

TEST_F(MillCadCam, ADxfOpenedFromThePanelReplacesTheSketchAndAFileWithoutADrawingLeavesItAsItWas)
{
    open();
    ASSERT_NE(button("cadCamOpen"), nullptr);
    openPlate();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].extensions, QStringList{QStringLiteral("dxf")});
    EXPECT_EQ(requests[0].title.value_or(QString()), QStringLiteral("lathe.wz_pickDxf"));
    EXPECT_TRUE(toastShown(QStringLiteral("lathe.wizard_dxfImportedSuccess")));
    ASSERT_NE(viewer()->importProgress(), nullptr) << "read as a job with its bar and Cancel";
    int lines = 0, circles = 0;
    for (const Json& e : entities()) {
        lines += e.value("type", "") == "line";
        circles += e.value("type", "") == "circle";
    }
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(circles, 1);

    // Files that give nothing to draw: each says why, the plate stays.
    const QString missing = home.root() + QStringLiteral("/sparito.dxf");
    const struct {
        const char* what;
        QString path;
        QString toast;
    } refused[] = {
        {"only a text",
         write(QStringLiteral("nota.dxf"),
               "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n5\n1\nNOTA\n0\nENDSEC\n0\nEOF\n"),
         QStringLiteral("fresa.mm_dxfNoEntities")},
        {"no DXF at all", write(QStringLiteral("lettera.dxf"), "Gentile cliente,\nin allegato il disegno.\n"),
         QStringLiteral("fresa.mm_dxfNoEntities")},
        {"gone since it was picked", missing, QStringLiteral("lathe.wizard_dxfImportError")},
    };
    for (const auto& c : refused) {
        drainToasts();
        picks.push_back(c.path);
        button("cadCamOpen")->click();
        EXPECT_TRUE(toastShown(c.toast)) << c.what << ": " << toasts().join(u'|').toStdString();
        pump([] { return false; }, 300);
        EXPECT_EQ(entities().size(), 5u) << c.what << ": the sketch is left as it was";
    }
    // A large file reads with its bar over the page; its Cancel leaves the
    // plate and says nothing.
    drainToasts();
    const QByteArray oneLine("0\nLINE\n8\nPROFILO\n10\n0\n20\n0\n11\n12.5\n21\n3.25\n");
    QByteArray big("0\nSECTION\n2\nENTITIES\n");
    big.reserve(oneLine.size() * 400'000 + 64);
    for (int i = 0; i < 400'000; ++i)
        big += oneLine;
    big += "0\nENDSEC\n0\nEOF\n";
    picks.push_back(write(QStringLiteral("grande.dxf"), big));
    button("cadCamOpen")->click();
    ui::JobProgressBar* bar = viewer()->importProgress();
    ASSERT_TRUE(bar && bar->isVisible());
    ASSERT_TRUE(pump([&] { return bar->percent() > 10; }, 20000)) << bar->percent();
    bar->cancelButton()->click();
    pump([] { return false; }, 1000);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(toasts(), QStringList());
    EXPECT_EQ(entities().size(), 5u);

    // A cancelled pick says and changes nothing.
    drainToasts();
    picks.push_back(QString());
    button("cadCamOpen")->click();
    pump([] { return false; }, 300);
    EXPECT_EQ(toasts(), QStringList());
    EXPECT_EQ(entities().size(), 5u);
    EXPECT_EQ(requests.size(), 6u);
}

TEST_F(MillCadCam, ThePrintedSheetHoldsTheTitleBlockWhichTheNextSheetsReuse)
{
    open();
    QPushButton* print = button("cadCamPrint");
    ASSERT_NE(print, nullptr);
    print->click();
    EXPECT_TRUE(toastShown(QStringLiteral("fresa.cad_sheetEmpty"))) << "nothing drawn yet";

    openPlate();
    print->click();
    auto* dialog = shownChild<QDialog>("titleBlockDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(field(dialog, "cartiglioScale")->text(), QStringLiteral("1:1")) << "the page's scale";
    EXPECT_EQ(field(dialog, "cartiglioRevision")->text(), QStringLiteral("A"));
    EXPECT_EQ(field(dialog, "cartiglioTolerances")->text(), QStringLiteral("ISO 2768-mK"));
    field(dialog, "cartiglioTitleField")->setText(QStringLiteral("Piastra di prova"));
    field(dialog, "cartiglioNumber")->setText(QStringLiteral("DWG-071"));
    field(dialog, "cartiglioDrawnBy")->setText(QStringLiteral("Luca Fresatore"));
    field(dialog, "cartiglioMaterial")->setText(QStringLiteral("EN AW-6082"));
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("notes"))
        ->setPlainText(QStringLiteral("Sbavare gli spigoli"));
    // Share: on the desktop, a copy saved where the user picks.
    dialog->findChild<QPushButton*>(QStringLiteral("share"))->click();

    auto* save = shownChild<QFileDialog>("millingSheetSaveDialog");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->selectedFiles().value(0).endsWith(QStringLiteral("/Piastra di prova.pdf")))
        << save->selectedFiles().join(u'|').toStdString();
    const QString file = home.root() + QStringLiteral("/foglio.pdf");
    save->selectFile(home.root() + QStringLiteral("/foglio"));
    QAbstractButton* accept = acceptButton(*save);
    ASSERT_NE(accept, nullptr);
    accept->click();
    ASSERT_TRUE(pump([&] { return QFile::exists(file); })) << "the extension is added";
    EXPECT_TRUE(toastShown(QStringLiteral("lathe.cads_savedTo")));

    if (qEnvironmentVariableIsSet("DORVILEX_KEEP_PDF"))
        QFile::copy(file, qEnvironmentVariable("DORVILEX_KEEP_PDF"));
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))))
        << info.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    for (const char* printed :
         {"DWG-071", "Luca Fresatore", "EN AW-6082", "Sbavare gli spigoli", "ISO 2768-mK", "05/03/2026"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(printed), Qt::CaseInsensitive)) << printed << " in\n"
                                                                                    << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Piastra di prova"), Qt::CaseInsensitive));

    // Kept as the title block's JSON text under its key.
    const auto kept = store.getString(QString::fromLatin1(kMillingTitleBlockKey));
    ASSERT_TRUE(kept);
    const Json stored = Json::parse(kept->toStdString());
    EXPECT_EQ(stored.value("titolo", ""), "Piastra di prova");
    EXPECT_EQ(stored.value("numeroDis", ""), "DWG-071");
    EXPECT_EQ(stored.value("note", ""), "Sbavare gli spigoli");

    // The next sheet, and the next workspace's, start from it.
    for (const bool reopened : {false, true}) {
        if (reopened) {
            close();
            open();
            openPlate();
        }
        button("cadCamPrint")->click();
        auto* again = shownChild<QDialog>("titleBlockDialog");
        ASSERT_NE(again, nullptr) << reopened;
        EXPECT_EQ(field(again, "cartiglioTitleField")->text(), QStringLiteral("Piastra di prova"))
            << reopened;
        EXPECT_EQ(field(again, "cartiglioMaterial")->text(), QStringLiteral("EN AW-6082")) << reopened;
        EXPECT_EQ(again->findChild<QPlainTextEdit*>(QStringLiteral("notes"))->toPlainText(),
                  QStringLiteral("Sbavare gli spigoli"))
            << "its own notes before the page's";
        again->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        pump([] { return false; }, 200);
    }
}

// Print sends the sheet through the system's print dialog to the printer
// chosen there (a PDF printer here): cancelled there, nothing is printed;
// printed, the one A4 landscape page carries the title block, and no save
// dialog is asked.
TEST_F(MillCadCam, PrintingTheSheetOpensThePrintDialogAndPrintsOnTheChosenPrinter)
{
    open();
    openPlate();
    const QString output = home.root() + QStringLiteral("/stampa.pdf");
    int asked = 0;
    mode->askPrinter = [&](QWidget*, QPrinter& printer) {
        ++asked;
        EXPECT_EQ(printer.docName(), QStringLiteral("Flangia.pdf"));
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return asked > 1;  // the first time the user cancels
    };
    for (int round = 1; round <= 2; ++round) {
        button("cadCamPrint")->click();
        auto* dialog = shownChild<QDialog>("titleBlockDialog");
        ASSERT_NE(dialog, nullptr) << round;
        field(dialog, "cartiglioTitleField")->setText(QStringLiteral("Flangia"));
        field(dialog, "cartiglioNumber")->setText(QStringLiteral("FL-70"));
        dialog->findChild<QPushButton*>(QStringLiteral("printPdf"))->click();
        ASSERT_TRUE(pump([&] { return asked == round; })) << round;
        if (round == 1) {
            pump([] { return false; }, 200);
            EXPECT_FALSE(QFile::exists(output)) << "cancelled: nothing printed";
        }
    }
    ASSERT_TRUE(pump([&] { return QFile::exists(output); }));
    EXPECT_EQ(shownChild<QFileDialog>("millingSheetSaveDialog"), nullptr);
    const QString info = run(QStringLiteral("pdfinfo"), {output});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {output, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Flangia"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FL-70"))) << text.toStdString();
}

TEST_F(MillCadCam, ADocumentOpenedIntoThePageBringsItsTitleBlockAndItsSaveCarriesIt)
{
    open();
    const Json document = {
        {"entities", Json::array({line(0, 0, 50, 0), line(50, 0, 50, 30)})},
        {"cartiglio", {{"titolo", "Staffa"}, {"numeroDis", "ST-12"}, {"azienda", "Officina Bianchi"}}},
    };
    bool taken = false;
    viewer()->importDocument(document, QStringLiteral("staffa"), [&](bool t) { taken = t; });
    ASSERT_TRUE(pump([&] { return taken; }));
    EXPECT_EQ(mode->titleBlock().titolo, "Staffa");
    EXPECT_EQ(mode->titleBlock().scala, "1:1") << "a key the document lacks takes its default";
    const auto kept = storedMillingTitleBlock(store);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->azienda, "Officina Bianchi");
    // The page's own save writes the document with the mode's title block:
    // the format chooser's project row, then the save dialog, as a user does.
    const QString saved = home.root() + QStringLiteral("/staffa.cnccad.json");
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // The name typed over the proposed one.
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(saved);
            if (QAbstractButton* b = acceptButton(*files))
                b->click();
        } else if (modal && modal->objectName() == QLatin1String("cadCamFormatChooser")) {
            modal->findChild<QPushButton*>(QStringLiteral("formatJson"))->click();
        }
    });
    user.start(50);
    viewer()->saveFile(QString::fromStdString(document.dump()));
    user.stop();
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << toasts().join(u'|').toStdString();
    const Json file = Json::parse(written.readAll().toStdString());
    EXPECT_EQ(file["cartiglio"].value("titolo", ""), "Staffa");
    EXPECT_EQ(file["cartiglio"].value("tolleranze", ""), "ISO 2768-mK");

    // A title block that does not read is not taken.
    viewer()->importDocument({{"entities", Json::array({line(0, 0, 5, 0)})}, {"cartiglio", {{"titolo", 42}}}},
                             QString());
    pump([] { return false; }, 300);
    EXPECT_EQ(mode->titleBlock().titolo, "Staffa");
    EXPECT_EQ(storedMillingTitleBlock(store)->titolo, "Staffa");
}

TEST(MillingSheetTitleBlock, TheDialogStartsFromTheKeptBlockWithThePagesScaleAndNotes)
{
    lathe_cad::Cartiglio kept;
    kept.titolo = "Piastra";
    kept.scala = "2:1";
    const struct {
        std::string ownNote;
        QString pageNotes;
        std::string expected;
    } cases[] = {
        {"", QStringLiteral("Fori passanti"), "Fori passanti"},
        {"   ", QStringLiteral("Fori passanti"), "Fori passanti"},
        {"Sbavare", QStringLiteral("Fori passanti"), "Sbavare"},
        {"", QString(), ""},
    };
    for (const auto& c : cases) {
        kept.note = c.ownNote;
        const lathe_cad::Cartiglio start = sheetTitleBlock(kept, QStringLiteral("1:2"), c.pageNotes);
        EXPECT_EQ(start.note, c.expected) << "own '" << c.ownNote << "'";
        EXPECT_EQ(start.scala, "1:2");
        EXPECT_EQ(start.titolo, "Piastra");
    }
    dorvilex::testing::TestServices services;
    lathe_cad::Cartiglio titled;
    EXPECT_EQ(sheetName(titled, services), QStringLiteral("lathe.cadcam_menuDisegno"));
    titled.titolo = "  Flangia 3/4 ";
    EXPECT_EQ(sheetName(titled, services), QStringLiteral("Flangia 3/4"));

    // A stored text that is no title block is none; a readable one comes back whole.
    core::PreferencesStore& prefs = services.services().preferences;
    for (const char* bad : {"non json", "[1, 2]", R"({"titolo": 7})"}) {
        prefs.setString(QString::fromLatin1(kMillingTitleBlockKey), QString::fromLatin1(bad));
        EXPECT_FALSE(storedMillingTitleBlock(prefs)) << bad;
    }
    titled.materiale = "C45";
    storeMillingTitleBlock(prefs, titled);
    ASSERT_TRUE(storedMillingTitleBlock(prefs));
    EXPECT_EQ(*storedMillingTitleBlock(prefs), titled);
}

}  // namespace
