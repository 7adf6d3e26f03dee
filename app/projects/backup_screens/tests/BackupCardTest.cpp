// The account page's backup card: what it offers, what a backup says it
// holds, and the restore's warning, file choice and outcome.
#include "app/projects/backup_screens/BackupCard.h"
#include "app/projects/file_picking/FilePicking.h"

#include "app/account/screens/AccountPage.h"
#include "app/account/screens/tests/ScreensTestSupport.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/SettingsSectionCard.h"
#include "app/ui/widgets/tests/ThemeLooks.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace dorvilex::projects {
namespace {

using testing::waitUntil;

TEST(BackupSummary, OneLinePerKindWithTheDrawingFoldersTogether)
{
    const BackupStats stats{{"customBrandsCount", 2},  {"customCodesCount", 14}, {"latheProgramsCount", 3},
                            {"latheDrawingsCount", 4}, {"cadDrawingsCount", 1},  {"millingDrawingsCount", 2},
                            {"machineStatesCount", 2}};
    EXPECT_EQ(backupSummaryLines(stats), (QStringList{
                                             "• 2 appheader.backupBrandLabel",
                                             "• 0 appheader.backupControlliLabel",
                                             "• 14 appheader.backupCodiciLabel",
                                             "• 3 appheader.backupProgrammiLabel",
                                             "• 0 appheader.backupProgrammiFresaLabel",
                                             "• 0 appheader.backupProgrammiStampanteLabel",
                                             "• 0 appheader.backupProgettiLabel",
                                             "• 0 appheader.backupUtensiliLabel",
                                             "• 7 appheader.backupDisegniLabel",
                                             "• 2 appheader.backupStatiLabel",
                                         }));
}

class BackupCardTest : public ::testing::Test, public testing::ScreensFixture {
protected:
    void SetUp() override
    {
        saved = backupCardDialogs();
        savedSimulatorCount = ui::headerHooks().openSimulatorCount;
        backupCardDialogs().confirmRestore = [this](QWidget*) {
            ++warnings;
            return answer;
        };
        backupCardDialogs().pickBackupFile = [this](QWidget* card) {
            busyWhilePicking
                = static_cast<BackupCard*>(card)->isBusy() && !static_cast<BackupCard*>(card)->createButton();
            ++picks;
            return picked;
        };
        backupCardDialogs().showCreated = [this](QWidget*, const BackupResult& r, auto share) {
            created = r;
            if (shareIt)
                share();
        };
        backupCardDialogs().chooseShareTarget = [this](QWidget*, const QString&) { return shareTarget; };
        overlay = new ui::RootOverlay(nav, core::defaultScheduler());
    }
    void TearDown() override
    {
        backupCardDialogs() = saved;
        ui::headerHooks().openSimulatorCount = savedSimulatorCount;
        account::accountPageCards().clear();
    }

    QString toast() const
    {
        auto* entry = ui::TopToastEntry::current();
        return entry ? entry->message() : QString();
    }
    BackupCard* ownCard()
    {
        auto* card = new BackupCard(&service);
        nav->push(card, "backup");
        waitUntil([card] { return card->isVisible(); });
        return card;
    }

    BackupCardDialogs saved;
    std::function<int()> savedSimulatorCount;
    ui::RootOverlay* overlay = nullptr;
    bool answer = true;
    int warnings = 0;
    int picks = 0;
    bool busyWhilePicking = false;
    QString picked;
    bool shareIt = false;
    QString shareTarget;
    std::optional<BackupResult> created;

    dorvilex::testing::TestServices ts;
    codes::CodesDatabase db{ts.services().folders.documents + QStringLiteral("/dorvilex/dorvilex.db")};
    BackupService service{ts.services(), db};
};

TEST_F(BackupCardTest, TheAccountPageBacksUpTheUsersProgramsAndOffersTheFile)
{
    // The application's own folders and database, as the page uses them.
    QTemporaryDir home;
    core::ScopedFolders folders(core::Folders::under(home.path()));
    const QString program
        = core::folders().documents + QStringLiteral("/cnc_programs/tornio_standard/O0007.json");
    QDir().mkpath(QFileInfo(program).absolutePath());
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"name":"O0007","data":{}})");
    f.close();

    // As the application puts it on the page.
    account::accountPageCards().push_back([](QWidget* parent) { return new BackupCard(nullptr, parent); });
    auto* page = new account::AccountPage;
    nav->push(page, "premium");
    auto* card = page->findChild<BackupCard*>(QStringLiteral("backupCard"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->createButton());
    shareIt = true;
    shareTarget = home.filePath(QStringLiteral("copia.cncbackup"));
    card->createButton()->click();
    EXPECT_TRUE(card->isBusy());
    EXPECT_FALSE(card->createButton());
    ASSERT_TRUE(waitUntil([&] { return created.has_value(); }));
    ASSERT_TRUE(created->success) << created->error.toStdString();
    EXPECT_EQ(backupCount(created->stats, "latheProgramsCount"), 1);
    EXPECT_TRUE(created->filePath.startsWith(core::folders().temporary));
    EXPECT_FALSE(card->isBusy());
    EXPECT_TRUE(card->createButton());
    // Shared: the copy is where the user put it.
    QFile copy(shareTarget);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().contains("O0007"));
}

// The restore's file comes from the application's one file picker: any
// type of file, from the Documents folder; a cancel is no file.
TEST_F(BackupCardTest, TheRestoreFileIsPickedThroughTheFilePicker)
{
    std::optional<projects::OpenFileRequest> asked;
    std::optional<QStringList> answer = QStringList{QStringLiteral("/tmp/renamed.bak")};
    projects::ScopedOpenFileDialog dialog([&](const projects::OpenFileRequest& r) {
        asked = r;
        return projects::OpenFileAnswer{answer, std::nullopt};
    });
    EXPECT_EQ(saved.pickBackupFile(nullptr), QStringLiteral("/tmp/renamed.bak"));
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->extensions.isEmpty());
    EXPECT_FALSE(asked->multiple);
    EXPECT_EQ(asked->startFolder, core::folders().documents);
    answer.reset();
    EXPECT_TRUE(saved.pickBackupFile(nullptr).isEmpty());
}

TEST_F(BackupCardTest, CancellingTheWarningStartsNothing)
{
    BackupCard* card = ownCard();
    answer = false;
    card->restoreButton()->click();
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(picks, 0);
    EXPECT_FALSE(card->isBusy());
    EXPECT_TRUE(card->restoreButton());
}

// The question before a restore is a window of its own over the account
// page: it takes the application's theme, follows a switch while it is open,
// and its text and buttons read on its ground; cancelling it starts nothing.
TEST_F(BackupCardTest, TheRestoreQuestionTakesTheApplicationsThemeAndFollowsASwitch)
{
    using namespace ui::testing;
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    backupCardDialogs().confirmRestore = saved.confirmRestore;
    ThemeHost theme(prefs, ui::ThemeMode::dark);
    theme.attach(nav);
    for (const auto& [first, then] : {std::pair{kDarkLook, kLightLook}, std::pair{kLightLook, kDarkLook}}) {
        SCOPED_TRACE(std::string(first.name) + " then " + then.name);
        theme.switchTo(first.mode);
        BackupCard* card = ownCard();
        bool seen = false;
        QTimer::singleShot(100, nav, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == QLatin1String("backupRestoreQuestion"))
                    box = qobject_cast<QMessageBox*>(top);
            if (!box) {
                ADD_FAILURE() << "no restore question";
                return;
            }
            seen = true;
            for (const ThemeLook& look : {first, then}) {
                SCOPED_TRACE(look.name);
                theme.switchTo(look.mode);
                const auto text = dorvilex::testing::inkContrast(
                    rendered(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))));
                EXPECT_LE(colorDistance(QColor(text.background), look.page), 6)
                    << QColor(text.background).name().toStdString();
                EXPECT_GE(text.contrast, 4.5);
                for (QAbstractButton* b : box->buttons()) {
                    expectReads(b, look.surface, look.ink, QPoint(4, b->height() / 2));
                    expectTextFits(b);
                }
            }
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::RejectRole)
                    b->click();
        });
        card->restoreButton()->click();
        EXPECT_TRUE(seen);
        EXPECT_EQ(picks, 0) << "cancelled";
        EXPECT_FALSE(card->isBusy());
        nav->pop();
        QApplication::processEvents();
    }
}

TEST_F(BackupCardTest, ARestoreShowsItsProgressThenItsOutcome)
{
    BackupCard* card = ownCard();
    // No file chosen.
    card->restoreButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_TRUE(busyWhilePicking);
    EXPECT_EQ(toast(), QStringLiteral("appheader.erroreDettaglio"));
    EXPECT_FALSE(card->isBusy());
    ASSERT_TRUE(card->restoreButton());

    // A backup made here comes back.
    const BackupResult made = service.createBackup();
    ASSERT_TRUE(made.success);
    picked = made.filePath;
    ui::TopToastEntry::current()->dismiss();
    waitUntil([&] { return toast().isEmpty(); });
    card->restoreButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("appheader.ripristinoCompletato"); }));
    EXPECT_EQ(picks, 2);
}

// An open lathe writes its state into the preferences when it closes, over
// whatever a restore put there meanwhile: while a simulator is open the
// restore is refused before anything is asked, and once it is closed the
// restored state stays.
TEST_F(BackupCardTest, ARestoreWaitsUntilNoSimulatorIsOpenSoTheRestoredStateStays)
{
    core::PreferencesStore& prefs = ts.services().preferences;
    const QString backedUp = QStringLiteral(R"({"x":12.5})");
    prefs.setString(QStringLiteral("lathe_state_v1"), backedUp);
    const BackupResult made = service.createBackup();
    ASSERT_TRUE(made.success) << made.error.toStdString();
    picked = made.filePath;

    // The user goes on turning: the open lathe holds another state and saves it on closing.
    bool latheOpen = true;
    const QString working = QStringLiteral(R"({"x":40.0})");
    auto closeLathe = [&] {
        prefs.setString(QStringLiteral("lathe_state_v1"), working);
        latheOpen = false;
    };
    ui::headerHooks().openSimulatorCount = [&latheOpen] { return latheOpen ? 1 : 0; };

    BackupCard* card = ownCard();
    card->restoreButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), QStringLiteral("appheader.ripristinoSimulatoreAperto"));
    EXPECT_EQ(warnings, 0) << "refused before the warning";
    EXPECT_EQ(picks, 0);
    EXPECT_FALSE(card->isBusy());
    ASSERT_TRUE(card->restoreButton());

    closeLathe();
    ui::TopToastEntry::current()->dismiss();
    waitUntil([&] { return toast().isEmpty(); });
    card->restoreButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("appheader.ripristinoCompletato"); }));
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(prefs.getString(QStringLiteral("lathe_state_v1")), backedUp);
}

// The opaque colours of a button's icon as drawn.
std::set<QString> iconColours(const QPushButton* button)
{
    std::set<QString> out;
    const QImage image = button->icon().pixmap(button->iconSize()).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() == 255)
                out.insert(c.name());
    return out;
}

// The section cards of the settings share one style per theme: the backup
// card stands on the same ground as the theme card beside it, and its
// buttons' icons are drawn in their labels' colours (they were black, and
// missing when the application ran from another folder).
TEST_F(BackupCardTest, TheCardKeepsItsNeighboursGroundInBothThemesAndTintsItsIcons)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    ui::ThemeProvider theme(prefs);
    ui::ProviderScope::provide(nav, &theme);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* neighbour = new ui::ThemeSection(page);
    auto* card = new BackupCard(&service, page);
    column->addWidget(neighbour);
    column->addWidget(card);
    nav->push(page, "account");
    ASSERT_TRUE(waitUntil([card] { return card->isVisible(); }));
    const auto ground = [](QWidget* w) {
        QApplication::processEvents();
        return w->grab().toImage().pixelColor(w->width() / 2, w->height() - 4).name();
    };
    for (const bool dark : {false, true, false}) {
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        ui::applyTheme(nav, dark);
        // The settings cards' own ground in each theme: navy in dark, white in light.
        EXPECT_EQ(ground(card), dark ? QStringLiteral("#0f1829") : QStringLiteral("#ffffff"))
            << (dark ? "dark" : "light");
        EXPECT_EQ(ground(card), ground(neighbour)) << (dark ? "dark" : "light");
        // The buttons' words on their grounds (white on the dark accent stood at 3.7:1).
        for (QWidget* b :
             {static_cast<QWidget*>(card->createButton()), static_cast<QWidget*>(card->restoreButton())}) {
            ASSERT_TRUE(b);
            QWidget* top = b->window();
            // Inside the rounded border, whose corners show the card's ground.
            const QRect inside = b->rect().adjusted(8, 6, -8, -6);
            const QImage picture = top->grab(QRect(b->mapTo(top, inside.topLeft()), inside.size())).toImage();
            EXPECT_GE(dorvilex::testing::inkContrast(picture).contrast, 4.5) << (dark ? "dark" : "light");
        }
    }
    ASSERT_TRUE(card->createButton() && card->restoreButton());
    EXPECT_EQ(iconColours(card->createButton()), (std::set<QString>{QStringLiteral("#ffffff")}));
    // The light theme's accent, the last one switched to.
    EXPECT_EQ(iconColours(card->restoreButton()), (std::set<QString>{QStringLiteral("#2563eb")}));
    delete page;  // before the theme it follows goes
}

// Right to left (Arabic) the icon and the label stay together in the
// middle of each button: the label had slid to the far edge, cut by the border.
// A language picked on the account page reaches the card at once, not only
// the cards the page itself builds.
TEST_F(BackupCardTest, ALanguageSwitchRetranslatesTheCardAtOnce)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    l10n.load(QStringLiteral("it"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    // Gone before the languages it follows.
    auto card = std::make_unique<BackupCard>(&service);
    card->resize(500, 300);
    card->show();
    struct Case {
        const char* language;
        const char* create;
        const char* restore;
        const char* description;  // its first words
    };
    for (const Case c : {Case{"it", "Crea backup", "Ripristina backup", "Salva in un unico file"},
                         Case{"en", "Create backup", "Restore backup", "Save all your data in one file"},
                         Case{"it", "Crea backup", "Ripristina backup", "Salva in un unico file"}}) {
        SCOPED_TRACE(c.language);
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        QApplication::processEvents();
        ASSERT_NE(card->createButton(), nullptr);
        EXPECT_EQ(card->createButton()->text(), QString::fromUtf8(c.create));
        EXPECT_EQ(card->restoreButton()->text(), QString::fromUtf8(c.restore));
        const QList<QLabel*> labels = card->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) {
            return l->text().startsWith(QString::fromUtf8(c.description));
        }));
    }
}

TEST_F(BackupCardTest, RightToLeftTheButtonsKeepTheirLabelsInTheMiddle)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    // As the application turns for Arabic: the whole application, not one view.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* card = new BackupCard(&service, page);
    column->addWidget(card);
    nav->push(page, "account");
    ASSERT_TRUE(waitUntil([card] { return card->isVisible() && card->restoreButton(); }));
    for (QPushButton* button : {card->createButton(), card->restoreButton()}) {
        QApplication::processEvents();
        const QImage image = button->grab().toImage();
        // Ink of the label and icon: away from the rounded border, unlike the button's fill.
        const auto [left, right] = dorvilex::testing::buttonInkColumns(image);
        ASSERT_LT(left, right) << button->objectName().toStdString();
        EXPECT_LE(std::abs(left - (image.width() - 1 - right)), 12)
            << button->objectName().toStdString() << ": ink from " << left << " to " << right << " of "
            << image.width();
    }
    delete page;
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace dorvilex::projects
