// The workholding set-up panel on the real machine model: opening on the
// machine's set-up, the typed fields, the options and work offsets, and the
// Apply that asks before it discards a work offset's X and Y.

#include "app/lathe/setup_screens/WorkholdingSetupPanel.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup_screens/ChuckFacePainter.h"
#include "app/lathe/setup_screens/ChuckSchematicPainter.h"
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
    const double R = 0.44 * 180;
    QImage image(180, 180, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(p, QSizeF(180, 180));
    p.end();
    return image.pixelColor(qRound(90 - (gripRadiusPx + 0.14 * R)), 90);
}

TEST(ChuckFacePainter, JawsTurnOrangeOutsideTheGripRangeAndRepaintOnlyForNewInputs)
{
    const QColor outside = jawColour(ChuckFacePainter(160, 4, 8, 108), 4.0 * 0.44 * 180 / 80);
    EXPECT_GT(outside.red(), outside.blue() + 60) << "orange below the minimum grip";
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
    EXPECT_DOUBLE_EQ(ChuckSchematicPainter(70, 45, 110, 1, 200).partRadius(size), 5.0);
    EXPECT_DOUBLE_EQ(ChuckSchematicPainter(70, 45, 110, 900, 200).partRadius(size), 84.32);
    EXPECT_DOUBLE_EQ(ChuckSchematicPainter(70, 45, 110, 100, 200).partRadius(QSizeF(260, 30)), 5.0);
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
    bool answer = true;
    int openedOffsets = 0;

    std::unique_ptr<WorkholdingSetupPanel> open()
    {
        WorkholdingSetupPanel::Hooks h;
        h.confirm = [this](QWidget*, const QString& title, const QString&, const QString&) {
            asked.push_back(title);
            return answer;
        };
        h.toast = [this](const QString& m) { toasts.push_back(m); };
        h.openWorkOffsets = [this] { ++openedOffsets; };
        auto p = std::make_unique<WorkholdingSetupPanel>(state, h);
        p->resize(420, 900);
        p->show();
        p->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(p.get()));
        return p;
    }

    template <typename T>
    static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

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
    EXPECT_EQ(p->draft().main.gripLength, 200.0) << "the model's range, shown";
    EXPECT_EQ(grip->value(), 200.0);

    auto* work = child<ui::UnitNumberField>(*p, "chuckWorkDiameter");
    ASSERT_TRUE(work);
    type(work, QStringLiteral("1"));
    EXPECT_EQ(p->draft().chuckSizeIndex, 9);
    EXPECT_EQ(p->advisorStatus(), QStringLiteral("⚠ lathe.ck_partOutOfRange"));
    type(work, QStringLiteral("338"));
    EXPECT_TRUE(child<QLabel>(*p, "overtravelNotice")->isVisibleTo(p.get()));
    type(work, QStringLiteral("60"));
    EXPECT_EQ(p->draft().chuckSizeIndex, 2);
    EXPECT_FALSE(child<QLabel>(*p, "overtravelNotice")->isVisibleTo(p.get()));
    EXPECT_TRUE(p->legend().startsWith(QStringLiteral("L1 = 125 mm  (lathe.chuck_labelBody)")));
}

TEST_F(WorkholdingSetupPanelTest, ReopeningStartsFromTheMachinesPart)
{
    auto p = open();
    WorkpieceOptions o;
    o.gripLength = 40.0;
    state.mounting.setWorkpiece(50.0, 190.0, o);
    p->reopen();
    EXPECT_EQ(p->draft().main.diameter, 50.0);
    EXPECT_EQ(p->draft().main.overhang, 150.0);
    EXPECT_EQ(p->draft().mountedDiameter, 50.0);
    EXPECT_EQ(child<ui::UnitNumberField>(*p, "chuckWorkDiameter")->value(), 50.0);
    EXPECT_EQ(child<ui::UnitNumberField>(*p, "diameter")->value(), 50.0);
    EXPECT_EQ(child<ui::UnitNumberField>(*p, "gripLength")->value(), 40.0);
}

TEST_F(WorkholdingSetupPanelTest, ApplyAsksBeforeDiscardingTheOffsetsXAndY)
{
    state.tooling.setWorkOffset(0, Point3{2.0, 0.0, -300.0});
    auto p = open();
    answer = false;
    EXPECT_FALSE(p->apply());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[0].offset.x, 2.0);
    EXPECT_TRUE(toasts.empty());

    answer = true;
    child<QPushButton>(*p, "applySetup")->click();
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[0].offset.x, 0.0);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].contains(QStringLiteral("Offset: G54")));
    // Nothing left to discard: the next Apply does not ask.
    p->apply();
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(WorkholdingSetupPanelTest, TheWorkOffsetTabActsOnTheChosenChannelAtOnce)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    state.rig(2).workOffsets.selectByNumber(56);
    auto p = open();
    p->showTab(WorkholdingSetupPanel::wcsTab);
    auto* combo = child<QComboBox>(*p, "wcsChoice");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("G54"));
    child<QPushButton>(*p, "wcsChannel1")->click();
    combo = child<QComboBox>(*p, "wcsChoice");
    EXPECT_EQ(combo->currentText(), QStringLiteral("G56")) << "channel 2 opens on its own active offset";
    combo->activated(4);  // G57
    EXPECT_EQ(state.rig(2).workOffsets.active().name, "G57");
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
    EXPECT_EQ(p->draft().tailstockStroke, 600.0);

    child<QAbstractButton>(*p, "steadyRest")->click();
    auto* max = child<ui::UnitNumberField>(*p, "steadyRestMax");
    ASSERT_TRUE(max);
    type(max, QStringLiteral("30"));
    auto* warning = child<QLabel>(*p, "steadyRestWarning");
    EXPECT_TRUE(warning->isVisibleTo(p.get()));
    EXPECT_TRUE(warning->text().contains(QStringLiteral("lathe.ck_steadyRestTooBig")));
    type(max, QStringLiteral("40"));
    EXPECT_FALSE(warning->isVisibleTo(p.get())) << "40 mm takes the 40 mm part";

    // The sub-spindle hides the steady rest; the tailstock brings it back as it was.
    child<QPushButton>(*p, "tailstockChoice2")->click();
    EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("steadyRestWarning")), nullptr);
    child<QPushButton>(*p, "tailstockChoice1")->click();
    EXPECT_EQ(p->draft().steadyRestMaxDiameter, 40.0);
}

TEST_F(WorkholdingSetupPanelTest, JawsAreChosenAppliedAndARingIsMounted)
{
    state.mounting.setWorkpiece(60.0, 150.0);
    auto p = open();
    p->showTab(WorkholdingSetupPanel::jawsTab);
    const int start = p->draft().jaws.jawKitPosition;
    child<QPushButton>(*p, "jawNext")->click();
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
    EXPECT_EQ(p->findChild<QPushButton*>(QStringLiteral("mountRing")), nullptr);
}

}  // namespace
}  // namespace dorvilex::lathe::setup_screens
