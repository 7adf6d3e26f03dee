// The milling printout checked with poppler's tools: fonts embedded, the
// title block's text, the page size, and that it renders.

#include "app/milling_cad/screens/MillingDrawingPdf.h"

#include "app/ui/framework/Assets.h"
#include "app/ui/pdf/tests/PdfTools.h"
#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::milling_cad;

namespace {

// Gives the program 30 seconds. A timeout, a failed start or a non-zero exit code doesn't stop the
// test here: the returned text then begins with "<failed: " and carries the program's error
// output, which the callers' checks stream into their messages.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<failed: ") + QString::fromUtf8(p.readAllStandardError())
               + QStringLiteral(">");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The input both PDF tests build from. Title and material hold characters beyond ASCII (Ø, ±, à),
// so reading them back proves the encoding as well as the layout.
MillingPrintInput plate()
{
    MillingPrintInput in;
    in.canvas = QImage(400, 300, QImage::Format_ARGB32);
    in.canvas.fill(Qt::white);
    in.width = 120;
    in.height = 80;
    in.depth = 10;
    in.titleBlock.titolo = "Flangia Ø40 ±0.05";
    in.titleBlock.materiale = "Alluminio à 6082";
    in.titleBlock.disegnatoDa = "Rossi";
    // One key is translated and the rest come back as themselves, so no language files are needed.
    in.tr = [](const std::string& key) {
        if (key == "fresa.cp_stock")
            return std::string("Grezzo");
        return key;
    };
    return in;
}

TEST(MillingPdf, FileNamesFollowTheTitle)
{
    // The slash and the parentheses are dropped and spaces become underscores: "Plate 1/2 (rev)"
    // gives "Plate_12_rev", then the suffix.
    EXPECT_EQ(millingPdfFileName("Plate 1/2 (rev)"), "Plate_12_rev_fresatrice.pdf");
    // A title made up of dropped characters leaves nothing before the suffix, and the name is
    // still usable.
    EXPECT_EQ(millingPdfFileName("#/()"), "_fresatrice.pdf");
}

TEST(MillingPdf, TheSectionIsScaledToTheLargerSideAndAZeroStockDrawsNoRectangle)
{
    // The larger side, 120, takes 144 px, so 1.2 px per mm and 10 becomes 12 px. The rectangle
    // covers x 28 to 172 and y 94 to 106: (40, 100) lies inside it and (40, 80) above it.
    const QImage s = renderMillingSectionView(10, 120);  // 144 × 12 px centred
    ASSERT_EQ(s.size(), QSize(200, 200));
    EXPECT_EQ(s.pixelColor(100 - 60, 100).rgb(), QColor(0xE3, 0xF2, 0xFD).rgb());
    EXPECT_EQ(s.pixelColor(100 - 60, 100 - 20).rgb(), QColor(Qt::white).rgb());
    // With equal sides the rectangle covers 28 to 172 both ways, so (40, 160) is filled here,
    // though it would be white for the flat plate above.
    const QImage square = renderMillingSectionView(50, 50);  // 144 × 144
    EXPECT_EQ(square.pixelColor(40, 160).rgb(), QColor(0xE3, 0xF2, 0xFD).rgb());
    // Two zeros give no larger side to scale by; an image must still come back, white where a
    // plate would lie.
    const QImage none = renderMillingSectionView(0, 0);
    EXPECT_FALSE(none.isNull());
    EXPECT_EQ(none.pixelColor(60, 100).rgb(), QColor(Qt::white).rgb());
}

TEST(MillingPdf, APlateIsOneA4LandscapePageWithEmbeddedFontsAndItsTitleBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plate.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildMillingDrawingPdf(plate()));
    // Closing flushes the buffered bytes; the tools below open the file by its path.
    file.close();

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1"))) << info.toStdString();
    // Width comes first in this output, so 842 x 595 also proves landscape; portrait would read
    // 595 x 842.
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts (A4)"))) << info.toStdString();

    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first two lines are the heading and its rule. Without a third the loop below would check
    // nothing and pass.
    ASSERT_GT(lines.size(), 2) << fonts.toStdString();
    for (int i = 2; i < lines.size(); ++i) {
        // Columns: name type encoding emb sub uni object ID.
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 5);
        // Counted from the end, since a type such as "CID TrueType" splits in two. The last five
        // parts are emb, sub, uni and the two numbers of the object ID: of nine parts, index 4 is
        // emb.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << lines[i].toStdString();
    }

    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Flangia Ø40 ±0.05"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Alluminio à 6082")));
    EXPECT_TRUE(text.contains(QStringLiteral("120×80×10 mm")));
    EXPECT_TRUE(text.contains(QStringLiteral("120.0 × 10.0 mm")));
    EXPECT_TRUE(text.contains(QStringLiteral("Torvamec")));

    const QString png = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), path, png});
    // pdftoppm adds a page number and the extension to the given root, so the image is found by
    // pattern.
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
    ASSERT_EQ(pages.size(), 1);
    const QImage rendered(dir.filePath(pages[0]));
    EXPECT_GT(rendered.width(), rendered.height()) << "landscape";
}

// The printout is set in the PDF kit's faces, chosen for the scripts of its
// texts: every face embedded with its Unicode map, so a Chinese or an Arabic
// field is copied out of the PDF as it was typed; on a printer the same page.
TEST(MillingPdf, FieldsOfEveryScriptAreSetInTheKitsFacesAndCopyBackAsTyped)
{
    dorvilex::ui::setAssetRoot(dorvilex::testing::sourceAssets());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MillingPrintInput in = plate();
    in.titleBlock.progetto = "ورشة التفريز";
    in.titleBlock.note = "金属夹具 12";
    const QString path = dir.filePath(QStringLiteral("scripts.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildMillingDrawingPdf(in));
    file.close();

    // An empty font list would satisfy the next check without proving anything.
    ASSERT_GT(dorvilex::ui::pdf::testing::fontRows(path).size(), 1);
    EXPECT_EQ(dorvilex::ui::pdf::testing::fontsNotEmbeddedWithUnicodeMap(path), QStringList());
    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(fonts.contains(QStringLiteral("DorvilexPDFCJKSC"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("NotoSansArabic"))) << fonts.toStdString();

    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("金属夹具 12"))) << text.toStdString();
    // Arabic may be extracted as presentation forms with direction marks around it. NFKC folds the
    // forms back to the typed letters and the expression strips the marks.
    const QString plain = QString(text)
                              .normalized(QString::NormalizationForm_KC)
                              .remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E]")));
    EXPECT_TRUE(plain.contains(QStringLiteral("ورشة التفريز"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Flangia Ø40 ±0.05")));
    EXPECT_TRUE(text.contains(QStringLiteral("Alluminio à 6082")));

    // The print dialog's printer gets the same page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    // The file is read while the printer still exists, so the painting must have ended by the time
    // this call returns.
    printMillingDrawing(in, printer);
    const QString info = run(QStringLiteral("pdfinfo"), {printed});
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts (A4)"))) << info.toStdString();
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")})
                    .contains(QStringLiteral("金属夹具 12")));
}

}  // namespace
