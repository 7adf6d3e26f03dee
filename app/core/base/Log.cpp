#include "app/core/base/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace dorvilex::core {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}

// Read without the lock on every line; written under it with the sink.
std::atomic<bool> g_wanted{true};

bool drops(const LogSink& sink)
{
    using Function = void (*)(std::string_view);
    const Function* f = sink.target<Function>();
    return f && *f == &discardLog;
}

}  // namespace

void discardLog(std::string_view) {}

bool debugLogWanted() { return g_wanted.load(std::memory_order_relaxed); }

void debugLog(std::string_view line)
{
    if (!debugLogWanted())
        return;
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(line);
        return;
    }
    std::string text(line);
    text.push_back('\n');
    std::fputs(text.c_str(), stderr);
}

ScopedLogSink::ScopedLogSink(LogSink sink)
{
    std::lock_guard lock(sinkMutex());
    m_previous = std::move(currentSink());
    currentSink() = std::move(sink);
    g_wanted.store(!drops(currentSink()), std::memory_order_relaxed);
}

ScopedLogSink::~ScopedLogSink()
{
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(m_previous);
    g_wanted.store(!drops(currentSink()), std::memory_order_relaxed);
}

}  // namespace dorvilex::core
