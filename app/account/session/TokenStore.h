#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::account {

// Where the session token lives. Reads and writes complete later on the UI
// thread. The token is never written anywhere in clear text.
class TokenStore {
public:
    using Read = std::function<void(std::optional<QString>)>;
    using Done = std::function<void()>;
    virtual ~TokenStore() = default;
    virtual void read(Read done) = 0;
    virtual void write(const QString& token, Done done) = 0;
    virtual void remove(Done done) = 0;
    // Whether a session put here lasts only until the application ends (no
    // credential store on this desktop); known once the store has been tried.
    virtual bool sessionForThisRunOnly() const { return false; }
};

// The user's credential store through QtKeychain, its insecure fallback off.
// Without a working store (no Secret Service, access refused) the token is
// kept in memory for this run only: the user signs in again next time.
class KeychainTokenStore : public TokenStore {
public:
    static constexpr char kService[] = "Dorvilex";
    static constexpr char kKey[] = "auth_token";

    // `service` names the entry's owner in the store (tests use one of their own).
    explicit KeychainTokenStore(QString service = QString::fromLatin1(kService));
    ~KeychainTokenStore() override;
    void read(Read done) override;
    void write(const QString& token, Done done) override;
    void remove(Done done) override;
    bool isRunOnly() const;
    bool sessionForThisRunOnly() const override { return isRunOnly(); }

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

// A store in memory; tests, and the run-only session.
class MemoryTokenStore : public TokenStore {
public:
    void read(Read done) override;
    void write(const QString& token, Done done) override;
    void remove(Done done) override;
    const std::optional<QString>& value() const { return m_token; }
    void set(std::optional<QString> token) { m_token = std::move(token); }

private:
    std::optional<QString> m_token;
};

}  // namespace dorvilex::account
