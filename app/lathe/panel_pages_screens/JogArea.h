#pragma once

#include "app/core/base/UiOnly.h"

#include "app/ui/theme/AppPalette.h"

#include <QPointer>
#include <QWidget>

class QTimer;

namespace dorvilex::lathe::pages {

class JogKeysController;

// Text drawn on the panel's ground, which is dark in both looks: the colour
// theme's text colour of its dark scheme, so that captions stay readable in
// the light look too.
QColor panelTextColour(const ui::AppPalette& palette);

// The jog area at the bottom right of the panel: the jog wheel and, below
// it, the "-" key, "Jog" and the "+" key, scaled down to fit.
class JogArea : public QWidget {
    Q_OBJECT
public:
    JogArea(JogKeysController& keys, QWidget* parent = nullptr);

    // The handwheel above the keys; the area lays it out at jogWheelSize.
    void setWheel(QWidget* wheel);
    QWidget* wheel() const { return m_wheel; }
    void setLook(const ui::AppPalette& palette, bool jogMode);
    // The keys' pressed look changed.
    void refreshKeys() { update(); }
    double wheelSize() const { return m_wheelSize; }
    QRectF keyRect(int direction) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();
    double rowScale() const;

    JogKeysController& m_keys;
    QPointer<QWidget> m_wheel;
    ui::AppPalette m_palette{true, ui::DesktopColorTheme::none};
    bool m_jogMode = false;
    double m_wheelSize = 140.0;
    QTimer* m_longPress;
    int m_pressDirection = 0;
};

}  // namespace dorvilex::lathe::pages
