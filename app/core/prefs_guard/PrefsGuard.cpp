#include "app/core/prefs_guard/PrefsGuard.h"

#include "app/core/base/EnumTable.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Quarantine.h"

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace dorvilex::core {

namespace {

constexpr EnumName<PrefsFileVerdict> kVerdictNames[] = {{PrefsFileVerdict::ok, "ok"},
                                                        {PrefsFileVerdict::corruptNul, "corruptNul"},
                                                        {PrefsFileVerdict::corruptNotJson, "corruptNotJson"}};

}  // namespace

const char* prefsFileVerdictName(PrefsFileVerdict verdict)
{
    return orderedName<kVerdictNames>(verdict, PrefsFileVerdict::ok);
}

QString PrefsGuardResult::text() const
{
    return QStringLiteral("prefs %1, %2 byte → %3")
        .arg(QString::fromLatin1(prefsFileVerdictName(verdict)))
        .arg(size)
        .arg(path);
}

PrefsFileVerdict PrefsGuard::verdictOf(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return PrefsFileVerdict::ok;
    if (bytes.at(0) == '\0')
        return PrefsFileVerdict::corruptNul;
    // JSON text never holds a raw NUL, but the parser would take one as the end
    // of input and accept "{}\0garbage"; a NUL later in the file is damage too.
    if (bytes.contains('\0'))
        return PrefsFileVerdict::corruptNotJson;
    // The round trip through QString replaces malformed sequences with U+FFFD.
    const QByteArray text = QString::fromUtf8(bytes).toUtf8();
    const auto parsed
        = nlohmann::json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    return parsed.is_discarded() ? PrefsFileVerdict::corruptNotJson : PrefsFileVerdict::ok;
}

std::optional<PrefsGuardResult> PrefsGuard::check(const QString& path, const Scheduler& clock)
{
    if (path.isEmpty()) {
        debugLog("⚠️ PrefsGuard: cartella dei dati applicativi assente");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        debugLog("⚠️ PrefsGuard: " + file.errorString().toStdString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const PrefsFileVerdict verdict = verdictOf(bytes);
    if (verdict == PrefsFileVerdict::ok)
        return std::nullopt;

    const QFileInfo info(path);
    QString base = info.fileName();
    if (base.endsWith(QLatin1String(".json")))
        base.chop(5);
    bool renameFailed = false;
    // QFile::rename never replaces an existing file, so a name taken in the
    // meantime makes it fail rather than overwrite.
    const auto moved = quarantineAs(info.absolutePath() + QLatin1Char('/') + base, QStringLiteral(".json"),
                                    clock.now(), [&](const QString& target) {
                                        if (QFile::rename(path, target))
                                            return true;
                                        if (!QFileInfo::exists(target)) {
                                            renameFailed = true;
                                            debugLog("⚠️ PrefsGuard: rinomina fallita: "
                                                     + path.toStdString() + " → " + target.toStdString());
                                        }
                                        return false;
                                    });
    if (moved)
        return PrefsGuardResult{verdict, bytes.size(), *moved};
    if (!renameFailed)
        debugLog("⚠️ PrefsGuard: nessun nome libero per " + path.toStdString());
    return std::nullopt;
}

std::optional<PrefsGuardResult> PrefsGuard::check()
{
    return check(preferencesFilePath(), defaultScheduler());
}

}  // namespace dorvilex::core
