/*
 * Splits a multipart/form-data body into its parts, each with its name, file name, content type
 * and data. The boundary comes from the content type, then the body is walked from one delimiter
 * to the next until the closing one. A body that breaks off or is malformed on the way yields no
 * parts at all, not the ones read so far.
 */
#include "tools/local_backend/MultipartParts.h"

#include <QRegularExpression>

namespace dorvilex::tools {

std::vector<FormPart> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    std::vector<FormPart> parts;
    const qsizetype b = contentType.indexOf("boundary=");
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data") || b < 0)
        return parts;
    QByteArray boundary = contentType.mid(b + 9).split(';').value(0).trimmed();
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes right after the delimiter mark the end of the form, the one place where
        // collected parts are returned.
        if (body.mid(pos, 2) == "--")
            return parts;
        pos += 2;  // CRLF
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        // The blank line ending the headers must come before the next delimiter, or it belongs to
        // a later part.
        if (headEnd < 0 || next < 0 || headEnd > next)
            return {};
        FormPart part;
        // The leading semicolon or space keeps this from matching inside filename="...".
        static const QRegularExpression nameRe(QStringLiteral(R"re([; ]name="([^"]*)")re"));
        static const QRegularExpression fileRe(QStringLiteral(R"re(filename="([^"]*)")re"));
        for (const QByteArray& raw : body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray line = raw.trimmed();
            const QByteArray lower = line.toLower();
            if (lower.startsWith("content-disposition:")) {
                const QString text = QString::fromUtf8(line);
                part.name = nameRe.match(text).captured(1);
                // Browsers (and our client) write a quote and line breaks in a
                // file name as %22, %0D and %0A: decoded, the name comes whole.
                part.fileName = fileRe.match(text)
                                    .captured(1)
                                    .replace(QLatin1String("%22"), QLatin1String("\""))
                                    .replace(QLatin1String("%0D"), QLatin1String("\r"), Qt::CaseInsensitive)
                                    .replace(QLatin1String("%0A"), QLatin1String("\n"), Qt::CaseInsensitive);
            } else if (lower.startsWith("content-type:")) {
                part.contentType = line.mid(13).trimmed();
            }
        }
        // No bytes are copied: the data points into body, which must outlive the parts and stay
        // unchanged.
        part.data = QByteArray::fromRawData(body.constData() + headEnd + 4, next - headEnd - 4);
        parts.push_back(std::move(part));
        // Skips only the line break, so pos is at the delimiter again, as the loop's start
        // expects.
        pos = next + 2;
    }
    return {};
}

}  // namespace dorvilex::tools
