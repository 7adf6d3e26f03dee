// The drag and coast math of a drawn handwheel.

#include "app/cnc/panel/WheelDrag.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex::cnc;

TEST(HandwheelDrag, AngleVelocityAndDirectionTicks)
{
    WheelDrag w;
    w.start(100.0, 0);
    WheelDrag::Step s = w.update(90.0, 16);  // 10 up in 16 ms
    EXPECT_DOUBLE_EQ(s.d, 10.0);
    EXPECT_TRUE(s.directionTick);
    EXPECT_DOUBLE_EQ(w.wheelAngle(), -10.0 * 0.03);
    EXPECT_NEAR(w.wheelVelocity(), -10.0 / 0.016 * 0.001, 1e-12);
    // Half a pixel changes no direction; going down again ticks once.
    EXPECT_FALSE(w.update(90.5, 32).directionTick);
    EXPECT_FALSE(w.update(80.0, 48).directionTick);
    EXPECT_TRUE(w.update(85.0, 64).directionTick);
    EXPECT_FALSE(w.update(90.0, 80).directionTick);
    // dt is clamped to 0.1 s.
    w.update(95.0, 5000);
    EXPECT_NEAR(w.wheelVelocity(), 5.0 / 0.1 * 0.001, 1e-12);
    EXPECT_FALSE(w.end());  // 0.05 px/ms: stops at once
    EXPECT_EQ(w.lastDirection(), 0);
    EXPECT_DOUBLE_EQ(w.update(50.0, 6000).d, 0.0);  // no drag
    // A full turn takes 2 pi / 0.03 pixels.
    EXPECT_NEAR(2.0 * M_PI / WheelDrag::kAnglePerPixel, 209.44, 0.01);
}

TEST(HandwheelDrag, FlickCoastsAndSlowsDown)
{
    WheelDrag w;
    w.start(0.0, 0);
    w.update(20.0, 10);  // 2 px/ms down
    ASSERT_TRUE(w.end());
    const double a0 = w.wheelAngle();
    ASSERT_TRUE(w.coastFrame());
    EXPECT_NEAR(w.wheelAngle() - a0, 0.016 * 2.0, 1e-12);
    EXPECT_NEAR(w.wheelVelocity(), 2.0 * 0.95, 1e-12);
    int frames = 1;
    while (w.coastFrame())
        ++frames;
    EXPECT_LE(std::abs(w.wheelVelocity()), 0.001);
    EXPECT_GT(frames, 90);  // the widget's 1.5 s limit stops it first
}
