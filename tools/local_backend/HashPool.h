#pragma once

#include <QObject>
#include <QThreadPool>
#include <QVariant>

#include <functional>

namespace dorvilex::tools {

// Runs password hashing (Argon2id: tens of milliseconds and tens of megabytes
// each) on a few threads of its own, so the server's thread goes on answering
// everyone else. At most `capacity` jobs are held, running or waiting: one
// more is refused at once, and the caller answers "busy" instead of letting
// its client wait without bound.
class HashPool {
public:
    HashPool(int threads, int capacity);
    ~HashPool();
    HashPool(const HashPool&) = delete;
    HashPool& operator=(const HashPool&) = delete;

    // `work` runs on a pool thread and must touch nothing of the caller's
    // thread; `done` gets its result on `context`'s thread, and not at all
    // when `context` is gone by then. `context` must outlive the pool's
    // running jobs (an owner holding the pool as a member does: the pool
    // waits for them when it goes). False when the pool is full.
    bool submit(std::function<QVariant()> work, QObject* context, std::function<void(const QVariant&)> done);
    int held() const { return m_held; }
    int capacity() const { return m_capacity; }
    // Waits for every running job (their results are still delivered later).
    void waitForDone() { m_pool.waitForDone(); }

private:
    QThreadPool m_pool;
    int m_capacity;
    int m_held = 0;  // only touched on the caller's thread
};

}  // namespace dorvilex::tools
