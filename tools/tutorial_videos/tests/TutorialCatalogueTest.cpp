// The shipped tutorials: every list a screen opens has a video in it, and
// every entry of the catalogue names a real WebM and PNG of the sizes the
// player and the list can carry, with its captions in every language.
#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/tutorials/TutorialCaptions.h"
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

double webmSeconds(const QByteArray& webm)
{
    WebmFacts facts;
    if (!walk(webm, 0, webm.size(), facts))
        return -1;
    return facts.durationTicks * static_cast<double>(facts.timecodeScale) / 1e9;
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
        const double seconds = webmSeconds(webm);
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

// The words are not in the pictures: each video has a track of captions in
// each of the ten languages, every cue on screen within the video's length,
// one after the other, and its text that language's own translation (the
// Italian line in an English track once was all anybody read). Arabic lines
// read from the right even where they open with a key's name.
TEST(TutorialCatalogue, EveryVideoHasItsCaptionsInEachLanguageWithinItsLength)
{
    using namespace dorvilex;
    const QString assets = dorvilex::testing::sourceAssets();
    const auto keys = manuals::parseCaptionKeys(readAll(assets + QStringLiteral("/tutorials/captions.json")));
    ASSERT_TRUE(keys.has_value()) << "no captions file";
    core::LocalizationProvider l10n(assets);
    ASSERT_TRUE(l10n.waitUntilReady(20000));
    ASSERT_EQ(core::supportedLanguages().size(), 10);
    // Each language's own texts, read from its file.
    auto arb = [&](const QString& language) {
        return QJsonDocument::fromJson(
                   readAll(assets + QStringLiteral("/translations/manual_%1.arb").arg(language)))
            .object();
    };
    const QJsonObject italian = arb(QStringLiteral("it"));
    std::map<QString, manuals::CaptionTrack> firstVideo;
    for (const QString& language : core::supportedLanguages()) {
        SCOPED_TRACE(language.toStdString());
        l10n.load(language, false);
        ASSERT_TRUE(l10n.waitUntilSettled(20000));
        const QJsonObject own = arb(language);
        for (const QJsonValue& value : catalogue()) {
            const QJsonObject e = value.toObject();
            const QString video = e.value("youtube_id").toString();
            SCOPED_TRACE(video.toStdString());
            const auto found = keys->find(video);
            ASSERT_NE(found, keys->end()) << "a video without captions";
            ASSERT_GE(found->second.size(), 3u);
            const double seconds = webmSeconds(readAll(assets + "/tutorials/" + e.value("video").toString()));
            const manuals::CaptionTrack track
                = manuals::captionTrack(found->second, language, l10n.layoutDirection() == Qt::RightToLeft,
                                        [](const QString& key) { return core::tr(key); });
            ASSERT_EQ(track.cues.size(), found->second.size());
            double previousEnd = 0;
            for (std::size_t i = 0; i < track.cues.size(); ++i) {
                const manuals::CaptionCue& cue = track.cues[i];
                const QString key = found->second[i].text;
                SCOPED_TRACE(key.toStdString());
                EXPECT_GE(cue.start, previousEnd - 1e-9) << "cues overlap or go back";
                EXPECT_GT(cue.end, cue.start);
                EXPECT_LE(cue.end, seconds + 0.05) << "a cue past the video's end";
                previousEnd = cue.end;
                QString text = cue.text;
                EXPECT_EQ(text.startsWith(QChar(0x200F)), language == QLatin1String("ar"));
                if (text.startsWith(QChar(0x200F)))
                    text.remove(0, 1);
                const QString name = key.section(QLatin1Char('.'), 1);
                EXPECT_EQ(text, own.value(name).toString());
                EXPECT_FALSE(text.trimmed().isEmpty());
                if (language != QLatin1String("it")) {
                    EXPECT_NE(text, italian.value(name).toString()) << "Italian in another language";
                }
            }
            // The video's last words stay until its end, not seconds before it.
            EXPECT_NEAR(previousEnd, seconds, 0.5);
            if (video == QLatin1String("dvx-lathe-first-program"))
                firstVideo[language] = track;
        }
    }
    ASSERT_EQ(firstVideo.size(), 10u);
    EXPECT_EQ(firstVideo[QStringLiteral("en")].cues[0].text,
              QStringLiteral("From the Dorvilex home page you open the lathe."));
    EXPECT_EQ(firstVideo[QStringLiteral("it")].cues[0].text,
              QStringLiteral("Dalla pagina iniziale di Dorvilex si apre il tornio."));
    EXPECT_EQ(firstVideo[QStringLiteral("ar")].cues[0].text,
              QString(QChar(0x200F)) + QStringLiteral("من الصفحة الرئيسية في Dorvilex نفتح المخرطة."));
}

}  // namespace
