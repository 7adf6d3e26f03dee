#pragma once

#include "app/core/base/Result.h"
#include "app/core/channels/EncodableValue.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dorvilex::core::channels {

using ByteBuffer = std::vector<std::uint8_t>;

// The standard message codec: one type byte per value, little-endian numbers,
// sizes as one byte below 254, else 254 + uint16 or 255 + uint32, and doubles
// and typed lists aligned to their element size from the buffer's start.
namespace StandardCodec {

// Appends the encoding of `value` to `out`; alignment counts from out's start.
void writeValue(ByteBuffer& out, const EncodableValue& value);
ByteBuffer encode(const EncodableValue& value);

// Reads values one after another from a buffer, checking every size against
// what is left, so that damaged input is an error and never a read past the end.
class Reader {
public:
    // Reading starts at `start`; alignment still counts from the buffer's first byte.
    explicit Reader(std::span<const std::uint8_t> bytes, std::size_t start = 0)
        : m_bytes(bytes), m_pos(start < bytes.size() ? start : bytes.size())
    {
    }

    core::Result<EncodableValue> readValue();
    bool atEnd() const { return m_pos == m_bytes.size(); }
    std::size_t position() const { return m_pos; }

    // Deeper nesting than this is refused instead of exhausting the stack.
    static constexpr int kMaxDepth = 128;

private:
    core::Result<EncodableValue> readValue(int depth);
    bool readByte(std::uint8_t& b);
    bool readSize(std::uint32_t& size);
    bool align(std::size_t alignment);
    template <typename T>
    core::Result<EncodableValue> readTypedList();

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// Decodes exactly one value; trailing bytes are an error.
core::Result<EncodableValue> decode(std::span<const std::uint8_t> bytes);

}  // namespace StandardCodec

}  // namespace dorvilex::core::channels
