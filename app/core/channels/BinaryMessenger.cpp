/*
 * Connects two ends inside one process. Sending on one end looks up the channel in the peer's
 * handler map and calls the handler directly, so there is no queue and the handler runs inside
 * send(). HandledChannel ties one such registration to the lifetime of an object.
 */
#include "app/core/channels/BinaryMessenger.h"

namespace dorvilex::core::channels {

class InProcessMessenger::End final : public BinaryMessenger {
public:
    // Not owned. The InProcessMessenger constructor sets it once both ends exist, and send() uses
    // it without a check.
    End* peer = nullptr;

    void send(const std::string& channel, const ByteBuffer& message, BinaryReply reply) override
    {
        const auto it = peer->m_handlers.find(channel);
        if (it == peer->m_handlers.end()) {
            if (reply)
                reply({});
            return;
        }
        // A copy, because the handler may replace or remove itself while it runs.
        const std::shared_ptr<BinaryMessageHandler> handler = it->second;
        (*handler)(message, reply ? std::move(reply) : BinaryReply([](const ByteBuffer&) {}));
    }

    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override
    {
        if (handler)
            m_handlers[channel] = std::make_shared<BinaryMessageHandler>(std::move(handler));
        else
            m_handlers.erase(channel);
    }

private:
    std::map<std::string, std::shared_ptr<BinaryMessageHandler>> m_handlers;
};

InProcessMessenger::InProcessMessenger() : m_runner(std::make_unique<End>()), m_app(std::make_unique<End>())
{
    m_runner->peer = m_app.get();
    m_app->peer = m_runner.get();
}

InProcessMessenger::~InProcessMessenger() = default;

BinaryMessenger& InProcessMessenger::runnerEnd() { return *m_runner; }

BinaryMessenger& InProcessMessenger::appEnd() { return *m_app; }

HandledChannel::HandledChannel(BinaryMessenger& messenger, std::string name)
    : m_messenger(messenger), m_name(std::move(name))
{
}

HandledChannel::~HandledChannel()
{
    // A channel that only sends must not erase a handler that another channel object has set under
    // the same name.
    if (m_hasHandler)
        m_messenger.setMessageHandler(m_name, {});
}

void HandledChannel::setHandler(BinaryMessageHandler handler)
{
    // Read before the move below, after which the handler's state is unspecified.
    m_hasHandler = static_cast<bool>(handler);
    m_messenger.setMessageHandler(m_name, std::move(handler));
}

}  // namespace dorvilex::core::channels
