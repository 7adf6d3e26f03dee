// The local backend reading requests from a connection: any bytes, arriving
// in two pieces cut where the first byte says, taken from the buffer as the
// server takes them, and what the server reads of each before its routes.
#include "fuzz/FuzzSupport.h"
#include "tools/http_wire/HttpWire.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/local_backend/SiteTexts.h"

#include <QStringList>

#include <vector>

using namespace dorvilex::tools;

namespace {

struct Taken {
    WireParse verdict;
    WireRequest request;
};

// Takes requests while they come whole; a refusal ends the connection.
void takeAll(QByteArray& buffer, std::vector<Taken>& out)
{
    for (;;) {
        Taken t;
        const qsizetype before = buffer.size();
        t.verdict = takeWireRequest(buffer, LocalBackend::kMaxBodyBytes, t.request);
        if (t.verdict == WireParse::incomplete) {
            FUZZ_CHECK(buffer.size() == before);
            return;
        }
        if (t.verdict == WireParse::complete) {
            FUZZ_CHECK(buffer.size() < before);
            out.push_back(std::move(t));
            continue;
        }
        FUZZ_CHECK(buffer.size() == before);
        out.push_back(std::move(t));
        return;
    }
}

bool same(const WireRequest& a, const WireRequest& b)
{
    return a.method == b.method && a.path == b.path && a.query == b.query && a.headers == b.headers
           && a.body == b.body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype cut = input.isEmpty() ? 0 : data[0] % (input.size() + 1);

    std::vector<Taken> whole;
    QByteArray all = input;
    takeAll(all, whole);

    std::vector<Taken> pieces;
    QByteArray buffer = input.left(cut);
    takeAll(buffer, pieces);
    if (pieces.empty() || pieces.back().verdict == WireParse::complete) {
        buffer += input.mid(cut);
        takeAll(buffer, pieces);
    }
    FUZZ_CHECK(pieces.size() == whole.size());
    // Past a refusal nothing more is read, so only then may the buffers differ.
    if (whole.empty() || whole.back().verdict == WireParse::complete)
        FUZZ_CHECK(buffer == all);
    static const QStringList languages = {"it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"};
    for (std::size_t i = 0; i < whole.size(); ++i) {
        FUZZ_CHECK(pieces[i].verdict == whole[i].verdict);
        if (whole[i].verdict != WireParse::complete)
            continue;
        const WireRequest& r = whole[i].request;
        FUZZ_CHECK(same(r, pieces[i].request));
        FUZZ_CHECK(r.path.startsWith(QLatin1Char('/')) && !r.path.contains(QLatin1Char('?')));
        FUZZ_CHECK(!r.headers.contains("transfer-encoding"));
        FUZZ_CHECK(r.body.size()
                   == (r.headers.contains("content-length") ? r.header("content-length").toLongLong() : 0));
        FUZZ_CHECK(r.body.size() <= LocalBackend::kMaxBodyBytes);
        for (auto it = r.headers.cbegin(); it != r.headers.cend(); ++it)
            FUZZ_CHECK(it.key() == it.key().toLower() && r.header(it.key()) == it.value());
        FUZZ_CHECK(languages.contains(SiteTexts::languageFromHeader(r.header("accept-language"))));
        const QByteArray host = r.header("host");
        if (isOwnLoopbackHost(host, 51823))
            FUZZ_CHECK(host == "127.0.0.1:51823" || host == "localhost:51823" || host == "[::1]:51823");
    }
    return 0;
}
