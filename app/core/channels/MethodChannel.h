#pragma once

#include "app/core/channels/BinaryMessenger.h"
#include "app/core/channels/StandardMethodCodec.h"

#include <functional>
#include <memory>
#include <string>

namespace dorvilex::core::channels {

// The answer to one incoming method call. It answers once; a result dropped
// without an answer replies not-implemented, so that the caller never waits.
class MethodResult {
public:
    explicit MethodResult(BinaryReply reply) : m_reply(std::move(reply)) {}
    ~MethodResult();
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;

    void success(const EncodableValue& result = {});
    void error(const std::string& code, const std::optional<std::string>& message = {},
               const EncodableValue& details = {});
    void notImplemented();

private:
    void answer(const ByteBuffer& bytes);
    BinaryReply m_reply;
};

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;
using MethodReplyCallback = std::function<void(const MethodReply& reply)>;

// A named channel of method calls in the standard method codec, usable from
// either end: one end handles calls, the other invokes them. It removes its
// handler when it goes away.
class MethodChannel : public HandledChannel {
public:
    using HandledChannel::HandledChannel;

    // Malformed calls get an empty (not-implemented) reply without reaching the handler.
    void setMethodCallHandler(MethodCallHandler handler);

    // A reply that cannot be decoded reaches `onReply` as the error "bad-envelope".
    void invokeMethod(const std::string& method, const EncodableValue& arguments = {},
                      MethodReplyCallback onReply = {});
};

}  // namespace dorvilex::core::channels
