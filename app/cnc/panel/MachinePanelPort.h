#pragma once

namespace dorvilex::cnc {

// The operating modes the panel's mode keys select.
enum class PanelMode { memory, mdi, jog };

// The machine as the panel's operator keys reach it, whatever the machine:
// each machine's panel controller implements it, and panel parts that need no
// more talk to it.
class MachinePanelPort {
public:
    virtual ~MachinePanelPort() = default;

    virtual void cycleStart() = 0;
    // Holds the feed, or lets it go on.
    virtual void feedHold() = 0;
    virtual void reset() = 0;
    // Single block and optional stop switch on or off.
    virtual void singleBlockKey() = 0;
    virtual void optionalStopKey() = 0;
    // A mode key: switches its mode on or off.
    virtual void modeKey(PanelMode mode) = 0;
    // Emergency stop released and main power on: the keys act.
    virtual bool machineReady() const = 0;
    // Moves `axis` of `channel` by `distance` (mm, or degrees for rotary axes).
    virtual void jog(int channel, char axis, double distance) = 0;
    virtual int activeChannel() const = 0;
    virtual void channelKey(int channel) = 0;
};

}  // namespace dorvilex::cnc
