#include "app/account/session/AuthService.h"

#include "app/core/appinfo/AppChannel.h"
#include "app/core/appinfo/AppVersion.h"
#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/JsonBody.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace dorvilex::account {
namespace {

using core::HttpFailure;
using core::HttpRequest;
using core::HttpResponse;
using core::Milliseconds;

AuthService* g_override = nullptr;

void log(const char* prefix, const QString& error)
{
    core::debugLog((QString::fromUtf8(prefix) + error).toStdString());
}

std::optional<QString> textAt(const Json& o, const char* key)
{
    if (!o.is_object())
        return std::nullopt;
    auto it = o.find(key);
    if (it == o.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

bool isSuccessStatus(const Json& answer) { return textAt(answer, "status") == QStringLiteral("success"); }

Json merged(Json base, const Json& extra)
{
    if (!base.is_object())
        base = Json::object();
    for (const auto& [k, v] : extra.items())
        base[k] = v;
    return base;
}

}  // namespace

// One row of the table of operations.
struct AuthService::Endpoint {
    QByteArray method;
    QString path;  // under "/api/v1/auth/"
    bool withToken = false;
    Milliseconds timeout{30'000};
    const char* networkKey = nullptr;  // null: every failure is an "other" error
    const char* otherKey = "ui.svc_errorRetry";
    const char* logPrefix = "";
    bool secretBody = false;  // a password, an ID token or a one-time code travels in the body
    // Reads an answer; false lets authFailureFromJson decide.
    std::function<bool(int status, const Json& answer, const ResultDone& done)> onAnswer;
};

AuthService::AuthService(core::Scheduler& clock, core::CrashReporting& reporter, Dependencies deps)
    : m_clock(clock), m_reporter(reporter), m_deps(std::move(deps))
{
    if (!m_deps.http || !m_deps.prefs)
        throw std::invalid_argument("the sign-in service needs its HTTP client and preferences");
    if (!m_deps.tokens) {
        m_ownTokens = std::make_unique<KeychainTokenStore>();
        m_deps.tokens = m_ownTokens.get();
    }
}

AuthService::~AuthService() { *m_alive = false; }

AuthService& AuthService::instance()
{
    // The application entry installs its service before any screen asks;
    // a screen built without one is a wiring fault, not a reason to make a
    // service out of globals.
    if (!g_override)
        throw std::logic_error("no sign-in service installed");
    return *g_override;
}

core::HttpClient& AuthService::http() { return *m_deps.http; }

core::PreferencesStore& AuthService::prefs() { return *m_deps.prefs; }

Json AuthService::deviceFields() const
{
    if (m_deps.deviceFields)
        return m_deps.deviceFields();
    Json fields = {{"platform", "linux"}, {"app_version", core::AppVersion::text().toStdString()}};
    const QString host = QSysInfo::machineHostName();
    if (!host.isEmpty())
        fields["device_name"] = host.toStdString();
    fields = merged(fields, core::localeFields());
    if (!core::AppChannel::current().isEmpty())
        fields["channel"] = core::AppChannel::current().toStdString();
    return fields;
}

// ---------------------------------------------------------------- session

void AuthService::init(std::function<void()> done)
{
    getCurrentUser();
    std::weak_ptr<bool> alive = m_alive;
    getToken([this, alive, done = std::move(done)](std::optional<QString> token) {
        if (alive.expired())
            return;
        // A user record kept from a session whose token is gone (a desktop
        // without a credential store keeps it for one run only) is no sign-in:
        // showing it would tell the user they are signed in when every call fails.
        if ((!token || token->isEmpty()) && (m_user || prefs().contains(QString::fromLatin1(kUserKey)))) {
            core::debugLog("AuthService: sessione non più disponibile, utente salvato rimosso");
            m_user.reset();
            m_token.reset();
            prefs().remove(QString::fromLatin1(kUserKey));
            prefs().remove(QString::fromLatin1(kLoggedInKey));
            prefs().flush();
            userNotifier.set(std::nullopt);
        }
        if (done)
            done();
    });
}

std::optional<UserProfile> AuthService::getCurrentUser()
{
    if (m_user)
        return m_user;
    const std::optional<QString> stored = prefs().getString(QString::fromLatin1(kUserKey));
    if (!stored)
        return std::nullopt;
    const QByteArray bytes = stored->toUtf8();
    Json parsed;
    try {
        parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const std::exception& e) {
        log("Errore caricamento utente: ", QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        log("Errore caricamento utente: ", QStringLiteral("not an object"));
        return std::nullopt;
    }
    m_user = UserProfile::fromJson(parsed);
    userNotifier.set(m_user);
    return m_user;
}

void AuthService::lookupStoredToken(TokenDone done)
{
    std::weak_ptr<bool> alive = m_alive;
    m_deps.tokens->read([this, alive, done = std::move(done)](std::optional<QString> token) {
        if (alive.expired())
            return;
        if (token) {
            done(token);
            return;
        }
        // A clear-text token of an earlier installation moves into the credential store.
        const QString key = QString::fromLatin1(kLegacyTokenKey);
        const std::optional<QString> legacy = prefs().getString(key);
        if (!legacy) {
            done(std::nullopt);
            return;
        }
        prefs().remove(key);
        prefs().flush();
        m_deps.tokens->write(*legacy, [done, legacy] { done(legacy); });
    });
}

void AuthService::getToken(TokenDone done)
{
    if (m_token) {
        QTimer::singleShot(0, [done = std::move(done), t = m_token] { done(t); });
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    lookupStoredToken([this, alive, done = std::move(done)](std::optional<QString> token) {
        if (alive.expired())
            return;
        if (token && !m_token)
            m_token = token;
        done(token);
    });
}

void AuthService::hasAuthToken(BoolDone done)
{
    lookupStoredToken(
        [done = std::move(done)](std::optional<QString> token) { done(token && !token->isEmpty()); });
}

void AuthService::readAuthToken(TokenDone done) { lookupStoredToken(std::move(done)); }

void AuthService::storeSession(const QString& token, const UserProfile& user, std::function<void()> done)
{
    m_token = token;
    m_user = user;
    prefs().setString(QString::fromLatin1(kUserKey), QString::fromStdString(user.toJson().dump()));
    prefs().setBool(QString::fromLatin1(kLoggedInKey), true);
    std::weak_ptr<bool> alive = m_alive;
    m_deps.tokens->write(token, [this, alive, user, done = std::move(done)] {
        if (alive.expired())
            return;
        userNotifier.set(user);
        if (done)
            done();
    });
}

void AuthService::storeUser(const UserProfile& user)
{
    prefs().setString(QString::fromLatin1(kUserKey), QString::fromStdString(user.toJson().dump()));
    m_user = user;
    userNotifier.set(user);
}

void AuthService::clearSession(std::function<void()> done)
{
    m_token.reset();
    m_user.reset();
    prefs().remove(QString::fromLatin1(kUserKey));
    prefs().remove(QString::fromLatin1(kLoggedInKey));
    prefs().remove(QString::fromLatin1(kLegacyTokenKey));
    std::weak_ptr<bool> alive = m_alive;
    m_deps.tokens->remove([this, alive, done = std::move(done)] {
        if (alive.expired())
            return;
        userNotifier.set(std::nullopt);
        if (done)
            done();
    });
}

Headers AuthService::jsonHeaders()
{
    return {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
}

void AuthService::authHeaders(HeadersDone done)
{
    getToken([done = std::move(done)](std::optional<QString> token) {
        Headers h = jsonHeaders();
        if (token)
            h.append({"Authorization", "Bearer " + token->toUtf8()});
        done(h);
    });
}

void AuthService::cloudAuthHeaders(HeadersDone done)
{
    readAuthToken([done = std::move(done)](std::optional<QString> token) {
        done({{"Authorization", "Bearer " + token.value_or(QString()).toUtf8()},
              {"Accept", "application/json"}});
    });
}

// ---------------------------------------------------------------- requests

void AuthService::send(const Endpoint& endpoint, Json body, ResultDone done)
{
    std::weak_ptr<bool> alive = m_alive;
    auto proceed = [this, alive, endpoint, body = std::move(body), done](Headers headers) {
        if (alive.expired())
            return;
        const QString path = QStringLiteral("/api/v1/auth/") + endpoint.path;
        bool secret = endpoint.secretBody;
        for (const auto& [name, value] : headers)
            secret = secret || name == "Authorization";
        const QUrl url = core::BackendConfig::endpoint(path);
        if (secret && url.isValid() && !core::mayCarrySecrets(url)) {
            log(endpoint.logPrefix, QStringLiteral("credenziali non inviate a un indirizzo non https"));
            done(AuthResult::failure(QStringLiteral("error"),
                                     core::tr(QString::fromLatin1(endpoint.otherKey))));
            return;
        }
        HttpRequest request;
        request.method = endpoint.method;
        request.url = path;
        request.headers = headers;
        // The backend answers, and stores a new account, in the language the
        // user reads, which is not always the stored choice or the system's.
        Json sent = body;
        if (const auto* l10n = core::LocalizationProvider::instance()) {
            const QString language = l10n->locale().language;
            request.headers.append({"Accept-Language", language.toLatin1()});
            if (sent.is_object())
                sent["app_language"] = language.toStdString();
        }
        if (!sent.is_null())
            request.jsonBody = sent;
        request.timeout = endpoint.timeout;
        http().send(request, [this, alive, endpoint, done](const HttpResponse& r) {
            if (alive.expired())
                return;
            if (!r.hasAnswer()) {
                if (r.failure == HttpFailure::connection && endpoint.networkKey) {
                    done(AuthResult::failure(QStringLiteral("network_error"),
                                             core::tr(QString::fromLatin1(endpoint.networkKey))));
                } else {
                    log(endpoint.logPrefix, r.error);
                    done(AuthResult::failure(QStringLiteral("error"),
                                             core::tr(QString::fromLatin1(endpoint.otherKey))));
                }
                return;
            }
            const Json answer = core::decodeJsonMap(r, m_reporter).value_or(Json::object());
            if (endpoint.onAnswer && endpoint.onAnswer(r.status, answer, done))
                return;
            done(authFailureFromJson(answer));
        });
    };
    if (endpoint.withToken)
        authHeaders(std::move(proceed));
    else
        QTimer::singleShot(0, [proceed = std::move(proceed)]() mutable { proceed(jsonHeaders()); });
}

namespace {

// A sign-in answer: the session is stored before the caller hears of it.
std::function<bool(int, const Json&, const AuthService::ResultDone&)>
signInReader(AuthService* service, std::vector<int> statuses, const char* logPrefix, const char* otherKey)
{
    return [service, statuses, logPrefix, otherKey](int status, const Json& answer,
                                                    const AuthService::ResultDone& done) {
        if (std::find(statuses.begin(), statuses.end(), status) == statuses.end() || !isSuccessStatus(answer))
            return false;
        const Json data = answer.value("data", Json::object());
        const std::optional<QString> token = textAt(data, "token");
        const auto user = data.is_object() ? data.find("user") : data.end();
        if (!token || !data.is_object() || user == data.end() || !user->is_object()) {
            log(logPrefix, QStringLiteral("risposta senza utente o token"));
            done(AuthResult::failure(QStringLiteral("error"), core::tr(QString::fromLatin1(otherKey))));
            return true;
        }
        const UserProfile profile = UserProfile::fromJson(*user);
        const std::optional<QString> message = textAt(answer, "message");
        service->storeSession(*token, profile,
                              [done, profile, message] { done(AuthResult::ok(profile, message)); });
        return true;
    };
}

std::function<bool(int, const Json&, const AuthService::ResultDone&)>
messageReader(std::optional<QString> fallback = std::nullopt)
{
    return [fallback](int status, const Json& answer, const AuthService::ResultDone& done) {
        if (status != 200 || !isSuccessStatus(answer))
            return false;
        const std::optional<QString> message = textAt(answer, "message");
        done(AuthResult::ok(std::nullopt, message ? message : fallback));
        return true;
    };
}

}  // namespace

void AuthService::login(const QString& email, const QString& password, ResultDone done)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("login"),
                      false,
                      Milliseconds(30'000),
                      "ui.svc_noInternetCheck",
                      "ui.svc_errorRetry",
                      "Errore login: ",
                      true,
                      {}};
    endpoint.onAnswer = signInReader(this, {200}, endpoint.logPrefix, endpoint.otherKey);
    send(endpoint,
         merged(deviceFields(), Json{{"email", email.toStdString()}, {"password", password.toStdString()}}),
         std::move(done));
}

void AuthService::registerAccount(const QString& email, const QString& firstName, const QString& lastName,
                                  const QString& password, const QString& confirmation,
                                  const std::optional<QString>& customerType, ResultDone done)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("register"),
                      false,
                      Milliseconds(30'000),
                      "ui.svc_noInternetCheck",
                      "ui.svc_errorRetry",
                      "Errore registrazione: ",
                      true,
                      {}};
    endpoint.onAnswer = signInReader(this, {201}, endpoint.logPrefix, endpoint.otherKey);
    const Json own = {{"first_name", firstName.toStdString()},
                      {"last_name", lastName.toStdString()},
                      {"email", email.toStdString()},
                      {"password", password.toStdString()},
                      {"password_confirmation", confirmation.toStdString()},
                      {"customer_type", customerType.value_or(QStringLiteral("private")).toStdString()},
                      {"newsletter_subscribed", false},
                      {"marketing_consent", false}};
    send(endpoint, merged(deviceFields(), own), std::move(done));
}

void AuthService::signInWithApple(const std::optional<QString>& givenName, const QString& identityToken,
                                  const std::optional<QString>& familyName, ResultDone done)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("apple"),
                      false,
                      Milliseconds(30'000),
                      "ui.svc_noInternetCheck",
                      "ui.svc_errorApple",
                      "Errore login Apple: ",
                      true,
                      {}};
    endpoint.onAnswer = signInReader(this, {200, 201}, endpoint.logPrefix, endpoint.otherKey);
    Json own = {{"token", identityToken.toStdString()}};
    if (givenName)
        own["first_name"] = givenName->toStdString();
    if (familyName)
        own["last_name"] = familyName->toStdString();
    send(endpoint, merged(deviceFields(), own), std::move(done));
}

void AuthService::signInWithGoogle(const QString& idToken, ResultDone done)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("google"),
                      false,
                      Milliseconds(30'000),
                      "ui.svc_noInternetCheck",
                      "ui.svc_errorGoogle",
                      "Errore login Google: ",
                      true,
                      {}};
    endpoint.onAnswer = signInReader(this, {200, 201}, endpoint.logPrefix, endpoint.otherKey);
    send(endpoint, merged(deviceFields(), Json{{"token", idToken.toStdString()}}), std::move(done));
}

void AuthService::forgotPassword(const QString& email, ResultDone done)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("forgot-password"),
                      false,
                      Milliseconds(30'000),
                      "ui.svc_noInternet",
                      "ui.svc_errorRetry",
                      "Errore forgot password: ",
                      false,
                      {}};
    endpoint.onAnswer = messageReader(core::tr(QStringLiteral("ui.svc_emailSentOk")));
    send(endpoint, Json{{"email", email.toStdString()}}, std::move(done));
}

void AuthService::resendVerification(ResultDone done)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("resend-verification"),
                      true,
                      Milliseconds(30'000),
                      nullptr,
                      "ui.svc_errorRetry",
                      "Errore resend verification: ",
                      false,
                      messageReader()};
    send(endpoint, Json(), std::move(done));
}

void AuthService::setPassword(const QString& password, ResultDone done, const QString& currentPassword)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("set-password"),
                      true,
                      Milliseconds(30'000),
                      "ui.svc_noInternet",
                      "ui.svc_errorRetry",
                      "Errore set password: ",
                      true,
                      messageReader()};
    Json body = {{"password", password.toStdString()}, {"password_confirmation", password.toStdString()}};
    if (!currentPassword.isEmpty())
        body["current_password"] = currentPassword.toStdString();
    send(endpoint, body, std::move(done));
}

void AuthService::deleteAccount(ResultDone done)
{
    Endpoint endpoint{"DELETE",
                      QStringLiteral("account"),
                      true,
                      Milliseconds(30'000),
                      nullptr,
                      "ui.svc_errorRetry",
                      "Errore delete account: ",
                      false,
                      {}};
    endpoint.onAnswer = [this](int status, const Json& answer, const ResultDone& d) {
        if (status != 200 || !isSuccessStatus(answer))
            return false;
        const std::optional<QString> message = textAt(answer, "message");
        clearSession([d, message] { d(AuthResult::ok(std::nullopt, message)); });
        return true;
    };
    send(endpoint, Json(), std::move(done));
}

void AuthService::changeEmail(const QString& email, ResultDone done)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("email"),
                      true,
                      Milliseconds(30'000),
                      "ui.svc_noInternet",
                      "ui.svc_errorRetry",
                      "Errore set email: ",
                      false,
                      {}};
    endpoint.onAnswer = [this](int status, const Json& answer, const ResultDone& d) {
        if (status == 200 && isSuccessStatus(answer)) {
            const Json data = answer.value("data", Json::object());
            const std::optional<QString> newEmail = textAt(data, "email");
            if (newEmail && userNotifier.value()) {
                // The cached and stored records change with the published one,
                // so a restart or a later read does not bring the old address back.
                UserProfile updated = m_user ? *m_user : *userNotifier.value();
                updated.email = *newEmail;
                updated.needsEmail = false;
                storeUser(updated);
            }
            d(AuthResult::ok(userNotifier.value(), textAt(answer, "message")));
            return true;
        }
        const std::optional<QString> code = textAt(answer, "code");
        if (!code)
            return false;
        static const std::vector<std::pair<const char*, const char*>> known
            = {{"email_taken", "ui.se_taken"},
               {"email_already_set", "ui.se_already"},
               {"email_not_acceptable", "ui.se_invalid"},
               {"email_rejected", "ui.se_rejected"}};
        for (const auto& [c, key] : known) {
            if (*code == QLatin1String(c)) {
                d(AuthResult::failure(*code, core::tr(QString::fromLatin1(key))));
                return true;
            }
        }
        d(AuthResult::failure(
            *code, textAt(answer, "message").value_or(core::tr(QStringLiteral("ui.svc_errorRetry")))));
        return true;
    };
    send(endpoint, Json{{"email", email.trimmed().toStdString()}}, std::move(done));
}

void AuthService::fetchProfile(ResultDone done)
{
    std::weak_ptr<bool> alive = m_alive;
    authHeaders([this, alive, done = std::move(done)](Headers headers) {
        if (alive.expired())
            return;
        const QString path = QStringLiteral("/api/v1/auth/user");
        const QUrl url = core::BackendConfig::endpoint(path);
        auto offline = [this, done](const QString& error) {
            log("Errore fetch profile: ", error);
            if (auto user = getCurrentUser())
                done(AuthResult::ok(user));
            else
                done(AuthResult::failure(QStringLiteral("error"),
                                         core::tr(QStringLiteral("ui.svc_profileLoadFail"))));
        };
        if (headers.size() > 2 && url.isValid() && !core::mayCarrySecrets(url)) {
            offline(QStringLiteral("credenziali non inviate a un indirizzo non https"));
            return;
        }
        HttpRequest request;
        request.url = path;
        request.headers = headers;
        request.timeout = Milliseconds(15'000);
        http().send(request, [this, alive, done, offline](const HttpResponse& r) {
            if (alive.expired())
                return;
            if (!r.hasAnswer()) {
                offline(r.error);
                return;
            }
            const Json answer = core::decodeJsonMap(r, m_reporter).value_or(Json::object());
            if (r.status == 200 && isSuccessStatus(answer)) {
                const Json data = answer.value("data", Json::object());
                if (data.is_object() && data.contains("user") && data["user"].is_object()) {
                    const UserProfile user = UserProfile::fromJson(data["user"]);
                    storeUser(user);
                    done(AuthResult::ok(user));
                } else {
                    offline(QStringLiteral("risposta senza utente"));
                }
                return;
            }
            if (r.status == 401) {
                clearSession([done] {
                    done(AuthResult::failure(QStringLiteral("unauthorized"),
                                             core::tr(QStringLiteral("ui.svc_sessionExpiredLogin"))));
                });
                return;
            }
            done(authFailureFromJson(answer));
        });
    });
}

void AuthService::logout(BoolDone done)
{
    std::weak_ptr<bool> alive = m_alive;
    auto finish = [this, alive, done](std::optional<QString>) {
        if (alive.expired())
            return;
        clearSession([done] {
            if (done)
                done(true);
        });
    };
    getToken([this, alive, finish](std::optional<QString> token) {
        if (alive.expired())
            return;
        if (!token) {
            finish(std::nullopt);
            return;
        }
        Endpoint endpoint{"POST",
                          QStringLiteral("logout"),
                          true,
                          Milliseconds(10'000),
                          nullptr,
                          "ui.svc_errorRetry",
                          "Errore logout: ",
                          false,
                          [](int, const Json&, const ResultDone&) { return false; }};
        // Every outcome is ignored: the local session ends in any case.
        send(endpoint, Json(), [finish](const AuthResult&) { finish(std::nullopt); });
    });
}

void AuthService::startDesktopPairing(const QString& state, std::function<void(std::optional<QString>)> done)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("desktop/start"),
                      false,
                      Milliseconds(10'000),
                      "ui.svc_noInternet",
                      "ui.svc_errorRetry",
                      "Login desktop social: ",
                      false,
                      {}};
    auto code = std::make_shared<std::optional<QString>>();
    endpoint.onAnswer = [code](int status, const Json& answer, const ResultDone& d) {
        if (status == 200 && isSuccessStatus(answer))
            *code = textAt(answer.value("data", Json::object()), "code");
        d(AuthResult::ok(std::nullopt));
        return true;
    };
    send(endpoint, Json{{"state", state.toStdString()}},
         [code, done = std::move(done)](const AuthResult&) { done(*code); });
}

void AuthService::exchangeDesktopCode(const QString& code, ResultDone done)
{
    Endpoint endpoint{"POST",
                      QStringLiteral("desktop/exchange"),
                      false,
                      Milliseconds(30'000),
                      "ui.svc_noInternet",
                      "ui.svc_errorRetry",
                      "Login desktop social: ",
                      true,
                      {}};
    endpoint.onAnswer = [this](int status, const Json& answer, const ResultDone& d) {
        if (status == 200 && isSuccessStatus(answer)) {
            const Json data = answer.value("data", Json::object());
            const std::optional<QString> token = textAt(data, "token");
            if (data.is_object() && token && data.contains("user") && data["user"].is_object()) {
                const UserProfile user = UserProfile::fromJson(data["user"]);
                storeSession(*token, user, [d, user] { d(AuthResult::ok(user)); });
                return true;
            }
            log("Login desktop social: ", QStringLiteral("risposta senza utente o token"));
            d(AuthResult::failure(QStringLiteral("error"), core::tr(QStringLiteral("ui.svc_errorRetry"))));
            return true;
        }
        d(AuthResult::failure(
            textAt(answer, "code").value_or(QStringLiteral("error")),
            textAt(answer, "message").value_or(core::tr(QStringLiteral("ui.svc_errorRetry")))));
        return true;
    };
    send(endpoint, Json{{"code", code.toStdString()}}, std::move(done));
}

QNetworkAccessManager& AuthService::uploads()
{
    if (!m_uploads)
        m_uploads = std::make_unique<QNetworkAccessManager>();
    return *m_uploads;
}

void AuthService::uploadRoleDocument(const QString& filePath, const std::optional<QString>& role,
                                     std::function<void(std::optional<QString>)> done)
{
    std::weak_ptr<bool> alive = m_alive;
    getToken([this, alive, filePath, role, done = std::move(done)](std::optional<QString> token) {
        if (alive.expired())
            return;
        const QString retry = core::tr(QStringLiteral("ui.auth_retry"));
        if (!token) {
            done(retry);
            return;
        }
        const QUrl url = core::BackendConfig::endpoint(QStringLiteral("/api/v1/auth/student-document"));
        if (!url.isValid() || !core::mayCarrySecrets(url)) {
            log("uploadStudentDocument: ", QStringLiteral("indirizzo non https o mancante"));
            done(retry);
            return;
        }
        auto* file = new QFile(filePath);
        if (!file->open(QIODevice::ReadOnly)) {
            log("uploadStudentDocument: ", file->errorString());
            delete file;
            done(retry);
            return;
        }
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        if (role) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"role\""));
            part.setBody(role->toUtf8());
            multi->append(part);
        }
        QHttpPart filePart;
        QString name = QFileInfo(filePath).fileName();
        name.replace(QLatin1Char('"'), QLatin1Char('_'));
        filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"student_document\"; filename=\"%1\"").arg(name));
        filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        filePart.setBodyDevice(file);
        file->setParent(multi);
        multi->append(filePart);
        QNetworkRequest request(url);
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
        QNetworkReply* reply = uploads().post(request, multi);
        multi->setParent(reply);
        core::Scheduler& clock = m_clock;
        QPointer<QNetworkReply> guard(reply);
        auto timedOut = std::make_shared<bool>(false);
        const auto timer = clock.singleShot(Milliseconds(60'000), [guard, timedOut] {
            if (guard) {
                *timedOut = true;
                guard->abort();
            }
        });
        QObject::connect(
            reply, &QNetworkReply::finished, reply, [reply, done, retry, timedOut, timer, &clock] {
                clock.cancel(timer);
                reply->deleteLater();
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (*timedOut || status == 0) {
                    log("uploadStudentDocument: ",
                        *timedOut ? QStringLiteral("timeout") : reply->errorString());
                    done(retry);
                    return;
                }
                const QByteArray body = reply->readAll();
                const Json answer
                    = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
                const Json o = answer.is_object() ? answer : Json::object();
                if (status == 200 && o.value("success", Json()) == true) {
                    done(std::nullopt);
                    return;
                }
                if (o.contains("errors") && o["errors"].is_object() && !o["errors"].empty()) {
                    const Json& first = o["errors"].begin().value();
                    if (first.is_array() && !first.empty() && first[0].is_string()) {
                        done(QString::fromStdString(first[0].get<std::string>()));
                        return;
                    }
                }
                done(textAt(o, "message").value_or(retry));
            });
    });
}

void AuthService::studentDocumentStatus(std::function<void(std::optional<QString>)> done)
{
    std::weak_ptr<bool> alive = m_alive;
    authHeaders([this, alive, done = std::move(done)](Headers headers) {
        if (alive.expired())
            return;
        const QString path = QStringLiteral("/api/v1/auth/student-document");
        const QUrl url = core::BackendConfig::endpoint(path);
        const bool withToken = std::any_of(headers.begin(), headers.end(),
                                           [](const auto& h) { return h.first == "Authorization"; });
        if (withToken && url.isValid() && !core::mayCarrySecrets(url)) {
            log("studentDocumentStatus: ", QStringLiteral("indirizzo non https"));
            done(std::nullopt);
            return;
        }
        HttpRequest request;
        request.method = "GET";
        request.url = path;
        request.headers = headers;
        request.timeout = Milliseconds(20'000);
        http().send(request, [this, alive, done](const HttpResponse& r) {
            if (alive.expired())
                return;
            if (!r.hasAnswer()) {
                log("studentDocumentStatus: ", r.error);
                done(std::nullopt);
                return;
            }
            if (r.status != 200) {
                done(std::nullopt);
                return;
            }
            const std::optional<Json> answer = core::decodeJsonMap(r, m_reporter);
            const std::optional<QString> status = answer ? textAt(*answer, "status") : std::nullopt;
            if (!status)
                log("studentDocumentStatus: ", QStringLiteral("risposta senza stato"));
            done(status);
        });
    });
}

ScopedAuthService::ScopedAuthService(AuthService& replacement) : m_previous(g_override)
{
    g_override = &replacement;
}

ScopedAuthService::~ScopedAuthService() { g_override = m_previous; }

}  // namespace dorvilex::account
