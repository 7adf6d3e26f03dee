#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <functional>

namespace dorvilex::reference::screens {

// Runs `onChange` on every language switch while it lives. A dialog may be
// deleted after the translation service it followed (a navigator deletes its
// pages later), so the listener is removed only while that service is still
// the global one.
class LanguageFollower {
public:
    explicit LanguageFollower(std::function<void()> onChange)
        : m_provider(core::LocalizationProvider::instance())
    {
        if (m_provider)
            m_id = m_provider->addListener(std::move(onChange));
    }
    ~LanguageFollower()
    {
        if (m_provider && core::LocalizationProvider::instance() == m_provider)
            m_provider->removeListener(m_id);
    }
    LanguageFollower(const LanguageFollower&) = delete;
    LanguageFollower& operator=(const LanguageFollower&) = delete;

private:
    core::LocalizationProvider* m_provider;
    core::ChangeNotifier::ListenerId m_id = 0;
};

}  // namespace dorvilex::reference::screens
