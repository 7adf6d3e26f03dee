// The lathe's "My Projects" panel over a real project library: the folder
// levels, loading by the listed file, the dialect check and deleting.
#include "app/lathe/panel/files_screens/LatheProjectsScreen.h"

#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/PanelDialog.h"
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"
#include "app/lathe/panel/files_screens/SavedProjectListView.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/tests/FolderScreenChecks.h"
#include "tests/support/NavigatorHost.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace dorvilex::lathe::panel {
namespace {

using dorvilex::testing::waitUntil;

class ProjectsScreenTest : public ::testing::Test {
protected:
    ProjectsScreenTest() { nav = testing::hostNavigator(root, {900, 700}, nullptr, testing::Toasts::shown); }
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
    QString toast() const { return testing::shownToast(); }
    // The row of the card of the project named so, seeded demos aside; -1 when none.
    static int cardOf(const LatheProjectsScreen* screen, const QString& name)
    {
        const SavedProjectListModel* model = screen->projectList()->cardModel();
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->index(i).data().toString() == name) {
                EXPECT_EQ(screen->projects()[std::size_t(i)].name, name) << "card and project at one row";
                return i;
            }
        return -1;
    }
    // The user's tap on a point of a card.
    static void tapCard(const LatheProjectsScreen* screen, const QPoint& at)
    {
        QTest::mouseClick(screen->projectList()->viewport(), Qt::LeftButton, {}, at);
    }
    static QStringList buttonTexts(const LatheProjectsScreen* screen)
    {
        return ui::testing::buttonTexts(screen->folderButtons());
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
    EXPECT_GE(cardOf(screen, QStringLiteral("Albero")), 0);
    EXPECT_GE(cardOf(screen, QStringLiteral("Perno")), 0);
    EXPECT_TRUE(screen->projectList()->isVisible());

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
    for (const ui::testing::ReadingSide& c : ui::testing::kReadingSides) {
        root.setLayoutDirection(c.direction);
        LatheProjectsScreen* screen = open();
        screen->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
        QCoreApplication::processEvents();
        ui::testing::expectHeadingReads(screen, screen->backButton(), QStringLiteral("FANUC / 0i-TF"), c);
        const int card = cardOf(screen, QStringLiteral("Albero"));
        ASSERT_GE(card, 0);
        const SavedProjectCardDelegate::Parts parts = screen->projectList()->cardParts(card);
        EXPECT_EQ(parts.textAlignment & Qt::AlignHorizontal_Mask, c.side | Qt::AlignAbsolute) << c.arrow;
        // The folder at the start of the line, the bin at its end, the texts between.
        for (const QRect& text : {parts.title, parts.info, parts.date}) {
            EXPECT_EQ(parts.leading.center().x() < text.left(), c.direction == Qt::LeftToRight) << c.arrow;
            EXPECT_EQ(parts.remove.center().x() > text.right(), c.direction == Qt::LeftToRight) << c.arrow;
            EXPECT_TRUE(parts.frame.contains(text)) << c.arrow;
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
    const int card = cardOf(screen, QStringLiteral("Albero"));
    ASSERT_GE(card, 0);
    EXPECT_TRUE(screen->projects()[std::size_t(card)].path.endsWith(QStringLiteral("/altro.cncproj")));
    QCoreApplication::processEvents();
    const QPoint title = screen->projectList()->cardParts(card).title.center();

    lathe.config.setProgramDialect(cnc::EngineDialect::siemens);
    tapCard(screen, title);
    EXPECT_EQ(toast(), QStringLiteral("lathe.projects_wrongDialect"));
    EXPECT_EQ(lathe.programText(1), "O9999\nM30") << "nothing loaded";

    lathe.config.setProgramDialect(cnc::EngineDialect::fanuc);
    tapCard(screen, title);
    EXPECT_EQ(toast(), QStringLiteral("lathe.projects_projectLoaded"));
    EXPECT_EQ(lathe.programText(1), "O1000\nG0 X50\nM30");
}

TEST_F(ProjectsScreenTest, DeletingAsksThenRemovesTheListedFile)
{
    saveProject(QStringLiteral("Albero"), QStringLiteral("FANUC/0i-TF"), "O1000\nM30");
    LatheProjectsScreen* screen = open();
    screen->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
    ASSERT_GE(cardOf(screen, QStringLiteral("Albero")), 0);
    QCoreApplication::processEvents();
    const auto bin = [&] {
        return screen->projectList()->cardParts(cardOf(screen, QStringLiteral("Albero"))).remove.center();
    };
    tapCard(screen, bin());
    auto* dialog = qobject_cast<DeleteProjectDialog*>(nav->topPage());
    ASSERT_TRUE(waitUntil([&] { return (dialog = qobject_cast<DeleteProjectDialog*>(nav->topPage())); }));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_TRUE(cancel);
    cancel->click();
    waitUntil([&] { return !qobject_cast<DeleteProjectDialog*>(nav->topPage()); });
    EXPECT_TRUE(QFileInfo::exists(projectsRoot() + QStringLiteral("/FANUC/0i-TF/Albero.cncproj")));
    EXPECT_NE(toast(), QStringLiteral("lathe.projects_projectLoaded")) << "a tap on the bin loads nothing";

    tapCard(screen, bin());
    ASSERT_TRUE(waitUntil([&] { return (dialog = qobject_cast<DeleteProjectDialog*>(nav->topPage())); }));
    dialog->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("lathe.projects_deleted"); }));
    EXPECT_FALSE(QFileInfo::exists(projectsRoot() + QStringLiteral("/FANUC/0i-TF/Albero.cncproj")));
    EXPECT_EQ(cardOf(screen, QStringLiteral("Albero")), -1);
}

// Enter picks the keyboard's card and Delete asks to delete it; a refresh
// keeps that card.
TEST_F(ProjectsScreenTest, TheKeysPickOrDeleteTheKeyboardsCardWhichARefreshKeeps)
{
    saveProject(QStringLiteral("Albero"), QStringLiteral("FANUC/0i-TF"), "O1000\nG0 X50\nM30");
    saveProject(QStringLiteral("Perno"), QStringLiteral("FANUC/0i-TF"), "O1001\nG0 X20\nM30");
    lathe.setProgramText(1, "O9999\nM30");
    LatheProjectsScreen* screen = open();
    screen->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
    QCoreApplication::processEvents();
    SavedProjectListView* list = screen->projectList();
    const int perno = cardOf(screen, QStringLiteral("Perno"));
    ASSERT_GE(perno, 0);
    list->setFocus();
    list->setCurrentIndex(list->cardModel()->index(perno));
    screen->refresh();
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Perno")) << "kept by its file";

    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(toast(), QStringLiteral("lathe.projects_projectLoaded"));
    EXPECT_EQ(lathe.programText(1), "O1001\nG0 X20\nM30");

    QTest::keyClick(list, Qt::Key_Delete);
    DeleteProjectDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = qobject_cast<DeleteProjectDialog*>(nav->topPage())); }));
    dialog->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("lathe.projects_deleted"); }));
    EXPECT_FALSE(QFileInfo::exists(projectsRoot() + QStringLiteral("/FANUC/0i-TF/Perno.cncproj")));
    EXPECT_TRUE(QFileInfo::exists(projectsRoot() + QStringLiteral("/FANUC/0i-TF/Albero.cncproj")));
}

// The cards are painted: thirty projects make no more widgets than one.
TEST_F(ProjectsScreenTest, ManyProjectsMakeNoWidgetPerCard)
{
    const auto widgetsFor = [&](int projects) {
        for (int i = 0; i < projects; ++i)
            saveProject(QStringLiteral("Albero %1").arg(i), QStringLiteral("FANUC/0i-TF"), "O1000\nM30");
        LatheProjectsScreen* screen = open();
        screen->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The control's seeded demo besides those saved.
        EXPECT_EQ(int(screen->projects().size()), projects + 1);
        EXPECT_EQ(screen->projectList()->cardModel()->rowCount(), projects + 1);
        return screen->findChildren<QWidget*>().size();
    };
    const qsizetype one = widgetsFor(1);
    EXPECT_EQ(widgetsFor(30), one);
}

// The card under the pointer takes the accent on its border; the others keep
// the soft border.
TEST_F(ProjectsScreenTest, TheCardUnderThePointerTakesTheAccent)
{
    saveProject(QStringLiteral("Albero"), QStringLiteral("FANUC/0i-TF"), "O1000\nM30");
    saveProject(QStringLiteral("Perno"), QStringLiteral("FANUC/0i-TF"), "O1001\nM30");
    LatheProjectsScreen* screen = open();
    screen->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
    QCoreApplication::processEvents();
    SavedProjectListView* list = screen->projectList();
    const int albero = cardOf(screen, QStringLiteral("Albero"));
    const int perno = cardOf(screen, QStringLiteral("Perno"));
    ASSERT_GE(albero, 0);
    ASSERT_GE(perno, 0);
    QTest::mouseMove(list->viewport(), list->cardParts(albero).title.center());
    ASSERT_TRUE(waitUntil([&] { return list->viewport()->underMouse(); }));
    QCoreApplication::processEvents();
    const QImage shown = list->viewport()->grab().toImage();
    const auto leftEdge = [&](int row) {
        const QRect frame = list->cardParts(row).frame;
        return shown.pixelColor(frame.left(), frame.center().y()).rgb();
    };
    const QColor accent = QColor::fromRgba(ui::paletteOf(screen).accent());
    EXPECT_EQ(leftEdge(albero), accent.rgb());
    EXPECT_NE(leftEdge(perno), accent.rgb());
}

}  // namespace
}  // namespace dorvilex::lathe::panel
