#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;

namespace dorvilex::cnc {

// Channel colours of the panel, and the monitor's ground.
inline constexpr unsigned kChannel1Colour = 0x2A6FBF;
inline constexpr unsigned kChannel2Colour = 0x2EAA6E;
inline constexpr unsigned kMonitorGround = 0x070F1A;
QColor channelColour(int channel);
// Geist Mono, or the monospaced fallback installed.
QFont monitorFont(int pixelSize, bool bold = false);
// The dark style of the monitor's lists and their scroll bars.
QString darkListStyle();

// The monitor's frame: its dark ground in a rounded border of the channel's colour.
void paintMonitorFrame(QPainter& p, const QRectF& area, int channel);

// The bold 9 px letters of a title badge.
QFont titleBadgeFont();

// The small title over a monitor page: white capitals on an orange (or the
// given) fill, as wide as its text.
class TitleBadge : public QWidget {
public:
    static constexpr unsigned kFill = 0xE67E22;

    explicit TitleBadge(QWidget* parent);
    void setText(const QString& text, QColor fill = QColor::fromRgb(kFill));
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_fill = QColor::fromRgb(kFill);
};

// A page of the monitor: a title badge over its content, which it takes.
QWidget* titledPage(QWidget* parent, TitleBadge*& badge, QWidget* content);

}  // namespace dorvilex::cnc
