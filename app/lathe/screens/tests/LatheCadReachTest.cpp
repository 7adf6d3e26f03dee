// The lathe drawing editor as a user reaches it: the lathe's page from its
// simulator route, then the CAD-CAM side of the view switch.

#include "app/lathe/screens/tests/LatheRouteFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dorvilex;

namespace {

using LatheCadReachFixture = lathe::screens::test_support::LatheRouteFixture;

TEST_F(LatheCadReachFixture, TheViewSwitchOpensTheDrawingEditorAndItsBackReturns)
{
    openLathe();

    auto* editor = cadEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isVisible());
    // The second half of the switch is the CAD-CAM view.
    switchToCad();
    ASSERT_TRUE(editor->isVisible());

    editor->runCommand(QStringLiteral("sample"));
    EXPECT_EQ(editor->drawing().elements.size(), 11u);
    EXPECT_GT(editor->drawing().view.scaleX, 1.0) << "the view was fitted to the canvas";

    // Back with changes asks; leaving without saving returns to the lathe.
    editor->requestExit();
    QApplication::processEvents();
    QDialog* ask = editor->findChild<QDialog*>(QStringLiteral("exitDialog"));
    ASSERT_TRUE(ask);
    ask->findChild<QPushButton*>(QStringLiteral("discard"))->click();
    clock.advance(std::chrono::milliseconds(100));
    QApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());
}

}  // namespace
