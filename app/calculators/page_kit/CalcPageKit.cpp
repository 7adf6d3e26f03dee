#include "app/calculators/page_kit/CalcPageKit.h"

#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::calculators {

QString cssColor(const QColor& color) { return color.name(QColor::HexArgb); }
QString cssColor(ui::Argb argb) { return cssColor(ui::qcolor(argb)); }

QLabel* calcLabel(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QWidget* calcCard(QWidget* parent, const QColor& fill, const QColor& border, QVBoxLayout** content)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("calcCard"));
    card->setStyleSheet(
        QStringLiteral("#calcCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(cssColor(fill), cssColor(border)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    if (content)
        *content = column;
    return card;
}

void showCalcDialog(QWidget* context, const QString& title, const QString& message,
                    std::vector<CalcDialogButton> buttons)
{
    ui::Navigator* nav = context ? ui::Navigator::of(context) : nullptr;
    if (!nav)
        return;
    const bool dark = ui::isDarkView(context);
    const ui::ThemeColors& colors = ui::themeColors(dark);
    auto* dialog = new QFrame;
    dialog->setObjectName(QStringLiteral("calcDialog"));
    dialog->setMinimumWidth(320);
    dialog->setMaximumWidth(460);
    dialog->setStyleSheet(
        QStringLiteral("#calcDialog { background: %1; border: 1px solid %2; border-radius: 14px; }"
                       "#calcDialog QLabel { background: transparent; color: %3; }")
            .arg(colors.surface.name(), colors.cardBorder.name(), colors.onSurface.name()));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(22, 18, 22, 14);
    column->setSpacing(10);
    column->addWidget(calcLabel(title, QStringLiteral("font-size: 17px; font-weight: 700;"), dialog));
    QLabel* body = calcLabel(message, QStringLiteral("font-size: 14px;"), dialog);
    body->setObjectName(QStringLiteral("calcDialogMessage"));
    body->setWordWrap(true);
    column->addWidget(body);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (CalcDialogButton& b : buttons) {
        auto* button = new QPushButton(b.text, dialog);
        button->setObjectName(QStringLiteral("calcDialogButton"));
        button->setCursor(Qt::PointingHandCursor);
        const QColor ink = b.color.isValid() ? b.color : colors.primary;
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                             " font-weight: 700; padding: 6px 12px; }")
                                  .arg(ink.name()));
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, action = std::move(b.action)] {
            if (ui::Navigator* n = ui::Navigator::of(dialog); n && n->topPage() == dialog)
                n->pop();
            if (action)
                action();
        });
        row->addWidget(button);
    }
    column->addLayout(row);
    nav->pushModal(dialog, QStringLiteral("calcDialog"), ui::ModalOptions{0, false, false, title});
}

}  // namespace dorvilex::calculators
