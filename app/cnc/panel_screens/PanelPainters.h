#pragma once

#include "app/core/base/UiOnly.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace dorvilex::cnc {

// The override selector's scale, labels and blade over the face its view draws.
struct OverrideKnobLook {
    double value = 100.0;
    double minimum = 0.0;
    double maximum = 100.0;
    bool pressed = false;
    double press = 0.0;  // the press animation, 0 released .. 1 pressed
    bool light = false;
    std::vector<QString> labels;
    bool repaintAgainst(const OverrideKnobLook& old) const
    {
        return value != old.value || pressed != old.pressed || press != old.press;
    }
};
void paintOverrideKnob(QPainter& p, const QRectF& area, const OverrideKnobLook& look);

// Lines every 40 px over the whole area, the backdrop of full-screen pages.
void paintBackdropGrid(QPainter& p, const QSizeF& size);

}  // namespace dorvilex::cnc
