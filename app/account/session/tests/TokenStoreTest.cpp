// The real credential store of this machine (QtKeychain), under a service name
// of the test's own so that a developer's sign-in is left alone.
#include "app/account/session/TokenStore.h"

#include "app/core/base/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace dorvilex;

namespace {

constexpr char kNoBus[] = "unix:path=/nonexistent/dorvilex-no-bus";
constexpr char kRunOnlyLine[] = "AuthService: archivio credenziali non disponibile";

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Write, read back, remove, read again: what the sign-in does with its token.
void roundTrip(account::TokenStore& store)
{
    bool written = false;
    store.write(QStringLiteral("tok-e2e-42"), [&] { written = true; });
    ASSERT_TRUE(waitFor([&] { return written; }));
    std::optional<std::optional<QString>> read;
    store.read([&](std::optional<QString> t) { read = std::move(t); });
    ASSERT_TRUE(waitFor([&] { return read.has_value(); }));
    EXPECT_EQ(*read, std::optional<QString>(QStringLiteral("tok-e2e-42")));
    bool removed = false;
    store.remove([&] { removed = true; });
    ASSERT_TRUE(waitFor([&] { return removed; }));
    read.reset();
    store.read([&](std::optional<QString> t) { read = std::move(t); });
    ASSERT_TRUE(waitFor([&] { return read.has_value(); }));
    EXPECT_EQ(*read, std::nullopt);
}

std::size_t runOnlyLines(const std::vector<std::string>& log)
{
    return static_cast<std::size_t>(std::count_if(
        log.begin(), log.end(), [](const std::string& l) { return l.rfind(kRunOnlyLine, 0) == 0; }));
}

}  // namespace

// With the store or without it (CI has no session bus), the token survives
// the run and a missing store is said once.
TEST(KeychainTokenStore, KeepsTheTokenForTheRunWhateverTheMachineOffers)
{
    std::vector<std::string> log;
    core::ScopedLogSink sink([&](std::string_view l) { log.emplace_back(l); });
    account::KeychainTokenStore store(QStringLiteral("Dorvilex tests"));
    roundTrip(store);
    EXPECT_EQ(runOnlyLines(log), store.isRunOnly() ? 1u : 0u);
}

// In a child run whose session bus address leads nowhere: the address is read
// once, at the process's first D-Bus connection.
TEST(KeychainTokenStore, WithoutASessionBusTheSessionIsForThisRunOnly)
{
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") != QLatin1String(kNoBus)) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(kNoBus));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral(
                        "--gtest_filter=KeychainTokenStore.WithoutASessionBusTheSessionIsForThisRunOnly")});
        ASSERT_TRUE(child.waitForFinished(60'000));
        const std::string output = QString::fromUtf8(child.readAll()).toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    std::vector<std::string> log;
    core::ScopedLogSink sink([&](std::string_view l) { log.emplace_back(l); });
    account::KeychainTokenStore store(QStringLiteral("Dorvilex tests"));
    roundTrip(store);
    EXPECT_TRUE(store.isRunOnly());
    EXPECT_EQ(runOnlyLines(log), 1u);
}
