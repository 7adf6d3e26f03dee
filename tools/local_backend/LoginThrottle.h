#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>

class QHostAddress;

namespace dorvilex::tools {

// Counts attempts per key (a client) in a sliding window; a key that reached
// its limit is refused until its oldest attempt leaves the window.
class LoginThrottle {
public:
    LoginThrottle(int limit, std::int64_t windowMs) : m_limit(limit), m_windowMs(windowMs) {}

    bool isBlocked(const QString& key, std::int64_t nowMs) { return retryAfterMs(key, nowMs) > 0; }
    // Milliseconds until the key may try again; 0 when it may now.
    std::int64_t retryAfterMs(const QString& key, std::int64_t nowMs);
    void record(const QString& key, std::int64_t nowMs);
    void reset(const QString& key) { m_attempts.remove(key); }

private:
    void prune(std::deque<std::int64_t>& times, std::int64_t nowMs) const;

    int m_limit;
    std::int64_t m_windowMs;
    QHash<QString, std::deque<std::int64_t>> m_attempts;
};

// Slows a key (an account) down after failures instead of locking it, so
// that nobody can shut a user out by failing in their name: the first
// `freeFailures` in a row cost nothing, then each further one doubles the wait
// before the next attempt, from `firstDelayMs` up to `maxDelayMs`. A success
// clears the key; a key without failures for `forgetAfterMs` starts afresh.
// At most `maxKeys` keys are kept, the longest quiet ones going first.
class FailureBackoff {
public:
    struct Rules {
        int freeFailures = 3;
        std::int64_t firstDelayMs = 1'000;
        std::int64_t maxDelayMs = 60'000;
        std::int64_t forgetAfterMs = 15 * 60 * 1000;
        int maxKeys = 10'000;
    };

    explicit FailureBackoff(Rules rules) : m_rules(rules) {}

    // Milliseconds until the key may try again; 0 when it may now.
    std::int64_t waitMs(const QString& key, std::int64_t nowMs);
    void recordFailure(const QString& key, std::int64_t nowMs);
    void reset(const QString& key) { m_entries.remove(key); }
    int keyCount() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        int failures = 0;
        std::int64_t lastMs = 0;
    };
    std::int64_t delayAfter(int failures) const;
    void makeRoom(std::int64_t nowMs);

    Rules m_rules;
    QHash<QString, Entry> m_entries;
};

// The key a peer's attempts are counted under. The whole loopback range
// (127.0.0.0/8, ::1 and their IPv4-mapped forms) is one client: on this
// machine any program can pick any of those addresses.
QString clientKey(const QHostAddress& peer);

}  // namespace dorvilex::tools
