#include "app/manuals/tutorials/TutorialsClient.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/crash/CrashReporting.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tools/backend_standin/BackendStandIn.h"
#include "tools/local_backend/LocalBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::manuals {
namespace {

using testing::ScopedEnv;
using testing::waitUntil;

template <typename T, typename Call>
T wait(Call call)
{
    std::optional<T> out;
    call([&](T r) { out = std::move(r); });
    waitUntil([&] { return out.has_value(); }, 20'000);
    return out.value_or(T{});
}

// The client against a stand-in that answers whatever a test needs.
struct StandInFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(standIn.start());
        env = std::make_unique<ScopedEnv>("DORVILEX_BACKEND_URL", standIn.baseUrl().toUtf8());
    }
    tools::BackendStandIn standIn;
    std::unique_ptr<ScopedEnv> env;
    core::HttpClient http{core::defaultScheduler()};
    core::CrashReporting reporter{core::defaultScheduler()};
    TutorialsClient client{http, reporter};
};

Json item(int id)
{
    return Json{{"id", id},          {"title", "T"},         {"description", "d"},
                {"youtube_id", "y"}, {"thumbnail_url", "u"}, {"category", "tornio"}};
}

TEST_F(StandInFixture, OneMalformedEntryIsLeftOutAndTheListKept)
{
    Json body = Json::array({item(1), item(2), item(3)});
    body[1]["category"] = 7;
    standIn.route("GET", "/api/v1/tutorials",
                  [&](const tools::StandInRequest&) { return tools::StandInReply::json(200, body); });
    const TutorialList list = wait<TutorialList>([&](auto done) { client.fetchTutorials("all", done); });
    ASSERT_EQ(list.outcome, TutorialList::Outcome::list);
    ASSERT_EQ(list.tutorials.size(), 2u);
    EXPECT_EQ(list.tutorials[1].id, 3);
    EXPECT_EQ(list.skipped, 1);
    ASSERT_EQ(standIn.requestsTo("/api/v1/tutorials").size(), 1u);
    EXPECT_EQ(standIn.requestsTo("/api/v1/tutorials")[0].query, "");
}

TEST_F(StandInFixture, APreviewPictureComesOnlyFromHttpsOrThisMachine)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + "picture";
    int status = 200;
    QByteArray body = png;
    standIn.route("GET", "/api/v1/tutorials/1/thumbnail", [&](const tools::StandInRequest&) {
        tools::StandInReply r;
        r.status = status;
        r.contentType = "image/png";
        r.body = body;
        return r;
    });
    using Bytes = std::optional<QByteArray>;
    auto fetch = [&](const QString& url) {
        std::optional<Bytes> out;
        client.fetchThumbnail(url, [&](Bytes b) { out = std::move(b); });
        waitUntil([&] { return out.has_value(); }, 20'000);
        return out.value_or(Bytes{});
    };
    const QString local = standIn.baseUrl() + "/api/v1/tutorials/1/thumbnail";
    EXPECT_EQ(fetch(local), Bytes(png));
    // Plain http elsewhere, another scheme or no address: nothing is asked for.
    for (const char* url : {"http://example.com/t.png", "file:///etc/passwd", "ftp://127.0.0.1/t.png", ""})
        EXPECT_EQ(fetch(QString::fromLatin1(url)), Bytes()) << url;
    EXPECT_EQ(standIn.requestsTo("/api/v1/tutorials/1/thumbnail").size(), 1u);
    status = 404;
    EXPECT_EQ(fetch(local), Bytes());
    status = 200;
    body = QByteArray(TutorialsClient::kMaxThumbnailBytes + 1, 'x');
    EXPECT_EQ(fetch(local), Bytes()) << "a picture over the bound is dropped";
}

TEST_F(StandInFixture, ListOutcomes)
{
    int status = 503;
    QByteArray raw = "{}";
    standIn.route("GET", "/api/v1/tutorials", [&](const tools::StandInRequest&) {
        tools::StandInReply r;
        r.status = status;
        r.body = raw;
        return r;
    });
    TutorialList list = wait<TutorialList>([&](auto done) { client.fetchTutorials("fresa", done); });
    EXPECT_EQ(list.outcome, TutorialList::Outcome::serverError);
    EXPECT_EQ(list.status, 503);
    status = 200;
    for (const QByteArray& notAList : {QByteArray("{}"), QByteArray("<html>"), QByteArray()}) {
        raw = notAList;
        list = wait<TutorialList>([&](auto done) { client.fetchTutorials("fresa", done); });
        EXPECT_EQ(list.outcome, TutorialList::Outcome::list) << notAList.constData();
        EXPECT_TRUE(list.tutorials.empty());
    }
    EXPECT_EQ(standIn.requestsTo("/api/v1/tutorials").back().query, "category=fresa");
}

TEST_F(StandInFixture, TheCategoryTravelsAsOneQueryValue)
{
    standIn.route("GET", "/api/v1/tutorials", [&](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, Json::array());
    });
    wait<TutorialList>([&](auto done) { client.fetchTutorials("a&b=c d", done); });
    EXPECT_EQ(standIn.requestsTo("/api/v1/tutorials").back().query, "category=a%26b%3Dc%20d");
}

TEST_F(StandInFixture, CommentsReactionsAndViewsReadTheirAnswers)
{
    Json comments = Json::array(
        {{{"id", 1}, {"display_name", "A"}, {"body", "b"}, {"created_at", "2024-01-01T00:00:00Z"}}});
    standIn.route("GET", "/api/v1/tutorials/5/comments",
                  [&](const tools::StandInRequest&) { return tools::StandInReply::json(200, comments); });
    auto got = wait<std::optional<std::vector<TutorialComment>>>(
        [&](auto done) { client.fetchTutorialComments(5, done); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), 1u);
    comments.push_back(
        {{"id", 2}, {"display_name", 3}, {"body", "b"}, {"created_at", "2024-01-01T00:00:00Z"}});
    got = wait<std::optional<std::vector<TutorialComment>>>(
        [&](auto done) { client.fetchTutorialComments(5, done); });
    EXPECT_FALSE(got);

    standIn.route("POST", "/api/v1/tutorials/5/view", [&](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, Json{{"views_count", 41.0}});
    });
    EXPECT_EQ(wait<std::optional<std::int64_t>>([&](auto done) { client.registerTutorialView(5, done); }),
              41);

    standIn.route("POST", "/api/v1/tutorials/5/like", [&](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, Json{{"user_reaction", nullptr}, {"likes_count", 9}});
    });
    const auto reaction = wait<std::optional<TutorialReaction>>(
        [&](auto done) { client.sendTutorialReaction(5, "like", done); });
    ASSERT_TRUE(reaction);
    EXPECT_FALSE(reaction->userReaction);
    EXPECT_EQ(reaction->likesCount, 9);

    EXPECT_FALSE(wait<bool>([&](auto done) { client.postTutorialComment(5, "", done); }));
    EXPECT_TRUE(standIn.requestsTo("/api/v1/tutorials/5/comments").size() == 2u);
}

// The whole round against the local backend, signed in and out.
TEST(TutorialsLocalBackend, ListViewReactAndComment)
{
    QTemporaryDir data;
    tools::LocalBackend backend(dorvilex::testing::localBackendOptions(data.path()));
    ASSERT_TRUE(backend.start());
    ScopedEnv env("DORVILEX_BACKEND_URL", backend.baseUrl().toUtf8());
    core::HttpClient http{core::defaultScheduler()};
    core::CrashReporting reporter{core::defaultScheduler()};
    std::optional<QString> token;
    http.setSessionTokenProvider([&] { return token; });
    TutorialsClient client(http, reporter);

    const TutorialList all = wait<TutorialList>([&](auto done) { client.fetchTutorials("all", done); });
    ASSERT_EQ(all.outcome, TutorialList::Outcome::list);
    ASSERT_GE(all.tutorials.size(), 3u);
    EXPECT_EQ(all.skipped, 0);
    client.setLanguage("en");
    const TutorialList lathe = wait<TutorialList>([&](auto done) { client.fetchTutorials("tornio", done); });
    EXPECT_LT(lathe.tutorials.size(), all.tutorials.size());
    ASSERT_FALSE(lathe.tutorials.empty());
    EXPECT_TRUE(lathe.tutorials.front().title.startsWith("Lathe"))
        << lathe.tutorials.front().title.toStdString();
    const std::int64_t id = all.tutorials.front().id;

    EXPECT_EQ(wait<std::optional<std::int64_t>>([&](auto done) { client.registerTutorialView(id, done); }),
              1);
    EXPECT_EQ(wait<std::optional<std::int64_t>>([&](auto done) { client.registerTutorialView(id, done); }), 1)
        << "a view counts once per viewer and video";

    // Signed out: no reaction, no comment.
    EXPECT_FALSE(wait<std::optional<TutorialReaction>>(
        [&](auto done) { client.sendTutorialReaction(id, "like", done); }));
    EXPECT_FALSE(wait<bool>([&](auto done) { client.postTutorialComment(id, "Ciao", done); }));

    core::HttpRequest reg;
    reg.method = "POST";
    reg.url = "/api/v1/auth/register";
    reg.jsonBody = Json{{"email", "anna@example.com"},
                        {"first_name", "Anna"},
                        {"last_name", "Rossi"},
                        {"password", "Tornio-2024!"},
                        {"password_confirmation", "Tornio-2024!"}};
    const core::HttpResponse answer = testing::sendAndWait(http, reg);
    ASSERT_TRUE(answer.isSuccess()) << answer.body.constData();
    const Json registered = Json::parse(answer.body.toStdString());
    token = QString::fromStdString(registered["data"].value("token", std::string()));
    ASSERT_FALSE(token->isEmpty());
    EXPECT_EQ(wait<std::optional<std::int64_t>>([&](auto done) { client.registerTutorialView(id, done); }), 2)
        << "the signed-in user is another viewer";

    auto react = [&](const char* kind) {
        return wait<std::optional<TutorialReaction>>(
            [&](auto done) { client.sendTutorialReaction(id, kind, done); });
    };
    auto like = react("like");
    ASSERT_TRUE(like);
    EXPECT_EQ(like->userReaction.value_or(""), "like");
    EXPECT_EQ(like->likesCount, 1);
    auto dislike = react("dislike");
    ASSERT_TRUE(dislike);
    EXPECT_EQ(dislike->userReaction.value_or(""), "dislike");
    EXPECT_EQ(dislike->likesCount, 0);
    auto withdrawn = react("dislike");
    ASSERT_TRUE(withdrawn);
    EXPECT_FALSE(withdrawn->userReaction);

    EXPECT_TRUE(
        wait<bool>([&](auto done) { client.postTutorialComment(id, "Chiaro, grazie <script>", done); }));
    const auto comments = wait<std::optional<std::vector<TutorialComment>>>(
        [&](auto done) { client.fetchTutorialComments(id, done); });
    ASSERT_TRUE(comments);
    ASSERT_EQ(comments->size(), 1u);
    EXPECT_EQ(comments->front().displayName, "Anna R.");
    EXPECT_EQ(comments->front().body, "Chiaro, grazie <script>");
    const TutorialList again = wait<TutorialList>([&](auto done) { client.fetchTutorials("all", done); });
    EXPECT_EQ(again.tutorials.front().commentsCount, 1);
    EXPECT_EQ(again.tutorials.front().viewsCount, 2);
}

}  // namespace
}  // namespace dorvilex::manuals
