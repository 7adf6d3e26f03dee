#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace dorvilex::cnc {

// The newest `Capacity` moves of a tool path in a ring: appending on every
// motion piece allocates only a block now and then until the ring is full,
// never after, and a long program holds no more than the ring. Index 0 is the oldest move held. The moves
// appended since the last clear (dropped ones included) and the number of
// clears let a viewer stream only what it has not had (TraceCursor).
template <class Move, std::size_t Capacity>
class MoveRing {
public:
    static constexpr std::size_t kCapacity = Capacity;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Move;
        using difference_type = std::ptrdiff_t;
        using pointer = const Move*;
        using reference = const Move&;

        const_iterator() = default;
        const_iterator(const MoveRing* ring, std::size_t i) : m_ring(ring), m_i(i) {}
        reference operator*() const { return m_ring->at(m_i); }
        pointer operator->() const { return &m_ring->at(m_i); }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_i;
            return before;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }

    private:
        const MoveRing* m_ring = nullptr;
        std::size_t m_i = 0;
    };

    void push_back(const Move& move)
    {
        if (m_size < Capacity) {
            const std::size_t slot = (m_head + m_size) % Capacity;
            // The storage comes a block at a time as the path grows, never
            // copied: a short program holds little, a long one the ring.
            if (slot / kBlock >= m_blocks.size())
                m_blocks.push_back(std::make_unique<Block>());
            slotAt(slot) = move;
            ++m_size;
        } else {
            slotAt(m_head) = move;
            m_head = (m_head + 1) % Capacity;
        }
        ++m_recorded;
    }
    void clear()
    {
        m_head = 0;
        m_size = 0;
        m_recorded = 0;
        ++m_generation;
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const Move& at(std::size_t i) const
    {
        const std::size_t slot = (m_head + i) % Capacity;
        return (*m_blocks[slot / kBlock])[slot % kBlock];
    }
    const Move& operator[](std::size_t i) const { return at(i); }
    const Move& back() const { return at(m_size - 1); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }
    std::uint64_t recordedCount() const { return m_recorded; }
    std::uint64_t generation() const { return m_generation; }

private:
    static constexpr std::size_t kBlock = Capacity < 4096 ? Capacity : 4096;
    using Block = std::array<Move, kBlock>;

    Move& slotAt(std::size_t slot) { return (*m_blocks[slot / kBlock])[slot % kBlock]; }

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
    std::uint64_t m_recorded = 0;
    std::uint64_t m_generation = 0;
};

}  // namespace dorvilex::cnc
