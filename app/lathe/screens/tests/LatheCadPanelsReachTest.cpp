// The lathe drawing editor's layers column and an edit dialog as a user
// reaches them: the lathe's page from its simulator route, the CAD-CAM side
// of the view switch, the sample drawing.

#include "app/lathe/screens/tests/LatheRouteFixture.h"
#include "app/lathe_cad/screens/LatheCadEditDialogs.h"
#include "app/lathe_cad/screens/LatheLayersPanel.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dorvilex;

namespace {

using LatheCadPanelsReachFixture = lathe::screens::test_support::LatheRouteFixture;

TEST_F(LatheCadPanelsReachFixture, TheLayersColumnAndALineEditWorkOnTheEditorsDrawing)
{
    openLathe();
    switchToCad();
    auto* editor = cadEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    editor->runCommand(QStringLiteral("sample"));
    QApplication::processEvents();

    auto* panel = editor->findChild<lathe_cad::LatheLayersPanel*>(QStringLiteral("layersPanel"));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible()) << "the layers column waits for its button";
    auto* panelButton = editor->findChild<QToolButton*>(QStringLiteral("profilePanel"));
    ASSERT_TRUE(panelButton);
    QTest::mouseClick(panelButton, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    lathe_cad::LatheDrawing& d = editor->drawing();
    ASSERT_EQ(panel->list()->count(), static_cast<int>(d.profile.layers.size()));
    d.undoStack.clear();
    d.hasUnsavedChanges = false;
    // The eye of the first row hides its layer: one undo step, marked.
    QWidget* row = panel->list()->itemWidget(panel->list()->item(0));
    QTest::mouseClick(row->findChild<QToolButton*>(QStringLiteral("visibility")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(d.profile.layers[0].isVisible);
    EXPECT_TRUE(d.hasUnsavedChanges);
    EXPECT_EQ(d.undoStack.size(), 1u);
    // The editor's undo brings it back.
    editor->runCommand(QStringLiteral("undo"));
    QApplication::processEvents();
    EXPECT_TRUE(d.profile.layers[0].isVisible);

    // The first line's end typed with a decimal comma.
    std::size_t line = 0;
    while (line < d.elements.size() && d.elements[line].type != lathe_cad::ElementType::line)
        ++line;
    ASSERT_LT(line, d.elements.size());
    ASSERT_TRUE(
        lathe_cad::openElementEditDialog(editor, services, d, line, {[editor] { editor->refresh(); }, {}}));
    auto* dialog = editor->findChild<QDialog*>(QStringLiteral("lineEditDialog"));
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("endZ"))->setText(QStringLiteral("-12,5"));
    dialog->findChild<QPushButton*>(QStringLiteral("apply"))->click();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(d.elements[line].mc[1].z, -12.5);
    const auto summary = lathe_cad::layerSummary(d.profile.layers[line]);
    EXPECT_FALSE(summary.isEmpty());
    // The layer record follows the edit.
    EXPECT_DOUBLE_EQ(d.profile.layers[line].mc.back().z, -12.5);
}

}  // namespace
