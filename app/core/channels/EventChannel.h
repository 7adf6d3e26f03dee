#pragma once

#include "app/core/channels/BinaryMessenger.h"
#include "app/core/channels/MethodChannel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dorvilex::core::channels {

struct StreamError {
    std::string code;
    std::optional<std::string> message;
    EncodableValue details;
};

// Sends events of one stream to the listening end: each event is a success
// envelope, an error is an error envelope, the end of the stream an empty message.
class EventSink {
public:
    EventSink(BinaryMessenger& messenger, std::string channel)
        : m_messenger(messenger), m_channel(std::move(channel))
    {
    }

    void success(const EncodableValue& event = {});
    void error(const std::string& code, const std::optional<std::string>& message = {},
               const EncodableValue& details = {});
    void endOfStream();

private:
    BinaryMessenger& m_messenger;
    std::string m_channel;
};

// What the producing end does when the other end starts or stops listening.
// An error answers the "listen" or "cancel" call with an error envelope.
struct StreamHandler {
    std::function<std::optional<StreamError>(const EncodableValue& arguments,
                                             std::unique_ptr<EventSink> sink)>
        onListen;
    std::function<std::optional<StreamError>(const EncodableValue& arguments)> onCancel;
};

// The producing end of an event channel. The listening end calls "listen" and
// "cancel" on it as methods. A second "listen" goes to onListen again without
// a cancel in between: the handler decides how a new listener replaces the old.
class EventChannel : public HandledChannel {
public:
    using HandledChannel::HandledChannel;

    void setStreamHandler(StreamHandler handler);
};

struct EventCallbacks {
    std::function<void(const EncodableValue& event)> onEvent;
    std::function<void(const StreamError& error)> onError;
    std::function<void()> onDone;
};

// The listening end of an event channel: receives the stream that the other
// end's EventChannel produces. It cancels when it goes away while listening.
class EventStream : public HandledChannel {
public:
    EventStream(BinaryMessenger& messenger, std::string name);
    ~EventStream();

    // Events may arrive before the listen reply. A refused listen reaches onError.
    void listen(EventCallbacks callbacks, const EncodableValue& arguments = {},
                MethodReplyCallback onReply = {});
    void cancel(MethodReplyCallback onReply = {});
    bool isListening() const { return m_listening; }

private:
    MethodChannel m_calls;
    bool m_listening = false;
};

}  // namespace dorvilex::core::channels
