#include "app/ui/paint/StaticTextCache.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace dorvilex::ui {

QFont StaticTextCache::sizedFont(const QFont& base, double pixelSize, int weight)
{
    QFont f = base;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

const QStaticText& StaticTextCache::layout(const std::string& text, const QFont& base, double pixelSize,
                                           int weight)
{
    const QString key = QString::number(pixelSize) + QLatin1Char('/') + QString::number(weight)
                        + QLatin1Char('/') + QString::fromStdString(text);
    auto it = m_layouts.find(key);
    if (it == m_layouts.end()) {
        if (m_limit > 0 && m_layouts.size() >= m_limit)
            m_layouts.clear();
        QStaticText laid(QString::fromStdString(text));
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), sizedFont(base, pixelSize, weight));
        it = m_layouts.insert(key, laid);
    }
    return *it;
}

}  // namespace dorvilex::ui
