/*
 * Checks the settings page against the three things it writes to: the stored view settings, the
 * machine state and the audio service. The fixture opens the page on all three, and the tests work
 * its controls by object name, then read the value back from where it should have landed. Changes
 * also run the other way, from settings or state to an open page. Questions are answered by the
 * fixture and notices expire on a manual clock. The last test lays the page out in a narrow scroll
 * area for several languages.
 */
#include "app/lathe/setup_screens/LatheSettingsPage.h"
#include "app/core/audio/tests/RecordedAudio.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TextFits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::lathe::setup_screens {
namespace {

TEST(LatheSettings, SlotChoicesAndPercentages)
{
    // A count outside the usual ten is inserted in its sorted place, so 7 gives eleven entries and
    // 0 comes first; 12 is already among them and adds none.
    EXPECT_EQ(turretSlotChoices(7), (std::vector<int>{4, 6, 7, 8, 10, 12, 16, 20, 24, 32, 40}));
    EXPECT_EQ(turretSlotChoices(0).front(), 0);
    EXPECT_EQ(turretSlotChoices(12).size(), 10u);
    EXPECT_EQ(hudPercent(0.85), "85%");
    EXPECT_EQ(volumePercent(0.7), "70%");
    // 0.456 is 45.6 percent, which rounding would show as 46%.
    EXPECT_EQ(volumePercent(0.456), "45%") << "the volume is truncated";
}

// The RecordedAudio base is constructed before the members below, so what it provides is ready
// when they are initialised.
class SettingsPageTest : public ::testing::Test, protected core::testing::RecordedAudio {
protected:
    core::ManualScheduler clock;
    lathe::ViewSettings settings{store};
    LatheState state{clock};
    int confirmations = 0;
    // Read each time the page asks, so a test can change the reply while the page is open.
    bool answer = true;

    std::unique_ptr<LatheSettingsPage> open()
    {
        // The viewer and SpaceMouse services stay unset here; the layout test fills them in
        // itself.
        LatheSettingsServices s;
        s.clock = &clock;
        s.viewSettings = &settings;
        s.audio = &audio;
        auto page = std::make_unique<LatheSettingsPage>(state, s);
        page->confirm = [this](const QString&, const QString&) {
            ++confirmations;
            return answer;
        };
        page->resize(380, 1600);
        page->show();
        return page;
    }

    template <class T>
    static T* child(QWidget& w, const char* name)
    {
        return w.findChild<T*>(QLatin1String(name));
    }

    // Returns the click sounds recorded since the previous call and empties the whole recording,
    // other calls included. Call it once before an action to drop earlier sounds, then again to
    // count those of the action.
    std::vector<std::string> clicks()
    {
        std::vector<std::string> out;
        for (const std::string& c : rec.calls)
            if (c.find(".play=click") != std::string::npos)
                out.push_back(c);
        rec.calls.clear();
        return out;
    }
};

TEST_F(SettingsPageTest, SwitchesAndTheHudScaleAreStoredAtOnce)
{
    auto page = open();
    auto* grid = child<QCheckBox>(*page, "switch_4");
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isChecked());
    int notified = 0;
    // Counts the notifications while in scope; the test asks for at least one, not an exact
    // number.
    core::Subscription sub(settings, [&] { ++notified; });
    grid->click();
    EXPECT_FALSE(settings.grid);
    EXPECT_GE(notified, 1);
    // A second settings object on the same store sees only what was written there, not what the
    // first one holds in memory.
    lathe::ViewSettings stored(store);
    stored.load();
    EXPECT_FALSE(stored.grid) << "stored the moment it changed";

    // The slider works in steps up to 4, and step 1 stands for a scale of 0.85.
    auto* hud = child<QSlider>(*page, "hudScale");
    EXPECT_EQ(hud->maximum(), 4);
    hud->setValue(1);
    EXPECT_DOUBLE_EQ(settings.hudScale, 0.85);
    EXPECT_EQ(child<QLabel>(*page, "hudValue")->text(), "85%");

    // The control panel flips the section view: the page follows.
    settings.sectionView = true;
    // The field was assigned directly, so this call is what tells the page to read the settings
    // again.
    settings.notifyListeners();
    EXPECT_TRUE(child<QCheckBox>(*page, "switch_8")->isChecked());
}

TEST_F(SettingsPageTest, MaterialUnitsAndXModeGoToTheMachineAndTheLaunchDefaults)
{
    // The list has no entry for this material, so the page must show its first one without writing
    // that back to the machine.
    state.mounting.setMaterialType(1, WorkpieceMaterialType::plasticRed);
    auto page = open();
    auto* material = child<QComboBox>(*page, "material");
    EXPECT_EQ(material->count(), 9);
    EXPECT_EQ(material->currentIndex(), 0) << "a coloured plastic shows as steel";
    EXPECT_EQ(state.rig(1).stock.material, WorkpieceMaterialType::plasticRed) << "and the machine keeps it";
    // The signal is emitted by hand with the index a user would pick. This does not move the box's
    // current index, so the handler has to work from the argument.
    material->activated(2);
    EXPECT_EQ(state.rig(1).stock.material, WorkpieceMaterialType::brass);
    EXPECT_EQ(settings.defaultMaterial, WorkpieceMaterialType::brass);

    child<QComboBox>(*page, "units")->activated(1);
    EXPECT_EQ(state.unitSystem(), UnitSystem::inch);
    EXPECT_EQ(settings.defaultUnitSystem, UnitSystem::inch);
    child<QComboBox>(*page, "xMode")->activated(1);
    EXPECT_FALSE(state.xIsDiametral());
    EXPECT_FALSE(settings.xIsDiametral);

    // Restoring touches the view settings only, after asking.
    answer = false;
    // The refused question still counts, which is why two are expected after the second call.
    page->restoreDefaults();
    EXPECT_EQ(settings.defaultMaterial, WorkpieceMaterialType::brass) << "cancelled";
    answer = true;
    page->restoreDefaults();
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(settings.defaultMaterial, WorkpieceMaterialType::steel);
    EXPECT_FALSE(settings.xIsDiametral) << "the X mode stays";
    EXPECT_EQ(state.rig(1).stock.material, WorkpieceMaterialType::brass) << "the machine keeps its material";
    EXPECT_EQ(child<QComboBox>(*page, "xMode")->currentIndex(), 1);
    EXPECT_FALSE(page->notice().isEmpty());
    // The notice is gone once 4100 ms have passed on the manual clock.
    clock.advance(core::Milliseconds(4100));
    EXPECT_TRUE(page->notice().isEmpty());
}

TEST_F(SettingsPageTest, TurretSlotsKeepTheToolsAndChannelTwoShowsWithASubSpindle)
{
    // Seven slots is not a usual count, so the first list has eleven entries; channel 2 starts
    // with none.
    state.tooling.setTurretSizes(7, 0);
    auto page = open();
    auto* slots1 = child<QComboBox>(*page, "slots1");
    EXPECT_EQ(slots1->count(), 11);
    EXPECT_EQ(slots1->currentText(), "7 posti");
    EXPECT_TRUE(child<QComboBox>(*page, "slots2")->parentWidget()->isHidden());
    // findData turns the slot count into its index, because the position of 12 depends on the
    // extra entry for 7.
    slots1->activated(slots1->findData(12));
    EXPECT_EQ(state.rig(1).turretSize, 12);
    EXPECT_EQ(state.rig(2).turretSize, 0);
    // The page is already open here, so it has to show the second row by following the state.
    state.mounting.setTailstockType(TailstockType::subSpindle);
    auto* slots2 = child<QComboBox>(*page, "slots2");
    EXPECT_FALSE(slots2->parentWidget()->isHidden());
    EXPECT_EQ(slots2->currentText(), "0 posti");
    EXPECT_EQ(slots2->itemData(0).toInt(), 0) << "the current count first in its list";
}

TEST_F(SettingsPageTest, SoundRowsFollowTheServiceAndClickOnce)
{
    // The service is started and its sound switched off before the page opens, so the page must
    // pick up the silent state.
    audio.init();
    ASSERT_TRUE(audioReady());
    audio.setLatheSoundEnabled(false);
    auto page = open();
    auto* sound = child<QCheckBox>(*page, "soundEnabled");
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->isChecked());
    EXPECT_TRUE(child<QSlider>(*page, "masterVolume")->parentWidget()->isHidden())
        << "no volume while silent";
    // Drops the sounds recorded so far, so that the next count covers the switch alone.
    clicks();
    sound->click();
    EXPECT_TRUE(audio.isEnabled());
    EXPECT_EQ(clicks().size(), 1u);
    auto* volume = child<QSlider>(*page, "masterVolume");
    EXPECT_FALSE(volume->parentWidget()->isHidden());
    // The slider counts in thousandths: 456 is 0.456, shown cut to 45%.
    volume->setValue(456);
    EXPECT_EQ(child<QLabel>(*page, "volumeValue")->text(), "45%");
    EXPECT_TRUE(clicks().empty()) << "no click while dragging";
    // Emitted by hand as the end of a drag, the moment at which the single click is due.
    volume->sliderReleased();
    EXPECT_EQ(clicks().size(), 1u);
}

TEST_F(SettingsPageTest, ResettingTheSimulatorAsksFirst)
{
    auto page = open();
    // With the question refused no notice may appear, so the notice shows whether the reset went
    // ahead.
    answer = false;
    page->resetSimulator();
    EXPECT_TRUE(page->notice().isEmpty());
    answer = true;
    page->resetSimulator();
    EXPECT_FALSE(page->notice().isEmpty());
    EXPECT_EQ(confirmations, 2);
}

// The page in the lathe's side panel: a scroll area a quarter of the window
// wide and never narrower than 240 px, which does not scroll sideways. Every
// card, the viewer's too, takes that width and its texts wrap inside it.
TEST_F(SettingsPageTest, EveryCardFitsTheSidePanelInEveryDirection)
{
    // Real texts are loaded because wrapping and clipping depend on their length.
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    core::SpaceMouseSettings spaceMouse(store);
    for (const char* language : {"it", "en", "ar"}) {
        l10n.load(QString::fromLatin1(language), false);
        // The texts must be in place before the page is built and measured.
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        // The direction applies to the whole application, so it is set back after the loops for
        // the tests that follow.
        QApplication::setLayoutDirection(QLatin1String(language) == QLatin1String("ar") ? Qt::RightToLeft
                                                                                        : Qt::LeftToRight);
        for (const int width : {240, 320}) {
            LatheSettingsServices s;
            s.clock = &clock;
            s.viewSettings = &settings;
            s.audio = &audio;
            s.viewer = &viewer::viewerSettings(store);
            s.spaceMouse = &spaceMouse;
            QScrollArea panel;
            panel.setObjectName(QStringLiteral("setupSideSlot"));
            panel.setWidgetResizable(true);
            panel.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            panel.setFrameShape(QFrame::NoFrame);
            // The scroll area takes ownership of the page and deletes it at the end of each pass.
            panel.setWidget(new LatheSettingsPage(state, s));
            panel.resize(width, 700);
            panel.show();
            // Layout runs through posted events, and wrapping text can change heights and post
            // more, so the queue is worked through several times before measuring.
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            const QWidget* viewport = panel.viewport();
            QStringList outside = dorvilex::testing::sidewaysOverflow(&panel);
            for (const QWidget* card : viewport->findChildren<QWidget*>()) {
                const QString name = card->objectName();
                // The comparison is case-sensitive, so the plain settingsCard does not match the
                // suffix and needs its own test.
                if (name != QLatin1String("settingsCard") && !name.endsWith(QLatin1String("SettingsCard")))
                    continue;
                const QRect r(card->mapTo(viewport, QPoint(0, 0)), card->size());
                // QRect::right() is left + width - 1: a card 240 px wide at 0 ends at 239 and fits
                // a 240 px viewport, while 240 is already outside.
                if (r.left() < 0 || r.right() >= viewport->width())
                    outside << QStringLiteral("%1 at %2..%3").arg(name).arg(r.left()).arg(r.right());
            }
            // Comparing the joined list with an empty text makes a failure print each offending
            // widget.
            EXPECT_EQ(outside.join('\n').toStdString(), "") << language << " at " << width << " px";
            EXPECT_EQ(dorvilex::testing::clippedTexts(panel.widget()).join('\n').toStdString(), "")
                << language << " at " << width << " px";
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace dorvilex::lathe::setup_screens
