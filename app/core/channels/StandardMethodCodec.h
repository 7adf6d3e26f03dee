#pragma once

#include "app/core/channels/StandardCodec.h"

#include <optional>
#include <string>

namespace dorvilex::core::channels {

// A call on a method channel: the method's name and its one argument value.
struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

// What came back from a method call. An empty reply means that no handler
// answered, or that the handler does not know the method.
struct MethodReply {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    EncodableValue value;  // the result on success
    std::string errorCode;
    std::optional<std::string> errorMessage;
    EncodableValue errorDetails;

    static MethodReply success(EncodableValue v) { return {Kind::Success, std::move(v), {}, {}, {}}; }
    static MethodReply error(std::string code, std::optional<std::string> message = {},
                             EncodableValue details = {})
    {
        return {Kind::Error, {}, std::move(code), std::move(message), std::move(details)};
    }
    static MethodReply notImplemented() { return {}; }
};

// Method calls and reply envelopes on top of the standard codec: a call is the
// method name followed by the argument; a success envelope is 0 and the
// result; an error envelope is 1, the code, the message (or null) and the details.
namespace StandardMethodCodec {

ByteBuffer encodeMethodCall(const MethodCall& call);
core::Result<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes);

ByteBuffer encodeSuccessEnvelope(const EncodableValue& result);
ByteBuffer encodeErrorEnvelope(const std::string& code, const std::optional<std::string>& message,
                               const EncodableValue& details);
// The encoding of a reply in the form a handler sends it; not-implemented is empty.
ByteBuffer encodeReply(const MethodReply& reply);

// An empty buffer decodes to not-implemented; anything malformed is an error.
core::Result<MethodReply> decodeEnvelope(std::span<const std::uint8_t> bytes);

}  // namespace StandardMethodCodec

}  // namespace dorvilex::core::channels
