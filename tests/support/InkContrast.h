#pragma once

// Whether painted text can be read: the WCAG contrast between a picture's
// background (its most frequent colour) and the pixel that stands out most
// from it (the letters' ink).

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

}  // namespace dorvilex::testing
