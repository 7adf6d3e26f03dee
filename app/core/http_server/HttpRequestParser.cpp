#include "app/core/http_server/HttpRequestParser.h"

#include <QList>

namespace dorvilex::core {

QByteArray HttpRequestHead::header(const QByteArray& lowerName) const
{
    auto it = headers.find(lowerName);
    return it == headers.end() ? QByteArray() : it->second;
}

HeadParse parseHttpRequestHead(QByteArrayView data, qsizetype maxHeadBytes, HttpRequestHead& out,
                               qsizetype* bodyStart)
{
    const qsizetype end = data.indexOf(QByteArrayView("\r\n\r\n"));
    if (end < 0)
        return data.size() > maxHeadBytes ? HeadParse::tooLarge : HeadParse::incomplete;
    const QList<QByteArray> lines = data.first(end).toByteArray().split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1."))
        return HeadParse::bad;
    HttpRequestHead head;
    head.method = first[0];
    head.target = first[1];
    const qsizetype q = head.target.indexOf('?');
    head.rawPath = q < 0 ? head.target : head.target.left(q);
    head.query = q < 0 ? QByteArray() : head.target.mid(q + 1);
    if (!head.rawPath.startsWith('/'))
        return HeadParse::bad;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return HeadParse::bad;
        QByteArray name = line.left(colon).trimmed().toLower();
        QByteArray value = line.mid(colon + 1).trimmed();
        // Two Hosts, or two lengths that disagree, leave in doubt which request
        // this is (what a proxy in front and we would each read).
        if (auto seen = head.headers.find(name);
            seen != head.headers.end()
            && (name == "host" || (name == "content-length" && seen->second != value)))
            return HeadParse::bad;
        head.headers[std::move(name)] = std::move(value);
    }
    out = std::move(head);
    if (bodyStart)
        *bodyStart = end + 4;
    return HeadParse::complete;
}

RequestParse takeHttpRequest(QByteArray& buffer, const HttpRequestLimits& limits, HttpRequestHead& head,
                             QByteArray& body)
{
    HttpRequestHead parsed;
    qsizetype bodyStart = 0;
    switch (parseHttpRequestHead(buffer, limits.maxHeadBytes, parsed, &bodyStart)) {
    case HeadParse::incomplete:
        return RequestParse::incomplete;
    case HeadParse::tooLarge:
        return RequestParse::headTooLarge;
    case HeadParse::bad:
        return RequestParse::bad;
    case HeadParse::complete:
        break;
    }
    if (parsed.headers.count("transfer-encoding"))
        return RequestParse::bad;  // chunked bodies are not spoken here
    qsizetype length = 0;
    if (auto it = parsed.headers.find("content-length"); it != parsed.headers.end()) {
        bool ok = false;
        length = it->second.toLongLong(&ok);
        if (!ok || length < 0)
            return RequestParse::bad;
    }
    if (length > limits.maxBodyBytes)
        return RequestParse::bodyTooLarge;
    if (buffer.size() - bodyStart < length)
        return RequestParse::incomplete;
    body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    head = std::move(parsed);
    return RequestParse::complete;
}

bool isOwnLoopbackHost(const QByteArray& host, quint16 port)
{
    const QByteArray suffix = ":" + QByteArray::number(port);
    const QByteArray name = host.trimmed().toLower();
    return name == "127.0.0.1" + suffix || name == "localhost" + suffix || name == "[::1]" + suffix;
}

}  // namespace dorvilex::core
