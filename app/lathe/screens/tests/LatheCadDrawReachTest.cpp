// Drawing on the lathe drawing editor's canvas with the mouse, from the
// lathe's page as a user reaches it: a line, an arc and a chamfer, a line
// snapped to an end, a piece erased, two undos.

#include "app/lathe/screens/tests/LatheRouteFixture.h"
#include "app/lathe_cad/screens/LatheCadCanvasWidget.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using lathe_cad::MachinePoint;

namespace {

struct LatheCadDrawFixture : lathe::screens::test_support::LatheRouteFixture {
    lathe_cad::LatheCadEditor* editor = nullptr;

    void openEditor()
    {
        openLathe();
        editor = cadEditor();
        ASSERT_TRUE(editor);
        switchToCad();
        ASSERT_TRUE(editor->isVisible());
    }
    QWidget* canvas() { return &editor->canvas(); }
    QPoint at(MachinePoint m, QPoint offset = {})
    {
        const lathe_cad::CanvasPoint p = editor->drawing().view.modelToScreen(m);
        return QPoint(qRound(p.x), qRound(p.y)) + offset;
    }
    void pick(const char* tool)
    {
        auto* button = editor->findChild<QToolButton*>(QStringLiteral("tool_") + QLatin1String(tool));
        ASSERT_TRUE(button) << tool;
        button->click();
    }
    void click(QPoint p)
    {
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, p);
        QApplication::processEvents();  // the dialogs open after the event
    }
    void doubleClick(QPoint p)
    {
        QTest::mouseDClick(canvas(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    // The editor's open dialog of that name, or null.
    QDialog* dialog(const char* name)
    {
        for (auto* d : editor->findChildren<QDialog*>(QLatin1String(name)))
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // The field of that name in the editor's open dialog of that name, or null.
    QLineEdit* field(const char* dialogName, const char* name)
    {
        QDialog* d = dialog(dialogName);
        return d ? d->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
    }
    // Confirms the dialog and lets it close.
    static void confirm(QDialog* d)
    {
        auto* apply = d->findChild<QPushButton*>(QStringLiteral("apply"));
        ASSERT_TRUE(apply);
        apply->click();
        QApplication::processEvents();
    }
    void drag(QPoint from, QPoint to, int steps = 6)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(canvas(), from + (to - from) * i / steps);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }
};

void expectPoint(const MachinePoint& got, MachinePoint want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

TEST_F(LatheCadDrawFixture, ALineAnArcAndAChamferSnappedErasedAndUndone)
{
    openEditor();
    lathe_cad::LatheDrawing& d = editor->drawing();
    ASSERT_GE(d.rawDiameter, 40.0) << "the points below lie well inside the stock";
    ASSERT_GE(d.rawLength, 80.0);

    pick("line");
    drag(at({20, 10}), at({20, 40}));
    ASSERT_EQ(d.elements.size(), 1u);
    expectPoint(d.elements[0].mc[0], {20, 10}, "line start");
    expectPoint(d.elements[0].mc[1], {20, 40}, "line end");

    // The arc starts on the line's end (snapped) and ends on Ø30 Z50; the
    // second point asks the radius, which opens just above half the chord.
    pick("arc");
    click(at({20, 40}, {4, -3}));
    click(at({30, 50}));
    EXPECT_EQ(d.elements.size(), 1u) << "nothing placed before the radius is confirmed";
    QLineEdit* radius = field("arcRadiusDialog", "radius");
    ASSERT_TRUE(radius);
    radius->setText(QStringLiteral("8"));
    confirm(dialog("arcRadiusDialog"));
    ASSERT_EQ(d.elements.size(), 2u);
    ASSERT_TRUE(d.elements[1].arcRadius);
    // The end welded onto the snapped point may move the radius a hair.
    EXPECT_NEAR(*d.elements[1].arcRadius, 8.0, 1e-3);
    EXPECT_EQ(d.elements[1].type, lathe_cad::ElementType::arc);
    expectPoint(d.elements[1].mc[1], {20, 40}, "arc start");
    expectPoint(d.elements[1].mc[2], {30, 50}, "arc end");

    // The chamfer asks its size and angle first; created as it opens: 1 × 45°
    // towards +Z.
    pick("chamfer");
    click(at({30, 60}));
    EXPECT_EQ(d.elements.size(), 2u) << "nothing placed before the dialog is confirmed";
    QDialog* chamfer = dialog("newChamferDialog");
    ASSERT_TRUE(chamfer);
    confirm(chamfer);
    ASSERT_EQ(d.elements.size(), 3u);
    EXPECT_EQ(d.undoStack.size(), 3u) << "the new chamfer is one undo step";
    EXPECT_EQ(d.elements[2].type, lathe_cad::ElementType::chamfer);
    expectPoint(d.elements[2].mc[0], {30, 60}, "chamfer start");
    expectPoint(d.elements[2].mc[1], {32, 61}, "chamfer end");

    // A line pressed a few pixels off the first line's end starts on it.
    pick("line");
    drag(at({20, 40}, {3, 4}), at({20, 70}));
    ASSERT_EQ(d.elements.size(), 4u);
    expectPoint(d.elements[3].mc[0], {20, 40}, "snapped start");
    expectPoint(d.elements[3].mc[1], {20, 70}, "snapped line end");

    // Rubbed out across its middle: two pieces remain.
    pick("eraser");
    drag(at({20, 55}, {0, -30}), at({20, 55}, {0, 30}));
    ASSERT_EQ(d.elements.size(), 5u);
    EXPECT_EQ(d.undoStack.size(), 5u) << "one step per change";

    auto* undo = editor->findChild<QToolButton*>(QStringLiteral("undo"));
    ASSERT_TRUE(undo);
    undo->click();
    undo->click();
    QApplication::processEvents();
    ASSERT_EQ(d.elements.size(), 3u);
    EXPECT_EQ(d.elements[0].type, lathe_cad::ElementType::line);
    EXPECT_EQ(d.elements[1].type, lathe_cad::ElementType::arc);
    EXPECT_EQ(d.elements[2].type, lathe_cad::ElementType::chamfer);
    expectPoint(d.elements[0].mc[1], {20, 40}, "line end after undo");
    expectPoint(d.elements[2].mc[1], {32, 61}, "chamfer end after undo");
    EXPECT_EQ(d.profile.layers.size(), 3u);
    EXPECT_TRUE(d.hasUnsavedChanges);
}

TEST_F(LatheCadDrawFixture, ADoubleClickedLineIsEditedInItsDialogAndUndoneInOneStep)
{
    openEditor();
    lathe_cad::LatheDrawing& d = editor->drawing();
    pick("line");
    drag(at({20, 10}), at({20, 40}));
    ASSERT_EQ(d.elements.size(), 1u);
    const std::size_t steps = d.undoStack.size();

    pick("select");
    doubleClick(at({20, 25}));
    QDialog* edit = dialog("lineEditDialog");
    ASSERT_TRUE(edit) << "the line's own dialog opens after the double click";
    auto* endZ = edit->findChild<QLineEdit*>(QStringLiteral("endZ"));
    ASSERT_TRUE(endZ);
    EXPECT_EQ(endZ->text(), QStringLiteral("40.00"));
    // 30 mm long becomes 45 mm long.
    endZ->setText(QStringLiteral("55"));
    confirm(edit);
    EXPECT_FALSE(dialog("lineEditDialog"));
    ASSERT_EQ(d.elements.size(), 1u);
    expectPoint(d.elements[0].mc[0], {20, 10}, "start kept");
    expectPoint(d.elements[0].mc[1], {20, 55}, "end moved");
    const lathe_cad::CanvasPoint end = d.view.modelToScreen({20, 55});
    EXPECT_NEAR(d.elements[0].points[1].x, end.x, 1e-6) << "the canvas follows the edit";
    EXPECT_EQ(d.undoStack.size(), steps + 1) << "one undo step for the edit";

    editor->findChild<QToolButton*>(QStringLiteral("undo"))->click();
    QApplication::processEvents();
    ASSERT_EQ(d.elements.size(), 1u);
    expectPoint(d.elements[0].mc[1], {20, 40}, "one undo takes the edit back");
}

TEST_F(LatheCadDrawFixture, TheObliqueLineAsksItsValuesAndIsOneUndoStep)
{
    openEditor();
    lathe_cad::LatheDrawing& d = editor->drawing();
    pick("obliqueLine");
    click(at({20, 10}));
    EXPECT_TRUE(d.elements.empty());
    QLineEdit* length = field("obliqueLineDialog", "length");
    ASSERT_TRUE(length);
    length->setText(QStringLiteral("5"));
    confirm(dialog("obliqueLineDialog"));
    ASSERT_EQ(d.elements.size(), 1u);
    // 5 mm along +Z at 45°: the radius grows 5 mm, the diameter 10, from
    // where the click landed (the pixel next to Ø20 Z10).
    const MachinePoint a = d.elements[0].mc[0];
    EXPECT_NEAR(a.x, 20.0, 0.2);
    EXPECT_NEAR(a.z, 10.0, 0.2);
    expectPoint(d.elements[0].mc[1], {a.x + 10.0, a.z + 5.0}, "oblique end");
    EXPECT_EQ(d.undoStack.size(), 1u);
    editor->findChild<QToolButton*>(QStringLiteral("undo"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(d.elements.empty());
}

TEST_F(LatheCadDrawFixture, GrooveThreadAndLabelArePlacedByTheirDialogsOneUndoStepEach)
{
    openEditor();
    lathe_cad::LatheDrawing& d = editor->drawing();
    pick("groove");
    click(at({30, 20}));
    EXPECT_TRUE(d.elements.empty()) << "nothing placed before Add";
    QDialog* groove = dialog("addGrooveDialog");
    ASSERT_TRUE(groove);
    auto* width = groove->findChild<QLineEdit*>(QStringLiteral("width"));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->text(), QStringLiteral("3"));
    width->setText(QStringLiteral("2,5"));
    groove->findChild<QPushButton*>(QStringLiteral("left"))->click();
    confirm(groove);
    ASSERT_EQ(d.elements.size(), 1u);
    const auto& g = d.elements[0];
    EXPECT_EQ(g.type, lathe_cad::ElementType::groove);
    EXPECT_EQ(g.grooveWidth, 2.5);
    EXPECT_EQ(g.grooveFlipZ, true);
    EXPECT_EQ(g.grooveFlipX, false);
    ASSERT_EQ(g.mc.size(), 4u);
    // The tap snaps, so the corners are read from the first one.
    const MachinePoint tapped = g.mc[0];
    EXPECT_NEAR(tapped.x, 30.0, 0.2);
    EXPECT_NEAR(tapped.z, 20.0, 0.2);
    // Towards -Z and towards the axis: 2 mm of radius, 4 of diameter.
    expectPoint(g.mc[1], {tapped.x, tapped.z - 2.5}, "mouth's far corner");
    expectPoint(g.mc[2], {tapped.x - 4.0, tapped.z}, "bottom below the tap");
    EXPECT_EQ(d.undoStack.size(), 1u);

    // Cancel places nothing and takes no step.
    pick("thread");
    click(at({20, 60}));
    QDialog* thread = dialog("addThreadDialog");
    ASSERT_TRUE(thread);
    thread->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    QApplication::processEvents();
    EXPECT_EQ(d.elements.size(), 1u);
    EXPECT_EQ(d.undoStack.size(), 1u);

    click(at({20, 60}));
    thread = dialog("addThreadDialog");
    ASSERT_TRUE(thread);
    thread->findChild<QLineEdit*>(QStringLiteral("pitch"))->setText(QStringLiteral("1.25"));
    thread->findChild<QPushButton*>(QStringLiteral("valley"))->click();
    confirm(thread);
    ASSERT_EQ(d.elements.size(), 2u);
    EXPECT_EQ(d.elements[1].type, lathe_cad::ElementType::thread);
    EXPECT_EQ(d.elements[1].threadInfo, std::optional<std::string>("M20x1.25 L=15.0"));
    EXPECT_EQ(d.elements[1].threadAtCrest, std::optional<bool>(false));
    EXPECT_NEAR(d.elements[1].mc[1].z - d.elements[1].mc[0].z, 15.0, 1e-9);
    ASSERT_EQ(d.threads.size(), 1u);
    EXPECT_EQ(d.threads[0].designation, "M20x1.25");
    EXPECT_EQ(d.undoStack.size(), 2u);

    // A dimension click on nothing asks a free label at that point.
    pick("dimension");
    const QPoint labelAt = at({10, 40});
    click(labelAt);
    QDialog* label = dialog("labelDialog");
    ASSERT_TRUE(label);
    auto* text = label->findChild<QLineEdit*>(QStringLiteral("label"));
    ASSERT_TRUE(text);
    text->setText(QStringLiteral("  Ra 1.6 "));
    label->findChild<QPushButton*>(QStringLiteral("symbol0"))->click();
    QTest::keyClick(text, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(dialog("labelDialog"));
    ASSERT_EQ(d.dimensions.size(), 1u);
    EXPECT_EQ(d.dimensions[0].type, lathe_cad::DimensionType::label);
    EXPECT_EQ(d.dimensions[0].customLabel, std::optional<std::string>("Ra 1.6 Ø"));
    EXPECT_EQ(d.undoStack.size(), 3u);

    auto* undo = editor->findChild<QToolButton*>(QStringLiteral("undo"));
    undo->click();
    undo->click();
    QApplication::processEvents();
    EXPECT_TRUE(d.dimensions.empty());
    ASSERT_EQ(d.elements.size(), 1u);
    EXPECT_TRUE(d.threads.empty()) << "the thread's annotation goes with its undo step";
}

}  // namespace
