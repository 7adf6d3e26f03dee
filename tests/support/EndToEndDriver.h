// What the drivers loaded inside the real application share: finding what a
// user sees on screen, answering a question, signing out and filling in the
// sign-in gate's registration.
#pragma once

#include "app/account/screens/AccountPage.h"
#include "app/account/screens/AccountWidgets.h"
#include "app/account/screens/LoginPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace dorvilex::testing {

// The first visible widget of type T (with that object name, if given) in any window.
template <typename T>
T* findVisible(const char* name = nullptr)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* self = qobject_cast<T*>(top);
            self && self->isVisible() && (!name || top->objectName() == QLatin1String(name)))
            return self;
        for (T* child : top->findChildren<T*>(name ? QString::fromLatin1(name) : QString()))
            if (child->isVisible())
                return child;
    }
    return nullptr;
}

// The accepting button of the question on screen, clicked from the event
// loop's next turn (the question runs a loop of its own). True when there
// was one to click.
inline bool acceptQuestionOnScreen()
{
    auto* box = findVisible<QMessageBox>();
    bool clicked = false;
    if (box)
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::AcceptRole) {
                QTimer::singleShot(0, b, &QAbstractButton::click);
                clicked = true;
            }
    return clicked;
}

// Signing out from the account `page` as a user does, one part a poll: its
// switch button (`phase` 0 or 1 to 2), then the question's answer (to 3).
// True once answered.
inline bool signOutFrom(account::AccountPage* page, int& phase)
{
    if (phase < 2) {
        if (!page || !page->switchButton())
            return false;
        // Later: the question that follows runs an event loop of its own.
        QTimer::singleShot(0, page->switchButton(), &QAbstractButton::click);
        phase = 2;
        return false;
    }
    if (phase == 2 && acceptQuestionOnScreen())
        phase = 3;
    return phase >= 3;
}

struct NewAccount {
    QString firstName;
    QString lastName;
    QString email;
    QString password;
};

// Switches the sign-in page to registration, types the account in and sends it.
inline void registerOn(account::LoginPage& login, const NewAccount& who)
{
    if (login.mode() != account::LoginPage::Mode::registration)
        login.toggleMode();
    login.firstNameField()->edit()->setText(who.firstName);
    login.lastNameField()->edit()->setText(who.lastName);
    login.emailField()->edit()->setText(who.email);
    login.passwordField()->edit()->setText(who.password);
    login.confirmationField()->edit()->setText(who.password);
    login.mainButton()->click();
}

// Registers `who` on the sign-in page on screen and keeps the page in
// `login`, where the walk watches for the registration's error. False until
// the page shows.
inline bool registerOnScreen(QPointer<account::LoginPage>& login, const NewAccount& who)
{
    auto* page = findVisible<account::LoginPage>();
    if (!page)
        return false;
    registerOn(*page, who);
    login = page;
    return true;
}

// The sign-in gate in front of the machine screen `Screen`: passed once the
// screen shows (a session kept from before) or `who` is registered there.
template <typename Screen>
bool passSignInGate(QPointer<account::LoginPage>& login, const NewAccount& who)
{
    return findVisible<Screen>() || registerOnScreen(login, who);
}

}  // namespace dorvilex::testing
