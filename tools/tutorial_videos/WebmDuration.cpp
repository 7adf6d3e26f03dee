#include "tools/tutorial_videos/WebmDuration.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace dorvilex::tools {

namespace {

constexpr std::uint32_t kEbml = 0x1A45DFA3;
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kSeekHead = 0x114D9B74;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kDuration = 0x4489;
constexpr std::uint64_t kUnknown = ~std::uint64_t{0};

struct Header {
    std::uint32_t id = 0;
    std::uint64_t size = 0;  // kUnknown for a live element
    qsizetype sizeAt = 0;  // where the size field starts
    int sizeLength = 0;
    qsizetype dataAt = 0;
};

int vintLength(unsigned char first)
{
    for (int n = 1; n <= 8; ++n)
        if (first & (0x80 >> (n - 1)))
            return n;
    return 0;
}

std::optional<Header> readHeader(const QByteArray& b, qsizetype at)
{
    if (at >= b.size())
        return std::nullopt;
    Header h;
    const int idLength = vintLength(static_cast<unsigned char>(b[at]));
    if (idLength == 0 || idLength > 4 || at + idLength >= b.size())
        return std::nullopt;
    for (int i = 0; i < idLength; ++i)
        h.id = (h.id << 8) | static_cast<unsigned char>(b[at + i]);
    h.sizeAt = at + idLength;
    h.sizeLength = vintLength(static_cast<unsigned char>(b[h.sizeAt]));
    if (h.sizeLength == 0 || h.sizeAt + h.sizeLength > b.size())
        return std::nullopt;
    std::uint64_t v = static_cast<unsigned char>(b[h.sizeAt]) & (0xFF >> h.sizeLength);
    bool allOnes = v == (0xFFu >> h.sizeLength);
    for (int i = 1; i < h.sizeLength; ++i) {
        const auto c = static_cast<unsigned char>(b[h.sizeAt + i]);
        allOnes = allOnes && c == 0xFF;
        v = (v << 8) | c;
    }
    h.size = allOnes ? kUnknown : v;
    h.dataAt = h.sizeAt + h.sizeLength;
    if (h.size != kUnknown && h.size > static_cast<std::uint64_t>(b.size() - h.dataAt))
        return std::nullopt;
    return h;
}

// `value` as a size field of `length` bytes; none when it does not fit.
std::optional<QByteArray> sizeField(std::uint64_t value, int length)
{
    if (length < 8 && value >= (std::uint64_t{1} << (7 * length)) - 1)
        return std::nullopt;
    QByteArray out(length, '\0');
    for (int i = length - 1; i >= 0; --i, value >>= 8)
        out[i] = static_cast<char>(value & 0xFF);
    out[0] = static_cast<char>(static_cast<unsigned char>(out[0]) | (0x80 >> (length - 1)));
    return out;
}

QByteArray resized(std::uint64_t value, int length)
{
    if (auto same = sizeField(value, length))
        return *same;
    return *sizeField(value, 8);
}

QByteArray durationElement(double ms)
{
    QByteArray e("\x44\x89\x88", 3);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &ms, sizeof bits);
    char be[8];
    qToBigEndian(bits, be);
    e.append(be, 8);
    return e;
}

}  // namespace

std::optional<QByteArray> withWebmDuration(const QByteArray& webm, double milliseconds)
{
    const auto ebml = readHeader(webm, 0);
    if (!ebml || ebml->id != kEbml || ebml->size == kUnknown)
        return std::nullopt;
    const auto segment = readHeader(webm, ebml->dataAt + static_cast<qsizetype>(ebml->size));
    if (!segment || segment->id != kSegment)
        return std::nullopt;
    const qsizetype segmentEnd
        = segment->size == kUnknown ? webm.size() : segment->dataAt + static_cast<qsizetype>(segment->size);
    qsizetype at = segment->dataAt;
    while (at < segmentEnd) {
        const auto child = readHeader(webm, at);
        if (!child || child->size == kUnknown)
            return std::nullopt;
        // Positions past a grown Info would all move; such a file is not a recorder's.
        if (child->id == kSeekHead)
            return std::nullopt;
        if (child->id != kInfo) {
            at = child->dataAt + static_cast<qsizetype>(child->size);
            continue;
        }
        const qsizetype infoEnd = child->dataAt + static_cast<qsizetype>(child->size);
        QByteArray body;
        for (qsizetype in = child->dataAt; in < infoEnd;) {
            const auto field = readHeader(webm, in);
            if (!field || field->size == kUnknown)
                return std::nullopt;
            const qsizetype next = field->dataAt + static_cast<qsizetype>(field->size);
            if (field->id != kDuration)
                body.append(webm.mid(in, next - in));
            in = next;
        }
        body.append(durationElement(milliseconds));
        const QByteArray infoSize = resized(static_cast<std::uint64_t>(body.size()), child->sizeLength);
        const qsizetype delta
            = (child->sizeLength - infoSize.size()) + (infoEnd - child->dataAt) - body.size();
        QByteArray out = webm.left(segment->sizeAt);
        if (segment->size == kUnknown)
            out.append(webm.mid(segment->sizeAt, segment->sizeLength));
        else
            out.append(resized(segment->size - static_cast<std::uint64_t>(delta), segment->sizeLength));
        out.append(webm.mid(segment->dataAt, child->sizeAt - segment->dataAt));
        out.append(infoSize);
        out.append(body);
        out.append(webm.mid(infoEnd));
        return out;
    }
    return std::nullopt;
}

}  // namespace dorvilex::tools
