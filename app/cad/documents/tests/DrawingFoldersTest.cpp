#include "app/cad/documents/DrawingFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/core/base/Folders.h"

namespace dorvilex::cad {
namespace {

TEST(DrawingFoldersTest, TheDrawingsFolderIsMadeUnderTheDocuments)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    core::ScopedFolders redirect(core::Folders::under(root.path()));
    const auto folder = cadDrawingsFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, root.path() + QStringLiteral("/Documents/Dorvilex/Disegni CAD"));
    EXPECT_TRUE(QFileInfo(*folder).isDir());
    // A second call finds it there.
    EXPECT_EQ(cadDrawingsFolder(), folder);
}

TEST(DrawingFoldersTest, NoFolderWhereAFileTakesItsName)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    core::ScopedFolders redirect(core::Folders::under(root.path()));
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/Documents")));
    QFile blocker(root.path() + QStringLiteral("/Documents/Dorvilex"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(cadDrawingsFolder());
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile()) << "the file is left as it was";
}

}  // namespace
}  // namespace dorvilex::cad
