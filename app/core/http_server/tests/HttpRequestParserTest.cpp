#include "app/core/http_server/HttpRequestParser.h"

#include "app/core/base/EnumTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace dorvilex::core;

namespace {

constexpr EnumName<HeadParse> kHeadVerdicts[] = {{HeadParse::incomplete, "incomplete"},
                                                 {HeadParse::complete, "complete"},
                                                 {HeadParse::bad, "bad"},
                                                 {HeadParse::tooLarge, "tooLarge"}};

constexpr EnumName<RequestParse> kRequestVerdicts[] = {{RequestParse::incomplete, "incomplete"},
                                                       {RequestParse::complete, "complete"},
                                                       {RequestParse::bad, "bad"},
                                                       {RequestParse::headTooLarge, "headTooLarge"},
                                                       {RequestParse::bodyTooLarge, "bodyTooLarge"}};

// A verdict's name in `rows`; "?" for a value no row has.
template <typename Enum, std::size_t N>
const char* name(const EnumName<Enum> (&rows)[N], Enum verdict)
{
    for (const EnumName<Enum>& row : rows)
        if (row.value == verdict)
            return row.name;
    return "?";
}

}  // namespace

TEST(HttpRequestHead, ReadsTheRequestLineAndFieldsOrRefusesWhatIsNotOne)
{
    struct Case {
        const char* input;
        const char* verdict;
    };
    const Case cases[] = {
        {"GET /a?b=1 HTTP/1.1\r\nHost: x\r\n\r\n", "complete"},
        {"GET / HTTP/1.0\r\n\r\n", "complete"},
        {"GET /a HTTP/1.1\r\nHost: x\r\n", "incomplete"},
        {"GET /a HTTP/1.1\r\nHost: x\r\n\r", "incomplete"},
        {"", "incomplete"},
        {"GET /a HTTP/2\r\n\r\n", "bad"},
        {"GET /a\r\n\r\n", "bad"},
        {"GET  /a HTTP/1.1\r\n\r\n", "bad"},
        {"GET a HTTP/1.1\r\n\r\n", "bad"},
        {"GET http://127.0.0.1:1/ HTTP/1.1\r\n\r\n", "bad"},
        {"GET * HTTP/1.1\r\n\r\n", "bad"},
        {"GET / HTTP/1.1\r\nNoColon\r\n\r\n", "bad"},
        {"GET / HTTP/1.1\r\n: no name\r\n\r\n", "bad"},
        {"GET / HTTP/1.1\r\nHost: x\n\nX: y\r\n\r\n", "bad"},
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1:80\r\nHost: 127.0.0.1:80\r\n\r\n", "bad"},
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1:80\r\nhost: evil.example\r\n\r\n", "bad"},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 30\r\n\r\n", "bad"},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\n", "complete"},
    };
    for (const Case& c : cases) {
        HttpRequestHead head;
        EXPECT_STREQ(name(kHeadVerdicts, parseHttpRequestHead(QByteArray(c.input), 1024, head)), c.verdict)
            << c.input;
    }
}

TEST(HttpRequestHead, SplitsTheTargetAndKeepsTheLastOfARepeatedFieldUnderItsLowerCaseName)
{
    HttpRequestHead head;
    qsizetype bodyStart = 0;
    const QByteArray input = "POST /p%20q?a=1?b HTTP/1.1\r\nHost:  127.0.0.1:80 \r\nX-Tag: one\r\nx-tag: two"
                             "\r\nEmpty:\r\n\r\nbody";
    ASSERT_EQ(parseHttpRequestHead(input, 1024, head, &bodyStart), HeadParse::complete);
    EXPECT_EQ(head.method, "POST");
    EXPECT_EQ(head.target, "/p%20q?a=1?b");
    EXPECT_EQ(head.rawPath, "/p%20q") << "still percent-encoded";
    EXPECT_EQ(head.query, "a=1?b");
    EXPECT_EQ(head.header("host"), "127.0.0.1:80");
    EXPECT_EQ(head.header("x-tag"), "two");
    EXPECT_TRUE(head.headers.count("empty"));
    EXPECT_EQ(head.headers.size(), 3u);
    EXPECT_EQ(input.mid(bodyStart), "body");
}

TEST(HttpRequestHead, AHeadThatNeverEndsIsRefusedOnlyPastTheLimit)
{
    HttpRequestHead head;
    const QByteArray start = "GET / HTTP/1.1\r\nX: ";
    const QByteArray atLimit = start + QByteArray(100 - start.size(), 'a');
    EXPECT_EQ(parseHttpRequestHead(atLimit, 100, head), HeadParse::incomplete);
    EXPECT_EQ(parseHttpRequestHead(atLimit + 'a', 100, head), HeadParse::tooLarge);
    // A head that did end is read whatever its length: the limit bounds only the waiting.
    EXPECT_EQ(parseHttpRequestHead(atLimit + "\r\n\r\n", 100, head), HeadParse::complete);
}

TEST(HttpRequest, FramesBodiesByContentLengthAndLeavesTheNextRequestInTheBuffer)
{
    struct Case {
        const char* input;
        const char* verdict;
        const char* body;
        const char* left;
    };
    const Case cases[] = {
        {"POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET", "complete", "abc", "GET"},
        {"GET /a HTTP/1.1\r\n\r\nrest", "complete", "", "rest"},
        {"POST /a HTTP/1.1\r\nContent-Length: 4\r\n\r\nabc", "incomplete", "", nullptr},
        {"POST /a HTTP/1.1\r\nContent-Length: 11\r\n\r\n", "bodyTooLarge", "", nullptr},
        {"POST /a HTTP/1.1\r\nContent-Length: 10\r\n\r\n", "incomplete", "", nullptr},
        {"POST /a HTTP/1.1\r\nContent-Length: abc\r\n\r\n", "bad", "", nullptr},
        {"POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "bad", "", nullptr},
        {"POST /a HTTP/1.1\r\nContent-Length:\r\n\r\n", "bad", "", nullptr},
        {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "bad", "", nullptr},
        {"GET /a HTTP/1.1\r\nX: 0123456789012345678901234567890123456789", "headTooLarge", "", nullptr},
    };
    for (const Case& c : cases) {
        QByteArray buffer(c.input);
        const QByteArray before = buffer;
        HttpRequestHead head;
        QByteArray body;
        const RequestParse verdict = takeHttpRequest(buffer, {40, 10}, head, body);
        EXPECT_STREQ(name(kRequestVerdicts, verdict), c.verdict) << c.input;
        if (verdict == RequestParse::complete) {
            EXPECT_EQ(body, c.body) << c.input;
            EXPECT_EQ(buffer, c.left) << c.input;
        } else {
            EXPECT_EQ(buffer, before)
                << "nothing is taken from an unfinished or refused request: " << c.input;
        }
    }
}

TEST(HttpRequest, ArrivingAByteAtATimeGivesTheSameRequestAsArrivingWhole)
{
    const QByteArray whole = "POST /x?y=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello";
    QByteArray buffer;
    HttpRequestHead head;
    QByteArray body;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        buffer += whole[i];
        const RequestParse verdict = takeHttpRequest(buffer, {1024, 1024}, head, body);
        ASSERT_EQ(verdict, i + 1 < whole.size() ? RequestParse::incomplete : RequestParse::complete) << i;
    }
    EXPECT_EQ(head.rawPath, "/x");
    EXPECT_EQ(head.query, "y=1");
    EXPECT_EQ(head.header("host"), "h");
    EXPECT_EQ(body, "hello");
    EXPECT_TRUE(buffer.isEmpty());
}
