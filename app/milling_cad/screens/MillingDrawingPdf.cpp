// The milling drawing's printout through QPdfWriter with a system font
// (Noto Sans, DejaVu Sans as the fallback), which Qt embeds as a subset.
// Kept in this one file, so the page can move to a shared document kit.

#include "app/milling_cad/screens/MillingDrawingPdf.h"

#include "app/core/base/NumberText.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace dorvilex::milling_cad {

namespace {

// The page is laid out in points; the writer works at ten device units each.
constexpr int resolution = 720;
constexpr double unitsPerPoint = resolution / 72.0;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QFont pageFont(int points, bool bold)
{
    QFont f(QStringLiteral("Noto Sans"));
    f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans Arabic"),
                   QStringLiteral("Noto Sans Devanagari")});
    f.setPixelSize(points);
    f.setBold(bold);
    return f;
}

void drawImageFitted(QPainter& p, const QImage& image, const QRectF& box)
{
    if (image.isNull() || box.width() <= 0 || box.height() <= 0)
        return;
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                        size.width(), size.height());
    p.drawImage(target, image);
}

// A framed box with its dark header band; answers the room under the band.
QRectF framedBox(QPainter& p, const QRectF& box, const QString& header)
{
    const QColor ink(0x37, 0x47, 0x4F);
    const QFont font = pageFont(7, true);
    const double band = QFontMetricsF(font).height() + 6.0;
    p.fillRect(QRectF(box.left(), box.top(), box.width(), band), ink);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(box.left(), box.top() + 3, box.width(), band - 6), Qt::AlignCenter, header);
    p.setPen(QPen(ink, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    return QRectF(box.left(), box.top() + band, box.width(), box.height() - band);
}

}  // namespace

std::string millingPdfFileName(const std::string& title)
{
    return sanitizeFileName(title) + "_fresatrice.pdf";
}

QImage renderMillingSectionView(double depth, double width)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double larger = std::max(depth, width);
    double top = 100.0, bottom = 100.0, left = 100.0, w = 0.0, h = 0.0;
    // A stock of no size has no section to draw: no rectangle, no division by zero.
    if (larger > 0.0) {
        const double scale = 144.0 / larger;
        w = std::max(width, 0.0) * scale;
        h = std::max(depth, 0.0) * scale;
        left = (200.0 - w) / 2.0;
        top = (200.0 - h) / 2.0;
        bottom = top + h;
        const QRectF r(left, top, w, h);
        p.fillRect(r, QColor(0xE3, 0xF2, 0xFD));
        p.setPen(QPen(QColor(0x15, 0x65, 0xC0), 1.5));
        p.drawRect(r);
    }
    p.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 0.6));
    for (double y = top - 8.0; y < bottom + 8.0; y += 7.0)
        p.drawLine(QPointF(100.0, y), QPointF(100.0, std::min(y + 4.0, bottom + 8.0)));
    QFont f = pageFont(9, false);
    p.setFont(f);
    p.setPen(QColor(0x42, 0x42, 0x42));
    const auto centred = [&](const QString& text, QPointF at) {
        p.drawText(QRectF(at.x() - 100, at.y() - 8, 200, 16), Qt::AlignCenter, text);
    };
    centred(QStringLiteral("X: ") + qs(core::formatFixed(width, 1)), {100.0, top - 14.0});
    p.save();
    p.translate(left - 22.0, top + h / 2.0);
    p.rotate(-90);
    centred(QStringLiteral("Z: ") + qs(core::formatFixed(depth, 1)), {0, 0});
    p.restore();
    centred(QStringLiteral("VISTA A-A"), {100.0, 192.0});
    return image;
}

QByteArray buildMillingDrawingPdf(const MillingPrintInput& in)
{
    const auto tr = [&](const char* key) { return qs(in.tr ? in.tr(key) : std::string(key)); };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        writer.setCreator(QStringLiteral("Dorvilex"));
        writer.setTitle(in.titleBlock.titolo.empty() ? tr("fresa.cp_defaultTitle")
                                                     : qs(in.titleBlock.titolo));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Point));
        QPainter p(&writer);
        p.scale(unitsPerPoint, unitsPerPoint);
        const QRectF page(0, 0, writer.width() / unitsPerPoint, writer.height() / unitsPerPoint);

        const double sectionWidth = 110.0, blockWidth = 130.0, gap = 6.0;
        const QRectF topBox(page.left(), page.top(), page.width() - sectionWidth - blockWidth - 2 * gap,
                            page.height());
        const QRectF sectionBox(topBox.right() + gap, page.top(), sectionWidth, page.height());
        const QRectF blockBox(sectionBox.right() + gap, page.top(), blockWidth, page.height());

        const QRectF topRoom = framedBox(p, topBox, tr("fresa.cp_topView"));
        drawImageFitted(p, in.canvas, topRoom.adjusted(8, 8, -8, -8));

        const QRectF sectionRoom = framedBox(p, sectionBox, tr("fresa.cp_frontView"));
        const QFont captionFont = pageFont(6, false);
        const double captionHeight = QFontMetricsF(captionFont).height();
        const QImage section = renderMillingSectionView(in.depth, in.width);
        drawImageFitted(p, section, sectionRoom.adjusted(6, 6, -6, -6 - captionHeight - 4));
        p.setFont(captionFont);
        p.setPen(QColor(0x54, 0x6E, 0x7A));
        p.drawText(QRectF(sectionBox.left(), sectionBox.bottom() - 4 - captionHeight, sectionBox.width(),
                          captionHeight),
                   Qt::AlignCenter,
                   qs(core::formatFixed(in.width, 1)) + QStringLiteral(" × ")
                       + qs(core::formatFixed(in.depth, 1)) + QStringLiteral(" mm"));

        // The title block: header band, nine rows, the maker's footer.
        const QColor ink(0x37, 0x47, 0x4F);
        const QFont headFont = pageFont(7, true);
        const double head = QFontMetricsF(headFont).height() + 8.0;
        p.fillRect(QRectF(blockBox.left(), blockBox.top(), blockBox.width(), head), ink);
        p.setFont(headFont);
        p.setPen(Qt::white);
        p.drawText(QRectF(blockBox.left() + 6, blockBox.top() + 4, blockBox.width() - 12, head - 8),
                   Qt::AlignVCenter | Qt::AlignLeading, tr("fresa.cp_header"));
        const QFont footFont = pageFont(5, false);
        const double foot = QFontMetricsF(footFont).height() + 6.0;
        p.fillRect(QRectF(blockBox.left(), blockBox.bottom() - foot, blockBox.width(), foot),
                   QColor(0xCF, 0xD8, 0xDC));
        p.setFont(footFont);
        p.setPen(QColor(0x54, 0x6E, 0x7A));
        p.drawText(QRectF(blockBox.left(), blockBox.bottom() - foot + 3, blockBox.width(), foot - 6),
                   Qt::AlignCenter, QStringLiteral("Torvamec"));

        const MillingCartiglio& t = in.titleBlock;
        const auto whole = [](double v) { return qs(core::formatFixed(v, 0)); };
        const std::pair<const char*, QString> rows[] = {
            {"fresa.cp_title", t.titolo.empty() ? tr("fresa.cp_defaultTitle") : qs(t.titolo)},
            {"fresa.cp_drawingNo", qs(t.numeroDis)},
            {"fresa.cp_project", qs(t.progetto)},
            {"fresa.cp_drawnBy", qs(t.disegnatoDa)},
            {"fresa.cp_material", qs(t.materiale)},
            {"fresa.cp_scale", qs(t.scala)},
            {"fresa.cp_revision", qs(t.revisione)},
            {"fresa.cp_stock", whole(in.width) + QStringLiteral("×") + whole(in.height) + QStringLiteral("×")
                                   + whole(in.depth) + QStringLiteral(" mm")},
            {"fresa.cp_notes", qs(t.note)},
        };
        const double rowsTop = blockBox.top() + head;
        const double rowHeight = (blockBox.height() - head - foot) / 9.0;
        const QFont labelFont = pageFont(5, true), valueFont = pageFont(6, false);
        for (int i = 0; i < 9; ++i) {
            const double y = rowsTop + i * rowHeight;
            const QRectF cell(blockBox.left() + 5, y + 2, blockBox.width() - 10, rowHeight - 4);
            p.setFont(labelFont);
            p.setPen(QColor(0x45, 0x5A, 0x64));
            p.drawText(QRectF(cell.left(), cell.top(), 42, cell.height()),
                       Qt::AlignVCenter | Qt::AlignLeading, tr(rows[i].first));
            p.setFont(valueFont);
            p.setPen(QColor(0x26, 0x32, 0x38));
            p.drawText(QRectF(cell.left() + 42, cell.top(), cell.width() - 42, cell.height()),
                       Qt::AlignVCenter | Qt::AlignLeading | Qt::TextWordWrap, rows[i].second);
            p.setPen(QPen(QColor(0xB0, 0xBE, 0xC5), 0.3));
            p.drawLine(QPointF(blockBox.left() + 5, y + rowHeight),
                       QPointF(blockBox.right() - 5, y + rowHeight));
        }
        p.setPen(QPen(ink, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(blockBox);
    }
    return bytes;
}

}  // namespace dorvilex::milling_cad
