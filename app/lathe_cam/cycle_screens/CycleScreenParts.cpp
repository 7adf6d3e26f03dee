/*
 * Builds the widgets that generator screens share and pushes such a screen so that it can hand its
 * program back. The factory functions return widgets without a parent, so the caller has to place
 * them in a layout or give them an owner.
 */
#include "app/lathe_cam/cycle_screens/CycleScreenParts.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <memory>

namespace dorvilex::lathe_cam {

QPushButton* generateProgramButton(const QString& objectName)
{
    auto* button = new QPushButton(QStringLiteral("CALCOLA E GENERA G-CODE"));
    button->setObjectName(objectName);
    return button;
}

QScrollArea* formScroll(QWidget* form)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the form, so the caller must not delete it separately.
    scroll->setWidget(form);
    return scroll;
}

QLabel* configureHint(core::LanguageTexts& texts, const QString& objectName)
{
    auto* hint = new QLabel;
    texts.follow([hint] { hint->setText(core::tr(QStringLiteral("ui.cl_configureHint"))); });
    hint->setObjectName(objectName);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    return hint;
}

QPlainTextEdit* programBox(const QFont& font)
{
    auto* text = new QPlainTextEdit;
    text->setReadOnly(true);
    text->setFont(font);
    // G-code reads left to right in every language; the box is dark in both themes.
    text->setLayoutDirection(Qt::LeftToRight);
    text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #263238; color: #eceff1; }"));
    return text;
}

QPushButton* loadInSimulatorButton(core::LanguageTexts& texts, const QString& objectName)
{
    auto* load = new QPushButton;
    texts.follow(
        [load] { load->setText(QStringLiteral("⇪ ") + core::tr(QStringLiteral("ui.cl_loadInSim"))); });
    load->setObjectName(objectName);
    return load;
}

void followPageTheme(QWidget* screen, QWidget* body, QString (*pageStyle)(const ui::ThemeColors&))
{
    // Captures by value, because the follower runs it long after this call has returned.
    const auto restyle = [screen, body, pageStyle] {
        const bool dark = ui::isDarkView(screen);
        ui::applyTheme(screen, dark);
        body->setStyleSheet(pageStyle(ui::themeColors(dark)));
    };
    new ui::ThemeFollower(screen, restyle);
    restyle();
}

void makeScreenTitle(QLabel* title)
{
    QFont big = title->font();
    // Scales the label's present font, so a second call enlarges it again: 10 pt becomes 14, then
    // 19.6.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
}

void pushGenerator(QWidget* over, const QString& route, HandOver done,
                   const std::function<QWidget*(HandOver load)>& make)
{
    auto* nav = over ? ui::Navigator::of(over) : nullptr;
    if (!nav)
        return;
    // The load callback has to exist before the screen it pops, so the two share this holder,
    // which is filled once make has returned.
    auto holder = std::make_shared<QPointer<QWidget>>();
    QWidget* screen = make([done = std::move(done), guard = QPointer<ui::Navigator>(nav),
                            holder](const QStringList& lines, const QString& description) {
        if (done)
            done(lines, description);
        // Checked only after `done`, which may itself navigate or destroy widgets; the QPointers
        // then read null. With a depth of 3, the screen is popped only if its route has index 2.
        if (guard && *holder && guard->indexOfRouteHolding(holder->data()) == guard->depth() - 1)
            guard->pop();
    });
    *holder = screen;
    nav->push(screen, route);
}

}  // namespace dorvilex::lathe_cam
