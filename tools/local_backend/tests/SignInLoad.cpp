/*
 * Puts a server that runs on the calling thread under concurrent sign-ins and measures how quickly
 * it answers a listing meanwhile. Each client thread builds one request, sends it over a fresh
 * blocking connection and repeats it after a 503. The threads share one result under a mutex, and
 * a count of unfinished clients tells the listing thread when to stop. A joiner thread waits for
 * them all and raises a flag that a timer in the caller's event loop polls.
 */
#include "tools/local_backend/tests/SignInLoad.h"

#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace dorvilex::tools {
namespace {

struct Answer {
    int status = 0;  // 0: no whole answer
    int retryAfter = -1;
};

// One request on a new connection, read until the server closes it.
Answer exchange(quint16 port, const QByteArray& request)
{
    Answer answer;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return answer;
    // Bounds each blocking call, not the whole exchange, so a request begun just before the
    // deadline can still outlast it.
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray received;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0
        && ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL)
               == request.size()) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            received.append(buffer, n);
    }
    ::close(fd);
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (!received.startsWith("HTTP/1.1 ") || end < 0)
        return answer;
    qsizetype length = -1;
    for (const QByteArray& line : received.left(end).split('\n')) {
        const QByteArray lower = line.trimmed().toLower();
        if (lower.startsWith("content-length:"))
            length = lower.mid(15).trimmed().toLongLong();
        if (lower.startsWith("retry-after:"))
            answer.retryAfter = lower.mid(12).trimmed().toInt();
    }
    // A timeout or a dropped connection also ends the read loop, so the body, less the 4 bytes
    // that close the head, must match the announced length.
    if (length >= 0 && received.size() - end - 4 != length)
        return answer;  // cut short
    // The prefix checked above takes 9 characters, so the three status digits start at index 9.
    answer.status = received.mid(9, 3).toInt();
    return answer;
}

// The head comes without its final line break, so a caller can append header lines to it, as the
// listing does with its Authorization.
QByteArray request(quint16 port, const QByteArray& head, const QByteArray& body = {})
{
    return head + "\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nContent-Type: application/json"
           + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

SignInLoadResult runSignInLoad(quint16 port, int clients, std::chrono::seconds limit,
                               const QByteArray& listerToken)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + limit;
    SignInLoadResult result;
    std::mutex lock;
    std::atomic<int> remaining{clients};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(clients) + 1);
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            const QByteArray body
                = "{\"email\":\"load" + QByteArray::number(i) + "@example.org\",\"password\":\"segreta123\"}";
            const QByteArray login = request(port, "POST /api/v1/auth/login HTTP/1.1", body);
            while (Clock::now() < deadline) {
                const Answer a = exchange(port, login);
                int wait = 0;
                {
                    // Held only while counting: the block ends before the sleep, so a waiting
                    // client does not hold up the others.
                    std::lock_guard guard(lock);
                    if (a.status == 200) {
                        ++result.signedIn;
                        break;
                    }
                    if (a.status != 503) {
                        ++result.lost;  // no answer, or a refusal a right password never gets
                        break;
                    }
                    ++result.busy;
                    // A missing header reads as -1; like 0 it clears the flag, and the client
                    // still pauses 1 s instead of retrying at once.
                    if (a.retryAfter < 1)
                        result.busyCarriedRetryAfter = false;
                    wait = std::max(a.retryAfter, 1);
                }
                // The deadline is checked only between attempts; a client whose wait runs past it
                // is counted neither as signed in nor as lost.
                std::this_thread::sleep_for(std::chrono::seconds(wait));
            }
            --remaining;
        });
    }
    threads.emplace_back([&] {
        const QByteArray list
            = request(port, "GET /api/v1/cloud/projects HTTP/1.1\r\nAuthorization: Bearer " + listerToken);
        while (remaining.load() > 0 && Clock::now() < deadline) {
            const auto sent = Clock::now();
            const Answer a = exchange(port, list);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            {
                std::lock_guard guard(lock);
                if (a.status == 200)
                    result.listLatenciesMs.push_back(ms);
                else
                    ++result.lost;
            }
            // The pause follows the answer, so after a listing that took 80 ms the next starts
            // about 100 ms after it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // The server lives on this thread: it turns until the clients are done.
    std::atomic<bool> done{false};
    // Joining on the caller's thread would block the event loop, so another thread does it; the
    // flag is set last, when no thread writes the result any more.
    std::thread joiner([&] {
        for (std::thread& t : threads)
            t.join();
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done.load())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    joiner.join();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

}  // namespace dorvilex::tools
