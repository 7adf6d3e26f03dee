// The workholding set-up panel on the real machine model: opening on the
// machine's set-up, the typed fields, the options and work offsets, and the
// Apply that asks before it discards a work offset's X and Y.

#include "app/lathe/setup_screens/WorkholdingSetupPanel.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup_screens/ChuckFacePainter.h"
#include "app/lathe/setup_screens/ChuckSchematicPainter.h"
#include "app/lathe/setup_screens/JawCarousel.h"
#include "app/lathe/setup_screens/SetupRows.h"
#include "app/ui/widgets/NumberFields.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::lathe::setup_screens {
namespace {

// The jaw at 9 o'clock, halfway along its length, on a 180 px face of a
// Ø160 chuck; the jaw's inner face sits on the gripped radius.
QColor jawColour(const ChuckFacePainter& painter, double gripRadiusPx)
{
    // The chuck's radius in pixels: 0.44 x 180 = 79.2. For a Ø160 chuck that stands for 80 mm, or
    // 0.99 px per mm.
    const double R = 0.44 * 180;
    QImage image(180, 180, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(p, QSizeF(180, 180));
    p.end();
    // Goes left from the centre, past the jaw's inner face and 0.14 R (about 11 px) into the jaw.
    // With a gripped radius of 19.8 px that is 90 - 30.9, so pixel 59.
    return image.pixelColor(qRound(90 - (gripRadiusPx + 0.14 * R)), 90);
}

TEST(ChuckFacePainter, JawsTurnOrangeOutsideTheGripRangeAndRepaintOnlyForNewInputs)
{
    // Ø4 lies below the minimum grip of 8. The radius passed for the probe is 4 mm, half of that
    // minimum and not half of the part, because the jaws stop closing there.
    const QColor outside = jawColour(ChuckFacePainter(160, 4, 8, 108), 4.0 * 0.44 * 180 / 80);
    EXPECT_GT(outside.red(), outside.blue() + 60) << "orange below the minimum grip";
    // Ø40 lies between 8 and 108, so the jaws close on the part's own radius of 20 mm.
    const QColor inside = jawColour(ChuckFacePainter(160, 40, 8, 108), 20.0 * 0.44 * 180 / 80);
    EXPECT_GT(inside.blue(), inside.red() + 60) << "blue within the range";

    const ChuckFacePainter a(160, 40, 8, 108);
    EXPECT_FALSE(ChuckFacePainter(160, 40, 8, 108).shouldRepaint(a));
    EXPECT_TRUE(ChuckFacePainter(160, 41, 8, 108).shouldRepaint(a));
    EXPECT_TRUE(ChuckFacePainter(200, 40, 8, 108).shouldRepaint(a));
}

TEST(ChuckSchematicPainter, ThePartKeepsItsHeightBoundsAndTheExampleNeverRepaints)
{
    const QSizeF size(260, 160);  // chuck half-height (160 - 36) * 0.68 = 84.32
    EXPECT_DOUBLE_EQ(ChuckSchematicPainter::example().partRadius(size), 84.32 * 100 / 200);
    // A part of 1 on a chuck of 200 would come to 84.32 / 200 = 0.42 px; the lower bound lifts it
    // to 5.
    EXPECT_DOUBLE_EQ(ChuckSchematicPainter(70, 45, 110, 1, 200).partRadius(size), 5.0);
    // 900 on 200 would be 4.5 times the chuck's half-height, so it is held at that half-height.
    EXPECT_DOUBLE_EQ(ChuckSchematicPainter(70, 45, 110, 900, 200).partRadius(size), 84.32);
    // A height of 30 is less than the 36 px taken off it, which makes the half-height negative.
    // The lower bound must still win, or the radius would turn negative too.
    EXPECT_DOUBLE_EQ(ChuckSchematicPainter(70, 45, 110, 100, 200).partRadius(QSizeF(260, 30)), 5.0);
    // The example stays as it is even against a painter with wholly different values.
    EXPECT_FALSE(ChuckSchematicPainter::example().shouldRepaint(ChuckSchematicPainter(1, 1, 1, 1, 1)));
    // Zero lengths draw without dividing by zero.
    QImage image(260, 160, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    ChuckSchematicPainter(0, 0, 0, 0, 0).paint(p, QSizeF(260, 160));
    ChuckSchematicPainter::example().paint(p, QSizeF(260, 160));
    p.end();
    // The chuck body's top edge on the example: grey, not the white ground.
    EXPECT_LT(image.pixelColor(40, 12).lightness(), 240);
}

struct WorkholdingSetupPanelTest : ::testing::Test {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    LatheState state{clock};
    std::vector<QString> asked;
    std::vector<QString> toasts;
    // The confirm hook reads this each time it is called, so a test can change its answer while
    // the panel is open.
    bool answer = true;
    int openedOffsets = 0;
    // No value stands for having no preset list at all, which is different from a list without
    // entries.
    std::optional<std::vector<WorkholdingSetupPanel::PresetRow>> presets;
    std::vector<std::string> deleted;
    // What the 3D page was sent, in order.
    std::vector<std::string> sent;
    struct SavedPreset {
        JawBoreMode mode;
        JawConfiguration configuration;
        double diameter;
    };
    std::vector<SavedPreset> savedPresets;

    std::unique_ptr<WorkholdingSetupPanel> open()
    {
        WorkholdingSetupPanel::Hooks h;
        // Takes the place of the modal question: it notes the title and answers at once, so no
        // dialog can block the test.
        h.confirm = [this](QWidget*, const QString& title, const QString&, const QString&) {
            asked.push_back(title);
            return answer;
        };
        h.toast = [this](const QString& m) { toasts.push_back(m); };
        h.openWorkOffsets = [this] { ++openedOffsets; };
        h.presets = [this] { return presets; };
        h.jawKitChanged = [this](int k) { sent.push_back("kit " + std::to_string(k)); };
        h.jawKit2Changed = [this](int k) { sent.push_back("kit2 " + std::to_string(k)); };
        // The conversion to int drops decimals, so the log tells 30 from 28 but not 30.2 from 30.
        h.gripDiameterChanged = [this](double d) { sent.push_back("grip " + std::to_string(int(d))); };
        h.chuck2GripDiameterChanged = [this](double d) { sent.push_back("grip2 " + std::to_string(int(d))); };
        h.workpieceZOffsetChanged = [this](double z) { sent.push_back("z " + std::to_string(int(z))); };
        h.workpieceZOffset2Changed = [this](double z) { sent.push_back("z2 " + std::to_string(int(z))); };
        h.clearGripMemory = [this] { sent.emplace_back("clear"); };
        h.workpieceRemoved = [this] { sent.emplace_back("removed"); };
        h.deletePreset = [this](const std::string& id) { deleted.push_back(id); };
        h.savePreset = [this](JawBoreMode mode, const JawConfiguration& c, double d) {
            savedPresets.push_back({mode, c, d});
        };
        auto p = std::make_unique<WorkholdingSetupPanel>(state, h);
        p->resize(420, 900);
        p->show();
        p->activateWindow();
        // Typing needs keyboard focus, and that needs an active window; being visible would not be
        // enough.
        EXPECT_TRUE(QTest::qWaitForWindowActive(p.get()));
        return p;
    }
    // The panel on its jaws tab, the machine holding a part of that size.
    std::unique_ptr<WorkholdingSetupPanel> openOnJaws(double diameter, double length)
    {
        // The machine gets its part before the panel opens, because the panel takes its starting
        // values from the machine at that moment.
        state.mounting.setWorkpiece(diameter, length);
        auto p = open();
        p->showTab(WorkholdingSetupPanel::jawsTab);
        return p;
    }

    // Finds a widget by object name and type and reports a missing one by name. Call it again
    // after a step that may rebuild part of the panel, since an older pointer may no longer be
    // valid. For a widget that should be absent the tests use findChild() directly.
    template <typename T>
    static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Selecting everything first makes the keys replace the old value instead of adding to it, and
    // Return commits the entry.
    static void type(ui::UnitNumberField* f, const QString& s)
    {
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, s);
        QTest::keyClick(f, Qt::Key_Return);
    }
};

TEST_F(WorkholdingSetupPanelTest, TypedValuesAreClampedAndTheAdvisorFollows)
{
    auto p = open();
    auto* grip = child<ui::UnitNumberField>(*p, "gripLength");
    ASSERT_TRUE(grip);
    type(grip, QStringLiteral("300"));
    // Both the draft and the field must show the limit of 200: correcting only the draft would
    // leave 300 on the screen.
    EXPECT_EQ(p->draft().main.gripLength, 200.0) << "the model's range, shown";
    EXPECT_EQ(grip->value(), 200.0);

    auto* work = child<ui::UnitNumberField>(*p, "chuckWorkDiameter");
    ASSERT_TRUE(work);
    type(work, QStringLiteral("1"));
    EXPECT_EQ(p->draft().chuckSizeIndex, 9);
    // This fixture sets up no LocalizationProvider, so texts are compared by their keys.
    EXPECT_EQ(p->advisorStatus(), QStringLiteral("⚠ lathe.ck_partOutOfRange"));
    type(work, QStringLiteral("338"));
    EXPECT_TRUE(child<QLabel>(*p, "overtravelNotice")->isVisibleTo(p.get()));
    // Back to an ordinary diameter: the chuck size follows it down from index 9 to 2 and the
    // notice disappears, so neither sticks after an extreme entry.
    type(work, QStringLiteral("60"));
    EXPECT_EQ(p->draft().chuckSizeIndex, 2);
    EXPECT_FALSE(child<QLabel>(*p, "overtravelNotice")->isVisibleTo(p.get()));
    EXPECT_TRUE(p->legend().startsWith(QStringLiteral("L1 = 125 mm  (lathe.chuck_labelBody)")));
}

TEST_F(WorkholdingSetupPanelTest, ReopeningStartsFromTheMachinesPart)
{
    // Opened before the machine gets its new part, so only reopen() can bring the new values into
    // the draft and the fields.
    auto p = open();
    WorkpieceOptions o;
    o.gripLength = 40.0;
    state.mounting.setWorkpiece(50.0, 190.0, o);
    p->reopen();
    EXPECT_EQ(p->draft().main.diameter, 50.0);
    // The length less the grip: 190 - 40 = 150.
    EXPECT_EQ(p->draft().main.overhang, 150.0);
    EXPECT_EQ(p->draft().mountedDiameter, 50.0);
    EXPECT_EQ(child<ui::UnitNumberField>(*p, "chuckWorkDiameter")->value(), 50.0);
    EXPECT_EQ(child<ui::UnitNumberField>(*p, "diameter")->value(), 50.0);
    EXPECT_EQ(child<ui::UnitNumberField>(*p, "gripLength")->value(), 40.0);
}

TEST_F(WorkholdingSetupPanelTest, ApplyAsksBeforeDiscardingTheOffsetsXAndY)
{
    // X is 2 and not zero, which gives Apply something to discard and so a reason to ask.
    state.tooling.setWorkOffset(0, Point3{2.0, 0.0, -300.0});
    auto p = open();
    answer = false;
    EXPECT_FALSE(p->apply());
    ASSERT_EQ(asked.size(), 1u);
    // After a refusal nothing may have changed: the offset keeps its X and no toast claims
    // success.
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[0].offset.x, 2.0);
    EXPECT_TRUE(toasts.empty());

    answer = true;
    child<QPushButton>(*p, "applySetup")->click();
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[0].offset.x, 0.0);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].contains(QStringLiteral("Offset: G54")));
    // Nothing left to discard: the next Apply does not ask.
    p->apply();
    // The count is still the two earlier questions. It is what proves the point, since the hook
    // would have said yes to a third.
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(WorkholdingSetupPanelTest, TheWorkOffsetTabActsOnTheChosenChannelAtOnce)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    // Set before the panel opens, and different from channel 1's G54, so that the two channels
    // cannot be mistaken for each other.
    state.rig(2).workOffsets.selectByNumber(56);
    auto p = open();
    p->showTab(WorkholdingSetupPanel::wcsTab);
    auto* combo = child<QComboBox>(*p, "wcsChoice");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("G54"));
    child<QPushButton>(*p, "wcsChannel1")->click();
    // Looked up again after the change of channel instead of using the earlier pointer.
    combo = child<QComboBox>(*p, "wcsChoice");
    EXPECT_EQ(combo->currentText(), QStringLiteral("G56")) << "channel 2 opens on its own active offset";
    // Emitting the signal runs the panel's handler as a user's choice would. Index 4 is G57, so
    // G54 is at index 1 and one other entry comes before it.
    combo->activated(4);  // G57
    EXPECT_EQ(state.rig(2).workOffsets.active().name, "G57");
    // Channel 1 keeps G54: the choice reaches only the chosen channel's rig, and without any
    // Apply.
    EXPECT_EQ(state.rig(1).workOffsets.active().name, "G54");
    child<QPushButton>(*p, "openWorkOffsets")->click();
    EXPECT_EQ(openedOffsets, 1);
}

TEST_F(WorkholdingSetupPanelTest, OptionsShowTheStrokeAndTheSteadyRestWarning)
{
    auto p = open();
    p->showTab(WorkholdingSetupPanel::optionsTab);
    EXPECT_EQ(p->findChild<ui::UnitNumberField*>(QStringLiteral("tailstockStroke")), nullptr);
    child<QPushButton>(*p, "tailstockChoice1")->click();
    auto* stroke = child<ui::UnitNumberField>(*p, "tailstockStroke");
    ASSERT_TRUE(stroke);
    type(stroke, QStringLiteral("900"));
    // 900 is held at the stroke's upper limit of 600.
    EXPECT_EQ(p->draft().tailstockStroke, 600.0);

    child<QAbstractButton>(*p, "steadyRest")->click();
    auto* max = child<ui::UnitNumberField>(*p, "steadyRestMax");
    ASSERT_TRUE(max);
    // The part in the machine is 40 mm, so a steady rest that takes at most 30 cannot hold it.
    type(max, QStringLiteral("30"));
    auto* warning = child<QLabel>(*p, "steadyRestWarning");
    EXPECT_TRUE(warning->isVisibleTo(p.get()));
    EXPECT_TRUE(warning->text().contains(QStringLiteral("lathe.ck_steadyRestTooBig")));
    // The boundary itself: a maximum equal to the part's diameter is accepted, and only a larger
    // part brings the warning.
    type(max, QStringLiteral("40"));
    EXPECT_FALSE(warning->isVisibleTo(p.get())) << "40 mm takes the 40 mm part";

    // The sub-spindle hides the steady rest; the tailstock brings it back as it was.
    child<QPushButton>(*p, "tailstockChoice2")->click();
    EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("steadyRestWarning")), nullptr);
    child<QPushButton>(*p, "tailstockChoice1")->click();
    // The widgets went away with the sub-spindle, but the draft kept the 40, so switching back and
    // forth loses no entry.
    EXPECT_EQ(p->draft().steadyRestMaxDiameter, 40.0);
}

TEST_F(WorkholdingSetupPanelTest, JawsAreChosenAppliedAndARingIsMounted)
{
    // At Ø60 the tab opens on the jaw kits; a part of Ø25 would open on the collets.
    auto p = openOnJaws(60.0, 150.0);
    const int start = p->draft().jaws.jawKitPosition;
    child<QPushButton>(*p, "jawNext")->click();
    // Only the draft has moved so far. The machine takes the kit when the apply button is clicked.
    EXPECT_EQ(p->draft().jaws.jawKitPosition, start + 1);
    auto* apply = child<QPushButton>(*p, "applyJaws");
    EXPECT_TRUE(apply->text().contains(QStringLiteral("lathe.ck_selectKit")));
    apply->click();
    EXPECT_EQ(state.workholding().jawConfiguration().jawKitIndex, start + 1);
    EXPECT_TRUE(child<QPushButton>(*p, "applyJaws")->text().contains(QStringLiteral("lathe.ck_kitSelected")));

    child<QPushButton>(*p, "jawType1")->click();
    child<QPushButton>(*p, "mountRing")->click();
    EXPECT_TRUE(state.workholding().softJawBoringActive());
    EXPECT_NE(p->findChild<QLabel*>(QStringLiteral("ringMounted")), nullptr);
    // The button gives way to the notice, so a second ring cannot be mounted over the first from
    // here.
    EXPECT_EQ(p->findChild<QPushButton*>(QStringLiteral("mountRing")), nullptr);
}

TEST_F(WorkholdingSetupPanelTest, TheKitCarouselSlidesOnTheClockWithItsTitleAndDotsAhead)
{
    auto p = openOnJaws(60.0, 150.0);
    auto* selector = child<JawKitSelector>(*p, "jawSelector");
    ASSERT_TRUE(selector);
    CarouselPages* pages = selector->pages();
    // Offsets are counted in pages, so 2.0 means the third page stands still in full view and 2.5
    // lies halfway to the next.
    EXPECT_EQ(pages->offset(), 2.0) << "the machine's kit";
    EXPECT_EQ(selector->dots()->applied(), 2);

    child<QPushButton>(*selector, "jawNext")->click();
    EXPECT_EQ(p->draft().jaws.jawKitPosition, 3) << "the position moves at once";
    EXPECT_EQ(selector->titleText(), QStringLiteral("lathe.ck_jaw2Step"));
    EXPECT_EQ(selector->dots()->current(), 3);
    // No time has passed on the manual clock, so the pages have not moved although position, title
    // and dots already have.
    EXPECT_EQ(pages->offset(), 2.0);
    EXPECT_TRUE(pages->animating());
    // The slide is followed by its timing: after 48 ms less than a quarter page, after 144 ms
    // about half, and after 294 ms it is over. Changing the duration or the curve means changing
    // these steps as well.
    clock.advance(core::Milliseconds(48));
    const double early = pages->offset();
    clock.advance(core::Milliseconds(96));
    EXPECT_GT(early, 2.0);
    EXPECT_LT(early - 2.0, 0.25) << "ease-in: a slow start";
    EXPECT_NEAR(pages->offset(), 2.5, 0.05) << "half way at half the time";
    clock.advance(core::Milliseconds(150));
    EXPECT_EQ(pages->offset(), 3.0);
    EXPECT_FALSE(pages->animating());
    // The same pointer shows that the step did not replace the selector, which would have ended
    // the slide halfway.
    EXPECT_EQ(child<JawKitSelector>(*p, "jawSelector"), selector) << "no rebuild cut the slide";

    // A second step while sliding starts from where the pages are.
    child<QPushButton>(*selector, "jawNext")->click();
    // 32 ms leaves the first slide unfinished. The second press still counts from the chosen
    // position, 4, and not from where the pages are, so the position becomes 5.
    clock.advance(core::Milliseconds(32));
    child<QPushButton>(*selector, "jawNext")->click();
    EXPECT_EQ(p->draft().jaws.jawKitPosition, 5);
    // Position 5 is the last of the six kits, so there is nothing further to step to.
    EXPECT_FALSE(child<QPushButton>(*selector, "jawNext")->isEnabled());
    clock.advance(core::Milliseconds(300));
    EXPECT_EQ(pages->offset(), 5.0);

    selector->applyButton()->click();
    EXPECT_EQ(state.workholding().jawConfiguration().jawKitIndex, 5);
    // The machine counts kits from 0 and the hook from 1, so index 5 is sent as 6. The steps
    // before Apply sent nothing.
    EXPECT_EQ(sent, std::vector<std::string>{"kit 6"});
    // Applying may replace the selector, so it is fetched anew. It must open straight on page 5
    // without sliding there from the start.
    auto* rebuilt = child<JawKitSelector>(*p, "jawSelector");
    EXPECT_EQ(rebuilt->pages()->offset(), 5.0);
    EXPECT_EQ(rebuilt->dots()->applied(), 5);
    EXPECT_TRUE(rebuilt->applyButton()->text().contains(QStringLiteral("lathe.ck_kitSelected")));
}

TEST_F(WorkholdingSetupPanelTest, ASmallPartOpensOnItsColletAndAppliesItWithoutTouchingTheJaws)
{
    state.mounting.setWorkpiece(25.0, 100.0);
    // A copy taken beforehand, so the comparison below shows whether applying a collet altered the
    // jaws.
    const JawConfiguration jaws = state.workholding().jawConfiguration();
    auto p = open();
    p->showTab(WorkholdingSetupPanel::jawsTab);
    auto* selector = child<JawKitSelector>(*p, "jawSelector");
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->titleText(), QStringLiteral("lathe.ck_colletEr26"));
    EXPECT_EQ(selector->pages()->offset(), 2.0);
    EXPECT_EQ(selector->pages()->count(), 5);
    EXPECT_EQ(selector->dots()->current(), 2);
    // -1 means that no dot is marked as applied: the collet is only proposed until the button is
    // clicked.
    EXPECT_EQ(selector->dots()->applied(), -1);
    EXPECT_TRUE(selector->applyButton()->text().contains(QStringLiteral("lathe.ck_selectKit")));
    selector->applyButton()->click();
    EXPECT_EQ(state.workholding().jawConfiguration(), jaws);
    EXPECT_TRUE(sent.empty()) << "the page keeps the jaws the machine holds";
    EXPECT_EQ(child<JawKitSelector>(*p, "jawSelector")->dots()->applied(), 2);

    child<QPushButton>(*p, "jawMode1")->click();
    auto* kits = child<JawKitSelector>(*p, "jawSelector");
    // Six jaw kits against five collets, so the count tells which set the carousel is showing.
    EXPECT_EQ(kits->pages()->count(), 6);
    EXPECT_EQ(kits->dots()->applied(), -1) << "the applied collet marks no kit";
}

TEST_F(WorkholdingSetupPanelTest, TheSubSpindleKitIsTakenWhenItsPageIsReached)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    auto p = open();
    p->showTab(WorkholdingSetupPanel::jawsTab);
    child<QPushButton>(*p, "jawsChannel1")->click();
    auto* selector = child<JawKitSelector>(*p, "subJawSelector");
    ASSERT_TRUE(selector);
    EXPECT_EQ(p->findChild<JawKitSelector*>(QStringLiteral("jawSelector")), nullptr);
    EXPECT_EQ(selector->position(), 2);
    child<QPushButton>(*selector, "jawNext")->click();
    // Unlike the main spindle's arrows, which move the position at once, this side takes the new
    // kit when the slide ends.
    EXPECT_EQ(p->draft().jaws.subJawKitPosition, 2) << "the page has not been reached yet";
    // After 128 ms the pages are already past 2.6, while the main carousel needs about 144 ms for
    // half a page. The further 160 ms bring the slide to its end.
    clock.advance(core::Milliseconds(128));
    EXPECT_GT(selector->pages()->offset(), 2.6) << "ease-out: a fast start";
    clock.advance(core::Milliseconds(160));
    EXPECT_EQ(p->draft().jaws.subJawKitPosition, 3);
    EXPECT_EQ(selector->dots()->current(), 3);
    selector->applyButton()->click();
    EXPECT_EQ(state.workholding().subJawKitIndex(), 3);
    EXPECT_EQ(sent, std::vector<std::string>{"kit2 4"});

    // Fetched again, as applying may have replaced the selector.
    selector = child<JawKitSelector>(*p, "subJawSelector");
    // From position 3 two presses reach the last kit, 5. The third meets a disabled button and
    // must change nothing. Each advance of 300 ms lets a slide finish, because the position moves
    // only then.
    for (int i = 0; i < 3; ++i) {
        child<QPushButton>(*selector, "jawNext")->click();
        clock.advance(core::Milliseconds(300));
    }
    EXPECT_EQ(selector->position(), 5);
    EXPECT_FALSE(child<QPushButton>(*selector, "jawNext")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*selector, "jawPrev")->isEnabled());
}

TEST_F(WorkholdingSetupPanelTest, TheSubSpindlePartIsMountedHeldAndItsGripKept)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    auto p = open();
    child<QPushButton>(*p, "pieceChannel1")->click();
    type(child<ui::UnitNumberField>(*p, "diameter"), QStringLiteral("30"));
    EXPECT_EQ(p->draft().sub.diameter, 30.0);
    // The main part keeps its 40 mm: a diameter typed under channel 2 goes to the sub-spindle's
    // draft only.
    EXPECT_EQ(p->draft().main.diameter, 40.0);
    EXPECT_FALSE(child<QPushButton>(*p, "removePart")->isEnabled());
    auto* material = child<QComboBox>(*p, "material");
    ASSERT_EQ(material->count(), 14) << "every material, the coloured plastics too";
    material->setCurrentIndex(10);
    // setCurrentIndex() does not emit activated(), which Qt reserves for choices made by the user,
    // so the test emits it to reach the panel's handler.
    emit material->activated(10);
    child<QPushButton>(*p, "addPart")->click();
    ASSERT_TRUE(state.subSpindleSide().part());
    EXPECT_EQ(state.rig(2).stock.material, WorkpieceMaterialType::plasticRed);
    EXPECT_EQ(2.0 * state.rig(2).stock.radius, 30.0);
    EXPECT_TRUE(child<QPushButton>(*p, "removePart")->isEnabled());

    // Held, the minus steps once, then every 80 ms after half a second.
    auto* grip = child<GripDiameterRow>(*p, "gripDiameter2");
    ASSERT_TRUE(grip);
    auto* minus = child<QWidget>(*grip, "gripMinus");
    QTest::mousePress(minus, Qt::LeftButton);
    // The press itself is one step, and 740 ms on the clock add repeats at 580, 660 and 740 ms.
    // That makes four steps of 2 mm, from 30 down to 22.
    clock.advance(core::Milliseconds(500 + 3 * 80));
    QTest::mouseRelease(minus, Qt::LeftButton);
    EXPECT_EQ(grip->value(), 30.0 - 2.0 * 4);
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::sub), 22.0);
    auto* z = child<ValueStepperRow>(*p, "partZ2");
    QTest::mouseClick(child<QWidget>(*z, "stepPlus"), Qt::LeftButton);
    EXPECT_EQ(state.rig(2).workpieceZOffset, 1.0);
    EXPECT_EQ(z->valueText(), QStringLiteral("+1.0 mm"));
    // Mounting the part sends its grip and its Z first. Then each step of the held button is sent
    // on its own, not just the last value, and the Z step follows.
    EXPECT_EQ(sent, (std::vector<std::string>{"grip2 30", "z2 0", "grip2 28", "grip2 26", "grip2 24",
                                              "grip2 22", "z2 1"}));

    child<QPushButton>(*p, "removePart")->click();
    EXPECT_FALSE(state.subSpindleSide().part());
    auto* notice = child<QLabel>(*p, "storedGripText");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text().contains(QStringLiteral("lathe.ck_gripStoredM69")));
    child<QPushButton>(*p, "addPart")->click();
    // The value is 22 and not the part's 30, so mounting again takes the stored grip before the
    // diameter.
    EXPECT_EQ(child<GripDiameterRow>(*p, "gripDiameter2")->value(), 22.0) << "the same part keeps its grip";
    child<QPushButton>(*p, "removePart")->click();
    child<QPushButton>(*p, "resetStoredGrip")->click();
    EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("storedGripText")), nullptr);
    // Zero means that no grip is stored, so the next part would start afresh.
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::sub), 0.0);
}

TEST_F(WorkholdingSetupPanelTest, TheMainPartLeavesItsGripStoredWhenRemoved)
{
    auto p = open();
    child<QPushButton>(*p, "addPart")->click();
    auto* grip = child<GripDiameterRow>(*p, "gripDiameter1");
    ASSERT_TRUE(grip);
    EXPECT_EQ(grip->value(), 40.0);
    // The bar shows how far the value lies within its range: 40 mm is 36 above the lower end, 4,
    // of a span of 516.
    EXPECT_DOUBLE_EQ(grip->fill(), 36.0 / 516.0);
    child<QPushButton>(*p, "removePart")->click();
    EXPECT_TRUE(state.rig(1).workpieceRemoved);
    EXPECT_EQ(p->findChild<GripDiameterRow*>(QStringLiteral("gripDiameter1")), nullptr);
    auto* notice = child<QLabel>(*p, "storedGripText");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text().contains(QStringLiteral("lathe.ck_gripStoredNext")));
    child<QPushButton>(*p, "resetStoredGrip")->click();
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::main), 0.0);
    // The list is complete: mounting the main part sends no grip message, unlike the sub-spindle,
    // and the reset is sent as its own message.
    EXPECT_EQ(sent, (std::vector<std::string>{"removed", "clear"}));
}

TEST_F(WorkholdingSetupPanelTest, TheRingGripIsSavedAsSoftJawsAndTheCardSaysARingIsIn)
{
    state.mounting.setWorkpiece(44.0, 150.0);
    auto p = open();
    p->showTab(WorkholdingSetupPanel::jawsTab);
    // The orange border is the card's sign that a ring is in. It is looked for before mounting,
    // with the ring and after saving, so it must both appear and go.
    EXPECT_FALSE(p->styleSheet().contains(QStringLiteral("2px solid #e67e22")));
    child<QPushButton>(*p, "jawType1")->click();
    child<QPushButton>(*p, "mountRing")->click();
    ASSERT_TRUE(state.workholding().softJawBoringActive());
    EXPECT_TRUE(p->styleSheet().contains(QStringLiteral("2px solid #e67e22")));
    auto* grip = child<ValueStepperRow>(*p, "ringGripDiameter");
    ASSERT_TRUE(grip);
    // With the ring in, the grip starts at the ring's 250 mm and has nothing to do with the 44 mm
    // part.
    EXPECT_EQ(grip->value(), 250.0);
    QTest::mouseClick(child<QWidget>(*grip, "stepMinus"), Qt::LeftButton);
    EXPECT_EQ(p->draft().jaws.ringGripDiameter, 249.0);
    EXPECT_EQ(sent, std::vector<std::string>{"grip 249"}) << "sent as the boring diameter";
    auto* save = child<QPushButton>(*p, "saveGrip");
    save->click();
    // A reference to the machine's own configuration, bound after the click, so the checks read
    // what saving wrote there.
    const JawConfiguration& c = state.workholding().jawConfiguration();
    EXPECT_EQ(c.boredDiameterMM, 249.0);
    EXPECT_EQ(c.jawKitIndex, 2);
    EXPECT_FALSE(state.workholding().softJawBoringActive());
    // The part still measures 44: the ring was held only for boring and must not replace the
    // workpiece's size.
    EXPECT_EQ(2.0 * state.rig(1).stock.radius, 44.0);
    ASSERT_EQ(savedPresets.size(), 1u);
    EXPECT_EQ(savedPresets[0].mode, JawBoreMode::external);
    // The preset must be the very configuration the machine now holds, so loading it later gives
    // the same jaws back.
    EXPECT_EQ(savedPresets[0].configuration, c);
    EXPECT_EQ(savedPresets[0].diameter, 249.0);
    EXPECT_FALSE(p->styleSheet().contains(QStringLiteral("2px solid #e67e22")));
    EXPECT_EQ(p->findChild<QPushButton*>(QStringLiteral("saveGrip")), nullptr);
    EXPECT_NE(p->findChild<QLabel*>(QStringLiteral("softJawsBored")), nullptr);
}

TEST_F(WorkholdingSetupPanelTest, APresetInTheJawsTabLoadsOntoTheMachineAndTheCarousel)
{
    JawConfiguration c;
    c.type = JawType::soft;
    c.boredDiameterMM = 52.0;
    c.jawKitIndex = 4;
    // Filled in before the panel opens, so the preset row is there to be clicked.
    presets = std::vector<WorkholdingSetupPanel::PresetRow>{{"17", QStringLiteral("Flangia"), c}};
    auto p = openOnJaws(25.0, 100.0);
    child<QPushButton>(*p, "loadPreset")->click();
    EXPECT_EQ(state.workholding().jawConfiguration(), c);
    auto* selector = child<JawKitSelector>(*p, "jawSelector");
    // A 25 mm part opens on the five collets; six pages show that loading has switched the
    // carousel to the jaw kits.
    EXPECT_EQ(selector->pages()->count(), 6) << "from the collets to the preset's jaws";
    EXPECT_EQ(selector->pages()->offset(), 4.0);
    EXPECT_EQ(selector->titleText(), QStringLiteral("lathe.ck_jawReverse"));
    EXPECT_EQ(selector->dots()->applied(), 4);
    // One message for the loaded preset, again counted from 1: index 4 is sent as 5.
    EXPECT_EQ(sent, std::vector<std::string>{"kit 5"});
    child<QPushButton>(*p, "deleteTabPreset")->click();
    EXPECT_EQ(deleted, std::vector<std::string>{"17"});

    child<QPushButton>(*p, "boreAsRadius")->click();
    auto* bore = child<ui::UnitNumberField>(*p, "boreDiameter");
    EXPECT_EQ(bore->unit(), QStringLiteral("R mm"));
    type(bore, QStringLiteral("20"));
    // Only the entry is a radius. The draft holds the diameter, so 20 is stored as 40.
    EXPECT_EQ(p->draft().jaws.boreDiameter, 40.0);
}

TEST_F(WorkholdingSetupPanelTest, ADraggedPageSnapsToTheNearestKitAndBecomesThePosition)
{
    auto p = openOnJaws(60.0, 150.0);
    auto* selector = child<JawKitSelector>(*p, "jawSelector");
    ASSERT_TRUE(selector);
    CarouselPages* pages = selector->pages();
    const int w = pages->width();
    // The drag starts 10 px from the right edge and ends at w / 3 - 10. A width above 100 keeps
    // that point well inside the pages.
    ASSERT_GT(w, 100);
    const int y = pages->height() / 2;
    // Dragged two thirds of a page towards the next kit, then let go.
    QTest::mousePress(pages, Qt::LeftButton, {}, QPoint(w - 10, y));
    QTest::mouseMove(pages, QPoint(w - 10 - 2 * w / 3, y));
    // Dragging left by two thirds of the width moves the offset up by 2/3. The tolerance covers
    // the whole pixels that the mouse position is rounded to.
    EXPECT_NEAR(pages->offset(), 2.0 + 2.0 / 3.0, 0.02);
    QTest::mouseRelease(pages, Qt::LeftButton, {}, QPoint(w - 10 - 2 * w / 3, y));
    // At 2.67 the nearest page is 3, so letting go starts a slide forward instead of falling back
    // to 2.
    EXPECT_TRUE(pages->animating());
    // As long as the page is still sliding the draft keeps the old kit, unlike a press on the
    // arrow, which moves it at once.
    EXPECT_EQ(p->draft().jaws.jawKitPosition, 2) << "taken when the page is reached";
    clock.advance(core::Milliseconds(300));
    EXPECT_EQ(pages->offset(), 3.0);
    EXPECT_EQ(p->draft().jaws.jawKitPosition, 3);
    EXPECT_EQ(selector->titleText(), QStringLiteral("lathe.ck_jaw2Step"));
    EXPECT_TRUE(selector->applyButton()->text().contains(QStringLiteral("lathe.ck_selectKit")));
}

TEST(CarouselCurve, EndsMeetAndTheCurvesLeanTheirWay)
{
    // Both ends must be exact: a curve that stopped short of 1 would leave the carousel resting
    // beside a page.
    for (const CarouselCurve& c : {kEaseInOut, kEaseOut}) {
        EXPECT_DOUBLE_EQ(c.at(0.0), 0.0);
        EXPECT_DOUBLE_EQ(c.at(1.0), 1.0);
    }
    EXPECT_NEAR(kEaseInOut.at(0.5), 0.5, 1e-6);
    // Ease-in lags behind a steady motion at the start and ease-out runs ahead of it: a fifth of
    // the way through, one is below 0.2 and the other already above 0.3.
    EXPECT_LT(kEaseInOut.at(0.2), 0.2);
    EXPECT_GT(kEaseOut.at(0.2), 0.3);
}

}  // namespace
}  // namespace dorvilex::lathe::setup_screens
