#pragma once

#include "app/core/base/UiOnly.h"

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <string>

namespace dorvilex::ui {

// Texts laid out once by text, pixel size and weight, so the ruler numbers and
// labels a canvas paints on every frame are not laid out anew each time. The
// font a layout was made in is not part of its key: a holder whose font
// changes clears the cache.
class StaticTextCache {
public:
    // Past `limit` layouts the cache starts again rather than growing; 0 keeps all.
    explicit StaticTextCache(qsizetype limit = 0) : m_limit(limit) {}

    // `base` at `pixelSize` (rounded, at least one pixel) and `weight`.
    static QFont sizedFont(const QFont& base, double pixelSize, int weight);

    // `text` as plain text, laid out in sizedFont(base, pixelSize, weight).
    const QStaticText& layout(const std::string& text, const QFont& base, double pixelSize, int weight);

    qsizetype size() const { return m_layouts.size(); }
    void clear() { m_layouts.clear(); }

private:
    qsizetype m_limit;
    QHash<QString, QStaticText> m_layouts;
};

}  // namespace dorvilex::ui
