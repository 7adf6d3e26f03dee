#include "app/reference/codes/ControlInfoPopupRules.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::reference;

namespace {

TEST(ControlInfoPopup, DontShowAgainIsStoredPerControlOnlyOnContinue)
{
    QTemporaryDir dir;
    core::PreferencesStore prefs(dir.filePath("prefs.json"), core::defaultScheduler());
    EXPECT_TRUE(shouldShowControlInfoPopup(prefs, 10003));
    // Not ticked: nothing stored, no confirmation.
    EXPECT_EQ(continueInfoPopup(prefs, 10003, false).messageKey, QString());
    EXPECT_TRUE(shouldShowControlInfoPopup(prefs, 10003));

    const InfoPopupContinue done = continueInfoPopup(prefs, 10003, true);
    EXPECT_TRUE(done.stored);
    EXPECT_EQ(done.messageKey, "popup.infoDialogPopupDisabled");
    EXPECT_FALSE(shouldShowControlInfoPopup(prefs, 10003));
    EXPECT_TRUE(shouldShowControlInfoPopup(prefs, 10004)) << "other controls still show it";
    core::PreferencesStore again(dir.filePath("prefs.json"), core::defaultScheduler());
    again.load();
    EXPECT_FALSE(shouldShowControlInfoPopup(again, 10003)) << "written to the file";
}

TEST(ControlInfoPopup, AFailedWriteIsReportedNotConfirmed)
{
    // A file under a path that cannot be a folder: every write fails.
    core::PreferencesStore prefs(QStringLiteral("/dev/null/prefs.json"), core::defaultScheduler());
    const InfoPopupContinue done = continueInfoPopup(prefs, 7, true);
    EXPECT_FALSE(done.stored);
    EXPECT_EQ(done.messageKey, "popup.infoDialogPopupDisableFailed");
}

TEST(ControlInfoPopup, OnePopupAtATime)
{
    InfoPopupGuard guard;
    std::vector<std::function<void()>> open;
    auto show = [&](std::function<void()> closed) { open.push_back(std::move(closed)); };
    guard.showIfNeeded([] { return true; }, show);
    guard.showIfNeeded([] { return true; }, show);
    EXPECT_EQ(open.size(), 1u);
    EXPECT_TRUE(guard.showing());
    open.front()();
    EXPECT_FALSE(guard.showing());
    guard.showIfNeeded([] { return false; }, show);
    EXPECT_EQ(open.size(), 1u) << "not due: nothing shown";
}

}  // namespace
