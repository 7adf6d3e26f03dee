#include "app/account/session/AuthService.h"

#include "app/account/session/tests/AccountTestSupport.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/TempPreferences.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace dorvilex::account {
namespace {

using testing::AccountFixture;
using testing::ScopedEnv;
using testing::waitUntil;

// Reads the fixture's memory store directly, so a check of it does not rest on what the service
// itself remembers. An empty optional means no token; a stored empty string would still be a
// value.
std::optional<QString> storedToken(MemoryTokenStore& tokens) { return tokens.value(); }

// AccountFixture is a base class here, so its backend, prefs, tokens, http and reporter are plain
// names in the test bodies. The test framework builds a new object for each test, so a session
// does not carry over from one to the next.
class AuthServiceTest : public ::testing::Test, public AccountFixture {
protected:
    AuthResult registerAnna(AuthService& auth)
    {
        return wait([&](auto done) {
            auth.registerAccount(" anna@example.org ", "Anna", "Verdi", "segreta123", "segreta123",
                                 std::nullopt, done);
        });
    }
};

// One run of the application on the desktop's own credential store: its
// preferences at `prefsPath` (read back first when `readBack`) and, once
// started, an auth service over both.
struct KeychainRun {
    // The second run of a pair passes true, so what the first one flushed is in memory before
    // start() builds the service over it.
    KeychainRun(const QString& prefsPath, bool readBack) : store(prefsPath, core::defaultScheduler())
    {
        if (readBack)
            store.load();
    }
    // Starts the service as the application does; false when it never finished.
    bool start(core::HttpClient& http, core::CrashReporting& reporter)
    {
        // The braces fill the dependencies by position, in the order client, token store,
        // preferences. The service gets the addresses of this object's own members, so a run has
        // to stay where it was built.
        auth = std::make_unique<AuthService>(core::defaultScheduler(), reporter,
                                             AuthService::Dependencies{&http, &keychain, &store, {}});
        bool done = false;
        auth->init([&] { done = true; });
        return waitUntil([&] { return done; }, 30'000);
    }

    // Members are destroyed in reverse order: with the store and the keychain declared before
    // auth, the service goes first, while the pointers it was given still lead somewhere.
    core::PreferencesStore store;
    // Both runs use the same name, so the second one looks where the first would have put its
    // token.
    KeychainTokenStore keychain{QStringLiteral("Dorvilex tests")};
    std::unique_ptr<AuthService> auth;
};

TEST_F(AuthServiceTest, SessionLifecycleAgainstTheLocalBackend)
{
    auto auth = newService();
    const AuthResult reg = registerAnna(*auth);
    // A failure has to stop the test here, because the next check reads reg.user without asking
    // whether it is there.
    ASSERT_TRUE(reg.success) << reg.message.value_or("").toStdString();
    EXPECT_EQ(reg.user->email, "anna@example.org");
    ASSERT_TRUE(storedToken(tokens).has_value());
    EXPECT_EQ(prefs.getBool("is_logged_in"), true);
    EXPECT_TRUE(auth->userNotifier.value().has_value());

    const AuthResult login = wait([&](auto done) { auth->login("anna@example.org", "segreta123", done); });
    ASSERT_TRUE(login.success);

    // The application and the service both restart; the session is still there.
    startBackend();
    // The right side runs first, so the new service is built before the old one is destroyed. It
    // shares no memory with it: what it knows about Anna has to come from the preferences and the
    // token store.
    auth = newService();
    bool initDone = false;
    // The cached token is compared further down, so the test waits until init has reported its end
    // before it looks.
    auth->init([&] { initDone = true; });
    ASSERT_TRUE(waitUntil([&] { return initDone; }));
    ASSERT_TRUE(auth->getCurrentUser().has_value());
    EXPECT_EQ(auth->getCurrentUser()->firstName, "Anna");
    EXPECT_EQ(auth->cachedToken(), storedToken(tokens));

    AuthResult profile = wait([&](auto done) { auth->fetchProfile(done); });
    ASSERT_TRUE(profile.success);
    EXPECT_TRUE(profile.user->hasPassword);

    // An account whose provider withheld the address (set up in the backend's table).
    backend->database().exec("UPDATE users SET email = NULL, needs_email = 1");
    // The row was changed behind the service's back. Only a new profile answer can bring
    // needsEmail to the client.
    profile = wait([&](auto done) { auth->fetchProfile(done); });
    ASSERT_TRUE(profile.user->needsEmail);
    const AuthResult changed = wait([&](auto done) { auth->changeEmail("  nuova@example.org ", done); });
    ASSERT_TRUE(changed.success) << changed.message.value_or("").toStdString();
    // No profile is fetched between the change and this check, so changeEmail itself has to update
    // the user it publishes, with the spaces around the address gone.
    EXPECT_EQ(auth->userNotifier.value()->email, "nuova@example.org");
    EXPECT_FALSE(auth->userNotifier.value()->needsEmail);
    // The stored record follows too, so the next run shows the new address.
    EXPECT_TRUE(prefs.getString("auth_user_data")->contains("nuova@example.org"));
    // No init is called on this service: the stored record alone must give the user right after
    // construction.
    EXPECT_EQ(newService()->getCurrentUser()->email, "nuova@example.org");
    const AuthResult again = wait([&](auto done) { auth->changeEmail("altra@example.org", done); });
    EXPECT_EQ(again.error, "email_already_set");
    EXPECT_EQ(again.message, "ui.se_already");

    // A change asks for the password it replaces.
    const AuthResult unproven = wait([&](auto done) { auth->setPassword("un-altra-password", done); });
    EXPECT_FALSE(unproven.success);
    // The optional is tested before it is dereferenced, so an answer without field errors fails
    // the check instead of reading an empty value.
    EXPECT_TRUE(unproven.fieldErrors && unproven.fieldErrors->contains("current_password"));
    // The current password is a trailing argument after the callback. Left out, as in the call
    // above, it leads to the field error; given, the change goes through.
    const AuthResult changed2
        = wait([&](auto done) { auth->setPassword("un-altra-password", done, "segreta123"); });
    EXPECT_TRUE(changed2.success) << changed2.message.value_or("").toStdString();
    // Logging in with the new password shows that the backend stored it, which the success of the
    // change alone would not.
    EXPECT_TRUE(
        wait([&](auto done) { auth->login("nuova@example.org", "un-altra-password", done); }).success);

    bool loggedOut = false;
    // The flag takes the reported outcome, not just the fact of an answer: a logout that reports
    // false lets the wait run out and fails the assertion.
    auth->logout([&](bool ok) { loggedOut = ok; });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    EXPECT_FALSE(storedToken(tokens).has_value());
    EXPECT_FALSE(prefs.contains("auth_user_data"));
    // The key has to be gone, not merely set to false, and the same holds for the stored user
    // above.
    EXPECT_FALSE(prefs.contains("is_logged_in"));
    EXPECT_FALSE(auth->userNotifier.value().has_value());

    // A session the backend no longer knows: the profile call signs out.
    ASSERT_TRUE(
        wait([&](auto done) { auth->login("nuova@example.org", "un-altra-password", done); }).success);
    // This empties the backend's sessions but leaves the account and the client's token in place,
    // so the next call goes out with a token nobody recognises.
    backend->database().exec("DELETE FROM sessions");
    const AuthResult expired = wait([&](auto done) { auth->fetchProfile(done); });
    // A refusal by the backend ends the session on the client too. A lost connection is treated
    // differently: there the profile call answers with the stored user, as FailuresBecomeResults
    // shows.
    EXPECT_EQ(expired.error, "unauthorized");
    EXPECT_EQ(expired.message, "ui.svc_sessionExpiredLogin");
    EXPECT_FALSE(storedToken(tokens).has_value());
    EXPECT_FALSE(auth->getCurrentUser().has_value());

    // The expired session took the token with it, so a new login is needed before the account can
    // be deleted.
    ASSERT_TRUE(
        wait([&](auto done) { auth->login("nuova@example.org", "un-altra-password", done); }).success);
    const AuthResult deleted = wait([&](auto done) { auth->deleteAccount(done); });
    EXPECT_TRUE(deleted.success);
    EXPECT_FALSE(storedToken(tokens).has_value());
    // Address and password are the ones that worked a moment ago. The deleted account gives
    // "invalid_credentials", the same code as a wrong password.
    const AuthResult gone
        = wait([&](auto done) { auth->login("nuova@example.org", "un-altra-password", done); });
    EXPECT_FALSE(gone.success);
    EXPECT_EQ(gone.error, "invalid_credentials");
}

// The device fields say Italian (the system's, or an old choice); the user
// reads German, then Arabic: the answers and the new account follow what is shown.
TEST_F(AuthServiceTest, TheBackendAnswersAndStoresTheLanguageTheUserReads)
{
    // Nothing below names this object. Declared before l10n, it is destroyed after it, so it is
    // there for as long as the provider lives.
    dorvilex::testing::TempPreferences shownLanguage(core::defaultScheduler());
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    l10n.load(QStringLiteral("de"), false);
    // load() only starts the change of language. Without this wait the registration could leave
    // while the former language is still the one shown.
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    auto auth = newService();
    ASSERT_TRUE(registerAnna(*auth).success);
    // The locale is read from the table itself, because the point is what the backend stored. It
    // is the only column selected, hence at(0) below.
    const auto locale = backend->database().queryOne("SELECT locale FROM users WHERE email = ?",
                                                     {QStringLiteral("anna@example.org")});
    ASSERT_TRUE(locale.has_value());
    EXPECT_EQ(locale->at(0).toString(), QStringLiteral("de"));
    const struct {
        const char* language;
        const char* message;
    } cases[] = {{"de", "E-Mail oder Passwort falsch"}, {"ar", "البريد الإلكتروني أو كلمة المرور غير صحيحة"}};
    // The same service object is used for both rows, so the language has to be taken anew for each
    // request; one fixed at construction would still give German in the second round.
    for (const auto& c : cases) {
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        // The wrong password is a simple way to a message worded by the backend. The error code
        // stays the same in both languages and only the text changes.
        const AuthResult wrong
            = wait([&](auto done) { auth->login("anna@example.org", "sbagliata1", done); });
        EXPECT_EQ(wrong.error, "invalid_credentials") << c.language;
        EXPECT_EQ(wrong.message.value_or(QString()), QString::fromUtf8(c.message)) << c.language;
    }
}

// A desktop without a credential store, in a child run whose session bus
// leads nowhere and whose home is a fresh folder: the sign-in lasts for the
// run; the next run finds neither a session nor the user shown as signed in,
// and the token was never written anywhere under the home.
TEST_F(AuthServiceTest, WithoutAKeyringTheSignInEndsWithTheRunAndLeavesNoTokenOnDisk)
{
    // This address does two jobs: it leads the child's session bus nowhere, and it tells the two
    // processes apart. The parent does not find it in its environment and starts a child; the
    // child finds it and runs the real test. If the comparison did not match in the child, it
    // would start a child of its own in turn.
    constexpr char kNoBus[] = "unix:path=/nonexistent/dorvilex-no-bus";
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") != QLatin1String(kNoBus)) {
        QTemporaryDir home;
        QProcess child;
        // The child starts from a copy of the whole environment, so whatever else the program
        // needs to run is kept and only the variables below are replaced.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(kNoBus));
        // HOME alone is not enough: XDG variables inherited from the desktop take precedence over
        // the folders derived from it, and files could then land outside the folder that is
        // searched at the end.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/.config");
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + "/.local/share");
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + "/.cache");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The program runs itself with a filter that spells out this test's name, so the two have
        // to be renamed together.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=AuthServiceTest."
                                    "WithoutAKeyringTheSignInEndsWithTheRunAndLeavesNoTokenOnDisk")});
        // The limit leaves room for the two service starts in the child, each of which may take up
        // to 30 seconds, and for the calls between them.
        ASSERT_TRUE(child.waitForFinished(120'000));
        const std::string output = QString::fromUtf8(child.readAll()).toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output;
        // A filter that matches nothing can also end with exit code 0. Asking for exactly one
        // passed test makes sure the child really ran it.
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        // The parent is finished here. Leaving the block also removes the temporary home.
        return;
    }
    // From here on only the child runs, and the home path is the fresh folder given through HOME.
    const QString home = QDir::homePath();
    const QString prefsPath = home + "/.config/Dorvilex/preferences.json";
    QDir().mkpath(QFileInfo(prefsPath).path());
    QString token;
    {
        // The inner block ends the first run completely, service and store included, before the
        // next one opens the same file. Only the token's text is kept, to search for it later.
        KeychainRun first(prefsPath, false);
        ASSERT_TRUE(first.start(http, reporter));
        AuthService& auth = *first.auth;
        const AuthResult reg = registerAnna(auth);
        ASSERT_TRUE(reg.success) << reg.message.value_or("").toStdString();
        ASSERT_TRUE(auth.cachedToken().has_value());
        token = *auth.cachedToken();
        // The registration succeeds and a token is cached even though it could not be kept; this
        // call is how the service says that the session will not outlast the run.
        EXPECT_TRUE(auth.sessionForThisRunOnly());
        EXPECT_TRUE(auth.userNotifier.value().has_value());
        // Pending preferences go to disk now, since the next run reads the file and not this
        // store's memory.
        first.store.flush();
    }
    // The next run.
    KeychainRun next(prefsPath, true);
    ASSERT_TRUE(next.start(http, reporter));
    core::PreferencesStore& store = next.store;
    AuthService& auth = *next.auth;
    EXPECT_FALSE(auth.userNotifier.value().has_value());
    EXPECT_FALSE(auth.getCurrentUser().has_value());
    EXPECT_FALSE(auth.cachedToken().has_value());
    EXPECT_FALSE(store.contains("is_logged_in"));
    // The optional tells "not answered yet" from "answered no"; a plain bool starting at false
    // would look right before any answer came.
    std::optional<bool> signedIn;
    auth.isSignedIn([&](bool b) { signedIn = b; });
    ASSERT_TRUE(waitUntil([&] { return signedIn.has_value(); }));
    EXPECT_FALSE(*signedIn);
    // Whatever the second run still holds back is written before the files are searched, so that
    // it is searched too.
    store.flush();

    // An empty text is contained in any file and a very short one could turn up by chance, so the
    // search means something only for a token of some length.
    ASSERT_GE(token.size(), 16);
    // The token in clear, in base64 and as UTF-16 (QSettings' and other stores' forms).
    const QByteArray utf8 = token.toUtf8();
    // QString holds two bytes per character unit, so the byte count is twice the size: a token of
    // 40 characters gives 80 bytes, in the machine's own byte order.
    const QByteArray utf16(reinterpret_cast<const char*>(token.utf16()), token.size() * 2);
    const QList<QByteArray> forms{utf8, utf8.toBase64(), utf16};
    // The Hidden filter matters: .config, .local and .cache start with a dot, and without it the
    // iterator would pass over the very folders where the files lie.
    QDirIterator files(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    int seen = 0;
    while (files.hasNext()) {
        QFile f(files.next());
        // A file that cannot be opened stops the test, since skipping it would let it count as
        // free of the token.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray bytes = f.readAll();
        ++seen;
        for (const QByteArray& form : forms)
            EXPECT_FALSE(bytes.contains(form)) << f.fileName().toStdString();
    }
    EXPECT_GE(seen, 1);  // the preferences at least were written
}

TEST_F(AuthServiceTest, ALegacyClearTextTokenMovesIntoTheCredentialStore)
{
    // The old entry is written before the service is built, as a preferences file from an earlier
    // run would have it.
    prefs.setString("auth_token", "vecchio-token");
    auto auth = newService();
    std::optional<QString> token;
    // A separate flag is needed because an empty token is also a possible answer.
    bool done = false;
    auth->getToken([&](std::optional<QString> t) {
        token = t;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(token, "vecchio-token");
    EXPECT_EQ(storedToken(tokens), "vecchio-token");
    // The move is complete only when the clear text copy is gone as well; by the time getToken
    // answers, all three checks have to hold.
    EXPECT_FALSE(prefs.contains("auth_token"));
}

TEST_F(AuthServiceTest, TheServiceInPlaceIsTheOneInstalledAndNoneIsMadeFromGlobals)
{
    // With nothing installed, asking for the instance throws instead of building a service
    // silently.
    EXPECT_THROW(AuthService::instance(), std::logic_error);
    auto outer = newService();
    {
        // The guards nest like a stack: outer, then inner, then outer again, then none. Each one
        // puts back what it found, and each service is declared before its guard and so outlives
        // it.
        ScopedAuthService installed(*outer);
        EXPECT_EQ(&AuthService::instance(), outer.get());
        auto inner = newService();
        {
            ScopedAuthService replaced(*inner);
            EXPECT_EQ(&AuthService::instance(), inner.get());
        }
        EXPECT_EQ(&AuthService::instance(), outer.get());
    }
    EXPECT_THROW(AuthService::instance(), std::logic_error);
}

TEST_F(AuthServiceTest, AServiceWithoutItsClientOrPreferencesIsAWiringFault)
{
    // Each of the two cases leaves out one dependency and supplies the token store, so the
    // exception can only be about the client here and about the preferences below.
    AuthService::Dependencies noClient;
    noClient.tokens = &tokens;
    noClient.prefs = &prefs;
    EXPECT_THROW({ AuthService service(core::defaultScheduler(), reporter, noClient); },
                 std::invalid_argument);
    AuthService::Dependencies noPreferences;
    noPreferences.http = &http;
    noPreferences.tokens = &tokens;
    EXPECT_THROW({ AuthService service(core::defaultScheduler(), reporter, noPreferences); },
                 std::invalid_argument);
}

TEST_F(AuthServiceTest, AnEmptyStoredTokenIsNotASession)
{
    // This stores a value that is empty, which is not the same as storing nothing: a check that
    // only asks whether a token is present would take it for a session.
    tokens.set(QString());
    auto auth = newService();
    std::optional<bool> signedIn;
    auth->isSignedIn([&](bool b) { signedIn = b; });
    ASSERT_TRUE(waitUntil([&] { return signedIn.has_value(); }));
    EXPECT_FALSE(*signedIn);
    std::optional<Headers> headers;
    auth->authHeaders([&](Headers h) { headers = h; });
    ASSERT_TRUE(waitUntil([&] { return headers.has_value(); }));
    // The header is still built from the empty token and ends right after "Bearer ", so having
    // headers says nothing about being signed in; isSignedIn is the question to ask.
    EXPECT_TRUE(headers->contains(qMakePair(QByteArray("Authorization"), QByteArray("Bearer "))));
}

TEST_F(AuthServiceTest, RoleDocumentUploadReportsTheBackendsFirstFieldMessage)
{
    auto auth = newService();
    ASSERT_TRUE(registerAnna(*auth).success);
    QTemporaryDir dir;
    // Both uploads use the same file name and overwrite the file, so the only difference between
    // them is the content.
    auto upload = [&](const QByteArray& content) {
        QFile f(dir.path() + "/doc.pdf");
        f.open(QIODevice::WriteOnly);
        f.write(content);
        f.close();
        // Two levels: the outer optional says whether an answer came, the inner one carries the
        // error text, empty when the document was accepted. After a time-out value_or gives "no
        // answer", which cannot be mistaken for acceptance.
        std::optional<std::optional<QString>> out;
        auth->uploadRoleDocument(f.fileName(), QString("teacher"),
                                 [&](std::optional<QString> e) { out = e; });
        EXPECT_TRUE(waitUntil([&] { return out.has_value(); }, 30'000));
        return out.value_or(QString("no answer"));
    };
    EXPECT_EQ(upload("%PDF-1.7 documento"), std::nullopt);
    // The name still ends in .pdf, so it is the content that the backend turns down.
    const std::optional<QString> refused = upload("not a document");
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->isEmpty());
    EXPECT_NE(*refused, "ui.auth_retry") << "the backend's own text";
}

TEST_F(AuthServiceTest, RoleDocumentStatusIsTheBackendsWordOrNone)
{
    auto auth = newService();
    // Asks anew at each call and uses the same two levels as the upload above: the outer optional
    // for the answer, the inner one for the status.
    auto status = [&] {
        std::optional<std::optional<QString>> out;
        auth->studentDocumentStatus([&](std::optional<QString> s) { out = s; });
        EXPECT_TRUE(waitUntil([&] { return out.has_value(); }, 30'000));
        return out.value_or(QString("no answer"));
    };
    // Signed out: the backend refuses, which is no status.
    EXPECT_EQ(status(), std::nullopt);
    ASSERT_TRUE(registerAnna(*auth).success);
    // The text "none" is the backend's word for a signed-in user without a document. An empty
    // optional, as before the registration, means there was no word at all.
    EXPECT_EQ(status(), QString("none"));
    QTemporaryDir dir;
    QFile f(dir.path() + "/doc.pdf");
    f.open(QIODevice::WriteOnly);
    f.write("%PDF-1.7 documento");
    f.close();
    std::optional<std::optional<QString>> uploaded;
    auth->uploadRoleDocument(f.fileName(), QString("student"),
                             [&](std::optional<QString> e) { uploaded = e; });
    ASSERT_TRUE(waitUntil([&] { return uploaded.has_value(); }, 30'000));
    EXPECT_EQ(status(), QString("pending"));
    backend->database().exec("UPDATE role_documents SET status = 'approved'");
    EXPECT_EQ(status(), QString("approved"));
    // No backend to answer: none again.
    backend.reset();
    // The last answer was "approved", so a service that remembered it would give it away here.
    EXPECT_EQ(status(), std::nullopt);
}

class AuthServiceStandInTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // server.
    void SetUp() override { ASSERT_TRUE(standIn.start()); }
    testing::PointedStandIn standIn;
    AccountFixture f;  // for its preferences, store and client; its backend is not used
};

TEST_F(AuthServiceStandInTest, StatusRulesOfTheSignIns)
{
    // This one body serves the first four cases. Where they differ in outcome, the path and the
    // status code are the reason.
    const Json success = {{"status", "success"},
                          {"message", "ok"},
                          {"data", {{"user", {{"id", 1}, {"email", "g@example.org"}}}, {"token", "tok"}}}};
    struct Case {
        const char* what;
        const char* path;
        int status;
        Json body;
        bool success;
        const char* error;
    };
    // With the same complete body, registration accepts 201 and turns 200 into "unknown", while
    // the Google sign-in accepts both. The last row shows that a success without a token is no
    // sign-in.
    const std::vector<Case> cases = {
        {"register needs 201", "/api/v1/auth/register", 200, success, false, "unknown"},
        {"register 201", "/api/v1/auth/register", 201, success, true, nullptr},
        {"google 201", "/api/v1/auth/google", 201, success, true, nullptr},
        {"google 200", "/api/v1/auth/google", 200, success, true, nullptr},
        {"success without token", "/api/v1/auth/google", 200,
         Json{{"status", "success"}, {"data", {{"user", {{"id", 1}}}}}}, false, "error"},
    };
    for (const Case& c : cases) {
        // The store is emptied for each row. Otherwise "tok" from an accepted row would still be
        // there in the last one, where no token may be found.
        f.tokens.set(std::nullopt);
        // The handler takes a copy of the case, because the route stays in place after this round
        // of the loop.
        standIn.route("POST", c.path, [c](const tools::StandInRequest&) {
            return tools::StandInReply::json(c.status, c.body);
        });
        auto auth = f.newService();
        const AuthResult r = f.wait([&](auto done) {
            if (QString(c.path).endsWith("register"))
                auth->registerAccount("g@example.org", "G", "H", "12345678", "12345678", std::nullopt, done);
            else
                auth->signInWithGoogle("id-token", done);
        });
        EXPECT_EQ(r.success, c.success) << c.what;
        // A null error marks a row that expects success, and there is no text to compare with.
        if (c.error) {
            EXPECT_EQ(r.error, c.error) << c.what;
        }
        EXPECT_EQ(f.tokens.value().has_value(), c.success) << c.what;
    }
    // Taken from the first of the two registrations. No argument of the call says "private", so
    // the service fills it in.
    const auto sent = standIn.requestsTo("/api/v1/auth/register").front().json();
    EXPECT_EQ((*sent)["customer_type"], "private");
    EXPECT_EQ((*sent)["platform"], "linux") << "device fields come first";
}

TEST_F(AuthServiceStandInTest, FailuresBecomeResults)
{
    auto auth = f.newService();
    // The held reply leaves the request open, so only the client's own time limit can end it.
    standIn.route("POST", "/api/v1/auth/login", [](const tools::StandInRequest&) {
        tools::StandInReply r;
        r.hold = true;
        return r;
    });
    // A time-out is not a network failure.
    core::ManualScheduler clock;
    // A client and a service of their own run on the manual clock, while tokens and preferences
    // stay the fixture's. Each is declared after what it uses and so goes before it.
    core::HttpClient slow(clock);
    AuthService::Dependencies deps;
    deps.http = &slow;
    deps.tokens = &f.tokens;
    deps.prefs = &f.prefs;
    AuthService timed(clock, f.reporter, deps);
    std::optional<AuthResult> timedOut;
    timed.login("a@b.it", "x", [&](const AuthResult& r) { timedOut = r; });
    // The request has to be under way before the clock moves; advancing earlier could pass the
    // limit before it was set.
    ASSERT_TRUE(waitUntil([&] { return standIn.requestsTo("/api/v1/auth/login").size() == 1; }));
    clock.advance(core::Milliseconds(30'000));
    ASSERT_TRUE(waitUntil([&] { return timedOut.has_value(); }));
    EXPECT_EQ(timedOut->error, "error");
    EXPECT_EQ(timedOut->message, "ui.svc_errorRetry");

    // Nothing listening: a connection failure.
    {
        // The service was built before this variable changed, yet it has to meet the closed port:
        // the address is looked up when a request is made. The guard puts the old value back at
        // the end of the block.
        ScopedEnv closed("DORVILEX_BACKEND_URL", "http://127.0.0.1:1");
        const AuthResult r = f.wait([&](auto done) { auth->forgotPassword("a@b.it", done); });
        EXPECT_EQ(r.error, "network_error");
        EXPECT_EQ(r.message, "ui.svc_noInternet");
    }
    // Offline with a stored user the profile still answers.
    UserProfile user;
    user.email = "offline@example.org";
    auth->storeUser(user);
    {
        ScopedEnv closed("DORVILEX_BACKEND_URL", "http://127.0.0.1:1");
        const AuthResult r = f.wait([&](auto done) { auth->fetchProfile(done); });
        EXPECT_TRUE(r.success);
        EXPECT_EQ(r.user->email, "offline@example.org");
        // Same call and same closed port as before; only the stored user is gone, and with it the
        // answer.
        auth->clearSession();
        const AuthResult none = f.wait([&](auto done) { auth->fetchProfile(done); });
        EXPECT_EQ(none.message, "ui.svc_profileLoadFail");
    }
}

TEST_F(AuthServiceStandInTest, APortalPageIsAFailedSignInAndOneWarningToTheGivenReporter)
{
    std::vector<Json> reports;
    f.reporter.setContext({"26.11.4+105", "linux", "os"});
    // The reports are collected here instead of being sent, and calling done at once ends each
    // delivery.
    f.reporter.setTransport([&](const Json& r, core::Milliseconds, auto done) {
        reports.push_back(r);
        done(std::nullopt);
    });
    // The status is 200, so only the body shows that this is not the backend's answer.
    standIn.route("POST", "/api/v1/auth/login", [](const tools::StandInRequest&) {
        return tools::StandInReply{200, "text/html", "<html>Accedi alla rete dell'hotel</html>",
                                   {},  false,       false};
    });
    auto auth = f.newService();
    const AuthResult r = f.wait([&](auto done) { auth->login("a@b.it", "x", done); });
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(f.tokens.value().has_value());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["level"], "warning");
    EXPECT_NE(reports[0]["message"].get<std::string>().find("Accedi alla rete"), std::string::npos);
    // The transport writes to a local vector, while the reporter belongs to the fixture and lives
    // longer. It has to let go of the transport before the vector is gone.
    f.reporter.setTransport({});
}

TEST_F(AuthServiceStandInTest, SecretsGoOnlyToHttpsOrLoopback)
{
    ScopedEnv plain("DORVILEX_BACKEND_URL", "http://backend.example.org");
    auto auth = f.newService();
    const AuthResult r = f.wait([&](auto done) { auth->login("a@b.it", "segreta", done); });
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.error, "error");
    // With a token in the store, the second call cannot fail merely for want of a session.
    f.tokens.set(QString("tok"));
    const AuthResult p = f.wait([&](auto done) { auth->setPassword("segreta12", done); });
    // Both calls give "error" and not "network_error", which stands for a connection that was
    // tried and failed.
    EXPECT_EQ(p.error, "error");
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(AuthServiceStandInTest, ChangeEmailCodesBecomeTheirTexts)
{
    f.tokens.set(QString("tok"));
    auto auth = f.newService();
    // The first four codes have texts of their own in the application. The last is unknown to it,
    // so the server's message comes through unchanged.
    const std::vector<std::pair<const char*, const char*>> cases = {{"email_taken", "ui.se_taken"},
                                                                    {"email_already_set", "ui.se_already"},
                                                                    {"email_not_acceptable", "ui.se_invalid"},
                                                                    {"email_rejected", "ui.se_rejected"},
                                                                    {"something_else", "Testo del server"}};
    for (const auto& [code, text] : cases) {
        // The status is 409 in every round, so the code alone selects the text. It is captured by
        // an initializer because a structured binding could not be captured by its plain name
        // before C++20.
        standIn.route("POST", "/api/v1/auth/email", [code = code](const tools::StandInRequest&) {
            return tools::StandInReply::json(
                409, {{"status", "error"}, {"code", code}, {"message", "Testo del server"}});
        });
        const AuthResult r = f.wait([&](auto done) { auth->changeEmail("x@y.it", done); });
        EXPECT_EQ(r.error, code);
        EXPECT_EQ(r.message, text) << code;
    }
}

}  // namespace
}  // namespace dorvilex::account
