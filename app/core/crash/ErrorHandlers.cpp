#include "app/core/crash/ErrorHandlers.h"

#include "app/core/crash/StackTrace.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace dorvilex::core {
namespace {

QtMessageHandler& previousMessageHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Where the installed handlers report; the message handler is a plain function.
CrashReporting*& installedReporter()
{
    static CrashReporting* reporter = nullptr;
    return reporter;
}

// A report can itself make Qt print (a failing socket, say); that must not loop.
thread_local bool t_inFrameworkHandler = false;

void frameworkMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (QtMessageHandler previous = previousMessageHandler())
        previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    CrashReporting* reporter = installedReporter();
    if (type != QtCriticalMsg || t_inFrameworkHandler || !reporter)
        return;
    t_inFrameworkHandler = true;
    const QString stack = currentStackTrace();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The reporter lives on the UI thread.
        QMetaObject::invokeMethod(
            app, [text, stack, reporter] { reportFrameworkError(text, stack, *reporter); },
            Qt::QueuedConnection);
    } else {
        reportFrameworkError(text, stack, *reporter);
    }
    t_inFrameworkHandler = false;
}

}  // namespace

QString describeException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& s) {
        return s;
    } catch (const char* s) {
        return QString::fromUtf8(s);
    } catch (...) {
        return QStringLiteral("eccezione sconosciuta");
    }
}

WebViewFailureCount& webViewFailureCount()
{
    static WebViewFailureCount count;
    return count;
}

bool isWebViewCreationError(const QString& error)
{
    using namespace webViewCreationFailure;
    for (const char* failure : {embedded, headless, inAppBrowser, environment, unsupported}) {
        if (error.contains(QLatin1String(failure), Qt::CaseSensitive))
            return true;
    }
    return false;
}

QString stackOrCapturePoint(const std::optional<QString>& stack)
{
    const QString trimmed = stack.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    return QStringLiteral("pila assente (errore propagato senza), punto di cattura:\n") + currentStackTrace();
}

bool platformErrorHandler(const QString& error, const std::optional<QString>& stack, CrashReporting& reporter)
{
    const QString trace = stackOrCapturePoint(stack);
    if (isWebViewCreationError(error)) {
        webViewFailureCount().raise();
        reporter.report(QStringLiteral("error"),
                        QStringLiteral("WebView non creata (app tenuta in piedi): ") + error, trace);
        return true;
    }
    reporter.report(QStringLiteral("fatal"), error, trace);
    return false;
}

void reportFrameworkError(const QString& text, const std::optional<QString>& stack, CrashReporting& reporter)
{
    reporter.report(QStringLiteral("error"), text, stackOrCapturePoint(stack));
}

bool reportUncaughtError(const QString& error)
{
    CrashReporting* reporter = installedReporter();
    return reporter && platformErrorHandler(error, std::nullopt, *reporter);
}

void handleUncaughtException(std::exception_ptr error)
{
    const QString text = describeException(error);
    if (!reportUncaughtError(text))
        std::fprintf(stderr, "Uncaught error: %s\n", qPrintable(text));
}

void installErrorHandlers(CrashReporting& reporter, const std::function<void()>& startRootView,
                          const std::function<void()>& fillContext)
{
    installedReporter() = &reporter;
    static bool installed = false;
    if (!installed) {
        installed = true;
        previousMessageHandler() = qInstallMessageHandler(frameworkMessageHandler);
    }
    if (startRootView)
        startRootView();
    if (fillContext)
        fillContext();
}

}  // namespace dorvilex::core
