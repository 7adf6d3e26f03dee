#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/panel_pages_screens/PanelPainters.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class QVariantAnimation;

namespace dorvilex::lathe::pages {

struct OverrideScale;

// One override selector of the lathe panel: the caption over a 66 px knob
// turned by dragging up or down. The dial keeps no value of its own: it
// reports each new value and shows what its host passes back.
class LatheOverrideDial : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFace = 66;

    LatheOverrideDial(const OverrideScale& scale, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_look.value; }
    bool pressed() const { return m_look.pressed; }
    double pressAnimation() const { return m_look.press; }
    // The caption's colour comes from the colour theme; the face from light or dark.
    void setColours(QColor caption, bool light);
    const OverrideKnobLook& look() const { return m_look; }

    std::function<void(double)> onChanged;
    // The platform's light haptic tick; nothing on a desktop unless set.
    std::function<void()> hapticTick;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setLook(const OverrideKnobLook& look);
    void release();
    QRectF faceRect() const;
    int captionHeight() const;

    QString m_caption;
    OverrideKnobLook m_look;
    QColor m_captionColour = Qt::white;
    QVariantAnimation* m_press;
    double m_lastY = 0.0;
};

}  // namespace dorvilex::lathe::pages
