// The desktop sign-in's callback server judging what a browser sent: any
// bytes, read whole and then as they may arrive (cut where the first byte
// says). An answer once given holds for the whole request; only a whole
// request that reads as a GET carries a code.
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
    QByteArray all = input;
    const DesktopCallbackVerdict whole = judgeDesktopCallback(all, state, kPort);
    FUZZ_CHECK(whole.status == 0 || whole.status == 200 || whole.status == 400 || whole.status == 403);
    if (whole.status == 0)
        FUZZ_CHECK(all == input);
    if (whole.code)
        FUZZ_CHECK(whole.status == 200 && !whole.code->isEmpty() && input.startsWith("GET "));
    // What arrived first is either not yet a request or already this answer.
    const qsizetype cut = input.isEmpty() ? 0 : data[0] % (input.size() + 1);
    QByteArray first = input.left(cut);
    const DesktopCallbackVerdict early = judgeDesktopCallback(first, state, kPort);
    if (early.status != 0)
        FUZZ_CHECK(early.status == whole.status && early.code == whole.code);
    return 0;
}
