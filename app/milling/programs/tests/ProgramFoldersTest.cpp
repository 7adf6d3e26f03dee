/*
 * Covers the path from outside text to a directory on disk. Keys built from brand and control must
 * always resolve, raw keys that climb must not, and a link inside the root must not lead out of
 * it. Each test works in a temporary directory, which is removed when it goes out of scope.
 */
#include "app/milling/programs/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::milling;

TEST(MillingStorageKey, BrandAndControlBecomeOneSafeLevelEach)
{
    struct Case {
        const char* brand;
        const char* control;
        bool fiveAxis;
        const char* key;
    };
    const Case cases[] = {
        {"fanuc ", " 31i-B ", false, "FANUC/31i-B"},
        {"Siemens", "840D sl", true, "SIEMENS/840D sl"},
        {"Heidenhain", "TNC 640/HSCI", true, "HEIDENHAIN/TNC 640_HSCI"},
        {"vexmor", "KWM", false, "VEXMOR/KWM 3AX"},
        {"", "0i-MF", true, "VEXMOR/KWM 5AX"},
        {"FANUC", "   ", false, "VEXMOR/KWM 3AX"},
        // Texts that would climb out of the programs' root stay folders of their own.
        {"../../X", "31i", true, ".._.._X/31i"},
        {"FANUC", "..", true, "FANUC/_"},
        {"..", ".", true, "_/_"},
        {"A\\B", "C:D", true, "A_B/C_D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.brand) + " | " + c.control);
        const std::string key = millingStorageKey(c.brand, c.control, c.fiveAxis);
        EXPECT_EQ(key, c.key);
        QTemporaryDir root;
        const auto dir = millingFolderUnder(root.path(), key, true);
        ASSERT_TRUE(dir.has_value());
        // The added slash matters: without it a sibling whose name merely begins with the root's
        // name would pass.
        EXPECT_TRUE(QDir(*dir).absolutePath().startsWith(root.path() + QLatin1Char('/')));
        // One slash means exactly two levels, so "TNC 640/HSCI" did not add a third.
        EXPECT_EQ(QDir(root.path()).relativeFilePath(*dir).count(QLatin1Char('/')), 1);
    }
}

TEST(MillingStorageKey, FileNamesLoseTheNineCharactersOnce)
{
    EXPECT_EQ(sanitizeMillingFileName(" a<b>c:d\"e/f\\g|h?i*j "), "a_b_c_d_e_f_g_h_i_j");
    EXPECT_EQ(sanitizeMillingFileName(sanitizeMillingFileName(" x:y ")), "x_y");
}

TEST(MillingFolderUnder, KeysThatLeaveTheRootAreRefusedBeforeTouchingTheDisk)
{
    QTemporaryDir home;
    const QString root = home.path() + QStringLiteral("/milling");
    QDir().mkpath(root);
    // Splitting at "/" leaves an empty level in "/abs", in "FANUC//31i" and in the empty key, and
    // an empty level is refused just like "..". "FANUC/.." would end at the root itself and is
    // refused all the same.
    for (const char* key : {"../X", "..", "FANUC/..", "FANUC/../../X", "/abs", "FANUC//31i", "", "A/./B"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(millingFolderUnder(root, key, true).has_value());
    }
    // Neither a folder beside the root nor one inside it was made, although create was true.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"milling"});
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

TEST(MillingFolderUnder, ALinkLeadingOutsideIsRefused)
{
    QTemporaryDir home;
    const QString root = home.path() + QStringLiteral("/milling");
    const QString outside = home.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(root);
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/FANUC")));
    // root/FANUC exists as a link, so it is the deepest existing level of FANUC/31i, and it
    // resolves to the folder outside.
    EXPECT_FALSE(millingFolderUnder(root, "FANUC/31i", true).has_value());
    EXPECT_FALSE(millingFolderUnder(root, "FANUC/31i", false).has_value());
    // The refusal came before mkpath, which would have made 31i through the link.
    EXPECT_TRUE(QDir(outside).isEmpty());

    // Asking without create gives a path, not a promise that the folder exists.
    const auto missing = millingFolderUnder(root, "SIEMENS/840D", false);
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(QDir(*missing).exists());
}
