#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel_screens/PanelPainters.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class QVariantAnimation;

namespace dorvilex::cnc {

struct OverrideScale;

// One override selector of a control panel: the caption over a 66 px knob
// turned by dragging up or down. The dial keeps no value of its own: it
// reports each new value and shows what its host passes back. A scale below
// 1 draws the whole selector smaller where the panel is short of height.
class OverrideDial : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFace = 66;

    OverrideDial(const OverrideScale& scale, QWidget* parent = nullptr);

    static constexpr double kMinScale = 0.5;

    void setValue(double value);
    // 0.5 .. 1; the caption never goes below 9 px.
    void setScale(double scale);
    double scale() const { return m_scale; }
    double value() const { return m_look.value; }
    bool pressed() const { return m_look.pressed; }
    double pressAnimation() const { return m_look.press; }
    // The caption's colour comes from the colour theme; the face from light or dark.
    void setColours(QColor caption, bool light);
    const OverrideKnobLook& look() const { return m_look; }

    std::function<void(double)> onChanged;
    // The platform's light haptic tick; nothing on a desktop unless set.
    std::function<void()> hapticTick;

    // The selector's size when drawn at `scale`.
    QSize sizeAt(double scale) const;
    QSize sizeHint() const override { return sizeAt(m_scale); }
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
    int captionHeight(double scale) const;

    QString m_caption;
    OverrideKnobLook m_look;
    QColor m_captionColour = Qt::white;
    QVariantAnimation* m_press;
    double m_lastY = 0.0;
    double m_scale = 1.0;
};

// The SPINDLE, FEED and RAPID selectors side by side, 8 px apart. Its size
// hint is the row at full size; given less, it scales every dial alike so
// the row fits, and keeps to the bottom left of its area.
class OverrideRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 8;

    explicit OverrideRow(QWidget* parent = nullptr);
    OverrideDial* addDial(const OverrideScale& scale);
    const std::vector<OverrideDial*>& dials() const { return m_dials; }
    // The scale the dials are drawn at for the current size.
    double scale() const { return m_scale; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutDials();

    std::vector<OverrideDial*> m_dials;
    double m_scale = 1.0;
};

}  // namespace dorvilex::cnc
