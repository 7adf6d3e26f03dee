#include "app/core/base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvilex::core {

namespace {

constexpr const char* kTmpInfix = ".tmp-";

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool isOurTemporaryName(const QString& name)
{
    const int at = name.lastIndexOf(QLatin1String(kTmpInfix));
    if (at <= 0 || at + 5 >= name.size())
        return false;
    for (int i = at + 5; i < name.size(); ++i)
        if (!name.at(i).isDigit() || name.at(i).unicode() > 0x7f)
            return false;
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Some file systems cannot sync a folder (EINVAL); there the rename is as
// durable as that file system makes it.
bool syncFolder(const QByteArray& folder, QString* why)
{
    const Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL && errno != EROFS)) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// Takes the writer's lock on its new temporary file; false when a cleaner
// removed the name before the lock was taken.
bool lockOwnTemporary(int fd, const QByteArray& name)
{
    int locked;
    do
        locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return errno == EOPNOTSUPP || errno == ENOLCK || errno == EINVAL || errno == ENOSYS;
    struct stat mine {
    }, named{};
    return ::fstat(fd, &mine) == 0 && ::stat(name.constData(), &named) == 0 && mine.st_ino == named.st_ino
           && mine.st_dev == named.st_dev;
}

}  // namespace

int removeStaleAtomicTemporaries(const QString& folder)
{
    int removed = 0;
    const QStringList names
        = QDir(folder).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isOurTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (fd.get() < 0)
            continue;
        // A writer holds its lock until its rename: a lock taken here means no
        // writer any more. Unlinked while locked, so a writer that created the
        // name just now sees it gone and takes another.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create folder %1").arg(folder));
    removeStaleAtomicTemporaries(folder);

    // Unique within the process and across processes writing the same file.
    static std::atomic<unsigned> counter{0};
    QString tmpPath;
    QByteArray tmpName;
    int raw = -1;
    for (int attempt = 0; attempt < 8 && raw < 0; ++attempt) {
        tmpPath = QStringLiteral("%1%2%3%4")
                      .arg(path, QLatin1String(kTmpInfix))
                      .arg(static_cast<qint64>(::getpid()))
                      .arg(counter.fetch_add(1));
        tmpName = QFile::encodeName(tmpPath);
        raw = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno == EEXIST)
            continue;
        if (raw < 0)
            return fail(QStringLiteral("cannot create %1: %2")
                            .arg(tmpPath, QString::fromLocal8Bit(std::strerror(errno))));
        // Locked before anything is written; a cleaner that unlinked the name
        // between the create and the lock leaves this file nameless: take another.
        // A file system without locks keeps the file unlocked, and no cleaner
        // can take it for a dead writer's.
        if (!lockOwnTemporary(raw, tmpName)) {
            ::close(raw);
            raw = -1;
        }
    }
    if (raw < 0)
        return fail(QStringLiteral("cannot create a temporary file beside %1").arg(path));
    const Fd tmp(raw);
    if (!writeAll(tmp.get(), bytes) || ::fsync(tmp.get()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(tmpName.constData());
        return fail(why);
    }
    if (std::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(tmpName.constData());
        return fail(QStringLiteral("cannot replace %1").arg(path));
    }
    QString why;
    if (!syncFolder(QFile::encodeName(folder), &why))
        return fail(QStringLiteral("%1 replaced but its folder not synced: %2").arg(path, why));
    return true;
}

}  // namespace dorvilex::core
