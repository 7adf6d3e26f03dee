/*
 * Holds the rules behind a screen of control codes: which codes each tab shows, which control id
 * storage uses and what a delete leads to. The tabs point into the provider's own lists. Deletes
 * return a DeleteOutcome, which is then turned into a message key and a colour, so callers need
 * not interpret database results.
 */
#include "app/reference/codes/CodeActions.h"

#include "app/codes/database/BrandRules.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/controllers/catalogue/CatalogueControls.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/Log.h"

#include <algorithm>

namespace dorvilex::reference {

// Tabs 0 and 1 are the G and M lists, and a list not set counts as 0. Any other number gives the
// sum over the auxiliary sections.
int ControlCodeTabs::count(int tab) const
{
    if (tab == 0)
        return gCodes ? static_cast<int>(gCodes->size()) : 0;
    if (tab == 1)
        return mCodes ? static_cast<int>(mCodes->size()) : 0;
    int sum = 0;
    for (const AuxSection& section : auxSections)
        sum += static_cast<int>(section.codes->size());
    return sum;
}

ControlCodeTabs controlCodeTabs(const controllers::CNCProviderV2& provider)
{
    ControlCodeTabs tabs;
    // These are addresses of the provider's lists, not copies, so the tabs must not outlive the
    // provider or those lists.
    tabs.gCodes = &provider.codes("G");
    tabs.mCodes = &provider.codes("M");
    static const struct {
        const char* letter;
        const char* word;
        const char* subtitle;
    } sections[] = {
        {"T", "Tool", "codes.selezioneUtensile"},
        {"S", "Speed", "calculator.velocitaMandrino"},
        {"F", "Feed", "calculator.avanzamento"},
        {"H", "Height", "codes.offsetLunghezza"},
    };
    for (const auto& section : sections) {
        const std::vector<codes::Code>& list = provider.codes(section.letter);
        // An empty list gets no section, so the sections built here hold at least one code and a
        // non-null pointer.
        if (!list.empty())
            tabs.auxSections.push_back(
                {section.letter, section.word, QString::fromUtf8(section.subtitle), &list});
    }
    return tabs;
}

std::string newCodeTypeForTab(int tab) { return tab == 1 ? "M" : tab == 2 ? "T" : "G"; }

int tabForCodeType(const std::string& type)
{
    const std::string upper = codes::toUpper(type);
    // Not the reverse of newCodeTypeForTab: "S" goes to tab 2, but tab 2 proposes "T" for a new
    // code.
    return upper == "G" ? 0 : upper == "M" ? 1 : 2;
}

bool offersEditAndDelete(const controllers::CNCProviderV2& provider, const codes::Code& code)
{
    return provider.codeLists().isUserCode(code);
}

QString DeleteOutcome::messageKey() const
{
    switch (kind) {
    case Kind::deleted:
        return QStringLiteral("codes.cs_codeDeleted");
    case Kind::refusedBuiltIn:
        return QStringLiteral("codes.cs_deleteBuiltInRefused");
    case Kind::refusedNotStored:
        return QStringLiteral("codes.cs_deleteNotStoredRefused");
    case Kind::removedFromSession:
        return QStringLiteral("codes.cs_codeRemovedSession");
    // A failure leaves the switch for the shared error key at the end, which also covers a value
    // outside the enum.
    case Kind::failed:
        break;
    }
    return QStringLiteral("codes.cs_deleteError");
}

const char* DeleteOutcome::colour() const
{
    switch (kind) {
    case Kind::deleted:
        return "green";
    case Kind::refusedBuiltIn:
    case Kind::refusedNotStored:
    case Kind::removedFromSession:
        return "orange";
    case Kind::failed:
        break;
    }
    return "red";
}

bool removeCodeFromScreenLists(std::vector<codes::Code>& list, const codes::Code& code)
{
    const auto before = list.size();
    // Both the id and the text must agree. Two entries without an id compare equal on that part,
    // so the text alone decides for them.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const codes::Code& c) { return c.id == code.id && c.code == code.code; }),
               list.end());
    return list.size() != before;
}

// Tries the control with the screen's id, then the selected control, and returns the screen's own
// id unchanged when neither exists.
std::int64_t storageControlId(const controllers::CNCProviderV2& provider, std::int64_t screenControlId)
{
    for (const codes::Control& control : provider.controls())
        if (control.id && *control.id == screenControlId)
            return controllers::userCodeControlId(control);
    if (const auto& selected = provider.selectedControl())
        return controllers::userCodeControlId(*selected);
    return screenControlId;
}

DeleteOutcome removeUnstoredCode(controllers::CNCProviderV2& provider, const codes::Code& code)
{
    DeleteOutcome outcome;
    static const char* const shown[] = {"G", "M", "T", "S", "F", "H"};
    const std::string type = codes::toUpper(code.type);
    // The type is compared in upper case, so "g" passes. Any type outside the six fails before the
    // provider is touched.
    if (std::none_of(std::begin(shown), std::end(shown), [&](const char* t) { return type == t; })) {
        outcome.kind = DeleteOutcome::Kind::failed;
        outcome.error = QString::fromStdString("Exception: Tipo di codice non supportato: " + code.type);
        return outcome;
    }
    provider.removeCode(code);
    outcome.kind = DeleteOutcome::Kind::deleted;
    return outcome;
}

DeleteOutcome deleteCustomCode(controllers::CNCProviderV2& provider, const codes::Code& code)
{
    DeleteOutcome outcome;
    // Both refusals come before the database call. A code without an id is reported as not stored,
    // even if it is not the user's either.
    if (!code.id) {
        outcome.kind = DeleteOutcome::Kind::refusedNotStored;
        return outcome;
    }
    if (!provider.codeLists().isUserCode(code)) {
        outcome.kind = DeleteOutcome::Kind::refusedBuiltIn;
        return outcome;
    }
    std::int64_t changed = 0;
    // The database deletes only rows marked as the user's, whatever the lists say.
    const codes::Status done = provider.deleteCode(code, &changed);
    // Success alone is not enough: a call that worked but changed 0 rows goes on below, with "no
    // row" as its error text.
    if (done && changed > 0) {
        outcome.kind = DeleteOutcome::Kind::deleted;
        return outcome;
    }
    outcome.kind = DeleteOutcome::Kind::removedFromSession;
    outcome.error = QString::fromStdString(done ? std::string("no row") : done.error());
    core::debugLog("Codice " + code.code + " non cancellato: " + outcome.error.toStdString());
    return outcome;
}

}  // namespace dorvilex::reference
