#include "app/reference/codes/LaunchRules.h"

#include "app/core/base/PreferencesStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::codes;
using namespace dorvilex::reference;

namespace {

std::vector<Code> codesOf(const std::vector<std::string>& texts)
{
    std::vector<Code> out;
    for (const std::string& text : texts) {
        Code c;
        c.type = text.substr(0, 1);
        c.code = text;
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> numbered(const char* letter, int count, int from = 100)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(letter + std::to_string(from + i));
    return out;
}

// Key and arguments, so that the message's choice and values show.
QString echo(const QString& key, const core::TrArgs& args)
{
    QString out = key;
    for (const auto& [name, value] : args)
        out += " " + name + "=" + value.text();
    return out;
}

const std::vector<std::string> allG
    = {"G00", "G01", "G02", "G03", "G28", "G40", "G41", "G42", "G43", "G54", "G80", "G90", "G91"};
const std::vector<std::string> allM = {"M00", "M01", "M02", "M03", "M04", "M05", "M06", "M08", "M09", "M30"};

TEST(CommonCodes, WizardAndMessages)
{
    struct Case {
        const char* name;
        std::vector<std::string> g, m;
        bool wizard;
        int extra;
        QString message;
    };
    const std::vector<std::string> m7 = {"M00", "M01", "M02", "M03", "M04", "M05", "M06"};
    const std::vector<std::string> m6 = {"M00", "M01", "M02", "M03", "M04", "M05"};
    std::vector<std::string> g30 = allG;
    for (auto& extra : numbered("G", 17))
        g30.push_back(extra);
    const Case cases[] = {
        {"7 of 10 M codes", allG, m7, true, 0, "ui.ccs_ok"},
        {"6 of 10 M codes", allG, m6, false, 0, "ui.ccs_missing list=ui.ccs_missingM list=M06, M08, M09"},
        {"4 G codes",
         {"G00", "G01", "G02", "G03"},
         allM,
         false,
         0,
         "ui.ccs_insufficient g=4 m=10 ming=5 minm=5"},
        {"lower case counts",
         {"g00", "g01", "g02", "g03", "g28", "g40", "g41", "g42", "g43", "g54", "g80", "g90", "g91"},
         allM,
         true,
         0,
         "ui.ccs_ok"},
        {"G1 is not G01",
         {"G0", "G1", "G2", "G3", "G28", "G40", "G41", "G42", "G43", "G54", "G80", "G90", "G91"},
         allM,
         true,
         0,
         "ui.ccs_ok"},
        {"30 G and 10 M", g30, allM, true, 15, "ui.ccs_ok"},
    };
    for (const Case& c : cases) {
        const CommonCodeCheck check = checkCommonCodes(codesOf(c.g), codesOf(c.m), echo);
        EXPECT_EQ(check.wizardAvailable, c.wizard) << c.name;
        EXPECT_EQ(check.extraCount, c.extra) << c.name;
        EXPECT_EQ(check.message, c.message) << c.name;
    }
    const auto g1 = checkCommonCodes(codesOf(cases[4].g), codesOf(allM), echo);
    EXPECT_EQ(g1.missingG, (std::vector<std::string>{"G00", "G01", "G02", "G03"}));

    // Eight missing G codes: five in the message's line and in the dialog, then "...".
    const std::vector<std::string> g6 = {"G43", "G54", "G80", "G90", "G91", "G99"};
    const auto eight = checkCommonCodes(codesOf(g6), codesOf(allM), echo);
    EXPECT_FALSE(eight.wizardAvailable);
    EXPECT_EQ(eight.message, "ui.ccs_missing list=ui.ccs_missingG list=G00, G01, G02, G03, G28");
    EXPECT_EQ(missingLine("G", eight.missingG), "G: G00, G01, G02, G03, G28...");
    EXPECT_EQ(missingLine("M", {"M08"}), "M: M08");
}

class Prefs : public ::testing::Test {
protected:
    QTemporaryDir dir;
    core::PreferencesStore prefs{dir.filePath("prefs.json"), core::defaultScheduler()};
};

TEST_F(Prefs, PartialNoticeOncePerControlName)
{
    const auto& partial = controllers::support::mazatrolPartial;
    int asked = 0;
    QString shown;
    auto answer = [&](std::optional<bool> reply) {
        return [&, reply](const QString& message) {
            ++asked;
            shown = message;
            return reply;
        };
    };
    auto alive = [] { return true; };
    EXPECT_FALSE(confirmPartialSupport(partial, "MAZAK Mazatrol", prefs, alive, answer(false)));
    EXPECT_FALSE(confirmPartialSupport(partial, "MAZAK Mazatrol", prefs, alive, answer(std::nullopt)))
        << "a tap outside counts as cancel";
    EXPECT_EQ(asked, 2) << "after cancel the notice comes back";
    EXPECT_TRUE(confirmPartialSupport(partial, "MAZAK Mazatrol", prefs, alive, answer(true)));
    EXPECT_TRUE(confirmPartialSupport(partial, "MAZAK Mazatrol", prefs, alive, answer(false)));
    EXPECT_EQ(asked, 3) << "after continue never again for that name";
    EXPECT_EQ(prefs.getBool("included_partial_notice_MAZAK Mazatrol"), true);

    // Another control asks again; a gone view asks nobody and stops.
    EXPECT_FALSE(confirmPartialSupport(
        partial, "Other", prefs, [] { return false; }, answer(true)));
    EXPECT_EQ(asked, 3);
    // Not partial, or partial without a reason: always go on, nothing asked.
    EXPECT_TRUE(confirmPartialSupport(controllers::support::nativeIso, "X", prefs, alive, answer(false)));
    controllers::ControlSupportInfo noReason = partial;
    noReason.partialReason.reset();
    EXPECT_TRUE(confirmPartialSupport(noReason, "X", prefs, alive, answer(false)));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(partialNoticeMessageKey(controllers::PartialReason::celosDependsOnCnc),
              "codes.cs_partialCelos");
}

TEST_F(Prefs, InfoPopupUntilHiddenForThatControl)
{
    EXPECT_TRUE(isInfoPopupEnabled(prefs, 10000));
    hideInfoPopup(prefs, 10000);
    EXPECT_FALSE(isInfoPopupEnabled(prefs, 10000));
    EXPECT_EQ(prefs.getBool("hide_info_popup_control_10000"), true);
    EXPECT_TRUE(isInfoPopupEnabled(prefs, 10001));
}

}  // namespace

namespace dorvilex::reference {
namespace {

TEST(LaunchLabels, ControlLabelNamesTheBrandOnce)
{
    const struct {
        const char* brand;
        const char* control;
        const char* label;
    } cases[] = {
        {"FANUC", "0i-F", "FANUC 0i-F"},
        {"FANUC", "FANUC 31i-B", "FANUC 31i-B"},
        {"fanuc", "FANUC 0i-MF", "FANUC 0i-MF"},  // compared without case
        {"DMG MORI", "DMG-MORI CELOS", "DMG-MORI CELOS"},  // punctuation counts as a blank
        {"  HAAS ", "", "HAAS"},
        {"", "  NGC ", "NGC"},
        {"---", "TNC 640", "TNC 640"},  // a brand with no letters adds nothing
        {"SIEMENS", "SINUMERIK 840D sl", "SIEMENS SINUMERIK 840D sl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controlLabel(c.brand, c.control), c.label) << c.brand << " / " << c.control;
}

TEST(LaunchLabels, DialectLabelAndLaunchAction)
{
    controllers::ControlSupportInfo info;
    EXPECT_EQ(upcomingDialectLabel(info), "");
    info.upcomingDialect = controllers::UpcomingDialect::heidenhain;
    EXPECT_EQ(upcomingDialectLabel(info), "Heidenhain");
    EXPECT_EQ(simulatorLaunchAction("FANUC", "0i-F").dump(),
              R"({"action":"launch_tapped","brand":"FANUC","control":"0i-F"})");
    EXPECT_EQ(simulatorLaunchAction("FANUC", "0i-MF", "fresa")["machine"], "fresa");
    EXPECT_EQ(waitlistKey("TNC 640"), "waitlist_TNC 640");
}

}  // namespace
}  // namespace dorvilex::reference
