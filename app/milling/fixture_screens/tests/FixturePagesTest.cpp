// The vise, work offsets and stock pages driven as a user does: clicks and
// typed keys, with the model's notifications in between, on real texts.

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/fixture_screens/FixturePanels.h"
#include "app/milling/fixture_screens/MillingStockDialog.h"
#include "app/milling/fixture_screens/MillingViseDialog.h"
#include "app/milling/fixture_screens/MillingWorkOffsetsDialog.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/milling/view_sync/MillingViewSync.h"
#include "app/ui/framework/Navigator.h"
#include "tests/support/EventRounds.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::milling;
using namespace dorvilex::milling::fixture_screens;

namespace {

void pump() { dorvilex::testing::processEventRounds(3); }

template <typename W>
W* child(QWidget* root, const char* name)
{
    W* w = root->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void typeInto(QLineEdit* field, const QString& keys)
{
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, keys);
    pump();
}

void choose(QComboBox* list, const QVariant& data)
{
    const int index = list->findData(data);
    ASSERT_GE(index, 0) << data.toString().toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
    pump();
}

QStringList entries(QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

struct Pages : ::testing::Test {
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    core::ManualScheduler clock;
    MillingState state{clock};

    void SetUp() override
    {
        ASSERT_TRUE(l10n.waitUntilReady(10000));
        l10n.load(QStringLiteral("en"), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        state.placement().resetSetup("");
    }
    FixturePageServices services() { return {&clock, nullptr}; }
};

// --- work offsets ---

TEST_F(Pages, WorkOffsetsOpenOnG54WithItsValuesAndMarkTheActiveTile)
{
    state.placement().setWorkOffset(0, 10.25, -20.5, 100);
    MillingWorkOffsetsDialog page(state, services());
    page.show();
    pump();
    EXPECT_EQ(child<QLineEdit>(&page, "offsetField_X")->text(), QStringLiteral("10.250"));
    EXPECT_EQ(child<QLineEdit>(&page, "offsetField_Y")->text(), QStringLiteral("-20.500"));
    EXPECT_EQ(child<QLineEdit>(&page, "offsetField_Z")->text(), QStringLiteral("100.000"));
    EXPECT_EQ(child<QPushButton>(&page, "tile_G54")->text(), QStringLiteral("G54\nattivo"));
    EXPECT_EQ(child<QPushButton>(&page, "tile_G55")->text(), QStringLiteral("G55"));
    EXPECT_TRUE(child<QLabel>(&page, "activeBadge")->isVisible());
    EXPECT_FALSE(child<QPushButton>(&page, "setActive")->isVisible());
}

TEST_F(Pages, WorkOffsetsTypedValuesApplyAndEmptyReadsAsZero)
{
    MillingWorkOffsetsDialog page(state, services());
    page.show();
    pump();
    typeInto(child<QLineEdit>(&page, "offsetField_X"), QStringLiteral("12.5"));
    typeInto(child<QLineEdit>(&page, "offsetField_Y"), QString());
    child<QLineEdit>(&page, "offsetField_Y")->clear();
    emit child<QLineEdit>(&page, "offsetField_Y")->textEdited(QString());
    typeInto(child<QLineEdit>(&page, "offsetField_Z"), QStringLiteral("-3"));
    QTest::mouseClick(child<QPushButton>(&page, "apply"), Qt::LeftButton);
    pump();
    EXPECT_EQ(state.workOffsets().offsets[0].vector, (Point3{12.5, 0, -3}));
    EXPECT_TRUE(page.notice().contains(QStringLiteral("G54"))) << page.notice().toStdString();
    EXPECT_FALSE(page.notice().contains(QLatin1Char('{')));
    clock.advance(core::Milliseconds(2001));
    EXPECT_TRUE(page.notice().isEmpty()) << "the notice leaves after 2 s";

    // Letters and commas are dropped as typed; signs and points stay where typed.
    typeInto(child<QLineEdit>(&page, "offsetField_X"), QStringLiteral("1a,5-."));
    EXPECT_EQ(child<QLineEdit>(&page, "offsetField_X")->text(), QStringLiteral("15-."));
}

TEST_F(Pages, WorkOffsetsTakePositionAndSetActiveOnAnotherOffset)
{
    MillingWorkOffsetsDialog page(state, services());
    page.show();
    pump();
    QTest::mouseClick(child<QPushButton>(&page, "tile_G56"), Qt::LeftButton);
    pump();
    EXPECT_TRUE(child<QPushButton>(&page, "setActive")->isVisible());
    EXPECT_FALSE(child<QLabel>(&page, "activeBadge")->isVisible());

    state.axes().setAxes(std::nullopt, 123.4567, std::nullopt);  // a jog: the page follows
    pump();
    QPushButton* takeY = child<QPushButton>(&page, "take_Y");
    EXPECT_TRUE(takeY->text().startsWith(QStringLiteral("123.46"))) << takeY->text().toStdString();
    QTest::mouseClick(takeY, Qt::LeftButton);
    pump();
    EXPECT_EQ(child<QLineEdit>(&page, "offsetField_Y")->text(), QStringLiteral("123.457"));
    EXPECT_EQ(state.workOffsets().offsets[2].vector.y, 0.0) << "taking applies nothing";

    ASSERT_TRUE(state.workOffsets().selectExtended(3));
    QTest::mouseClick(child<QPushButton>(&page, "setActive"), Qt::LeftButton);
    pump();
    EXPECT_EQ(state.workOffsets().activeIndex, 2);
    EXPECT_EQ(state.workOffsets().activeExt, std::nullopt);
    EXPECT_DOUBLE_EQ(state.workOffsets().offsets[2].vector.y, 123.457);
    EXPECT_TRUE(child<QLabel>(&page, "activeBadge")->isVisible());
    EXPECT_TRUE(page.notice().isEmpty());
}

TEST_F(Pages, WorkOffsetsResetAndRefillAfterTheXFieldWasCleared)
{
    state.placement().setWorkOffset(1, 4, 5, 6);
    MillingWorkOffsetsDialog page(state, services());
    page.show();
    pump();
    QTest::mouseClick(child<QPushButton>(&page, "tile_G55"), Qt::LeftButton);
    pump();
    EXPECT_EQ(child<QLineEdit>(&page, "offsetField_Z")->text(), QStringLiteral("6.000"));
    typeInto(child<QLineEdit>(&page, "offsetField_Y"), QStringLiteral("9"));
    QLineEdit* x = child<QLineEdit>(&page, "offsetField_X");
    x->selectAll();
    QTest::keyClick(x, Qt::Key_Backspace);
    pump();
    state.axes().jogX(1.0);
    pump();
    EXPECT_EQ(x->text(), QStringLiteral("4.000"));
    EXPECT_EQ(child<QLineEdit>(&page, "offsetField_Y")->text(), QStringLiteral("5.000"));

    QTest::mouseClick(child<QPushButton>(&page, "resetZero"), Qt::LeftButton);
    pump();
    EXPECT_EQ(state.workOffsets().offsets[1].vector, (Point3{0, 0, 0}));
    for (const char* f : {"offsetField_X", "offsetField_Y", "offsetField_Z"})
        EXPECT_EQ(child<QLineEdit>(&page, f)->text(), QStringLiteral("0.000"));
    EXPECT_TRUE(page.notice().isEmpty());
}

// --- vise ---

TEST_F(Pages, ViseSizeListNamesPresetsAndTheCustomSize)
{
    state.stock().setWorkpieceSize(100, 80, 30);
    MillingViseDialog page(state, services());
    page.show();
    pump();
    QComboBox* size = child<QComboBox>(&page, "stockSize");
    ASSERT_EQ(size->count(), 7);
    EXPECT_EQ(size->itemText(0), QStringLiteral("100 × 80 × 30 mm"));
    EXPECT_EQ(size->currentIndex(), 0);
    EXPECT_EQ(size->itemText(6), core::tr(QStringLiteral("fresa.vs_customDots")));

    state.stock().setWorkpieceSize(110, 80, 30);
    pump();
    EXPECT_EQ(size->currentIndex(), 6);
    EXPECT_TRUE(size->itemText(6).contains(QStringLiteral("110"))) << size->itemText(6).toStdString();
    EXPECT_FALSE(size->itemText(6).contains(QLatin1Char('{')));

    choose(size, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(state.workpiece().width, 200);
    EXPECT_DOUBLE_EQ(state.workpiece().height, 50);
}

TEST_F(Pages, ViseJawGripFollowsTheStockAndHidesForOtherClamping)
{
    state.stock().setWorkpieceSize(100, 80, 30);
    state.stock().setViseJawHeight(22);
    MillingViseDialog page(state, services());
    page.show();
    pump();
    QComboBox* grip = child<QComboBox>(&page, "jawGrip");
    ASSERT_EQ(grip->count(), 5);
    EXPECT_TRUE(grip->itemText(0).contains(QStringLiteral("5")));
    EXPECT_TRUE(grip->itemText(0).contains(QStringLiteral("25"))) << "5 gripped leaves 25 free";
    EXPECT_EQ(grip->currentData().toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(state.vise().jawHeight, 22) << "showing the nearest changes nothing";
    choose(grip, 15.0);
    EXPECT_DOUBLE_EQ(state.vise().jawHeight, 15);

    QComboBox* type = child<QComboBox>(&page, "viseType");
    for (MillingViseType t : {MillingViseType::magnetic, MillingViseType::wedgeClamps,
                              MillingViseType::clamps, MillingViseType::vacuum, MillingViseType::none}) {
        choose(type, static_cast<int>(t));
        EXPECT_EQ(state.vise().type, t);
        EXPECT_FALSE(grip->isVisibleTo(&page)) << valueName(t);
    }
    choose(type, static_cast<int>(MillingViseType::hydraulic));
    EXPECT_TRUE(grip->isVisibleTo(&page));
    EXPECT_NE(child<QLabel>(&page, "viseTypeDescription")->text(), QStringLiteral("fresa.vt_hydraulic_desc"));
}

TEST_F(Pages, ViseBenchFieldsMoveTheStockAndKeepTyping)
{
    MillingViseDialog page(state, services());
    page.show();
    pump();
    QLineEdit* x = child<QLineEdit>(&page, "benchX");
    QLineEdit* y = child<QLineEdit>(&page, "benchY");
    const PointXY before = state.placement().workOffsetOrigin();
    typeInto(y, QStringLiteral("abc"));
    typeInto(x, QStringLiteral("12,5"));
    QTest::keyClick(x, Qt::Key_Return);
    pump();
    EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().x, 12.5);
    EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().y, before.y);
    EXPECT_EQ(x->text(), QStringLiteral("12.5"));

    // A change elsewhere does not overwrite what is being typed.
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("4"));
    state.stock().setMaterial(MillingMaterialType::copper);
    pump();
    EXPECT_EQ(x->text(), QStringLiteral("4"));
    EXPECT_EQ(child<QComboBox>(&page, "material")->currentData().toInt(),
              static_cast<int>(MillingMaterialType::copper));
}

TEST_F(Pages, ViseWorkZeroListAndSeatSummary)
{
    MillingViseDialog page(state, services());
    page.show();
    pump();
    QComboBox* zero = child<QComboBox>(&page, "workZero");
    EXPECT_EQ(zero->count(), 10) << "custom only while current";
    choose(zero, static_cast<int>(MillingWorkZero::bottomFrontLeft));
    EXPECT_EQ(state.workpiece().zeroCorner(), MillingWorkZero::bottomFrontLeft);
    const QString summary = child<QLabel>(&page, "seatSummary")->text();
    EXPECT_TRUE(summary.contains(core::tr(QStringLiteral("fresa.vs_zeroOnBase")))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QLatin1Char('{'))) << summary.toStdString();
    EXPECT_EQ(child<QPushButton>(&page, "centreStock")->text(),
              core::tr(QStringLiteral("fresa.vs_centerBench")));
    EXPECT_EQ(child<QLabel>(&page, "centringStatus")->text(),
              core::tr(QStringLiteral("fresa.vs_centerMeasuring")));

    state.stock().applyStock(100, 80, 30, -10, -10, -30);
    pump();
    EXPECT_EQ(zero->count(), 11);
    EXPECT_EQ(zero->currentData().toInt(), static_cast<int>(MillingWorkZero::custom));
}

TEST_F(Pages, ViseCentringReportsTheBenchCentre)
{
    MillingViseDialog page(state, services());
    page.show();
    pump();
    const PointXY corner = state.placement().workOffsetOrigin();
    const double halfW = state.workpiece().width / 2, halfD = state.workpiece().depth / 2;
    state.placement().setBenchCenter(corner.x + halfW + 0.04, corner.y + halfD);
    pump();
    const QString centred = child<QLabel>(&page, "centringStatus")->text();
    EXPECT_TRUE(centred.contains(core::tr(QStringLiteral("fresa.vs_partCentered")))) << centred.toStdString();
    state.placement().setBenchCenter(corner.x + halfW + 10, corner.y + halfD);
    pump();
    const QString off = child<QLabel>(&page, "centringStatus")->text();
    EXPECT_TRUE(off.contains(QStringLiteral("-10.0"))) << off.toStdString();
    QTest::mouseClick(child<QPushButton>(&page, "centreStock"), Qt::LeftButton);
    pump();
    EXPECT_NEAR(state.placement().workOffsetOrigin().x, corner.x + 10, 1e-9);
}

// On the rotary table the button centres on its axis, and a part off that
// axis is a warning.
TEST_F(Pages, ViseOnTheRotaryTableWarnsOfAnEccentricPart)
{
    ASSERT_TRUE(state.machineConfig().hasAAxis);
    state.placement().setRotaryCenter(std::nullopt, std::nullopt, 250, 200, 120);
    MillingViseDialog page(state, services());
    page.show();
    pump();
    EXPECT_EQ(child<QPushButton>(&page, "centreStock")->text(),
              core::tr(QStringLiteral("fresa.vs_centerTable")));
    QLabel* status = child<QLabel>(&page, "centringStatus");
    EXPECT_TRUE(status->text().contains(core::tr(QStringLiteral("fresa.vs_caRotateHere"))))
        << status->text().toStdString();
    EXPECT_FALSE(status->styleSheet().contains(QStringLiteral("600")));

    const PointXY corner = state.placement().workOffsetOrigin();
    state.placement().moveWorkpiece(corner.x + 5, corner.y);
    pump();
    EXPECT_TRUE(status->text().contains(core::tr(QStringLiteral("fresa.vs_caRotateTable"))))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().contains(QStringLiteral("120.0"))) << "the rotary centre's Z";
    EXPECT_TRUE(status->styleSheet().contains(QStringLiteral("600"))) << "drawn as a warning";
    QTest::mouseClick(child<QPushButton>(&page, "centreStock"), Qt::LeftButton);
    pump();
    EXPECT_TRUE(status->text().contains(core::tr(QStringLiteral("fresa.vs_caRotateHere"))));
}

// The custom size opens the stock page above the vise page; applying there
// closes it and the vise page shows the new size.
TEST_F(Pages, CustomSizeOpensTheStockPageWhichAppliesAndCloses)
{
    auto panel = std::unique_ptr<ui::Navigator>(buildVisePanel(state, services()));
    panel->resize(420, 900);
    panel->show();
    pump();
    QComboBox* size = child<QComboBox>(panel.get(), "stockSize");
    const double widthBefore = state.workpiece().width;
    choose(size, QString::fromLatin1(fixture::kCustomStockValue));
    ASSERT_EQ(panel->depth(), 2);
    EXPECT_DOUBLE_EQ(state.workpiece().width, widthBefore) << "opening changes nothing";
    auto* stock = qobject_cast<MillingStockDialog*>(panel->topPage());
    ASSERT_NE(stock, nullptr);
    pump();
    typeInto(child<QLineEdit>(stock, "stockField_0"), QStringLiteral("135"));
    QTest::mouseClick(child<QPushButton>(stock, "saveStock"), Qt::LeftButton);
    pump();
    EXPECT_EQ(panel->depth(), 1);
    EXPECT_DOUBLE_EQ(state.workpiece().width, 135);
    auto* vise = qobject_cast<MillingViseDialog*>(panel->topPage());
    ASSERT_NE(vise, nullptr);
    EXPECT_EQ(vise->notice(), core::tr(QStringLiteral("fresa.wc_stockUpdated")));
    EXPECT_TRUE(child<QComboBox>(vise, "stockSize")->currentText().contains(QStringLiteral("135")));
}

// --- stock ---

TEST_F(Pages, StockOpensOnTheMachinesStockAndPicksCorners)
{
    state.stock().applyStock(120, 80, 40, -60, -40, -40);
    MillingStockDialog page(state, services());
    page.show();
    EXPECT_EQ(page.draft().texts[0], "100.0") << "the default stock before the first frame";
    pump();
    const char* expected[] = {"120.0", "80.0", "40.0", "-60.0", "-40.0", "-40.0"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(
            child<QLineEdit>(&page, QStringLiteral("stockField_%1").arg(i).toLatin1().constData())->text(),
            QString::fromLatin1(expected[i]));
    QComboBox* corner = child<QComboBox>(&page, "zeroCorner");
    EXPECT_EQ(corner->currentData().toInt(), static_cast<int>(MillingWorkZero::center));
    EXPECT_EQ(corner->count(), 10);

    choose(corner, static_cast<int>(MillingWorkZero::frontRight));
    EXPECT_EQ(child<QLineEdit>(&page, "stockField_3")->text(), QStringLiteral("-120.0"));
    EXPECT_EQ(child<QLineEdit>(&page, "stockField_5")->text(), QStringLiteral("-40.0"));
    EXPECT_DOUBLE_EQ(state.workpiece().originX, -60) << "picking touches nothing";

    // Typing a custom origin redraws the preview but lists custom only after a rebuild.
    typeInto(child<QLineEdit>(&page, "stockField_3"), QStringLiteral("-7"));
    EXPECT_DOUBLE_EQ(page.preview()->stock().originX, -7);
    EXPECT_EQ(corner->count(), 10);
    typeInto(child<QLineEdit>(&page, "stockField_0"), QStringLiteral("1x2"));
    EXPECT_EQ(child<QLineEdit>(&page, "stockField_0")->text(), QStringLiteral("12"));
}

TEST_F(Pages, StockApplyAloneSeatsAnEmptyOriginAndClearsCuts)
{
    MillingStockDialog page(state, services());
    page.show();
    pump();
    state.workpiece().addHole(0, 0, -3);
    typeInto(child<QLineEdit>(&page, "stockField_2"), QStringLiteral("25"));
    child<QLineEdit>(&page, "stockField_5")->clear();
    emit child<QLineEdit>(&page, "stockField_5")->textEdited(QString());
    QTest::mouseClick(child<QPushButton>(&page, "saveStock"), Qt::LeftButton);
    pump();
    EXPECT_DOUBLE_EQ(state.workpiece().height, 25);
    EXPECT_DOUBLE_EQ(state.workpiece().originZ, -25);
    EXPECT_TRUE(state.workpiece().holes().empty());
    EXPECT_EQ(page.notice(), core::tr(QStringLiteral("fresa.wc_stockUpdated")));
}

// What the pages set survives a restart: saved by the vise and stock pages,
// read back into a new machine.
TEST_F(Pages, SetupMadeOnThePagesIsKeptAcrossARestart)
{
    dorvilex::testing::TempPreferences prefs(clock);
    MillingStatePersistence persistence(prefs.store(), clock);
    const FixturePageServices saving{&clock, &persistence};
    {
        auto panel = std::unique_ptr<ui::Navigator>(buildVisePanel(state, saving));
        panel->show();
        pump();
        choose(child<QComboBox>(panel.get(), "viseType"), static_cast<int>(MillingViseType::pneumatic));
        choose(child<QComboBox>(panel.get(), "material"), static_cast<int>(MillingMaterialType::titanium));
        choose(child<QComboBox>(panel.get(), "stockSize"), QString::fromLatin1(fixture::kCustomStockValue));
        auto* stock = qobject_cast<MillingStockDialog*>(panel->topPage());
        ASSERT_NE(stock, nullptr);
        pump();
        stock->setText(fixture::StockDraft::width, QStringLiteral("160"));
        stock->pickZeroCorner(MillingWorkZero::backLeft);
        stock->apply();
        pump();
    }
    {
        auto offsets = std::unique_ptr<ui::Navigator>(buildWorkOffsetsPanel(state, {&clock, nullptr}));
        offsets->show();
        pump();
        state.axes().setAxes(111.5, 222.25, 150);
        pump();
        for (const char* take : {"take_X", "take_Y", "take_Z"})
            QTest::mouseClick(child<QPushButton>(offsets.get(), take), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(offsets.get(), "apply"), Qt::LeftButton);
        pump();
    }
    clock.advance(core::Milliseconds(1));
    ASSERT_TRUE(persistence.save(state)) << "the workspace's own save carries the offsets";
    prefs.store().flush();

    MillingState restarted(clock);
    MillingStatePersistence again(prefs.store(), clock);
    ASSERT_TRUE(again.restore(restarted).restored());
    EXPECT_EQ(restarted.vise().type, MillingViseType::pneumatic);
    EXPECT_EQ(restarted.workpiece().material, MillingMaterialType::titanium);
    EXPECT_DOUBLE_EQ(restarted.workpiece().width, 160);
    EXPECT_EQ(restarted.workpiece().zeroCorner(), MillingWorkZero::backLeft);
    EXPECT_EQ(restarted.workOffsets().g54(), (Point3{111.5, 222.25, 150}));
}

// What the pages change reaches the 3D page through the workspace's view
// synchronisation: the vise, then the resized stock.
TEST_F(Pages, PageChangesReachTheThreeDPage)
{
    cnc::testing::RecordingViewer viewer;
    MillingViewSync sync(state, nullptr, viewer, clock);
    sync.bind();
    sync.pushFullState();
    auto panel = std::unique_ptr<ui::Navigator>(buildVisePanel(state, services()));
    panel->show();
    pump();
    auto lastCall = [&viewer](const std::string& name) {
        std::string last;
        for (const std::string& s : viewer.scripts)
            if (s.find("window." + name + "(") != std::string::npos)
                last = s;
        return last;
    };
    choose(child<QComboBox>(panel.get(), "viseType"), static_cast<int>(MillingViseType::magnetic));
    EXPECT_NE(lastCall("setVise").find("'magnetic'"), std::string::npos) << lastCall("setVise");

    choose(child<QComboBox>(panel.get(), "stockSize"), QString::fromLatin1(fixture::kCustomStockValue));
    auto* stock = qobject_cast<MillingStockDialog*>(panel->topPage());
    ASSERT_NE(stock, nullptr);
    pump();
    stock->setText(fixture::StockDraft::width, QStringLiteral("140"));
    stock->setText(fixture::StockDraft::height, QStringLiteral("35"));
    stock->pickZeroCorner(MillingWorkZero::frontLeft);
    stock->apply();
    pump();
    EXPECT_NE(lastCall("setWorkpiece").find("(140.000, "), std::string::npos) << lastCall("setWorkpiece");
    EXPECT_NE(lastCall("setWorkpiece").find(", 35.000, 0.000, 0.000, -35.000, "), std::string::npos)
        << lastCall("setWorkpiece");
}

// The pages are built in every language without a missing text.
TEST_F(Pages, EveryTextExistsInEachLanguage)
{
    for (const char* language : {"it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"}) {
        l10n.load(QString::fromLatin1(language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        state.stock().applyStock(100, 80, 30, -10, -10, -30);  // custom corner and size listed too
        state.placement().setBenchCenter(1, 1);
        MillingViseDialog vise(state, services());
        MillingWorkOffsetsDialog offsets(state, services());
        MillingStockDialog stock(state, services());
        pump();
        for (QWidget* page :
             {static_cast<QWidget*>(&vise), static_cast<QWidget*>(&offsets), static_cast<QWidget*>(&stock)}) {
            QStringList texts;
            for (auto* l : page->findChildren<QLabel*>())
                texts << l->text();
            for (auto* b : page->findChildren<QPushButton*>())
                texts << b->text();
            for (auto* c : page->findChildren<QComboBox*>())
                texts << entries(c);
            for (const QString& t : texts) {
                EXPECT_FALSE(t.contains(QStringLiteral("fresa."))
                             || t.contains(QStringLiteral("calculator.")))
                    << language << ": " << t.toStdString();
                EXPECT_FALSE(t.contains(QLatin1Char('{'))) << language << ": " << t.toStdString();
            }
        }
    }
}

}  // namespace
