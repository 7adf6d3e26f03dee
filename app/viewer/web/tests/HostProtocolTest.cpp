#include "app/viewer/web/HostProtocol.h"
#include "app/viewer/web/SharedFrames.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(SharedFrames, WhatTheHostWritesTheApplicationReadsAndTheNameIsGoneOnceMapped)
{
    constexpr qsizetype kSlot = 64 * 48 * 4;
    const std::unique_ptr<SharedFrames> app = SharedFrames::create(kSlot);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->name().startsWith(QStringLiteral("/dorvilex-frames-")));
    EXPECT_EQ(app->writableSlot(0), nullptr) << "the application only reads";
    // Readable by this user only.
    struct stat st {};
    ASSERT_EQ(::stat(("/dev/shm" + app->name()).toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, kSlot * SharedFrames::kSlots);
    // Another segment's name is another random one.
    EXPECT_NE(SharedFrames::create(kSlot)->name(), app->name());

    // A size other than the one announced is refused, and the name stays for the right one.
    EXPECT_EQ(SharedFrames::open(app->name(), kSlot * 2), nullptr);
    const std::unique_ptr<SharedFrames> host = SharedFrames::open(app->name(), kSlot);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(::stat(("/dev/shm" + app->name()).toLocal8Bit().constData(), &st), -1);
    EXPECT_EQ(SharedFrames::open(app->name(), kSlot), nullptr) << "nobody opens it a second time";
    for (int slot = 0; slot < SharedFrames::kSlots; ++slot) {
        std::memset(host->writableSlot(slot), 0x10 + slot, kSlot);
        EXPECT_EQ(app->slot(slot)[0], 0x10 + slot);
        EXPECT_EQ(app->slot(slot)[kSlot - 1], 0x10 + slot);
    }
}

TEST(SharedFrames, TheHostOpensOnlyAPrivateSegmentOfOurs)
{
    constexpr qsizetype kSlot = 4096;
    // Named as ours, but readable by others: refused.
    const QString open = QStringLiteral("/dorvilex-frames-") + QString(32, QLatin1Char('a'));
    const int fd = ::shm_open(open.toLatin1().constData(), O_CREAT | O_EXCL | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0644);
    ASSERT_EQ(::ftruncate(fd, kSlot * SharedFrames::kSlots), 0);
    ::close(fd);
    QString error;
    EXPECT_EQ(SharedFrames::open(open, kSlot, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    ::shm_unlink(open.toLatin1().constData());
    for (const char* name : {"/dorvilex-frames-../../etc/passwd", "/other", "dorvilex-frames-", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SharedFrames::open(QString::fromLatin1(name), kSlot), nullptr);
    }
    EXPECT_EQ(SharedFrames::create(0), nullptr);
    EXPECT_EQ(SharedFrames::create(qsizetype(1) << 40), nullptr);
}

TEST(SharedFrames, AFrameLiesWholeInsideItsSlotOrIsRefused)
{
    constexpr qsizetype kSlot = 100 * 50 * 4;
    const FrameLayout fits{3, 2, 100, 50, 400};
    EXPECT_EQ(frameLayoutOf(fieldsOf(fits), kSlot), fits);
    // Narrower than the slot's rows, with padding: still inside.
    const FrameLayout padded{1, 0, 90, 50, 400};
    EXPECT_EQ(frameLayoutOf(fieldsOf(padded), kSlot), padded);
    struct Case {
        const char* what;
        QVariantMap fields;
    };
    auto with = [&](const char* name, QVariant value) {
        QVariantMap f = fieldsOf(fits);
        f.insert(QString::fromLatin1(name), value);
        return f;
    };
    auto without = [&](const char* name) {
        QVariantMap f = fieldsOf(fits);
        f.remove(QString::fromLatin1(name));
        return f;
    };
    const std::vector<Case> cases{
        {"one row too many", with("height", 51)},
        {"rows longer than the slot allows", with("stride", 404)},
        {"rows shorter than the picture", with("stride", 396)},
        {"rows not of whole pixels", with("stride", 402)},
        {"a slot past the last", with("slot", SharedFrames::kSlots)},
        {"a slot before the first", with("slot", -1)},
        {"no width", with("width", 0)},
        {"a negative height", with("height", -50)},
        {"a size that overflows", with("height", std::numeric_limits<int>::max())},
        {"a width that is no number", with("width", QStringLiteral("wide"))},
        {"no slot", without("slot")},
        {"no generation", without("generation")},
        {"no stride", without("stride")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(frameLayoutOf(c.fields, kSlot).has_value());
    }
    EXPECT_FALSE(frameLayoutOf(fieldsOf(fits), 0).has_value()) << "no memory, no frame";
}
