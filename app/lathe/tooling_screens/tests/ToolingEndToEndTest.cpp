// A new user's first tools: four tools set up in the editor by its own
// buttons, touched off on the tool table, then two example programs run to
// their end with them on the simulated lathe.

#include "app/lathe/tooling_screens/LatheToolEditor.h"
#include "app/lathe/tooling_screens/PageCarousel.h"
#include "app/lathe/tooling_screens/ToolTableScreen.h"
#include "app/lathe/tooling_screens/tests/ToolingSteps.h"

#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "tests/support/SourcePaths.h"
#include "tools/lathe-run/LatheRun.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::tooling_screens;

namespace {

using test_support::press;
using test_support::settle;

struct UserFixture : ::testing::Test {
    // Declared before the state that is built on it, and the screen after both, so destruction
    // runs in the reverse order: screen, state, clock.
    core::ManualScheduler clock;
    LatheState state{clock};
    std::unique_ptr<ToolTableScreen> screen;

    void SetUp() override
    {
        // Twelve stations, so that slots 1, 5, 6 and 8 used below all have a row to tap.
        state.rig(1).turretSize = 12;
        screen = std::make_unique<ToolTableScreen>(state);
        screen->resize(560, 900);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        settle();
    }
    template <typename T>
    T* find(QWidget* in, const char* name)
    {
        // Accepts a null parent and passes null on, so nested searches end in the null check of
        // press() instead of a crash.
        return in ? in->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    void slide(QAbstractButton* arrow) { test_support::slide(clock, arrow); }
    // Taps the empty row, mounts the holder at that page and chooses the row.
    void install(int slot, int holderPage, const std::string& id, const QString& diameter = {})
    {
        QTest::mouseClick(find<QWidget>(screen.get(), qPrintable(QStringLiteral("toolRow%1").arg(slot))),
                          Qt::LeftButton);
        settle();
        LatheToolEditor* editor = screen->editor();
        ASSERT_NE(editor, nullptr);
        // holderPage is the number of presses on the arrow, counted from the page the editor opens
        // on.
        for (int page = 0; page < holderPage; ++page)
            slide(find<QPushButton>(editor, "holderNext"));
        // A tick at the start of the button's text means the shown holder is already mounted, and
        // then the button is left alone.
        if (!find<QPushButton>(editor, "mountHolder")->text().startsWith(QStringLiteral("✓")))
            press(find<QPushButton>(editor, "mountHolder"));
        // Slides until the wanted id is shown. The limit of 20 keeps an id that is not in the
        // catalogue from looping for ever; the check after the loop then reports it.
        for (int guard = 0; guard < 20 && editor->model().shownEntry()->id != id; ++guard)
            slide(find<QPushButton>(editor, "toolNext"));
        ASSERT_EQ(editor->model().shownEntry()->id, id);
        press(find<QPushButton>(editor, "chooseTool"));
        if (!diameter.isEmpty()) {
            auto* field = find<QLineEdit>(editor, "field_diameter");
            ASSERT_NE(field, nullptr);
            field->setFocus();
            // Selects the catalogue's diameter so that the typed one replaces it; Return then ends
            // the entry before it is applied.
            field->selectAll();
            QTest::keyClicks(field, diameter);
            QTest::keyClick(field, Qt::Key_Return);
            settle();
        }
        press(find<QPushButton>(editor, "editorApply"));
        ASSERT_EQ(screen->editor(), nullptr);
        ASSERT_NE(state.toolTable.turret(1).toolByNumber(slot), nullptr);
    }
    // X and Z as the display reads them with the tool on the known diameter and face.
    void touchOff(int slot, const QString& x, const QString& z)
    {
        press(find<QToolButton>(
            find<QWidget>(screen.get(), qPrintable(QStringLiteral("toolRow%1").arg(slot))), "touchOff"));
        // X is measured before Z, and each measurement opens a result dialog that is accepted
        // before the next value is typed.
        for (auto [axis, value] : {std::pair{"inputX", x}, std::pair{"inputZ", z}}) {
            auto* edit = find<QLineEdit>(screen.get(), axis);
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, value);
            settle();
            // The character at index 5 of inputX or inputZ is the axis letter, which picks the
            // matching button.
            press(find<QPushButton>(screen.get(), axis[5] == 'X' ? "measureX" : "measureZ"));
            ASSERT_NE(screen->dialog(), nullptr);
            screen->dialog()->accept();
            settle();
        }
        // Closes the panel so that the next slot starts from the plain table.
        press(find<QPushButton>(screen.get(), "closePreset"));
    }
    LatheRunReport run(const char* example)
    {
        QFile file(dorvilex::testing::sourceAssets() + "/gcode_examples/" + example);
        // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const auto setup = exampleSetup(example, LatheText{});
        LatheRunOptions options;
        options.setup.stockDiameter = setup->stockDiameter;
        options.setup.stockLength = setup->stockLength;
        options.setup.workFrame = true;
        // The program runs with whatever the editor and the touch-off left in turret 1, so
        // install() and touchOff() have to come before run().
        options.setup.tools = state.toolTable.turret(1).tools();
        options.channel1Text = file.readAll().toStdString();
        return runLatheProgram(options);
    }
};

TEST_F(UserFixture, ToolsFromTheEditorTouchedOffRunTheExamplesToTheirEnd)
{
    install(1, 2, "DCLNR2525M12_DX");
    install(5, 2, "GOLE_MGEHR2525_3_DX");
    install(6, 2, "FILET_SER2525M16_DX");
    // The catalogue drill is chosen first and its diameter then overwritten with 15, which the
    // check below finds in the installed tool.
    install(8, 1, "PUNTA_D10_N", QStringLiteral("15"));
    EXPECT_EQ(state.toolTable.turret(1).toolByNumber(8)->drillDiameter, 15.0);
    EXPECT_EQ(state.toolTable.turret(1).toolByNumber(1)->holderType, HolderType::esternoRadiale);
    // The turning, grooving and threading tools sit where the machine's
    // tools of their holder do: 45 mm off the axis, 85 mm out.
    for (int slot : {1, 5, 6})
        touchOff(slot, QStringLiteral("90"), QStringLiteral("85"));
    // The 90 typed for X is a diameter, so the tip lies at 45, while the 85 for Z is taken as it
    // is. Slot 8, the drill, is not touched off and keeps the position it was installed with.
    const LatheTool& rough = *state.toolTable.turret(1).toolByNumber(1);
    EXPECT_DOUBLE_EQ(rough.tipDx(), 45.0);
    EXPECT_DOUBLE_EQ(rough.tipDz(), 85.0);

    for (const char* example : {"sgrossatura_esterna.nc", "foratura1.nc"}) {
        const LatheRunReport report = run(example);
        EXPECT_EQ(report.status, "completed") << example;
        // Any alarm fails the test with its code and text, even when the program reached its end.
        for (const auto& alarm : report.alarms)
            ADD_FAILURE() << example << ": " << alarm.code << " " << alarm.text;
        // A program could complete while cutting air, so the volume removed from the stock is
        // checked as well.
        EXPECT_GT(report.stock.removedMm3, 100.0) << example << " cut nothing";
    }
}

}  // namespace
