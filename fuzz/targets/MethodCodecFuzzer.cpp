// The standard message codec and the method codec on top of it: what the
// channels between runner and application decode.
#include "app/core/channels/StandardMethodCodec.h"
#include "fuzz/FuzzSupport.h"

using namespace dorvilex::core::channels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto value = StandardCodec::decode(bytes); value.ok()) {
        // What decodes encodes again, and that encoding is stable (compared as
        // bytes: a NaN is not equal to itself as a value).
        const ByteBuffer once = StandardCodec::encode(value.value());
        auto again = StandardCodec::decode(once);
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(StandardCodec::encode(again.value()) == once);
    }
    if (auto call = StandardMethodCodec::decodeMethodCall(bytes); call.ok()) {
        const ByteBuffer once = StandardMethodCodec::encodeMethodCall(call.value());
        auto again = StandardMethodCodec::decodeMethodCall(once);
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(again.value().method == call.value().method);
    }
    if (auto reply = StandardMethodCodec::decodeEnvelope(bytes); reply.ok()) {
        const ByteBuffer once = StandardMethodCodec::encodeReply(reply.value());
        auto again = StandardMethodCodec::decodeEnvelope(once);
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(again.value().kind == reply.value().kind);
    }
    // Reading values one after another never moves past the end.
    StandardCodec::Reader reader(bytes);
    for (int i = 0; i < 64 && !reader.atEnd(); ++i) {
        if (!reader.readValue().ok())
            break;
        FUZZ_CHECK(reader.position() <= size);
    }
    return 0;
}
