#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <map>

namespace dorvilex::core {

// The request line and header fields of one HTTP/1.1 request, as every
// server of ours reads them from a socket.
struct HttpRequestHead {
    QByteArray method;
    QByteArray target;  // as sent: path and query, still percent-encoded
    QByteArray rawPath;  // the target before "?"
    QByteArray query;  // after "?", without it
    // Names in lower case; a repeated name keeps its last value, except Host
    // (refused when repeated) and Content-Length (refused when two differ).
    std::map<QByteArray, QByteArray> headers;

    QByteArray header(const QByteArray& lowerName) const;
};

enum class HeadParse { incomplete, complete, bad, tooLarge };

// Reads the head at the front of `data`. Incomplete while no empty line has
// arrived and `data` is at most `maxHeadBytes` long; bad for a request line
// other than "METHOD /target HTTP/1.x", a header line without a name, a
// repeated Host or two different Content-Lengths.
// On complete, `bodyStart` (when given) is the offset of the first byte after the head.
HeadParse parseHttpRequestHead(QByteArrayView data, qsizetype maxHeadBytes, HttpRequestHead& out,
                               qsizetype* bodyStart = nullptr);

struct HttpRequestLimits {
    qsizetype maxHeadBytes = 64 * 1024;
    qsizetype maxBodyBytes = 0;
};

enum class RequestParse { incomplete, complete, bad, headTooLarge, bodyTooLarge };

// Takes one whole request, head and body, from the front of `buffer`. Bodies
// come only with "Content-Length"; "Transfer-Encoding" is refused, and a body
// longer than the limit is refused before it is read.
RequestParse takeHttpRequest(QByteArray& buffer, const HttpRequestLimits& limits, HttpRequestHead& head,
                             QByteArray& body);

// Whether a Host header names a loopback server of ours on `port`:
// 127.0.0.1, [::1] or localhost with that port. Other names are refused, so
// that a page of another site reaching the port through a name it controls
// gets nothing.
bool isOwnLoopbackHost(const QByteArray& host, quint16 port);

}  // namespace dorvilex::core
