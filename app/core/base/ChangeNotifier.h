#pragma once

#include "app/core/base/HeldId.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace dorvilex::core {

// The change-notifying model base: models call notifyListeners() after a
// change; views subscribe for their lifetime. Listeners may add or remove
// listeners (themselves included) while being notified.
class ChangeNotifier {
public:
    using ListenerId = std::uint64_t;
    using Listener = std::function<void()>;

    ChangeNotifier() = default;
    virtual ~ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    bool hasListeners() const;

protected:
    // Inline for the models nobody listens to, notified at every step of a run.
    void notifyListeners()
    {
        if (!m_listeners.empty())
            notifyEach();
    }

private:
    void notifyEach();

    struct Entry {
        ListenerId id;
        std::unique_ptr<Listener> listener;  // null once removed
    };
    std::vector<Entry> m_listeners;
    std::vector<std::unique_ptr<Listener>> m_removed;  // during a round
    ListenerId m_nextId = 1;
    int m_notifyDepth = 0;
    bool m_pendingRemovals = false;
};

// Removes its listener when destroyed; the notifier must outlive it.
class Subscription
    : public HeldId<ChangeNotifier, ChangeNotifier::ListenerId, &ChangeNotifier::removeListener> {
public:
    Subscription() = default;
    Subscription(ChangeNotifier& notifier, ChangeNotifier::Listener listener)
        : HeldId(notifier, notifier.addListener(std::move(listener)))
    {
    }

    void reset() { drop(); }
};

}  // namespace dorvilex::core
