// The save, list, load and delete flows of the panel on a real project
// store in a home of its own, with hostile names.
#include "app/lathe/panel/files_screens/PanelProjectFlows.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"
#include "app/lathe/panel/files_screens/SavedProjectListView.h"
#include "app/lathe/panel/files_screens/tests/PanelWindow.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::lathe::panel {
namespace {

using test_support::pump;

class ProjectFlows : public ::testing::Test {
protected:
    ProjectFlows()
    {
        context.view = host.panel;
        context.state = &lathe;
        context.editors = test_support::editorsOn(text1, text2);
        services.store = &store;
        installProjectFlows(context, services);
        pump();
    }

    QString toast() const { return test_support::shownToast(); }
    QStringList filesUnder(const QString& folder) const
    {
        QStringList out;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        return out;
    }

    testing::TestServices t;
    core::ManualScheduler clock;
    LatheState lathe{clock};
    project::LatheProjectManager store{t.services(), dorvilex::testing::sourceAssets()};
    PanelProjectServices services;
    PanelFilesContext context;
    QString text1 = QStringLiteral("O1000\nG0 X50 Z2\nM30");
    QString text2;
    test_support::HostedPanel host{QSize(1000, 760)};
};

TEST_F(ProjectFlows, HostileNamesAreRefusedAndNothingIsWrittenOutsideTheFolders)
{
    const QString documents = t.services().folders.documents;
    for (const QString& name : {QStringLiteral("../../x"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QStringLiteral("con"), QStringLiteral("   ")}) {
        context.saveProgram();
        pump();
        auto* dialog = host.top<SaveProgramDialog>();
        ASSERT_TRUE(dialog);
        dialog->nameField()->setText(name);
        dialog->confirm();
        pump();
        EXPECT_EQ(host.top<SaveProgramDialog>(), dialog)
            << "the dialog stays open for " << name.toStdString();
        EXPECT_EQ(toast(), QStringLiteral("lathe.mc_invalidName"));
        host.nav->pop();
        pump();

        saveFullProjectFromPanel(context, services, nullptr, name, QString());
        EXPECT_EQ(toast(), QStringLiteral("lathe.mc_invalidName"));
    }
    for (const QString& file : filesUnder(QFileInfo(documents).absolutePath()))
        EXPECT_FALSE(file.contains(QStringLiteral("x.json")) || file.contains(QStringLiteral("x.cncproj")))
            << file.toStdString();
    EXPECT_TRUE(store.listFullProjects().empty());
}

TEST_F(ProjectFlows, ReplacingAStoredProgramAsksFirst)
{
    saveProgramFromPanel(context, services, nullptr, QStringLiteral("Albero"));
    pump();
    EXPECT_EQ(toast(), QStringLiteral("lathe.controls_programSaved"));
    ASSERT_TRUE(store.programExists(QStringLiteral("Albero")));
    EXPECT_EQ(lathe.programText(1), text1.toStdString());

    text1 = QStringLiteral("O2000\nG0 X40 Z2\nM30");
    context.saveProgram();
    pump();
    auto* dialog = host.top<SaveProgramDialog>();
    ASSERT_TRUE(dialog);
    dialog->nameField()->setText(QStringLiteral("Albero"));
    dialog->confirm();
    pump();
    auto* confirm = host.top<ReplaceConfirmDialog>();
    ASSERT_TRUE(confirm) << "an existing program is not replaced without asking";
    confirm->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    pump();
    EXPECT_EQ(host.top<SaveProgramDialog>(), dialog);
    EXPECT_EQ(store.loadProgramChannels(QStringLiteral("Albero"))->code(1).find("O2000"), std::string::npos);

    dialog->confirm();
    pump();
    host.top<ReplaceConfirmDialog>()->findChild<QPushButton*>(QStringLiteral("replaceButton"))->click();
    pump();
    EXPECT_FALSE(host.top<SaveProgramDialog>());
    EXPECT_NE(store.loadProgramChannels(QStringLiteral("Albero"))->code(1).find("O2000"), std::string::npos);
}

TEST_F(ProjectFlows, AProjectSavedListsLoadsBackAndDeletesAfterTheConfirmation)
{
    context.showSavedProjects();
    pump();
    EXPECT_EQ(toast(), QStringLiteral("lathe.controls_noProjectsSaved"));
    EXPECT_FALSE(host.top<SavedProjectsDialog>());

    text2 = QStringLiteral("($2)\nG0 X20\nM30");
    saveFullProjectFromPanel(context, services, nullptr, QStringLiteral("Flangia Ø60 محور"),
                             QStringLiteral("nota"));
    pump();
    EXPECT_EQ(toast(), QStringLiteral("lathe.controls_projectSaved"));
    // Asked again under the same name: the question comes first.
    saveFullProjectFromPanel(context, services, nullptr, QStringLiteral("Flangia Ø60 محور"), QString());
    pump();
    ASSERT_TRUE(host.top<ReplaceConfirmDialog>());
    host.nav->pop();
    pump();

    const QString saved1 = text1;
    text1 = QStringLiteral("changed");
    text2.clear();
    context.showSavedProjects();
    pump();
    auto* list = host.top<SavedProjectsDialog>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->projectList()->cardModel()->rowCount(), 1);
    QTest::mouseClick(list->projectList()->viewport(), Qt::LeftButton, {},
                      list->projectList()->cardParts(0).title.center());
    pump();
    EXPECT_FALSE(host.top<SavedProjectsDialog>());
    EXPECT_EQ(toast(), QStringLiteral("lathe.controls_projectLoaded"));
    EXPECT_EQ(text1, saved1);
    EXPECT_TRUE(text2.contains(QStringLiteral("X20")));

    context.showSavedProjects();
    pump();
    list = host.top<SavedProjectsDialog>();
    ASSERT_TRUE(list);
    QTest::mouseClick(list->projectList()->viewport(), Qt::LeftButton, {},
                      list->projectList()->cardParts(0).remove.center());
    pump();
    host.top<DeleteProjectDialog>()->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    pump();
    EXPECT_FALSE(host.top<SavedProjectsDialog>());
    EXPECT_EQ(toast(), QStringLiteral("lathe.controls_projectDeleted"));
    EXPECT_TRUE(store.listFullProjects().empty());
}

}  // namespace
}  // namespace dorvilex::lathe::panel
