#pragma once

// Whether painted text can be read: the WCAG contrast between a picture's
// background (its most frequent colour) and the pixel that stands out most
// from it (the letters' ink).

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace dorvilex::testing {

inline double relativeLuminance(QRgb c)
{
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

struct InkContrast {
    QRgb background = 0;
    double contrast = 1.0;  // 1 (nothing stands out) to 21 (black on white)
};

inline InkContrast inkContrast(const QImage& picture)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000u];
    InkContrast out;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most)
            most = n, out.background = colour;
    const double lb = relativeLuminance(out.background);
    for (const auto& entry : counts) {
        const double li = relativeLuminance(entry.first);
        out.contrast = std::max(out.contrast, (std::max(li, lb) + 0.05) / (std::min(li, lb) + 0.05));
    }
    return out;
}

// How light a picture is on the whole: its pixels' mean lightness, 0 to 1.
inline double meanLightness(const QImage& picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            sum += picture.pixelColor(x, y).lightnessF();
    return picture.isNull() ? 0 : sum / (double(picture.width()) * picture.height());
}

// The first and last columns of a button's ink (its label and icon): the
// pixels that differ from its fill, read near its top middle, by more than 90
// summed over the channels, kept 4 pixels from the sides and 8 from the top
// and bottom so that a rounded border is no ink. first > last: no ink.
inline std::pair<int, int> buttonInkColumns(const QImage& image)
{
    const QColor fill = image.pixelColor(image.width() / 2, 3);
    int left = image.width();
    int right = -1;
    for (int y = 8; y < image.height() - 8; ++y)
        for (int x = 4; x < image.width() - 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green())
                    + std::abs(c.blue() - fill.blue())
                > 90) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return {left, right};
}

}  // namespace dorvilex::testing
