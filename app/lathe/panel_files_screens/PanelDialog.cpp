#include "app/lathe/panel_files_screens/PanelDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AssetIcon.h"

namespace dorvilex::lathe::panel {

QColor toColor(ui::Argb argb) { return QColor::fromRgba(argb); }

namespace {

bool lightScheme(const ui::AppPalette& palette)
{
    return !palette.dark() && palette.desktopTheme() == ui::DesktopColorTheme::none;
}

}  // namespace

ui::Argb dialogSurface(const ui::AppPalette& palette)
{
    return lightScheme(palette) ? 0xFFFFFFFF : palette.surface();
}

ui::Argb cardSurface(const ui::AppPalette& palette)
{
    return lightScheme(palette) ? 0xFFF3F6FA : palette.background();
}

QString panelIconPath(const QString& name)
{
    return QStringLiteral("icons/panel_files/") + name + QStringLiteral(".svg");
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString panelText(const PanelMessage& message) { return core::tr(message.key, message.args); }

PanelDialog::PanelDialog(const ui::AppPalette& palette, const QString& objectName)
    : QFrame(nullptr), m_palette(palette)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    const QColor surface = toColor(dialogSurface(palette));
    const QColor text = toColor(palette.textPrimary());
    const QColor border = toColor(palette.border());
    setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 14px; border: 1px solid %3; }"
                                 "#%1 QLabel { color: %4; }"
                                 "#%1 QLineEdit, #%1 QPlainTextEdit { background: transparent; color: %4;"
                                 " border: 1px solid %3; border-radius: 6px; padding: 6px 8px; }")
                      .arg(objectName, surface.name(), border.name(), text.name()));
    setMinimumWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 14);
    column->setSpacing(12);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(10);
    column->addLayout(m_titleRow);
    m_content = new QVBoxLayout;
    m_content->setSpacing(10);
    column->addLayout(m_content, 1);
    m_buttonBox = new QWidget(this);
    m_buttons = new QHBoxLayout(m_buttonBox);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->addStretch(1);
    column->addWidget(m_buttonBox);
}

void PanelDialog::setTitle(const QString& title, const QString& icon, std::optional<ui::Argb> iconColor,
                           bool bold)
{
    if (!icon.isEmpty())
        m_titleRow->addWidget(new ui::AssetIcon(panelIconPath(icon),
                                                toColor(iconColor.value_or(m_palette.accent())), 24, this));
    auto* label = plainLabel(title, this);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: %1;").arg(bold ? 700 : 500));
    m_titleRow->addWidget(label, 1);
}

void PanelDialog::addTitleTrailing(QWidget* widget) { m_titleRow->addWidget(widget); }

QPushButton* PanelDialog::addButton(const QString& label, const QString& objectName,
                                    std::optional<ui::Argb> filled)
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    if (filled)
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                             "border-radius: 8px; padding: 8px 18px; font-weight: 600; }")
                                  .arg(toColor(*filled).name()));
    else
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                           "padding: 8px 14px; font-weight: 600; }")
                .arg(toColor(m_palette.accent()).name()));
    m_buttons->addWidget(button);
    return button;
}

void PanelDialog::hideButtons() { m_buttonBox->hide(); }

QLineEdit* PanelDialog::addField(const QString& label, const QString& hint, const QString& objectName)
{
    auto* caption = plainLabel(label, this);
    caption->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    m_content->addWidget(caption);
    auto* field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    m_content->addWidget(field);
    return field;
}

bool PanelDialog::showOver(QWidget* over, bool dismissible, double widthFraction)
{
    auto* nav = over ? ui::Navigator::of(over) : nullptr;
    if (!nav) {
        deleteLater();
        return false;
    }
    nav->pushModal(this, objectName(), ui::ModalOptions{widthFraction, false, dismissible, objectName()});
    return true;
}

void PanelDialog::close()
{
    if (auto* nav = ui::Navigator::of(this); nav && nav->indexOfRouteHolding(this) == nav->depth() - 1)
        nav->pop();
    else
        hide();
}

PanelToast::PanelToast(const QWidget* view) : m_overlay(view ? ui::RootOverlay::of(view) : nullptr) {}

void PanelToast::show(const PanelMessage& message) const
{
    if (m_overlay)
        ui::insertTopToast(m_overlay, panelText(message), message.color,
                           core::Milliseconds(message.durationMs), message.kind);
}

}  // namespace dorvilex::lathe::panel
