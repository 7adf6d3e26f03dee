/*
 * Routes whole-text access to one channel's callback, where an unset one reads as empty, and
 * decodes file bytes.
 */
#include "app/cnc/panel/ProgramEditors.h"

#include <QStringDecoder>

namespace dorvilex::cnc {

QString ProgramEditors::read(int channel) const
{
    const auto& reader = channel == 2 ? readProgram2 : readProgram1;
    return reader ? reader() : QString();
}

void ProgramEditors::write(int channel, const QString& text) const
{
    const auto& writer = channel == 1 ? writeProgram1 : writeProgram2;
    if (writer)
        writer(text);
}

std::optional<QString> decodeProgramFile(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only on assignment to QString; with auto, hasError() would be asked too
    // early.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

}  // namespace dorvilex::cnc
