#pragma once

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <vector>

namespace dorvilex::tools {

struct SignInLoadResult {
    int signedIn = 0;
    int busy = 0;  // 503 answers, each followed by a retry after its Retry-After
    bool busyCarriedRetryAfter = true;
    int lost = 0;  // requests without a whole HTTP answer
    std::vector<double> listLatenciesMs;
    double seconds = 0;
};

// `clients` threads each sign in once as "load<i>@example.org" / "segreta123"
// on 127.0.0.1:`port` (again after a busy answer), while one more lists the
// cloud space with `listerToken` every 20 ms, until every client is in or
// `limit` has passed. Blocking sockets on threads of their own: the caller's
// thread keeps running the server's event loop meanwhile.
SignInLoadResult runSignInLoad(quint16 port, int clients, std::chrono::seconds limit,
                               const QByteArray& listerToken);

}  // namespace dorvilex::tools
