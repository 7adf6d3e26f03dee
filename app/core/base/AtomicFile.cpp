#include "app/core/base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace dorvilex::core {

bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("cannot create folder %1").arg(target.absolutePath()));

    // Unique within the process and across processes writing the same file.
    static std::atomic<unsigned> counter{0};
    const QString tmpPath = QStringLiteral("%1.tmp-%2%3")
                                .arg(path)
                                .arg(static_cast<qint64>(::getpid()))
                                .arg(counter.fetch_add(1));
    QFile tmp(tmpPath);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(tmp.errorString());
    const bool written = tmp.write(bytes) == bytes.size() && tmp.flush() && ::fsync(tmp.handle()) == 0;
    const QString writeError = tmp.errorString();
    tmp.close();
    if (!written) {
        QFile::remove(tmpPath);
        return fail(writeError);
    }
    if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmpPath);
        return fail(QStringLiteral("cannot replace %1").arg(path));
    }
    return true;
}

}  // namespace dorvilex::core
