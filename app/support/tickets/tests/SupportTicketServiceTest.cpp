#include "app/support/tickets/SupportTicketService.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "app/core/base/Log.h"
#include "app/support/tickets/tests/SupportAnswers.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace dorvilex::support {
namespace {

using testing::ScopedEnv;
using testing::waitUntil;
using tools::StandInReply;
using tools::StandInRequest;

struct SupportTicketServiceTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(standIn.start());
        http.setSessionTokenProvider([this] { return token; });
    }

    template <typename T>
    SupportResult<T> wait(std::function<void(SupportTicketService::Done<T>)> call)
    {
        return testing::waitForAnswer<T>(std::move(call));
    }

    core::ManualScheduler clock;
    testing::PointedStandIn standIn;
    core::QtScheduler httpClock;
    core::HttpClient http{httpClock};
    std::optional<QString> token;
    SupportTicketService service{http};
};

StandInReply reply(int status, const QByteArray& body)
{
    StandInReply r;
    r.status = status;
    r.body = body;
    return r;
}

const QString kTicketJson
    = QStringLiteral(R"({"success": true, "ticket": {"ticket_number": "DVX/7 ?x", "messages": [
    {"id": 5, "message": "<b>ciao</b>", "is_staff_reply": true}]}})");

TEST_F(SupportTicketServiceTest, FailuresMapToTheBackendsCodeOrTheClientsOwn)
{
    struct Case {
        int status;
        QByteArray body;
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {401, R"({"success": false})", "unauthenticated", "Errore del server (401)"},
        {200, R"({"success": false, "error": "rate_limit_exceeded", "message": "Troppe richieste"})",
         "rate_limit_exceeded", "Troppe richieste"},
        {500, "<html>oops</html>", "http_500", "Errore del server (500)"},
        {200, "{}", "http_200", "Errore del server (200)"},
        {404, R"({"success": false, "error": "ticket_not_found", "message": "Ticket non trovato"})",
         "ticket_not_found", "Ticket non trovato"},
    };
    for (const Case& c : cases) {
        standIn.route("POST", "/api/v1/support/tickets/T1/view",
                      [&](const StandInRequest&) { return reply(c.status, c.body); });
        auto r = wait<SupportTicket>([&](auto done) { service.fetchTicket("T1", "a@b.it", done); });
        ASSERT_FALSE(r.ok()) << c.code;
        EXPECT_EQ(r.error().code, c.code);
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_EQ(r.error().statusCode, c.status);
    }
    // A success without a ticket, and one whose ticket has the wrong types.
    for (const QByteArray& body :
         {QByteArray(R"({"success": true})"),
          QByteArray(R"({"success": true, "ticket": {"ticket_number": "T1", "messages": 3}})")}) {
        standIn.route("POST", "/api/v1/support/tickets/T1/view",
                      [&](const StandInRequest&) { return reply(200, body); });
        auto r = wait<SupportTicket>([&](auto done) { service.fetchTicket("T1", "a@b.it", done); });
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, "bad_response");
    }
}

TEST_F(SupportTicketServiceTest, AddressesTravelOnlyInBodiesAndNumbersAreEncodedPathSegments)
{
    token = QStringLiteral("tok-123");
    const QString path = QStringLiteral("/api/v1/support/tickets/DVX%2F7%20%3Fx/view");
    standIn.route("POST", path, [&](const StandInRequest&) { return reply(200, kTicketJson.toUtf8()); });
    std::vector<std::string> logged;
    auto r = wait<SupportTicket>(
        [&](auto done) { service.fetchTicket("DVX/7 ?x", "  Anna@Example.ORG ", done); });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->ticketNumber, "DVX/7 ?x");
    EXPECT_EQ(r->email, "anna@example.org");
    EXPECT_EQ(r->messages[0].message, "<b>ciao</b>") << "kept as text; the screens show it plainly";
    const auto sent = standIn.requestsTo(path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].query.isEmpty());
    EXPECT_EQ(sent[0].json()->value("email", ""), "anna@example.org");
    EXPECT_EQ(sent[0].header("authorization"), "Bearer tok-123");

    // A failure is logged with code and message only: no address, no query string.
    {
        core::ScopedLogSink sink([&](std::string_view line) { logged.emplace_back(line); });
        auto missing
            = wait<SupportTicket>([&](auto done) { service.fetchTicket("N?email=x@y.it", "x@y.it", done); });
        EXPECT_FALSE(missing.ok());
        auto seen = wait<bool>([&](auto done) { service.markSeen("N 1", "x@y.it", 4, done); });
        EXPECT_FALSE(seen.ok());
    }
    ASSERT_FALSE(logged.empty());
    for (const std::string& line : logged) {
        EXPECT_EQ(line.find('@'), std::string::npos) << line;
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
    }
    for (const StandInRequest& request : standIn.requests())
        EXPECT_FALSE(request.path.contains(QLatin1Char('@')) || !request.query.isEmpty())
            << request.path.toStdString();
}

TEST_F(SupportTicketServiceTest, UnreadMyTicketsSeenAndReplySendWhatTheBackendReads)
{
    // No tickets: 0 at once, nothing sent.
    auto none = wait<int>([&](auto done) { service.fetchUnread({}, {}, done); });
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(*none, 0);
    EXPECT_TRUE(standIn.requests().empty());

    standIn.route("POST", "/api/v1/support/tickets/unread", [](const StandInRequest&) {
        return StandInReply::json(200, {{"success", true}, {"total", 3}, {"tickets", Json::array()}});
    });
    auto total = wait<int>([&](auto done) {
        service.fetchUnread({{"T1", " A@B.it"}, {"T2", "c@d.it"}}, {{"T2", 9}}, done);
    });
    ASSERT_TRUE(total.ok());
    EXPECT_EQ(*total, 3);
    const Json body = *standIn.requestsTo("/api/v1/support/tickets/unread").at(0).json();
    EXPECT_EQ(body.dump(), R"({"tickets":[{"number":"T1","email":"a@b.it","last_seen_id":0},)"
                           R"({"number":"T2","email":"c@d.it","last_seen_id":9}]})");

    standIn.route("GET", "/api/v1/support/my-tickets", [](const StandInRequest&) {
        return StandInReply::json(
            200,
            {{"success", true}, {"tickets", Json::array({Json{{"ticket_number", "T1"}}, Json{{"x", 1}}})}});
    });
    auto mine
        = wait<std::vector<SupportTicket>>([&](auto done) { service.fetchMyTickets("Me@Here.it", done); });
    ASSERT_TRUE(mine.ok());
    ASSERT_EQ(mine->size(), 1u);
    EXPECT_EQ(mine->at(0).email, "me@here.it");

    QTemporaryDir dir;
    const QString png = dir.filePath("Schermata.PNG");
    const QString doc = dir.filePath("misure.docx");
    for (const QString& p : {png, doc}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dati");
    }
    standIn.route("POST", "/api/v1/support/tickets/T1/reply", [](const StandInRequest&) {
        return StandInReply::json(200, {{"success", true}, {"ticket", {{"ticket_number", "T1"}}}});
    });
    auto replied = wait<SupportTicket>([&](auto done) {
        service.reply("T1", "A@B.it", "  grazie  ", {png, doc}, done);
    });
    ASSERT_TRUE(replied.ok());
    const QByteArray form = standIn.requestsTo("/api/v1/support/tickets/T1/reply").at(0).body;
    EXPECT_TRUE(form.contains("name=\"email\"\r\n\r\na@b.it\r\n"));
    EXPECT_TRUE(form.contains("name=\"message\"\r\n\r\ngrazie\r\n"));
    EXPECT_TRUE(
        form.contains("name=\"attachments[0]\"; filename=\"Schermata.PNG\"\r\nContent-Type: image/png"));
    EXPECT_TRUE(form.contains(
        "name=\"attachments[1]\"; filename=\"misure.docx\"\r\nContent-Type: application/octet-stream"));
}

TEST_F(SupportTicketServiceTest, NoConnectionIsTheNetworkCode)
{
    ScopedEnv closed("DORVILEX_BACKEND_URL", QByteArray("http://127.0.0.1:1"));
    auto r = wait<SupportTicket>([&](auto done) { service.fetchTicket("T1", "a@b.it", done); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, "network");
    EXPECT_EQ(r.error().message, "Nessuna connessione internet.");
    EXPECT_FALSE(r.error().statusCode);
}

}  // namespace
}  // namespace dorvilex::support
