#pragma once

// A language switch as the language picker makes it, for the tests that
// check a screen in several languages and both directions.

#include "app/core/i18n/LocalizationProvider.h"

#include <QGuiApplication>
#include <QLatin1String>
#include <QString>

namespace dorvilex::testing {

// `l10n` switched to `language`, its texts loaded, and the application laid
// out in its direction ("ar" right to left); false when the texts did not
// settle within 10 s.
inline bool switchLanguage(core::LocalizationProvider& l10n, const char* language)
{
    l10n.load(QString::fromLatin1(language), false);
    if (!l10n.waitUntilSettled(10000))
        return false;
    QGuiApplication::setLayoutDirection(QLatin1String(language) == QLatin1String("ar") ? Qt::RightToLeft
                                                                                       : Qt::LeftToRight);
    return true;
}

}  // namespace dorvilex::testing
