// The shipped tutorials: every list a screen opens has a video in it, and
// every entry of the catalogue names a real WebM and PNG of the sizes the
// player and the list can carry.
#include "tests/support/SourcePaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

QJsonArray catalogue()
{
    QFile file(dorvilex::testing::sourceAssets() + QStringLiteral("/tutorials/catalogue.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a player needs from a WebM's header: its document type, the codec of
// its video track, the frame size and the length.
struct WebmFacts {
    QByteArray docType;
    QByteArray codec;
    quint64 width = 0;
    quint64 height = 0;
    double durationTicks = -1;
    quint64 timecodeScale = 1'000'000;
};

// An EBML variable-length number at `pos`; the marker bit is kept for ids and
// dropped for sizes. An all-ones size is "unknown" (a live recording's).
std::optional<quint64> readVint(const QByteArray& b, qsizetype& pos, bool keepMarker, bool* unknown = nullptr)
{
    if (pos >= b.size())
        return std::nullopt;
    const auto first = static_cast<unsigned char>(b[pos]);
    int length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1))))
        ++length;
    if (length > 8 || pos + length > b.size())
        return std::nullopt;
    quint64 value = keepMarker ? first : (first & (0xFF >> length));
    bool allOnes = (first & (0xFF >> length)) == (0xFF >> length);
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(b[pos + i]);
        allOnes = allOnes && byte == 0xFF;
        value = (value << 8) | byte;
    }
    if (unknown)
        *unknown = allOnes;
    pos += length;
    return value;
}

quint64 readUnsigned(const QByteArray& b, qsizetype pos, quint64 size)
{
    quint64 v = 0;
    for (quint64 i = 0; i < size; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[pos + static_cast<qsizetype>(i)]);
    return v;
}

double readFloat(const QByteArray& b, qsizetype pos, quint64 size)
{
    const quint64 bits = readUnsigned(b, pos, size);
    if (size == 4) {
        float f;
        const auto narrow = static_cast<quint32>(bits);
        std::memcpy(&f, &narrow, 4);
        return f;
    }
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Walks the header elements down to the first Cluster (the frames follow).
bool walk(const QByteArray& b, qsizetype pos, qsizetype end, WebmFacts& facts)
{
    constexpr quint64 kSegment = 0x18538067, kInfo = 0x1549A966, kTracks = 0x1654AE6B, kTrackEntry = 0xAE,
                      kVideo = 0xE0, kCluster = 0x1F43B675, kEbml = 0x1A45DFA3;
    while (pos < end) {
        bool unknown = false;
        const std::optional<quint64> id = readVint(b, pos, true);
        const std::optional<quint64> size = readVint(b, pos, false, &unknown);
        if (!id || !size)
            return false;
        if (*id == kCluster)
            return true;
        const qsizetype stop = unknown ? end : pos + static_cast<qsizetype>(*size);
        if (stop > end)
            return false;
        if (*id == kEbml || *id == kSegment || *id == kInfo || *id == kTracks || *id == kTrackEntry
            || *id == kVideo) {
            if (!walk(b, pos, stop, facts))
                return false;
            if (*id == kSegment)
                return true;
        } else if (*id == 0x4282) {
            facts.docType = b.mid(pos, static_cast<qsizetype>(*size));
        } else if (*id == 0x86) {
            facts.codec = b.mid(pos, static_cast<qsizetype>(*size));
        } else if (*id == 0xB0) {
            facts.width = readUnsigned(b, pos, *size);
        } else if (*id == 0xBA) {
            facts.height = readUnsigned(b, pos, *size);
        } else if (*id == 0x2AD7B1) {
            facts.timecodeScale = readUnsigned(b, pos, *size);
        } else if (*id == 0x4489 && (*size == 4 || *size == 8)) {
            facts.durationTicks = readFloat(b, pos, *size);
        }
        pos = stop;
    }
    return true;
}

TEST(TutorialCatalogue, EveryListAScreenOpensHasAVideo)
{
    const QJsonArray entries = catalogue();
    ASSERT_FALSE(entries.isEmpty());
    QSet<QString> categories;
    for (const QJsonValue& e : entries)
        categories.insert(e.toObject().value("category").toString());
    // The header's and the printer's menus open "all"; the lathe's and the
    // mill's drawing editors and the mill's side menu open their own lists.
    for (const char* asked : {"cadcam_tornio", "cadcam_fresa", "fresa", "tornio"})
        EXPECT_TRUE(categories.contains(QString::fromLatin1(asked))) << asked;
}

TEST(TutorialCatalogue, EveryEntryNamesARealShortVideoAndAFrameOfIt)
{
    const QJsonArray entries = catalogue();
    ASSERT_FALSE(entries.isEmpty());
    const QString dir = dorvilex::testing::sourceAssets() + QStringLiteral("/tutorials/");
    QSet<int> ids;
    QSet<QString> videoIds;
    for (const QJsonValue& value : entries) {
        const QJsonObject e = value.toObject();
        const std::string name = e.value("youtube_id").toString().toStdString();
        SCOPED_TRACE(name);
        EXPECT_FALSE(ids.contains(e.value("id").toInt(-1))) << "the same id twice";
        ids.insert(e.value("id").toInt(-1));
        EXPECT_FALSE(videoIds.contains(e.value("youtube_id").toString())) << "the same video twice";
        videoIds.insert(e.value("youtube_id").toString());
        for (const char* field : {"title", "description"})
            for (const char* lang : {"it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"})
                EXPECT_FALSE(e.value(field).toObject().value(lang).toString().trimmed().isEmpty())
                    << field << " " << lang;

        const QByteArray webm = readAll(dir + e.value("video").toString());
        ASSERT_FALSE(webm.isEmpty()) << "no video file";
        EXPECT_LE(webm.size(), 2 * 1024 * 1024);
        WebmFacts facts;
        ASSERT_TRUE(walk(webm, 0, webm.size(), facts)) << "not an EBML file";
        EXPECT_EQ(facts.docType, QByteArray("webm"));
        EXPECT_TRUE(facts.codec == "V_VP8" || facts.codec == "V_VP9") << facts.codec.toStdString();
        EXPECT_EQ(facts.width, 1280u);
        EXPECT_EQ(facts.height, 720u);
        const double seconds = facts.durationTicks * static_cast<double>(facts.timecodeScale) / 1e9;
        EXPECT_GE(seconds, 20.0) << "no length, or too short";
        EXPECT_LE(seconds, 60.0);

        const QByteArray png = readAll(dir + e.value("thumbnail").toString());
        ASSERT_GE(png.size(), 24) << "no thumbnail file";
        EXPECT_LE(png.size(), 100 * 1024);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1A\n")) << "not a PNG";
        EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
        // The thumbnail is a frame of the video: the same 16:9 picture.
        const quint64 w = readUnsigned(png, 16, 4);
        const quint64 h = readUnsigned(png, 20, 4);
        EXPECT_GE(w, 320u);
        EXPECT_EQ(w * 9, h * 16) << w << "x" << h;
    }
}

}  // namespace
