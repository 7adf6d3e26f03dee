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

TEST(DrawingIds, AreThePrefixAndADateInMillisecondsOnly)
{
    struct Case {
        const char* id;
        bool accepted;
    };
    const Case cases[] = {
        {"drawing_1767000000000", true},
        {"drawing_0", true},
        // Nineteen digits at most: the widest millisecond count there is.
        {"drawing_1234567890123456789", true},
        {"drawing_12345678901234567890", false},
        {"drawing_", false},
        {"drawing", false},
        {"milling_1767000000000", false},
        {"drawing_17670000000a", false},
        {"drawing_-1", false},
        {"drawing_../x", false},
        {"drawing_1/../../x", false},
        {" drawing_1", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cad::isNumberedDrawingId(c.id, "drawing_"), c.accepted) << c.id;
    EXPECT_TRUE(cad::isNumberedDrawingId("milling_42", "milling_"));
    EXPECT_FALSE(cad::isNumberedDrawingId("drawing_42", "milling_"));
}

TEST(DrawingPaths, StayInsideTheirFolderOnceResolved)
{
    QTemporaryDir root;
    const QString folder = root.filePath("saved_drawings");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QString path;
        bool inside;
    };
    const Case cases[] = {
        {folder + "/drawing_1.json", true},
        {folder + "/sub/../drawing_1.json", true},
        {folder + "/../drawing_1.json", false},
        {folder + "/../../etc/passwd", false},
        // A sibling whose name starts as the folder's.
        {folder + "_old/drawing_1.json", false},
        {folder, false},
        {root.filePath("drawing_1.json"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cad::isInsideFolder(folder, c.path), c.inside) << qPrintable(c.path);
}
