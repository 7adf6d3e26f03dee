#include "app/core/crash/FatalSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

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

// Only the first faulting thread writes; a second one (two threads hit by one
// driver fault) waits for it to end the process instead of truncating its record.
std::atomic<bool> g_handling{false};

void onFatalSignal(int sig)
{
    if (g_handling.exchange(true)) {
        const timespec pause{0, 100'000'000};
        for (int i = 0; i < 50; ++i)
            ::nanosleep(&pause, nullptr);
    } else {
        // The first line goes out before the stack is walked: unwinding through a
        // driver's broken frames may fault again, and then this line is all that is left.
        char thread[17] = {};
        const bool named = ::prctl(PR_GET_NAME, thread, 0, 0, 0) == 0 && thread[0] != '\0';
        const int fd = ::open(g_file.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (const int out : {fd, static_cast<int>(STDERR_FILENO)}) {
            if (out < 0)
                continue;
            put(out, out == fd ? "Dorvilex terminato dal segnale " : "💥 Dorvilex terminato dal segnale ");
            put(out, signalName(sig));
            // Which thread faulted tells a driver's (the web engine's GPU thread, Qt's
            // render thread) from ours.
            if (named) {
                put(out, " nel thread ");
                put(out, thread);
            }
            if (out != fd && fd >= 0) {
                put(out, ": rapporto in ");
                put(out, g_file.data());
            }
            put(out, "\n");
        }
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        if (fd >= 0) {
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
        // The console log gets the stack too: a run whose home is gone (a test's) keeps it there.
        ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    }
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
