#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace dorvilex::core {
struct HttpRequestHead;
}

namespace dorvilex::tools {

// One HTTP/1.1 request read from a socket buffer.
struct WireRequest {
    QByteArray method;
    QString path;  // without the query, not decoded
    QString query;  // raw, without "?"
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

enum class WireParse { incomplete, complete, bad, tooLarge };

// A head that has not ended within this many bytes is refused.
constexpr qsizetype kMaxWireHeadBytes = 64 * 1024;

// Takes one complete request from the front of `buffer` (the shared parser
// of app/core/http_server). Bodies longer than `maxBody` bytes are refused
// before they are read.
WireParse takeWireRequest(QByteArray& buffer, qsizetype maxBody, WireRequest& out);

// The request of a head read with core::parseHttpRequestHead, without its body.
WireRequest wireRequestOf(core::HttpRequestHead head);

QByteArray reasonPhrase(int status);

// A whole "Connection: close" answer.
QByteArray frameReply(int status, const QByteArray& contentType, const QByteArray& body,
                      const QList<QPair<QByteArray, QByteArray>>& headers = {});

// Whether a Host header names this loopback server: 127.0.0.1, [::1] or
// localhost with its port.
bool isOwnLoopbackHost(const QByteArray& host, quint16 port);

}  // namespace dorvilex::tools
