#include "app/ui/widgets/FlashLabel.h"

#include "app/core/base/Scheduler.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <vector>

namespace dorvilex::ui {
namespace {

// Shown at once, hidden 2 s after the last flash (a second flash starts the
// time over), the owner told each time; a label gone before its time leaves
// no call behind.
TEST(FlashLabel, ShowsForItsTimeFromTheLastFlashAndTellsItsOwner)
{
    core::ManualScheduler clock;
    QWidget owner;
    owner.show();
    std::vector<bool> told;
    std::unique_ptr<FlashLabel> label;
    label = std::make_unique<FlashLabel>(
        clock, [&] { told.push_back(label->isVisible()); }, &owner);
    EXPECT_FALSE(label->isVisible());

    label->flash(core::Milliseconds(2000));
    EXPECT_TRUE(label->isVisible());
    clock.advance(core::Milliseconds(1500));
    label->flash(core::Milliseconds(2000));
    clock.advance(core::Milliseconds(1999));
    EXPECT_TRUE(label->isVisible());
    clock.advance(core::Milliseconds(1));
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(told, (std::vector<bool>{true, true, false}));

    label->flash(core::Milliseconds(2000));
    label.reset();
    clock.advance(core::Milliseconds(5000));
    EXPECT_EQ(told.size(), 4u);
}

}  // namespace
}  // namespace dorvilex::ui
