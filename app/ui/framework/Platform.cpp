#include "app/ui/framework/Platform.h"

#include <QCoreApplication>
#include <QTimer>

namespace dorvilex::ui {

namespace {
std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}
}  // namespace

void quitApplication()
{
    if (handler()) {
        handler()();
        return;
    }
    // Queued, so that the caller's own continuation finishes first.
    if (auto* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, &QCoreApplication::quit);
}

void setQuitHandler(std::function<void()> h) { handler() = std::move(h); }

}  // namespace dorvilex::ui
