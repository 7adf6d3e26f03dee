#include "app/lathe/panel/files_screens/TouchDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AssetIcon.h"

namespace dorvilex::lathe::panel {

namespace {

QString axisName(TouchAxis axis) { return axis == TouchAxis::z ? QStringLiteral("Z") : QStringLiteral("Y"); }

// The numeric field with its "mm" suffix.
QLineEdit* numberRow(PanelDialog* dialog, const QString& label, const QString& initial, bool signedValues)
{
    QLineEdit* field = dialog->addField(label, QString(), QStringLiteral("touchValue"));
    field->setText(initial);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly
                               | (signedValues ? Qt::ImhNone : Qt::ImhDigitsOnly));
    auto* suffix = new QLabel(QStringLiteral("mm"), field);
    suffix->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 10, 0);
    row->addStretch(1);
    row->addWidget(suffix);
    field->setTextMargins(0, 0, 30, 0);
    return field;
}

// Closing deletes the dialog and its members: the sink is taken first.
void closeAndReport(PanelDialog* dialog, MessageSink done, const PanelMessage& message)
{
    dialog->close();
    if (done)
        done(message);
}

QLabel* smallNote(const QString& text, const ui::AppPalette& palette, QWidget* parent)
{
    auto* note = plainLabel(text, parent);
    note->setStyleSheet(
        QStringLiteral("font-size: 11px; color: %1;").arg(toColor(palette.textMuted()).name()));
    return note;
}

// Cancel closes the dialog; Set, or Return in its field, applies it.
void addCancelAndSet(PanelDialog* dialog, QLineEdit* field, const std::function<void()>& apply)
{
    QObject::connect(
        dialog->addButton(core::tr(QStringLiteral("lathe.controls_cancel")), QStringLiteral("cancelButton")),
        &QPushButton::clicked, dialog, [dialog] { dialog->close(); });
    QObject::connect(dialog->addButton(core::tr(QStringLiteral("lathe.controls_set")),
                                       QStringLiteral("setButton"), dialog->palette().accent()),
                     &QPushButton::clicked, dialog, apply);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, apply);
}

}  // namespace

TouchWorkZeroDialog::TouchWorkZeroDialog(const ui::AppPalette& palette, TouchOff& touch, TouchAxis axis,
                                         int panelChannel, MessageSink done)
    : PanelDialog(palette, QStringLiteral("touchWorkZeroDialog")),
      m_touch(touch),
      m_axis(axis),
      m_channel(panelChannel),
      m_done(std::move(done))
{
    const QString name = axisName(axis);
    setTitle(core::tr(QStringLiteral("lathe.mc_touchTitle"),
                      {{QStringLiteral("axis"), name}, {QStringLiteral("_activeChannel"), panelChannel}}),
             QStringLiteral("target"));
    content()->addWidget(
        plainLabel(core::tr(axis == TouchAxis::z ? QStringLiteral("lathe.mc_touchZHint")
                                                 : QStringLiteral("lathe.mc_touchYHint"),
                            {{QStringLiteral("v1"), touch.activeWorkOffsetName(panelChannel)}}),
                   this));
    m_field
        = numberRow(this, core::tr(QStringLiteral("lathe.mc_axisPartMm"), {{QStringLiteral("axis"), name}}),
                    QStringLiteral("0.000"), true);
    if (axis == TouchAxis::z) {
        auto* face = new QPushButton(this);
        face->setObjectName(QStringLiteral("freeFaceButton"));
        face->setCursor(Qt::PointingHandCursor);
        face->setIcon(QIcon(ui::assetIconPixmap(panelIconPath(QStringLiteral("center_focus")),
                                                toColor(palette.accent()), 20)));
        face->setText(core::tr(QStringLiteral("lathe.mc_freeFaceZ0")));
        face->setStyleSheet(
            QStringLiteral("QPushButton { font-weight: 700; color: %1; border: 1px solid %1;"
                           " border-radius: 8px; padding: 8px 12px; background: transparent; }")
                .arg(toColor(palette.accent()).name()));
        content()->addWidget(face);
        content()->addWidget(smallNote(core::tr(QStringLiteral("lathe.mc_freeFaceZeroDesc")), palette, this));
        connect(face, &QPushButton::clicked, this, [this] { applyFreeFace(); });
    }
    addCancelAndSet(this, m_field, [this] { apply(); });
}

void TouchWorkZeroDialog::apply()
{
    const auto message = m_touch.applyWorkZero(m_axis, m_channel, m_field->text());
    if (!message)
        return;
    closeAndReport(this, m_done, *message);
}

void TouchWorkZeroDialog::applyFreeFace()
{
    closeAndReport(this, m_done, m_touch.applyFreeFaceZ0(m_channel));
}

TouchXDialog::TouchXDialog(const ui::AppPalette& palette, TouchOff& touch, int panelChannel, MessageSink done)
    : PanelDialog(palette, QStringLiteral("touchXDialog")),
      m_touch(touch),
      m_channel(panelChannel),
      m_done(std::move(done))
{
    const QString label = touch.touchTargetLabel(panelChannel, core::tr(QStringLiteral("lathe.mc_chAbbr")));
    setTitle(core::tr(QStringLiteral("lathe.controls_touchXTitle")), QStringLiteral("ruler"));
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("touchTargetBox"));
    QColor tint = toColor(palette.accent());
    tint.setAlphaF(0.12);
    box->setStyleSheet(QStringLiteral("#touchTargetBox { background: %1; border-radius: 8px; }")
                           .arg(tint.name(QColor::HexArgb)));
    auto* boxLayout = new QVBoxLayout(box);
    auto* writes = plainLabel(
        core::tr(QStringLiteral("lathe.mc_touchXWrites"), {{QStringLiteral("target"), label}}), box);
    writes->setObjectName(QStringLiteral("touchTarget"));
    writes->setStyleSheet(QStringLiteral("font-weight: 700;"));
    boxLayout->addWidget(writes);
    content()->addWidget(box);
    content()->addWidget(plainLabel(core::tr(QStringLiteral("lathe.controls_touchXContent")), this));
    m_field
        = numberRow(this, core::tr(QStringLiteral("calculator.diametroMm")),
                    QString::fromStdString(core::formatFixed(touch.initialDiameter(panelChannel), 3)), false);
    content()->addWidget(smallNote(core::tr(QStringLiteral("lathe.mc_touchXExample")), palette, this));
    addCancelAndSet(this, m_field, [this] { apply(); });
}

void TouchXDialog::apply()
{
    const auto message
        = m_touch.applyTouchX(m_channel, m_field->text(), core::tr(QStringLiteral("lathe.mc_chAbbr")));
    if (!message)
        return;
    closeAndReport(this, m_done, *message);
}

void pressTouchKey(QWidget* view, const ui::AppPalette& palette, TouchOff& touch, TouchAxis axis,
                   int panelChannel)
{
    const PanelToast toast(view);
    auto show = [toast](const PanelMessage& message) { toast.show(message); };
    if (axis == TouchAxis::x) {
        (new TouchXDialog(palette, touch, panelChannel, show))->showOver(view);
        return;
    }
    const TouchKeyOutcome outcome = axis == TouchAxis::z ? touch.pressTouchZ() : touch.pressTouchY();
    if (outcome.openDialog) {
        (new TouchWorkZeroDialog(palette, touch, axis, panelChannel, show))->showOver(view);
        return;
    }
    if (outcome.message)
        show(*outcome.message);
}

}  // namespace dorvilex::lathe::panel
