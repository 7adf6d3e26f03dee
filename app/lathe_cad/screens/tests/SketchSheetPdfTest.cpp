// The sketch page's export on the common drawing sheet.

#include "app/lathe_cad/screens/SketchSheetPdf.h"

#include "app/ui/pdf/PdfPage.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

// Encodes a blank white picture: the tests need real PNG data of a known size, not its content.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(SketchSheetPdf, ALatheExportGivesBothEndViewsWithThePagesLetters)
{
    viewer::SheetImages images;
    images.printImage = png(1000, 600);
    images.maxDiameter = 40;
    images.pxPerMm = 10;
    images.scale = 0.5;
    images.scaleLabel = QStringLiteral("1:2");
    // The rear differs from the front in its second ring, 30 and hidden against 20, which is why a
    // second view is expected.
    images.endViews = nlohmann::ordered_json::parse(
        R"({"front": [{"d": 40}, {"d": 20}], "rear": [{"d": 40}, {"d": 30, "hidden": true}], "letters": ["C", "D"]})");
    Cartiglio block;
    block.titolo = "Albero";
    const auto r
        = sketchSheetRequest(images, {}, block, QStringLiteral("Albero.pdf"), QDate(2026, 4, 1), png(10, 10));
    EXPECT_EQ(r.scaleText, QStringLiteral("1:2"));
    EXPECT_DOUBLE_EQ(r.drawingScale, 0.5);
    EXPECT_DOUBLE_EQ(r.main.pxPerMm, 10);
    // The end view has its own scale: 480 / 40 gives 12 pixels per mm, while the main picture
    // keeps its 10.
    EXPECT_DOUBLE_EQ(r.side.pxPerMm, 12.0) << "480 / Ø40";
    ASSERT_TRUE(r.secondSide.has_value()) << "the rear differs from the front";
    EXPECT_EQ(ui::pdf::pngPixelSize(*r.secondSide), QSize(870, 600));
    EXPECT_EQ(r.firstLetter, QStringLiteral("C"));
    EXPECT_EQ(r.secondLetter, QStringLiteral("D"));
    EXPECT_FALSE(r.view3d.has_value());

    // With "same" set the second view is left out, and without letters in the data the first one
    // is called A.
    images.endViews = nlohmann::ordered_json::parse(R"({"front": [{"d": 40}], "same": true})");
    const auto same = sketchSheetRequest(images, {}, block, QStringLiteral("a.pdf"), QDate(2026, 4, 1), {});
    EXPECT_FALSE(same.secondSide.has_value()) << "one view when the rear is the same";
    EXPECT_EQ(same.firstLetter, QStringLiteral("A"));
}

TEST(SketchSheetPdf, APlateExportGivesItsSectionAtTheSectionsScale)
{
    viewer::SheetImages images;
    images.printImage = png(400, 300);
    images.plate = viewer::SheetPlate{100, 20, 0};
    images.image3d = png(50, 50);
    viewer::MachiningSection pocket;
    pocket.x0 = 30;
    pocket.x1 = 70;
    pocket.depth = 5;
    const auto r = sketchSheetRequest(images, {pocket}, {}, QStringLiteral("p.pdf"), QDate(2026, 4, 1), {});
    // The smaller quotient wins, so that the section fits both ways: 1216 / 100 is 12.16 and 482 /
    // 20 is 24.1.
    EXPECT_NEAR(r.side.pxPerMm, 12.16, 1e-9) << "min(1216 / 100, 482 / 20)";
    EXPECT_FALSE(r.secondSide.has_value());
    ASSERT_TRUE(r.view3d.has_value());

    const QByteArray pdf = ui::pdf::drawingSheetPdf(r);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("p.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    // Closing flushes what QFile still buffers, so the other process reads a complete file.
    f.close();
    QProcess images3;
    // pdfimages is an external program that must be installed. If it cannot start, the wait
    // returns false and the test fails.
    images3.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), f.fileName()});
    ASSERT_TRUE(images3.waitForFinished(30000));
    const QString list = QString::fromUtf8(images3.readAllStandardOutput());
    // A lower bound, so further pictures on the sheet do not break the test.
    EXPECT_GE(list.count(QStringLiteral(" image ")), 3) << "main picture, section and 3D picture";
}

}  // namespace
}  // namespace dorvilex::lathe_cad
