#pragma once

#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace dorvilex::testing {

// A fresh home from the test's own services, an asset folder of its own, and
// the file and log checks the tests of a file store read them with. A
// store's fixture derives from it and builds its store over `ts` and `assets`.
class HomeFixture : public ::testing::Test {
protected:
    QString documents() const { return m_documents; }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeAsset(const QString& relative, const QByteArray& bytes)
    {
        writeFile(assets.path() + QLatin1Char('/') + relative, bytes);
    }
    // Whether a line of the debug log starts so.
    bool logged(const std::string& start) const
    {
        for (const auto& line : ts.log)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    TestServices ts;
    QTemporaryDir assets;

private:
    QString m_documents = ts.services().folders.documents;
};

}  // namespace dorvilex::testing
