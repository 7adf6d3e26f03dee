#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/workspace/LatheWorkspace.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace dorvilex::lathe::screens {

// One channel's positions, feed, speed and tool over the 3D view.
class ChannelReadoutPanel : public QWidget {
    Q_OBJECT
public:
    explicit ChannelReadoutPanel(QWidget* parent = nullptr);
    void setReadout(workspace::ChannelReadout readout);
    const workspace::ChannelReadout& readout() const { return m_readout; }
    // The heading drawn: the channel's short name in the language shown ("CAN 1" in Italian).
    QString heading() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    workspace::ChannelReadout m_readout;
};

// The two-segment switch between the 3D view and CAD-CAM.
class LatheViewToggle : public QWidget {
    Q_OBJECT
public:
    explicit LatheViewToggle(QWidget* parent = nullptr);
    void setMode(workspace::ViewMode mode);
    std::function<void(workspace::ViewMode)> onSelect;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString label(int segment) const;
    int segmentWidth(int segment) const;
    workspace::ViewMode m_mode = workspace::ViewMode::lathe3d;
    double m_pos = 0.0;  // 0 first segment, 1 second: the selection slides
    QVariantAnimation* m_anim;
};

// The grip tab of the right column: tap toggles, a horizontal drag collapses or expands.
class RightPanelTab : public QWidget {
    Q_OBJECT
public:
    explicit RightPanelTab(QWidget* parent = nullptr);
    void setCollapsed(bool collapsed);
    std::function<void()> onTap, onDragStart;
    std::function<void(double)> onDragUpdate, onDragEnd;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect tabRect() const;
    bool m_collapsed = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_last;
    QPointF m_start;
    qint64 m_lastMs = 0;
    double m_velocity = 0.0;
};

// The alarm list, or the blinking emergency panel while the emergency stop is pressed.
class AlarmPanelView : public QWidget {
    Q_OBJECT
public:
    explicit AlarmPanelView(QWidget* parent = nullptr);
    void setPanel(std::optional<workspace::LatheWorkspace::AlarmPanel> panel, bool blinkOn);
    bool emergency() const { return m_panel && m_panel->emergency; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<workspace::LatheWorkspace::AlarmPanel> m_panel;
    double m_opacity = 1.0;
    QVariantAnimation* m_fade;
};

}  // namespace dorvilex::lathe::screens
