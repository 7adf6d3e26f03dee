#include "app/cad/records/DrawingFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;

TEST(DrawingFolders, AreCreatedUnderDocumentsAndComeBackWhenRemoved)
{
    QTemporaryDir root;
    const core::Folders folders = core::Folders::under(root.path());
    for (auto [folder, name] : {std::pair{&cad::savedDrawingsDir, "saved_drawings"},
                                std::pair{&cad::millingDrawingsDir, "milling_drawings"}}) {
        const auto first = folder(folders);
        ASSERT_TRUE(first) << first.error();
        EXPECT_EQ(*first, folders.documents + "/" + name);
        EXPECT_TRUE(QDir(*first).exists());
        ASSERT_TRUE(QDir(*first).removeRecursively());
        const auto again = folder(folders);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, *first);
        EXPECT_TRUE(QDir(*again).exists());
    }
}

TEST(DrawingFolders, SayWhyWhenTheyCannotBeMade)
{
    QTemporaryDir root;
    core::Folders folders = core::Folders::under(root.path());
    // A file where the Documents folder should be.
    folders.documents = root.filePath("taken");
    QFile taken(folders.documents);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const auto blocked = cad::savedDrawingsDir(folders);
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.error().find("saved_drawings"), std::string::npos);
    folders.documents.clear();
    EXPECT_FALSE(cad::millingDrawingsDir(folders));
}
