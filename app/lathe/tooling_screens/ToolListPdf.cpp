/*
 * Lays out a table of tools on A4 pages and paints it on a paged device, either a PDF writer that
 * fills a byte array or a printer the user has accepted. The layout is worked out in points from
 * font metrics, and is turned into device units only at the moment of drawing. Column widths and
 * the number of rows per page are settled once before the first page, so all pages share the same
 * grid.
 */
#include "app/lathe/tooling_screens/ToolListPdf.h"

#include "app/ui/pdf/PdfFonts.h"
#include "app/ui/pdf/PdfPage.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace dorvilex::lathe::tooling_screens {
namespace {

constexpr double kMargin = 24.0;
constexpr double kPadX = 4.0;
constexpr double kPadY = 3.0;

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The faces of the interface's script and of every script the machine and
// tool names hold, embedded from their files.
ui::pdf::PdfTheme toolListTheme(const tooling::ToolListDocument& document)
{
    std::vector<QString> texts{qs(document.machineName)};
    for (const auto& row : document.rows)
        texts.push_back(qs(row[1]));  // the "Nome" column
    return ui::pdf::PdfFonts::instance().themeForTexts(texts, ui::pdf::pdfLanguageCode());
}

// Painting happens in points whatever the device's resolution.
struct Points {
    double scale;
    double operator()(double pt) const { return pt * scale; }
};

}  // namespace

int paintToolList(QPagedPaintDevice& device, const tooling::ToolListDocument& document)
{
    // The layout has to be set before the painter begins, because the page size read below and the
    // first page both depend on it.
    device.setPageLayout(ui::pdf::pdfPageLayout(ui::pdf::PdfPaper::A4, QPageLayout::Portrait, kMargin));
    const ui::pdf::PdfTheme theme = toolListTheme(document);
    auto pdfFont = [&](double points, bool bold) { return theme.font(points, bold); };
    QPainter p(&device);
    if (!p.isActive())
        return 0;
    // At 300 dots per inch the factor is 300 / 72, about 4.17, so a padding of 3 points becomes
    // 12.5 device units.
    const Points pt{device.logicalDpiY() / 72.0};
    // The painter's origin is the paintable area's corner, inside the margins.
    const QSizeF page = device.pageLayout().paintRect(QPageLayout::Point).size();
    const double width = page.width();
    const double height = page.height();

    const QFont titleFont = pdfFont(18, true);
    const QFont subtitleFont = pdfFont(12, false);
    const QFont headFont = pdfFont(9, true);
    const QFont cellFont = pdfFont(8, false);
    const QFont footFont = pdfFont(9, false);
    // Metrics in points: fonts are sized in points, the device may count in pixels.
    auto metrics = [&](const QFont& f) { return QFontMetricsF(f, &device); };
    // The inverse of pt: metrics come back in device units and must be divided before they are
    // added to lengths in points.
    auto inPoints = [&](double deviceUnits) { return deviceUnits / pt.scale; };

    const auto& columns = tooling::toolListColumns();
    std::vector<double> widths(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Each column starts as wide as its heading in the bold face and grows to its longest
        // cell. Every row must therefore have at least as many cells as there are columns.
        double w = inPoints(metrics(headFont).horizontalAdvance(qs(columns[c])));
        for (const auto& row : document.rows)
            w = std::max(w, inPoints(metrics(cellFont).horizontalAdvance(qs(row[c]))));
        widths[c] = w + 2 * kPadX;
    }
    double natural = 0;
    for (double w : widths)
        natural += w;
    // Stretches or shrinks all columns by one factor so that they fill the page exactly. With 547
    // points of width and 400 wanted, a column of 80 becomes 109.4. If more was wanted than there
    // is, the columns shrink and long texts are cut with an ellipsis when drawn.
    for (double& w : widths)
        w *= width / natural;

    const double headRowHeight = inPoints(metrics(headFont).height()) + 2 * kPadY;
    const double rowHeight = inPoints(metrics(cellFont).height()) + 2 * kPadY;
    const double titleHeight = inPoints(metrics(titleFont).height());
    const double subtitleHeight = inPoints(metrics(subtitleFont).height());
    // These gaps add up to 20 points and must match the steps y takes while a page is drawn (4,
    // then 2, then 2 + 12). Otherwise the rows per page no longer fit the space left.
    const double headerHeight = titleHeight + 4 + subtitleHeight + 4 + 12;
    const double footerHeight = 8 + inPoints(metrics(footFont).height());
    // At least one row per page, even if the page is too low for it, so that the division below
    // cannot be by zero.
    const int perPage
        = std::max(1, static_cast<int>((height - headerHeight - footerHeight - headRowHeight) / rowHeight));
    const int rows = static_cast<int>(document.rows.size());
    // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages. An empty list still gives one
    // page with the headings and the footer.
    const int pages = std::max(1, (rows + perPage - 1) / perPage);

    // Draws one table row with its top at y, and serves the heading row and the tool rows alike,
    // so their borders line up.
    auto cells = [&](double y, double h, const auto& texts, const QFont& font, bool head) {
        double x = 0;
        p.setFont(font);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const QRectF cell(pt(x), pt(y), pt(widths[c]), pt(h));
            // The grey goes down before the border, which it would otherwise half cover.
            if (head)
                p.fillRect(cell, QColor(0xE0, 0xE0, 0xE0));
            p.setPen(QPen(Qt::black, pt(1.0)));
            p.drawRect(cell);
            const QRectF inner = cell.adjusted(pt(kPadX), pt(kPadY), -pt(kPadX), -pt(kPadY));
            p.drawText(inner, (head ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                       metrics(font).elidedText(qs(texts[c]), Qt::ElideRight, inner.width()));
            x += widths[c];
        }
    };

    for (int page = 0; page < pages; ++page) {
        // The device already stands on its first page when painting begins, so a new one is asked
        // for only from the second on.
        if (page > 0)
            device.newPage();
        double y = 0;
        p.setPen(Qt::black);
        p.setFont(titleFont);
        p.drawText(QRectF(0, pt(y), pt(width), pt(titleHeight)), Qt::AlignLeft | Qt::AlignVCenter,
                   qs(tooling::kToolListTitle));
        y += titleHeight + 4;
        p.setFont(subtitleFont);
        p.setPen(QColor(0x42, 0x42, 0x42));
        p.drawText(QRectF(0, pt(y), pt(width), pt(subtitleHeight)), Qt::AlignLeft | Qt::AlignVCenter,
                   qs(tooling::toolListSubtitle(document.machineName, document.channel)));
        y += subtitleHeight + 2;
        p.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), pt(0.5)));
        p.drawLine(QPointF(0, pt(y)), QPointF(pt(width), pt(y)));
        y += 2 + 12;

        cells(y, headRowHeight, columns, headFont, true);
        y += headRowHeight;
        const int first = page * perPage;
        const int last = std::min(rows, first + perPage);
        for (int r = first; r < last; ++r) {
            cells(y, rowHeight, document.rows[static_cast<std::size_t>(r)], cellFont, false);
            y += rowHeight;
        }
        p.setFont(footFont);
        p.setPen(QColor(0x75, 0x75, 0x75));
        // The footer follows the last row by 8 points, so on a page that is not full it moves up
        // with the table.
        p.drawText(QRectF(0, pt(y + 8), pt(width), pt(footerHeight)), Qt::AlignRight | Qt::AlignTop,
                   qs(tooling::toolListPageFooter(page + 1, pages)));
    }
    return pages;
}

QByteArray toolListPdf(const tooling::ToolListDocument& document, int* pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    int count = 0;
    {
        // The painter inside paintToolList ends when that call returns, which completes the PDF.
        // The writer is then destroyed before the bytes are handed back.
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(qs(tooling::kToolListTitle));
        writer.setCreator(QStringLiteral("Dorvilex"));
        count = paintToolList(writer, document);
    }
    if (pages)
        *pages = count;
    return bytes;
}

bool openToolListPrintDialog(QWidget* parent, int channel, const std::string& machineName,
                             const std::vector<LatheTool>& tools)
{
    const auto document = tooling::buildToolList(channel, machineName, tools);
    if (!document)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(
        ui::pdf::pdfPageLayout(ui::pdf::PdfPaper::A4, QPageLayout::Portrait, 56.69291338582677));
    printer.setDocName(tooling::toolListFileName(machineName, channel));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Zero pages means that the painter could not begin on the printer, so such a job counts as
    // not printed.
    return paintToolList(printer, *document) > 0;
}

}  // namespace dorvilex::lathe::tooling_screens
