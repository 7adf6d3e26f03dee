// The offsets page as a user types into it: real key presses into the
// entries, with the model's notifications and re-syncs in between.

#include "app/lathe/offsets_screens/LatheOffsetsPage.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/tests/LatheOnClock.h"
#include "app/lathe/offsets_screens/tests/OffsetsFieldProbes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::offsets_screens;

namespace {

struct PageFixture : ::testing::Test, lathe::testing::LatheOnClock {
    std::unique_ptr<LatheOffsetsPage> page;

    void SetUp() override
    {
        LatheTool t;
        t.toolNumber = 1;
        state.toolTable.turret(1).addTool(t);
        page = std::make_unique<LatheOffsetsPage>(state, saveRecorder());
        page->resize(520, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    // Selects the entry's text and types over it, one key at a time, letting
    // every deferred rebuild run between the keys.
    void typeInto(OffsetEntry* e, const QString& keys)
    {
        e->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        e->selectAll();
        for (QChar c : keys) {
            QTest::keyClicks(e, QString(c));
            QApplication::processEvents();
            QApplication::processEvents();
        }
    }
};

}  // namespace

TEST_F(PageFixture, TypingKeyByKeyStoresTheTypedValue)
{
    const std::pair<const char*, double> cases[] = {{"12", 12.0}, {"-12.5", -12.5}, {"44.5", 44.5}};
    OffsetEntry* e = page->entry("G54_X");
    ASSERT_NE(e, nullptr);
    for (const auto& [typed, value] : cases) {
        typeInto(e, QString::fromLatin1(typed));
        EXPECT_EQ(e->text(), QString::fromLatin1(typed));
        EXPECT_DOUBLE_EQ(state.rig(1).workOffsets.offsets()[0].offset.x, value) << typed;
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(e->text(), QString::fromStdString(offsets::offsetText(value)));
    }
    // Letters are filtered out as they are typed.
    typeInto(e, QStringLiteral("7a"));
    EXPECT_EQ(e->text(), QStringLiteral("7"));
}

TEST_F(PageFixture, LeavingAFieldShowsTheStoredFormAndOtherFieldsFollow)
{
    page->showTab(1);
    OffsetEntry* x = page->entry("C1_T1_X");
    ASSERT_NE(x, nullptr);
    typeInto(x, QStringLiteral("44.5"));
    EXPECT_EQ(x->text(), QStringLiteral("44.5"));
    OffsetEntry* r = page->entry("C1_T1_R");
    r->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(x->text(), QStringLiteral("44.500"));
    EXPECT_DOUBLE_EQ(state.toolTable.turret(1).tools()[0].offsetX, -0.5);
    EXPECT_FALSE(saves.empty());
    // Positions without a tool take no input.
    EXPECT_FALSE(page->entry("C1_T2_X")->isEnabled());

    state.tooling.setWorkOffset(2, Point3{0.0, 0.0, 3.25});
    QApplication::processEvents();
    EXPECT_EQ(page->entry("G56_Z")->text(), QStringLiteral("3.250"));
}

namespace {

using lathe::offsets_screens::testing::centreOn;
using lathe::offsets_screens::testing::shownTextSpan;

}  // namespace

// The side page of the lathe at 1280 × 720 is about 300 wide: the numbers
// stay whole (the tab scrolls sideways instead) and the headers stay over
// their columns.
TEST_F(PageFixture, TheWidestValuesFitTheirFieldsAndTheHeadersSitOverTheirColumns)
{
    page->resize(300, 640);
    state.tooling.setWorkOffset(0, Point3{0.0, 0.0, -1291.0});
    QApplication::processEvents();
    QApplication::processEvents();
    OffsetEntry* z = page->entry("G54_Z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->text(), QStringLiteral("-1291.000"));
    const QFontMetrics metrics(z->font());
    EXPECT_GE(shownTextSpan(z), metrics.horizontalAdvance(z->text()) - 1);
    const auto heads = [&](const char* text) {
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text() == QLatin1String(text) && l->isVisible())
                return l;
        return static_cast<QLabel*>(nullptr);
    };
    for (const char* axis : {"X", "Y", "Z"}) {
        QLabel* head = heads(axis);
        ASSERT_NE(head, nullptr) << axis;
        EXPECT_NEAR(centreOn(head, page.get()), centreOn(page->entry(std::string("G54_") + axis), page.get()),
                    2)
            << axis;
    }

    page->showTab(1);
    QApplication::processEvents();
    typeInto(page->entry("C1_T1_X"), QStringLiteral("-1291.25"));
    QTest::keyClick(page->entry("C1_T1_X"), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    for (const char* field : {"X", "Y", "Z", "TIP", "R"}) {
        OffsetEntry* e = page->entry(std::string("C1_T1_") + field);
        ASSERT_NE(e, nullptr) << field;
        EXPECT_GE(shownTextSpan(e), QFontMetrics(e->font()).horizontalAdvance(e->text()) - 1)
            << field << " " << e->text().toStdString();
        QLabel* head = heads(field);
        ASSERT_NE(head, nullptr) << field;
        EXPECT_NEAR(centreOn(head, page.get()), centreOn(e, page.get()), 2) << field;
    }
    EXPECT_EQ(page->entry("C1_T1_X")->text(), QStringLiteral("-1291.250"));
}
