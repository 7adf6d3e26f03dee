// The desktop sign-in's callback server judging what a browser sent: any
// bytes, read whole and then as they may arrive (cut where the first byte
// says). A verdict once given holds for the whole request; only a GET to this
// server's own name with this run's state carries a code.
#include "app/account/session/DesktopBrowserLogin.h"
#include "fuzz/FuzzSupport.h"

using namespace dorvilex::account;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 32768)
        return 0;
    static const QString state = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz012345");
    constexpr quint16 kPort = 51823;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const DesktopCallbackVerdict whole = judgeDesktopCallback(input, state, kPort);
    using Kind = DesktopCallbackVerdict::Kind;
    FUZZ_CHECK((whole.kind == Kind::refuse) == (whole.status != 0));
    if (whole.code) {
        FUZZ_CHECK(whole.kind == Kind::answer && !whole.code->isEmpty());
        FUZZ_CHECK(input.startsWith("GET "));
    }
    // What arrived first is either not yet a request or already this verdict.
    const qsizetype cut = input.isEmpty() ? 0 : data[0] % (input.size() + 1);
    const DesktopCallbackVerdict first = judgeDesktopCallback(input.left(cut), state, kPort);
    if (first.kind != Kind::waitForMore) {
        FUZZ_CHECK(first.kind == whole.kind && first.status == whole.status);
        FUZZ_CHECK(first.code == whole.code);
    }
    return 0;
}
