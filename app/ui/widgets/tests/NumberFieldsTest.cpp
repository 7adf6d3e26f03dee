#include "app/ui/widgets/NumberFields.h"

#include "app/core/base/Scheduler.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace dorvilex::ui;
namespace core = dorvilex::core;

TEST(NumberFields, ReadsDecimalCommaAndRefusesWhatIsNoNumber)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"12,5", 12.5},        {"12.5", 12.5},     {" 3,25 ", 3.25},        {"-4", -4.0},
        {"-", std::nullopt},   {"", std::nullopt}, {"1,2,3", std::nullopt}, {"abc", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readDecimal(QString::fromUtf8(text)), expected) << text;
}

namespace {

// Two fields in a shown window, the first owned by a value clamped to 10..300.
struct TwoFields {
    QWidget window;
    double owner = 40.0;
    std::vector<double> reported;
    UnitNumberField* grip;
    UnitNumberField* next;

    TwoFields()
    {
        grip = new UnitNumberField(
            owner,
            [this](double v) {
                reported.push_back(v);
                owner = std::clamp(v, 10.0, 300.0);
                grip->setValue(owner);
            },
            QStringLiteral("mm"), &window);
        next = new UnitNumberField(0, nullptr, QStringLiteral("mm"), &window);
        auto* row = new QHBoxLayout(&window);
        row->addWidget(grip);
        row->addWidget(next);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void typeInGrip(const char* text)
    {
        grip->setFocus();
        grip->selectAll();
        QTest::keyClicks(grip, QString::fromUtf8(text));
    }
};

}  // namespace

TEST(NumberFields, EditsReportNumbersAndLeavingRestoresTheOwnersValue)
{
    TwoFields f;
    EXPECT_EQ(f.grip->text(), "40.00");
    f.typeInGrip("12,5");
    ASSERT_FALSE(f.reported.empty());
    EXPECT_EQ(f.reported.back(), 12.5);
    EXPECT_EQ(f.grip->text(), "12,5") << "the text stays as typed";

    f.reported.clear();
    f.typeInGrip("-");
    EXPECT_TRUE(f.reported.empty()) << "a lone minus is no number";
    f.next->setFocus();
    EXPECT_EQ(f.grip->text(), "12.50") << "leaving puts the owner's value back";
}

TEST(NumberFields, AClampingOwnerNeverRewritesTheFieldBeingTyped)
{
    TwoFields f;
    f.typeInGrip("400");
    EXPECT_EQ(f.owner, 300);
    EXPECT_EQ(f.grip->text(), "400");
    // Enter commits and moves on.
    QTest::keyClick(f.grip, Qt::Key_Return);
    EXPECT_EQ(f.reported.back(), 400);
    EXPECT_TRUE(f.next->hasFocus());
    // Unfocused, a new owner value shows.
    f.grip->setValue(55);
    EXPECT_EQ(f.grip->text(), "55.00");
}

TEST(NumberFields, ARightToLeftScreenDrawsTheNumberAndItsUnitAsALeftToRightOne)
{
    // Mirrored, the unit landed on the digits ("mm" over "50.00").
    auto drawn = [](Qt::LayoutDirection direction) {
        QApplication::setLayoutDirection(direction);
        QWidget screen;
        auto* field = new UnitNumberField(50.0, {}, QStringLiteral("mm"), &screen);
        screen.show();
        QImage picture = field->grab().toImage();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        return picture;
    };
    EXPECT_EQ(drawn(Qt::RightToLeft), drawn(Qt::LeftToRight));
}

TEST(RepeatButton, FiresOnceOnPressThenEvery80msAfterHalfASecond)
{
    core::ManualScheduler clock;
    int calls = 0;
    RepeatButton button(clock, [&] { ++calls; });
    button.resize(28, 28);
    button.show();

    // A quick tap: exactly once.
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    clock.advance(core::Milliseconds(2000));
    EXPECT_EQ(calls, 1);

    // Held for one second: at once, then at 580, 660, 740, 820, 900 and 980 ms.
    calls = 0;
    QTest::mousePress(&button, Qt::LeftButton);
    clock.advance(core::Milliseconds(1000));
    EXPECT_EQ(calls, 7);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_FALSE(button.repeating());
    clock.advance(core::Milliseconds(1000));
    EXPECT_EQ(calls, 7);

    // An owner at its limit takes the action away; the held repeat then calls nothing.
    calls = 0;
    button.setOnPressed([&] {
        if (++calls == 3)
            button.setOnPressed(nullptr);
    });
    QTest::mousePress(&button, Qt::LeftButton);
    clock.advance(core::Milliseconds(2000));
    EXPECT_EQ(calls, 3);
    QTest::mouseRelease(&button, Qt::LeftButton);

    // Without an action a press starts nothing; hiding stops a repeat.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_FALSE(button.repeating());
    QTest::mouseRelease(&button, Qt::LeftButton);
    button.setOnPressed([&] { ++calls; });
    QTest::mousePress(&button, Qt::LeftButton);
    clock.advance(core::Milliseconds(600));
    EXPECT_TRUE(button.repeating());
    button.hide();
    EXPECT_FALSE(button.repeating());
}
