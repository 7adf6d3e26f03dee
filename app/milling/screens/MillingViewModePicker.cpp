/*
 * Shows a hand-painted pill with two checkable buttons whose highlight follows m_mode. A click
 * leaves the mode alone: it restores the highlight and calls changed, and the owner answers with
 * setMode once it has switched. The layout and the painting share the height constants, so the
 * buttons stay centred in the pill.
 */
#include "app/milling/screens/MillingViewModePicker.h"

#include "app/core/services/Services.h"
#include "app/ui/framework/Assets.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace dorvilex::milling {

namespace {

constexpr int kHeight = 34;
// The widget is 34 + 2 = 36 px tall, which leaves room for the shadow under the pill.
constexpr int kShadow = 2;

}  // namespace

MillingViewModePicker::MillingViewModePicker(const core::Services& services, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("millViewModePicker"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    // The shadow lies below the pill, inside the widget.
    row->setContentsMargins(3, 3, 3, 3 + kShadow);
    row->setSpacing(2);
    const qreal ratio = devicePixelRatioF();
    const auto make = [&](const char* name, const QString& label, const char* icon, MillingViewMode mode) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setText(label);
        b->setAccessibleName(label);
        b->setIconSize(QSize(16, 16));
        QIcon pictures;
        // The style sheet colours the text but not a pixmap icon, so the checked state needs its
        // own white picture beside the grey one.
        pictures.addPixmap(ui::renderSvg(QString::fromLatin1(icon), QColor(0xB0, 0xC4, 0xD8), 16, ratio),
                           QIcon::Normal, QIcon::Off);
        pictures.addPixmap(ui::renderSvg(QString::fromLatin1(icon), Qt::white, 16, ratio), QIcon::Normal,
                           QIcon::On);
        b->setIcon(pictures);
        // 34 - 6 = 28 px fills the pill between the 3 px margins, and the style's 14 px radius is
        // half of that, which rounds the ends fully.
        b->setFixedHeight(kHeight - 6);
        b->setStyleSheet(QStringLiteral(
            "QToolButton { color: #B0C4D8; background: transparent; border: 1px solid transparent;"
            " border-radius: 14px; padding: 2px 12px; font-size: 12px; }"
            "QToolButton:hover { background: #1E2D45; }"
            "QToolButton:checked { color: white; background: #1E3A5F;"
            " border: 1px solid rgba(59,130,246,0.5); }"));
        // Qt toggles a checkable button before it emits clicked, so a tap on the current mode
        // would leave it unhighlighted without the reset. setChecked does not emit clicked, so the
        // reset cannot call this again.
        connect(b, &QToolButton::clicked, this, [this, mode] {
            // Checked is the current mode's, not the click's: the workspace
            // sets the mode it switched to.
            showMode();
            if (changed)
                changed(mode);
        });
        row->addWidget(b);
        return b;
    };
    m_milling3d = make("millView_milling3d", services.tr(QStringLiteral("fresa.vp_milling3d")),
                       "assets/icons/panel_files/view_3d.svg", MillingViewMode::milling3d);
    // The same in every language.
    m_cadcam = make("millView_cadcam", QStringLiteral("CAD-CAM"),
                    "assets/icons/milling_cam/compass_ruler.svg", MillingViewMode::cadcam);
    setFixedHeight(kHeight + kShadow);
    // Must come after both make calls, since showMode uses the two buttons without a null check.
    showMode();
    adjustSize();
}

QToolButton* MillingViewModePicker::segment(MillingViewMode mode) const
{
    return mode == MillingViewMode::cadcam ? m_cadcam : m_milling3d;
}

// Does not call changed, so the owner can use it inside its changed handler without a loop.
void MillingViewModePicker::setMode(MillingViewMode mode)
{
    m_mode = mode;
    showMode();
}

void MillingViewModePicker::showMode()
{
    for (const MillingViewMode mode : {MillingViewMode::milling3d, MillingViewMode::cadcam})
        segment(mode)->setChecked(mode == m_mode);
}

void MillingViewModePicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on whole pixels: its top edge at y 0.5 covers
    // exactly the first row.
    const QRectF pill = QRectF(0.5, 0.5, width() - 1.0, kHeight - 1.0);
    // A soft dark shadow 2 px below, then the pill with its border.
    for (int k = 2; k >= 1; --k) {
        // The first pass, k = 2, is 1 px wider on each side and 1 px taller at alpha 100; the
        // second, k = 1, keeps the pill's size at alpha 50. Where they overlap the shadow is
        // darkest, and it is lighter at the rim.
        QPainterPath shadow;
        shadow.addRoundedRect(pill.translated(0, kShadow).adjusted(-k + 1, 0, k - 1, k - 1), 17, 17);
        p.fillPath(shadow, QColor(0, 0, 0, 50 * k));
    }
    QPainterPath path;
    path.addRoundedRect(pill, 17, 17);
    p.fillPath(path, QColor(0x0D, 0x10, 0x21));
    p.setPen(QPen(QColor(0x1E, 0x2A, 0x42), 1.0));
    p.drawPath(path);
}

}  // namespace dorvilex::milling
