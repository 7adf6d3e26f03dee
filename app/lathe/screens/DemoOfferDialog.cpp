#include "app/lathe/screens/DemoOfferDialog.h"

#include "app/core/services/Services.h"
#include "app/ui/widgets/AppTheme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace dorvilex::lathe::screens {

namespace {

// The frame both demo questions share: the themed window, the title row and the body.
QDialog* demoDialog(QWidget* parent, const core::Services& services, const QString& name,
                    const QString& titleKey, const QString& bodyKey, QVBoxLayout*& column)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(services.tr(titleKey));
    // A window of its own takes no palette from the screen: the theme is put on it, and follows a switch.
    ui::followTheme(dialog, [](bool dark) {
        return QStringLiteral("QLabel#demoBody { color: %1; }").arg(ui::themeColors(dark).onSurface.name());
    });
    column = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("▶  ") + services.tr(titleKey), dialog);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: #F39C12;"));
    column->addWidget(title);
    auto* body = new QLabel(services.tr(bodyKey), dialog);
    body->setObjectName(QStringLiteral("demoBody"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setMinimumWidth(360);
    column->addWidget(body);
    return dialog;
}

// A framed answer in the theme's colours; its padding is in its size hint, so its text is never cut.
QPushButton* answerButton(QDialog* dialog, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, dialog);
    b->setObjectName(name);
    b->setProperty("outlined", true);
    return b;
}

QPushButton* startButton(QDialog* dialog, const QString& name, const QString& text)
{
    auto* yes = new QPushButton(QStringLiteral("▶ ") + text, dialog);
    yes->setObjectName(name);
    yes->setDefault(true);
    yes->setStyleSheet(
        QStringLiteral("background: #F39C12; color: white; font-weight: 600; padding: 6px 14px;"));
    return yes;
}

// One answer at most: a button's, else `gone` when the dialog goes without one.
template <typename Answer>
std::function<void(Answer)> answerOnce(QDialog* dialog, std::function<void(Answer)> done, Answer gone)
{
    auto pending = std::make_shared<std::function<void(Answer)>>(std::move(done));
    const auto answer = [pending](Answer a) {
        if (auto f = std::exchange(*pending, {}))
            f(a);
    };
    QObject::connect(dialog, &QObject::destroyed, [answer, gone] { answer(gone); });
    return answer;
}

}  // namespace

void showDemoOffer(QWidget* parent, const core::Services& services,
                   std::function<void(std::optional<cnc::DemoOfferAnswer>)> done)
{
    using cnc::DemoOfferAnswer;
    using Answer = std::optional<DemoOfferAnswer>;
    QVBoxLayout* column = nullptr;
    QDialog* dialog
        = demoDialog(parent, services, QStringLiteral("demoOfferDialog"), QStringLiteral("ui.demo_title"),
                     QStringLiteral("ui.demo_body_lathe"), column);
    auto* row = new QHBoxLayout;
    auto* never
        = answerButton(dialog, QStringLiteral("demoNever"), services.tr(QStringLiteral("ui.demo_never")));
    auto* later
        = answerButton(dialog, QStringLiteral("demoLater"), services.tr(QStringLiteral("ui.demo_later")));
    auto* yes = startButton(dialog, QStringLiteral("demoYes"), services.tr(QStringLiteral("ui.demo_yes")));
    row->addWidget(never);
    row->addStretch(1);
    row->addWidget(later);
    row->addWidget(yes);
    column->addLayout(row);

    const auto answer = answerOnce<Answer>(dialog, std::move(done), std::nullopt);
    const auto choose = [dialog, answer](DemoOfferAnswer a) {
        answer(a);
        dialog->accept();
    };
    QObject::connect(never, &QPushButton::clicked, dialog, [choose] { choose(DemoOfferAnswer::never); });
    QObject::connect(later, &QPushButton::clicked, dialog, [choose] { choose(DemoOfferAnswer::later); });
    QObject::connect(yes, &QPushButton::clicked, dialog, [choose] { choose(DemoOfferAnswer::yes); });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void showDemoResume(QWidget* parent, const core::Services& services, cnc::DemoStep step,
                    std::function<void(bool resume)> done)
{
    using cnc::DemoStep;
    const QString body = step == DemoStep::memoria   ? QStringLiteral("ui.demo_resumeMemory")
                         : step == DemoStep::avviata ? QStringLiteral("ui.demo_resumeRunning")
                                                     : QStringLiteral("ui.demo_resumeLoaded");
    QVBoxLayout* column = nullptr;
    QDialog* dialog = demoDialog(parent, services, QStringLiteral("demoResumeDialog"),
                                 QStringLiteral("ui.demo_resumeTitle"), body, column);
    auto* row = new QHBoxLayout;
    auto* no = answerButton(dialog, QStringLiteral("demoResumeNo"),
                            services.tr(QStringLiteral("ui.demo_resumeNo")));
    auto* yes = startButton(dialog, QStringLiteral("demoResumeYes"),
                            services.tr(QStringLiteral("ui.demo_resumeYes")));
    row->addStretch(1);
    row->addWidget(no);
    row->addWidget(yes);
    column->addLayout(row);

    const auto answer = answerOnce<bool>(dialog, std::move(done), false);
    QObject::connect(no, &QPushButton::clicked, dialog, [dialog, answer] {
        answer(false);
        dialog->accept();
    });
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog, answer] {
        answer(true);
        dialog->accept();
    });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

}  // namespace dorvilex::lathe::screens
