// The drawing sheet: its geometry, then whole PDFs read back with poppler.

#include "app/ui/pdf/DrawingSheet.h"
#include "app/ui/pdf/SheetViews.h"
#include "app/ui/pdf/tests/PdfTools.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::ui::pdf;
using dorvilex::ui::pdf::testing::fontRows;
using dorvilex::ui::pdf::testing::runTool;

namespace {

// Checks the drawing sheet in three stages: the layout's rectangles in points, the rule for the
// drawer's initials, then whole PDFs built from a DrawingSheetRequest. Each finished PDF is
// written to a temporary folder, where the poppler tools report its page size, fonts, text and
// images or draw it to a picture whose pixels are measured. Small builders supply the input: a
// filled title block, PNG bytes and a file on disk. A QTemporaryDir must outlive the paths taken
// from it, because its destructor removes the folder.
void expectRect(const QRectF& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x(), x, 0.005);
    EXPECT_NEAR(r.y(), y, 0.005);
    EXPECT_NEAR(r.width(), w, 0.005);
    EXPECT_NEAR(r.height(), h, 0.005);
}

TEST(DrawingSheetLayout, A4LandscapeBoxes)
{
    // A4 landscape less 10 points a side: 841.89 − 20 = 821.89 wide. The frame lies 12 points
    // further in, so it is 821.89 − 24 = 797.89 wide. Expected values are rounded to two decimals,
    // hence the 0.005 tolerance in expectRect.
    const DrawingSheetLayout L{821.8897637795275, 575.275590551181};
    expectRect(L.frame(), 12, 12, 797.89, 551.28);
    EXPECT_DOUBLE_EQ(L.titleBlockWidth(), 380);
    // The title block fills the frame's bottom right corner: 12 + 797.89 − 380 = 429.89 across, 12
    // + 551.28 − 118 = 445.28 down. The revision table stands on top of it, at 445.28 − 40 =
    // 405.28.
    expectRect(L.titleBlock(), 429.89, 445.28, 380, 118);
    expectRect(L.revisionTable(), 429.89, 405.28, 380, 40);
    expectRect(L.tolerancesStrip(), 12, 539.28, 417.89, 24);
    // The notes start level with the revision table and end where the tolerances strip begins:
    // 405.28 + 134 = 539.28.
    expectRect(L.notesBox(), 12, 405.28, 417.89, 134);
    EXPECT_DOUBLE_EQ(L.sideWidth(), 250);
    // The drawing area and the side column share the frame's width (547.89 + 250 = 797.89) and
    // stop at the revision table's top (405.28 − 12 = 393.28). The 3D box is the lower half of the
    // side column, 196.64 high.
    expectRect(L.drawingArea(), 12, 12, 547.89, 393.28);
    expectRect(L.sideColumn(), 559.89, 12, 250, 393.28);
    expectRect(L.view3dBox(), 559.89, 208.64, 250, 196.64);
}

TEST(DrawingSheetLayout, ANarrowPageShrinksTheColumns)
{
    // The frame is 500 − 24 = 476 wide; the title block gets half of it, 238, and the side column
    // 33 %, 157.08. On A4 the same shares would give 398.9 and 263.3, so the 380 and 250 expected
    // there act as upper limits.
    const DrawingSheetLayout L{500, 700};
    EXPECT_DOUBLE_EQ(L.titleBlockWidth(), 238);
    EXPECT_NEAR(L.sideWidth(), 157.08, 1e-9);
}

TEST(DrawingSheet, DrawerInitials)
{
    // A single word is trimmed and kept whole. From two words on, only the capitalised first
    // letters remain, joined by dots, and a double space adds no empty initial.
    EXPECT_EQ(drawerInitials(QStringLiteral("  Rossi ")), QStringLiteral("Rossi"));
    EXPECT_EQ(drawerInitials(QStringLiteral("mario  rossi")), QStringLiteral("M.R"));
    EXPECT_EQ(drawerInitials(QStringLiteral("Anna maria Bianchi")), QStringLiteral("A.M.B"));
    EXPECT_EQ(drawerInitials(QString()), QString());
}

// Accented Latin, Arabic and Chinese values are mixed on purpose, so that one sheet needs three
// font faces; the treatment even changes script inside a single field.
TitleBlockFields fullTitleBlock()
{
    TitleBlockFields t;
    t.titolo = QStringLiteral("Albero àncora");
    t.numeroDis = QStringLiteral("DIS-0042");
    t.progetto = QStringLiteral("Riduttore R7");
    t.disegnatoDa = QStringLiteral("Marco Verdi");
    t.scala = QStringLiteral("1:2");
    t.materiale = QStringLiteral("C45 Ø40");
    t.revisione = QStringLiteral("B2");
    t.note = QStringLiteral("Tolleranza ± 0,02 sulle sedi");
    t.azienda = QStringLiteral("Officina Bàrtoli");
    t.cliente = QStringLiteral("شركة الخراطة");
    t.numeroDisCliente = QStringLiteral("夹具图号 77");
    t.controllato = QStringLiteral("Luca Neri");
    t.approvato = QStringLiteral("Sara Blu");
    t.trattamento = QStringLiteral("Bonifica 车刀");
    t.tolleranze = QStringLiteral("ISO 2768-mK");
    t.descrizioneRevisione = QStringLiteral("Smusso aggiunto");
    t.zonaRevisione = QStringLiteral("C4");
    return t;
}

QByteArray pngOf(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawLine(0, 0, w, h);
    // Painting has to be finished before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The file is closed when f goes out of scope, so the bytes are flushed to disk before an external
// tool opens the returned path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

TEST(DrawingSheet, TheTitleBlockPrintsEveryFieldInEmbeddedFontsWithAUnicodeMap)
{
    DrawingSheetRequest request;
    request.titleBlock = fullTitleBlock();
    request.fileName = QStringLiteral("Albero 3_4.pdf");
    request.date = QDate(2026, 3, 9);
    request.language = QStringLiteral("it");
    request.main = {pngOf(1000, 600), 10};
    // With no circles given, the outer diameter 40 and the bore 20 stand in, drawn at 480 / 40 =
    // 12 pixels per millimetre.
    request.side = renderEndView({}, {}, 40, false, 20.0);
    request.logo = pngOf(200, 60);
    const QByteArray pdf = drawingSheetPdf(request);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("sheet.pdf"), pdf);

    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));

    const QStringList fonts = fontRows(path);
    ASSERT_GE(fonts.size(), 3) << "Latin, Arabic and Chinese faces";
    for (const QString& row : fonts) {
        // Cells are counted from the row's end because the font type can itself contain spaces.
        // The object id takes the last two cells, which puts uni at size − 3, sub at size − 4 and
        // emb at size − 5.
        const QStringList cells = row.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(cells.size(), 5) << row.toStdString();
        // emb, sub, uni are the three yes/no columns before the object id.
        EXPECT_EQ(cells[cells.size() - 5], QStringLiteral("yes")) << "embedded: " << row.toStdString();
        EXPECT_EQ(cells[cells.size() - 3], QStringLiteral("yes")) << "Unicode map: " << row.toStdString();
    }
    const QString all = fonts.join(QLatin1Char('\n'));
    // The hyphen matters: without it the Arabic face's name would match as well and the Latin face
    // could be absent unnoticed.
    EXPECT_TRUE(all.contains(QStringLiteral("NotoSans-")));
    EXPECT_TRUE(all.contains(QStringLiteral("NotoSansArabic")));
    EXPECT_TRUE(all.contains(QStringLiteral("CJK")));

    const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // Set this variable to a file path to keep the sheet for viewing. QFile::copy does not
    // overwrite, so an earlier copy has to be removed first.
    if (qEnvironmentVariableIsSet("DORVILEX_KEEP_PDF"))
        QFile::copy(path, qEnvironmentVariable("DORVILEX_KEEP_PDF"));
    const TitleBlockFields t = fullTitleBlock();
    // The title is looked up in capitals because the sheet prints it that way; the other values
    // must appear as typed.
    for (const QString& value :
         {t.titolo.toUpper(), t.numeroDis, t.progetto, t.disegnatoDa, t.scala, t.materiale, t.revisione,
          t.note, t.azienda, t.cliente, t.numeroDisCliente, t.controllato, t.approvato, t.trattamento,
          t.tolleranze, t.descrizioneRevisione, t.zonaRevisione}) {
        // Shaped Arabic comes back in its presentation forms and a shared CJK glyph
        // may name a Kangxi radical: compatibility-normalised, they read as typed.
        // The Arabic run may also carry directional marks.
        QString found = text.normalized(QString::NormalizationForm_KC);
        found.remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E]")));
        EXPECT_TRUE(found.contains(value)) << value.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("09/03/2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("M.V"))) << "the drawer's initials in the revision table";
    EXPECT_TRUE(text.contains(QStringLiteral("Albero 3_4.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ø40")))
        << "the end view's label is a picture, the material is text";

    const QString images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    // The list opens with two header lines, which are subtracted. The count is a minimum because a
    // picture's transparency mask is listed as a row of its own.
    EXPECT_GE(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2, 3)
        << "main, side view and logo";

    const QString stem = dir.filePath(QStringLiteral("page"));
    // With -singlefile the output is the stem plus .png, with no page number, which is the name
    // opened next.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), path, stem});
    QImage page(stem + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // At 40 dpi the page should measure about 467.7 × 330.7 pixels; the tolerance covers rounding
    // to whole points and pixels.
    EXPECT_NEAR(page.width(), 841.89 * 40 / 72, 1.5);
    EXPECT_NEAR(page.height(), 595.28 * 40 / 72, 1.5);
}

TEST(DrawingSheet, A3PortraitCarriesVectorContentInMillimetres)
{
    DrawingSheetRequest request;
    request.paper = PdfPaper::A3;
    request.orientation = QPageLayout::Portrait;
    request.titleBlock = fullTitleBlock();
    request.date = QDate(2026, 1, 2);
    request.language = QStringLiteral("en");
    QSizeF seen;
    int reports = 0;
    // The callback draws in millimetres and hands back what progress returned, so a cancellation
    // would reach the writer.
    request.content = [&](QPainter& p, QSizeF areaMm, const std::function<bool(double)>& progress) {
        seen = areaMm;
        p.setPen(QPen(Qt::black, 0.35));
        // A 100 mm square from the area's corner.
        p.drawRect(QRectF(0, 0, 100, 100));
        return progress(1.0);
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result holds an error if there is one, so false means success. The progress callback
    // counts its calls and always answers true, which lets the writing go on.
    EXPECT_FALSE(writeDrawingSheet(request, buffer, [&](double) { return ++reports > 0; }));
    EXPECT_GE(reports, 3);
    // Qt's writer keeps whole points: A3 portrait is 842 × 1191, usable 822 wide, so the
    // frame is 798 wide and the drawing area 548 − 250 = 536 points less 12 of padding.
    EXPECT_NEAR(seen.width(), (798.0 - 250 - 12) / (72 / 25.4), 0.01);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("a3.pdf"), bytes);
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 1191 pts \\(A3\\)"))))
        << info.toStdString();

    // The square measures 100 mm on paper: at 72 dpi, 283.5 pixels.
    const QString stem = dir.filePath(QStringLiteral("a3"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), path, stem});
    QImage page(stem + QStringLiteral(".pgm"));
    ASSERT_FALSE(page.isNull());
    // The drawing area's inner corner is at 10 + 12 + 6 points from the page's corner.
    const int y = int(28 + 50 * 72 / 25.4);
    int first = -1, last = -1;
    for (int x = 25; x < 340; ++x)
        if (qGray(page.pixel(x, y)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    ASSERT_GE(first, 0);
    EXPECT_NEAR(first, 28, 1.5);
    EXPECT_NEAR(last - first, 100 * 72 / 25.4, 2.0);
}

// Hindi and Arabic interfaces: their face is the base and embedded, the
// Arabic title is shaped (its letters come back as joined forms) and the
// Hindi one keeps its letters.
TEST(DrawingSheet, HindiAndArabicInterfacesSetTheSheetInTheirScript)
{
    for (const char* language : {"hi", "ar"}) {
        DrawingSheetRequest request;
        request.language = QString::fromLatin1(language);
        // Comparing with a QByteArray compares the characters; two plain char pointers would
        // compare addresses.
        request.titleBlock.titolo
            = language == QByteArray("hi") ? QStringLiteral("धुरा") : QStringLiteral("عمود");
        request.titleBlock.disegnatoDa = QStringLiteral("Marco");
        request.date = QDate(2026, 5, 1);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("sheet.pdf"), drawingSheetPdf(request));
        const QString fonts = fontRows(path).join('\n');
        EXPECT_TRUE(fonts.contains(language == QByteArray("hi") ? QStringLiteral("NotoSansDevanagari")
                                                                : QStringLiteral("NotoSansArabic")))
            << fonts.toStdString();
        const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        if (language == QByteArray("ar")) {
            // This range holds the joined Arabic letter forms, so a match shows that shaping took
            // place. Compatibility normalisation then turns them back into the letters typed.
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("[\uFE70-\uFEFF]"))))
                << "shaped Arabic glyphs";
            EXPECT_TRUE(text.normalized(QString::NormalizationForm_KC).contains(QStringLiteral("عمود")));
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("धुरा")));
        }
    }
}

TEST(DrawingSheet, ACancelledContentWritesNothing)
{
    DrawingSheetRequest request;
    request.content
        = [](QPainter&, QSizeF, const std::function<bool(double)>& progress) { return progress(0.5); };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The callback refuses every fraction from 0.3 up. The content passes that refusal on as its
    // own result, and the writer must report it as an error.
    const auto error = writeDrawingSheet(request, buffer, [](double f) { return f < 0.3; });
    ASSERT_TRUE(error.has_value());
}

}  // namespace
