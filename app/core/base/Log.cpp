#include "app/core/base/Log.h"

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

}  // namespace

void debugLog(std::string_view line)
{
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
}

ScopedLogSink::~ScopedLogSink()
{
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(m_previous);
}

}  // namespace dorvilex::core
