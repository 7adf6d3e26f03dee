#pragma once

#include "runner/spacemouse/SpaceMouseDevice.h"

#include <QString>

namespace dorvilex::runner {

// The 3D mouse through the spacenavd daemon (libspnav). The driver counts as
// installed when the daemon's socket exists; connecting opens the daemon
// connection, whose events are read as they arrive on the UI thread.
class SpnavDeviceFactory final : public SpaceMouseDeviceFactory {
public:
    // `socketPath` only moves the presence check (for tests); libspnav itself
    // always connects to the daemon's default socket.
    explicit SpnavDeviceFactory(QString socketPath = defaultSocketPath());
    DeviceCreation create() override;

    static QString defaultSocketPath();

private:
    QString m_socketPath;
};

}  // namespace dorvilex::runner
