#pragma once

#include "app/core/base/UiOnly.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QString>

namespace dorvilex::ui {

// The system's fixed-pitch font at a size in pixels, for figures that line
// up in columns; the weight is left to whatever the font is set on.
inline QFont monoFont(int px)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(px);
    return f;
}

inline QFont monoFont(int px, bool bold)
{
    QFont f = monoFont(px);
    f.setBold(bold);
    return f;
}

// A label of plain text in its own font at a size in pixels.
inline QLabel* pixelLabel(const QString& text, int px, bool bold, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

}  // namespace dorvilex::ui
