#include "app/controllers/screens/BrandBadge.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace dorvilex::controllers {
namespace {

// The name laid out in `width` at `px`: its lines, or none when a word is wider.
QStringList linesAt(const QString& name, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    QString line;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

}  // namespace

QColor brandBadgeColour(const QString& name)
{
    // FNV-1a over the name's UTF-8, folded to one case: stable across runs and machines.
    const QByteArray bytes = name.trimmed().toCaseFolded().toUtf8();
    quint32 hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<quint8>(c);
        hash *= 16777619u;
    }
    const int hue = static_cast<int>(hash % 360u);
    // Three depths of each hue keep neighbouring hues apart; yellows and
    // greens read lighter at the same lightness, so theirs are darker.
    const int depth = static_cast<int>((hash / 360u) % 3u);
    const bool bright = hue >= 40 && hue <= 200;
    return QColor::fromHsl(hue, 150, (bright ? 52 : 70) + 12 * depth);
}

QPixmap brandBadge(const QString& name, int size, qreal devicePixelRatio)
{
    QPixmap out(QSize(size, size) * devicePixelRatio);
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::transparent);
    if (size <= 0)
        return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0, 0, size, size);
    const double radius = size * 0.18;
    p.setPen(Qt::NoPen);
    p.setBrush(brandBadgeColour(name));
    p.drawRoundedRect(box, radius, radius);
    const QString shown = name.simplified();
    if (shown.isEmpty())
        return out;
    const double inner = size * 0.84;
    QFont font;
    font.setBold(true);
    // The largest size at which the name fits two lines and still reads; then
    // a long single word split in two halves; at the smallest, the last line is cut.
    QStringList lines;
    double px = 0;
    const double least = std::max(6.0, size * 0.14);
    const double readable = std::max(7.0, size * 0.2);
    auto largest = [&](const QString& text, double smallest) {
        for (px = std::floor(size * 0.42); px >= smallest; px -= 1) {
            font.setPixelSize(static_cast<int>(px));
            const QStringList at = linesAt(text, font, inner);
            const double height = QFontMetricsF(font).height() * at.size();
            bool fits = !at.isEmpty() && at.size() <= 2 && height <= inner;
            for (const QString& l : at)
                fits = fits && QFontMetricsF(font).horizontalAdvance(l) <= inner;
            if (fits)
                return at;
        }
        return QStringList();
    };
    lines = largest(shown, readable);
    if (lines.isEmpty() && !shown.contains(QLatin1Char(' ')) && shown.size() >= 6)
        lines = largest(shown.left(shown.size() / 2) + QLatin1Char(' ') + shown.mid(shown.size() / 2),
                        readable);
    if (lines.isEmpty())
        lines = largest(shown, least);
    if (lines.isEmpty()) {
        px = least;
        font.setPixelSize(static_cast<int>(px));
        const QStringList at = linesAt(shown, font, inner);
        const QFontMetricsF metrics(font);
        lines << metrics.elidedText(at.value(0), Qt::ElideRight, inner);
        if (at.size() > 1)
            lines << metrics.elidedText(at.mid(1).join(QLatin1Char(' ')), Qt::ElideRight, inner);
    }
    p.setFont(font);
    p.setPen(Qt::white);
    const double lineHeight = QFontMetricsF(font).height();
    const double top = (size - lineHeight * lines.size()) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF row(0, top + i * lineHeight, size, lineHeight);
        // The text engine orders each line by its own script's direction.
        p.drawText(row, Qt::AlignCenter, lines[i]);
    }
    return out;
}

}  // namespace dorvilex::controllers
