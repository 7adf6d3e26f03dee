#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/UiOnly.h"

#include <functional>
#include <memory>

class QWidget;

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::lathe {

class ViewSettings;

// What a lathe settings page edits: the ViewSettings of the lathe route
// above it, else an instance of its own, made at the first lookup with the
// defaults, loaded at once and watched (`changed` runs on each change), and
// the same one at every later lookup.
class ViewSettingsLookup {
public:
    ViewSettingsLookup();
    ~ViewSettingsLookup();
    ViewSettings& lookup(const QWidget* page, core::PreferencesStore& preferences,
                         std::function<void()> changed);
    bool ownsInstance() const { return m_own != nullptr; }

private:
    std::unique_ptr<ViewSettings> m_own;
    core::Subscription m_watch;
};

}  // namespace dorvilex::lathe
