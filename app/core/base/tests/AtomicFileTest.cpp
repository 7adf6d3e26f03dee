#include "app/core/base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace dorvilex::core;

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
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

TEST(WriteFileAtomic, TheNextWriteRemovesOnlyTheStaleTemporariesOfItsOwnPattern)
{
    QTemporaryDir dir;
    // Left by writers killed before their rename, beside this target and another one.
    put(dir.filePath("data.json.tmp-48213"), "half");
    put(dir.filePath("other.json.tmp-9917"), "half");
    // Not ours: another program's names, and our infix without digits after it.
    const QStringList foreign{"notes.tmp", "data.json.tmp-", "data.json.tmp-12a", ".tmp-123", "x.tmp-1.bak"};
    for (const QString& name : foreign)
        put(dir.filePath(name), "keep");
    // A live writer holds the lock on its temporary file (a lock of another
    // open file, as another process would hold it).
    const QString live = dir.filePath("data.json.tmp-77001");
    put(live, "writing");
    const int liveFd = ::open(QFile::encodeName(live).constData(), O_RDONLY);
    ASSERT_GE(liveFd, 0);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);

    ASSERT_TRUE(writeFileAtomic(dir.filePath("data.json"), "new"));
    QStringList expected = foreign;
    expected << "data.json"
             << "data.json.tmp-77001";
    expected.sort();
    QStringList present = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    present.sort();
    EXPECT_EQ(present, expected);
    EXPECT_EQ(readAll(live), "writing");

    // Once that writer is gone its file is stale too.
    ::close(liveFd);
    EXPECT_EQ(removeStaleAtomicTemporaries(dir.path()), 1);
    EXPECT_FALSE(QFile::exists(live));
}
