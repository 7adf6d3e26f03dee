// The mill's "My Projects" over a real program store: it opens on the
// machine's folder and leads back to its brand and to every brand.
#include "app/milling/programs_screens/MillingProjectsScreen.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/tests/FolderScreenChecks.h"
#include "tests/support/Pump.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace dorvilex::milling {
namespace {

void pump(int ms = 30) { testing::pumpEvents(ms); }

class MillingProjects : public ::testing::Test {
protected:
    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = storage.rootDir() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    MillingProjectsScreen* open()
    {
        auto* screen = new MillingProjectsScreen(storage, [this] {
            ++listsMade;
            return new MillingSavedProgramsList(storage, palette, {});
        });
        screen->resize(500, 600);
        screen->show();
        pump();
        owned.reset(screen);
        return screen;
    }
    static QStringList names(const MillingSavedProgramsList* list)
    {
        QStringList out;
        for (const StoredMillingProgram& p : list->programs())
            out << p.name;
        return out;
    }
    static QStringList buttons(const MillingProjectsScreen* screen)
    {
        return ui::testing::buttonTexts(screen->folderButtons());
    }

    dorvilex::testing::TestServices services;
    MillingProgramStorage storage{services};
    ui::AppPalette palette{false, ui::DesktopColorTheme::none};
    std::unique_ptr<MillingProjectsScreen> owned;
    int listsMade = 0;
};

TEST_F(MillingProjects, OpensOnTheMachinesFolderAndLeadsBackToEveryBrand)
{
    write("VEXMOR/KWM 5AX/a.json", R"({"name":"A","created":"2025-03-05T09:07:00.000","code":"G0"})");
    write("FANUC/0i-MF/b.json", R"({"name":"B","created":"2025-03-05T09:07:00.000","code":"G1"})");
    write("FANUC/31i/c.json", R"({"name":"C","created":"2025-03-05T09:07:00.000","code":"G2"})");
    MillingProjectsScreen* screen = open();
    EXPECT_EQ(screen->titleText(), QStringLiteral("VEXMOR / KWM 5AX"));
    ASSERT_TRUE(screen->programList());
    EXPECT_EQ(names(screen->programList()), QStringList{QStringLiteral("A")});
    EXPECT_EQ(listsMade, 1) << "the machine's folder made and listed once";

    screen->backButton()->click();
    pump();
    EXPECT_EQ(screen->titleText(), QStringLiteral("VEXMOR"));
    screen->backButton()->click();
    pump();
    EXPECT_EQ(buttons(screen), (QStringList{QStringLiteral("VEXMOR"), QStringLiteral("FANUC")}));
    screen->folderButtons()[1]->click();
    pump();
    EXPECT_EQ(buttons(screen), (QStringList{QStringLiteral("0i-MF"), QStringLiteral("31i")}));
    screen->folderButtons()[1]->click();
    pump();
    EXPECT_EQ(screen->titleText(), QStringLiteral("FANUC / 31i"));
    ASSERT_TRUE(screen->programList());
    EXPECT_EQ(names(screen->programList()), QStringList{QStringLiteral("C")});
}

// Right to left the way back points right, as the reader goes back toward the
// start of the line, and a folder's Latin name keeps to that side too.
TEST_F(MillingProjects, RightToLeftTheWayBackPointsRightAndTheTitleKeepsRight)
{
    write("FANUC/31i/c.json", R"({"name":"C","created":"2025-03-05T09:07:00.000","code":"G2"})");
    for (const ui::testing::ReadingSide& c : ui::testing::kReadingSides) {
        QWidget window;
        window.setLayoutDirection(c.direction);
        auto* screen = new MillingProjectsScreen(
            storage, [this] { return new MillingSavedProgramsList(storage, palette, {}); }, &window);
        window.resize(500, 600);
        screen->resize(500, 600);
        window.show();
        screen->openControl(QStringLiteral("FANUC"), QStringLiteral("31i"));
        pump();
        ui::testing::expectHeadingReads(screen, screen->backButton(), QStringLiteral("FANUC / 31i"), c);
    }
}

// A program of the old flat layout is among the machine's own the first time
// the screen opens, and stays there.
TEST_F(MillingProjects, AFlatProgramOfAnOldHomeShowsInTheMakersFolder)
{
    write("old.json", R"({"name":"OLD","created":"2024-01-05T09:07:00.000","code":"G0"})");
    write("VEXMOR/KWM 5AX/a.json", R"({"name":"A","created":"2025-03-05T09:07:00.000","code":"G0"})");
    MillingProjectsScreen* screen = open();
    ASSERT_TRUE(screen->programList());
    EXPECT_EQ(names(screen->programList()), (QStringList{QStringLiteral("A"), QStringLiteral("OLD")}));
    EXPECT_FALSE(QFileInfo::exists(storage.rootDir() + QStringLiteral("/old.json")));
    screen->backButton()->click();
    pump();
    screen->backButton()->click();
    pump();
    EXPECT_EQ(buttons(screen), QStringList{QStringLiteral("VEXMOR")});
}

}  // namespace
}  // namespace dorvilex::milling
