// The lathe drawing into the common drawing sheet: the canvas cut to the
// drawing, and the editor's menu entry writing the PDF as a job.

#include "app/lathe_cad/screens/LatheCadPrint.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/lathe_cad/screens/tests/EditorDialogs.h"

#include "app/ui/framework/Assets.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace dorvilex::lathe_cad {
namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage decode(const QByteArray& png)
{
    QImage image;
    image.loadFromData(png, "PNG");
    return image;
}

TEST(CropCanvasImage, CutsTheDrawingOutOfATripleSizeCapture)
{
    // A 100 × 50 canvas captured at ratio 3.
    QImage capture(300, 150, QImage::Format_RGB32);
    capture.fill(Qt::white);
    const struct {
        std::optional<LatheDrawing::Box> bounds;
        QSize size;
    } cases[] = {
        {LatheDrawing::Box{10, 5, 40, 25}, QSize(90, 60)},
        {LatheDrawing::Box{-32, -32, 132, 82}, QSize(300, 150)},  // held inside the image
        {LatheDrawing::Box{90, 10, 150, 40}, QSize(30, 90)},  // right edge at the image's
        {LatheDrawing::Box{40, 20, 10, 5}, QSize(300, 150)},  // nothing to cut: the whole
        {std::nullopt, QSize(300, 150)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(cropCanvasImage(capture, c.bounds, 3.0)).size(), c.size);
}

TEST(LatheDrawingSheet, TheLatheFillsTheCommonSheet)
{
    Cartiglio c;
    c.titolo = "Perno";
    c.scala = "2:1";
    c.logoPath = "/etc/hostname";  // outside the picked logos: never read
    QTemporaryDir dir;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString defaultLogo = dir.filePath(QStringLiteral("logo.png"));
    logo.save(defaultLogo);
    const auto r
        = latheDrawingSheet({c, QStringLiteral("Perno 3/4"), QByteArray("png"), 40, 20.0, QDate(2026, 2, 1),
                             dir.filePath(QStringLiteral("cartiglio")), defaultLogo});
    EXPECT_EQ(r.paper, ui::pdf::PdfPaper::A4);
    EXPECT_EQ(r.orientation, QPageLayout::Landscape);
    EXPECT_EQ(r.fileName, QStringLiteral("Perno 3_4.pdf"));
    EXPECT_EQ(r.scaleText, QStringLiteral("2:1"));
    EXPECT_EQ(r.main.pxPerMm, 0) << "the canvas has no paper scale: fitted";
    EXPECT_DOUBLE_EQ(r.side.pxPerMm, 12.0) << "the end view of Ø40";
    EXPECT_EQ(decode(r.logo).size(), QSize(40, 20)) << "the default logo";
    EXPECT_EQ(r.titleBlock.inOrder().size(), 18u);
}

// The print entry paints the sheet on the printer from the job's worker
// thread; a printer that writes PDF shows what a real one would receive.
TEST(LatheDrawingSheet, ThePrinterPathPaintsFromAWorkerThread)
{
    QTemporaryDir dir;
    Cartiglio c;
    c.titolo = "Boccola";
    auto request = latheDrawingSheet({c, QStringLiteral("Boccola"), QByteArray(), 30, std::nullopt,
                                      QDate(2026, 2, 1), QString(), QString()});
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    std::optional<QString> error = QStringLiteral("not run");
    std::thread worker(
        [&] { error = ui::pdf::paintDrawingSheet(request, printer, [](double) { return true; }); });
    worker.join();
    EXPECT_FALSE(error.has_value()) << error->toStdString();
    const QString info = run(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("printed.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))))
        << info.toStdString();
    EXPECT_TRUE(
        run(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("printed.pdf")), QStringLiteral("-")})
            .contains(QStringLiteral("BOCCOLA")));
}

struct PrintFixture : ::testing::Test {
    testing::TestServices services;
    std::unique_ptr<LatheCadEditor> editor;
    QTemporaryDir dir;

    void SetUp() override
    {
        ui::setAssetRoot(dorvilex::testing::sourceRoot() + "/assets");
        services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        editor = std::make_unique<LatheCadEditor>(services, LatheCadEditorArgs{});
        editor->resize(1280, 720);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        QApplication::processEvents();
    }
    QDialog* dialog(const char* name) const { return testing::shownDialog(name, editor.get()); }
    // Runs `command` with the file dialog answering `path` (and keeping the
    // name it proposed in `proposed`); the title block it shows first.
    QDialog* titleBlockOf(const char* command, const QString& path, QString& proposed)
    {
        editor->choosePdfPath = [path, &proposed](const QString& p) {
            proposed = p;
            return path;
        };
        editor->runCommand(command);
        return dialog("titleBlockDialog");
    }
};

TEST_F(PrintFixture, SavePdfWritesTheSheetAsAJobWithProgress)
{
    editor->runCommand("sample");
    EXPECT_TRUE(editor->commandIds().contains(QStringLiteral("print")));
    EXPECT_TRUE(editor->commandIds().contains(QStringLiteral("save_pdf")));
    QString proposed;
    const QString path = dir.filePath(QStringLiteral("tavola"));
    QDialog* block = titleBlockOf("save_pdf", path, proposed);
    ASSERT_TRUE(block);
    block->findChild<QLineEdit*>("cartiglioTitleField")->setText(QStringLiteral("Albero Ø30 ± 0,05"));
    block->findChild<QLineEdit*>("cartiglioMaterial")->setText(QStringLiteral("C45 bonificato"));
    block->findChild<QLineEdit*>("cartiglioClient")->setText(QStringLiteral("ورشة الخراطة"));
    block->findChild<QLineEdit*>("cartiglioClientNumber")->setText(QStringLiteral("夹具 12"));
    // Save mode: one main button, and nothing to share.
    EXPECT_FALSE(block->findChild<QPushButton*>("share"));
    EXPECT_FALSE(block->findChild<QPushButton*>("printPdf"));
    ASSERT_TRUE(block->findChild<QPushButton*>("savePdf"));
    EXPECT_EQ(block->findChild<QPushButton*>("savePdf")->text(), QStringLiteral("lathe.cadcam_btnSavePdf"));
    block->findChild<QPushButton*>("savePdf")->click();
    QApplication::processEvents();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Albero Ø30 ± 0,05.pdf"))) << proposed.toStdString();
    EXPECT_EQ(editor->drawing().titleBlock.materiale, "C45 bonificato")
        << "the confirmed title block is kept";

    QWidget* bar = editor->findChild<QWidget*>(QStringLiteral("printProgress"));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(editor->commandEnabled(QStringLiteral("save_pdf"))) << "one sheet at a time";
    QElapsedTimer timer;
    timer.start();
    while (!editor->commandEnabled(QStringLiteral("save_pdf")) && timer.elapsed() < 20000) {
        services.clock.advance(std::chrono::milliseconds(50));
        QTest::qWait(5);
    }
    const QString file = path + QStringLiteral(".pdf");
    ASSERT_TRUE(QFile::exists(file)) << "\".pdf\" is added to a path without it";
    EXPECT_FALSE(bar->isVisible());

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))))
        << info.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")})
                             .normalized(QString::NormalizationForm_KC)
                             .remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E]")));
    EXPECT_TRUE(text.contains(QStringLiteral("ALBERO Ø30 ± 0,05")));
    EXPECT_TRUE(text.contains(QStringLiteral("C45 bonificato")));
    EXPECT_TRUE(text.contains(QStringLiteral("ورشة الخراطة")));
    EXPECT_TRUE(text.contains(QStringLiteral("夹具 12")));
    EXPECT_TRUE(text.contains(QStringLiteral("05/03/2026"))) << "today from the injected clock";
    // The cut canvas, the end view and the logo (a logo's transparency is a mask beside it).
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    EXPECT_EQ(images.count(QRegularExpression(QStringLiteral("^\\s*1\\s+\\d+\\s+image\\s"),
                                              QRegularExpression::MultilineOption)),
              3)
        << images.toStdString();
    if (qEnvironmentVariableIsSet("DORVILEX_KEEP_PDF"))
        QFile::copy(file, qEnvironmentVariable("DORVILEX_KEEP_PDF"));
}

// Printing offers to share the sheet: the desktop writes it where the user
// picks, as a job, with the title block as confirmed.
TEST_F(PrintFixture, PrintingOffersToShareTheSheetAsAFile)
{
    editor->runCommand("sample");
    QString proposed;
    const QString path = dir.filePath(QStringLiteral("condiviso.pdf"));
    QDialog* block = titleBlockOf("print", path, proposed);
    ASSERT_TRUE(block);
    ASSERT_TRUE(block->findChild<QPushButton*>("printPdf"));
    EXPECT_EQ(block->findChild<QPushButton*>("printPdf")->text(), QStringLiteral("lathe.cadcam_btnPrintPdf"));
    EXPECT_FALSE(block->findChild<QPushButton*>("savePdf"));
    QPushButton* share = block->findChild<QPushButton*>("share");
    ASSERT_TRUE(share);
    EXPECT_EQ(share->text(), QStringLiteral("lathe.cadcam_btnShare"));
    EXPECT_FALSE(share->icon().isNull());
    block->findChild<QLineEdit*>("cartiglioTitleField")->setText(QStringLiteral("Perno 12"));
    share->click();
    QApplication::processEvents();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Perno 12.pdf"))) << proposed.toStdString();
    EXPECT_EQ(editor->drawing().titleBlock.titolo, "Perno 12");
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path) && timer.elapsed() < 20000) {
        services.clock.advance(std::chrono::milliseconds(50));
        QTest::qWait(5);
    }
    ASSERT_TRUE(QFile::exists(path));
    while (!editor->commandEnabled(QStringLiteral("print")) && timer.elapsed() < 20000) {
        services.clock.advance(std::chrono::milliseconds(50));
        QTest::qWait(5);
    }
    EXPECT_TRUE(
        run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).contains(QStringLiteral("PERNO 12")));
}

TEST_F(PrintFixture, ACancelledTitleBlockPrintsNothing)
{
    editor->runCommand("sample");
    bool asked = false;
    editor->choosePdfPath = [&](const QString&) {
        asked = true;
        return QString();
    };
    editor->runCommand("save_pdf");
    QDialog* block = dialog("titleBlockDialog");
    ASSERT_TRUE(block);
    block->reject();
    QApplication::processEvents();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(editor->findChild<QWidget*>(QStringLiteral("printProgress")));
}

}  // namespace
}  // namespace dorvilex::lathe_cad
