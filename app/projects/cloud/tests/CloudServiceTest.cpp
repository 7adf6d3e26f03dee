#include "app/projects/cloud/CloudProjectService.h"

#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/projects/cloud/tests/CloudOverAccount.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"
#include "tools/backend_standin/BackendStandIn.h"
#include "tools/local_backend/LocalBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::projects;
using Json = nlohmann::ordered_json;
using dorvilex::testing::waitUntil;

namespace {

// The cloud service with texts that show their key and the status code.
class CloudFixture : public ::testing::Test, public dorvilex::testing::CloudOverAccount {
protected:
    // Makes the translated text the key followed by the status, as in "ui.cloud_errorCode 502", so
    // one comparison shows that both were handed over.
    CloudFixture()
    {
        ts.services().translator = [](const QString& key, const core::TrArgs& args) {
            return core::fillPlaceholders(key + QStringLiteral(" {statusCode}"), args);
        };
    }

    // Starts a call and waits for its callback. T has to be named by the caller, as it cannot be
    // deduced from `start`. If nothing arrives within 20 seconds the result is a failure with the
    // text "no answer", so a test goes on to its own checks without reading an empty optional.
    template <typename T, typename Start>
    CloudResult<T> wait(Start start)
    {
        std::optional<CloudResult<T>> out;
        start([&](const CloudResult<T>& r) { out = r; });
        EXPECT_TRUE(waitUntil([&] { return out.has_value(); }, 20'000));
        return out.value_or(CloudResult<T>::failed(QStringLiteral("no answer")));
    }
    CloudResult<CloudProjectList> list(std::optional<QString> machine = std::nullopt)
    {
        return wait<CloudProjectList>([&](auto done) { cloud->getProjects(machine, done); });
    }
    bool loggedStart(const std::string& start) const
    {
        // Searching backwards from position 0 can match only at the start of the line, so the same
        // text further in does not count.
        for (const auto& line : ts.log)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }
};

class CloudStandInTest : public CloudFixture {
protected:
    CloudStandInTest()
    {
        EXPECT_TRUE(standIn.start());
        pointAt(standIn.baseUrl());
        tokens.set(QStringLiteral("tok-123"));
    }
    tools::BackendStandIn standIn;
};

}  // namespace

TEST_F(CloudStandInTest, WithoutATokenNothingIsSent)
{
    // An absent token and an empty one must both count as not signed in, for each of the four
    // calls.
    for (const std::optional<QString>& token :
         {std::optional<QString>(), std::optional<QString>(QString())}) {
        tokens.set(token);
        EXPECT_EQ(list().error, QStringLiteral("not_authenticated"));
        EXPECT_EQ((wait<QString>([&](auto done) { cloud->downloadGcode(1, done); }).error),
                  QStringLiteral("not_authenticated"));
        EXPECT_EQ((wait<CloudProject>([&](auto done) {
                       cloud->createProject(QStringLiteral("n"), {}, QStringLiteral("G0"), done);
                   }).error),
                  QStringLiteral("not_authenticated"));
        EXPECT_EQ((wait<CloudNothing>([&](auto done) { cloud->deleteProject(1, done); }).error),
                  QStringLiteral("not_authenticated"));
    }
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(CloudStandInTest, TheTokenGoesOnlyToHttpsOrThisMachine)
{
    // Plain http to another host while a valid token is set, so the only thing left to stop the
    // call is the check of the address.
    pointAt(QStringLiteral("http://backend.example.com"));
    const auto r = list();
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.error, QStringLiteral("network_error"));
    // An unreachable host would give "network_error" as well; the log line tells that the token
    // was withheld on purpose.
    EXPECT_TRUE(loggedStart("CloudProjectService.getProjects error: token non inviato"));
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(CloudStandInTest, ListsCarryTheTokenAndTheFilter)
{
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, {{"data",
                                                {{{"id", 4},
                                                  {"name", "Perno"},
                                                  {"created_at", "2025-01-02T03:04:05Z"},
                                                  {"updated_at", "2025-01-02T03:04:05Z"},
                                                  {"gcode_size", 120}}}},
                                               {"meta", {{"limit", 10}, {"used", 3}}}});
    });
    // The space and the & would break the query if they were not encoded; the & would even start a
    // second parameter.
    const auto r = list(QStringLiteral("lathe & mill"));
    // r.error is read only when the assertion fails, which is when failed() has filled it.
    ASSERT_TRUE(r.success) << r.error->toStdString();
    EXPECT_EQ(r.data->limit, 10);
    EXPECT_EQ(r.data->items.at(0).name, QStringLiteral("Perno"));
    ASSERT_EQ(standIn.requests().size(), 1u);
    const auto& sent = standIn.requests()[0];
    EXPECT_EQ(sent.header("authorization"), QByteArray("Bearer tok-123"));
    EXPECT_EQ(sent.header("accept"), QByteArray("application/json"));
    EXPECT_EQ(sent.query, QStringLiteral("machine_type=lathe%20%26%20mill"));
}

TEST_F(CloudStandInTest, RefusalsCarryTheServersWordsOrTheStatus)
{
    struct Case {
        const char* label;
        int status;
        QByteArray contentType;
        QByteArray body;
        const char* error;
    };
    // "message" wins over "error", and "error" is used only when there is no "message". A
    // "message" that is not text ends the search, so the third case shows the status and not "x".
    // Bodies without a JSON object also fall back to the status.
    const Case cases[] = {
        {"message", 403, "application/json", R"({"message": "Spazio cloud pieno", "error": "full"})",
         "Spazio cloud pieno"},
        {"error only", 422, "application/json", R"({"error": "quota"})", "quota"},
        {"message not text", 500, "application/json", R"({"message": 5, "error": "x"})",
         "ui.cloud_errorCode 500"},
        {"empty body", 502, "application/json", "", "ui.cloud_errorCode 502"},
        {"html page", 503, "text/html", "<html>busy</html>", "ui.cloud_errorCode 503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Setting the route again replaces the reply of the case before. Capturing by reference
        // works because list() has its answer before `c` moves on.
        standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [&](const tools::StandInRequest&) {
            tools::StandInReply reply;
            reply.status = c.status;
            reply.contentType = c.contentType;
            reply.body = c.body;
            return reply;
        });
        EXPECT_EQ(list().error, QString::fromUtf8(c.error));
    }
}

TEST_F(CloudStandInTest, AnUnreadableAnswerIsANetworkError)
{
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        // The status is an accepted one, so the call gets past refusal and fails only in the
        // reading of the id.
        return tools::StandInReply::json(200, {{"data", {{{"id", "seven"}}}}});
    });
    EXPECT_EQ(list().error, QStringLiteral("network_error"));
    EXPECT_TRUE(loggedStart("CloudProjectService.getProjects error: "));
}

TEST_F(CloudStandInTest, SlowAnswersTimeOut)
{
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        tools::StandInReply reply;
        // The reply is held back, so only the client's time-out can end the call.
        reply.hold = true;
        return reply;
    });
    std::optional<CloudResult<CloudProjectList>> out;
    // Called without the wait helper, because the clock has to be moved while the call is still
    // open.
    cloud->getProjects(std::nullopt, [&](const auto& r) { out = r; });
    // The clock may move only once the request has arrived; before that the test would not show a
    // time-out while waiting for an answer.
    ASSERT_TRUE(standIn.waitForRequests(QStringLiteral("/api/v1/cloud/projects"), 1));
    // One millisecond short of the limit: at 14,999 the call must still be open, and the single
    // one added below makes it 15,000.
    netClock.advance(core::Milliseconds(CloudProjectService::kListTimeoutMs - 1));
    // Waits 50 ms for something that never comes true, so that a time-out firing too early has the
    // chance to reach `out`.
    waitUntil([] { return false; }, 50);
    EXPECT_FALSE(out);
    netClock.advance(core::Milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return out.has_value(); }));
    EXPECT_EQ(out->error, QStringLiteral("network_error"));
}

TEST_F(CloudStandInTest, UploadsAreMultipartWithTheFileNameOfTheirKind)
{
    standIn.route("POST", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(201, {{"data",
                                                {{"id", 9},
                                                 {"name", "Albero a gradini"},
                                                 {"created_at", "2025-01-02T03:04:05Z"},
                                                 {"updated_at", "2025-01-02T03:04:05Z"},
                                                 {"kind", "project"}}}});
    });
    const auto r = wait<CloudProject>([&](auto done) {
        cloud->createProject(QStringLiteral("Albero a gradini"), QString(),
                             QStringLiteral("{\"name\": \"Ø\"}"), done, QStringLiteral("lathe"),
                             QStringLiteral("project"), QStringLiteral("FANUC"));
    });
    ASSERT_TRUE(r.success) << r.error->toStdString();
    EXPECT_EQ(r.data->id, 9);
    ASSERT_EQ(standIn.requests().size(), 1u);
    const auto& sent = standIn.requests()[0];
    EXPECT_TRUE(sent.header("content-type").startsWith("multipart/form-data; boundary="));
    const QByteArray body = sent.body;
    // The pieces include their line breaks, so the blank line between header and content is
    // checked too. The empty description is still sent as a part with no content, and the Ø of the
    // program must arrive as the two UTF-8 bytes C3 98.
    for (const QByteArray& piece :
         {QByteArray("name=\"name\"\r\n\r\nAlbero a gradini\r\n"),
          QByteArray("name=\"description\"\r\n\r\n\r\n"),
          QByteArray("name=\"machine_type\"\r\n\r\nlathe\r\n"),
          QByteArray("name=\"kind\"\r\n\r\nproject\r\n"), QByteArray("name=\"brand\"\r\n\r\nFANUC\r\n"),
          QByteArray("name=\"gcode\"; filename=\"Albero_a_gradini.cncproj\"\r\n"
                     "Content-Type: text/plain; charset=utf-8\r\n\r\n{\"name\": \"\xc3\x98\"}\r\n")}) {
        EXPECT_TRUE(body.contains(piece)) << piece.toStdString();
    }
    EXPECT_LT(body.indexOf("name=\"name\""), body.indexOf("name=\"description\""));
    EXPECT_LT(body.indexOf("name=\"kind\""), body.indexOf("name=\"brand\""));

    // Accepted, but the answer is no complete item: done, with a warning, so
    // that nobody uploads it again.
    for (const Json& answer : {Json{{"ok", true}}, Json{{"data", {{"id", 9}}}}}) {
        // The first answer has no "data", so it is itself tried as the item and lacks an id; the
        // second has an item with an id but no name. Both are unreadable, and both came with
        // status 201.
        standIn.route(
            "POST", QStringLiteral("/api/v1/cloud/projects"),
            [answer](const tools::StandInRequest&) { return tools::StandInReply::json(201, answer); });
        const auto accepted = wait<CloudProject>([&](auto done) {
            cloud->createProject(QStringLiteral("Perno corto"), QStringLiteral("d"), QStringLiteral("G0"),
                                 done, QStringLiteral("mill"), QStringLiteral("program"));
        });
        EXPECT_TRUE(accepted.success) << answer.dump();
        EXPECT_FALSE(accepted.error);
        EXPECT_EQ(accepted.warning, QStringLiteral("answer_incomplete"));
        ASSERT_TRUE(accepted.data);
        // The server sent neither value, so these can only come from what was uploaded.
        EXPECT_EQ(accepted.data->name, QStringLiteral("Perno corto"));
        EXPECT_EQ(accepted.data->machineType, QStringLiteral("mill"));
    }
}

// A name is the user's text: quotes and line breaks in it would end the file
// part's header early and let the name write headers of its own.
TEST_F(CloudStandInTest, AQuoteOrLineBreakInTheNameStaysInsideTheFileName)
{
    standIn.route("POST", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(201, {{"data",
                                                {{"id", 4},
                                                 {"name", "x"},
                                                 {"created_at", "2025-01-02T03:04:05Z"},
                                                 {"updated_at", "2025-01-02T03:04:05Z"}}}});
    });
    const auto r = wait<CloudProject>([&](auto done) {
        // The name tries to close the file name and to add a second Content-Type line to the part.
        cloud->createProject(QStringLiteral("Perno \"A\"\r\nContent-Type: text/html"), QString(),
                             QStringLiteral("G0 X0"), done, QStringLiteral("lathe"),
                             QStringLiteral("program"));
    });
    ASSERT_TRUE(r.success);
    ASSERT_EQ(standIn.requests().size(), 1u);
    const QByteArray body = standIn.requests()[0].body;
    // The name is changed in two steps: uploadFileName turns the spaces into "_" and adds ".nc",
    // then the quotes become %22 and the line break %0D%0A. The part's own Content-Type line must
    // follow directly after.
    EXPECT_TRUE(body.contains("name=\"gcode\"; filename=\"Perno_%22A%22%0D%0AContent-Type:_text/html.nc\"\r\n"
                              "Content-Type: text/plain; charset=utf-8\r\n\r\nG0 X0\r\n"))
        << body.toStdString();
    // The name field keeps the name as typed: there it is the part's body.
    EXPECT_TRUE(body.contains("name=\"name\"\r\n\r\nPerno \"A\"\r\nContent-Type: text/html\r\n--"));
}

TEST_F(CloudStandInTest, DownloadsDecodeByTheirCharsetAndDeletesTakeNoContent)
{
    struct Case {
        QByteArray contentType;
        QByteArray body;
        QString text;
    };
    // The same letter in three forms: UTF-8 by the named charset, UTF-8 by default for JSON, and
    // ISO-8859-1 for other types without a charset. The single byte D8 is not valid UTF-8, so the
    // last case fails if the default is mixed up.
    const Case cases[] = {
        {"text/plain; charset=utf-8", "\xc3\x98 20", QStringLiteral("Ø 20")},
        {"application/json", "\xc3\x98", QStringLiteral("Ø")},
        {"text/plain", "\xd8", QStringLiteral("Ø")},
    };
    for (const Case& c : cases) {
        standIn.route("GET", QStringLiteral("/api/v1/cloud/projects/12/gcode"),
                      [&](const tools::StandInRequest&) {
                          tools::StandInReply reply;
                          reply.contentType = c.contentType;
                          reply.body = c.body;
                          return reply;
                      });
        const auto r = wait<QString>([&](auto done) { cloud->downloadGcode(12, done); });
        ASSERT_TRUE(r.success);
        EXPECT_EQ(*r.data, c.text);
    }
    standIn.route("DELETE", QStringLiteral("/api/v1/cloud/projects/12"), [](const tools::StandInRequest&) {
        tools::StandInReply reply;
        // 204 without body or type: the deletion must succeed although there is nothing to read.
        reply.status = 204;
        reply.contentType.clear();
        return reply;
    });
    EXPECT_TRUE((wait<CloudNothing>([&](auto done) { cloud->deleteProject(12, done); }).success));
}

// The application's own backend stand-in keeps each user's cloud space.
TEST_F(CloudFixture, RoundTripThroughTheLocalBackend)
{
    // Declared before the backend and so destroyed after it; the directory is there for as long as
    // the backend runs.
    QTemporaryDir data;
    tools::LocalBackend backend(dorvilex::testing::localBackendOptions(data.path()));
    ASSERT_TRUE(backend.start());
    pointAt(backend.baseUrl());

    // Registers through a client of its own, apart from the fixture's client and its manual clock,
    // and returns the new user's token.
    auto registerUser = [&](const char* email) {
        core::HttpClient client(core::defaultScheduler());
        return dorvilex::testing::registerLocalUser(client, email);
    };
    const QString anna = registerUser("anna@example.org");
    const QString bruno = registerUser("bruno@example.org");

    tokens.set(anna);
    // The Ø makes bytes and characters differ: 22 characters are 23 bytes in UTF-8, and the size
    // below must be the 23. It also shows whether the text survives upload and download unchanged.
    const QString program = QStringLiteral("O0001\nG0 X20 Z2 (Ø20)\n");
    const auto created = wait<CloudProject>([&](auto done) {
        cloud->createProject(QStringLiteral("Perno"), QStringLiteral("prova"), program, done);
    });
    ASSERT_TRUE(created.success) << created.error->toStdString();
    EXPECT_EQ(created.data->kind, QStringLiteral("program"));
    EXPECT_EQ(created.data->gcodeSize, program.toUtf8().size());
    // The upload named no machine type, so it went out as the default "lathe": that filter must
    // find it and "milling" must not.
    const auto listed = list(QStringLiteral("lathe"));
    ASSERT_TRUE(listed.success);
    ASSERT_EQ(listed.data->items.size(), 1u);
    EXPECT_EQ(listed.data->used, 1);
    EXPECT_TRUE(list(QStringLiteral("milling")).data->items.empty());
    const qint64 id = listed.data->items[0].id;
    EXPECT_EQ(*wait<QString>([&](auto done) { cloud->downloadGcode(id, done); }).data, program);

    // Another user sees nothing of it and cannot take or remove it.
    tokens.set(bruno);
    // The same service now acts for the other user, since the token is read again for each call.
    EXPECT_TRUE(list().data->items.empty());
    EXPECT_FALSE((wait<QString>([&](auto done) { cloud->downloadGcode(id, done); }).success));
    EXPECT_FALSE((wait<CloudNothing>([&](auto done) { cloud->deleteProject(id, done); }).success));

    // A token the backend did not give out must be refused, not treated as a user with an empty
    // space.
    tokens.set(QStringLiteral("forged"));
    EXPECT_FALSE(list().success);

    tokens.set(anna);
    // Success here also proves that the other user's attempt left the project in place.
    EXPECT_TRUE((wait<CloudNothing>([&](auto done) { cloud->deleteProject(id, done); }).success));
    EXPECT_TRUE(list().data->items.empty());
}
