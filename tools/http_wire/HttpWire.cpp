#include "tools/http_wire/HttpWire.h"

#include "app/core/http_server/HttpRequestParser.h"

#include <algorithm>
#include <optional>

namespace dorvilex::tools {

WireParse takeWireRequest(QByteArray& buffer, qsizetype maxBody, WireRequest& out)
{
    core::HttpRequestHead head;
    QByteArray body;
    switch (core::takeHttpRequest(buffer, {kMaxWireHeadBytes, maxBody}, head, body)) {
    case core::RequestParse::incomplete:
        return WireParse::incomplete;
    case core::RequestParse::bad:
    case core::RequestParse::headTooLarge:
        return WireParse::bad;
    case core::RequestParse::bodyTooLarge:
        return WireParse::tooLarge;
    case core::RequestParse::complete:
        break;
    }
    out = wireRequestOf(std::move(head));
    out.body = std::move(body);
    return WireParse::complete;
}

WireRequest wireRequestOf(core::HttpRequestHead head)
{
    WireRequest request;
    request.method = std::move(head.method);
    request.path = QString::fromUtf8(head.rawPath);
    request.query = QString::fromUtf8(head.query);
    for (auto& [name, value] : head.headers)
        request.headers.insert(name, std::move(value));
    return request;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 416:
        return "Range Not Satisfiable";
    case 413:
        return "Payload Too Large";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 507:
        return "Insufficient Storage";
    default:
        return "Status";
    }
}

QByteArray frameReply(int status, const QByteArray& contentType, const QByteArray& body,
                      const QList<QPair<QByteArray, QByteArray>>& headers, bool withBody)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (withBody)
        out += body;
    return out;
}

ByteRangeAsk parseByteRange(const QByteArray& header, qint64 size)
{
    using Kind = ByteRangeAsk::Kind;
    const QByteArray value = header.trimmed();
    if (!value.toLower().startsWith("bytes="))
        return {};
    const QByteArray range = value.mid(6).trimmed();
    const qsizetype dash = range.indexOf('-');
    if (range.contains(',') || dash < 0)
        return {};
    auto number = [](const QByteArray& digits) -> std::optional<qint64> {
        if (digits.isEmpty() || digits.size() > 18)
            return std::nullopt;
        for (const char c : digits)
            if (c < '0' || c > '9')
                return std::nullopt;
        return digits.toLongLong();
    };
    const QByteArray from = range.left(dash).trimmed();
    const QByteArray to = range.mid(dash + 1).trimmed();
    if (from.isEmpty()) {
        // "-n": the last n bytes.
        const auto n = number(to);
        if (!n)
            return {};
        if (*n == 0 || size <= 0)
            return {Kind::unsatisfiable};
        return {Kind::span, std::max<qint64>(0, size - *n), size - 1};
    }
    const auto first = number(from);
    if (!first)
        return {};
    std::optional<qint64> last;
    if (!to.isEmpty()) {
        last = number(to);
        if (!last || *last < *first)
            return {};
    }
    if (*first >= size)
        return {Kind::unsatisfiable};
    return {Kind::span, *first, last ? std::min(*last, size - 1) : size - 1};
}

bool isOwnLoopbackHost(const QByteArray& host, quint16 port) { return core::isOwnLoopbackHost(host, port); }

}  // namespace dorvilex::tools
