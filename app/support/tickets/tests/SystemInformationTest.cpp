/*
 * Pins the support text line by line, because its readers find values by position. One report is
 * built from a partly filled record with a fixed time, the other from an empty record to show the
 * fallback values.
 */
#include "app/support/tickets/SystemInformation.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace dorvilex::support {
namespace {

TEST(SystemInformationText, ThirtyThreeLinesFromWhatTheApplicationHolds)
{
    SystemInformation info;
    info.appVersion = QStringLiteral("26.11.4");
    info.buildNumber = QStringLiteral("105");
    info.controllersReady = true;
    info.brandsLoaded = 10;
    info.disclaimerAccepted = true;
    info.themeMode = QStringLiteral("dark");
    info.language = QStringLiteral("de");
    info.systemLocale = QStringLiteral("de_DE");
    info.platform = QStringLiteral("linux");
    info.osVersion = QStringLiteral("Debian GNU/Linux 12");
    // The 42 milliseconds check the padding to three digits, ".042".
    const QString text
        = buildSystemInformationText(info, QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7, 42), Qt::LocalTime));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\n=============================\n")));
    // Without cutting the final newline, split() would add an empty 34th entry.
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[0], "DORVILEX - System Information");
    EXPECT_EQ(lines[1].size(), lines[0].size());
    EXPECT_EQ(lines[5], "- Versione: 26.11.4");
    // Nothing was selected in the record, so the text says "Nessuno" instead of leaving a gap.
    EXPECT_EQ(lines[13], "- Brand selezionato: Nessuno");
    EXPECT_EQ(lines[14], "- Controllo attivo: Nessuno");
    EXPECT_EQ(lines[17], "- Disclaimer: true");
    EXPECT_EQ(lines[18], "- Privacy Policy: false");
    // The disclaimer alone is not enough: with the privacy policy unaccepted, the combined consent
    // stays false.
    EXPECT_EQ(lines[19], "- Tutti i consensi: false");
    EXPECT_EQ(lines[22], "- Tema corrente: Scuro");
    EXPECT_EQ(lines[23], "- Modalità tema: ThemeMode.dark");
    EXPECT_EQ(lines[24], "- Lingua: DE");
    EXPECT_EQ(lines[31], "Generato il: 2026-03-14 09:05:07.042");

    const QStringList unknown = buildSystemInformationText({}, QDateTime::currentDateTime()).split('\n');
    EXPECT_EQ(unknown[5], "- Versione: 0.0.0");
    EXPECT_EQ(unknown[6], "- Build: 0");
    EXPECT_EQ(unknown[22], "- Tema corrente: Sistema");
}

}  // namespace
}  // namespace dorvilex::support
