// The STEP client against a stand-in server on loopback: the request it
// sends, the answers it reads, its size check, and its one time limit and
// cancel on the manual clock.

#include "app/cad/step/StepUploadClient.h"

#include "app/cad/step/tests/StepStandIn.h"
#include "app/core/backend/tests/BackendTestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::cad {
namespace {

using Json = nlohmann::ordered_json;
using dorvilex::testing::waitUntil;

using testing::StandIn;

// Each test drives one client over real loopback requests. The StandIn member sets the backend
// address while it is built, so it exists before the constructor body makes the client. The order
// of the fields matters: members are destroyed in reverse, so the client goes before the server,
// the HttpClient and the clock it was built on.
class StepUploadClientTest : public ::testing::Test {
protected:
    StepUploadClientTest()
    {
        // The lambda reads the member at each call, so a test can change the token after the
        // client exists, as the signed-out case does.
        http.setSessionTokenProvider([this] { return token; });
        client = makeClient();
    }

    std::unique_ptr<StepUploadClient> makeClient()
    {
        return std::make_unique<StepUploadClient>(StepUploadClient::Sources{
            http, [this] { return token; },
            [] {
                // device_name is null on purpose: the upload test checks that a null field is left
                // out of the form.
                return Json{{"platform", "windows"}, {"app_version", "1.4.0"}, {"device_name", nullptr}};
            },
            nullptr});
    }

    QString file(const char* name, const QByteArray& data)
    {
        // A second call with the same name overwrites the first file. The QFile closes on return,
        // so the bytes are on disk before the caller uses the path.
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }

    void start(const QString& path, std::optional<QString> body = std::nullopt)
    {
        // Without this, a result left from an earlier call would satisfy the next wait at once,
        // and its phases would mix with the new ones.
        result.reset();
        phases.clear();
        client->analyze(
            path, body, [this](StepImportPhase p) { phases.push_back(p); },
            [this](StepUploadClient::Result r) { result = std::move(r); });
    }

    StepUploadClient::Result run(const QString& path, std::optional<QString> body = std::nullopt)
    {
        start(path, std::move(body));
        EXPECT_TRUE(waitUntil([this] { return result.has_value(); }));
        // When the wait runs out, the test has already failed; the default exception spares
        // callers from reading an empty optional.
        return result.value_or(StepImportException{});
    }

    static StepImportException failure(const StepUploadClient::Result& r)
    {
        // An analysis in place of a failure is recorded as a test failure, and a default exception
        // comes back, so the comparisons that follow run on instead of std::get throwing.
        EXPECT_TRUE(std::holds_alternative<StepImportException>(r));
        return std::holds_alternative<StepImportException>(r) ? std::get<StepImportException>(r)
                                                              : StepImportException{};
    }

    core::ManualScheduler clock;
    core::HttpClient http{clock};
    std::optional<QString> token = QStringLiteral("tok-123");
    QTemporaryDir dir;
    StandIn server;
    std::unique_ptr<StepUploadClient> client;
    std::optional<StepUploadClient::Result> result;
    std::vector<StepImportPhase> phases;
};

TEST_F(StepUploadClientTest, SendsTheFileAsAStreamedFormWithTheTokenAndTheBody)
{
    // The CR LF pairs inside the data and at its end would reveal a client that rewrites or trims
    // line ends.
    const QByteArray bytes
        = "ISO-10303-21;\r\nHEADER;\r\n" + QByteArray(200'000, 'x') + "\r\nEND-ISO-10303-21;\r\n";
    server.reset(200, R"({"verdetto":{"esito":"tornito"},"file":"shaft.stp"})");
    const auto r = run(file("shaft.stp", bytes), QStringLiteral("2"));
    ASSERT_TRUE(std::holds_alternative<StepAnalysis>(r)) << failure(r).toString().toStdString();
    EXPECT_EQ(std::get<StepAnalysis>(r).outcome, StepOutcome::tornito);
    const QByteArray& req = server.received;
    EXPECT_TRUE(req.startsWith("POST /api/v1/step/analyze HTTP/1.1\r\n")) << req.left(200).toStdString();
    EXPECT_TRUE(req.contains("\r\nAuthorization: Bearer tok-123\r\n"));
    EXPECT_TRUE(req.contains("\r\nAccept: application/json\r\n"));
    EXPECT_TRUE(req.contains("Content-Type: multipart/form-data; boundary="));
    EXPECT_TRUE(req.contains("name=\"platform\"\r\n\r\nwindows\r\n"));
    EXPECT_TRUE(req.contains("name=\"app_version\"\r\n\r\n1.4.0\r\n"));
    EXPECT_FALSE(req.contains("device_name")) << "fields not known are left out";
    EXPECT_TRUE(req.contains("name=\"body\"\r\n\r\n2\r\n"));
    // The two searches below start from this position, so what they find belongs to the file part
    // and not to an earlier field.
    const qsizetype filePart = req.indexOf("form-data; name=\"file\"; filename=\"shaft.stp\"");
    ASSERT_GE(filePart, 0);
    EXPECT_GE(req.indexOf("application/octet-stream", filePart), 0);
    // The match runs from the blank line after the part's headers to the dashes that open the next
    // boundary, so one byte added or lost at either end fails it.
    EXPECT_GE(req.indexOf("\r\n\r\n" + bytes + "\r\n--", filePart), 0) << "the file's bytes as they are";
    // Comparing the whole vector also proves that each phase is reported once, with uploading
    // first.
    EXPECT_EQ(phases, (std::vector{StepImportPhase::uploading, StepImportPhase::analyzing}));
}

TEST_F(StepUploadClientTest, AnswersMapToAnalysesOrToTheCodeOfTheirStatus)
{
    struct Case {
        int status;
        const char* body;
        const char* code;  // null: an analysis
        const char* message;
    } cases[] = {
        {200, "", "bad_response", nullptr},
        {200, "<html>", "bad_response", nullptr},
        {200, R"({"message":"no verdict"})", "bad_response", "no verdict"},
        {201, R"({"verdetto":{}})", "http_201", nullptr},
        {401, R"({"messaggio":"Accedi"})", "not_authenticated", "Accedi"},
        {402, "{}", "http_402", nullptr},
        {404, R"({"error":"  "})", "http_404", nullptr},
        {409, R"({"message":" ","error":"occupato"})", "busy_user", "occupato"},
        {413, "{}", "too_large", nullptr},
        {415, "{}", "not_step", nullptr},
        {422, R"({"verdetto":{"esito":"nonTornito"}})", nullptr, nullptr},
        {422, R"({"verdetto":"x"})", "bad_response", nullptr},
        {422, R"({"code":"file_mancante"})", "file_missing", nullptr},
        {422, R"({"code":"non_step"})", "not_step", nullptr},
        {422, R"({"code":"troppo_grande","message":"oltre 60 s"})", "too_complex", "oltre 60 s"},
        {422, "{}", "not_importable", nullptr},
        {422, R"({"code":"strano"})", "server_strano", nullptr},
        {429, "{}", "busy_server", nullptr},
        {500, R"({"code":"sonda_fallita"})", "probe_failed", nullptr},
        {500, "{}", "probe_failed", nullptr},
        {500, R"({"code":"disco"})", "server_disco", nullptr},
        {503, "{}", "no_freecad", nullptr},
        {504, "{}", "timeout", nullptr},
    };
    const QString path = file("a.step", "ISO-10303-21;");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        // The request left from the previous row is dropped along with the new answer being set;
        // the mode stays at answer for the whole table.
        server.reset(c.status, c.body);
        const auto r = run(path);
        // The 422 row whose verdetto is an object lands here: a verdict counts as an analysis even
        // under an error status, while the row with verdetto as a string is bad_response.
        if (!c.code) {
            EXPECT_TRUE(std::holds_alternative<StepAnalysis>(r));
            continue;
        }
        const StepImportException e = failure(r);
        EXPECT_EQ(e.code, QString::fromLatin1(c.code));
        // The status is kept even when it was a success: an empty body under 200 gives
        // bad_response with httpStatus 200.
        EXPECT_EQ(e.httpStatus, c.status);
        // A null message in the table means no message at all, not an empty one. The 404 row's
        // blank error must therefore come out as none, and the 409 row must pass over its blank
        // message and take occupato from error.
        EXPECT_EQ(e.message, c.message ? std::optional<QString>(QString::fromUtf8(c.message)) : std::nullopt);
        EXPECT_TRUE(e.details.empty());
    }
}

TEST_F(StepUploadClientTest, ClientSideFailuresSendNothingAndArriveLater)
{
    // Exactly 30 MiB goes; one byte more does not leave the machine.
    server.reset(200, R"({"verdetto":{}})");
    // 30 * 1024 * 1024 = 31,457,280 bytes, so the limit itself is still allowed. The content is
    // blanks because the canned answer does not depend on it.
    EXPECT_TRUE(std::holds_alternative<StepAnalysis>(run(file("exact.step", QByteArray(31'457'280, ' ')))));
    EXPECT_EQ(server.connections, 1);
    const StepImportException big = failure(run(file("big.step", QByteArray(31'457'281, ' '))));
    EXPECT_EQ(big.code, QStringLiteral("too_large"));
    // No status means that no answer from the server was involved.
    EXPECT_EQ(big.httpStatus, std::nullopt);
    EXPECT_EQ(big.details, Json::parse(R"({"bytes":31457281,"maxBytes":31457280})"));

    // filePath builds a name without creating anything, so this file does not exist.
    const StepImportException missing = failure(run(dir.filePath(QStringLiteral("none.step"))));
    EXPECT_EQ(missing.code, QStringLiteral("file_unreadable"));
    EXPECT_TRUE(missing.message.has_value());

    // The optional still holds a value, a null string; the client has to treat that like being
    // signed out.
    token = QString();
    start(file("a.step", "x"));
    // Checked straight after start, before any wait, so a result delivered from within the call
    // would be caught here.
    EXPECT_FALSE(result.has_value()) << "never inside analyze";
    ASSERT_TRUE(waitUntil([this] { return result.has_value(); }));
    EXPECT_EQ(failure(*result).code, QStringLiteral("not_authenticated"));
    EXPECT_EQ(failure(*result).httpStatus, std::nullopt);
    // start cleared the phases, so an empty list shows that this call did not even report
    // uploading.
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(server.connections, 1) << "nothing sent after the first upload";
}

TEST_F(StepUploadClientTest, OneTimeLimitCoversTheUploadTheAnalysisAndTheAnswersBody)
{
    // A server that never answers, then one that sends half an answer and
    // stops: both end at the same 90 s, the figure the wait dialog shows.
    EXPECT_EQ(StepUploadClient::kTimeLimit.count(), 90'000);
    // The second round reuses the client whose first call timed out, so a timeout must leave it
    // ready for another call.
    for (const StandIn::Mode mode : {StandIn::Mode::silent, StandIn::Mode::halfBody}) {
        server.mode = mode;
        server.reset(200, R"({"verdetto":{"esito":"tornito"},"message":"padding so half is no JSON"})");
        start(file("a.step", "ISO-10303-21;"));
        // The server sets this flag once the whole request is in, in silent mode too, so the
        // upload is over before the clock moves.
        ASSERT_TRUE(waitUntil([this] { return server.answered; }));
        // The condition is never true, so this waits its full time; it lets the half body reach
        // the client first.
        dorvilex::testing::waitUntil([] { return false; }, 100);
        // 89,999 ms must not end the call, and the 1 ms added below makes exactly 90,000. The
        // clock runs on between rounds, so the limit has to count from each call's own start.
        clock.advance(std::chrono::milliseconds(89'999));
        dorvilex::testing::waitUntil([] { return false; }, 50);
        EXPECT_FALSE(result.has_value());
        clock.advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(waitUntil([this] { return result.has_value(); }));
        const StepImportException e = failure(*result);
        EXPECT_EQ(e.code, QStringLiteral("timeout"));
        // In the halfBody round the 200 header was already sent, yet a timeout carries no status.
        EXPECT_EQ(e.httpStatus, std::nullopt);
    }
}

TEST_F(StepUploadClientTest, CancelEndsTheCallAtOnceAndClosesTheConnection)
{
    // A silent server keeps the request open, so there is still a call for cancel to end.
    server.mode = StandIn::Mode::silent;
    server.reset(200, "{}");
    start(file("a.step", "ISO-10303-21;"));
    ASSERT_TRUE(waitUntil([this] { return server.answered; }));
    client->cancel();
    // There is no wait here: cancel delivers the result before it returns, unlike the failures
    // found before sending, which arrive later.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(failure(*result).code, QStringLiteral("cancelled"));
    EXPECT_FALSE(client->busy());
    // The close travels through the socket, so the server sees it only after some event handling.
    EXPECT_TRUE(waitUntil([this] { return server.closedByClient; }));
    // Nothing more arrives for it, not even at its time limit.
    result.reset();
    // With the result emptied, a time limit still armed for the cancelled call would fill it again
    // here.
    clock.advance(std::chrono::milliseconds(90'000));
    dorvilex::testing::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(result.has_value());
}

}  // namespace
}  // namespace dorvilex::cad
