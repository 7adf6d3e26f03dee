/*
 * Feeds the measuring panel the events a page would send and checks what it shows and what it asks
 * for. Input goes through a MeasureToolState, by applyEvent and setMeasurements; output comes back
 * through the Actions callbacks, which append to two vectors. That loop stays open: a recorded
 * mode does not change the state, so a test that needs a mode on must apply the event itself. Time
 * stands still until a test advances the manual clock.
 */
#include "app/milling/screens/MillingMeasurePanel.h"

#include "app/milling/machine/MillingMachineEvents.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::milling;
using Json = nlohmann::ordered_json;

namespace {

// The order of the members matters: view comes after clock and state, so it is destroyed before
// them, and field goes with it as its child. The raw pointers are therefore not deleted here.
struct Panel : ::testing::Test {
    core::ManualScheduler clock;
    MeasureToolState state;
    std::vector<std::optional<std::string>> modes;
    std::vector<std::string> commands;
    QWidget view;
    QLineEdit* field = nullptr;
    MillingMeasurePanel* panel = nullptr;

    Panel()
    {
        view.resize(1000, 600);
        field = new QLineEdit(&view);
        // At y 500 the field lies well below the panel, which sits at y 10.
        field->move(10, 500);
        MillingMeasurePanel::Actions a;
        a.setMode = [this](std::optional<std::string> m) { modes.push_back(m); };
        a.undo = [this] { commands.push_back("undo"); };
        a.clear = [this] { commands.push_back("clear"); };
        a.frontView = [this] { commands.push_back("front"); };
        a.remove = [this](int id) { commands.push_back("remove " + std::to_string(id)); };
        panel = new MillingMeasurePanel(state, std::move(a), clock, &view);
        // A child widget counts as visible only while its parent is shown, so without this every
        // isVisible check would be false.
        view.show();
        QApplication::processEvents();
    }
    // Looks the button up by object name and gives null when there is none.
    QToolButton* button(const char* name) const { return panel->findChild<QToolButton*>(name); }
    // A failed ASSERT here leaves only this helper, and the test goes on. Events are processed
    // after the click so that queued updates are done before the next check.
    void click(const char* name)
    {
        QToolButton* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(Panel, HiddenUntilThePageReportsAModeThenChipsCountAndCommands)
{
    EXPECT_FALSE(panel->isVisible()) << "measuring off: nothing shown";
    state.applyEvent(Json{{"type", "mode"}, {"mode", "depth"}, {"count", 0}});
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->y(), 10);
    // The division is in whole pixels: in the 1000 px view a panel 400 px wide would start at x
    // 300.
    EXPECT_EQ(panel->x(), (view.width() - panel->width()) / 2) << "centred across the top";

    // One chip per mode in the page's order, the current one marked.
    const std::vector<std::pair<const char*, QString>> chips = {{"distance", "fresa.measure_short_distance"},
                                                                {"depth", "fresa.measure_short_depth"},
                                                                {"diameter", "Ø"},
                                                                {"angle", "∠"},
                                                                {"radius", "R"},
                                                                {"tool", "T"}};
    for (const auto& [mode, label] : chips) {
        QToolButton* chip = button((std::string("measure_mode_") + mode).c_str());
        ASSERT_NE(chip, nullptr) << mode;
        EXPECT_EQ(chip->text(), label) << mode;
        EXPECT_EQ(chip->property("current").toBool(), std::string(mode) == "depth") << mode;
    }
    EXPECT_EQ(panel->findChild<QLabel*>("measureStatus")->text(), "fresa.measure_mode_depth · 0");
    EXPECT_FALSE(button("measure_clear")->isEnabled()) << "nothing to clear";

    // This event carries no mode; the status must keep depth and change only its number.
    state.applyEvent(Json{{"type", "count"}, {"count", 3}});
    QApplication::processEvents();
    EXPECT_EQ(panel->findChild<QLabel*>("measureStatus")->text(), "fresa.measure_mode_depth · 3");
    EXPECT_TRUE(button("measure_clear")->isEnabled());

    click("measure_mode_angle");
    click("measure_undo");
    click("measure_clear");
    click("measure_front");
    click("measure_close");
    click("measure_caliper");
    // The recorded angle did not reach the state, so depth is still on when close and the caliper
    // are clicked, and each of them asks for no mode.
    EXPECT_EQ(modes, (std::vector<std::optional<std::string>>{"angle", std::nullopt, std::nullopt}))
        << "a chip chooses its mode; close and the caliper switch measuring off";
    EXPECT_EQ(commands, (std::vector<std::string>{"undo", "clear", "front"}));
}

TEST_F(Panel, TheListShowsEachMeasureWithCopyAndRemoveForMeasuresWithAnId)
{
    state.applyEvent(Json{{"type", "mode"}, {"mode", "distance"}, {"count", 2}});
    // The second measure has no id, no label and an empty text, so it covers the missing remove
    // button, the title taken from the type and the copy text built from the lines.
    state.setMeasurements(
        {Json{{"id", 7}, {"label", "L1"}, {"lines", {"12.500 mm"}}, {"text", "L1 = 12.500 mm"}},
         Json{{"type", "diameter"}, {"lines", {"Ø 20.000", "C 5.000, 3.000"}}, {"text", ""}}});
    QApplication::processEvents();
    EXPECT_FALSE(panel->findChild<QWidget*>("measure_list")->isVisible());
    click("measure_list_toggle");
    ASSERT_TRUE(panel->listOpen());
    ASSERT_TRUE(panel->findChild<QWidget*>("measure_list")->isVisible());
    QStringList titles;
    for (auto* l : panel->findChildren<QLabel*>("measureRowLabel"))
        titles << l->text();
    EXPECT_EQ(titles, (QStringList{"L1", "diameter"})) << "without a label the type shows";
    EXPECT_EQ(panel->findChildren<QToolButton*>("measure_copy").size(), 2);
    ASSERT_EQ(panel->findChildren<QToolButton*>("measure_remove").size(), 1) << "only the measure with an id";
    panel->findChildren<QToolButton*>("measure_remove")[0]->click();
    // The removal is only recorded; both measures stay in the state, which is why index 1 below is
    // still the diameter.
    EXPECT_EQ(commands, std::vector<std::string>{"remove 7"});

    panel->findChildren<QToolButton*>("measure_copy")[1]->click();
    // With an empty text the two lines are joined by a spaced dot.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Ø 20.000  ·  C 5.000, 3.000"));
    EXPECT_TRUE(panel->findChild<QLabel*>("measureCopied")->isVisible());
    // The copied note runs on the scheduler, so 2000 ms pass here without any real waiting.
    clock.advance(core::Milliseconds(2000));
    EXPECT_FALSE(panel->findChild<QLabel*>("measureCopied")->isVisible());
    click("measure_copy_all");
    // One measure per line, each in the form its own copy button gives: the first uses its text,
    // "L1 = 12.500 mm", and not its bare line "12.500 mm".
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("L1 = 12.500 mm\nØ 20.000  ·  C 5.000, 3.000"));

    state.setMeasurements({});
    QApplication::processEvents();
    EXPECT_TRUE(panel->findChild<QLabel*>("measureEmpty"));
    EXPECT_FALSE(button("measure_copy_all")->isEnabled());
}

// Each case sends one key press and counts the mode requests it causes. Shift counts as a plain M.
TEST_F(Panel, TheMKeyTogglesMeasuringExceptInATextFieldOrWithCtrlAltOrMeta)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool inField;
        bool toggles;
    };
    const Case cases[] = {
        {"M", Qt::NoModifier, false, true},
        {"Shift+M", Qt::ShiftModifier, false, true},
        {"Ctrl+M", Qt::ControlModifier, false, false},
        {"Alt+M", Qt::AltModifier, false, false},
        {"M while typing", Qt::NoModifier, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the size below counts this key press alone.
        modes.clear();
        if (c.inField)
            field->setFocus();
        else
            field->clearFocus();
        QWidget* target = c.inField ? static_cast<QWidget*>(field) : &view;
        const QString before = field->text();
        QTest::keyClick(target, Qt::Key_M, c.modifiers);
        EXPECT_EQ(modes.size(), c.toggles ? 1u : 0u);
        if (c.toggles) {
            // The state is still off in each case because the request of the case before was only
            // recorded.
            EXPECT_EQ(modes[0], std::optional<std::string>("distance"))
                << "off: the first press switches it on";
        }
        if (c.inField) {
            EXPECT_EQ(field->text(), before + "m") << "the field gets its letter";
        }
    }
    // On: the key switches it off.
    state.applyEvent(Json{{"type", "mode"}, {"mode", "radius"}});
    // Drops what the last case left, so that the final comparison sees just the switching off.
    modes.clear();
    field->clearFocus();
    QTest::keyClick(&view, Qt::Key_M);
    EXPECT_EQ(modes, std::vector<std::optional<std::string>>{std::nullopt});
}
