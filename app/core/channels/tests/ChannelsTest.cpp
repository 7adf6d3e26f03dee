#include "app/core/channels/EventChannel.h"
#include "app/core/channels/MethodChannel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace dorvilex::core::channels;

namespace {

std::optional<MethodReply> call(MethodChannel& channel, const std::string& method,
                                const EncodableValue& args = {})
{
    std::optional<MethodReply> got;
    channel.invokeMethod(method, args, [&](const MethodReply& r) { got = r; });
    return got;
}

}  // namespace

TEST(InProcessMessenger, DeliversToTheOtherEndOnlyAndRepliesEmptyWithoutHandler)
{
    InProcessMessenger messenger;
    std::vector<std::string> seen;
    messenger.runnerEnd().setMessageHandler("c", [&](const ByteBuffer& m, BinaryReply reply) {
        seen.push_back("runner:" + std::to_string(m.size()));
        reply({42});
    });
    std::optional<ByteBuffer> answer;
    messenger.appEnd().send("c", {1, 2}, [&](const ByteBuffer& r) { answer = r; });
    EXPECT_EQ(seen, std::vector<std::string>{"runner:2"});
    EXPECT_EQ(answer, ByteBuffer{42});

    // The runner end's own handler never receives what the runner sends.
    answer.reset();
    messenger.runnerEnd().send("c", {1}, [&](const ByteBuffer& r) { answer = r; });
    EXPECT_EQ(seen.size(), 1u);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->empty());

    messenger.runnerEnd().setMessageHandler("c", {});
    answer.reset();
    messenger.appEnd().send("c", {1}, [&](const ByteBuffer& r) { answer = r; });
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->empty());
}

TEST(InProcessMessenger, AHandlerMayRemoveItselfWhileRunning)
{
    InProcessMessenger messenger;
    int calls = 0;
    messenger.runnerEnd().setMessageHandler("c", [&](const ByteBuffer&, BinaryReply reply) {
        ++calls;
        messenger.runnerEnd().setMessageHandler("c", {});
        reply({7});
    });
    std::optional<ByteBuffer> answer;
    messenger.appEnd().send("c", {}, [&](const ByteBuffer& r) { answer = r; });
    messenger.appEnd().send("c", {});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, ByteBuffer{7});
}

TEST(MethodChannel, CarriesSuccessErrorAndNotImplementedReplies)
{
    InProcessMessenger messenger;
    MethodChannel runner(messenger.runnerEnd(), "m");
    runner.setMethodCallHandler([](const MethodCall& c, std::unique_ptr<MethodResult> result) {
        if (c.method == "echo")
            result->success(c.arguments);
        else if (c.method == "fail")
            result->error("bad", "went wrong", std::int32_t(3));
        else if (c.method == "drop")
            return;  // dropped unanswered
        else
            result->notImplemented();
    });
    MethodChannel app(messenger.appEnd(), "m");

    auto echo = call(app, "echo", EncodableList{std::int32_t(1), "x"});
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->kind, MethodReply::Kind::Success);
    EXPECT_EQ(echo->value, EncodableValue(EncodableList{std::int32_t(1), "x"}));

    auto fail = call(app, "fail");
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->kind, MethodReply::Kind::Error);
    EXPECT_EQ(fail->errorCode, "bad");
    EXPECT_EQ(fail->errorMessage, std::optional<std::string>("went wrong"));
    EXPECT_EQ(fail->errorDetails, EncodableValue(std::int32_t(3)));

    for (const char* method : {"other", "drop"}) {
        SCOPED_TRACE(method);
        auto reply = call(app, method);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->kind, MethodReply::Kind::NotImplemented);
    }
}

TEST(MethodChannel, MalformedTrafficNeverReachesTheHandlerOrPassesAsSuccess)
{
    InProcessMessenger messenger;
    MethodChannel runner(messenger.runnerEnd(), "m");
    int handled = 0;
    runner.setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> r) {
        ++handled;
        r->success(true);
    });
    std::optional<ByteBuffer> raw;
    messenger.appEnd().send("m", {7, 9, 'x'}, [&](const ByteBuffer& r) { raw = r; });
    EXPECT_EQ(handled, 0);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->empty());

    messenger.appEnd().setMessageHandler("garbled", [](const ByteBuffer&, BinaryReply reply) { reply({0}); });
    MethodChannel toGarbled(messenger.runnerEnd(), "garbled");
    auto reply = call(toGarbled, "x");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->kind, MethodReply::Kind::Error);
    EXPECT_EQ(reply->errorCode, "bad-envelope");
}

TEST(MethodChannel, RemovesItsHandlerWhenDestroyed)
{
    InProcessMessenger messenger;
    MethodChannel app(messenger.appEnd(), "m");
    {
        MethodChannel runner(messenger.runnerEnd(), "m");
        runner.setMethodCallHandler(
            [](const MethodCall&, std::unique_ptr<MethodResult> r) { r->success(true); });
        EXPECT_EQ(call(app, "x")->kind, MethodReply::Kind::Success);
    }
    EXPECT_EQ(call(app, "x")->kind, MethodReply::Kind::NotImplemented);
}

namespace {

// A producer that records what its stream handler saw and keeps the sink.
struct Producer {
    EventChannel channel;
    std::unique_ptr<EventSink> sink;
    std::vector<std::string> log;
    std::optional<StreamError> listenError;

    explicit Producer(BinaryMessenger& end) : channel(end, "e")
    {
        channel.setStreamHandler({
            [this](const EncodableValue& args, std::unique_ptr<EventSink> s) {
                log.push_back(args.isNull() ? "listen" : "listen with args");
                sink = std::move(s);
                return listenError;
            },
            [this](const EncodableValue&) -> std::optional<StreamError> {
                log.push_back("cancel");
                sink.reset();
                return std::nullopt;
            },
        });
    }
};

}  // namespace

TEST(EventChannel, StreamsEventsErrorsAndEndBetweenListenAndCancel)
{
    InProcessMessenger messenger;
    Producer producer(messenger.runnerEnd());
    EventStream stream(messenger.appEnd(), "e");

    std::vector<EncodableValue> events;
    std::vector<std::string> errors;
    int done = 0;
    std::optional<MethodReply> listenReply;
    stream.listen({[&](const EncodableValue& v) { events.push_back(v); },
                   [&](const StreamError& e) { errors.push_back(e.code + ":" + e.message.value_or("")); },
                   [&] { ++done; }},
                  {}, [&](const MethodReply& r) { listenReply = r; });
    ASSERT_TRUE(listenReply);
    EXPECT_EQ(listenReply->kind, MethodReply::Kind::Success);
    EXPECT_TRUE(listenReply->value.isNull());
    ASSERT_TRUE(producer.sink);

    producer.sink->success(EncodableList{"diag", "text"});
    producer.sink->error("e1", "m1");
    producer.sink->endOfStream();
    EXPECT_EQ(events, std::vector<EncodableValue>{EncodableValue(EncodableList{"diag", "text"})});
    EXPECT_EQ(errors, std::vector<std::string>{"e1:m1"});
    EXPECT_EQ(done, 1);

    std::optional<MethodReply> cancelReply;
    stream.cancel([&](const MethodReply& r) { cancelReply = r; });
    ASSERT_TRUE(cancelReply);
    EXPECT_EQ(cancelReply->kind, MethodReply::Kind::Success);
    EXPECT_EQ(producer.log, (std::vector<std::string>{"listen", "cancel"}));

    // After cancel, events from a stale sink no longer reach the listener.
    EventSink stale(messenger.runnerEnd(), "e");
    stale.success(true);
    EXPECT_EQ(events.size(), 1u);
}

TEST(EventChannel, SecondListenGoesStraightToOnListenAndCancelWithoutListenIsAnError)
{
    InProcessMessenger messenger;
    Producer producer(messenger.runnerEnd());
    MethodChannel raw(messenger.appEnd(), "e");

    auto cancel = call(raw, "cancel");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->kind, MethodReply::Kind::Error);
    EXPECT_EQ(cancel->errorMessage, std::optional<std::string>("No active stream to cancel"));

    EXPECT_EQ(call(raw, "listen")->kind, MethodReply::Kind::Success);
    EXPECT_EQ(call(raw, "listen", true)->kind, MethodReply::Kind::Success);
    EXPECT_EQ(call(raw, "other")->kind, MethodReply::Kind::NotImplemented);
    EXPECT_EQ(producer.log, (std::vector<std::string>{"listen", "listen with args"}));
}

TEST(EventChannel, ARefusedListenIsAnErrorReplyAndReachesOnError)
{
    InProcessMessenger messenger;
    Producer producer(messenger.runnerEnd());
    producer.listenError = StreamError{"busy", std::nullopt, {}};
    EventStream stream(messenger.appEnd(), "e");
    std::vector<std::string> errors;
    stream.listen({{}, [&](const StreamError& e) { errors.push_back(e.code); }, {}});
    EXPECT_EQ(errors, std::vector<std::string>{"busy"});
}

// A producer that goes away, or is given an empty handler, leaves the
// channel unhandled: a listen then gets the not-implemented reply.
TEST(EventChannel, ItsHandlerGoesWithItAndWithAnEmptyOne)
{
    InProcessMessenger messenger;
    MethodChannel listener(messenger.appEnd(), "e");
    {
        Producer producer(messenger.runnerEnd());
        EXPECT_EQ(call(listener, "listen")->kind, MethodReply::Kind::Success);
    }
    EXPECT_EQ(call(listener, "listen")->kind, MethodReply::Kind::NotImplemented);
    Producer cleared(messenger.runnerEnd());
    cleared.channel.setStreamHandler({});
    EXPECT_EQ(call(listener, "listen")->kind, MethodReply::Kind::NotImplemented);
    EXPECT_TRUE(cleared.log.empty());
}

TEST(EventStream, CancelsWhenDestroyedWhileListening)
{
    InProcessMessenger messenger;
    Producer producer(messenger.runnerEnd());
    {
        EventStream stream(messenger.appEnd(), "e");
        stream.listen({});
    }
    EXPECT_EQ(producer.log, (std::vector<std::string>{"listen", "cancel"}));
}
