#pragma once

#include "app/core/base/Scheduler.h"
#include "app/core/http_server/ConnectionGuard.h"
#include "app/core/http_server/HttpRequestParser.h"
#include "tools/http_wire/HttpWire.h"
#include "tools/local_backend/BackendDatabase.h"
#include "tools/local_backend/HashPool.h"
#include "tools/local_backend/LoginThrottle.h"
#include "tools/local_backend/SiteTexts.h"
#include "tools/local_backend/StepAnalysisService.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QTcpServer;
class QTcpSocket;

namespace dorvilex::tools {

class SupportEndpoints;

struct LocalBackendOptions {
    QString dataDir;  // the database "backend.db" and the folder "documents"
    QString assetRoot;  // the application's assets, for the texts
    // The crash reports' "X-API-Key"; empty accepts reports without a key check.
    QByteArray crashReportApiKey;
    // Argon2id at its smallest cost, so tests run fast; the service uses the interactive cost.
    bool fastKdf = false;
    // Wall-clock milliseconds since 1970; the system clock when empty.
    std::function<std::int64_t()> clockMs;
    // The timers of the connections' time-outs; Qt timers of its own when null.
    core::Scheduler* scheduler = nullptr;
    // The STEP analysis worker's program and limits.
    StepWorkerLimits step;
};

// The service the application talks to on this machine in place of the
// maker's backend. It listens on 127.0.0.1 (and ::1 on the same port when
// there is one), answers only requests addressed to those names, keeps its
// data in SQLite and never sends anything off the machine. Its connections
// are bounded in number and time like the viewer's (`core::ConnectionGuard`).
class LocalBackend : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    static constexpr std::int64_t kSessionLifetimeMs = 30LL * 24 * 3600 * 1000;
    static constexpr std::int64_t kDesktopCodeLifetimeMs = 120'000;
    // A browser sign-in the application started: its one-time code, shown in
    // the application, is asked for on the page.
    static constexpr std::int64_t kDesktopPairingLifetimeMs = 10 * 60 * 1000;
    static constexpr int kDesktopPairingAttempts = 5;
    static constexpr int kMaxDesktopPairings = 1000;
    static constexpr qsizetype kMaxBodyBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxDocumentBytes = 5 * 1024 * 1024;
    // Bodies past this size (uploads) are written to a file as they arrive.
    static constexpr qsizetype kSpoolAboveBytes = 1024 * 1024;
    // Crash reports and analytics come without an account: each is bounded in
    // size, in rate per client, in age and count kept, and in total bytes stored.
    static constexpr qsizetype kMaxCrashReportBytes = 256 * 1024;
    static constexpr int kCrashReportsPerWindow = 20;
    static constexpr int kCrashReportsKept = 200;
    static constexpr qint64 kCrashReportStoreBytes = 16 * 1024 * 1024;
    static constexpr int kMaxEventsPerBatch = 1000;
    static constexpr qsizetype kMaxEventBatchBytes = 1024 * 1024;
    static constexpr int kEventBatchesPerWindow = 120;
    static constexpr int kEventsKept = 100'000;
    static constexpr qint64 kEventStoreBytes = 32 * 1024 * 1024;
    static constexpr std::int64_t kTelemetryMaxAgeMs = 90LL * 24 * 3600 * 1000;
    // Sign-in limits. Wrong passwords slow their account down (FailureBackoff:
    // three free, then 1 s doubling up to 60 s) rather than lock it, and one
    // account has one attempt at a time. There is no lock of a whole client:
    // every peer here is loopback, so it would lock every user of the
    // machine. Registrations and reset requests have their own 30 per client
    // in the window.
    static constexpr int kAccountFreeFailures = 3;
    static constexpr std::int64_t kAccountFirstDelayMs = 1'000;
    static constexpr std::int64_t kAccountMaxDelayMs = 60'000;
    static constexpr int kClientRequestLimit = 30;
    static constexpr std::int64_t kThrottleWindowMs = 15 * 60 * 1000;
    // Comments each account may post in the window.
    static constexpr int kCommentsPerWindow = 10;
    // Hashing jobs held at once (running or waiting) before a sign-in is told "busy".
    static constexpr int kHashQueueCapacity = 16;
    static constexpr int kListenBacklog = 1024;
    // Items each user may keep in the cloud space, and the largest one.
    static constexpr int kCloudItemLimit = 50;
    static constexpr qsizetype kMaxCloudItemBytes = 5 * 1024 * 1024;
    // A STEP file for analysis, and its request with the form's other fields.
    static constexpr qint64 kMaxStepFileBytes = 30 * 1024 * 1024;
    static constexpr qsizetype kMaxStepRequestBytes = kMaxStepFileBytes + 64 * 1024;

    explicit LocalBackend(LocalBackendOptions options, QObject* parent = nullptr);
    ~LocalBackend() override;

    // Opens the database and listens; port 0 picks a free one.
    bool start(quint16 port = 0, QString* error = nullptr);
    void stop();
    quint16 port() const;
    QString baseUrl() const;  // "http://127.0.0.1:<port>"
    bool listensOnIpv6() const;

    BackendDatabase& database() { return m_db; }
    SupportEndpoints& support() { return *m_support; }
    // The credential of the support staff's requests ("X-Staff-Key"): drawn
    // afresh at every start, printed by the service, never stored.
    const QByteArray& staffKey() const { return m_staffKey; }

    struct Deferred;
    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // False for the answer to a HEAD: the head gives the body's length, the body stays out.
        bool withBody = true;
        // Set when the answer needs a password hash first: the hashing runs on
        // the pool and the answer follows from its result.
        std::shared_ptr<Deferred> later;
        // Set when the answer comes from a worker process: started with the
        // function that sends it, on the server's thread.
        std::function<void(std::function<void(Reply)>)> async;
    };
    struct Deferred {
        std::function<QVariant()> work;  // on a pool thread
        std::function<Reply(const QVariant&)> then;  // back on the server's thread
        QString holdKey;  // an account with one attempt at a time, or empty
    };

private:
    struct Call {
        WireRequest request;
        QString client;  // clientKey() of the peer
        QString language;
        std::optional<Json> json;
        QTcpSocket* socket = nullptr;  // the connection it came on
    };
    struct User {
        qint64 id = 0;
        QString email;
        bool hasPassword = false;
        QString passwordHash;
        Json json;
    };

    // An upload's body on its way to disk, with the head it came with.
    struct Spool {
        std::unique_ptr<QFile> file;
        core::HttpRequestHead head;
        qint64 length = 0;
    };

    bool onReceived(QTcpSocket* socket, QByteArray& received);
    bool spoolMore(QTcpSocket* socket, Spool& spool, QByteArray& received);
    void dropSpool(QTcpSocket* socket);
    void respond(QTcpSocket* socket, Call& call, WireParse parsed);
    Reply dispatch(Call& call);
    void answer(QTcpSocket* socket, const Reply& reply);
    void answerStillSending(QTcpSocket* socket, const Reply& reply);
    Reply busy(const Call& call);
    void answerLater(QTcpSocket* socket, const Call& call, const Reply& pending);
    Reply hashing(std::function<QVariant()> work, std::function<Reply(const QVariant&)> then,
                  QString holdKey = {});
    // The answer of `reply`, or of its deferred part once it is known, through `next`.
    static Reply followedBy(Reply reply, std::function<Reply(Reply)> next);

    // account API
    Reply login(Call& call);
    Reply registerAccount(Call& call);
    Reply forgotPassword(Call& call);
    Reply resendVerification(Call& call);
    Reply logout(Call& call);
    Reply profile(Call& call);
    Reply changeEmail(Call& call);
    Reply setPassword(Call& call);
    Reply deleteAccount(Call& call);
    Reply providerToken(Call& call);
    Reply desktopExchange(Call& call);
    Reply desktopStart(Call& call);
    Reply staffReply(Call& call, const QString& rest);
    Reply roleDocument(Call& call);
    Reply roleDocumentStatus(Call& call);
    // other services
    Reply analyticsEvents(Call& call);
    Reply checkUpdate(Call& call);
    Reply crashReport(Call& call);
    Reply dialectWaitlist(Call& call);
    Reply stepAnalyze(Call& call);
    // cloud space: "/api/v1/cloud/projects" and what follows it
    Reply cloudProjects(Call& call, const QString& rest);
    Reply cloudList(Call& call, qint64 userId);
    Reply cloudCreate(Call& call, qint64 userId);
    // tutorials: "/api/v1/tutorials" and what follows it (TutorialsApi.cpp)
    Reply tutorials(Call& call, const QString& rest);
    Json tutorialJson(const Call& call, qint64 id, const Json& entry, qint64 userId);
    // web pages
    Reply desktopPage(Call& call, const QString& provider);
    Reply desktopForm(const Call& call, const QString& provider, int callbackPort, const QString& state,
                      const QString& error);
    Reply desktopGranted(const Call& call, qint64 userId, int callbackPort, const QString& state);
    Reply registerPage(Call& call);
    Reply registerForm(const Call& call, const QString& error);
    Reply deleteAccountPage(Call& call);
    Reply deleteAccountForm(const Call& call, const QString& error);
    void ensureTutorialTables();

    std::optional<User> authenticated(const Call& call);
    std::optional<User> userWhere(const char* condition, const QVariant& value);
    QString issueSession(qint64 userId);
    Reply signedIn(const Call& call, const User& user, int status, const QString& messageKey);
    Reply failure(const Call& call, int status, const char* error, const QString& messageKey,
                  std::optional<Json> fieldErrors = std::nullopt);
    Reply unauthenticated(const Call& call);
    // How long this sign-in attempt must wait (0: it may go on), and the
    // failure it counts when its password is wrong.
    std::int64_t signInWaitMs(const QString& accountKey);
    void signInFailed(const Call& call, const QString& accountKey);
    Reply tooManyAttempts(const Call& call, std::int64_t waitMs);
    // Registrations and reset requests of this client: nothing when it may go on.
    std::optional<Reply> requestRefused(const Call& call);
    Reply page(const Call& call, int status, const QString& titleKey, const QString& bodyHtml);
    QString t(const Call& call, const QString& key) const { return m_texts.text(call.language, key); }
    // Argon2id; pure, for the pool's threads.
    static QString hashPassword(const QString& password, bool fast);
    static bool verifyPassword(const QString& hash, const QString& password);
    void deleteUser(qint64 userId);
    // Keeps a telemetry table within its count, age and bytes.
    void trimTelemetry(const char* table, const char* sizeExpr, int keep, qint64 maxBytes);
    std::int64_t nowMs() const;
    QString nowIso() const;

    LocalBackendOptions m_options;
    SiteTexts m_texts;
    BackendDatabase m_db;
    FailureBackoff m_accountFailures;
    QSet<QString> m_signInsRunning;
    LoginThrottle m_clientRequests;
    LoginThrottle m_crashReports;
    LoginThrottle m_eventBatches;
    LoginThrottle m_comments;
    QString m_dummyHash;
    QByteArray m_staffKey;
    std::unique_ptr<core::Scheduler> m_ownClock;
    QTcpServer* m_server4 = nullptr;
    QTcpServer* m_server6 = nullptr;
    std::unique_ptr<core::ConnectionGuard> m_guard;
    std::unique_ptr<SupportEndpoints> m_support;
    std::unordered_map<QTcpSocket*, std::unique_ptr<Spool>> m_spools;
    std::unique_ptr<StepAnalysisService> m_step;
    // Last: it goes first, waiting for its running jobs while all the above still exist.
    std::unique_ptr<HashPool> m_hashes;
};

}  // namespace dorvilex::tools
