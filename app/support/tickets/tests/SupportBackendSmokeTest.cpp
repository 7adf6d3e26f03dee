// The real client against the real local backend: what a user's requests
// come to, and what another user cannot reach.
#include "app/support/tickets/SupportRequest.h"
#include "app/support/tickets/SupportTicketService.h"
#include "app/support/tickets/SupportTickets.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/base/Log.h"
#include "app/support/tickets/tests/SupportAnswers.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/local_backend/SupportEndpoints.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::support {
namespace {

using testing::ScopedEnv;
using testing::sendAndWait;
using testing::waitUntil;

class SupportBackendSmoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_unique<tools::LocalBackend>(dorvilex::testing::localBackendOptions(data.path()));
        ASSERT_TRUE(backend->start());
        base.emplace("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
        http.setSessionTokenProvider([this] { return token; });
    }

    QString registerUser(const char* email) { return dorvilex::testing::registerLocalUser(http, email); }

    template <typename T>
    SupportResult<T> wait(std::function<void(SupportTicketService::Done<T>)> call)
    {
        return testing::waitForAnswer<T>(std::move(call));
    }

    NewTicketOutcome sendRequest(const QString& email, const QStringList& files)
    {
        std::optional<NewTicketOutcome> outcome;
        SupportRequestSender(http).send(
            {"Anna", "Verdi", email, "problems", "Il mandrino vibra a 3000 giri", files},
            collectSupportDeviceInfo(std::nullopt, std::nullopt), [&](NewTicketOutcome o) { outcome = o; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return *outcome;
    }

    QTemporaryDir data;
    std::unique_ptr<tools::LocalBackend> backend;
    std::optional<ScopedEnv> base;
    core::QtScheduler clock;
    core::HttpClient http{clock};
    std::optional<QString> token;
    SupportTicketService service{http};
};

TEST_F(SupportBackendSmoke, ASignedInRequestWithAPictureIsAnsweredAndStaysTheAccounts)
{
    QTemporaryDir files;
    const QString picture = files.filePath("vibrazioni.png");
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(100, 'x'));
    f.close();

    const QString anna = registerUser("anna@example.org");
    const QString bruno = registerUser("bruno@example.org");
    token = anna;
    const NewTicketOutcome sent = sendRequest("anna@example.org", {picture});
    ASSERT_TRUE(sent.ok) << sent.errorKey.toStdString();
    ASSERT_FALSE(sent.ticketNumber.isEmpty());

    auto mine = wait<std::vector<SupportTicket>>(
        [&](auto done) { service.fetchMyTickets("anna@example.org", done); });
    ASSERT_TRUE(mine.ok());
    ASSERT_EQ(mine->size(), 1u);
    const SupportTicket& ticket = mine->front();
    ASSERT_EQ(ticket.messages.size(), 1u);
    ASSERT_EQ(ticket.messages[0].attachments.size(), 1u);
    EXPECT_EQ(ticket.messages[0].attachments[0].originalFilename, "vibrazioni.png");
    EXPECT_EQ(ticket.messages[0].attachments[0].mimeType, "image/png");
    // The stored file has a generated name, not the user's.
    const QStringList stored = QDir(data.filePath("support_attachments")).entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0].contains(QLatin1String("vibrazioni")));

    // The team answers; the poll counts one unread reply until it is seen.
    ASSERT_TRUE(backend->support().postStaffReply(sent.ticketNumber, "Controlli il serraggio della pinza."));
    SupportTicketStore store(SupportTicketStore::Ports{
        nullptr,
        [&](const auto& tickets, const auto& seen, auto done) {
            service.fetchUnread(tickets, seen, std::move(done));
        },
        [&](const QString& n, std::int64_t id, const QString& e) { service.markSeen(n, e, id, {}); },
        nullptr});
    store.rememberTicket(sent.ticketNumber, "anna@example.org");
    store.refreshUnread();
    ASSERT_TRUE(waitUntil([&] { return store.unreadTotal() == 1; }));
    auto viewed = wait<SupportTicket>([&](auto done) { service.fetchTicket(sent.ticketNumber, "", done); });
    ASSERT_TRUE(viewed.ok()) << "the owner's token is enough";
    store.markSeen(sent.ticketNumber, viewed->latestMessageId(), "anna@example.org");
    store.refreshUnread();
    ASSERT_TRUE(waitUntil([&] { return store.unreadTotal() == 0; }));

    auto download = wait<QByteArray>([&](auto done) {
        service.downloadAttachment(sent.ticketNumber, "", ticket.messages[0].attachments[0].id, done);
    });
    ASSERT_TRUE(download.ok());
    EXPECT_TRUE(download->startsWith("\x89PNG"));

    // Another account, even with the right address, and nobody signed out, get nothing.
    token = bruno;
    auto stolen = wait<SupportTicket>(
        [&](auto done) { service.fetchTicket(sent.ticketNumber, "anna@example.org", done); });
    ASSERT_FALSE(stolen.ok());
    EXPECT_EQ(stolen.error().code, "ticket_not_found");
    auto stolenFile = wait<QByteArray>([&](auto done) {
        service.downloadAttachment(sent.ticketNumber, "anna@example.org",
                                   ticket.messages[0].attachments[0].id, done);
    });
    EXPECT_FALSE(stolenFile.ok());
    auto stolenReply = wait<SupportTicket>(
        [&](auto done) { service.reply(sent.ticketNumber, "anna@example.org", "preso!", {}, done); });
    EXPECT_FALSE(stolenReply.ok());
    token.reset();
    auto anonymous = wait<SupportTicket>(
        [&](auto done) { service.fetchTicket(sent.ticketNumber, "anna@example.org", done); });
    ASSERT_FALSE(anonymous.ok());
    EXPECT_EQ(anonymous.error().code, "unauthenticated");

    token = anna;
    ASSERT_TRUE(backend->support().postStaffReply(sent.ticketNumber, "Chiudiamo la richiesta.", "chiuso"));
    auto replied = wait<SupportTicket>(
        [&](auto done) { service.reply(sent.ticketNumber, "", "Ancora una domanda", {}, done); });
    ASSERT_TRUE(replied.ok());
    EXPECT_EQ(replied->messages.size(), 4u);
    EXPECT_EQ(replied->status, "aperto") << "the user's word reopens a closed ticket";
    EXPECT_FALSE(replied->isClosed);
}

TEST_F(SupportBackendSmoke, ASignedOutTicketOpensWithItsNumberAndAddressOnly)
{
    const NewTicketOutcome sent = sendRequest(" Carla@Example.org", {});
    ASSERT_TRUE(sent.ok);
    EXPECT_EQ(sent.email, "carla@example.org");
    auto ok = wait<SupportTicket>(
        [&](auto done) { service.fetchTicket(sent.ticketNumber, "CARLA@example.org ", done); });
    ASSERT_TRUE(ok.ok());
    auto wrong = wait<SupportTicket>(
        [&](auto done) { service.fetchTicket(sent.ticketNumber, "eve@example.org", done); });
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().code, "ticket_not_found");
    // A number that is not one path segment never reaches another ticket or route.
    for (const QString& forged :
         {sent.ticketNumber + "/../x", QStringLiteral("../../auth/user"), QStringLiteral("%2e%2e")}) {
        auto r
            = wait<SupportTicket>([&](auto done) { service.fetchTicket(forged, "carla@example.org", done); });
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, "ticket_not_found") << forged.toStdString();
    }
    // A request that fails validation names the fault by code.
    std::optional<NewTicketOutcome> bad;
    SupportRequestSender(http).send({"Carla", "Neri", "carla@", "problems", "Messaggio abbastanza lungo", {}},
                                    Json::object(), [&](NewTicketOutcome o) { bad = o; });
    ASSERT_TRUE(waitUntil([&] { return bad.has_value(); }));
    EXPECT_EQ(bad->errorKey, "validation.emailInvalid");
}

}  // namespace
}  // namespace dorvilex::support
