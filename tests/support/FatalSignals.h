// A driver loaded into the real application writes the thread and the stack
// of a fatal signal to stderr before the process dies as it would have, so
// a crash in a walk says where it happened. Only async-signal-safe calls
// once the signal came.
#pragma once

#include <execinfo.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace dorvilex::testing {

inline void writeStderr(const char* text)
{
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
}

inline void onFatalSignal(int signal)
{
    char thread[17] = {};
    ::prctl(PR_GET_NAME, thread, 0, 0, 0);
    const char* name = sigabbrev_np(signal);
    writeStderr("\n[e2e] fatal signal SIG");
    writeStderr(name ? name : "?");
    writeStderr(" in thread ");
    writeStderr(thread);
    writeStderr(":\n");
    void* frames[28];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 28), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

inline void reportFatalSignals()
{
    // The first backtrace() loads the unwinder, which a signal handler must not.
    void* frame[1];
    ::backtrace(frame, 1);
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(signal, onFatalSignal);
}

}  // namespace dorvilex::testing
