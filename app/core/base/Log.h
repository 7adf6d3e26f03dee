#pragma once

#include <functional>
#include <string_view>

namespace dorvilex::core {

// Debug-console logging. Lines are for developers only, never shown to users.
void debugLog(std::string_view line);

using LogSink = std::function<void(std::string_view)>;

// A sink that drops every line. While it is the innermost one,
// debugLogWanted() answers false: a hot path may then skip building its lines.
void discardLog(std::string_view line);
bool debugLogWanted();

// Routes every debugLog line to a sink for as long as it lives (tests use it to
// check the system's log lines). Sinks nest; the innermost wins.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink m_previous;
};

}  // namespace dorvilex::core
