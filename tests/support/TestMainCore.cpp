#include <QCoreApplication>

#include <gtest/gtest.h>

// Headless tests get an event loop for Qt timers and sockets.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
