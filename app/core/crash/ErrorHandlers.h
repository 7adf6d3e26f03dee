#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/crash/CrashReporting.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace dorvilex::core {

// The five creation failures our web-view layer raises (as exception texts or
// error messages) when the engine is broken or cannot start. They are counted
// and reported as "error", and never end the application.
namespace webViewCreationFailure {
inline constexpr char embedded[] = "Embedded web view could not be created";
inline constexpr char headless[] = "Headless web view could not be created";
inline constexpr char inAppBrowser[] = "In-app browser could not be created";
inline constexpr char environment[] = "Web view environment could not be created";
inline constexpr char unsupported[] = "Creating an embedded web view is not supported";
}  // namespace webViewCreationFailure

// How many web views failed to be created in this run; web-view screens watch
// it to offer a retry when it rises.
class WebViewFailureCount : public ChangeNotifier {
public:
    int value() const { return m_value; }
    void raise()
    {
        ++m_value;
        notifyListeners();
    }

private:
    int m_value = 0;
};

WebViewFailureCount& webViewFailureCount();

bool isWebViewCreationError(const QString& error);

// The stack trimmed; without one, the handler's own stack under a line that
// says the error came without one.
QString stackOrCapturePoint(const std::optional<QString>& stack);

// Handles an error that escaped every handler. True when it was a web-view
// creation failure (handled: the application goes on as if nothing happened),
// false when the default handling (printing it) should follow; either way the
// process keeps running.
bool platformErrorHandler(const QString& error, const std::optional<QString>& stack,
                          CrashReporting& reporter);

// An error the framework caught itself: reported as "error".
void reportFrameworkError(const QString& text, const std::optional<QString>& stack, CrashReporting& reporter);

// The text of a caught exception: what() of a std::exception, a thrown text
// as it is, else a fixed placeholder.
QString describeException(std::exception_ptr error);

// platformErrorHandler with the reporter installErrorHandlers was given; before
// that nothing is reported (the reporter is not ready then) and this is false.
bool reportUncaughtError(const QString& error);

// Routes an escaped exception to reportUncaughtError and prints it when that
// leaves it unhandled.
void handleUncaughtException(std::exception_ptr error);

// Runs a task or continuation so that an exception escaping it is reported as
// "fatal" instead of ending the process. Tasks started by start-up and every
// continuation that may throw go through it.
template <typename F>
void runGuarded(F&& task) noexcept
{
    try {
        task();
    } catch (...) {
        handleUncaughtException(std::current_exception());
    }
}

// Installs the framework handler (Qt critical messages: the previous message
// handler still prints them, then a report of level "error" follows), makes
// escaped exceptions go to platformErrorHandler, both reporting to `reporter`,
// runs `startRootView` and then `fillContext` (the application passes
// setCrashContext). Installed once and never removed, so `reporter` must live
// as long as the process; a later call only changes the reporter.
void installErrorHandlers(CrashReporting& reporter, const std::function<void()>& startRootView,
                          const std::function<void()>& fillContext);

}  // namespace dorvilex::core
