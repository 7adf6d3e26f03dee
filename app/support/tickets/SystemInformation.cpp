#include "app/support/tickets/SystemInformation.h"

#include <QLocale>
#include <QStringList>
#include <QSysInfo>

namespace dorvilex::support {

SystemInformation hostSystemInformation()
{
    SystemInformation info;
    info.systemLocale = QLocale::system().name();
    info.platform = QSysInfo::kernelType();
    info.osVersion = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelVersion()
                     + QStringLiteral(")");
    return info;
}

QString buildSystemInformationText(const SystemInformation& info, const QDateTime& now)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    const QString rule(29, QLatin1Char('='));
    const QString shownTheme = info.themeMode == QLatin1String("light")  ? QStringLiteral("Chiaro")
                               : info.themeMode == QLatin1String("dark") ? QStringLiteral("Scuro")
                                                                         : QStringLiteral("Sistema");
    const QStringList lines = {
        QStringLiteral("DORVILEX - System Information"),
        rule,
        QString(),
        QStringLiteral("App Info:"),
        QStringLiteral("- Nome: DORVILEX"),
        QStringLiteral("- Versione: ") + info.appVersion.value_or(QStringLiteral("0.0.0")),
        QStringLiteral("- Build: ") + info.buildNumber.value_or(QStringLiteral("0")),
        QStringLiteral("- Sistema: V2 Unificato"),
        QString(),
        QStringLiteral("Sistema CNC:"),
        QStringLiteral("- Inizializzato: ") + flag(info.controllersReady),
        QStringLiteral("- Modalità: V2"),
        QStringLiteral("- Brand caricati: ") + QString::number(info.brandsLoaded),
        QStringLiteral("- Brand selezionato: ") + info.selectedBrand.value_or(QStringLiteral("Nessuno")),
        QStringLiteral("- Controllo attivo: ") + info.activeControl.value_or(QStringLiteral("Nessuno")),
        QString(),
        QStringLiteral("Stato Legale:"),
        QStringLiteral("- Disclaimer: ") + flag(info.disclaimerAccepted),
        QStringLiteral("- Privacy Policy: ") + flag(info.privacyAccepted),
        QStringLiteral("- Tutti i consensi: ") + flag(info.disclaimerAccepted && info.privacyAccepted),
        QString(),
        QStringLiteral("Tema e Localizzazione:"),
        QStringLiteral("- Tema corrente: ") + shownTheme,
        QStringLiteral("- Modalità tema: ThemeMode.") + info.themeMode,
        QStringLiteral("- Lingua: ") + info.language.toUpper(),
        QStringLiteral("- Localizzazione: ") + info.systemLocale,
        QString(),
        QStringLiteral("Sistema:"),
        QStringLiteral("- Piattaforma: ") + info.platform,
        QStringLiteral("- Versione OS: ") + info.osVersion,
        QString(),
        QStringLiteral("Generato il: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
        rule,
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace dorvilex::support
