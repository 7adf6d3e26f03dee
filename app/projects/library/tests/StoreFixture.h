/*
 * Gives the store tests a manager over test services and a temporary asset folder, with helpers
 * that write and read files directly and search the captured log.
 */
#pragma once

#include "app/projects/library/ProjectManager.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::projects::test {

// A fresh home and a store over it with an asset folder of the test's own.
class StoreFixture : public ::testing::Test {
protected:
    StoreFixture() : manager(ts.services(), assets.path(), QStringLiteral("KWL 2AX")) {}

    QString documents() const { return m_documents; }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // ASSERT leaves only this helper, so the calling test goes on after a failure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        // A file that cannot be opened reads the same as an empty one.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool logged(const std::string& start) const
    {
        for (const auto& line : ts.log)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    // ts and assets must stay declared above manager: members are built in this order, and its
    // constructor uses both.
    dorvilex::testing::TestServices ts;
    QTemporaryDir assets;
    ProjectManager manager;

private:
    QString m_documents = ts.services().folders.documents;
};

}  // namespace dorvilex::projects::test
