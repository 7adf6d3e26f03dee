/*
 * Computes page geometry in points and supplies the title block's logo as bytes. loadPdfLogo takes
 * a picked file through encodeLogoAsPng and returns the default file's bytes unchanged when any
 * step fails. The functions share no state, so call order does not matter.
 */
#include "app/ui/pdf/PdfPage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace dorvilex::ui::pdf {

QPageLayout pdfPageLayout(PdfPaper paper, QPageLayout::Orientation orientation, double marginPt)
{
    const QPageSize size(paper == PdfPaper::A3 ? QPageSize::A3 : QPageSize::A4);
    return QPageLayout(size, orientation, QMarginsF(marginPt, marginPt, marginPt, marginPt),
                       QPageLayout::Point, QMarginsF(0, 0, 0, 0));
}

QSizeF pdfPageSizePt(PdfPaper paper, QPageLayout::Orientation orientation)
{
    // Unrounded ISO sizes: 210 mm × 72 / 25.4 = 595.2756 points.
    const QSizeF portrait = paper == PdfPaper::A3 ? QSizeF(841.8897637795275, 1190.5511811023621)
                                                  : QSizeF(595.275590551181, 841.8897637795275);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

std::optional<QByteArray> encodeLogoAsPng(const QByteArray& imageBytes)
{
    if (imageBytes.isEmpty())
        return std::nullopt;
    QBuffer in;
    in.setData(imageBytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    // 2400 × 1000 is read as 1200 × 500; for 5000 × 1 the height would round to 0, so it is held
    // at 1.
    if (size.width() > 1200)
        reader.setScaledSize(
            QSize(1200, std::max(1, int(std::lround(size.height() * 1200.0 / size.width())))));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG"))
        return std::nullopt;
    return png;
}

QByteArray loadPdfLogo(const std::optional<QString>& logoPath, const QString& pickedFolder,
                       const QString& defaultLogoPath)
{
    if (logoPath && !logoPath->isEmpty() && !pickedFolder.isEmpty()) {
        // Canonical paths have links and ".." resolved and are empty for a file that does not
        // exist. The added slash keeps "/a/logos2/x.png" from matching the folder "/a/logos".
        const QString folder = QFileInfo(pickedFolder).canonicalFilePath();
        const QString file = QFileInfo(*logoPath).canonicalFilePath();
        if (!folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'))) {
            QFile f(file);
            // The size is tested before reading, so a huge file never reaches memory.
            if (f.size() <= 64 * 1024 * 1024 && f.open(QIODevice::ReadOnly))
                if (const auto png = encodeLogoAsPng(f.readAll()))
                    return *png;
        }
    }
    QFile fallback(defaultLogoPath);
    return fallback.open(QIODevice::ReadOnly) ? fallback.readAll() : QByteArray();
}

std::optional<QSize> pngPixelSize(const QByteArray& png)
{
    static const char kSignature[] = {char(137), 80, 78, 71, 13, 10, 26, 10};
    // 24 bytes reach the end of the height: signature 8, chunk length 4, chunk type 4, width 4,
    // height 4.
    if (png.size() < 24 || !png.startsWith(QByteArray(kSignature, 8)))
        return std::nullopt;
    // Big-endian; the quint8 cast stops bytes above 127 from sign-extending.
    auto be = [&](int at) {
        return (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16)
               | (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
    };
    const quint32 w = be(16);
    const quint32 h = be(20);
    // Keeps both values within int for the casts below.
    if (w > 1u << 30 || h > 1u << 30)
        return std::nullopt;
    return QSize(int(w), int(h));
}

}  // namespace dorvilex::ui::pdf
