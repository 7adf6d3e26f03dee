#include "app/support/tickets/SupportRequest.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "tests/support/FileBytes.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::support {
namespace {

using testing::waitUntil;
using tools::StandInReply;
using tools::StandInRequest;

TEST(SupportRequestValidation, EachFieldGetsItsOwnMessage)
{
    struct Case {
        SupportRequestFields fields;
        SupportFieldErrors expected;
    };
    const SupportRequestFields ok{"Anna", "Rossi", "anna@example.org", "problems", "Il mandrino vibra", {}};
    auto with = [&](auto change) {
        SupportRequestFields f = ok;
        change(f);
        return f;
    };
    const Case cases[] = {
        {ok, {}},
        {with([](auto& f) { f.firstName = " "; }), {"validation.nameRequired", {}, {}, {}}},
        {with([](auto& f) { f.firstName = "A "; }), {"validation.nameMinLength", {}, {}, {}}},
        {with([](auto& f) { f.lastName = ""; }), {{}, "validation.fieldRequired", {}, {}}},
        {with([](auto& f) { f.email = "anna@example"; }), {{}, {}, "validation.emailInvalid", {}}},
        {with([](auto& f) { f.email = "anna@@example.org"; }), {{}, {}, "validation.emailInvalid", {}}},
        {with([](auto& f) { f.email = "a@b.it@altro"; }), {}},
        {with([](auto& f) { f.email = ""; }), {{}, {}, "validation.emailRequired", {}}},
        {with([](auto& f) { f.message = "  123456789 "; }), {{}, {}, {}, "validation.messageMinLength"}},
        {with([](auto& f) { f.message = "1234567890"; }), {}},
        {with([](auto& f) { f.message = ""; }), {{}, {}, {}, "validation.messageRequired"}},
    };
    for (const Case& c : cases) {
        const SupportFieldErrors e = validateSupportFields(c.fields);
        EXPECT_EQ(e.firstName, c.expected.firstName) << c.fields.firstName.toStdString();
        EXPECT_EQ(e.lastName, c.expected.lastName);
        EXPECT_EQ(e.email, c.expected.email) << c.fields.email.toStdString();
        EXPECT_EQ(e.message, c.expected.message) << c.fields.message.toStdString();
    }
}

TEST(SupportRequestValidation, FailuresAreChosenByCodeNotByWordsInTheMessage)
{
    struct Case {
        int status;
        const char* code;
        const char* message;
        const char* key;
    };
    const Case cases[] = {
        {429, "http_429", "", "support.errorRateLimit"},
        {200, "invalid_email", "Email non valida", "validation.emailInvalid"},
        {500, "http_500", "Errore: email server down", "support.errorGeneric"},
        {422, "missing_fields", "required", "support.errorMissingData"},
        {413, "too_large", "", "support.errorAttachmentTooLarge"},
        // A text file named .png is a refused attachment, not missing data.
        {422, "attachment_type", "Tipo di allegato non ammesso", "support.errorAttachmentType"},
        {422, "too_many_attachments", "Al massimo 3 allegati", "support.errorGeneric"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupportRequestSender::failureOf(c.status, c.code, c.message).errorKey, c.key) << c.message;
    EXPECT_EQ(SupportRequestSender::failureOf(500, "http_500", "").errorDetail, "http_500");
    EXPECT_EQ(
        SupportRequestSender::failureOf(422, "too_many_attachments", "Al massimo 3 allegati").errorDetail,
        "Al massimo 3 allegati")
        << "the server's reason";
}

TEST(SupportRequestSend, OneMultipartPostWithTheTokenAndATimeOut)
{
    testing::PointedStandIn standIn;
    ASSERT_TRUE(standIn.start());
    core::ManualScheduler clock;
    core::HttpClient http(clock);
    http.setSessionTokenProvider([] { return std::optional<QString>("tok-9"); });
    QTemporaryDir dir;
    const QString picture = dir.filePath("truciolo.jpg");
    ASSERT_TRUE(testing::writeFileBytes(picture, "\xFF\xD8\xFF jpeg"));

    standIn.route("POST", "/api/v1/support/tickets", [](const StandInRequest&) {
        return StandInReply::json(
            201, {{"success", true}, {"ticket_number", 1042}, {"email", " Anna@Example.org"}});
    });
    const SupportRequestFields fields{
        " Anna ", "Rossi", "Anna@Example.org ", "problems", " Il mandrino vibra ", {picture}};
    std::optional<NewTicketOutcome> outcome;
    SupportRequestSender(http).send(fields, Json{{"distribution", "desktop"}},
                                    [&](NewTicketOutcome o) { outcome = o; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->ok);
    EXPECT_EQ(outcome->ticketNumber, "1042");
    EXPECT_EQ(outcome->email, "anna@example.org");
    const StandInRequest sent = standIn.requestsTo("/api/v1/support/tickets").at(0);
    EXPECT_EQ(sent.header("authorization"), "Bearer tok-9");
    const QByteArray body = sent.body;
    const qsizetype name = body.indexOf("name=\"name\"\r\n\r\nAnna Rossi\r\n");
    const qsizetype email = body.indexOf("name=\"email\"\r\n\r\nAnna@Example.org\r\n");
    const qsizetype device = body.indexOf("name=\"device_info\"\r\n\r\n{\"distribution\":\"desktop\"}\r\n");
    const qsizetype file
        = body.indexOf("name=\"attachments[0]\"; filename=\"truciolo.jpg\"\r\nContent-Type: image/jpeg");
    EXPECT_TRUE(name >= 0 && email > name && device > email && file > device) << body.toStdString();

    // A backend that never answers: the form hears of it when the time is up.
    standIn.route("POST", "/api/v1/support/tickets", [](const StandInRequest&) {
        StandInReply r;
        r.hold = true;
        return r;
    });
    outcome.reset();
    SupportRequestSender(http).send(fields, Json::object(), [&](NewTicketOutcome o) { outcome = o; });
    ASSERT_TRUE(standIn.waitForRequests("/api/v1/support/tickets", 2));
    clock.advance(SupportRequestSender::kNewTicketTimeout);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->errorKey, "support.errorTimeout");
}

}  // namespace
}  // namespace dorvilex::support
