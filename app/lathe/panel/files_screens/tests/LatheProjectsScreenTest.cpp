// The lathe's "My Projects" panel over a real project library: the folder
// levels, loading by the listed file, the dialect check and deleting.
#include "app/lathe/panel/files_screens/LatheProjectsScreen.h"

#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/PanelDialog.h"
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace dorvilex::lathe::panel {
namespace {

using dorvilex::testing::waitUntil;

class ProjectsScreenTest : public ::testing::Test {
protected:
    ProjectsScreenTest()
    {
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new ui::Navigator(QStringLiteral("test"), &root);
        layout->addWidget(nav);
        new ui::RootOverlay(&root, core::defaultScheduler());
        root.resize(900, 700);
        root.show();
    }
    QString projectsRoot() { return ts.services().folders.documents + QStringLiteral("/cnc_full_projects"); }
    void saveProject(const QString& name, const QString& folder, const std::string& program)
    {
        lathe.setProgramText(1, program);
        ASSERT_TRUE(store->saveFullProject(QStringLiteral("prova"), lathe, name, folder));
    }
    LatheProjectsScreen* open()
    {
        auto* screen = new LatheProjectsScreen(store, lathe);
        nav->replace(screen);
        waitUntil([screen] { return screen->isVisible(); });
        return screen;
    }
    QString toast() const
    {
        auto* entry = ui::TopToastEntry::current();
        return entry ? entry->message() : QString();
    }
    // The card of the project named so, seeded demos aside.
    static SavedProjectCard* cardOf(const LatheProjectsScreen* screen, const QString& name)
    {
        for (std::size_t i = 0; i < screen->projects().size(); ++i)
            if (screen->projects()[i].name == name)
                return screen->cards()[int(i)];
        return nullptr;
    }
    QStringList buttonTexts(const LatheProjectsScreen* screen) const
    {
        QStringList out;
        for (QPushButton* b : screen->folderButtons())
            out << b->text();
        return out;
    }

    dorvilex::testing::TestServices ts;
    QTemporaryDir assets;
    std::shared_ptr<project::LatheProjectManager> store
        = std::make_shared<project::LatheProjectManager>(ts.services(), assets.path());
    LatheState lathe{ts.clock};
    QWidget root;
    ui::Navigator* nav = nullptr;
};

TEST_F(ProjectsScreenTest, FoldersLeadFromBrandToControlToItsProjects)
{
    saveProject(QStringLiteral("Albero"), QStringLiteral("FANUC/0i-TF"), "O1000\nG0 X50\nM30");
    saveProject(QStringLiteral("Perno"), QStringLiteral("FANUC/0i-TF"), "O1001\nG0 X20\nM30");
    LatheProjectsScreen* screen = open();
    EXPECT_EQ(screen->titleText(), QStringLiteral("lathe.projects_myProjects"));
    EXPECT_FALSE(screen->backButton()->isVisible());
    ASSERT_TRUE(buttonTexts(screen).contains(QStringLiteral("FANUC")));
    EXPECT_EQ(buttonTexts(screen).first(), QStringLiteral("VEXMOR")) << "the maker's folder first";

    screen->folderButtons()[int(buttonTexts(screen).indexOf(QStringLiteral("FANUC")))]->click();
    EXPECT_EQ(screen->titleText(), QStringLiteral("FANUC"));
    EXPECT_EQ(buttonTexts(screen), QStringList{QStringLiteral("0i-TF")});
    screen->folderButtons()[0]->click();
    EXPECT_EQ(screen->titleText(), QStringLiteral("FANUC / 0i-TF"));
    EXPECT_TRUE(cardOf(screen, QStringLiteral("Albero")));
    EXPECT_TRUE(cardOf(screen, QStringLiteral("Perno")));

    screen->backButton()->click();
    EXPECT_EQ(screen->titleText(), QStringLiteral("FANUC"));
    screen->backButton()->click();
    EXPECT_FALSE(screen->selectedBrand());
}

// Right to left the way back points right, as the reader goes back toward the
// start of the line, and a folder's Latin name keeps to that side too.
TEST_F(ProjectsScreenTest, RightToLeftTheWayBackPointsRightAndTheTitleKeepsRight)
{
    saveProject(QStringLiteral("Albero"), QStringLiteral("FANUC/0i-TF"), "O1000\nG0 X50\nM30");
    struct Case {
        Qt::LayoutDirection direction;
        const char* arrow;
        Qt::Alignment side;
    };
    const Case cases[] = {{Qt::LeftToRight, "←", Qt::AlignLeft}, {Qt::RightToLeft, "→", Qt::AlignRight}};
    for (const Case& c : cases) {
        root.setLayoutDirection(c.direction);
        LatheProjectsScreen* screen = open();
        screen->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->backButton()->text(), QString::fromUtf8(c.arrow)) << c.arrow;
        auto* title = screen->findChild<QLabel*>(QStringLiteral("projectsTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QStringLiteral("FANUC / 0i-TF"));
        EXPECT_EQ(title->alignment() & Qt::AlignHorizontal_Mask, c.side | Qt::AlignAbsolute) << c.arrow;
        const bool backOnTheLeft
            = screen->backButton()->mapTo(screen, QPoint(0, 0)).x() < screen->width() / 2;
        EXPECT_EQ(backOnTheLeft, c.direction == Qt::LeftToRight) << c.arrow;
        SavedProjectCard* card = cardOf(screen, QStringLiteral("Albero"));
        ASSERT_TRUE(card);
        for (const char* name : {"cardTitle", "cardInfo", "cardDate"}) {
            auto* label = card->findChild<QLabel*>(QLatin1String(name));
            ASSERT_TRUE(label) << name;
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.side | Qt::AlignAbsolute)
                << name << ' ' << c.arrow;
        }
    }
    root.setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ProjectsScreenTest, ACardLoadsTheFileItWasListedFromInTheLathesDialectOnly)
{
    saveProject(QStringLiteral("Albero"), QStringLiteral("FANUC/0i-TF"), "O1000\nG0 X50\nM30");
    // A file whose name differs from the name it holds: loaded by its path.
    const QString folder = projectsRoot() + QStringLiteral("/FANUC/0i-TF");
    ASSERT_TRUE(
        QFile::rename(folder + QStringLiteral("/Albero.cncproj"), folder + QStringLiteral("/altro.cncproj")));
    lathe.setProgramText(1, "O9999\nM30");
    LatheProjectsScreen* screen = open();
    screen->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
    SavedProjectCard* card = cardOf(screen, QStringLiteral("Albero"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(screen->projects()[std::size_t(screen->cards().indexOf(card))].path.endsWith(
        QStringLiteral("/altro.cncproj")));

    lathe.config.setProgramDialect(cnc::EngineDialect::siemens);
    Q_EMIT card->picked();
    EXPECT_EQ(toast(), QStringLiteral("lathe.projects_wrongDialect"));
    EXPECT_EQ(lathe.programText(1), "O9999\nM30") << "nothing loaded";

    lathe.config.setProgramDialect(cnc::EngineDialect::fanuc);
    Q_EMIT card->picked();
    EXPECT_EQ(toast(), QStringLiteral("lathe.projects_projectLoaded"));
    EXPECT_EQ(lathe.programText(1), "O1000\nG0 X50\nM30");
}

TEST_F(ProjectsScreenTest, DeletingAsksThenRemovesTheListedFile)
{
    saveProject(QStringLiteral("Albero"), QStringLiteral("FANUC/0i-TF"), "O1000\nM30");
    LatheProjectsScreen* screen = open();
    screen->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
    ASSERT_TRUE(cardOf(screen, QStringLiteral("Albero")));
    cardOf(screen, QStringLiteral("Albero"))->deleteButton()->click();
    auto* dialog = qobject_cast<DeleteProjectDialog*>(nav->topPage());
    ASSERT_TRUE(waitUntil([&] { return (dialog = qobject_cast<DeleteProjectDialog*>(nav->topPage())); }));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_TRUE(cancel);
    cancel->click();
    waitUntil([&] { return !qobject_cast<DeleteProjectDialog*>(nav->topPage()); });
    EXPECT_TRUE(QFileInfo::exists(projectsRoot() + QStringLiteral("/FANUC/0i-TF/Albero.cncproj")));

    cardOf(screen, QStringLiteral("Albero"))->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return (dialog = qobject_cast<DeleteProjectDialog*>(nav->topPage())); }));
    dialog->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("lathe.projects_deleted"); }));
    EXPECT_FALSE(QFileInfo::exists(projectsRoot() + QStringLiteral("/FANUC/0i-TF/Albero.cncproj")));
    EXPECT_FALSE(cardOf(screen, QStringLiteral("Albero")));
}

}  // namespace
}  // namespace dorvilex::lathe::panel
