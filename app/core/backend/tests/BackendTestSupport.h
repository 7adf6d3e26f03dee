#pragma once

#include "app/core/backend/HttpClient.h"
#include "tests/support/LoopUntil.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace dorvilex::testing {

// Sends one request and runs the event loop until its answer (or 30 s).
inline core::HttpResponse sendAndWait(core::HttpClient& client, core::HttpRequest request)
{
    core::HttpResponse out;
    bool done = false;
    QEventLoop loop;
    client.send(std::move(request), [&](const core::HttpResponse& r) {
        out = r;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return out;
}

// Runs the event loop until `condition` holds or `timeoutMs` passed.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 10'000)
{
    return loopUntil(condition, timeoutMs, 10);
}

// Sets an environment variable for as long as it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

}  // namespace dorvilex::testing
