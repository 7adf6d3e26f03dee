#include "app/core/crash/FatalSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <csignal>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace dorvilex::core {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Filled before any handler can run: a handler may not allocate.
std::array<char, 4096> g_file{};

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void put(int fd, const char* text) { [[maybe_unused]] auto n = ::write(fd, text, std::strlen(text)); }

void onFatalSignal(int sig)
{
    const int fd = ::open(g_file.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        put(fd, "Dorvilex terminato dal segnale ");
        put(fd, signalName(sig));
        // Which thread faulted tells a driver's (the web engine's GPU thread, Qt's
        // render thread) from ours.
        char thread[17] = {};
        if (::prctl(PR_GET_NAME, thread, 0, 0, 0) == 0 && thread[0] != '\0') {
            put(fd, " nel thread ");
            put(fd, thread);
        }
        put(fd, "\n");
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    put(STDERR_FILENO, "💥 Dorvilex terminato dal segnale ");
    put(STDERR_FILENO, signalName(sig));
    put(STDERR_FILENO, ": rapporto in ");
    put(STDERR_FILENO, g_file.data());
    put(STDERR_FILENO, "\n");
    // The default action ends the process as before (and leaves a core where the system keeps them).
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void installFatalSignalRecorder(const QString& file)
{
    const QByteArray path = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(g_file.size()))
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    std::memcpy(g_file.data(), path.constData(), static_cast<std::size_t>(path.size()) + 1);
    // The first backtrace loads the unwinder; done here, not in the handler.
    void* frame[1];
    ::backtrace(frame, 1);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // A fault from a stack overflow still gets its record on a stack of its own.
    static std::array<char, 64 * 1024> altStack;
    stack_t stack{};
    stack.ss_sp = altStack.data();
    stack.ss_size = altStack.size();
    if (::sigaltstack(&stack, nullptr) == 0)
        action.sa_flags |= SA_ONSTACK;
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
}

std::optional<QString> takeRecordedCrash(const QString& file)
{
    QFile f(file);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Bounded: a record is a few kilobytes.
    const QString text = QString::fromLocal8Bit(f.read(256 * 1024));
    f.close();
    f.remove();
    return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace dorvilex::core
