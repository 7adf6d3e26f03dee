/*
 * Reads user JSON files and moves damaged ones out of the way. A caller gets the text from
 * readTextFile and passes it to decodeJsonFile, which returns the value or, for text that is not
 * JSON, hands the file to quarantineCorruptJsonFile. That one renames it, then logs and reports
 * the event. The text and the file name travel separately, so the text must be the content of that
 * very file.
 */
#include "app/projects/files/SafeJsonFile.h"

#include "app/core/base/Quarantine.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace dorvilex::projects {
namespace {

// A path that ends in "/" has no file name; the path itself is shown then.
QString displayName(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    return name.isEmpty() ? file : name;
}

}  // namespace

PrefsFileVerdict classifyJsonFileBytes(const QByteArray& bytes) { return core::PrefsGuard::verdictOf(bytes); }

std::optional<QString> quarantineCorruptJsonFile(const QString& file, const std::string& text,
                                                 const core::Services& services,
                                                 const std::optional<QString>& label)
{
    const QString shown = displayName(file);
    // The verdict only picks the word for the report. The file is moved whatever it says.
    const PrefsFileVerdict verdict = classifyJsonFileBytes(QByteArray::fromStdString(text));
    QString failure;
    const std::optional<QString> moved
        = core::quarantineAs(file, QString(), services.scheduler.now(), [&](const QString& target) {
              // QFile::rename refuses a target that already exists, so an earlier copy is not
              // overwritten. The error text is kept for the log.
              QFile f(file);
              if (f.rename(target))
                  return true;
              failure = f.errorString();
              return false;
          });
    if (!moved) {
        // With no rename error recorded, the log says that no free name was found.
        if (failure.isEmpty())
            failure = QStringLiteral("nessun nome libero");
        services.debugLog("⚠️ decodeJsonFile: impossibile mettere da parte " + shown.toStdString() + ": "
                          + failure.toStdString());
    }
    const QString reason
        = verdict == PrefsFileVerdict::corruptNul ? QStringLiteral("azzerato") : QStringLiteral("non JSON");
    // File names only: the report leaves the machine, and the folders above
    // name the user.
    const QString message = QStringLiteral("File JSON corrotto messo da parte: %1 (%2, %3 caratteri) → %4")
                                .arg(label.value_or(shown), reason)
                                .arg(QString::fromStdString(text).size())
                                .arg(moved ? displayName(*moved) : QStringLiteral("(non spostato)"));
    services.debugLog("⚠️ " + message.toStdString());
    services.crashReporter.reportWarning(message);
    return moved;
}

// On success only the value is set, otherwise only the error. A file holding "null" still counts
// as decoded, because the optional then holds a JSON null.
JsonFileDecoded decodeJsonFile(const std::string& text, const QString& file, const core::Services& services,
                               const std::optional<QString>& label)
{
    JsonFileDecoded out;
    // The parser takes a NUL for the end of its input and would accept
    // "{}\0garbage": a NUL anywhere is damage, as for the preferences guard.
    if (text.find('\0') != std::string::npos) {
        // For "{}" followed by a NUL the reported position is 2, counted from zero.
        out.error.message = "NUL nel testo alla posizione " + std::to_string(text.find('\0'));
        out.error.quarantinePath = quarantineCorruptJsonFile(file, text, services, label);
        return out;
    }
    try {
        out.value = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // An empty text ends up here too, since the parser expects a value.
        out.error.message = e.what();
        out.error.quarantinePath = quarantineCorruptJsonFile(file, text, services, label);
    } catch (const nlohmann::json::exception& e) {
        // Other library errors do not prove the text damaged, so the file stays in place and
        // quarantinePath stays none. This handler must come second, as parse_error derives from
        // exception.
        out.error.message = e.what();
    }
    return out;
}

// An empty file gives an empty string, not none. Line ends arrive unchanged, because the file is
// not opened in text mode.
std::optional<std::string> readTextFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    // readAll cannot signal a failure itself. Without this check a partly read file could pass for
    // damaged JSON and be moved aside.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return bytes.toStdString();
}

}  // namespace dorvilex::projects
