#pragma once

#include "app/core/base/UiOnly.h"
#include "app/ui/widgets/PixelFonts.h"

#include <QFont>
#include <QLabel>
#include <QString>

namespace dorvilex::ui {

// A label of plain text (a program's message, a file name: no markup is read
// into it) that wraps at its layout's width, under the name tests and style
// sheets find it by.
inline QLabel* wrappedPlainLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A wrapping label of plain text in its font at `pixelSize` pixels, bold or
// not: a dialog's title or message.
inline QLabel* sizedPlainLabel(const QString& text, int pixelSize, bool bold, QWidget* parent = nullptr)
{
    QLabel* label = pixelLabel(text, pixelSize, bold, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace dorvilex::ui
