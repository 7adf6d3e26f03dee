/*
 * Carries method calls over a binary channel. invokeMethod() encodes a call and decodes the
 * envelope that comes back, while the handler side decodes the call and passes on a MethodResult
 * that encodes the answer. That result holds the reply function until the first answer uses it up.
 */
#include "app/core/channels/MethodChannel.h"

namespace dorvilex::core::channels {

MethodResult::~MethodResult()
{
    if (m_reply)
        answer({});
}

void MethodResult::success(const EncodableValue& result)
{
    answer(StandardMethodCodec::encodeSuccessEnvelope(result));
}

void MethodResult::error(const std::string& code, const std::optional<std::string>& message,
                         const EncodableValue& details)
{
    answer(StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

void MethodResult::notImplemented() { answer({}); }

void MethodResult::answer(const ByteBuffer& bytes)
{
    // A second answer is ignored without an error.
    if (!m_reply)
        return;
    // Taken out before the call, because the reply may lead back to this object. The explicit null
    // is needed as well: a moved-from std::function need not be empty, and the destructor tests
    // m_reply.
    auto reply = std::move(m_reply);
    m_reply = nullptr;
    reply(bytes);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    if (!handler) {
        setHandler({});
        return;
    }
    setHandler([handler = std::move(handler)](const ByteBuffer& message, BinaryReply reply) {
        auto call = StandardMethodCodec::decodeMethodCall(message);
        if (!call) {
            reply({});
            return;
        }
        // The handler owns the result, so it may keep it and answer after it has returned.
        handler(call.value(), std::make_unique<MethodResult>(std::move(reply)));
    });
}

void MethodChannel::invokeMethod(const std::string& method, const EncodableValue& arguments,
                                 MethodReplyCallback onReply)
{
    const auto bytes = StandardMethodCodec::encodeMethodCall({method, arguments});
    if (!onReply) {
        m_messenger.send(m_name, bytes);
        return;
    }
    m_messenger.send(m_name, bytes, [onReply = std::move(onReply)](const ByteBuffer& replyBytes) {
        auto reply = StandardMethodCodec::decodeEnvelope(replyBytes);
        onReply(reply ? reply.value() : MethodReply::error("bad-envelope", reply.error()));
    });
}

}  // namespace dorvilex::core::channels
