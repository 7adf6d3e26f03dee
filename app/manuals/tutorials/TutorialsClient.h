#pragma once

#include "app/manuals/tutorials/Tutorial.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dorvilex::core {
class CrashReporting;
class HttpClient;
}  // namespace dorvilex::core

namespace dorvilex::manuals {

// What a list request brought.
struct TutorialList {
    enum class Outcome { list, serverError, failure };
    Outcome outcome = Outcome::failure;
    std::vector<Tutorial> tutorials;
    int status = 0;  // the status of a server error
    // Entries of the wrong shape, left out so that one bad entry does not hide the others.
    int skipped = 0;
};

struct TutorialReaction {
    std::optional<QString> userReaction;
    std::int64_t likesCount = 0;
};

// The backend's tutorials under "/api/v1/tutorials". Every answer arrives
// later on the UI thread; nothing throws. Comment and reaction calls carry
// the session token when the user is signed in (the client's token provider).
class TutorialsClient {
public:
    static constexpr char kBasePath[] = "/api/v1/tutorials";

    TutorialsClient(core::HttpClient& http, core::CrashReporting& reporter);
    ~TutorialsClient();
    TutorialsClient(const TutorialsClient&) = delete;
    TutorialsClient& operator=(const TutorialsClient&) = delete;

    // "all" lists everything; any other key filters by category.
    void fetchTutorials(const QString& category, std::function<void(TutorialList)> done);
    // The new views count; nothing on any failure.
    void registerTutorialView(std::int64_t id, std::function<void(std::optional<std::int64_t>)> done);
    // The comments in the answer's order; empty for a status other than 200;
    // none for a connection failure, a time-out or an entry of the wrong shape.
    // The bytes of a tutorial's preview picture from its address (https, or
    // plain http on this machine only); none for another address, a failure,
    // a status other than 200 or a body over kMaxThumbnailBytes.
    static constexpr qsizetype kMaxThumbnailBytes = 4 * 1024 * 1024;
    void fetchThumbnail(const QString& url, std::function<void(std::optional<QByteArray>)> done);
    void fetchTutorialComments(std::int64_t id,
                               std::function<void(std::optional<std::vector<TutorialComment>>)> done);
    // True only when the backend took it (201); an empty text is refused without a request.
    void postTutorialComment(std::int64_t id, const QString& body, std::function<void(bool)> done);
    // `kind` is "like" or "dislike"; the backend decides what it does.
    void sendTutorialReaction(std::int64_t id, const QString& kind,
                              std::function<void(std::optional<TutorialReaction>)> done);

    // The interface language ("it", "en", …) the list's titles are asked in;
    // none asks for the backend's default.
    void setLanguage(QString language) { m_language = std::move(language); }

    // The path of a list request, the category given as a single encoded query value.
    static QString listPath(const QString& category);

private:
    core::HttpClient& m_http;
    core::CrashReporting& m_reporter;
    QString m_language;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::manuals
