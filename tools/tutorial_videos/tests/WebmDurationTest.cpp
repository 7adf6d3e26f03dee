/*
 * Checks withWebmDuration byte for byte against tiny WebM streams put together by hand. Small
 * builders supply the header, Info and Cluster, and the tests join them into input and expected
 * output. One table covers streams that get patched, the other streams that must yield an empty
 * optional.
 */
#include "tools/tutorial_videos/WebmDuration.h"

#include <gtest/gtest.h>

namespace dorvilex::tools {
namespace {

// Taking int lets callers list values above 0x7F without a narrowing error in the braces; the cast
// keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// EBML header (DocType "webm"), then a Segment whose size field is given.
QByteArray head(const QByteArray& segmentSize)
{
    return bytes({0x1A, 0x45, 0xDF, 0xA3, 0x87, 0x42, 0x82, 0x84, 'w', 'e', 'b', 'm'})
           + bytes({0x18, 0x53, 0x80, 0x67}) + segmentSize;
}

// Info holding TimecodeScale 1 000 000 (and whatever `more` adds).
QByteArray info(const QByteArray& more = {})
{
    const QByteArray scale = bytes({0x2A, 0xD7, 0xB1, 0x83, 0x0F, 0x42, 0x40});
    // The size is a one-byte EBML number, 0x80 plus the length, so the payload must stay below 127
    // bytes. With the 11-byte duration it is 7 + 11 = 18, giving 0x92.
    return bytes({0x15, 0x49, 0xA9, 0x66, 0x80 | static_cast<int>(scale.size() + more.size())}) + scale
           + more;
}

const QByteArray kCluster = bytes({0x1F, 0x43, 0xB6, 0x75, 0x82, 0xE7, 0x80});
// Duration 30 000.0 ms as an 8-byte float.
const QByteArray kDuration30s = bytes({0x44, 0x89, 0x88, 0x40, 0xDD, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x00});

TEST(WebmDuration, AddsOrReplacesTheDurationOfTheSegmentInfo)
{
    // An eight-byte size with all value bits set is EBML's marker for unknown length.
    const QByteArray unknownSize = bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    const QByteArray oldDuration
        = bytes({0x44, 0x89, 0x84, 0x3F, 0x80, 0x00, 0x00});  // 1.0 as a 4-byte float
    struct Case {
        const char* name;
        QByteArray in;
        QByteArray expected;
    } cases[] = {
        {"a live recording: the segment's size stays unknown", head(unknownSize) + info() + kCluster,
         head(unknownSize) + info(kDuration30s) + kCluster},
        {"an earlier duration is replaced, not doubled", head(unknownSize) + info(oldDuration) + kCluster,
         head(unknownSize) + info(kDuration30s) + kCluster},
        {"a known segment size grows by the added bytes",
         head(bytes({0x80 | static_cast<int>(info().size() + kCluster.size())})) + info() + kCluster,
         head(bytes({0x80 | static_cast<int>(info(kDuration30s).size() + kCluster.size())}))
             + info(kDuration30s) + kCluster},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> out = withWebmDuration(c.in, 30000.0);
        // Must stay an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(out->toHex().toStdString(), c.expected.toHex().toStdString()) << c.name;
    }
}

TEST(WebmDuration, RefusesWhatItCannotPatchSafely)
{
    const QByteArray unknownSize = bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // An empty SeekHead: its presence alone must cause refusal.
    const QByteArray seekHead = bytes({0x11, 0x4D, 0x9B, 0x74, 0x80});
    struct Case {
        const char* name;
        QByteArray in;
    } cases[] = {
        {"not EBML", QByteArray("RIFF....WAVEfmt ")},
        {"no Info before the end", head(unknownSize) + kCluster},
        {"a seek index whose positions would move", head(unknownSize) + seekHead + info() + kCluster},
        {"cut inside the Info", (head(unknownSize) + info()).chopped(2)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(withWebmDuration(c.in, 30000.0)) << c.name;
}

}  // namespace
}  // namespace dorvilex::tools
