#pragma once

#include <QString>

#include <optional>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::printer {

// The program open in the printer, kept as "sessione.gcode" and
// "sessione.nome.txt" in "Dorvilex/stampante" under the Documents folder, so
// that the next start opens it again.
class PrinterSessionStore {
public:
    struct Session {
        QString code;
        std::optional<QString> name;
    };

    // Programs longer than this many characters are not kept.
    static constexpr qsizetype kMaxCodeCharacters = 32 * 1024 * 1024;

    explicit PrinterSessionStore(const core::Services& services);

    QString folder() const;
    // Called on every program load. A blank program deletes both files. One
    // too large to keep is logged and deletes both files too: the session
    // left from before is no longer what the printer holds, and must not
    // come back at the next start. Failures are logged only.
    void save(const QString& code, const std::optional<QString>& name) const;
    // None without a program file, or with a blank one; failures are logged.
    std::optional<Session> load() const;

private:
    void removeFiles() const;

    const core::Services& m_services;
};

}  // namespace dorvilex::printer
