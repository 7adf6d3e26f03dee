/*
 * Keeps, per control id, a boolean preference that silences an info popup, and a flag that stops a
 * second popup while one is up. An absent preference reads as not hidden, so the popup is due by
 * default, and the continue step writes the mark only when the box was ticked.
 */
#include "app/reference/codes/ControlInfoPopupRules.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/reference/codes/LaunchRules.h"

namespace dorvilex::reference {

bool shouldShowControlInfoPopup(const core::PreferencesStore& preferences, std::int64_t controlId)
{
    return !preferences.getBool(infoPopupKey(controlId)).value_or(false);
}

bool hideControlInfoPopup(core::PreferencesStore& preferences, std::int64_t controlId)
{
    preferences.setBool(infoPopupKey(controlId), true);
    if (!preferences.flush()) {
        core::debugLog("Errore nel salvare la preferenza popup: scrittura delle preferenze non riuscita");
        return false;
    }
    core::debugLog("Popup nascosto per il controllo " + std::to_string(controlId));
    return true;
}

void InfoPopupGuard::showIfNeeded(const std::function<bool()>& due,
                                  const std::function<void(std::function<void()> closed)>& show)
{
    if (*m_showing)
        return;
    // If due() itself leads to another popup through this guard, the second read of the flag stops
    // this one. An empty due counts as not due.
    if (!due || !due() || *m_showing)
        return;
    *m_showing = true;
    // The flag is raised before show runs, so a callback called from inside show still leaves it
    // cleared. Until the callback runs, further calls return at the first test.
    show([flag = m_showing] { *flag = false; });
}

InfoPopupContinue continueInfoPopup(core::PreferencesStore& preferences, std::int64_t controlId,
                                    bool dontShowAgain)
{
    if (!dontShowAgain)
        return {};
    if (hideControlInfoPopup(preferences, controlId))
        return {true, QStringLiteral("popup.infoDialogPopupDisabled")};
    return {false, QStringLiteral("popup.infoDialogPopupDisableFailed")};
}

}  // namespace dorvilex::reference
