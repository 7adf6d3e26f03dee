#pragma once

#include "app/core/base/UiOnly.h"

#include <QByteArray>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <optional>

namespace dorvilex::ui::pdf {

enum class PdfPaper { A4, A3 };

// ISO paper in points, turned as asked, with equal margins.
QPageLayout pdfPageLayout(PdfPaper paper, QPageLayout::Orientation orientation, double marginPt);
// The page's full size in points (A4 portrait is 595.28 × 841.89).
QSizeF pdfPageSizePt(PdfPaper paper, QPageLayout::Orientation orientation);

// Millimetres to points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// A picked picture as the title block's logo: PNG, at most 1200 px wide
// (wider ones scaled down in proportion); none when it does not decode.
std::optional<QByteArray> encodeLogoAsPng(const QByteArray& imageBytes);

// The logo to print. A drawing file's title block may name any path on the
// disk, so a file is read only when it lies inside `pickedFolder`, where the
// title-block dialog keeps the pictures the user picked; anything else, or a
// file that does not decode, gives the default logo's bytes (empty when that
// is missing too).
QByteArray loadPdfLogo(const std::optional<QString>& logoPath, const QString& pickedFolder,
                       const QString& defaultLogoPath);

// The width and height a PNG's header states; none without a valid header.
std::optional<QSize> pngPixelSize(const QByteArray& png);

}  // namespace dorvilex::ui::pdf
