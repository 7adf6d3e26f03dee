// The tutorial videos as a player fetches them: byte ranges over real HTTP
// from the running backend, read by Qt's own network client, so that a seek
// or a resumed download gets exactly the bytes it asks for.

#include "tools/http_wire/HttpWire.h"
#include "tools/local_backend/LocalBackend.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::tools {
namespace {

// 100 bytes whose value at offset i is the character '0' + i % 10 in blocks:
// "0000000000111111111122..." so that any span can be written by hand.
QByteArray clip()
{
    QByteArray out;
    // Integer division gives ten blocks of ten equal digits: offsets 0-9 hold '0', 45 holds '4',
    // 54 holds '5' and 99 holds '9'.
    for (int i = 0; i < 100; ++i)
        out += static_cast<char>('0' + i / 10);
    return out;
}

// A copy of what the tests look at, so it outlives the network reply. A status of 0 means that no
// HTTP answer came.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
    QByteArray acceptRanges;
    QByteArray contentLength;
};

// Serves one 100-byte video from a temporary asset folder, so each expected span and Content-Range
// can be worked out by hand.
class VideoRangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(assets.isValid() && data.isValid());
        QDir(assets.path()).mkpath(QStringLiteral("tutorials"));
        QFile video(assets.filePath(QStringLiteral("tutorials/clip.webm")));
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
        video.write(clip());
        // Closing flushes the bytes to disk before the backend starts and can read them.
        video.close();
        QFile catalogue(assets.filePath(QStringLiteral("tutorials/catalogue.json")));
        ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
        // The id 1 is what get() puts in its URL, and "video" names the file written above.
        catalogue.write(R"([{"id": 1, "category": "tornio", "youtube_id": "clip", "video": "clip.webm",
                             "thumbnail": "clip.png", "title": {"it": "Prova"}}])");
        catalogue.close();
        LocalBackendOptions options;
        options.dataDir = data.path();
        options.assetRoot = assets.path();
        options.fastKdf = true;
        backend = std::make_unique<LocalBackend>(options);
        QString error;
        ASSERT_TRUE(backend->start(0, &error)) << error.toStdString();
    }

    // Sends one request and blocks until it finishes. An empty `range` sends no Range header at
    // all, which differs from sending an empty one.
    Answer get(const QByteArray& range, const QByteArray& verb = "GET")
    {
        QNetworkRequest request(QUrl(backend->baseUrl() + QStringLiteral("/api/v1/tutorials/1/video")));
        if (!range.isEmpty())
            request.setRawHeader("Range", range);
        QNetworkReply* reply = verb == "HEAD" ? network.head(request) : network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Ends the wait after ten seconds, so a backend that never answers fails the checks
        // instead of hanging the run.
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.contentRange = reply->rawHeader("Content-Range");
        a.acceptRanges = reply->rawHeader("Accept-Ranges");
        a.contentLength = reply->rawHeader("Content-Length");
        // The reply belongs to the caller; everything needed from it has been copied by now.
        reply->deleteLater();
        return a;
    }

    // Both folders are declared before the backend, so it is destroyed before they are removed.
    QTemporaryDir assets;
    QTemporaryDir data;
    std::unique_ptr<LocalBackend> backend;
    QNetworkAccessManager network;
};

TEST_F(VideoRangesTest, OneRangeGetsItsBytesWithTheirPlaceInTheFile)
{
    struct Case {
        const char* range;
        const char* body;
        const char* contentRange;
    };
    // Both ends of a range are included: 45-54 is ten bytes, five from the block of 4s and five
    // from the block of 5s. A suffix counts back from the end, so -3 starts at 100 - 3 = 97.
    const Case cases[] = {
        {"bytes=0-0", "0", "bytes 0-0/100"},  // the first byte
        {"bytes=45-54", "4444455555", "bytes 45-54/100"},  // the middle
        {"bytes=99-99", "9", "bytes 99-99/100"},  // the last byte
        {"bytes=95-", "99999", "bytes 95-99/100"},  // resuming from an offset
        {"bytes=-3", "999", "bytes 97-99/100"},  // a suffix
        {"bytes=97-500", "999", "bytes 97-99/100"},  // past the end is cut to it
        {"bytes=-500", nullptr, "bytes 0-99/100"},  // a suffix longer than the file
    };
    for (const Case& c : cases) {
        const Answer a = get(c.range);
        EXPECT_EQ(a.status, 206) << c.range;
        EXPECT_EQ(a.contentRange, QByteArray(c.contentRange)) << c.range;
        EXPECT_EQ(a.acceptRanges, QByteArray("bytes")) << c.range;
        // A null body stands for the whole clip. Even then the status is 206, because the request
        // did carry a valid range.
        EXPECT_EQ(a.body, c.body ? QByteArray(c.body) : clip()) << c.range;
    }
}

TEST_F(VideoRangesTest, BytesPastTheEndAreRefusedWithTheFilesSize)
{
    // The last byte is at offset 99, so 100 is the first offset that cannot be served; "-0" asks
    // for the last zero bytes, which is no range either.
    for (const char* range : {"bytes=100-", "bytes=100-120", "bytes=-0"}) {
        const Answer a = get(range);
        EXPECT_EQ(a.status, 416) << range;
        // The form with "*" gives no span, only the size, from which a client can correct its
        // request.
        EXPECT_EQ(a.contentRange, QByteArray("bytes */100")) << range;
        EXPECT_TRUE(a.body.isEmpty()) << range;
    }
}

TEST_F(VideoRangesTest, WithoutAUsableRangeTheWholeFileComesWithItsRangesOffered)
{
    // No header, another unit, a malformed one and several ranges: all of it.
    for (const char* range : {"", "items=0-5", "bytes=9-3", "bytes=a-b", "bytes=0-1,5-6"}) {
        // These differ from the 416 cases: a header that is malformed or not supported is ignored,
        // as in "bytes=9-3", whose end lies before its start.
        const Answer a = get(range);
        EXPECT_EQ(a.status, 200) << range;
        EXPECT_EQ(a.body, clip()) << range;
        EXPECT_EQ(a.acceptRanges, QByteArray("bytes")) << range;
        EXPECT_TRUE(a.contentRange.isEmpty()) << range;
    }
}

TEST_F(VideoRangesTest, AHeadRequestTellsTheLengthWithoutSendingTheBytes)
{
    const Answer whole = get({}, "HEAD");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.contentLength, QByteArray("100"));
    EXPECT_EQ(whole.acceptRanges, QByteArray("bytes"));
    EXPECT_TRUE(whole.body.isEmpty());
    // The length is that of the span, 19 - 10 + 1 = 10, not of the file.
    const Answer part = get("bytes=10-19", "HEAD");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.contentLength, QByteArray("10"));
    EXPECT_EQ(part.contentRange, QByteArray("bytes 10-19/100"));
    EXPECT_TRUE(part.body.isEmpty());
}

// Calls the parser directly with a size of 0. No offset exists in an empty file, so even
// "bytes=0-" cannot be met, while a missing header still means the whole file.
TEST(ByteRangeParsing, AnEmptyFileHasNoSatisfiableRange)
{
    EXPECT_EQ(parseByteRange("bytes=0-", 0).kind, ByteRangeAsk::Kind::unsatisfiable);
    EXPECT_EQ(parseByteRange("bytes=-5", 0).kind, ByteRangeAsk::Kind::unsatisfiable);
    EXPECT_EQ(parseByteRange("", 0).kind, ByteRangeAsk::Kind::whole);
}

}  // namespace
}  // namespace dorvilex::tools
