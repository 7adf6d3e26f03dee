/*
 * Builds event streams from method calls and plain messages on one channel name. EventStream
 * installs its message handler and calls "listen"; EventChannel decodes that call and gives
 * onListen an EventSink, which sends envelopes back to the stream's handler. Both directions can
 * share the name because each end of the messenger keeps its own handlers.
 */
#include "app/core/channels/EventChannel.h"

namespace dorvilex::core::channels {

namespace {

constexpr char kListen[] = "listen";
constexpr char kCancel[] = "cancel";

// No error becomes a success envelope around a null value.
ByteBuffer encodeOutcome(const std::optional<StreamError>& error)
{
    if (error)
        return StandardMethodCodec::encodeErrorEnvelope(error->code, error->message, error->details);
    return StandardMethodCodec::encodeSuccessEnvelope({});
}

}  // namespace

void EventSink::success(const EncodableValue& event)
{
    m_messenger.send(m_channel, StandardMethodCodec::encodeSuccessEnvelope(event));
}

void EventSink::error(const std::string& code, const std::optional<std::string>& message,
                      const EncodableValue& details)
{
    m_messenger.send(m_channel, StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

void EventSink::endOfStream() { m_messenger.send(m_channel, {}); }

void EventChannel::setStreamHandler(StreamHandler handler)
{
    // One callback is enough to keep the channel handled; a call whose callback is absent is
    // answered as a success.
    if (!handler.onListen && !handler.onCancel) {
        setHandler({});
        return;
    }
    // Held through a pointer so that copies of the handler share one flag and the non-mutable
    // lambda can change it. A new stream handler starts with a fresh false.
    auto listening = std::make_shared<bool>(false);
    setHandler([&messenger = m_messenger, name = m_name, handler = std::move(handler),
                listening](const ByteBuffer& message, BinaryReply reply) {
        auto call = StandardMethodCodec::decodeMethodCall(message);
        if (!call) {
            reply({});
            return;
        }
        // The flag is set before onListen runs and stays set if that returns an error, so a later
        // "cancel" still reaches onCancel.
        if (call->method == kListen) {
            *listening = true;
            std::optional<StreamError> error;
            if (handler.onListen)
                error = handler.onListen(call->arguments, std::make_unique<EventSink>(messenger, name));
            reply(encodeOutcome(error));
        } else if (call->method == kCancel) {
            if (!*listening) {
                reply(encodeOutcome(StreamError{"error", "No active stream to cancel", {}}));
                return;
            }
            *listening = false;
            reply(encodeOutcome(handler.onCancel ? handler.onCancel(call->arguments) : std::nullopt));
        } else {
            reply({});
        }
    });
}

EventStream::EventStream(BinaryMessenger& messenger, std::string name)
    : HandledChannel(messenger, std::move(name)), m_calls(messenger, HandledChannel::name())
{
}

EventStream::~EventStream()
{
    // The base destructor would only remove the local handler; cancel() also tells the producing
    // end. m_calls is still alive at this point.
    if (m_listening)
        cancel();
}

void EventStream::listen(EventCallbacks callbacks, const EncodableValue& arguments,
                         MethodReplyCallback onReply)
{
    m_listening = true;
    // Shared by the message handler and the listen reply callback, either of which may outlast the
    // other.
    auto shared = std::make_shared<EventCallbacks>(std::move(callbacks));
    setHandler([shared](const ByteBuffer& message, BinaryReply reply) {
        reply({});
        // Tested before decoding, since an empty message marks the end of the stream and is not an
        // envelope.
        if (message.empty()) {
            if (shared->onDone)
                shared->onDone();
            return;
        }
        auto envelope = StandardMethodCodec::decodeEnvelope(message);
        if (!envelope) {
            if (shared->onError)
                shared->onError({"bad-envelope", envelope.error(), {}});
        } else if (envelope->kind == MethodReply::Kind::Error) {
            if (shared->onError)
                shared->onError({envelope->errorCode, envelope->errorMessage, envelope->errorDetails});
        } else if (shared->onEvent) {
            shared->onEvent(envelope->value);
        }
    });
    // Sent after the handler is in place: onListen may emit events before this call returns, and
    // without a handler they would be lost.
    m_calls.invokeMethod(kListen, arguments,
                         [shared, onReply = std::move(onReply)](const MethodReply& reply) {
                             if (reply.kind == MethodReply::Kind::Error && shared->onError)
                                 shared->onError({reply.errorCode, reply.errorMessage, reply.errorDetails});
                             if (onReply)
                                 onReply(reply);
                         });
}

void EventStream::cancel(MethodReplyCallback onReply)
{
    m_listening = false;
    // Removed before the call goes out, so events sent while the producer handles "cancel" no
    // longer reach the callbacks.
    setHandler({});
    m_calls.invokeMethod(kCancel, {}, std::move(onReply));
}

}  // namespace dorvilex::core::channels
