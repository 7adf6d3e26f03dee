#include "app/cnc/panel/DemoOffer.h"

#include "app/core/base/PreferencesStore.h"

namespace dorvilex::cnc {
namespace {

constexpr int kLaterAnswers = 3;

int laterCount(const QString& value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

}  // namespace

QString demoOfferKey(const std::string& machine)
{
    return QStringLiteral("demo_offer_") + QString::fromStdString(machine) + QStringLiteral("_v1");
}

bool canOfferDemo(const core::PreferencesStore& prefs, const std::string& machine)
{
    const QString value = prefs.getString(demoOfferKey(machine)).value_or(QString()).trimmed();
    if (value.isEmpty())
        return true;
    if (value == QLatin1String("never") || value == QLatin1String("done"))
        return false;
    return laterCount(value) < kLaterAnswers;
}

void recordDemoOfferAnswer(core::PreferencesStore& prefs, const std::string& machine, DemoOfferAnswer answer)
{
    const QString key = demoOfferKey(machine);
    switch (answer) {
    case DemoOfferAnswer::yes:
        prefs.setString(key, QStringLiteral("done"));
        return;
    case DemoOfferAnswer::never:
        prefs.setString(key, QStringLiteral("never"));
        return;
    case DemoOfferAnswer::later:
        prefs.setString(key, QString::number(laterCount(prefs.getString(key).value_or(QString())) + 1));
        return;
    }
}

}  // namespace dorvilex::cnc
