#pragma once

#include "app/codes/database/Records.h"

#include <QString>

#include <string>
#include <vector>

namespace dorvilex::codes {
class CodesDatabase;
}
namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::reference {

// The three tabs of a control's codes as the provider holds them: G, M and
// the auxiliary sections T, S, F and H (D and CYCLE are never shown).
struct AuxSection {
    std::string letter;  // "T", "S", "F", "H"
    std::string word;  // "Tool", "Speed", "Feed", "Height"
    QString subtitleKey;
    const std::vector<codes::Code>* codes = nullptr;
};
struct ControlCodeTabs {
    const std::vector<codes::Code>* gCodes = nullptr;
    const std::vector<codes::Code>* mCodes = nullptr;
    std::vector<AuxSection> auxSections;  // only the non-empty ones, in the order T, S, F, H
    int count(int tab) const;
    bool auxEmpty() const { return auxSections.empty(); }
};
ControlCodeTabs controlCodeTabs(const controllers::CNCProviderV2& provider);
// The type a new code of the tab gets: "G", "M", else "T".
std::string newCodeTypeForTab(int tab);
// 0 for G, 1 for M, 2 for the auxiliary types.
int tabForCodeType(const std::string& type);

// Edit and delete are offered only on the user's own codes: a built-in code
// may be a row that every control of the brand shares.
bool offersEditAndDelete(const controllers::CNCProviderV2& provider, const codes::Code& code);

struct DeleteOutcome {
    enum class Kind {
        deleted,  // the row is gone: the green notice
        refusedBuiltIn,  // a built-in code: nothing deleted, the reason shown
        refusedNotStored,  // a code without a row: nothing deleted, the reason shown
        removedFromSession,  // the row could not be deleted; gone from the lists until the next load
        failed,  // neither worked
    };
    Kind kind = Kind::failed;
    QString error;
    // The notice's translation key and its colour ("green", "orange", "red").
    QString messageKey() const;
    const char* colour() const;
};

// Deletes a user code's row and takes it out of the provider's lists (which
// notify). Nothing else is deleted: built-in rows and codes without a row are refused.
DeleteOutcome deleteCustomCode(controllers::CNCProviderV2& provider, const codes::Code& code);

// The control id a user code written for the screen's control is stored
// under: the listed control with that id (the selected one when none has it),
// mapped by controllers::userCodeControlId, so that the code is read back for
// this control and no other.
std::int64_t storageControlId(const controllers::CNCProviderV2& provider, std::int64_t screenControlId);

// The screen's removal of a code that has no row (it lives only in memory):
// out of its list, listeners notified. A type the screen does not show (other
// than G, M, T, S, F, H) fails with "Tipo di codice non supportato: " and the type.
DeleteOutcome removeUnstoredCode(controllers::CNCProviderV2& provider, const codes::Code& code);

// Take this very record out of the provider's lists of its type. The screen's
// variant knows the six shown types and fails on others ("Tipo di codice non
// supportato: "); the provider's variant covers all eight and ignores the rest.
bool removeCodeFromScreenLists(std::vector<codes::Code>& list, const codes::Code& code);

}  // namespace dorvilex::reference
