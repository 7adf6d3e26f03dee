#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace dorvilex::core {
class HttpClient;
struct HttpResponse;
struct Services;
}  // namespace dorvilex::core

namespace dorvilex::account {
class AuthService;
}

namespace dorvilex::projects {

// One item of the user's cloud space: a program, a project or a drawing.
struct CloudProject {
    qint64 id = 0;
    QString name;
    QString description;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> gcodeUrl;
    qint64 gcodeSize = 0;
    QString machineType = QStringLiteral("lathe");
    std::optional<QString> brand;
    QString kind = QStringLiteral("program");
    bool isOfficial = false;

    // "program", "project" or "drawing"; anything else is a program.
    static QString normalizeKind(const nlohmann::ordered_json& value);
    // None (with why in `error`) when a required key is missing or a key
    // holds the wrong type.
    static std::optional<CloudProject> fromJson(const nlohmann::ordered_json& json,
                                                std::string* error = nullptr);
    nlohmann::ordered_json toJson() const;
};

// A list answer: the items in the server's order and the user's quota.
struct CloudProjectList {
    std::vector<CloudProject> items;
    int limit = 50;
    int used = 0;

    // `answer` is the decoded body (an empty object when it was none); one
    // unreadable item makes the whole list unreadable.
    static std::optional<CloudProjectList> fromJson(const nlohmann::ordered_json& answer,
                                                    std::string* error = nullptr);
};

// The outcome of every cloud call. A failure's error is "not_authenticated"
// (nothing was sent), "network_error", or the server's own message. A call
// the server accepted whose answer could not be read whole is a success with
// a warning ("answer_incomplete"): it was done, and doing it again would do
// it twice.
template <typename T>
struct CloudResult {
    bool success = false;
    std::optional<T> data;
    std::optional<QString> error;
    std::optional<QString> warning;

    static CloudResult ok(T value) { return {true, std::move(value), std::nullopt, std::nullopt}; }
    static CloudResult failed(QString error) { return {false, std::nullopt, std::move(error), std::nullopt}; }
    static CloudResult accepted(T value, QString warning)
    {
        return {true, std::move(value), std::nullopt, std::move(warning)};
    }
};
struct CloudNothing {};

// The client of the backend's cloud space under "/api/v1/cloud". It keeps no
// state: every caller makes its own. The sign-in token is read afresh for
// each call and travels only to https addresses or to this machine (the
// local stand-in); any other backend address fails as "network_error"
// without sending anything. Answers arrive later on the calling thread;
// nothing throws.
class CloudProjectService {
public:
    static constexpr int kListTimeoutMs = 15'000;
    static constexpr int kTransferTimeoutMs = 30'000;

    template <typename T>
    using Done = std::function<void(const CloudResult<T>&)>;

    // All three must outlive the service; the service itself may go before
    // its answers arrive (they are then still delivered).
    CloudProjectService(core::HttpClient& http, account::AuthService& auth, const core::Services& services);

    void getProjects(const std::optional<QString>& machineType, Done<CloudProjectList> done) const;
    void downloadGcode(qint64 id, Done<QString> done) const;
    void createProject(const QString& name, const QString& description, const QString& content,
                       Done<CloudProject> done, const QString& machineType = QStringLiteral("lathe"),
                       const QString& kind = QStringLiteral("program"),
                       const std::optional<QString>& brand = std::nullopt) const;
    void deleteProject(qint64 id, Done<CloudNothing> done) const;

    static bool isAuthenticated(const std::optional<QString>& token) { return token && !token->isEmpty(); }
    // The server's "message", else its "error", else "ui.cloud_errorCode" with the status.
    QString cloudErrorMessage(const core::HttpResponse& response) const;
    // The upload's file name: spaces made "_" and the ending of kind and machine type.
    static QString uploadFileName(const QString& name, const QString& kind, const QString& machineType);

private:
    struct Call;
    static QString errorMessage(const core::Services& services, const core::HttpResponse& response);
    // Why an answer is not one to read: none came (the transport's `failure`)
    // or its status is not one of `accepted` (the server's message); none
    // when it is one to read.
    static std::optional<QString> refusal(const core::Services& services, const core::HttpResponse* response,
                                          const QString& failure, const std::vector<int>& accepted);
    void send(Call call) const;
    // Sends `call`; an answer with one of the `accepted` statuses goes to
    // `read` (the services and the answer, giving the CloudResult<T>),
    // anything else reaches `done` as its refusal.
    template <typename T, typename Read>
    void ask(Call call, std::vector<int> accepted, Done<T> done, Read read) const;

    core::HttpClient& m_http;
    account::AuthService& m_auth;
    const core::Services& m_services;
};

}  // namespace dorvilex::projects
