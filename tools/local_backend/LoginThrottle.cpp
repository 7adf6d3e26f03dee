/*
 * Keeps two records per key in memory: a sliding window of attempt times, which refuses a key at
 * its limit, and a count of failures, which becomes a growing wait. In both, asking for the wait
 * and recording an attempt are separate calls, and the caller passes in the time. Stale data goes
 * during these calls, with no timer.
 */
#include "tools/local_backend/LoginThrottle.h"

#include <QHostAddress>

#include <algorithm>

namespace dorvilex::tools {

void LoginThrottle::prune(std::deque<std::int64_t>& times, std::int64_t nowMs) const
{
    while (!times.empty() && nowMs - times.front() >= m_windowMs)
        times.pop_front();
}

std::int64_t LoginThrottle::retryAfterMs(const QString& key, std::int64_t nowMs)
{
    auto it = m_attempts.find(key);
    if (it == m_attempts.end())
        return 0;
    prune(*it, nowMs);
    if (it->empty()) {
        m_attempts.erase(it);
        return 0;
    }
    if (static_cast<int>(it->size()) < m_limit)
        return 0;
    // The attempt that must leave the window before the key is below its limit again.
    const std::int64_t leaving = (*it)[it->size() - static_cast<std::size_t>(m_limit)];
    // record() doesn't check the limit, so more times than m_limit may be held: with limit 3 and
    // times 0, 10, 20, 30, 40, index 2 is picked, and once 20 leaves, two remain.
    return std::max<std::int64_t>(1, leaving + m_windowMs - nowMs);
}

void LoginThrottle::record(const QString& key, std::int64_t nowMs)
{
    auto& times = m_attempts[key];
    prune(times, nowMs);
    times.push_back(nowMs);
}

std::int64_t FailureBackoff::delayAfter(int failures) const
{
    if (failures <= m_rules.freeFailures)
        return 0;
    std::int64_t delay = m_rules.firstDelayMs;
    // With the default rules, failure 4 gives 1000 ms, failure 5 2000 ms, and failure 10 reaches
    // 64000, cut to 60000 below. Stopping at the maximum also keeps a large count from overflowing
    // the delay.
    for (int i = m_rules.freeFailures + 1; i < failures && delay < m_rules.maxDelayMs; ++i)
        delay *= 2;
    return std::min(delay, m_rules.maxDelayMs);
}

std::int64_t FailureBackoff::waitMs(const QString& key, std::int64_t nowMs)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return 0;
    if (nowMs - it->lastMs >= m_rules.forgetAfterMs) {
        m_entries.erase(it);
        return 0;
    }
    return std::max<std::int64_t>(0, it->lastMs + delayAfter(it->failures) - nowMs);
}

void FailureBackoff::recordFailure(const QString& key, std::int64_t nowMs)
{
    auto it = m_entries.find(key);
    if (it != m_entries.end() && nowMs - it->lastMs >= m_rules.forgetAfterMs) {
        m_entries.erase(it);
        it = m_entries.end();
    }
    if (it == m_entries.end()) {
        // Room is made before the insert, so the new key stays within maxKeys.
        makeRoom(nowMs);
        it = m_entries.insert(key, Entry{});
    }
    ++it->failures;
    it->lastMs = nowMs;
}

void FailureBackoff::makeRoom(std::int64_t nowMs)
{
    if (m_entries.size() < m_rules.maxKeys)
        return;
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = nowMs - it->lastMs >= m_rules.forgetAfterMs ? m_entries.erase(it) : std::next(it);
    // Reached with keys left to drop only when forgetting the stale ones wasn't enough.
    while (m_entries.size() >= m_rules.maxKeys) {
        auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastMs < b.lastMs; });
        m_entries.erase(oldest);
    }
}

QString clientKey(const QHostAddress& peer)
{
    // IPv4 and IPv4-mapped IPv6 addresses both give their IPv4 form.
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    if (peer.isLoopback() || (isV4 && (v4 >> 24) == 127))
        return QStringLiteral("loopback");
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

}  // namespace dorvilex::tools
