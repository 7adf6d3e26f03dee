#pragma once

#include "app/core/base/Scheduler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::viewer::testing {

// One file of a test's asset tree, its folders made on the way.
inline void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// A test's own folder with an asset tree and a three.js package beside it
// (both filled by the test), and the manual clock its servers run on.
struct AssetFolders {
    QTemporaryDir dir;
    QString assets = dir.filePath(QStringLiteral("assets"));
    QString three = dir.filePath(QStringLiteral("three"));
    core::ManualScheduler clock;
};

}  // namespace dorvilex::viewer::testing
