#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace dorvilex::support {

// What the system-information report reads of the running application.
struct SystemInformation {
    std::optional<QString> appVersion;  // from the start-up read; "0.0.0" when none
    std::optional<QString> buildNumber;  // "0" when none
    bool controllersReady = false;
    int brandsLoaded = 0;
    std::optional<QString> selectedBrand;
    std::optional<QString> activeControl;
    bool disclaimerAccepted = false;
    bool privacyAccepted = false;
    QString themeMode = QStringLiteral("system");  // "system", "light" or "dark"
    QString language = QStringLiteral("it");
    QString systemLocale;
    QString platform;
    QString osVersion;
};

// The same values as the running system gives them (platform, version, locale).
SystemInformation hostSystemInformation();

// The plain-text report a user pastes into a request: 33 lines, each ended by a line feed.
QString buildSystemInformationText(const SystemInformation& info, const QDateTime& now);

}  // namespace dorvilex::support
