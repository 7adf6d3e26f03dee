#include "app/viewer/web/HostProtocol.h"

#include <QDataStream>
#include <QtEndian>

namespace dorvilex::viewer::host {

namespace {
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
constexpr int kHeaderBytes = 4;
}  // namespace

QByteArray encode(const Message& message)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << message.type << message.fields;
    }
    QByteArray frame(kHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

QVariantMap keyFields(const QKeyEvent& event)
{
    return {{"type", static_cast<int>(event.type())},
            {"key", event.key()},
            {"modifiers", static_cast<int>(event.modifiers())},
            {"text", event.text()},
            {"repeat", event.isAutoRepeat()}};
}

QKeyEvent keyEventOf(const QVariantMap& f)
{
    const auto type = f.value(QStringLiteral("type")).toInt() == QEvent::KeyRelease ? QEvent::KeyRelease
                                                                                    : QEvent::KeyPress;
    return QKeyEvent(type, f.value(QStringLiteral("key")).toInt(),
                     Qt::KeyboardModifiers(f.value(QStringLiteral("modifiers")).toInt()),
                     f.value(QStringLiteral("text")).toString(), f.value(QStringLiteral("repeat")).toBool());
}

void Reader::append(const QByteArray& bytes)
{
    if (!m_failed)
        m_buffer += bytes;
}

std::optional<Message> Reader::next()
{
    if (m_failed || m_buffer.size() < kHeaderBytes)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (length > kMaxFrameBytes) {
        m_failed = true;
        m_buffer.clear();
        return std::nullopt;
    }
    if (static_cast<quint64>(m_buffer.size()) < kHeaderBytes + static_cast<quint64>(length))
        return std::nullopt;
    const QByteArray body = m_buffer.mid(kHeaderBytes, static_cast<qsizetype>(length));
    m_buffer.remove(0, kHeaderBytes + static_cast<qsizetype>(length));
    Message message;
    QDataStream in(body);
    in.setVersion(kStreamVersion);
    in >> message.type >> message.fields;
    if (in.status() != QDataStream::Ok || !in.atEnd() || message.type.isEmpty()) {
        m_failed = true;
        m_buffer.clear();
        return std::nullopt;
    }
    return message;
}

}  // namespace dorvilex::viewer::host
