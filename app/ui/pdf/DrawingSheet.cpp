/*
 * Paints a one-page technical drawing sheet, with its frame, zone marks, views, notes and title
 * block, on a paged device or into a PDF. writeDrawingSheet and drawingSheetPdf only prepare the
 * output; paintDrawingSheet does the work for both. It loads the fonts, sets the page layout,
 * derives every box from DrawingSheetLayout in points, then paints frame, drawing area, side
 * views, notes and tables in that order. The helpers draw through SheetPainter, which turns points
 * into device pixels. Labels are looked up through a per-thread pointer to the current request, so
 * that pointer must be set before any label is asked for.
 */
#include "app/ui/pdf/DrawingSheet.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/pdf/PdfFonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cmath>

namespace dorvilex::ui::pdf {
namespace {

// Dots per inch of the PDF: one point is then 1200 / 72 = 16.67 device pixels. A device handed
// straight to paintDrawingSheet keeps its own resolution.
constexpr int kResolution = 1200;
const QColor kTitleGrey(0x55, 0x55, 0x55);

// The labels of the sheet being painted (one sheet per thread at a time).
thread_local const DrawingSheetRequest* t_request = nullptr;

// The request's own translator wins; without one, or outside a CurrentRequest, the global service
// answers.
QString tr(const char* key, const core::TrArgs& args = {})
{
    if (t_request && t_request->translate)
        return t_request->translate(QString::fromUtf8(key), args);
    return core::tr(QString::fromUtf8(key), args);
}

// Keeps the pointer valid for one scope and puts the former one back on each way out, early
// returns included. It stores an address only, so the request must outlive it.
struct CurrentRequest {
    explicit CurrentRequest(const DrawingSheetRequest& r) : previous(t_request) { t_request = &r; }
    ~CurrentRequest() { t_request = previous; }
    const DrawingSheetRequest* previous;
};

// Paints in points on a device that counts in its own pixels: fonts keep
// their point sizes, so glyph metrics stay those of the real print size.
class SheetPainter {
public:
    // One factor serves both axes, taken from the horizontal resolution. It is read once, so the
    // device's resolution must be final before this is built.
    SheetPainter(QPainter& p, QPaintDevice& device, const PdfTheme& theme)
        : m_p(p), m_device(device), m_theme(theme), m_k(device.logicalDpiX() / 72.0)
    {
    }
    double k() const { return m_k; }
    QRectF dev(const QRectF& r) const
    {
        return {r.x() * m_k, r.y() * m_k, r.width() * m_k, r.height() * m_k};
    }
    QFont font(double size, bool bold) const { return m_theme.font(size, bold); }
    // Measured against the device, so results are in its pixels; divide by k() before mixing them
    // with layout values, which are points.
    QFontMetricsF metrics(const QFont& f) const { return QFontMetricsF(f, &m_device); }
    double lineHeight(double size, bool bold) const { return metrics(font(size, bold)).height() / m_k; }

    void fillRect(const QRectF& r, const QColor& c = Qt::black) { m_p.fillRect(dev(r), c); }
    // Rules are filled rectangles centred on their coordinate: y = 100 with t = 0.4 covers 99.8 to
    // 100.2.
    void hLine(double x1, double x2, double y, double t) { fillRect({x1, y - t / 2, x2 - x1, t}); }
    void vLine(double x, double y1, double y2, double t) { fillRect({x - t / 2, y1, t, y2 - y1}); }
    void outline(const QRectF& r, double t)
    {
        hLine(r.left(), r.right(), r.top(), t);
        hLine(r.left(), r.right(), r.bottom(), t);
        vLine(r.left(), r.top(), r.bottom(), t);
        vLine(r.right(), r.top(), r.bottom(), t);
    }

    // One line, cut with "…" (or shrunk, with `shrink`) when too long.
    void line(const QRectF& r, const QString& text, double size, bool bold, Qt::Alignment align,
              bool shrink = false, const QColor& colour = Qt::black)
    {
        if (text.isEmpty())
            return;
        QFont f = font(size, bold);
        const QRectF d = dev(r);
        m_p.setPen(colour);
        if (shrink) {
            // Shrunk to the box both ways, by the ink of this very text: the
            // line of an Arabic face is twice a Latin one's, and the value's
            // own glyphs are what must fit between the row's rules.
            const QRectF ink = metrics(f).tightBoundingRect(text);
            const double width = metrics(f).horizontalAdvance(text);
            double factor = 1.0;
            // The 0.98 leaves a little air: a text of 200 in a box of 100 gets the factor 0.49, so
            // size 6.5 becomes about 3.2.
            if (width > d.width() && width > 0)
                factor = d.width() / width * 0.98;
            // The height asks for 10% more than the ink, and the smaller of the two factors wins:
            // ink of 10 in a box of 8.8 needs 11, hence 0.8.
            if (ink.height() * 1.1 > d.height() && ink.height() > 0)
                factor = std::min(factor, d.height() / (ink.height() * 1.1));
            // The size stops falling at 2 points, even if the text is still wider than its box;
            // this branch never cuts text.
            if (factor < 1.0)
                f.setPointSizeF(std::max(2.0, size * factor));
            m_p.setFont(f);
            // Measured again because the size may have changed. The rectangle is relative to the
            // baseline, so its top is negative for ink above it; subtracting that top below turns
            // the wanted ink top into a baseline: 500 - (-80) = 580.
            const QRectF shown = metrics(f).tightBoundingRect(text);
            const double top = align & Qt::AlignBottom ? d.bottom() - shown.height() * 1.05
                               : align & Qt::AlignTop  ? d.top() + shown.height() * 0.05
                                                       : d.center().y() - shown.height() / 2;
            // Only the vertical part of `align` counts here: shrunk text starts at the left edge
            // of its box.
            m_p.drawText(QPointF(d.left(), top - shown.top()), text);
            return;
        }
        // Elided to the box width in device pixels. The height is not checked, and TextDontClip
        // lets glyphs taller than the box show in full.
        const QString shown = metrics(f).elidedText(text, Qt::ElideRight, d.width());
        m_p.setFont(f);
        m_p.drawText(d, int(align) | Qt::TextSingleLine | Qt::TextDontClip, shown);
    }

    // Wrapped text of at most `maxLines` lines (0: as many as fit), each line
    // `spacing` times its height apart; answers the height used in points.
    double paragraph(const QRectF& r, const QString& text, double size, bool bold, int maxLines,
                     Qt::Alignment align, double spacing = 1.0, bool measureOnly = false)
    {
        if (text.isEmpty())
            return 0;
        const QFont f = font(size, bold);
        const QRectF d = dev(r);
        // Given the device, the layout works in the same pixels as `d`; without it, line widths
        // and heights would not match the box.
        QTextLayout layout(text, f, &m_device);
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        int lines = 0;
        double last = 0;
        while (true) {
            QTextLine l = layout.createLine();
            if (!l.isValid())
                break;
            l.setLineWidth(d.width());
            // The first line is accepted even when taller than the box, so a text that is not
            // empty yields at least one line. The 0.01 absorbs rounding when a box was sized from
            // an earlier measurement.
            if ((maxLines > 0 && lines == maxLines) || (lines > 0 && y + l.height() > d.height() + 0.01)) {
                // A created line stays part of the layout, so the surplus one is moved out of the
                // way instead of being removed.
                l.setNumColumns(0);
                l.setPosition(QPointF(0, 1e9));
                break;
            }
            l.setPosition(QPointF(0, y));
            // `last` is the bottom of the last accepted line, without the extra spacing after it:
            // three lines of 100 at spacing 1.5 start at 0, 150 and 300 and give 400, not 450.
            last = y + l.height();
            y += l.height() * spacing;
            ++lines;
        }
        layout.endLayout();
        // Measuring runs the same layout as drawing, so callers can ask for the height first,
        // place the box, then draw with the same line breaks.
        if (!measureOnly) {
            m_p.setPen(Qt::black);
            // Only the laid-out lines are drawn: the overflow was parked far below.
            m_p.save();
            // Intersecting keeps the clip already set for the sheet; the default operation would
            // replace it.
            m_p.setClipRect(QRectF(d.left(), d.top(), d.width(), last + 1), Qt::IntersectClip);
            layout.draw(&m_p, d.topLeft());
            m_p.restore();
        }
        return last / m_k;
    }

    void picture(const QRectF& r, const QImage& image) { m_p.drawImage(dev(r), image); }
    QPainter& painter() { return m_p; }

private:
    QPainter& m_p;
    QPaintDevice& m_device;
    const PdfTheme& m_theme;
    double m_k;
};

// The largest rectangle of the picture's proportions inside `space`, centred; small pictures are
// enlarged too. A 200 x 100 picture in 64 x 16 gets min(0.32, 0.16) and becomes 32 x 16. A size
// without area answers the whole space, which avoids a division by zero.
QRectF fitted(const QRectF& space, QSizeF size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return space;
    const double s = std::min(space.width() / size.width(), space.height() / size.height());
    const QSizeF shown(size.width() * s, size.height() * s);
    return {space.center().x() - shown.width() / 2, space.center().y() - shown.height() / 2, shown.width(),
            shown.height()};
}

QRectF halfLeft(const QRectF& r) { return {r.left(), r.top(), r.width() / 2, r.height()}; }
QRectF halfRight(const QRectF& r) { return {r.center().x(), r.top(), r.width() / 2, r.height()}; }

void viewBox(SheetPainter& sp, const QRectF& rect, const QString& title, const SheetPicture& pic,
             double scale)
{
    QRectF inner = rect.adjusted(6, 6, -6, -6);
    if (!title.isEmpty()) {
        sp.line({inner.left(), inner.top(), inner.width(), 6.5 * 1.4}, title, 6.5, true,
                Qt::AlignLeft | Qt::AlignTop, false, kTitleGrey);
        // The title line is 6.5 * 1.4 = 9.1 high, so the picture starts 0.4 below it.
        inner.setTop(inner.top() + 9.5);
    }
    QImage image;
    // Missing or unreadable picture data leaves the box with its title alone; the sheet is still
    // printed.
    if (!image.loadFromData(pic.png, "PNG"))
        return;
    const auto px = pngPixelSize(pic.png);
    QRectF target = fitted(inner, QSizeF(image.size()));
    // True scale needs all of these values. 2000 px at 10 px per mm are 200 mm of part; at scale
    // 0.5 they take 100 mm of paper, about 283 points.
    if (px && px->width() >= 1 && px->height() >= 1 && pic.pxPerMm > 0 && scale > 0) {
        const double w = px->width() / pic.pxPerMm * scale * kPointsPerMm;
        const double h = px->height() / pic.pxPerMm * scale * kPointsPerMm;
        // A picture too large at its true scale, in either direction, keeps the fitted target and
        // is then no longer to scale.
        if (w <= inner.width() + 1e-6 && h <= inner.height() + 1e-6)
            target = QRectF(inner.center().x() - w / 2, inner.center().y() - h / 2, w, h);
    }
    sp.picture(target, image);
}

bool drawContent(SheetPainter& sp, const QRectF& area, const SheetContent& content,
                 const std::function<bool(double)>& progress)
{
    const QRectF inner = area.adjusted(6, 6, -6, -6);
    QPainter& p = sp.painter();
    p.save();
    // The clip is set before the painter is moved and scaled, because dev() gives plain device
    // coordinates. It replaces the sheet's clip until the restore below.
    p.setClipRect(sp.dev(inner));
    p.translate(sp.dev(inner).topLeft());
    // Device pixels per millimetre of paper, 1200 / 25.4 = 47.24 in the PDF; after this scale the
    // content can draw in millimetres.
    const double perMm = sp.k() * kPointsPerMm;
    p.scale(perMm, perMm);
    const bool done
        = content(p, QSizeF(inner.width() / kPointsPerMm, inner.height() / kPointsPerMm), progress);
    // Runs for stopped content as well, so the caller gets its own transform and clip back. The
    // content must balance its own save() and restore() calls, or this one undoes the wrong state.
    p.restore();
    return done;
}

void sheetFrame(SheetPainter& sp, const DrawingSheetLayout& L, bool with3d)
{
    const double W = L.W, H = L.H;
    // Centred on the edge of the usable area, so the sheet's clip leaves the inner half of this
    // line visible.
    sp.outline({0, 0, W, H}, 0.4);
    sp.outline(L.frame(), 0.9);
    // Seven ticks part the border into eight columns; the 0.2 centres each tick on its division.
    // With W = 824 a column is 100 wide and the first tick covers 111.8 to 112.2. zoneLabels
    // divides the border the same way, so the two must change together.
    for (int j = 1; j <= 7; ++j) {
        const double x = j * (W - 24) / 8 + 12 - 0.2;
        sp.fillRect({x, 0, 0.4, 12});
        sp.fillRect({x, H - 12, 0.4, 12});
    }
    for (int j = 1; j <= 5; ++j) {
        const double y = j * (H - 24) / 6 + 12 - 0.2;
        sp.fillRect({0, y, 12, 0.4});
        sp.fillRect({W - 12, y, 12, 0.4});
    }
    sp.outline(L.titleBlock(), 0.9);
    sp.outline(L.revisionTable(), 0.9);
    sp.outline(L.tolerancesStrip(), 0.4);
    const QRectF d = L.drawingArea();
    // Only the right and bottom edges are needed: the other two lie on the frame drawn above.
    sp.vLine(d.right(), d.top(), d.bottom(), 0.4);
    sp.hLine(d.left(), d.right(), d.bottom(), 0.4);
    if (with3d)
        sp.hLine(L.view3dBox().left(), L.view3dBox().right(), L.view3dBox().top(), 0.4);
}

void zoneLabels(SheetPainter& sp, const DrawingSheetLayout& L)
{
    for (int n = 1; n <= 8; ++n) {
        // The middle of column n: with W = 824, column 1 is centred on 62 and its label box runs
        // from 56 to 68. Each number is printed in the top and the bottom border.
        const double cx = (n - 0.5) * (L.W - 24) / 8 + 12;
        for (double top : {2.0, L.H - 10})
            sp.line({cx - 6, top, 12, 8}, QString::number(n), 6, false, Qt::AlignCenter);
    }
    for (int k = 1; k <= 6; ++k) {
        // Rows are lettered A to F downwards, in both side borders.
        const double cy = (k - 0.5) * (L.H - 24) / 6 + 12;
        for (double left : {0.0, L.W - 12})
            sp.line({left, cy - 4, 12, 8}, QString(QChar(u'A' + k - 1)), 6, false, Qt::AlignCenter);
    }
}

void revisionTable(SheetPainter& sp, const QRectF& r, const TitleBlockFields& t, const QDate& date)
{
    const double w = r.width();
    // The four fixed columns add up to 178 and the description takes the rest, 202 in a table 380
    // wide, so the widths fill the table exactly.
    const double widths[5] = {28, w - 178, 40, 60, 50};
    // Three equal rows in the 40 points that DrawingSheetLayout::revisionTable gives. The top row
    // stays blank, the values go in the middle and the headings at the bottom.
    const double rowH = 40.0 / 3;
    const QString values[5] = {t.revisione, t.descrizioneRevisione, t.zonaRevisione,
                               date.toString(QStringLiteral("dd/MM/yyyy")), drawerInitials(t.disegnatoDa)};
    const QString heads[5] = {QStringLiteral("REV."), tr("lathe.cp_revDesc"), tr("lathe.cp_zone"),
                              tr("lathe.cp_date"), tr("lathe.cp_drawn")};
    double x = r.left();
    for (int c = 0; c < 5; ++c) {
        const Qt::Alignment align = c == 1 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
        const QRectF valueCell(x + 3, r.top() + rowH, widths[c] - 6, rowH);
        const QRectF headCell(x + 3, r.top() + 2 * rowH, widths[c] - 6, rowH);
        sp.line(valueCell, boundPdfText(values[c]), 6.5, false, align);
        sp.line(headCell, heads[c], 5.5, true, align);
        x += widths[c];
        // `x` is already at the column's right edge here. The last column needs no rule, since the
        // outline from sheetFrame closes it.
        if (c < 4)
            sp.vLine(x, r.top(), r.bottom(), 0.4);
    }
    for (int j = 1; j <= 2; ++j)
        sp.hLine(r.left(), r.right(), r.top() + j * rowH, 0.4);
}

void titleBlock(SheetPainter& sp, const QRectF& r, const TitleBlockFields& given, const QString& fileName,
                const QString& scaleText, const QByteArray& logo, const QDate& date, PdfScript script)
{
    PdfFonts& fonts = PdfFonts::instance();
    // Replaces characters that no loaded font covers. It relies on paintDrawingSheet having loaded
    // the theme: while no font set is loaded, every character counts as covered.
    auto safe = [&](const QString& s) { return fonts.safeText(boundPdfText(s)); };
    const double x = r.left(), y = r.top(), w = r.width();
    const QString company = given.azienda.trimmed().isEmpty() ? defaultCompanyText() : safe(given.azienda);
    // The footer grows with the script's line height and the rows between it and the 22-point
    // header give way. Latin: 1.362 * 2 * 4.6 + 3 = 15.53, leaving h = 80.47; Arabic: 22.43,
    // leaving 73.57.
    const double f = titleBlockFooterHeight(script);
    const double b = y + 22;
    const double h = 118 - 22 - f;

    QImage logoImage;
    // Without a readable logo its cell stays blank; the company name keeps its place beside it.
    if (logoImage.loadFromData(logo))
        sp.picture(fitted(QRectF(x + 3, y + 3, 64, 16), QSizeF(logoImage.size())), logoImage);
    sp.line({x + 70, y, w - 70, 22}, company, 11, true, Qt::AlignCenter);

    // The request's scale text overrides the field typed in the title block, unless it is blank.
    const QString scale = scaleText.trimmed().isEmpty() ? given.scala : scaleText;
    const std::pair<const char*, QString> left[7]
        = {{"lathe.cp_drawn", given.disegnatoDa},
           {"lathe.cp_checked", given.controllato},
           {"lathe.cp_approved", given.approvato},
           {"lathe.cp_date", date.toString(QStringLiteral("dd/MM/yyyy"))},
           {"lathe.cp_scale", scale},
           {"lathe.cp_material", given.materiale},
           {"lathe.cp_treatment", given.trattamento}};
    const double lh = h / 7;
    for (int j = 0; j < 7; ++j) {
        const QRectF row(x + 3, b + j * lh, 108 - 6, lh);
        const QString label = tr(left[j].first);
        // Measured in the font the label is drawn with, so the value can start 3 points after it
        // whatever the language.
        const double labelW = sp.metrics(sp.font(5, false)).horizontalAdvance(label) / sp.k();
        sp.line({row.left(), row.top(), std::min(labelW + 0.5, row.width()), row.height()}, label, 5, false,
                Qt::AlignLeft | Qt::AlignVCenter);
        const double vx = row.left() + labelW + 3;
        // Values shrink to fit instead of being cut. The minimum of 1 keeps the box width positive
        // when a long label takes up the row.
        sp.line({vx, row.top(), std::max(1.0, row.right() - vx), row.height()},
                safe(left[j].second.trimmed()), 6.5, true, Qt::AlignLeft | Qt::AlignVCenter, true);
        if (j > 0)
            sp.hLine(x, x + 108, b + j * lh, 0.4);
    }

    // What the 108-point left column and the 112-point right column leave: in a block 380 wide,
    // 160 less the margins, 152.
    const QRectF middle = QRectF(x + 108, b, w - 108 - 112, h).adjusted(4, 4, -4, -4);
    const QString title = safe(given.titolo).toUpper();
    const QString project = given.progetto.trimmed().isEmpty()
                                ? QString()
                                : tr("lathe.cp_project") + QStringLiteral(": ") + safe(given.progetto);
    // Title and project are measured first, without drawing, because the top of the pair depends
    // on both heights.
    const double th = sp.paragraph(middle, title, 13, true, 3, Qt::AlignHCenter, 1.0, true);
    // Includes the 3-point gap under the title, so an absent project takes no room at all.
    const double ph
        = project.isEmpty() ? 0 : 3 + sp.paragraph(middle, project, 7, false, 2, Qt::AlignHCenter, 1.0, true);
    // Centres the pair vertically; if it is taller than the space it starts at the top instead of
    // rising into the header.
    const double top = middle.top() + std::max(0.0, (middle.height() - th - ph) / 2);
    // The extra point of height keeps rounding from dropping the last line that was measured.
    sp.paragraph({middle.left(), top, middle.width(), th + 1}, title, 13, true, 3, Qt::AlignHCenter);
    if (!project.isEmpty())
        sp.paragraph({middle.left(), top + th + 3, middle.width(), ph}, project, 7, false, 2,
                     Qt::AlignHCenter);

    const std::pair<const char*, QString> right[4] = {{"lathe.cp_client", given.cliente},
                                                      {"lathe.cp_clientDrawingNo", given.numeroDisCliente},
                                                      {"lathe.cp_drawingNo", given.numeroDis},
                                                      {"lathe.cp_rev", given.revisione}};
    const double rx = x + w - 112;
    const double rh = h / 4;
    for (int j = 0; j < 4; ++j) {
        const QRectF cell(rx + 3, b + j * rh + 2, 112 - 6, rh - 3);
        const double labelH = std::min(sp.lineHeight(5, false), cell.height() * 0.4);
        sp.line({cell.left(), cell.top(), cell.width(), labelH}, tr(right[j].first), 5, false,
                Qt::AlignLeft | Qt::AlignTop);
        sp.line(
            {cell.left(), cell.top() + labelH + 2, cell.width(), std::max(1.0, cell.height() - labelH - 2)},
            safe(right[j].second.trimmed()), 7.5, true, Qt::AlignLeft | Qt::AlignBottom, true);
        if (j > 0)
            sp.hLine(rx, rx + 112, b + j * rh, 0.4);
    }

    // The two insets of 1.5 are the 3 points that titleBlockFooterHeight adds, so exactly two
    // lines of 4.6-point text remain.
    const QRectF footer = QRectF(x, y + 118 - f, w, f).adjusted(4, 1.5, -4, -1.5);
    const QString fileText
        = tr("lathe.cp_fileName") + QLatin1Char(' ') + fonts.safeText(boundPdfText(fileName));
    // The file name takes its own width up to half the footer and is cut beyond that; the spare
    // point keeps a name that fits from being elided.
    const double fileW = std::min(footer.width() / 2,
                                  sp.metrics(sp.font(4.6, false)).horizontalAdvance(fileText) / sp.k() + 1);
    const QRectF propertyBox(footer.left(), footer.top(), footer.width() - fileW - 6, footer.height());
    const QString property = tr("lathe.cp_property", {{"azienda", company}});
    // Measured, then drawn centred, so a notice of one line sits in the middle of the footer.
    const double pH = sp.paragraph(propertyBox, property, 4.6, false, 2, Qt::AlignLeft, 1.0, true);
    sp.paragraph({propertyBox.left(), propertyBox.center().y() - pH / 2, propertyBox.width(), pH + 0.5},
                 property, 4.6, false, 2, Qt::AlignLeft);
    sp.line({footer.right() - fileW, footer.top(), fileW, footer.height()}, fileText, 4.6, false,
            Qt::AlignRight | Qt::AlignVCenter);

    // The inner rules only; the outline comes from sheetFrame. The logo divider stops at the
    // header, the two column dividers at the footer.
    sp.hLine(x, x + w, b, 0.4);
    sp.vLine(x + 70, y, b, 0.4);
    sp.hLine(x, x + w, y + 118 - f, 0.4);
    sp.vLine(x + 108, b, b + h, 0.4);
    sp.vLine(x + w - 112, b, b + h, 0.4);
}

}  // namespace

// paintDrawingSheet picks its fonts from these values, so a field missing here would not get the
// font of its script loaded on its account.
std::vector<QString> TitleBlockFields::inOrder() const
{
    return {titolo,
            numeroDis,
            progetto,
            disegnatoDa,
            scala,
            materiale,
            revisione,
            note,
            logoPath.value_or(QString()),
            azienda,
            cliente,
            numeroDisCliente,
            controllato,
            approvato,
            trattamento,
            tolleranze,
            descrizioneRevisione,
            zonaRevisione};
}

// Bottom right corner of the frame. The height of 118 is repeated in the titleBlock painter, and
// both must agree.
QRectF DrawingSheetLayout::titleBlock() const
{
    const QRectF f = frame();
    return {f.right() - titleBlockWidth(), f.bottom() - 118, titleBlockWidth(), 118};
}

QRectF DrawingSheetLayout::revisionTable() const
{
    const QRectF t = titleBlock();
    return {t.left(), t.top() - 40, titleBlockWidth(), 40};
}

QRectF DrawingSheetLayout::tolerancesStrip() const
{
    const QRectF f = frame();
    return {f.left(), f.bottom() - 24, f.width() - titleBlockWidth(), 24};
}

// Left of the title block and revision table, from the table's top down to the tolerances strip:
// 118 + 40 - 24 = 134 points high.
QRectF DrawingSheetLayout::notesBox() const
{
    const QRectF f = frame();
    const double top = revisionTable().top();
    return {f.left(), top, f.width() - titleBlockWidth(), f.bottom() - 24 - top};
}

// Ends at the side column, which is narrower than the title block: for a block of 380, 0.66 gives
// 250.8, capped to 250.
QRectF DrawingSheetLayout::drawingArea() const
{
    const QRectF f = frame();
    return {f.left(), f.top(), f.width() - sideWidth(), revisionTable().top() - f.top()};
}

QRectF DrawingSheetLayout::sideColumn() const
{
    const QRectF f = frame();
    return {f.right() - sideWidth(), f.top(), sideWidth(), revisionTable().top() - f.top()};
}

QRectF DrawingSheetLayout::view3dBox() const
{
    const QRectF s = sideColumn();
    return {s.left(), s.top() + s.height() / 2, s.width(), s.height() / 2};
}

// A single word, or nothing, is returned trimmed but otherwise unchanged.
QString drawerInitials(const QString& name)
{
    const QString trimmed = name.trimmed();
    const QStringList parts = trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.size() <= 1)
        return trimmed;
    QStringList letters;
    // A character outside the basic plane takes two UTF-16 units; taking one would leave half a
    // character. Empty parts were skipped, so part[0] exists.
    for (const QString& part : parts)
        letters << part.left(QChar::isHighSurrogate(part[0].unicode()) ? 2 : 1).toUpper();
    return letters.join(QLatin1Char('.'));
}

// No public web address is ours to print, so the product name stands alone.
QString defaultCompanyText() { return QStringLiteral("Dorvilex"); }

// Answers none on success, otherwise the reason; "cancelled" covers a stop asked for by `progress`
// as well as content that answered false.
std::optional<QString> paintDrawingSheet(const DrawingSheetRequest& request, QPagedPaintDevice& device,
                                         const std::function<bool(double)>& progress)
{
    const CurrentRequest current(request);
    // Without a progress function the work always goes on.
    auto report = [&](double f) { return !progress || progress(f); };
    const QString language = request.language.isEmpty() ? pdfLanguageCode() : request.language;
    const PdfScript script = pdfScriptForLanguage(language);
    // The theme comes first: what counts as covered depends on the fonts it loaded.
    const PdfTheme theme = PdfFonts::instance().themeForTexts(request.titleBlock.inOrder(), language);
    // A stop here leaves the device untouched.
    if (!report(0.02))
        return QStringLiteral("cancelled");
    // The layout must be set before the painter begins, and the usable size is read back from the
    // device afterwards, so the geometry follows the page it really has.
    if (!device.setPageLayout(pdfPageLayout(request.paper, request.orientation, 10)))
        return QStringLiteral("the page size was refused");
    QPainter p;
    if (!p.begin(&device))
        return QStringLiteral("the page could not be started");
    p.setRenderHint(QPainter::Antialiasing);
    SheetPainter sp(p, device, theme);
    const QSizeF usable = device.pageLayout().paintRect(QPageLayout::Point).size();
    const DrawingSheetLayout L{usable.width(), usable.height()};
    // An empty picture counts as none, so the side views then get the whole column.
    const bool has3d = request.view3d && !request.view3d->isEmpty();
    const TitleBlockFields& t = request.titleBlock;

    p.save();
    p.setClipRect(sp.dev({0, 0, L.W, L.H}));
    sheetFrame(sp, L, has3d);
    zoneLabels(sp, L);

    bool finished = true;
    if (request.content) {
        // The content's progress of 0 to 1 becomes 0.05 to 0.90 of the whole: 0.5 is reported as
        // 0.475. The answer is passed back so the content knows when to stop.
        finished = drawContent(sp, L.drawingArea(), request.content,
                               [&](double f) { return report(0.05 + 0.85 * std::clamp(f, 0.0, 1.0)); });
    } else {
        viewBox(sp, L.drawingArea(), QString(), request.main, request.drawingScale);
    }
    // The painter is closed properly, but part of the page may already have reached the output;
    // callers must go by the returned text, not by whether bytes exist.
    if (!finished) {
        p.restore();
        p.end();
        return QStringLiteral("cancelled");
    }

    // The 3D view takes the lower half of the side column, leaving the upper half to the side
    // views.
    const QRectF sideArea
        = has3d ? QRectF(L.sideColumn().topLeft(), QSizeF(L.sideWidth(), L.sideColumn().height() / 2))
                : L.sideColumn();
    const QString viewWord = tr("lathe.cp_view") + QLatin1Char(' ');
    const QString a = request.firstLetter.isEmpty() ? QStringLiteral("A") : request.firstLetter;
    const QString bl = request.secondLetter.isEmpty() ? QStringLiteral("B") : request.secondLetter;
    // The second side view appears only beside a first one, and it borrows the first one's pixels
    // per millimetre, so both are drawn for the same scale.
    if (!request.side.png.isEmpty()) {
        if (request.secondSide && !request.secondSide->isEmpty()) {
            viewBox(sp, halfLeft(sideArea), viewWord + a, request.side, request.drawingScale);
            viewBox(sp, halfRight(sideArea), viewWord + bl, {*request.secondSide, request.side.pxPerMm},
                    request.drawingScale);
            sp.vLine(sideArea.center().x(), sideArea.top(), sideArea.bottom(), 0.4);
        } else {
            viewBox(sp, sideArea, viewWord + a, request.side, request.drawingScale);
        }
    }
    // With both scale values zero the 3D picture is always fitted to its box.
    if (has3d)
        viewBox(sp, L.view3dBox(), tr("lathe.cp_view3d"), {*request.view3d, 0}, 0);

    const QRectF notes = L.notesBox().adjusted(6, 4, -6, -2);
    sp.line({notes.left(), notes.top(), notes.width(), sp.lineHeight(6.5, true)}, tr("lathe.cp_notes"), 6.5,
            true, Qt::AlignLeft | Qt::AlignTop);
    const QString note = boundPdfText(t.note, 2000, true);
    // The heading is printed in any case, leaving a labelled space when there is no note.
    if (!note.trimmed().isEmpty()) {
        const double top = notes.top() + sp.lineHeight(6.5, true) + 2;
        // No line limit: at spacing 1.5 as many lines as the box holds are printed and the rest is
        // dropped.
        sp.paragraph({notes.left(), top, notes.width(), notes.bottom() - top}, note, 7, false, 0,
                     Qt::AlignLeft, 1.5);
    }

    const QRectF strip = L.tolerancesStrip().adjusted(6, 3, -6, -3);
    const QString tolerances = boundPdfText(t.tolleranze);
    // Measured in the font it is drawn with; the value takes at most half the strip and the label
    // gets what remains, less a gap of 6.
    const double tolW = std::min(strip.width() / 2,
                                 sp.metrics(sp.font(7, true)).horizontalAdvance(tolerances) / sp.k() + 1);
    sp.line({strip.left(), strip.top(), strip.width() - tolW - 6, strip.height()}, tr("lathe.cp_tolerances"),
            5.5, false, Qt::AlignLeft | Qt::AlignVCenter);
    sp.line({strip.right() - tolW, strip.top(), tolW, strip.height()}, tolerances, 7, true,
            Qt::AlignRight | Qt::AlignVCenter);

    revisionTable(sp, L.revisionTable(), t, request.date);
    titleBlock(sp, L.titleBlock(), t, request.fileName, request.scaleText, request.logo, request.date,
               script);
    p.restore();
    if (!p.end())
        return QStringLiteral("the page could not be written");
    // The sheet is finished, so the answer to this last report is ignored.
    report(1.0);
    return std::nullopt;
}

std::optional<QString> writeDrawingSheet(const DrawingSheetRequest& request, QIODevice& out,
                                         const std::function<bool(double)>& progress)
{
    QPdfWriter writer(&out);
    // Must come before painting, because SheetPainter takes its scale from the writer's
    // resolution.
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("Dorvilex"));
    writer.setTitle(boundPdfText(request.titleBlock.titolo));
    return paintDrawingSheet(request, writer, progress);
}

QByteArray drawingSheetPdf(const DrawingSheetRequest& request)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A returned text means failure, so bytes already in the buffer are discarded and no partial
    // PDF gets out.
    if (writeDrawingSheet(request, buffer))
        return {};
    return bytes;
}

}  // namespace dorvilex::ui::pdf
