#include "app/printer/screens/LeaveToHomeDialog.h"

#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::printer {

std::optional<bool> showLeaveToHomeDialog(QWidget* over, const std::function<QString(const QString&)>& tr,
                                          const std::function<void(QWidget*)>& onShown)
{
    QDialog ask(over);
    ask.setObjectName(QStringLiteral("printerLeaveDialog"));
    ask.setWindowTitle(tr(QStringLiteral("ui.sx_title")));
    ask.setMinimumWidth(380);
    auto* column = new QVBoxLayout(&ask);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(&ask);
    icon->setPixmap(ui::renderSvg(QStringLiteral("assets/icons/navbar/stampante/logout.svg"),
                                  QColor(0xF3, 0x9C, 0x12), 28, ask.devicePixelRatioF()));
    head->addWidget(icon);
    auto* title = new QLabel(tr(QStringLiteral("ui.sx_title")), &ask);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    head->addWidget(title, 1);
    column->addLayout(head);
    auto* text = new QLabel(tr(QStringLiteral("ui.sx_body")), &ask);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    std::optional<bool> answer;
    auto* stay = new QPushButton(tr(QStringLiteral("ui.sw_stay")), &ask);
    stay->setObjectName(QStringLiteral("printerLeaveStay"));
    stay->setFlat(true);
    auto* leave = new QPushButton(tr(QStringLiteral("ui.sx_leave")), &ask);
    leave->setObjectName(QStringLiteral("printerLeaveYes"));
    leave->setDefault(true);
    leave->setStyleSheet(QStringLiteral("QPushButton { background: #2F7DE1; color: white; border-radius: 6px;"
                                        " padding: 6px 16px; font-weight: 600; }"));
    QObject::connect(stay, &QPushButton::clicked, &ask, [&] {
        answer = false;
        ask.accept();
    });
    QObject::connect(leave, &QPushButton::clicked, &ask, [&] {
        answer = true;
        ask.accept();
    });
    buttons->addWidget(stay);
    buttons->addWidget(leave);
    column->addLayout(buttons);
    // A window of its own: the printer's theme, not the desktop's grey. Its
    // texts take the theme's ink by name: the page's own label colours reach
    // into it, and stood dark on the dark dialog.
    ui::followTheme(&ask, [](bool dark) {
        return QStringLiteral("QDialog#printerLeaveDialog QLabel { color: %1; }")
            .arg(ui::themeColors(dark).onSurface.name());
    });
    if (onShown) {
        QPointer<QDialog> guard(&ask);
        QTimer::singleShot(0, &ask, [guard, onShown] {
            if (guard)
                onShown(guard);
        });
    }
    ask.exec();
    return answer;
}

void confirmLeaveToHome(QWidget* from, const std::function<QString(const QString&)>& tr)
{
    QPointer<QWidget> self(from);
    if (showLeaveToHomeDialog(from, tr) != std::optional<bool>(true) || !self)
        return;
    if (auto* nav = ui::Navigator::rootOf(self))
        nav->popToFirst();
}

}  // namespace dorvilex::printer
