#include "app/account/session/TokenStore.h"

#include "app/core/base/Log.h"

#include <qt6keychain/keychain.h>

#include <QTimer>

namespace dorvilex::account {
namespace {

// A credential store that does not answer within this time counts as absent.
constexpr int kStoreTimeoutMs = 5000;

template <typename F>
void later(F f)
{
    QTimer::singleShot(0, [f = std::move(f)]() mutable { f(); });
}

}  // namespace

void MemoryTokenStore::read(Read done)
{
    later([done = std::move(done), t = m_token] { done(t); });
}

void MemoryTokenStore::write(const QString& token, Done done)
{
    m_token = token;
    later(std::move(done));
}

void MemoryTokenStore::remove(Done done)
{
    m_token.reset();
    later(std::move(done));
}

struct KeychainTokenStore::Impl {
    QString service;
    bool runOnly = false;
    MemoryTokenStore memory;

    void fallBack(const QString& why)
    {
        if (!runOnly)
            core::debugLog(
                ("AuthService: archivio credenziali non disponibile, sessione solo per questa esecuzione ("
                 + why + ")")
                    .toStdString());
        runOnly = true;
    }

    // Runs a job; `finished` gets true when the store answered (an absent entry
    // included), false when it failed or gave no answer in time. The job is
    // deleted only once it has finished: the store's back end still calls into
    // a job that timed out (a keyring waiting to be unlocked answers late).
    static void run(const std::shared_ptr<Impl>& self, QKeychain::Job* job,
                    std::function<void(QKeychain::Job*, bool)> finished)
    {
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        std::weak_ptr<Impl> weak = self;
        auto answered = std::make_shared<bool>(false);
        auto timer = new QTimer(job);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, job, [weak, job, answered, finished] {
            if (*answered)
                return;
            *answered = true;
            if (auto impl = weak.lock())
                impl->fallBack(QStringLiteral("timeout"));
            finished(job, false);
        });
        QObject::connect(job, &QKeychain::Job::finished, job, [weak, answered, finished](QKeychain::Job* j) {
            j->deleteLater();
            if (*answered)
                return;
            *answered = true;
            const bool ok = j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound;
            if (!ok) {
                if (auto impl = weak.lock())
                    impl->fallBack(j->errorString());
            }
            finished(j, ok);
        });
        timer->start(kStoreTimeoutMs);
        job->start();
    }
};

KeychainTokenStore::KeychainTokenStore(QString service) : d(std::make_shared<Impl>())
{
    d->service = std::move(service);
}
KeychainTokenStore::~KeychainTokenStore() = default;

bool KeychainTokenStore::isRunOnly() const { return d->runOnly; }

void KeychainTokenStore::read(Read done)
{
    if (d->runOnly) {
        d->memory.read(std::move(done));
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(d->service);
    job->setKey(QString::fromLatin1(kKey));
    std::weak_ptr<Impl> weak = d;
    Impl::run(d, job, [weak, done = std::move(done)](QKeychain::Job* j, bool ok) {
        auto impl = weak.lock();
        if (!ok) {
            if (impl)
                impl->memory.read(done);
            else
                done(std::nullopt);
            return;
        }
        if (j->error() == QKeychain::EntryNotFound) {
            done(std::nullopt);
            return;
        }
        done(static_cast<QKeychain::ReadPasswordJob*>(j)->textData());
    });
}

void KeychainTokenStore::write(const QString& token, Done done)
{
    d->memory.set(token);  // also what the run-only session keeps
    if (d->runOnly) {
        later(std::move(done));
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(d->service);
    job->setKey(QString::fromLatin1(kKey));
    job->setTextData(token);
    Impl::run(d, job, [done = std::move(done)](QKeychain::Job*, bool) { done(); });
}

void KeychainTokenStore::remove(Done done)
{
    d->memory.set(std::nullopt);
    if (d->runOnly) {
        later(std::move(done));
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(d->service);
    job->setKey(QString::fromLatin1(kKey));
    Impl::run(d, job, [done = std::move(done)](QKeychain::Job*, bool) { done(); });
}

}  // namespace dorvilex::account
