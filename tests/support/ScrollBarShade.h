#pragma once

// Whether a page's scroll bar follows a dark theme: how light its vertical
// bar is where the window draws it.

#include "tests/support/InkContrast.h"

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QWidget>

#include <optional>

namespace dorvilex::testing {

// The mean lightness (0 to 1) of the vertical scroll bar of the first scroll
// area below `page`, cut from `root`'s picture; none when there is no such
// area or its bar is not shown.
inline std::optional<double> scrollBarLightness(QWidget& root, const QWidget& page)
{
    const auto* area = page.findChild<QScrollArea*>();
    if (!area || !area->verticalScrollBar()->isVisible())
        return std::nullopt;
    const QScrollBar* bar = area->verticalScrollBar();
    return meanLightness(root.grab(QRect(bar->mapTo(&root, QPoint(0, 0)), bar->size())).toImage());
}

// `page` and `root` brought to `size` and shown, the layout let run, then
// the lightness of the page's scroll bar as above.
inline std::optional<double> shownScrollBarLightness(QWidget& root, QWidget& page, QSize size)
{
    root.resize(size);
    page.resize(size);
    root.show();
    QCoreApplication::processEvents();
    return scrollBarLightness(root, page);
}

}  // namespace dorvilex::testing
