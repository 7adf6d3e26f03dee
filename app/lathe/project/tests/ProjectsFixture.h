#pragma once

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::lathe::project::test {

// A fresh home, a manager over it with an asset folder of the test's own,
// and a lathe on the manual clock.
class ProjectsFixture : public ::testing::Test {
protected:
    ProjectsFixture() : manager(ts.services(), assets.path()) {}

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
    // A tube stock; designated initialisers would leave members unnamed.
    static WorkpieceOptions tube(double innerDiameter, bool internalGrip = false)
    {
        WorkpieceOptions o;
        o.isTubolare = true;
        o.innerDiameter = innerDiameter;
        o.isInternalGrip = internalGrip;
        return o;
    }
    bool logged(const std::string& start) const
    {
        for (const auto& line : ts.log)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    dorvilex::testing::TestServices ts;
    QTemporaryDir assets;
    LatheProjectManager manager;
    LatheState state{ts.clock};

private:
    QString m_documents = ts.services().folders.documents;
};

}  // namespace dorvilex::lathe::project::test
