#include "app/viewer/web/HostProtocol.h"

#include <gtest/gtest.h>

#include <QtEndian>

using namespace dorvilex::viewer::host;

namespace {

// Messages of the shapes the application and the host exchange.
const std::vector<Message>& samples()
{
    static const std::vector<Message> all{
        {QStringLiteral("quit"), {}},
        {QStringLiteral("evaluated"),
         {{"view", 3}, {"id", qulonglong(41)}, {"has", true}, {"value", QVariant(true)}}},
        {QStringLiteral("evaluated"),
         {{"view", 3}, {"id", qulonglong(42)}, {"has", false}, {"value", QVariant()}}},
        {QStringLiteral("handler"),
         {{"view", 1},
          {"name", QStringLiteral("latheAction")},
          {"args", QVariantList{QStringLiteral("lathe-action://tool/7"), 2.5, QVariantMap{{"x", 1}}}},
          {"pageUrl", QStringLiteral("http://127.0.0.1:4711/lathe.html?q=1#è")}}},
        {QStringLiteral("open"),
         {{"view", 2},
          {"handlers", QStringList{QStringLiteral("a"), QStringLiteral("b")}},
          {"url", QString(70000, QLatin1Char('x'))}}},
    };
    return all;
}

QByteArray frameOfLength(quint32 length, const QByteArray& body)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, frame.data());
    return frame + body;
}

}  // namespace

TEST(HostProtocol, EveryMessageComesBackWithItsTypesWholeOrCutAtAnyByte)
{
    QByteArray stream;
    for (const Message& m : samples())
        stream += encode(m);
    // All at once, then one byte at a time: the reader never gives a half message.
    for (int chunk : {int(stream.size()), 1, 7}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        Reader reader;
        std::vector<Message> out;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            reader.append(stream.mid(at, chunk));
            while (std::optional<Message> m = reader.next())
                out.push_back(*m);
        }
        EXPECT_FALSE(reader.failed());
        ASSERT_EQ(out.size(), samples().size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], samples()[i]) << i;
        // A script's boolean answer stays a boolean, as the viewers check it.
        EXPECT_EQ(out[1].fields.value(QStringLiteral("value")).typeId(), QMetaType::Bool);
        EXPECT_FALSE(out[2].fields.value(QStringLiteral("value")).isValid());
    }
}

TEST(HostProtocol, AFrameTooLargeOrUnreadableStopsTheReaderForGood)
{
    const QByteArray good = encode(samples()[0]);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool fails;
    };
    const std::vector<Case> cases{
        {"a length past the limit", frameOfLength(kMaxFrameBytes + 1, "x"), true},
        {"the largest length, not yet all here", frameOfLength(kMaxFrameBytes, "abc"), false},
        {"a body that is no message", frameOfLength(3, "abc"), true},
        {"a body with bytes after the message",
         frameOfLength(quint32(good.size() - 4 + 2), good.mid(4) + "zz"), true},
        {"a message with no type", encode(Message{QString(), {{"view", 1}}}), true},
        {"only part of the length", QByteArray("\0\0", 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reader reader;
        reader.append(c.bytes);
        EXPECT_FALSE(reader.next().has_value());
        EXPECT_EQ(reader.failed(), c.fails);
        // After a failure even a good frame is not read.
        reader.append(good);
        if (c.fails) {
            EXPECT_FALSE(reader.next().has_value());
        }
    }
}

TEST(HostProtocol, AKeyCrossesAsTheSameKeyPressOrRelease)
{
    struct Key {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool repeat;
    };
    const std::vector<Key> keys{
        {QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), false},
        {QEvent::KeyRelease, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Q"), false},
        {QEvent::KeyPress, Qt::Key_Left, Qt::KeypadModifier, QString(), true},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        Reader reader;
        reader.append(encode(Message{QStringLiteral("key"),
                                     keyFields(QKeyEvent(k.type, k.key, k.modifiers, k.text, k.repeat))}));
        const std::optional<Message> m = reader.next();
        ASSERT_TRUE(m.has_value());
        const QKeyEvent back = keyEventOf(m->fields);
        EXPECT_EQ(back.type(), k.type);
        EXPECT_EQ(back.key(), k.key);
        EXPECT_EQ(back.modifiers(), k.modifiers);
        EXPECT_EQ(back.text(), k.text);
        EXPECT_EQ(back.isAutoRepeat(), k.repeat);
    }
    // Anything but a release is taken as a press.
    EXPECT_EQ(keyEventOf({{"type", int(QEvent::MouseMove)}, {"key", int(Qt::Key_A)}}).type(),
              QEvent::KeyPress);
}
