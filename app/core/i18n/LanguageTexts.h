#pragma once

#include "app/core/base/ChangeNotifier.h"

#include <functional>
#include <vector>

namespace dorvilex::core {

// The texts of a view kept in the current language: each setter runs at
// once and again after every language switch, for as long as this lives
// (a view holds it as a member).
class LanguageTexts {
public:
    // `afterSwitch` runs after the setters on each switch (a view that
    // writes its results in the language rewrites them).
    explicit LanguageTexts(std::function<void()> afterSwitch = {});
    // The subscription calls back into this object: it stays where it is.
    LanguageTexts(const LanguageTexts&) = delete;
    LanguageTexts& operator=(const LanguageTexts&) = delete;

    void follow(std::function<void()> apply);

private:
    void retranslate();

    std::vector<std::function<void()>> m_apply;
    std::function<void()> m_afterSwitch;
    Subscription m_subscription;
};

}  // namespace dorvilex::core
