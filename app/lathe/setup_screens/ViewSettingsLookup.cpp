#include "app/lathe/setup_screens/ViewSettingsLookup.h"

#include "app/lathe/view_settings/ViewSettings.h"
#include "app/ui/framework/Providers.h"

namespace dorvilex::lathe {

ViewSettingsLookup::ViewSettingsLookup() = default;
ViewSettingsLookup::~ViewSettingsLookup() = default;

ViewSettings& ViewSettingsLookup::lookup(const QWidget* page, core::PreferencesStore& preferences,
                                         std::function<void()> changed)
{
    if (!m_own)
        if (ViewSettings* provided = ui::findProvider<ViewSettings>(page))
            return *provided;
    if (!m_own) {
        m_own = std::make_unique<ViewSettings>(preferences);
        m_own->load();
        if (changed)
            m_watch = core::Subscription(*m_own, std::move(changed));
    }
    return *m_own;
}

}  // namespace dorvilex::lathe
