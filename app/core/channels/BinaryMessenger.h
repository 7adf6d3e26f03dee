#pragma once

#include "app/core/channels/StandardCodec.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dorvilex::core::channels {

// Answers one message; call it once. An empty buffer means "not handled".
using BinaryReply = std::function<void(const ByteBuffer& reply)>;
using BinaryMessageHandler = std::function<void(const ByteBuffer& message, BinaryReply reply)>;

// One end of the named channels between the runner and the application.
// Everything happens on the UI thread, and a handler may answer before
// send() returns.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;

    // Delivers `message` to the other end's handler for `channel`. Without a
    // handler there, `reply` (when given) gets an empty buffer at once.
    virtual void send(const std::string& channel, const ByteBuffer& message, BinaryReply reply = {}) = 0;
    // Handles messages that the other end sends on `channel`; an empty handler
    // removes the current one. One handler per channel: the last one set wins.
    virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

// A named channel on a messenger whose end may handle its messages; it takes
// its handler away when it goes.
class HandledChannel {
public:
    HandledChannel(BinaryMessenger& messenger, std::string name);
    ~HandledChannel();
    HandledChannel(const HandledChannel&) = delete;
    HandledChannel& operator=(const HandledChannel&) = delete;

    const std::string& name() const { return m_name; }

protected:
    // Makes `handler` the channel's handler; an empty one removes it.
    void setHandler(BinaryMessageHandler handler);

    BinaryMessenger& m_messenger;
    const std::string m_name;

private:
    bool m_hasHandler = false;
};

// The runner's and the application's ends of one process-local messenger.
// It must outlive every channel made on either end.
class InProcessMessenger {
public:
    InProcessMessenger();
    ~InProcessMessenger();
    InProcessMessenger(const InProcessMessenger&) = delete;
    InProcessMessenger& operator=(const InProcessMessenger&) = delete;

    BinaryMessenger& runnerEnd();
    BinaryMessenger& appEnd();

private:
    class End;
    std::unique_ptr<End> m_runner;
    std::unique_ptr<End> m_app;
};

}  // namespace dorvilex::core::channels
