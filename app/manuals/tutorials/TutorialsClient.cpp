#include "app/manuals/tutorials/TutorialsClient.h"

#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/JsonBody.h"

#include <QUrl>

namespace dorvilex::manuals {

namespace {

constexpr core::Milliseconds kListTimeout{10'000};
constexpr core::Milliseconds kViewTimeout{5'000};

QString itemPath(std::int64_t id, const char* tail)
{
    return QStringLiteral("%1/%2/%3")
        .arg(QLatin1String(TutorialsClient::kBasePath))
        .arg(id)
        .arg(QLatin1String(tail));
}

core::HttpRequest jsonCall(QByteArray method, QString url)
{
    core::HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    r.withSessionToken = true;
    r.timeout = kListTimeout;
    return r;
}

std::optional<std::int64_t> wholeNumber(const Json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number())
        return std::nullopt;
    return it->is_number_integer() ? it->get<std::int64_t>() : static_cast<std::int64_t>(it->get<double>());
}

}  // namespace

TutorialsClient::TutorialsClient(core::HttpClient& http, core::CrashReporting& reporter)
    : m_http(http), m_reporter(reporter)
{
}

TutorialsClient::~TutorialsClient() { *m_alive = false; }

QString TutorialsClient::listPath(const QString& category)
{
    QString path = QLatin1String(kBasePath);
    if (category != QLatin1String("all"))
        path += QStringLiteral("?category=") + QString::fromLatin1(QUrl::toPercentEncoding(category));
    return path;
}

void TutorialsClient::fetchTutorials(const QString& category, std::function<void(TutorialList)> done)
{
    core::HttpRequest r;
    r.url = listPath(category);
    r.timeout = kListTimeout;
    if (!m_language.isEmpty())
        r.headers = {{"Accept-Language", m_language.toLatin1()}};
    m_http.send(std::move(r),
                [this, alive = m_alive, done = std::move(done)](const core::HttpResponse& resp) {
                    if (!*alive)
                        return;
                    TutorialList out;
                    if (!resp.hasAnswer()) {
                        done(std::move(out));
                        return;
                    }
                    if (resp.status != 200) {
                        out.outcome = TutorialList::Outcome::serverError;
                        out.status = resp.status;
                        done(std::move(out));
                        return;
                    }
                    out.outcome = TutorialList::Outcome::list;
                    const std::optional<Json> body = core::decodeJsonBody(resp, m_reporter);
                    if (body && body->is_array()) {
                        for (const Json& item : *body) {
                            if (std::optional<Tutorial> t = Tutorial::fromJson(item))
                                out.tutorials.push_back(std::move(*t));
                            else
                                ++out.skipped;
                        }
                    }
                    done(std::move(out));
                });
}

void TutorialsClient::registerTutorialView(std::int64_t id,
                                           std::function<void(std::optional<std::int64_t>)> done)
{
    core::HttpRequest r;
    r.method = "POST";
    r.url = itemPath(id, "view");
    r.timeout = kViewTimeout;
    // Signed in, the backend counts the view once for this user (signed out, once for this machine).
    r.withSessionToken = true;
    m_http.send(
        std::move(r), [this, alive = m_alive, done = std::move(done)](const core::HttpResponse& resp) {
            if (!*alive)
                return;
            if (resp.status != 200) {
                done(std::nullopt);
                return;
            }
            done(wholeNumber(core::decodeJsonMap(resp, m_reporter).value_or(Json::object()), "views_count"));
        });
}

void TutorialsClient::fetchThumbnail(const QString& url, std::function<void(std::optional<QByteArray>)> done)
{
    // The address comes from the backend's answer: nothing but its own kind of address is fetched.
    const QUrl address(url);
    const bool secure = address.scheme() == QLatin1String("https");
    const bool local = address.scheme() == QLatin1String("http") && core::isLoopbackHost(address.host());
    if (!address.isValid() || !(secure || local)) {
        done(std::nullopt);
        return;
    }
    core::HttpRequest r;
    r.url = address.toString();
    r.timeout = kListTimeout;
    m_http.send(std::move(r), [alive = m_alive, done = std::move(done)](const core::HttpResponse& resp) {
        if (!*alive)
            return;
        if (resp.status != 200 || !resp.hasAnswer() || resp.body.size() > kMaxThumbnailBytes) {
            done(std::nullopt);
            return;
        }
        done(resp.body);
    });
}

void TutorialsClient::fetchTutorialComments(
    std::int64_t id, std::function<void(std::optional<std::vector<TutorialComment>>)> done)
{
    m_http.send(jsonCall("GET", itemPath(id, "comments")),
                [this, alive = m_alive, done = std::move(done)](const core::HttpResponse& resp) {
                    if (!*alive)
                        return;
                    if (!resp.hasAnswer()) {
                        done(std::nullopt);
                        return;
                    }
                    std::vector<TutorialComment> out;
                    if (resp.status != 200) {
                        done(std::move(out));
                        return;
                    }
                    const std::optional<Json> body = core::decodeJsonBody(resp, m_reporter);
                    if (body && body->is_array()) {
                        for (const Json& item : *body) {
                            std::optional<TutorialComment> c = TutorialComment::fromJson(item);
                            if (!c) {
                                done(std::nullopt);
                                return;
                            }
                            out.push_back(std::move(*c));
                        }
                    }
                    done(std::move(out));
                });
}

void TutorialsClient::postTutorialComment(std::int64_t id, const QString& body,
                                          std::function<void(bool)> done)
{
    if (body.isEmpty()) {
        done(false);
        return;
    }
    core::HttpRequest r = jsonCall("POST", itemPath(id, "comments"));
    r.jsonBody = Json{{"body", body.toStdString()}};
    m_http.send(std::move(r), [alive = m_alive, done = std::move(done)](const core::HttpResponse& resp) {
        if (*alive)
            done(resp.hasAnswer() && resp.status == 201);
    });
}

void TutorialsClient::sendTutorialReaction(std::int64_t id, const QString& kind,
                                           std::function<void(std::optional<TutorialReaction>)> done)
{
    if (kind != QLatin1String("like") && kind != QLatin1String("dislike")) {
        done(std::nullopt);
        return;
    }
    const QByteArray tail = kind.toLatin1();
    m_http.send(jsonCall("POST", itemPath(id, tail.constData())),
                [this, alive = m_alive, done = std::move(done)](const core::HttpResponse& resp) {
                    if (!*alive)
                        return;
                    if (resp.status != 200) {
                        done(std::nullopt);
                        return;
                    }
                    const Json map = core::decodeJsonMap(resp, m_reporter).value_or(Json::object());
                    const auto reaction = map.find("user_reaction");
                    const std::optional<std::int64_t> likes = wholeNumber(map, "likes_count");
                    if (reaction == map.end() || !(reaction->is_null() || reaction->is_string()) || !likes) {
                        done(std::nullopt);
                        return;
                    }
                    TutorialReaction out;
                    out.likesCount = *likes;
                    if (reaction->is_string())
                        out.userReaction = QString::fromStdString(reaction->get<std::string>());
                    done(out);
                });
}

}  // namespace dorvilex::manuals
