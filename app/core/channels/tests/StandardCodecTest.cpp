#include "app/core/channels/StandardMethodCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dorvilex::core::channels;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes repeat(std::size_t n, std::uint8_t b) { return Bytes(n, b); }

struct WireCase {
    const char* name;
    EncodableValue value;
    Bytes bytes;
};

std::vector<WireCase> wireCases()
{
    return {
        {"null", EncodableValue(), {0}},
        {"true", EncodableValue(true), {1}},
        {"false", EncodableValue(false), {2}},
        {"int32", EncodableValue(std::int32_t(-2)), {3, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"int32 max", EncodableValue(std::int32_t(0x7FFFFFFF)), {3, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"int64", EncodableValue(std::int64_t(1) << 32), {4, 0, 0, 0, 0, 1, 0, 0, 0}},
        // The double is aligned to 8 from the buffer's start: 7 padding bytes.
        {"double", EncodableValue(1.0), {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"utf8 string", EncodableValue("h\u00e9llo"), {7, 6, 'h', 0xC3, 0xA9, 'l', 'l', 'o'}},
        {"empty string", EncodableValue(""), {7, 0}},
        {"string of 253", EncodableValue(std::string(253, 'a')), cat({{7, 253}, repeat(253, 'a')})},
        {"string of 254", EncodableValue(std::string(254, 'a')), cat({{7, 254, 254, 0}, repeat(254, 'a')})},
        {"string of 65535", EncodableValue(std::string(65535, 'b')),
         cat({{7, 254, 0xFF, 0xFF}, repeat(65535, 'b')})},
        {"string of 70000", EncodableValue(std::string(70000, 'c')),
         cat({{7, 255, 0x70, 0x11, 0x01, 0x00}, repeat(70000, 'c')})},
        {"uint8 list", EncodableValue(std::vector<std::uint8_t>{1, 2, 255}), {8, 3, 1, 2, 255}},
        {"int32 list",
         EncodableValue(std::vector<std::int32_t>{1, -1}),
         {9, 2, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int64 list", EncodableValue(std::vector<std::int64_t>{-1}),
         cat({{10, 1}, repeat(6, 0), repeat(8, 0xFF)})},
        {"float64 list", EncodableValue(std::vector<double>{0.5}),
         cat({{11, 1}, repeat(6, 0), {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}})},
        {"float32 list", EncodableValue(std::vector<float>{1.0f}), {14, 1, 0, 0, 0, 0, 0x80, 0x3F}},
        {"empty int64 list", EncodableValue(std::vector<std::int64_t>{}), {10, 0, 0, 0, 0, 0, 0, 0}},
        {"list", EncodableValue(EncodableList{std::int32_t(1), "a"}), {12, 2, 3, 1, 0, 0, 0, 7, 1, 'a'}},
        // Padding inside a list counts from the buffer's start too.
        {"list with double",
         EncodableValue(EncodableList{true, 2.0}),
         {12, 2, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"map keeps order",
         EncodableValue(EncodableMap{{"z", EncodableValue()}, {"a", false}}),
         {13, 2, 7, 1, 'z', 0, 7, 1, 'a', 2}},
        {"spacemouse sample",
         EncodableValue(EncodableList{std::int32_t(35), std::int32_t(0), std::int32_t(0), std::int32_t(0),
                                      std::int32_t(0), std::int32_t(-50), std::int32_t(1)}),
         {12, 7, 3, 35, 0, 0, 0, 3, 0, 0,    0,    0,    3,    0, 0, 0, 0, 3, 0,
          0,  0, 0, 3,  0, 0, 0, 0, 3, 0xCE, 0xFF, 0xFF, 0xFF, 3, 1, 0, 0, 0}},
    };
}

}  // namespace

TEST(StandardCodec, EncodesEveryValueTypeByteExactlyAndDecodesItBack)
{
    for (const auto& c : wireCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StandardCodec::encode(c.value), c.bytes);
        auto decoded = StandardCodec::decode(c.bytes);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded.value(), c.value);
        EXPECT_EQ(decoded->index(), c.value.index());
    }
}

TEST(StandardCodec, KeepsSpecialDoublesAndIntegerWidths)
{
    for (double d : {-0.0, 1e308, -1e-308, 0.1}) {
        const auto back = StandardCodec::decode(StandardCodec::encode(d));
        ASSERT_TRUE(back);
        EXPECT_EQ(StandardCodec::encode(back.value()), StandardCodec::encode(d));
    }
    // An int64 that would fit in 32 bits stays an int64 both ways.
    const auto wide = StandardCodec::decode(StandardCodec::encode(EncodableValue(std::int64_t(7))));
    ASSERT_TRUE(wide);
    EXPECT_TRUE(wide->is<std::int64_t>());
}

TEST(StandardCodec, DecodesALargeIntegerAsItsText)
{
    const auto v = StandardCodec::decode(Bytes{5, 3, '1', 'f', 'f'});
    ASSERT_TRUE(v);
    EXPECT_EQ(v.value(), EncodableValue("1ff"));
}

TEST(StandardCodec, RefusesDamagedInputWithoutReadingPastTheEnd)
{
    std::vector<std::pair<const char*, Bytes>> bad = {
        {"empty", {}},
        {"short int32", {3, 1, 0}},
        {"short int64", {4, 1, 0, 0, 0, 0, 0, 0}},
        {"double without padding", {6, 0, 0}},
        {"unknown type", {99}},
        {"string longer than the message", {7, 5, 'a'}},
        {"size marker without size", {7, 254, 1}},
        {"huge typed list", {9, 255, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"huge list", {12, 255, 0xFF, 0xFF, 0xFF, 0x7F, 0}},
        {"map missing a value", {13, 1, 0}},
        {"trailing byte", {0, 0}},
    };
    Bytes deep;
    for (int i = 0; i <= StandardCodec::Reader::kMaxDepth + 1; ++i)
        deep.insert(deep.end(), {12, 1});
    deep.push_back(0);
    bad.emplace_back("nested too deeply", deep);
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(StandardCodec::decode(bytes));
    }
}

TEST(StandardMethodCodec, EncodesCallsAndEnvelopes)
{
    EXPECT_EQ(StandardMethodCodec::encodeMethodCall({"isAvailable", {}}),
              cat({{7, 11}, Bytes{'i', 's', 'A', 'v', 'a', 'i', 'l', 'a', 'b', 'l', 'e'}, {0}}));
    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(true), (Bytes{0, 1}));
    // The envelope flag counts for alignment: 6 padding bytes after the type byte.
    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(1.0),
              (Bytes{0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope("e", std::nullopt, {}), (Bytes{1, 7, 1, 'e', 0, 0}));
    EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope("e", "m", std::int32_t(2)),
              (Bytes{1, 7, 1, 'e', 7, 1, 'm', 3, 2, 0, 0, 0}));
    EXPECT_TRUE(StandardMethodCodec::encodeReply(MethodReply::notImplemented()).empty());
}

TEST(StandardMethodCodec, DecodesWhatItEncodes)
{
    const MethodCall call{"listen", EncodableMap{{"rate", 16.5}}};
    const auto back = StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->method, "listen");
    EXPECT_EQ(back->arguments, call.arguments);

    const auto ok = StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeSuccessEnvelope(1.0));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->kind, MethodReply::Kind::Success);
    EXPECT_EQ(ok->value, EncodableValue(1.0));

    const auto err = StandardMethodCodec::decodeEnvelope(
        StandardMethodCodec::encodeErrorEnvelope("code", "text", EncodableList{true}));
    ASSERT_TRUE(err);
    EXPECT_EQ(err->kind, MethodReply::Kind::Error);
    EXPECT_EQ(err->errorCode, "code");
    EXPECT_EQ(err->errorMessage, std::optional<std::string>("text"));
    EXPECT_EQ(err->errorDetails, EncodableValue(EncodableList{true}));

    const auto none = StandardMethodCodec::decodeEnvelope(Bytes{});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->kind, MethodReply::Kind::NotImplemented);
}

TEST(StandardMethodCodec, RefusesMalformedCallsAndEnvelopes)
{
    EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(Bytes{3, 1, 0, 0, 0, 0}));  // name not a string
    EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(Bytes{7, 1, 'a'}));  // no argument
    EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(Bytes{7, 1, 'a', 0, 0}));  // trailing byte
    EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(Bytes{2, 0}));  // unknown flag
    EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(Bytes{0}));  // no result
    EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(Bytes{1, 0, 0, 0}));  // code not a string
    EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(Bytes{1, 7, 1, 'e', 1, 0}));  // message a bool
}
