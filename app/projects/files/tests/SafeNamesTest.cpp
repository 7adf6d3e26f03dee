#include "app/projects/files/SafeNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::projects;

namespace {

struct NameCase {
    const char* label;
    QString text;
    std::optional<NameProblem> problem;
};

QString nulInside() { return QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"); }

std::vector<NameCase> nameCases()
{
    return {
        {"plain", QStringLiteral("O0001"), std::nullopt},
        {"spaces inside", QStringLiteral("Albero a Gradini - Contropunta"), std::nullopt},
        {"arabic", QStringLiteral("برنامج الخراطة ١"), std::nullopt},
        {"chinese", QStringLiteral("车削程序 七"), std::nullopt},
        {"accents and dots inside", QStringLiteral("Foratura Ø15 v1.2"), std::nullopt},
        {"climbs out", QStringLiteral("../../x"), NameProblem::separator},
        {"nested", QStringLiteral("a/b"), NameProblem::separator},
        {"backslash", QStringLiteral("a\\b"), NameProblem::separator},
        {"empty", QString(), NameProblem::empty},
        {"blanks", QStringLiteral("   "), NameProblem::empty},
        {"dot", QStringLiteral("."), NameProblem::dotName},
        {"dot dot", QStringLiteral(".."), NameProblem::dotName},
        {"device", QStringLiteral("con"), NameProblem::reservedName},
        {"device with extension", QStringLiteral("LPT1.txt"), NameProblem::reservedName},
        {"nul", nulInside(), NameProblem::forbiddenCharacter},
        {"line break", QStringLiteral("a\nb"), NameProblem::forbiddenCharacter},
        {"colon", QStringLiteral("C:x"), NameProblem::forbiddenCharacter},
        {"trailing dot", QStringLiteral("name."), NameProblem::trailingDotOrSpace},
        {"very long", QString(300, QLatin1Char('x')), NameProblem::tooLong},
        // 61 Chinese characters are 183 bytes of UTF-8.
        {"long in bytes", QString(61, QChar(0x8F66)), NameProblem::tooLong},
        {"lone surrogate", QString(QChar(0xD800)), NameProblem::forbiddenCharacter},
    };
}

}  // namespace

TEST(SafeNames, NameTable)
{
    QTemporaryDir dir;
    for (const NameCase& c : nameCases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(nameProblem(c.text), c.problem);
        const auto path = childPath(dir.path(), c.text, QStringLiteral(".json"));
        EXPECT_EQ(path.has_value(), !c.problem.has_value());
        if (path) {
            // A usable name really is one file directly in its folder.
            QFile f(*path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.text + QStringLiteral(".json")});
            QFile::remove(*path);
        }
    }
}

TEST(SafeNames, FolderComponentIsAlwaysOneSafeComponent)
{
    for (const NameCase& c : nameCases()) {
        SCOPED_TRACE(c.label);
        const QString folder = folderComponent(c.text);
        EXPECT_TRUE(isSafeName(folder)) << folder.toStdString();
        if (!c.problem) {
            EXPECT_EQ(folder, c.text);
        }
    }
    EXPECT_EQ(folderComponent(QStringLiteral("../../x")), QStringLiteral(".._.._x"));
    EXPECT_EQ(folderComponent(QStringLiteral("840D sl/ShopTurn")), QStringLiteral("840D sl_ShopTurn"));
    EXPECT_EQ(folderComponent(QStringLiteral("..")), QStringLiteral("_"));
    EXPECT_EQ(folderComponent(QStringLiteral("con")), QStringLiteral("_con"));
    EXPECT_EQ(folderComponent(QString()), QStringLiteral("_"));
}

TEST(SafeNames, LinksLeavingTheFolderAreRefused)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString folder = dir.path() + QStringLiteral("/programs");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(outside.path(), folder + QStringLiteral("/escape")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/x.json"), folder + QStringLiteral("/x.json")));
    QFile target(outside.path() + QStringLiteral("/x.json"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();

    EXPECT_FALSE(isInsideFolder(folder, folder + QStringLiteral("/escape/y.json")));
    EXPECT_FALSE(childPath(folder, QStringLiteral("x"), QStringLiteral(".json")));
    EXPECT_TRUE(childPath(folder, QStringLiteral("y"), QStringLiteral(".json")));
    EXPECT_FALSE(isInsideFolder(folder, folder));
    EXPECT_FALSE(isInsideFolder(folder, dir.path() + QStringLiteral("/programs-other/a.json")));
}

TEST(SafeNames, DrawingPdfFileNames)
{
    EXPECT_EQ(drawingPdfFileName(QStringLiteral("Flangia A/B: \"v2\"?")),
              QStringLiteral("Flangia A_B_ _v2__.pdf"));
    EXPECT_EQ(drawingPdfFileName(QString()), QStringLiteral("Disegno.pdf"));
    EXPECT_EQ(drawingPdfFileName(QStringLiteral("a\\b<c>|*")), QStringLiteral("a_b_c___.pdf"));
    EXPECT_EQ(drawingPdfFileName(QStringLiteral("con")), QStringLiteral("_con.pdf"));
    EXPECT_EQ(drawingPdfFileName(QStringLiteral("Albero ١")), QStringLiteral("Albero ١.pdf"));
}
