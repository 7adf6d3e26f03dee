#include "app/core/base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace dorvilex::core;

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
}  // namespace

TEST(WriteFileAtomic, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/folder/data.json");
    ASSERT_TRUE(writeFileAtomic(path, "first"));
    ASSERT_TRUE(writeFileAtomic(path, "second"));
    EXPECT_EQ(readAll(path), "second");
    EXPECT_EQ(QDir(dir.filePath("sub/folder")).entryList(QDir::Files), QStringList{"data.json"});
}

TEST(WriteFileAtomic, FailureKeepsTheOldContentAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.json");
    ASSERT_TRUE(writeFileAtomic(path, "kept"));
    // A folder in the way of the rename makes the replace fail.
    const QString blocked = dir.filePath("blocked");
    ASSERT_TRUE(QDir().mkpath(blocked + "/inner"));
    QString error;
    EXPECT_FALSE(writeFileAtomic(blocked, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"data.json"});
}

TEST(WriteFileAtomic, AWriteThatFailsHalfWayLeavesThePreviousFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.json");
    ASSERT_TRUE(writeFileAtomic(path, "previous, complete"));
    // A file size limit makes the write stop part way, as a full disk does.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = writeFileAtomic(path, QByteArray(4096, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "previous, complete");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"drawing.json"});
}
