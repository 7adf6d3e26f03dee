#include "app/core/channels/StandardMethodCodec.h"

namespace dorvilex::core::channels::StandardMethodCodec {

using core::Result;

ByteBuffer encodeMethodCall(const MethodCall& call)
{
    ByteBuffer out;
    StandardCodec::writeValue(out, EncodableValue(call.method));
    StandardCodec::writeValue(out, call.arguments);
    return out;
}

Result<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes)
{
    StandardCodec::Reader reader(bytes);
    auto name = reader.readValue();
    if (!name)
        return Result<MethodCall>::failure(name.error());
    const auto* method = name->getIf<std::string>();
    if (!method)
        return Result<MethodCall>::failure("method name is not a string");
    auto arguments = reader.readValue();
    if (!arguments)
        return Result<MethodCall>::failure(arguments.error());
    if (!reader.atEnd())
        return Result<MethodCall>::failure("bytes left after the method call");
    return MethodCall{*method, std::move(arguments).value()};
}

ByteBuffer encodeSuccessEnvelope(const EncodableValue& result)
{
    ByteBuffer out{0};
    StandardCodec::writeValue(out, result);
    return out;
}

ByteBuffer encodeErrorEnvelope(const std::string& code, const std::optional<std::string>& message,
                               const EncodableValue& details)
{
    ByteBuffer out{1};
    StandardCodec::writeValue(out, EncodableValue(code));
    StandardCodec::writeValue(out, message ? EncodableValue(*message) : EncodableValue());
    StandardCodec::writeValue(out, details);
    return out;
}

ByteBuffer encodeReply(const MethodReply& reply)
{
    switch (reply.kind) {
    case MethodReply::Kind::Success:
        return encodeSuccessEnvelope(reply.value);
    case MethodReply::Kind::Error:
        return encodeErrorEnvelope(reply.errorCode, reply.errorMessage, reply.errorDetails);
    case MethodReply::Kind::NotImplemented:
        break;
    }
    return {};
}

Result<MethodReply> decodeEnvelope(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return MethodReply::notImplemented();
    StandardCodec::Reader reader(bytes, 1);
    if (bytes[0] == 0) {
        auto value = reader.readValue();
        if (!value)
            return Result<MethodReply>::failure(value.error());
        if (!reader.atEnd())
            return Result<MethodReply>::failure("bytes left after the result");
        return MethodReply::success(std::move(value).value());
    }
    if (bytes[0] != 1)
        return Result<MethodReply>::failure("unknown envelope " + std::to_string(bytes[0]));
    auto code = reader.readValue();
    if (!code)
        return Result<MethodReply>::failure(code.error());
    auto message = reader.readValue();
    if (!message)
        return Result<MethodReply>::failure(message.error());
    auto details = reader.readValue();
    if (!details)
        return Result<MethodReply>::failure(details.error());
    const auto* codeText = code->getIf<std::string>();
    const auto* messageText = message->getIf<std::string>();
    if (!codeText || !(messageText || message->isNull()))
        return Result<MethodReply>::failure("error envelope without a code or with a bad message");
    if (!reader.atEnd())
        return Result<MethodReply>::failure("bytes left after the error");
    return MethodReply::error(*codeText,
                              messageText ? std::optional<std::string>(*messageText) : std::nullopt,
                              std::move(details).value());
}

}  // namespace dorvilex::core::channels::StandardMethodCodec
