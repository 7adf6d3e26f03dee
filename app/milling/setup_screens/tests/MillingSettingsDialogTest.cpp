/*
 * Drives the settings page through its widgets and checks what reaches the machine state, the
 * sound control and the recording viewer. The page tests go through open(), which shows the page
 * and settles queued work, then find widgets by object name, type or click, and read back the
 * state, the form or the snack bar. Sound goes to a fake that logs the calls made on it, so a test
 * can tell a value the page sent from one it merely showed. The last test needs no page and calls
 * the percent function directly.
 */
#include "app/milling/setup_screens/MillingSettingsDialog.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/milling/setup/MillingSoundControl.h"
#include "app/milling/setup_screens/SetupWidgets.h"
#include "app/milling/setup_screens/tests/SetupScreensFixture.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "app/viewer/settings_cards/ViewerSettingsCards.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <functional>
#include <vector>

namespace dorvilex::milling::setup_screens {
namespace {

// The workspace's sound record as the page sees it: load answers when told.
class FakeSound final : public setup::MillingSoundControl {
public:
    // The callback is queued instead of run, so the page stays in its not yet loaded state until a
    // test calls finishLoad.
    void load(std::function<void()> done) override { pending.push_back(std::move(done)); }
    bool enabled() const override { return on; }
    double volume() const override { return level; }
    void setEnabled(bool value) override
    {
        on = value;
        calls.push_back(value ? "on" : "off");
    }
    void setVolume(double value) override
    {
        level = value;
        // std::to_string writes six decimals, so the text is cut to four characters: 0.75 becomes
        // "0.750000" and is logged as "volume 0.75".
        calls.push_back("volume " + std::to_string(value).substr(0, 4));
    }
    // Writes the fields directly instead of through the setters, so the call log holds just what
    // the page asked for. The values are in place before the callbacks run, as the callbacks read
    // them back.
    void finishLoad(bool value, double volume)
    {
        on = value;
        level = volume;
        for (auto& done : pending)
            done();
        pending.clear();
    }

    bool on = true;
    double level = 0.7;
    std::vector<std::function<void()>> pending;
    std::vector<std::string> calls;
};

class MillingSettingsDialogTest : public testing::SetupScreensFixture {
protected:
    FakeSound sound;

    // The services come by value so that a missing sound can be filled in with the fake; a test
    // that passes its own services still gets it unless it set one.
    std::unique_ptr<MillingSettingsDialog> open(MillingSettingsServices services = {})
    {
        if (!services.sound)
            services.sound = &sound;
        auto page = std::make_unique<MillingSettingsDialog>(state, clock, services);
        page->resize(400, 1600);
        page->show();
        settle();
        return page;
    }
    // Selecting everything first makes the typed text replace the old. An empty text has no keys
    // to click, so Backspace deletes the selection instead.
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
};

TEST_F(MillingSettingsDialogTest, SavingAppliesTheFormAndTheUnitsAndThe3DPageFollows)
{
    auto page = open();
    type(child<QLineEdit>(*page, "machineName"), QStringLiteral("Officina 2"));
    type(child<QLineEdit>(*page, "slots"), QString());
    type(child<QLineEdit>(*page, "travelY"), QStringLiteral("450"));
    child<QCheckBox>(*page, "axisB")->setChecked(true);
    QTest::mouseClick(child<QWidget>(*page, "units")->findChild<QPushButton*>(QStringLiteral("second")),
                      Qt::LeftButton);
    settle();
    EXPECT_EQ(state.unitSystem(), MillingUnitSystem::metric) << "nothing before save";

    QTest::mouseClick(child<QPushButton>(*page, "settingsSave"), Qt::LeftButton);
    settle();
    const MillingMachineConfig& c = state.machineConfig();
    EXPECT_EQ(c.machineName, "Officina 2");
    // The slots field was emptied above: an empty field saves as 20, not as the 50 that a factory
    // reset puts into the form.
    EXPECT_EQ(c.maxTools, 20);
    EXPECT_EQ(c.travelY, 450.0);
    EXPECT_TRUE(c.hasBAxis);
    EXPECT_FALSE(c.hasAAxis);
    EXPECT_EQ(state.unitSystem(), MillingUnitSystem::inch);
    // The chosen display unit lives in the state; the unit inside the machine's configuration
    // stays metric.
    EXPECT_EQ(c.unitSystem, MillingUnitSystem::metric);
    EXPECT_EQ(page->snackBar()->message(), tr("fresa.st_saved"));
    // The fixture drops what the viewer recorded during set-up, so these counts cover opening the
    // page and one save.
    EXPECT_EQ(viewer.callsOf("setToolCount").size(), 1u);
    EXPECT_EQ(viewer.callsOf("setMachineFrame").size(), 1u);
}

TEST_F(MillingSettingsDialogTest, ZeroTravelAndAHugeSlotCountAreRefusedWithTheirBounds)
{
    auto page = open();
    type(child<QLineEdit>(*page, "travelZ"), QStringLiteral("0"));
    QTest::mouseClick(child<QPushButton>(*page, "settingsSave"), Qt::LeftButton);
    EXPECT_TRUE(page->snackBar()->isRefusal());
    EXPECT_TRUE(page->snackBar()->message().contains(QStringLiteral("5000")))
        << page->snackBar()->message().toStdString();
    // The travel is made valid again first, so the second refusal can come from the slot count
    // alone.
    type(child<QLineEdit>(*page, "travelZ"), QStringLiteral("300"));
    type(child<QLineEdit>(*page, "slots"), QStringLiteral("100000"));
    QTest::mouseClick(child<QPushButton>(*page, "settingsSave"), Qt::LeftButton);
    EXPECT_EQ(page->snackBar()->message(), core::tr(QStringLiteral("fresa.st_slotsRange"),
                                                    {{QStringLiteral("min"), QStringLiteral("1")},
                                                     {QStringLiteral("max"), QStringLiteral("100")}}));
    // The fixture's machine starts with a default configuration, so equality here shows that
    // neither refused save changed a field.
    EXPECT_EQ(state.machineConfig(), MillingMachineConfig{});
}

TEST_F(MillingSettingsDialogTest, FactoryResetFillsTheFormWithoutApplyingIt)
{
    // The configuration is applied before the page opens, because the form is filled from the
    // state at that time.
    MillingMachineConfig c = state.machineConfig();
    c.machineName = "Mia";
    c.maxTools = 12;
    c.hasAAxis = true;
    state.placement().applyMachineConfig(c);
    auto page = open();
    EXPECT_EQ(child<QLineEdit>(*page, "machineName")->text(), QStringLiteral("Mia"));
    QTest::mouseClick(child<QPushButton>(*page, "factoryReset"), Qt::LeftButton);
    settle();
    EXPECT_EQ(child<QLineEdit>(*page, "machineName")->text(), QStringLiteral("CNC Mill"));
    EXPECT_EQ(child<QLineEdit>(*page, "slots")->text(), QStringLiteral("50"));
    EXPECT_FALSE(child<QCheckBox>(*page, "axisA")->isChecked());
    EXPECT_EQ(state.machineConfig().machineName, "Mia");
    EXPECT_TRUE(sound.calls.empty()) << "the sound is not touched";
}

TEST_F(MillingSettingsDialogTest, SoundControlsActAtOnceAndShowTheLoadedValues)
{
    // Starts as off and is loaded as on, so the checked box below proves that the page took the
    // loaded value.
    sound.on = false;
    auto page = open();
    ASSERT_EQ(sound.pending.size(), 1u);
    sound.finishLoad(true, 0.7);
    auto* volumeValue = child<QLabel>(*page, "volumeValue");
    EXPECT_TRUE(child<QCheckBox>(*page, "soundEnabled")->isChecked());
    EXPECT_EQ(volumeValue->text(), QStringLiteral("70%"));
    auto* slider = child<QSlider>(*page, "volume");
    // Twenty steps make each one 5%: 0.7 is step 14, and one step further gives 15 / 20 = 0.75.
    EXPECT_EQ(slider->maximum(), 20);
    slider->setValue(slider->value() + 1);
    EXPECT_DOUBLE_EQ(sound.level, 0.75);
    EXPECT_EQ(volumeValue->text(), QStringLiteral("75%"));
    child<QCheckBox>(*page, "soundEnabled")->setChecked(false);
    // Switching the sound off hides the volume's row but keeps the level.
    EXPECT_TRUE(volumeValue->parentWidget()->isHidden());
    EXPECT_DOUBLE_EQ(sound.level, 0.75);
    // Loading leaves no entry in the log, and switching off sends no volume of its own.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"volume 0.75", "off"}));
}

TEST_F(MillingSettingsDialogTest, TheSharedViewerCardsAreBuiltOnTheRealSettings)
{
    // Declared before the page, so it is destroyed after the page that was given its address.
    core::SpaceMouseSettings spaceMouse(prefs.store());
    MillingSettingsServices services;
    services.viewer = &viewer::viewerSettings(prefs.store());
    services.spaceMouse = &spaceMouse;
    auto page = open(services);
    EXPECT_EQ(page->findChildren<viewer::SpaceMouseSettingsCard*>().size(), 1);
    EXPECT_EQ(page->findChildren<viewer::GraphicsSettingsCard*>().size(), 1);
    EXPECT_EQ(page->findChildren<viewer::MachineViewSettingsCard*>().size(), 1);
}

TEST(MillingSettingsPercent, VolumeIsRoundedToAWholePercent)
{
    EXPECT_EQ(millingVolumePercent(0.7), QStringLiteral("70%"));
    EXPECT_EQ(millingVolumePercent(0.456), QStringLiteral("46%"));
    EXPECT_EQ(millingVolumePercent(1.0), QStringLiteral("100%"));
}

}  // namespace
}  // namespace dorvilex::milling::setup_screens
