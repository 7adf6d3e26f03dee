#pragma once

#include "app/codes/database/Records.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::reference {

// Whether a control's G and M codes cover the common set the automatic
// set-up wizard needs.
struct CommonCodeCheck {
    bool wizardAvailable = false;
    bool enoughG = false;
    bool enoughM = false;
    int gCount = 0;
    int mCount = 0;
    int extraCount = 0;
    std::vector<std::string> missingG;
    std::vector<std::string> missingM;
    QString message;
};

const std::vector<std::string>& commonGCodes();
const std::vector<std::string>& commonMCodes();

using Translate = std::function<QString(const QString& key, const core::TrArgs& args)>;
// The message goes through `translate` (core::tr when none is given).
CommonCodeCheck checkCommonCodes(const std::vector<codes::Code>& gCodes,
                                 const std::vector<codes::Code>& mCodes, const Translate& translate = {});
// "G: G00, G01, ..." in the insufficient-codes dialog: the first five, then "..." when more.
std::string missingLine(const char* letter, const std::vector<std::string>& missing);

// Preference keys of the launch and info dialogs.
QString partialNoticeKey(const std::string& controlName);
QString infoPopupKey(std::int64_t controlId);

// The partial-support notice: shown until the user continued once for that
// control name. `ask` shows the dialog with the message and gives true for
// continue, false or none otherwise; it is not called when the view is gone.
bool confirmPartialSupport(const controllers::ControlSupportInfo& info, const std::string& controlName,
                           core::PreferencesStore& preferences, const std::function<bool()>& stillShown,
                           const std::function<std::optional<bool>(const QString& message)>& ask);
QString partialNoticeMessageKey(controllers::PartialReason reason);
// The two halves of confirmPartialSupport for dialogs that answer later.
bool partialNoticeNeeded(const controllers::ControlSupportInfo& info, const std::string& controlName,
                         const core::PreferencesStore& preferences);
void rememberPartialNotice(core::PreferencesStore& preferences, const std::string& controlName);

// The info popup before the first work with a control, until hidden for it.
bool isInfoPopupEnabled(const core::PreferencesStore& preferences, std::int64_t controlId);
void hideInfoPopup(core::PreferencesStore& preferences, std::int64_t controlId);

// What replaces {control} in "codes.cs_enterWith": the control name alone when
// it already names the brand ("FANUC 31i-B"), else brand, blank, control.
std::string controlLabel(const std::string& brandName, const std::string& controlName);
// "Siemens", "Okuma", "Heidenhain", or empty without an announced dialect.
QString upcomingDialectLabel(const controllers::ControlSupportInfo& info);
// The analytics action of a launch tap; `machine` is "fresa" or "tornio" when given.
nlohmann::ordered_json simulatorLaunchAction(const std::string& brandName, const std::string& controlName,
                                             const std::optional<std::string>& machine = std::nullopt);
// The preference of a control whose coming dialect the user is waiting for.
QString waitlistKey(const std::string& controlName);

}  // namespace dorvilex::reference
