// The milling drawing's printout: one page painted by one routine, into a
// PDF or onto a printer, in the faces of the shared PDF kit (Noto, embedded
// from their files with a Unicode map, chosen for the scripts of the texts).

#include "app/milling_cad/screens/MillingDrawingPdf.h"

#include "app/core/base/NumberText.h"
#include "app/ui/pdf/PdfFonts.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace dorvilex::milling_cad {

namespace {

// The page is laid out in points; the writer works at ten device units each.
constexpr int resolution = 720;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A face of the kit's theme (none: the section picture's own), sized in the
// painter's units, which are points on the page.
QFont pageFont(int points, bool bold, const ui::pdf::PdfTheme* theme = nullptr)
{
    // The size goes in as pixels because the page painter is already scaled to points. A point
    // size would be multiplied by the device's resolution and then again by that scale: at 720
    // dpi, 7 pt would become 70 units and print ten times too large.
    QFont f = theme ? theme->font(points, bold) : QFont(QStringLiteral("Noto Sans"));
    f.setPixelSize(points);
    f.setBold(bold);
    return f;
}

void drawImageFitted(QPainter& p, const QImage& image, const QRectF& box)
{
    // A missing picture or a box with no room left draws nothing, and the frame around it stays
    // empty.
    if (image.isNull() || box.width() <= 0 || box.height() <= 0)
        return;
    // Grows or shrinks the picture until one side meets the box; the spare room is split evenly on
    // the other axis. The 200 × 200 section in a room 98 pt wide and much taller becomes 98 × 98,
    // centred vertically.
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                        size.width(), size.height());
    p.drawImage(target, image);
}

// A framed box with its dark header band; answers the room under the band.
QRectF framedBox(QPainter& p, const QRectF& box, const QString& header, const ui::pdf::PdfTheme& theme)
{
    const QColor ink(0x37, 0x47, 0x4F);
    const QFont font = pageFont(7, true, &theme);
    // Text height plus 3 above and 3 below, the same 3 the text rectangle takes off again.
    const double band = QFontMetricsF(font).height() + 6.0;
    p.fillRect(QRectF(box.left(), box.top(), box.width(), band), ink);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(box.left(), box.top() + 3, box.width(), band - 6), Qt::AlignCenter, header);
    // The border comes after the band so that its stroke stays visible over the band's edges. The
    // brush must be empty here, or drawRect would paint over the band and header.
    p.setPen(QPen(ink, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    // The room reaches right up to the border; callers inset it themselves.
    return QRectF(box.left(), box.top() + band, box.width(), box.height() - band);
}

}  // namespace

std::string millingPdfFileName(const std::string& title)
{
    return sanitizeFileName(title) + "_fresatrice.pdf";
}

// Depth comes first and runs vertically, width runs horizontally. Both are plain doubles, so a
// swapped call compiles and turns the section on its side.
QImage renderMillingSectionView(double depth, double width)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double larger = std::max(depth, width);
    // These values stand when there is no size: the axis and the labels are then placed around the
    // centre of the picture.
    double top = 100.0, bottom = 100.0, left = 100.0, w = 0.0, h = 0.0;
    // A stock of no size has no section to draw: no rectangle, no division by zero.
    if (larger > 0.0) {
        // The larger side becomes 144 px, leaving 28 px at each end. Width 100 and depth 20 give
        // scale 1.44, a rectangle of 144 × 28.8, left 28, top 85.6 and bottom 114.4.
        const double scale = 144.0 / larger;
        // With one side positive, a negative other side is flattened to zero instead of turning
        // the rectangle inside out.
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
    // Dashes of 4 px every 7, from 8 px above the section to 8 px below, the last one cut at the
    // end. Without a section they run 92–96, 99–103 and 106–108.
    for (double y = top - 8.0; y < bottom + 8.0; y += 7.0)
        p.drawLine(QPointF(100.0, y), QPointF(100.0, std::min(y + 4.0, bottom + 8.0)));
    QFont f = pageFont(9, false);
    p.setFont(f);
    p.setPen(QColor(0x42, 0x42, 0x42));
    const auto centred = [&](const QString& text, QPointF at) {
        p.drawText(QRectF(at.x() - 100, at.y() - 8, 200, 16), Qt::AlignCenter, text);
    };
    centred(QStringLiteral("X: ") + qs(core::formatFixed(width, 1)), {100.0, top - 14.0});
    // Moving the origin to the label's centre before turning makes the text rotate about itself,
    // reading upwards. The restore is needed for the caption below to be upright again.
    p.save();
    p.translate(left - 22.0, top + h / 2.0);
    p.rotate(-90);
    centred(QStringLiteral("Z: ") + qs(core::formatFixed(depth, 1)), {0, 0});
    p.restore();
    centred(QStringLiteral("VISTA A-A"), {100.0, 192.0});
    return image;
}

namespace {

// Every text the page prints, for the choice of faces.
std::vector<QString> pageTexts(const MillingPrintInput& in, const std::function<QString(const char*)>& tr)
{
    const MillingCartiglio& t = in.titleBlock;
    std::vector<QString> texts{
        qs(t.titolo),          qs(t.numeroDis),        qs(t.progetto),          qs(t.disegnatoDa),
        qs(t.scala),           qs(t.materiale),        qs(t.revisione),         qs(t.note),
        tr("fresa.cp_header"), tr("fresa.cp_topView"), tr("fresa.cp_frontView")};
    return texts;
}

// The page on `device`, whose layout it sets: A4 landscape, 12 pt margins.
void paintMillingPage(const MillingPrintInput& in, QPagedPaintDevice& device)
{
    // Without a translator the key itself is printed.
    const auto tr = [&](const char* key) { return qs(in.tr ? in.tr(key) : std::string(key)); };
    auto& fonts = ui::pdf::PdfFonts::instance();
    const ui::pdf::PdfTheme theme = fonts.themeForTexts(pageTexts(in, tr), ui::pdf::pdfLanguageCode());
    // What no loaded face draws prints as "?", never as an empty box.
    const auto safe = [&fonts](const std::string& text) { return fonts.safeText(qs(text)); };
    // Set before the painter starts, so that it holds for this page and the width and height read
    // below are those inside the margins.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(12, 12, 12, 12), QPageLayout::Point));
    QPainter p(&device);
    // Ten units per point for the PDF at 720 dpi; a printer at 600 dpi gives 8.33. Everything
    // below is therefore in points on either device.
    const double unitsPerPoint = device.logicalDpiX() / 72.0;
    p.scale(unitsPerPoint, unitsPerPoint);
    const QRectF page(0, 0, device.width() / unitsPerPoint, device.height() / unitsPerPoint);

    const double sectionWidth = 110.0, blockWidth = 130.0, gap = 6.0;
    // The two right-hand columns have fixed widths and the top view takes the rest: of about 818
    // pt, 818 - 110 - 130 - 12 leaves 566.
    const QRectF topBox(page.left(), page.top(), page.width() - sectionWidth - blockWidth - 2 * gap,
                        page.height());
    const QRectF sectionBox(topBox.right() + gap, page.top(), sectionWidth, page.height());
    const QRectF blockBox(sectionBox.right() + gap, page.top(), blockWidth, page.height());

    const QRectF topRoom = framedBox(p, topBox, tr("fresa.cp_topView"), theme);
    drawImageFitted(p, in.canvas, topRoom.adjusted(8, 8, -8, -8));

    const QRectF sectionRoom = framedBox(p, sectionBox, tr("fresa.cp_frontView"), theme);
    const QFont captionFont = pageFont(6, false, &theme);
    const double captionHeight = QFontMetricsF(captionFont).height();
    const QImage section = renderMillingSectionView(in.depth, in.width);
    // The bottom inset keeps the caption's line free: the caption ends 4 pt above the frame, and 6
    // pt separate it from the picture's room.
    drawImageFitted(p, section, sectionRoom.adjusted(6, 6, -6, -6 - captionHeight - 4));
    p.setFont(captionFont);
    p.setPen(QColor(0x54, 0x6E, 0x7A));
    p.drawText(
        QRectF(sectionBox.left(), sectionBox.bottom() - 4 - captionHeight, sectionBox.width(), captionHeight),
        Qt::AlignCenter,
        qs(core::formatFixed(in.width, 1)) + QStringLiteral(" × ") + qs(core::formatFixed(in.depth, 1))
            + QStringLiteral(" mm"));

    // The title block: header band, nine rows, the maker's footer.
    const QColor ink(0x37, 0x47, 0x4F);
    const QFont headFont = pageFont(7, true, &theme);
    const double head = QFontMetricsF(headFont).height() + 8.0;
    p.fillRect(QRectF(blockBox.left(), blockBox.top(), blockBox.width(), head), ink);
    p.setFont(headFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(blockBox.left() + 6, blockBox.top() + 4, blockBox.width() - 12, head - 8),
               Qt::AlignVCenter | Qt::AlignLeading, tr("fresa.cp_header"));
    const QFont footFont = pageFont(5, false, &theme);
    // Head and foot are both measured before the rows, which share what is left between them.
    const double foot = QFontMetricsF(footFont).height() + 6.0;
    p.fillRect(QRectF(blockBox.left(), blockBox.bottom() - foot, blockBox.width(), foot),
               QColor(0xCF, 0xD8, 0xDC));
    p.setFont(footFont);
    p.setPen(QColor(0x54, 0x6E, 0x7A));
    p.drawText(QRectF(blockBox.left(), blockBox.bottom() - foot + 3, blockBox.width(), foot - 6),
               Qt::AlignCenter, QStringLiteral("Torvamec"));

    const MillingCartiglio& t = in.titleBlock;
    // No decimals in the stock row, while the caption under the section shows one.
    const auto whole = [](double v) { return qs(core::formatFixed(v, 0)); };
    // Printed in this order. Only the title has a replacement text when empty. The count of nine
    // is repeated in the row height and in the loop: a tenth entry would not be printed, and with
    // eight the loop would read past the array.
    const std::pair<const char*, QString> rows[] = {
        {"fresa.cp_title", t.titolo.empty() ? tr("fresa.cp_defaultTitle") : safe(t.titolo)},
        {"fresa.cp_drawingNo", safe(t.numeroDis)},
        {"fresa.cp_project", safe(t.progetto)},
        {"fresa.cp_drawnBy", safe(t.disegnatoDa)},
        {"fresa.cp_material", safe(t.materiale)},
        {"fresa.cp_scale", safe(t.scala)},
        {"fresa.cp_revision", safe(t.revisione)},
        {"fresa.cp_stock", whole(in.width) + QStringLiteral("×") + whole(in.height) + QStringLiteral("×")
                               + whole(in.depth) + QStringLiteral(" mm")},
        {"fresa.cp_notes", safe(t.note)},
    };
    const double rowsTop = blockBox.top() + head;
    const double rowHeight = (blockBox.height() - head - foot) / 9.0;
    const QFont labelFont = pageFont(5, true, &theme), valueFont = pageFont(6, false, &theme);
    for (int i = 0; i < 9; ++i) {
        const double y = rowsTop + i * rowHeight;
        // Of the 130 pt column, 5 are left free on each side; the label takes 42 and the value the
        // remaining 78.
        const QRectF cell(blockBox.left() + 5, y + 2, blockBox.width() - 10, rowHeight - 4);
        p.setFont(labelFont);
        p.setPen(QColor(0x45, 0x5A, 0x64));
        p.drawText(QRectF(cell.left(), cell.top(), 42, cell.height()), Qt::AlignVCenter | Qt::AlignLeading,
                   tr(rows[i].first));
        p.setFont(valueFont);
        p.setPen(QColor(0x26, 0x32, 0x38));
        // Values wrap at words within their 78 pt; what still does not fit the row's height is
        // clipped by Qt.
        p.drawText(QRectF(cell.left() + 42, cell.top(), cell.width() - 42, cell.height()),
                   Qt::AlignVCenter | Qt::AlignLeading | Qt::TextWordWrap, rows[i].second);
        // Text and lines share the painter's one pen, so each round sets it anew before every use.
        // The ninth line falls on the footer's upper edge.
        p.setPen(QPen(QColor(0xB0, 0xBE, 0xC5), 0.3));
        p.drawLine(QPointF(blockBox.left() + 5, y + rowHeight), QPointF(blockBox.right() - 5, y + rowHeight));
    }
    // Drawn last, over the edges of the header and footer bands, with the pen the row lines
    // changed set back to the frame's.
    p.setPen(QPen(ink, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(blockBox);
}

}  // namespace

QByteArray buildMillingDrawingPdf(const MillingPrintInput& in)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer keeps a pointer to the buffer, so it lives in an inner block: it is gone
        // before the bytes are returned and before the buffer is destroyed.
        QPdfWriter writer(&buffer);
        // Must precede the painting, which derives its scale from the device's resolution.
        writer.setResolution(resolution);
        writer.setCreator(QStringLiteral("Dorvilex"));
        // The document's title is metadata and not drawn with a face, so it skips the "?"
        // replacement; an empty one gets the same default as the title row.
        writer.setTitle(in.titleBlock.titolo.empty() ? qs(in.tr ? in.tr("fresa.cp_defaultTitle")
                                                                : std::string("fresa.cp_defaultTitle"))
                                                     : qs(in.titleBlock.titolo));
        paintMillingPage(in, writer);
    }
    return bytes;
}

// The printer keeps its own resolution, to which the page's scale adapts. The painter ends inside
// the call, which finishes the job.
void printMillingDrawing(const MillingPrintInput& in, QPrinter& printer) { paintMillingPage(in, printer); }

}  // namespace dorvilex::milling_cad
