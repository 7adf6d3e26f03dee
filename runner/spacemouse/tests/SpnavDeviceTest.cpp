#include "runner/spacemouse/SpnavDevice.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::runner;

TEST(SpnavDevice, CountsAsInstalledOnlyWhenTheDaemonSocketExistsAndStartsUnconnected)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("spnav.sock");
    const DeviceCreation none = SpnavDeviceFactory(missing).create();
    EXPECT_EQ(none.status, kDeviceNotInstalled);
    EXPECT_EQ(none.device, nullptr);

    QFile socket(missing);
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    DeviceCreation made = SpnavDeviceFactory(missing).create();
    EXPECT_EQ(made.status, kDeviceOk);
    ASSERT_NE(made.device, nullptr);
    EXPECT_FALSE(made.device->isConnected());
    EXPECT_FALSE(made.device->hasSensor());
    EXPECT_FALSE(made.device->translation().has_value());
    EXPECT_FALSE(made.device->rotation().has_value());
}
