#include "tools/local_backend/HashPool.h"

namespace dorvilex::tools {

HashPool::HashPool(int threads, int capacity) : m_capacity(capacity) { m_pool.setMaxThreadCount(threads); }

HashPool::~HashPool() { m_pool.waitForDone(); }

bool HashPool::submit(std::function<QVariant()> work, QObject* context,
                      std::function<void(const QVariant&)> done)
{
    if (m_held >= m_capacity)
        return false;
    ++m_held;
    m_pool.start([this, work = std::move(work), context, done = std::move(done)]() mutable {
        QVariant result = work();
        // Posted to the context's thread: a context deleted before it runs
        // takes the posted call with it.
        QMetaObject::invokeMethod(
            context,
            [this, done = std::move(done), result = std::move(result)] {
                --m_held;
                done(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

}  // namespace dorvilex::tools
