#pragma once

// The window the panel's dialogs open in, as the application has it: the
// test support's navigator window with the toasts' overlay.

#include "app/cnc/panel/ProgramEditors.h"
#include "tests/support/NavigatorHost.h"
#include "tests/support/Pump.h"

#include <QSize>
#include <QWidget>

namespace dorvilex::lathe::panel::test_support {

// Events, deferred deletes included, for `ms` milliseconds.
inline void pump(int ms = 30) { dorvilex::testing::pumpEvents(ms); }

// `root` shown at `size` with a navigator that has `panel` on its first
// route, and the root overlay for the toasts.
inline ui::Navigator* hostPanel(QWidget& root, QWidget* panel, QSize size)
{
    return dorvilex::testing::hostNavigator(root, size, panel, dorvilex::testing::Toasts::shown);
}

using dorvilex::testing::shownToast;

// The panel on the first route of a shown window's navigator, with the
// toasts' overlay: what the dialogs open over. A fixture keeps it as its last
// member, so that the dialogs go before what they were given.
struct HostedPanel {
    explicit HostedPanel(QSize size) : nav(hostPanel(root, panel, size)) {}

    // The navigator's top page when it is a T.
    template <typename T>
    T* top() const
    {
        return qobject_cast<T*>(nav->topPage());
    }

    QWidget root;
    QWidget* panel = new QWidget;
    ui::Navigator* nav;
};

// The panel's two program editors, on two texts of the test's.
inline cnc::ProgramEditors editorsOn(QString& text1, QString& text2)
{
    return {[&text1] { return text1; }, [&text2] { return text2; }, [&text1](const QString& t) { text1 = t; },
            [&text2](const QString& t) { text2 = t; }};
}

}  // namespace dorvilex::lathe::panel::test_support
