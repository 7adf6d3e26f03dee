#include "app/core/i18n/LanguageTexts.h"

#include "app/core/i18n/LocalizationProvider.h"

namespace dorvilex::core {

LanguageTexts::LanguageTexts(std::function<void()> afterSwitch) : m_afterSwitch(std::move(afterSwitch))
{
    if (auto* l10n = LocalizationProvider::instance())
        m_subscription = Subscription(*l10n, [this] { retranslate(); });
}

void LanguageTexts::follow(std::function<void()> apply)
{
    apply();
    m_apply.push_back(std::move(apply));
}

void LanguageTexts::retranslate()
{
    for (const auto& apply : m_apply)
        apply();
    if (m_afterSwitch)
        m_afterSwitch();
}

}  // namespace dorvilex::core
