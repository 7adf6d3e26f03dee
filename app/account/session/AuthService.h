#pragma once

#include "app/account/session/TokenStore.h"
#include "app/account/session/UserProfile.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace dorvilex::core {
class CrashReporting;
class HttpClient;
class PreferencesStore;
struct HttpResponse;
}  // namespace dorvilex::core

namespace dorvilex::account {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// The published user: screens listen to follow sign-in, sign-out and profile changes.
class UserNotifier : public core::ChangeNotifier {
public:
    const std::optional<UserProfile>& value() const { return m_value; }
    void set(std::optional<UserProfile> user)
    {
        m_value = std::move(user);
        notifyListeners();
    }

private:
    std::optional<UserProfile> m_value;
};

// The one signed-in session of the process and the client of the account
// endpoints under "/api/v1/auth/". Every call answers later on the UI thread
// with an AuthResult (or the value said); none throws to its caller.
//
// The token lives in the credential store (TokenStore); the user record as
// JSON under the preference "auth_user_data". Passwords, ID tokens, one-time
// codes and the bearer token go only to https or loopback addresses.
class AuthService {
public:
    using ResultDone = std::function<void(const AuthResult&)>;
    using TokenDone = std::function<void(std::optional<QString>)>;
    using BoolDone = std::function<void(bool)>;
    using HeadersDone = std::function<void(Headers)>;
    using DeviceFields = std::function<Json()>;

    static constexpr char kUserKey[] = "auth_user_data";
    static constexpr char kLoggedInKey[] = "is_logged_in";
    static constexpr char kLegacyTokenKey[] = "auth_token";

    struct Dependencies {
        core::HttpClient* http = nullptr;  // required
        TokenStore* tokens = nullptr;  // the credential store when null
        core::PreferencesStore* prefs = nullptr;  // required: the signed-in user is kept there
        DeviceFields deviceFields;  // the sign-in bodies' device members; a minimal set when empty
    };

    // `clock` times the document upload out; answers that are not JSON are
    // reported to `reporter`. Throws std::invalid_argument without the client
    // or the preferences: a wiring fault, never a reason to reach a global.
    AuthService(core::Scheduler& clock, core::CrashReporting& reporter, Dependencies deps);
    ~AuthService();
    AuthService(const AuthService&) = delete;
    AuthService& operator=(const AuthService&) = delete;

    // The service in place (ScopedAuthService): the application's, installed
    // by the entry, or a test's. Throws std::logic_error when none is.
    static AuthService& instance();
    // The clock the service was given, for what its screens time.
    core::Scheduler& clock() const { return m_clock; }

    UserNotifier userNotifier;

    // Reads the stored user, then the token; no network.
    void init(std::function<void()> done = {});
    // The cached user, else the stored one (cached and published); none when absent or unreadable.
    std::optional<UserProfile> getCurrentUser();
    // The cached token, else the stored one (then cached).
    void getToken(TokenDone done);
    // A non-empty stored token; always reads the store.
    void hasAuthToken(BoolDone done);
    void isSignedIn(BoolDone done) { hasAuthToken(std::move(done)); }
    void readAuthToken(TokenDone done);
    const std::optional<QString>& cachedToken() const { return m_token; }

    void storeSession(const QString& token, const UserProfile& user, std::function<void()> done = {});
    void storeUser(const UserProfile& user);
    void clearSession(std::function<void()> done = {});

    void authHeaders(HeadersDone done);
    static Headers jsonHeaders();
    void cloudAuthHeaders(HeadersDone done);

    void login(const QString& email, const QString& password, ResultDone done);
    void registerAccount(const QString& email, const QString& firstName, const QString& lastName,
                         const QString& password, const QString& confirmation,
                         const std::optional<QString>& customerType, ResultDone done);
    void forgotPassword(const QString& email, ResultDone done);
    void resendVerification(ResultDone done);
    void logout(BoolDone done = {});
    void fetchProfile(ResultDone done);
    void changeEmail(const QString& email, ResultDone done);
    // `currentPassword` is asked for when the account has one already (a
    // change); a first password, after a provider's sign-in, goes without.
    // Every other session of the account ends with the change.
    void setPassword(const QString& password, ResultDone done, const QString& currentPassword = {});
    void deleteAccount(ResultDone done);
    void signInWithApple(const std::optional<QString>& givenName, const QString& identityToken,
                         const std::optional<QString>& familyName, ResultDone done);
    void signInWithGoogle(const QString& idToken, ResultDone done);
    // The last step of the browser sign-in. Connection failures give
    // "network_error" / "ui.svc_noInternet"; other failures "error" / "ui.svc_errorRetry".
    // Asks the backend for the one-time code of a browser sign-in started
    // with `state`, for the application to show and the page to ask for.
    // Nothing (and no failure worth showing) from a backend without codes.
    void startDesktopPairing(const QString& state, std::function<void(std::optional<QString> code)> done);
    void exchangeDesktopCode(const QString& code, ResultDone done);
    // Multipart upload of a role's proof document: none on success, else the text to show.
    void uploadRoleDocument(const QString& filePath, const std::optional<QString>& role,
                            std::function<void(std::optional<QString>)> done);

    // The check of the role document: the answer's "status" text on code 200,
    // none otherwise (every failure is logged, never shown).
    void studentDocumentStatus(std::function<void(std::optional<QString>)> done);

    // The store the service keeps the user in, for what its screens remember.
    core::PreferencesStore& prefs();

private:
    struct Endpoint;
    void send(const Endpoint& endpoint, Json body, ResultDone done);
    void lookupStoredToken(TokenDone done);
    core::HttpClient& http();
    Json deviceFields() const;
    QNetworkAccessManager& uploads();

    core::Scheduler& m_clock;
    core::CrashReporting& m_reporter;
    Dependencies m_deps;
    std::unique_ptr<TokenStore> m_ownTokens;
    std::unique_ptr<QNetworkAccessManager> m_uploads;
    std::optional<UserProfile> m_user;
    std::optional<QString> m_token;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Puts a service in place as AuthService::instance() while it lives.
class ScopedAuthService {
public:
    explicit ScopedAuthService(AuthService& replacement);
    ~ScopedAuthService();
    ScopedAuthService(const ScopedAuthService&) = delete;
    ScopedAuthService& operator=(const ScopedAuthService&) = delete;

private:
    AuthService* m_previous;
};

}  // namespace dorvilex::account
