#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace dorvilex::cnc {

// Which moves of a tool trace a page has not had yet. The trace keeps the
// newest `held` of the `recorded` moves of its generation (a ring); a new
// generation (the trace was cleared) starts the page's copy again. Moves that
// left the ring before they were sent are not sent.
class TraceCursor {
public:
    struct Step {
        // The page's trace is stale: clear it before the moves.
        bool restarted = false;
        // The moves to send, as indices of what the ring holds now.
        std::size_t from = 0;
        std::size_t to = 0;
    };

    Step advance(std::uint64_t generation, std::uint64_t recorded, std::size_t held)
    {
        Step step;
        if (generation != m_generation) {
            step.restarted = true;
            m_generation = generation;
            m_sent = 0;
        }
        if (m_sent >= recorded)
            return step;
        const std::uint64_t fresh = recorded - m_sent;
        step.from = held - static_cast<std::size_t>(std::min<std::uint64_t>(held, fresh));
        step.to = held;
        m_sent = recorded;
        return step;
    }
    // The page holds no trace (reloaded, rebuilt): the next step starts over.
    void forget()
    {
        m_generation.reset();
        m_sent = 0;
    }

private:
    std::optional<std::uint64_t> m_generation;
    std::uint64_t m_sent = 0;
};

// Calls `send(from, to)` for consecutive runs of at most `batch` moves of
// [from, to): one page call stays small enough for the page to take in one
// frame.
template <class Send>
void forEachTraceBatch(std::size_t from, std::size_t to, std::size_t batch, Send send)
{
    while (from < to) {
        const std::size_t stop = std::min(to, from + batch);
        send(from, stop);
        from = stop;
    }
}

}  // namespace dorvilex::cnc
