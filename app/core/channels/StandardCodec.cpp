/*
 * Turns an EncodableValue into bytes and back: a type byte, then a payload that depends on the
 * type, with numbers in little-endian order. writeValue() recurses through lists and maps, and
 * Reader does the same while it moves m_pos forward, checking the bytes left before it takes them.
 * Padding is counted from the start of the buffer on both sides, so a value appended after other
 * bytes must be read at that same offset.
 */
#include "app/core/channels/StandardCodec.h"

#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace dorvilex::core::channels {

// Scans in order, so the first of several equal keys wins. Keys compare with their type: an int32
// 1 does not find an int64 1. The pointer refers into this map and ends with it.
const EncodableValue* EncodableValue::find(const EncodableValue& key) const
{
    const auto* map = getIf<EncodableMap>();
    if (!map)
        return nullptr;
    for (const auto& [k, v] : *map) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

namespace StandardCodec {
namespace {

// These numbers are the wire format, so changing one makes the two sides disagree. kLargeInt is
// accepted on reading but not written.
enum Type : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kLargeInt = 5,
    kFloat64 = 6,
    kString = 7,
    kUInt8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
};

using core::Result;

template <typename T>
void writeLittleEndian(ByteBuffer& out, T value)
{
    using U = std::make_unsigned_t<std::conditional_t<
        std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 8, std::int64_t, std::int32_t>, T>>;
    // Copied into an unsigned integer of the same width, which keeps a float's bit pattern and
    // makes the shifts well defined. The int32 258 (0x0102) comes out as 02 01 00 00.
    U bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (std::size_t i = 0; i < sizeof bits; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Pads with zeros up to the next multiple: 5 bytes aligned to 8 get three zeros, 8 bytes get none.
void writeAlignment(ByteBuffer& out, std::size_t alignment)
{
    while (out.size() % alignment != 0)
        out.push_back(0);
}

void writeSize(ByteBuffer& out, std::size_t size)
{
    // A first byte of 254 or 255 announces a wider size, so only sizes up to 253 fit in one byte.
    // 254 is written as FE FE 00, and 65536 as FF 00 00 01 00.
    if (size < 254) {
        out.push_back(static_cast<std::uint8_t>(size));
    } else if (size <= 0xFFFF) {
        out.push_back(254);
        writeLittleEndian(out, static_cast<std::uint16_t>(size));
    } else {
        out.push_back(255);
        writeLittleEndian(out, static_cast<std::uint32_t>(size));
    }
}

template <typename T>
void writeTypedList(ByteBuffer& out, Type type, const std::vector<T>& list)
{
    out.push_back(type);
    writeSize(out, list.size());
    // The padding follows the count, so that the elements start at a multiple of their width. In
    // an empty buffer, two int32 values take a type byte, a count byte, two zeros and then eight
    // bytes from offset 4. An empty list is padded too, and the reader relies on it.
    writeAlignment(out, sizeof(T));
    for (T v : list)
        writeLittleEndian(out, v);
}

// The caller must have checked that sizeof(T) bytes are there.
template <typename T>
T fromLittleEndian(const std::uint8_t* p)
{
    using U = std::make_unsigned_t<std::conditional_t<
        std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 8, std::int64_t, std::int32_t>, T>>;
    U bits = 0;
    // Each byte is widened to U before the shift; as a plain int it could not be shifted by 32 or
    // more.
    for (std::size_t i = 0; i < sizeof bits; ++i)
        bits |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Result<EncodableValue> truncated() { return Result<EncodableValue>::failure("message ends inside a value"); }

}  // namespace

void writeValue(ByteBuffer& out, const EncodableValue& value)
{
    // The variant's current alternative picks the branch. An alternative without a branch here
    // would write nothing, not even a type byte, so a new one needs its case both here and in the
    // reader.
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out.push_back(kNull);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.push_back(v ? kTrue : kFalse);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                out.push_back(kInt32);
                writeLittleEndian(out, v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out.push_back(kInt64);
                writeLittleEndian(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                out.push_back(kFloat64);
                // Comes after the type byte: in an empty buffer the type is at 0, seven zeros
                // follow, and the number fills bytes 8 to 15.
                writeAlignment(out, 8);
                writeLittleEndian(out, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.push_back(kString);
                // Counts bytes, not characters; no terminator is written.
                writeSize(out, v.size());
                out.insert(out.end(), v.begin(), v.end());
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                out.push_back(kUInt8List);
                writeSize(out, v.size());
                out.insert(out.end(), v.begin(), v.end());
            } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
                writeTypedList(out, kInt32List, v);
            } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
                writeTypedList(out, kInt64List, v);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                writeTypedList(out, kFloat64List, v);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                writeTypedList(out, kFloat32List, v);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                out.push_back(kList);
                writeSize(out, v.size());
                for (const auto& item : v)
                    writeValue(out, item);
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                out.push_back(kMap);
                writeSize(out, v.size());
                for (const auto& [key, item] : v) {
                    writeValue(out, key);
                    writeValue(out, item);
                }
            }
        },
        static_cast<const EncodableVariant&>(value));
}

ByteBuffer encode(const EncodableValue& value)
{
    ByteBuffer out;
    writeValue(out, value);
    return out;
}

bool Reader::readByte(std::uint8_t& b)
{
    if (m_pos >= m_bytes.size())
        return false;
    b = m_bytes[m_pos++];
    return true;
}

bool Reader::readSize(std::uint32_t& size)
{
    std::uint8_t first = 0;
    if (!readByte(first))
        return false;
    if (first < 254) {
        size = first;
        return true;
    }
    // The marker byte is already consumed: 254 is followed by two bytes, 255 by four.
    const std::size_t width = first == 254 ? 2 : 4;
    // Compares with the bytes left instead of adding to m_pos, so a large width or size cannot
    // overflow the sum.
    if (m_bytes.size() - m_pos < width)
        return false;
    size = width == 2 ? fromLittleEndian<std::uint16_t>(m_bytes.data() + m_pos)
                      : fromLittleEndian<std::uint32_t>(m_bytes.data() + m_pos);
    m_pos += width;
    return true;
}

bool Reader::align(std::size_t alignment)
{
    // At position 10 with alignment 8 the rest is 2, so 6 bytes are skipped. Their content is not
    // checked.
    const std::size_t rest = m_pos % alignment;
    if (rest == 0)
        return true;
    const std::size_t skip = alignment - rest;
    if (m_bytes.size() - m_pos < skip)
        return false;
    m_pos += skip;
    return true;
}

template <typename T>
Result<EncodableValue> Reader::readTypedList()
{
    std::uint32_t count = 0;
    // Same order as in writeTypedList(): the count first, then the padding, even when the count is
    // 0.
    if (!readSize(count) || !align(sizeof(T)))
        return truncated();
    // Checked before allocating, so a damaged count cannot ask for gigabytes.
    if ((m_bytes.size() - m_pos) / sizeof(T) < count)
        return truncated();
    std::vector<T> list(count);
    for (std::uint32_t i = 0; i < count; ++i)
        list[i] = fromLittleEndian<T>(m_bytes.data() + m_pos + i * sizeof(T));
    m_pos += std::size_t(count) * sizeof(T);
    return EncodableValue(std::move(list));
}

Result<EncodableValue> Reader::readValue() { return readValue(0); }

Result<EncodableValue> Reader::readValue(int depth)
{
    // Bounds the recursion, as a nested list costs only two bytes and a short message could
    // otherwise use up the stack. The outermost value has depth 0, and depth kMaxDepth itself is
    // still accepted.
    if (depth > kMaxDepth)
        return Result<EncodableValue>::failure("values nested too deeply");
    std::uint8_t type = 0;
    if (!readByte(type))
        return truncated();
    switch (type) {
    case kNull:
        return EncodableValue();
    case kTrue:
        return EncodableValue(true);
    case kFalse:
        return EncodableValue(false);
    // Unlike a double, a single integer follows its type byte without padding.
    case kInt32:
    case kInt64: {
        const std::size_t width = type == kInt32 ? 4 : 8;
        if (m_bytes.size() - m_pos < width)
            return truncated();
        const auto* p = m_bytes.data() + m_pos;
        m_pos += width;
        return type == kInt32 ? EncodableValue(fromLittleEndian<std::int32_t>(p))
                              : EncodableValue(fromLittleEndian<std::int64_t>(p));
    }
    case kFloat64: {
        // align() has to run first, because it moves m_pos and so changes how many bytes are left.
        if (!align(8) || m_bytes.size() - m_pos < 8)
            return truncated();
        const double v = fromLittleEndian<double>(m_bytes.data() + m_pos);
        m_pos += 8;
        return EncodableValue(v);
    }
    // A large integer travels as its hexadecimal text; it is kept as that text.
    case kLargeInt:
    // Both types give a std::string, so a large integer that is encoded again goes out as kString.
    case kString: {
        std::uint32_t size = 0;
        if (!readSize(size))
            return truncated();
        if (size > m_bytes.size() - m_pos)
            return truncated();
        // Built with an explicit length, so zero bytes inside the text are kept.
        std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_pos), size);
        m_pos += size;
        return EncodableValue(std::move(text));
    }
    case kUInt8List: {
        std::uint32_t size = 0;
        if (!readSize(size) || size > m_bytes.size() - m_pos)
            return truncated();
        std::vector<std::uint8_t> list(m_bytes.begin() + m_pos, m_bytes.begin() + m_pos + size);
        m_pos += size;
        return EncodableValue(std::move(list));
    }
    case kInt32List:
        return readTypedList<std::int32_t>();
    case kInt64List:
        return readTypedList<std::int64_t>();
    case kFloat64List:
        return readTypedList<double>();
    case kFloat32List:
        return readTypedList<float>();
    case kList:
    case kMap: {
        std::uint32_t count = 0;
        if (!readSize(count))
            return truncated();
        // Every element takes at least one byte (two per map entry).
        const std::size_t minBytes = std::size_t(count) * (type == kMap ? 2 : 1);
        // Also limits the reserve() calls below: a count of 1000 with 10 bytes left fails here,
        // before memory is set aside.
        if (minBytes > m_bytes.size() - m_pos)
            return truncated();
        if (type == kList) {
            EncodableList list;
            list.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                // The first element that fails ends the whole decoding with its own error, and the
                // elements read so far are dropped.
                auto item = readValue(depth + 1);
                if (!item)
                    return item;
                list.push_back(std::move(item).value());
            }
            return EncodableValue(std::move(list));
        }
        EncodableMap map;
        map.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            auto key = readValue(depth + 1);
            if (!key)
                return key;
            auto item = readValue(depth + 1);
            if (!item)
                return item;
            // Entries are appended without looking for equal keys, so duplicates survive and
            // encode again.
            map.emplace_back(std::move(key).value(), std::move(item).value());
        }
        return EncodableValue(std::move(map));
    }
    // Reached by type bytes from 15 up. Without a known type the length of the value is unknown,
    // so it cannot be skipped.
    default:
        return Result<EncodableValue>::failure("unknown value type " + std::to_string(type));
    }
}

Result<EncodableValue> decode(std::span<const std::uint8_t> bytes)
{
    Reader reader(bytes);
    auto value = reader.readValue();
    // The input must hold exactly one value: the bytes 00 00 give a null with one byte left, which
    // is a failure. Reader itself does not ask for this, so it can read several values in a row.
    if (value && !reader.atEnd())
        return Result<EncodableValue>::failure("bytes left after the value");
    return value;
}

}  // namespace StandardCodec
}  // namespace dorvilex::core::channels
