// A run that a fatal signal ends leaves its record, and still ends of that
// signal; the next start reads the record once.

#include "app/core/crash/FatalSignals.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dorvilex::core;

TEST(FatalSignals, AFaultLeavesItsRecordAndStillEndsTheProcess)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("crash/last_crash.txt"));
    for (const auto& [sig, name] : {std::pair{SIGSEGV, "SIGSEGV"}, std::pair{SIGABRT, "SIGABRT"}}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installFatalSignalRecorder(file);
            ::raise(sig);
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << name;
        EXPECT_EQ(WTERMSIG(status), sig) << name;
        const auto record = takeRecordedCrash(file);
        ASSERT_TRUE(record.has_value()) << name;
        EXPECT_TRUE(
            record->startsWith(QStringLiteral("Dorvilex terminato dal segnale ") + QLatin1String(name)))
            << record->toStdString();
        EXPECT_GT(record->count(QLatin1Char('\n')), 1) << "with its stack";
        EXPECT_FALSE(takeRecordedCrash(file).has_value()) << "read once";
    }
}

// A fault on another thread (a graphics driver's, say) names that thread on the first line.
TEST(FatalSignals, TheRecordNamesTheThreadThatFaulted)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("crash/last_crash.txt"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        installFatalSignalRecorder(file);
        std::thread driver([] {
            ::prctl(PR_SET_NAME, "FakeGpuMain", 0, 0, 0);
            ::raise(SIGSEGV);
        });
        driver.join();
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const auto record = takeRecordedCrash(file);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Dorvilex terminato dal segnale SIGSEGV nel thread FakeGpuMain"));
}

namespace {

// Runs `body` in a child whose standard error goes to `errFile`; answers the signal that ended it.
template <typename Body>
int signalEndingChild(const QString& errFile, Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(errFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        body();
        ::_exit(0);  // not reached
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
        return 0;
    return WTERMSIG(status);
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// The console log says it too, with the stack: a test's run loses its home,
// and a user started from a terminal sees why the window went. A real invalid
// access (what a driver's fault is) ends the same way as a raised signal.
TEST(FatalSignals, TheConsoleLogGetsTheLineAndTheStack)
{
    const std::pair<const char*, void (*)()> faults[] = {
        {"raised", [] { ::raise(SIGSEGV); }},
        {"invalid write",
         [] {
             volatile int* volatile nowhere = nullptr;
             *nowhere = 1;
         }},
    };
    for (const auto& [name, fault] : faults) {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer answers a real invalid access itself, before any
        // handler of ours; the raised signal still reaches the recorder.
        if (std::string_view(name) == "invalid write")
            continue;
#endif
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("crash/last_crash.txt"));
        const QString err = dir.filePath(QStringLiteral("stderr.txt"));
        const int sig = signalEndingChild(err, [&] {
            installFatalSignalRecorder(file);
            ::prctl(PR_SET_NAME, "FakeGpuMain", 0, 0, 0);
            fault();
        });
        EXPECT_EQ(sig, SIGSEGV) << name;
        const QStringList lines = readAll(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 3) << name << ": " << readAll(err).toStdString();
        EXPECT_EQ(
            lines[0],
            QStringLiteral("💥 Dorvilex terminato dal segnale SIGSEGV nel thread FakeGpuMain: rapporto in ")
                + QFileInfo(file).absoluteFilePath())
            << name;
        // backtrace_symbols_fd's lines: "object(+offset)[address]".
        EXPECT_TRUE(lines[1].contains(QLatin1String(")[0x"))) << name << ": " << lines[1].toStdString();
        const auto record = takeRecordedCrash(file);
        ASSERT_TRUE(record.has_value()) << name;
        EXPECT_TRUE(record->startsWith(
            QStringLiteral("Dorvilex terminato dal segnale SIGSEGV nel thread FakeGpuMain\n")))
            << name;
    }
}

// Two threads faulting at once (one driver fault seen by two of its threads)
// leave one whole record, not a truncated or interleaved one.
TEST(FatalSignals, TwoThreadsFaultingAtOnceLeaveOneWholeRecord)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("crash/last_crash.txt"));
    const QString err = dir.filePath(QStringLiteral("stderr.txt"));
    const int sig = signalEndingChild(err, [&] {
        installFatalSignalRecorder(file);
        std::atomic<int> ready{0};
        auto fault = [&ready](const char* name) {
            ::prctl(PR_SET_NAME, name, 0, 0, 0);
            ++ready;
            while (ready < 2) {}
            ::raise(SIGSEGV);
        };
        std::thread a(fault, "FakeGpuA");
        std::thread b(fault, "FakeGpuB");
        a.join();
        b.join();
    });
    EXPECT_EQ(sig, SIGSEGV);
    EXPECT_EQ(readAll(err).count(QStringLiteral("💥 Dorvilex terminato")), 1) << readAll(err).toStdString();
    const auto record = takeRecordedCrash(file);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->count(QStringLiteral("Dorvilex terminato dal segnale SIGSEGV nel thread FakeGpu")), 1)
        << record->toStdString();
    EXPECT_GT(record->count(QLatin1Char('\n')), 1) << "with its stack";
}
