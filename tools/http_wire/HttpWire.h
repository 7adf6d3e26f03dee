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

// A whole "Connection: close" answer. Without `withBody` (the answer to a
// HEAD) the head still gives the body's length, and the body is left out.
QByteArray frameReply(int status, const QByteArray& contentType, const QByteArray& body,
                      const QList<QPair<QByteArray, QByteArray>>& headers = {}, bool withBody = true);

// What a request's "Range" header asks of a file of `size` bytes. A missing
// header, another unit, a malformed one or several ranges get the whole file
// (a server may always answer 200); one range inside the file gets its bytes
// `first` to `last`, inclusive, cut to the file's end; a range wholly past
// the end (or a suffix of 0 bytes, or any range of an empty file) cannot be
// satisfied (416).
struct ByteRangeAsk {
    enum class Kind { whole, span, unsatisfiable };
    Kind kind = Kind::whole;
    qint64 first = 0;
    qint64 last = -1;
};
ByteRangeAsk parseByteRange(const QByteArray& header, qint64 size);

// Whether a Host header names this loopback server: 127.0.0.1, [::1] or
// localhost with its port.
bool isOwnLoopbackHost(const QByteArray& host, quint16 port);

}  // namespace dorvilex::tools
