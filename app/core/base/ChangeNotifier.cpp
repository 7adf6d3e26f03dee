#include "app/core/base/ChangeNotifier.h"

#include <algorithm>

namespace dorvilex::core {

ChangeNotifier::ListenerId ChangeNotifier::addListener(Listener listener)
{
    const ListenerId id = m_nextId++;
    m_listeners.push_back({id, std::make_unique<Listener>(std::move(listener))});
    return id;
}

void ChangeNotifier::removeListener(ListenerId id)
{
    for (auto& entry : m_listeners) {
        if (entry.id != id)
            continue;
        if (m_notifyDepth > 0) {
            // Erasing now would shift the vector under the running loop, and
            // the listener may be the one running: it is freed after the round.
            m_removed.push_back(std::move(entry.listener));
            m_pendingRemovals = true;
        } else {
            m_listeners.erase(std::find_if(m_listeners.begin(), m_listeners.end(),
                                           [id](const Entry& e) { return e.id == id; }));
        }
        return;
    }
}

bool ChangeNotifier::hasListeners() const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [](const Entry& e) { return e.listener && *e.listener; });
}

void ChangeNotifier::notifyEach()
{
    ++m_notifyDepth;
    // Listeners added during this round are not called until the next one.
    const std::size_t count = m_listeners.size();
    // Each listener is called where it lives: one added meanwhile may move
    // the entries, never a listener, and a removed one lives to the round's end.
    for (std::size_t i = 0; i < count && i < m_listeners.size(); ++i) {
        if (Listener* listener = m_listeners[i].listener.get(); listener && *listener)
            (*listener)();
    }
    if (--m_notifyDepth == 0 && m_pendingRemovals) {
        std::erase_if(m_listeners, [](const Entry& e) { return !e.listener; });
        m_removed.clear();
        m_pendingRemovals = false;
    }
}

}  // namespace dorvilex::core
