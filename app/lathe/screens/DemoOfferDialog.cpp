#include "app/lathe/screens/DemoOfferDialog.h"

#include "app/core/services/Services.h"
#include "app/shell/widgets/AppTheme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace dorvilex::lathe::screens {

void showDemoOffer(QWidget* parent, const core::Services& services,
                   std::function<void(std::optional<workspace::DemoOfferAnswer>)> done)
{
    using workspace::DemoOfferAnswer;
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("demoOfferDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(services.tr(QStringLiteral("ui.demo_title")));
    // A window of its own takes no palette from the screen: the theme is put on it.
    const bool dark = shell::isDarkView(parent);
    shell::applyTheme(dialog, dark);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("▶  ") + services.tr(QStringLiteral("ui.demo_title")), dialog);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: #F39C12;"));
    column->addWidget(title);
    auto* body = new QLabel(services.tr(QStringLiteral("ui.demo_body_lathe")), dialog);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setMinimumWidth(360);
    body->setStyleSheet(QStringLiteral("color: %1;").arg(shell::themeColors(dark).onSurface.name()));
    column->addWidget(body);
    auto* row = new QHBoxLayout;
    auto* never = new QPushButton(services.tr(QStringLiteral("ui.demo_never")), dialog);
    never->setObjectName(QStringLiteral("demoNever"));
    auto* later = new QPushButton(services.tr(QStringLiteral("ui.demo_later")), dialog);
    later->setObjectName(QStringLiteral("demoLater"));
    auto* yes = new QPushButton(QStringLiteral("▶ ") + services.tr(QStringLiteral("ui.demo_yes")), dialog);
    yes->setObjectName(QStringLiteral("demoYes"));
    yes->setDefault(true);
    yes->setStyleSheet(
        QStringLiteral("background: #F39C12; color: white; font-weight: 600; padding: 6px 14px;"));
    row->addWidget(never);
    row->addStretch(1);
    row->addWidget(later);
    row->addWidget(yes);
    column->addLayout(row);

    // One answer at most: a button's, else none when the dialog goes.
    auto pending = std::make_shared<std::function<void(std::optional<DemoOfferAnswer>)>>(std::move(done));
    const auto answer = [pending](std::optional<DemoOfferAnswer> a) {
        if (auto f = std::exchange(*pending, {}))
            f(a);
    };
    const auto choose = [dialog, answer](DemoOfferAnswer a) {
        answer(a);
        dialog->accept();
    };
    QObject::connect(never, &QPushButton::clicked, dialog, [choose] { choose(DemoOfferAnswer::never); });
    QObject::connect(later, &QPushButton::clicked, dialog, [choose] { choose(DemoOfferAnswer::later); });
    QObject::connect(yes, &QPushButton::clicked, dialog, [choose] { choose(DemoOfferAnswer::yes); });
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer(std::nullopt); });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

}  // namespace dorvilex::lathe::screens
