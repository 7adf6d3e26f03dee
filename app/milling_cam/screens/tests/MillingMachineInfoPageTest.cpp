// The machine information page: what it says of the configuration and of
// the live state, and that it follows the machine.

#include "app/milling_cam/screens/MillingMachineInfoPage.h"

#include "app/milling/machine/MillingState.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"
#include "tests/support/TextFits.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace dorvilex::milling_cam {
namespace {

// The state is built on the clock inside services, so services must stay declared before it.
struct InfoFixture : ::testing::Test {
    dorvilex::testing::TestServices services;
    milling::MillingState state{services.clock};

    // Sections are found by their key because the translator used here hands keys back. The
    // pointer leads into the given vector, so that vector must be kept in a variable; null means
    // the section is not there, which some tests expect.
    const InfoSection* section(const std::vector<InfoSection>& all, const char* title)
    {
        for (const InfoSection& s : all)
            if (s.title == QLatin1String(title))
                return &s;
        return nullptr;
    }
    // The section is read without a check, so it must not be null. A null result means no row has
    // that label.
    const InfoRow* row(const InfoSection* s, const QString& label)
    {
        for (const InfoRow& r : s->rows)
            if (r.label == label)
                return &r;
        return nullptr;
    }
};

TEST_F(InfoFixture, AFifthAxisWithoutAFourthShowsOnlyTheBRowAndNoRotaryPositions)
{
    // The configuration is changed on a copy and applied whole, so every other setting stays as it
    // was.
    milling::MillingMachineConfig c = state.machineConfig();
    c.hasAAxis = false;
    c.hasBAxis = true;
    state.placement().applyMachineConfig(c);
    const auto all = machineInfoSections(state, services);
    const InfoSection* axes = section(all, "fresa.inf_axes");
    ASSERT_NE(axes, nullptr);
    ASSERT_NE(row(axes, QStringLiteral("fresa.inf_axisB")), nullptr);
    EXPECT_EQ(row(axes, QStringLiteral("fresa.inf_axisB"))->value, QStringLiteral("fresa.inf_present"));
    EXPECT_EQ(row(axes, QStringLiteral("fresa.inf_axisA")), nullptr);
    const InfoSection* pos = section(all, "fresa.inf_axisPos");
    ASSERT_NE(pos, nullptr);
    // The B position is missing too, although the B axis is present: without an A axis the page
    // lists no rotary position.
    EXPECT_EQ(row(pos, QStringLiteral("A")), nullptr);
    EXPECT_EQ(row(pos, QStringLiteral("B")), nullptr);
    EXPECT_EQ(pos->rows.size(), 4u) << "X, Y, Z and homed";
}

TEST_F(InfoFixture, TheSpindleShowsItsSpeedWithTheOverrideOnlyWhileItTurns)
{
    state.spindle().setSpeed(8000);
    // The override is a percentage: 8000 at 50 gives the 4000 rpm expected once the spindle turns.
    // While it stands still, neither number may show.
    state.spindle().setSpindleOverride(50);
    const auto stopped = machineInfoSections(state, services);
    const InfoRow* r = row(section(stopped, "fresa.inf_currentState"), QStringLiteral("fresa.inf_spindle"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value, QStringLiteral("fresa.inf_stopped"));
    EXPECT_EQ(r->color, QColor(0x55, 0x66, 0x77));
    state.spindle().startCW();
    // The sections are a snapshot of the state at the call, so they are built again after the
    // start, and r is pointed into the new list.
    const auto running = machineInfoSections(state, services);
    r = row(section(running, "fresa.inf_currentState"), QStringLiteral("fresa.inf_spindle"));
    EXPECT_EQ(r->value, QStringLiteral("4000 rpm"));
    EXPECT_EQ(r->color, QColor(0x44, 0xDD, 0x88));
    EXPECT_EQ(row(section(running, "fresa.inf_currentState"), QStringLiteral("fresa.inf_activeTool"))->value,
              QStringLiteral("fresa.inf_none"));
    EXPECT_EQ(row(section(running, "fresa.inf_currentState"), QStringLiteral("fresa.inf_coordSystem"))->value,
              QStringLiteral("G21 — mm"));
}

TEST_F(InfoFixture, WorkOffsetsMarkTheActiveOneAndAlarmsComeOnlyWhenThereAreSome)
{
    // Index 1 is G55 and index 0 is G54, matching the row numbers checked below.
    state.placement().setWorkOffset(1, 10.0, -5.5, 0.0);
    state.workOffsets().setActive(1);
    auto all = machineInfoSections(state, services);
    EXPECT_EQ(section(all, "fresa.inf_activeAlarms"), nullptr);
    // The work offsets follow the axis positions directly.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        if (all[i].title == QLatin1String("fresa.inf_axisPos")) {
            EXPECT_EQ(all[i + 1].title, QStringLiteral("fresa.inf_workOffsets"));
        }
    }
    const InfoSection* work = section(all, "fresa.inf_workOffsets");
    ASSERT_NE(work, nullptr);
    ASSERT_GE(work->rows.size(), 2u);
    EXPECT_EQ(work->rows[1].label, QStringLiteral("G55 ←"));
    // Each coordinate is written with three decimals, so -5.5 reads Y-5.500.
    EXPECT_EQ(work->rows[1].value, QStringLiteral("X10.000  Y-5.500  Z0.000"));
    EXPECT_EQ(work->rows[1].color, QColor(0x44, 0xDD, 0x88));
    EXPECT_EQ(work->rows[0].label, QStringLiteral("G54"));
    EXPECT_EQ(work->rows[0].color, QColor(0x88, 0x99, 0xAA));

    state.machineStatus().raisePanelAlarm("EMERGENCY STOP");
    // Assigning the new list ends the life of the old rows, so work must not be used from here on.
    all = machineInfoSections(state, services);
    const InfoSection* alarms = section(all, "fresa.inf_activeAlarms");
    ASSERT_NE(alarms, nullptr);
    ASSERT_EQ(alarms->rows.size(), 1u);
    EXPECT_TRUE(alarms->rows[0].value.contains(QStringLiteral("EMERGENCY STOP")));
}

TEST_F(InfoFixture, ThePageFollowsTheMachine)
{
    MillingMachineInfoPage page(services, state);
    // Asks the page for its sections at each call, so the second check sees what the page holds by
    // then.
    const auto activeTool = [&] {
        for (const InfoSection& s : page.sections())
            for (const InfoRow& r : s.rows)
                if (r.label == QLatin1String("fresa.inf_activeTool"))
                    return r.value;
        return QString();
    };
    EXPECT_EQ(activeTool(), QStringLiteral("fresa.inf_none"));
    // The number is set first and changed() called after it, so whoever listens reads 12 and not
    // the tool before.
    state.toolManager().restoreActive(12);
    state.toolManager().changed();
    EXPECT_EQ(activeTool(), QStringLiteral("T12"));
}

// In the mill's right panel (a quarter of a 1280 px window) every row reads
// whole, in the languages with the longest texts and right to left.
TEST_F(InfoFixture, EveryRowReadsWholeInTheNarrowRightPanel)
{
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    // Real texts replace the bare keys here, since only they have the lengths that the narrow
    // panel must hold.
    services.services().translator
        = [&l10n](const QString& key, const core::TrArgs& args) { return l10n.translate(key, args); };
    // Negative values with many digits make the row long: X-123.456  Y-78.900  Z-45.250.
    state.placement().setWorkOffset(1, -123.456, -78.9, -45.25);
    for (const char* language : {"it", "en", "de", "ru", "ar"}) {
        l10n.load(QString::fromLatin1(language), false);
        // The page is built only after the language has settled, so its texts are not left over
        // from the previous pass.
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        QWidget host;
        // Set on the host before the page is added, so that the page inherits the direction.
        host.setLayoutDirection(QLatin1String(language) == QLatin1String("ar") ? Qt::RightToLeft
                                                                               : Qt::LeftToRight);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new MillingMachineInfoPage(services, state);
        layout->addWidget(page);
        // A quarter of 1280 is 320.
        host.resize(320, 700);
        host.show();
        QApplication::processEvents();
        // The clipped texts are joined into one string, so a failure prints which rows were cut
        // and not just how many.
        EXPECT_EQ(dorvilex::testing::clippedTexts(page).join(QLatin1Char('\n')).toStdString(), "")
            << language;
        // The section titles are spaced out, but never the joined letters of Arabic.
        const QString machine = l10n.translate(QStringLiteral("fresa.inf_machine")).toUpper();
        // The title is recognised by its upper-cased text. Arabic has no capitals, so there the
        // translation is compared unchanged.
        QLabel* title = nullptr;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text() == machine)
                title = l;
        ASSERT_NE(title, nullptr) << language;
        // Fonts keep their spacing in 1/64 px steps.
        EXPECT_NEAR(title->font().letterSpacing(), machine.isRightToLeft() ? 0.0 : 1.2, 0.05) << language;
    }
}

}  // namespace
}  // namespace dorvilex::milling_cam
