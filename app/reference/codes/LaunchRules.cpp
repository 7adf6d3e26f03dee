/*
 * Decides what the user is told or asked around launching a simulator from a control's codes, and
 * builds the labels and preference keys for it. The code check compares the control's lists with
 * fixed common lists and picks one message from the result. The partial-support path tests whether
 * a notice is due, then whether the view is still there, then asks, and stores the mark only after
 * a yes. Preference reads treat an absent value as not yet dismissed, and readers and writers have
 * to build their keys with the same functions.
 */
#include "app/reference/codes/LaunchRules.h"

#include "app/codes/database/BrandRules.h"
#include "app/core/base/PreferencesStore.h"

#include <algorithm>
#include <set>

namespace dorvilex::reference {

namespace {

// Only the control's codes are put in capitals, so the entries of common must already be in
// capitals: "g01" in codes covers "G01" in common. The result keeps the order of common, which
// decides the codes named first in the messages.
std::vector<std::string> missingFrom(const std::vector<std::string>& common,
                                     const std::vector<codes::Code>& codes)
{
    std::set<std::string> present;
    for (const codes::Code& code : codes)
        present.insert(codes::toUpper(code.code));
    std::vector<std::string> missing;
    for (const std::string& code : common)
        if (!present.count(code))
            missing.push_back(code);
    return missing;
}

QString joined(const std::vector<std::string>& list, std::size_t count)
{
    QStringList parts;
    // Stops at the shorter of the list and count, so a count beyond the size is harmless and an
    // empty list gives an empty text.
    for (std::size_t i = 0; i < list.size() && i < count; ++i)
        parts << QString::fromStdString(list[i]);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

const std::vector<std::string>& commonGCodes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::string> codes
        = {"G00", "G01", "G02", "G03", "G28", "G40", "G41", "G42", "G43", "G54", "G80", "G90", "G91"};
    return codes;
}

const std::vector<std::string>& commonMCodes()
{
    static const std::vector<std::string> codes
        = {"M00", "M01", "M02", "M03", "M04", "M05", "M06", "M08", "M09", "M30"};
    return codes;
}

CommonCodeCheck checkCommonCodes(const std::vector<codes::Code>& gCodes,
                                 const std::vector<codes::Code>& mCodes, const Translate& translate)
{
    // Calling an empty std::function throws, so the fallback is chosen once here and the code
    // below can use tr without a test.
    const Translate tr = translate ? translate : [](const QString& key, const core::TrArgs& args) {
        return core::tr(key, args);
    };
    CommonCodeCheck check;
    check.missingG = missingFrom(commonGCodes(), gCodes);
    check.missingM = missingFrom(commonMCodes(), mCodes);
    check.gCount = static_cast<int>(gCodes.size());
    check.mCount = static_cast<int>(mCodes.size());
    // Counts the codes beyond 25 in both lists together and never goes below zero: 20 G and 10 M
    // give 5, while 12 G and 8 M give 0.
    check.extraCount = std::max(0, check.gCount + check.mCount - 25);
    check.enoughG = check.gCount >= 5;
    check.enoughM = check.mCount >= 5;
    // With 13 common G codes and 10 common M codes, this asks for at least 8 and 7 of them. An
    // available wizard therefore implies enoughG and enoughM, so the insufficient message below
    // cannot hide it. Changing the limits or the common lists can break that.
    check.wizardAvailable = check.missingG.size() <= 5 && check.missingM.size() <= 3;
    if (!check.enoughG || !check.enoughM) {
        check.message = tr(QStringLiteral("ui.ccs_insufficient"), {{QStringLiteral("g"), check.gCount},
                                                                   {QStringLiteral("m"), check.mCount},
                                                                   {QStringLiteral("ming"), 5},
                                                                   {QStringLiteral("minm"), 5}});
    } else if (check.wizardAvailable) {
        check.message = tr(QStringLiteral("ui.ccs_ok"), {});
    } else {
        // More than five G or more than three M codes are missing here, so at least one line is
        // added. Each line names at most five G or three M codes: with seven G and two M missing,
        // the text lists five G and both M.
        QStringList lines;
        if (!check.missingG.empty())
            lines << tr(QStringLiteral("ui.ccs_missingG"),
                        {{QStringLiteral("list"), joined(check.missingG, 5)}});
        if (!check.missingM.empty())
            lines << tr(QStringLiteral("ui.ccs_missingM"),
                        {{QStringLiteral("list"), joined(check.missingM, 3)}});
        check.message = tr(QStringLiteral("ui.ccs_missing"), {{QStringLiteral("list"), lines.join('\n')}});
    }
    return check;
}

std::string missingLine(const char* letter, const std::vector<std::string>& missing)
{
    std::string line = std::string(letter) + ": " + joined(missing, 5).toStdString();
    if (missing.size() > 5)
        line += "...";
    return line;
}

QString partialNoticeKey(const std::string& controlName)
{
    return QStringLiteral("included_partial_notice_") + QString::fromStdString(controlName);
}

QString infoPopupKey(std::int64_t controlId)
{
    return QStringLiteral("hide_info_popup_control_") + QString::number(controlId);
}

QString partialNoticeMessageKey(controllers::PartialReason reason)
{
    // Any reason other than mazatrolIsoOnly gets the second text, and so would a reason added to
    // the enum later.
    return reason == controllers::PartialReason::mazatrolIsoOnly ? QStringLiteral("codes.cs_partialMazatrol")
                                                                 : QStringLiteral("codes.cs_partialCelos");
}

bool partialNoticeNeeded(const controllers::ControlSupportInfo& info, const std::string& controlName,
                         const core::PreferencesStore& preferences)
{
    // A partial control without a reason gets no notice. confirmPartialSupport relies on this when
    // it dereferences partialReason after a true result.
    return info.support == controllers::ControlSupport::partial && info.partialReason
           && !preferences.getBool(partialNoticeKey(controlName)).value_or(false);
}

void rememberPartialNotice(core::PreferencesStore& preferences, const std::string& controlName)
{
    preferences.setBool(partialNoticeKey(controlName), true);
}

bool confirmPartialSupport(const controllers::ControlSupportInfo& info, const std::string& controlName,
                           core::PreferencesStore& preferences, const std::function<bool()>& stillShown,
                           const std::function<std::optional<bool>(const QString& message)>& ask)
{
    // True means the launch may go on, here because there is nothing to ask.
    if (!partialNoticeNeeded(info, controlName, preferences))
        return true;
    // Returns before asking and without storing anything, so the notice stays due for the next
    // launch.
    if (stillShown && !stillShown())
        return false;
    const std::optional<bool> answer = ask(core::tr(partialNoticeMessageKey(*info.partialReason)));
    // Comparing the optional with true rejects both a false answer and no answer at all.
    if (answer != true)
        return false;
    rememberPartialNotice(preferences, controlName);
    return true;
}

bool isInfoPopupEnabled(const core::PreferencesStore& preferences, std::int64_t controlId)
{
    return !preferences.getBool(infoPopupKey(controlId)).value_or(false);
}

void hideInfoPopup(core::PreferencesStore& preferences, std::int64_t controlId)
{
    // Sets the same key as hideControlInfoPopup, but without that function's flush and result.
    preferences.setBool(infoPopupKey(controlId), true);
}

namespace {

// Reduces a text to ASCII capitals and digits, with one blank for each inner run of other
// characters. A blank is only noted when a separator follows kept text and only written before the
// next kept character, so neither end gets one: " Siemens  840D-sl " becomes "SIEMENS 840D SL".
std::string canonicalLabelText(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!kept) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += u;
    }
    return out;
}

std::string trimmedText(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

std::string controlLabel(const std::string& brandName, const std::string& controlName)
{
    const std::string b = trimmedText(brandName);
    const std::string c = trimmedText(controlName);
    if (c.empty())
        return b;
    if (b.empty())
        return c;
    const std::string B = canonicalLabelText(b);
    const std::string C = canonicalLabelText(c);
    // The canonical texts serve only the comparison; what is returned keeps the caller's spelling
    // apart from trimmed ends. rfind with position 0 tests for a prefix: "Fanuc" with "FANUC
    // 31i-B" gives "FANUC 31i-B", and "FANUC" with "31i-B" gives the same text by joining. An
    // empty B, from a brand without ASCII letters or digits, leaves the control name alone.
    if (B.empty() || C == B || C.rfind(B, 0) == 0)
        return c;
    return b + " " + c;
}

QString upcomingDialectLabel(const controllers::ControlSupportInfo& info)
{
    if (!info.upcomingDialect)
        return {};
    // Without a default label, compilers can warn when a new enumerator has no case; the return
    // after the switch gives an empty label for such a value.
    switch (*info.upcomingDialect) {
    case controllers::UpcomingDialect::siemens:
        return QStringLiteral("Siemens");
    case controllers::UpcomingDialect::okuma:
        return QStringLiteral("Okuma");
    case controllers::UpcomingDialect::heidenhain:
        return QStringLiteral("Heidenhain");
    }
    return {};
}

nlohmann::ordered_json simulatorLaunchAction(const std::string& brandName, const std::string& controlName,
                                             const std::optional<std::string>& machine)
{
    nlohmann::ordered_json action
        = {{"action", "launch_tapped"}, {"brand", brandName}, {"control", controlName}};
    // Without a machine the key is left out rather than sent as null.
    if (machine)
        action["machine"] = *machine;
    return action;
}

QString waitlistKey(const std::string& controlName)
{
    // Must match DialectWaitlist::preferenceKey, or a mark stored there would not be found under
    // this key.
    return QStringLiteral("waitlist_") + QString::fromStdString(controlName);
}

}  // namespace dorvilex::reference
