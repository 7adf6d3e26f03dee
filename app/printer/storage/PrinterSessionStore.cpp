#include "app/printer/storage/PrinterSessionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include "app/core/base/AtomicFile.h"
#include "app/core/services/Services.h"

namespace dorvilex::printer {
namespace {

const QString kCodeFile = QStringLiteral("sessione.gcode");
const QString kNameFile = QStringLiteral("sessione.nome.txt");

std::optional<QString> readText(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}

}  // namespace

PrinterSessionStore::PrinterSessionStore(const core::Services& services) : m_services(services) {}

QString PrinterSessionStore::folder() const
{
    return m_services.folders.documents + QStringLiteral("/Dorvilex/stampante");
}

void PrinterSessionStore::removeFiles() const
{
    for (const QString& name : {kCodeFile, kNameFile}) {
        const QString path = folder() + QLatin1Char('/') + name;
        if (QFileInfo::exists(path) && !QFile::remove(path))
            m_services.debugLog("PrinterSessionStore: salvataggio fallito (" + path.toStdString()
                                + " non eliminabile)");
    }
}

void PrinterSessionStore::save(const QString& code, const std::optional<QString>& name) const
{
    if (!QDir().mkpath(folder())) {
        m_services.debugLog("PrinterSessionStore: salvataggio fallito (cartella " + folder().toStdString()
                            + " non creata)");
        return;
    }
    if (code.trimmed().isEmpty()) {
        removeFiles();
        return;
    }
    if (code.size() > kMaxCodeCharacters) {
        m_services.debugLog("PrinterSessionStore: programma troppo grande (" + std::to_string(code.size())
                            + " byte), non salvato");
        removeFiles();
        return;
    }
    QString error;
    if (!core::writeFileAtomic(folder() + QLatin1Char('/') + kCodeFile, code.toUtf8(), &error)
        || !core::writeFileAtomic(folder() + QLatin1Char('/') + kNameFile, name.value_or(QString()).toUtf8(),
                                  &error))
        m_services.debugLog("PrinterSessionStore: salvataggio fallito (" + error.toStdString() + ")");
}

std::optional<PrinterSessionStore::Session> PrinterSessionStore::load() const
{
    const QString codePath = folder() + QLatin1Char('/') + kCodeFile;
    if (!QFileInfo::exists(codePath))
        return std::nullopt;
    QString error;
    const auto code = readText(codePath, &error);
    if (!code) {
        m_services.debugLog("PrinterSessionStore: lettura fallita, si riparte vuoti (" + error.toStdString()
                            + ")");
        return std::nullopt;
    }
    if (code->trimmed().isEmpty())
        return std::nullopt;
    Session session{*code, std::nullopt};
    const QString namePath = folder() + QLatin1Char('/') + kNameFile;
    if (QFileInfo::exists(namePath)) {
        if (const auto name = readText(namePath, &error); name && !name->trimmed().isEmpty())
            session.name = name->trimmed();
    }
    return session;
}

}  // namespace dorvilex::printer
