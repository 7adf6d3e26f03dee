#include "tools/http_wire/HttpWire.h"

#include "app/core/http_server/HttpRequestParser.h"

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
                      const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

bool isOwnLoopbackHost(const QByteArray& host, quint16 port) { return core::isOwnLoopbackHost(host, port); }

}  // namespace dorvilex::tools
