#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::reference {

// The info popup of a control ("hide_info_popup_control_" + its id): due until
// the user ticked "don't show again" and continued once.
bool shouldShowControlInfoPopup(const core::PreferencesStore& preferences, std::int64_t controlId);
// Writes the mark and waits for the file: false (with the log line) when the
// write failed, so the popup does not confirm what was not stored.
bool hideControlInfoPopup(core::PreferencesStore& preferences, std::int64_t controlId);

// The codes screen's guard against a second popup while one is up: the flag
// is tested before the check and again after it.
class InfoPopupGuard {
public:
    bool showing() const { return *m_showing; }
    // Runs `show` when no popup is up and `due` holds; `show` gets the
    // function that clears the flag once its dialog has closed.
    void showIfNeeded(const std::function<bool()>& due,
                      const std::function<void(std::function<void()> closed)>& show);

private:
    // Shared with the closing callback, which may run after the screen went.
    std::shared_ptr<bool> m_showing = std::make_shared<bool>(false);
};

// What the continue button shows after storing the choice: the green
// confirmation, or the failure (red) when the mark could not be written.
struct InfoPopupContinue {
    bool stored = false;
    QString messageKey;  // empty when the box was not ticked
};
InfoPopupContinue continueInfoPopup(core::PreferencesStore& preferences, std::int64_t controlId,
                                    bool dontShowAgain);

}  // namespace dorvilex::reference
