// The header's backup dialog, reached from the application's root as a user
// reaches it: the backup entry of the home page's header, a backup made and
// shared, then restored after the warning; and its outcomes in words.
#include "app/projects/backup_screens/HeaderBackup.h"
#include "app/projects/backup_screens/BackupCard.h"

#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::projects {
using dorvilex::testing::fileBytes;
using dorvilex::testing::writeFileBytes;

namespace {

QString toast()
{
    auto* entry = ui::TopToastEntry::current();
    return entry ? entry->message() : QString();
}

void dismissToast()
{
    if (auto* entry = ui::TopToastEntry::current())
        entry->dismiss();
    (void)QTest::qWaitFor([] { return toast().isEmpty(); }, 2000);
}

// The dialogs the backup screens ask, answered by the test; put back after it.
class HeaderBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDialogs = backupCardDialogs();
        savedHooks = ui::headerHooks();
        backupCardDialogs().confirmRestore = [this](QWidget*) {
            ++warnings;
            return answer;
        };
        backupCardDialogs().pickBackupFile = [this](QWidget*) {
            ++picks;
            return picked;
        };
        backupCardDialogs().showHeaderCreated = [this](QWidget*, const BackupResult& r, auto share) {
            created = r;
            share();
        };
        backupCardDialogs().chooseShareTarget = [this](QWidget*, const QString&) { return shareTarget; };
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        l10n = std::make_unique<core::LocalizationProvider>(dorvilex::testing::sourceAssets());
        l10n->waitUntilReady(10000);
    }
    void TearDown() override
    {
        backupCardDialogs() = savedDialogs;
        ui::headerHooks() = savedHooks;
    }

    BackupCardDialogs savedDialogs;
    ui::HeaderHooks savedHooks;
    core::ScopedPlatformLocales locales{{{"it", "IT"}}};
    std::unique_ptr<core::LocalizationProvider> l10n;
    bool answer = true;
    int warnings = 0;
    int picks = 0;
    QString picked;
    QString shareTarget;
    std::optional<BackupResult> created;
};

TEST_F(HeaderBackupTest, FromTheHomeHeaderABackupIsMadeSharedAndRestored)
{
    dorvilex::testing::TempHome home;
    core::PreferencesStore prefs(core::preferencesFilePath(), core::defaultScheduler());
    core::ScopedPreferences scope(prefs);
    prefs.load();
    // Both legal texts accepted earlier: the start goes straight home.
    prefs.setInt(QStringLiteral("disclaimer_version"), 1);
    prefs.setBool(QStringLiteral("disclaimer_accepted"), true);
    prefs.setInt(QStringLiteral("privacy_version"), 1);
    prefs.setBool(QStringLiteral("privacy_policy_accepted"), true);
    codes::CodesDatabase db(home.folders().documents + QStringLiteral("/dorvilex/dorvilex.db"));
    core::CrashReporting reporter{core::defaultScheduler()};
    const core::Services services
        = dorvilex::testing::servicesOver(core::defaultScheduler(), prefs, reporter);
    BackupService service(services, db);
    const QString program
        = home.folders().documents + QStringLiteral("/cnc_programs/tornio_standard/O0042.json");
    ASSERT_TRUE(writeFileBytes(program, R"({"name":"O0042","data":{}})"));

    // As the application installs it.
    installHeaderBackup(&service);
    shell::RootAppOptions options;
    options.localization = l10n.get();
    options.homeBuilder = [&prefs] { return new shell::HomeScreen(core::defaultScheduler(), prefs); };
    auto root = std::make_unique<shell::RootApp>(services, db, std::move(options));
    root->resize(1400, 860);
    root->show();
    ui::CncHeaderButton* entry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            entry = root->findChild<ui::CncHeaderButton*>(QStringLiteral("headerEntry_backup"));
            return entry && entry->isVisible();
        },
        60000))
        << "entry " << (entry ? "hidden" : "missing") << ", route "
        << root->navigator()->routeNames().join(',').toStdString() << ", bars "
        << root->findChildren<ui::CncAppBar*>().size();
    EXPECT_EQ(entry->toolTip(), QStringLiteral("Backup e ripristino"));

    // Create: the dialog closes, a progress dialog stands until the backup is made.
    entry->click();
    auto* dialog = root->findChild<HeaderBackupDialog*>(QStringLiteral("headerBackupDialog"));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Backup e ripristino"));
    EXPECT_EQ(dialog->closeButton()->text(), QStringLiteral("Chiudi"));
    shareTarget = home.root() + QStringLiteral("/chiavetta/copia.cncbackup");
    QDir().mkpath(QFileInfo(shareTarget).absolutePath());
    dialog->createButton()->click();
    auto* progress = root->findChild<QDialog*>(QStringLiteral("headerBackupProgress"));
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisible());
    QTest::keyClick(progress, Qt::Key_Escape);
    EXPECT_TRUE(progress->isVisible()) << "the progress dialog is not dismissed by the user";
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.has_value(); }, 30000));
    ASSERT_TRUE(created->success) << created->error.toStdString();
    EXPECT_EQ(backupCount(created->stats, "latheProgramsCount"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast() == QStringLiteral("Backup condiviso"); }, 5000));
    EXPECT_TRUE(fileBytes(shareTarget).contains("O0042"));
    EXPECT_FALSE(root->findChild<QDialog*>(QStringLiteral("headerBackupProgress")));
    EXPECT_FALSE(root->findChild<HeaderBackupDialog*>(QStringLiteral("headerBackupDialog")));
    dismissToast();

    // The menu entry's dialog, and its restore button pressed.
    const auto restoreFromTheMenu = [&] {
        entry->click();
        auto* shown = root->findChild<HeaderBackupDialog*>(QStringLiteral("headerBackupDialog"));
        ASSERT_TRUE(shown);
        shown->restoreButton()->click();
    };
    // Restore: nothing starts without the warning's agreement.
    QFile::remove(program);
    answer = false;
    ASSERT_NO_FATAL_FAILURE(restoreFromTheMenu());
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(picks, 0);
    QTest::qWait(50);
    EXPECT_FALSE(root->findChild<QDialog*>(QStringLiteral("headerBackupProgress")));

    // Agreed, and the shared copy picked: the program is back and the toast says so.
    answer = true;
    picked = shareTarget;
    ASSERT_NO_FATAL_FAILURE(restoreFromTheMenu());
    EXPECT_EQ(picks, 1);
    ASSERT_TRUE(root->findChild<QDialog*>(QStringLiteral("headerBackupProgress")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return toast().startsWith(QStringLiteral("Ripristino completato. Elementi ripristinati: ")); },
        30000));
    EXPECT_TRUE(toast().endsWith(QStringLiteral(". Età del backup in giorni: 0"))) << toast().toStdString();
    EXPECT_TRUE(fileBytes(program).contains("O0042"));
    EXPECT_FALSE(root->findChild<QDialog*>(QStringLiteral("headerBackupProgress")));
    root.reset();
    prefs.flush();
}

// A backup that fails is said on the window even when the header went away
// while it was being made.
TEST_F(HeaderBackupTest, AFailedBackupIsSaidAfterTheHeaderWentAway)
{
    dorvilex::testing::TestServices ts;
    codes::CodesDatabase db{ts.services().folders.documents + QStringLiteral("/dorvilex/dorvilex.db")};
    core::Services broken = ts.services();
    // The temporary folder is a file: no backup can be written.
    const QString blocker = ts.services().folders.documents + QStringLiteral("/not-a-folder");
    ASSERT_TRUE(writeFileBytes(blocker, "x"));
    broken.folders.temporary = blocker;
    BackupService service(broken, db);

    ui::Navigator nav(QStringLiteral("app-root-navigator"));
    new ui::RootOverlay(&nav, core::defaultScheduler());
    auto* header = new QWidget;
    nav.push(header, QStringLiteral("/"));
    nav.resize(900, 600);
    nav.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->isVisible(); }, 5000));
    HeaderBackupDialog* dialog = openHeaderBackupDialog(header, &service);
    dialog->createButton()->click();
    delete header;
    ASSERT_TRUE(QTest::qWaitFor([] { return !toast().isEmpty(); }, 10000));
    EXPECT_TRUE(toast().startsWith(QStringLiteral("Errore nella creazione del backup: ")))
        << toast().toStdString();
    EXPECT_FALSE(created);
}

// What a finished restore says: the elements that came back (rows and
// files) and, when the backup carries its date, its age in whole days.
TEST_F(HeaderBackupTest, ARestoreSaysWhatCameBackAndHowOldTheBackupWas)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 0));
    struct Case {
        int brands, controls, codes, programs, files;
        std::optional<QDateTime> made;
        const char* expected;
    };
    const Case cases[] = {
        {1, 2, 30, 3, 7, now.addDays(-3).addSecs(-3600),
         "Ripristino completato. Elementi ripristinati: 40. Età del backup in giorni: 3"},
        {0, 0, 0, 1, 1, now.addSecs(-23 * 3600),
         "Ripristino completato. Elementi ripristinati: 1. Età del backup in giorni: 0"},
        // A backup dated after now (another machine's clock) is of today.
        {0, 0, 0, 0, 0, now.addDays(2),
         "Ripristino completato. Elementi ripristinati: 0. Età del backup in giorni: 0"},
        {2, 0, 0, 0, 0, std::nullopt, "Ripristino completato. Elementi ripristinati: 2"},
    };
    for (const Case& c : cases) {
        RestoreResult r;
        r.success = true;
        r.brandsRestored = c.brands;
        r.controlsRestored = c.controls;
        r.codesRestored = c.codes;
        r.programsRestored = c.programs;
        r.filesRestored = c.files;
        r.backupDate = c.made;
        EXPECT_EQ(restoreOutcomeText(r, now), QString::fromUtf8(c.expected));
    }
}

}  // namespace
}  // namespace dorvilex::projects
