/*
 * Drives the code screens over a temporary database seeded from fixture tables. A typical test
 * selects a control on the real provider, pushes a ControlCodesScreen on the navigator, runs the
 * event loop, and reads the result from the tab models, the navigator's top page or the database.
 * Codes inserted straight into the database need loadCodesForControlName before a screen lists
 * them. The info popup covers a newly opened screen unless hideInfoPopup was called for its
 * control id first, which is why many tests use an id of their own.
 */
#include "app/account/session/AuthService.h"
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/controllers/catalogue/CatalogueControls.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/reference/codes/CodeSearch.h"
#include "app/reference/codes/DialectWaitlist.h"
#include "app/reference/codes/LaunchRules.h"
#include "app/reference/screens/CodeCardDelegate.h"
#include "app/reference/screens/CodeDetailPage.h"
#include "app/reference/screens/CodeListModel.h"
#include "app/reference/screens/CodeSearchScreen.h"
#include "app/reference/screens/ControlCodesScreen.h"
#include "app/reference/screens/ControlInfoPopup.h"
#include "app/reference/screens/CustomCodeEditor.h"
#include "app/reference/screens/LaunchTab.h"
#include "app/reference/screens/ScreenText.h"
#include "app/reference/screens/WaitlistJoin.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/PictureViews.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"
#include "tools/local_backend/LocalBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace dorvilex;
using namespace dorvilex::codes;
using namespace dorvilex::reference::screens;
using codes::testing::FixtureTables;
using codes::testing::TempDatabase;

namespace {

void pump(int ms) { dorvilex::testing::pumpEvents(ms); }

// Carries no value of its own: the flag lives in the preferences, and changed() only tells the
// listening screen to look again.
class Flags : public core::ChangeNotifier {
public:
    void changed() { notifyListeners(); }
};

// The order of the members matters, since C++ destroys them in reverse: root goes first with the
// navigator and its screens, then the flags, the preferences, the provider, and last the database.
// Moving root up would leave screens alive after the objects they refer to.
class Screens : public ::testing::Test {
protected:
    Screens()
    {
        // This is a static call, so the flag outlives a single fixture; it is cleared before
        // seeding to keep an earlier test from influencing this one.
        BrandSeeders::resetMitsubishiFlag();
        DefaultDataInitializer initializer(*t.db);
        EXPECT_TRUE(initializer.initializeDefaults().ok());
        BrandSeeders seeders(*t.db);
        for (const char* key : {"fanuc", "heidenhain", "siemens"})
            EXPECT_TRUE(seeders.seedBrand(key)->ok()) << key;
        // Built after the seeding, so that its first load already finds the brands.
        provider = std::make_unique<controllers::CNCProviderV2>(*t.db);
        QElapsedTimer timer;
        timer.start();
        // The provider loads through the event loop, so events must run until it is both
        // initialized and idle. After 10 s the wait ends without a failure of its own.
        while ((!provider->initialized() || provider->loading()) && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        auto* column = new QVBoxLayout(&root);
        nav = new ui::Navigator(QStringLiteral("test"), &root);
        column->addWidget(nav);
        root.resize(900, 700);
        root.show();
    }
    // Selects a control of the seeded brands, as the screen expects the provider to be.
    [[nodiscard]] bool selectControl(const char* brand, const char* control)
    {
        // The brand goes first; if it is not found, && stops there and the control is not looked
        // up.
        return provider->selectBrandByName(brand) && provider->selectControlByName(control);
    }
    // A G code of the user's own for the selected control, the same text in both languages.
    Code userCode(const std::string& code, const std::string& description) const
    {
        Code mine;
        // Needs a selected control, because the id is the provider's user-code id for the control
        // selected at this moment. Call selectControl first.
        mine.controlId = provider->userCodeControlIdOfSelected();
        mine.type = "G";
        mine.code = code;
        mine.descriptionIt = mine.descriptionEn = description;
        return mine;
    }
    // The control's code screen, pushed on the navigator as a user opens it.
    ControlCodesScreen* pushScreen(const ControlCodesScreen::Params& params, const CodeScreenEnv& env = {})
    {
        auto* screen = new ControlCodesScreen(*provider, prefs, params, nullptr, env);
        // The navigator disposes of the page once it is popped, so the returned pointer is good
        // only while the screen is still on it.
        nav->push(screen, "/control-codes");
        return screen;
    }
    // The id need not be that of the selected control. Tests pass made-up ids, which keep their
    // info popup preferences apart, while the name says which control is meant.
    static ControlCodesScreen::Params paramsFor(std::int64_t controlId, const char* controlName)
    {
        ControlCodesScreen::Params params;
        params.controlId = controlId;
        params.controlName = controlName;
        return params;
    }
    // Returns either the cards' badges or the group headers' badges, in list order, never a mix of
    // the two.
    std::vector<QString> badges(const CodeListModel& model, bool headers = false)
    {
        std::vector<QString> out;
        for (const auto& row : model.rows())
            if (row.header == headers)
                out.push_back(row.badge);
        return out;
    }

    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    // Member initialisers run before the constructor's body, so the seeding there already finds
    // this table source in place.
    ScopedSeedTableSource scope{tables};
    std::unique_ptr<controllers::CNCProviderV2> provider;
    QTemporaryDir dir;
    // The file is in the test's own directory, so a popup hidden or a flag set in one test is
    // unknown to the next. `dir` must be declared first, as its path is used here.
    core::PreferencesStore prefs{dir.filePath("prefs.json"), core::defaultScheduler()};
    // Outlive the screens, which listen to them until the navigator goes.
    Flags flags;
    std::vector<nlohmann::ordered_json> tracked;
    QWidget root;
    // Owned by root, its Qt parent, so the fixture does not delete it.
    ui::Navigator* nav = nullptr;
};

TEST_F(Screens, TabsListTheProvidersCodesAndOnlyUserCodesGetTheMenu)
{
    ASSERT_TRUE(selectControl("FANUC", "FANUC Series 0i-F"));
    ASSERT_TRUE(t.db->insertCode(userCode("G10", "mio")).ok());
    // The insert went straight to the database, behind the provider's back; without this load the
    // screen would not list G10.
    provider->loadCodesForControlName("FANUC Series 0i-F");
    // The popup is not hidden for this id. That does no harm here, because the test reads the tab
    // models directly instead of the top page.
    auto params = paramsFor(10000, "FANUC Series 0i-F");
    auto* screen = pushScreen(params);
    pump(50);
    // Sorted as text, G10 would stand before G2. The delete further down takes the last row, so it
    // relies on G10 coming last.
    EXPECT_EQ(badges(screen->tabModel(0)), (std::vector<QString>{"G0", "G1", "G2", "G10"}));
    EXPECT_EQ(badges(screen->tabModel(1)).size(), 2u);
    // Header rows carry the group's letter as their badge, so this reads the groups of the third
    // tab and their order.
    EXPECT_EQ(badges(screen->tabModel(2), true), (std::vector<QString>{"T", "S", "F", "H"}));
    EXPECT_EQ(screen->tabModel(2).rows()[0].title, "T-Code (Tool)");
    for (const auto& row : screen->tabModel(0).rows())
        EXPECT_EQ(row.userCode, row.badge == "G10") << row.badge.toStdString();
    // One list view per tab with a delegate, not a widget per card.
    EXPECT_EQ(screen->tabView(0)->model()->rowCount(), 4);
    EXPECT_TRUE(screen->tabView(0)->findChildren<QFrame*>(QStringLiteral("codeCard")).isEmpty());

    // Deleting through the screen: the user's code goes; the provider notifies and the tab follows.
    screen->runDelete(screen->tabModel(0).rows().back().code.value());
    pump(50);
    EXPECT_EQ(badges(screen->tabModel(0)), (std::vector<QString>{"G0", "G1", "G2"}));
    // The front row is now the built-in G0, so the request must be turned down.
    screen->runDelete(screen->tabModel(0).rows().front().code.value());
    EXPECT_EQ(badges(screen->tabModel(0)).size(), 3u) << "a built-in code stays";
}

// The description shows under the title only when the title is something else.
TEST_F(Screens, ACardSaysItsDescriptionOnce)
{
    ASSERT_TRUE(selectControl("FANUC", "FANUC Series 0i-F"));
    const Code plain = userCode("G10", "Impostazione dati");
    Code titled = plain;
    titled.code = "G11";
    titled.descriptionIt = titled.descriptionEn = "Annulla l'impostazione dei dati";
    // Just the Italian title is set. No LocalizationProvider is made in this test, and the cards
    // are expected to show the Italian texts.
    titled.titleOverrideIt = "Fine G10";
    ASSERT_TRUE(t.db->insertCode(plain).ok());
    ASSERT_TRUE(t.db->insertCode(titled).ok());
    provider->loadCodesForControlName("FANUC Series 0i-F");
    auto params = paramsFor(4500, "FANUC Series 0i-F");
    // Has to come before the push, since the popup is decided on soon after the screen opens.
    reference::hideInfoPopup(prefs, 4500);
    auto* screen = pushScreen(params);
    pump(50);
    // Keyed by badge, so that the checks do not depend on the order of the rows.
    std::map<QString, CodeListModel::Row> rows;
    for (const auto& row : screen->tabModel(0).rows())
        rows[row.badge] = row;
    ASSERT_TRUE(rows.count("G10") && rows.count("G11"));
    EXPECT_EQ(rows["G10"].title, "Impostazione dati");
    EXPECT_TRUE(rows["G10"].subtitle.isEmpty());
    EXPECT_EQ(rows["G11"].title, "Fine G10");
    EXPECT_EQ(rows["G11"].subtitle, "Annulla l'impostazione dei dati");
    for (const auto& [badge, row] : rows)
        EXPECT_NE(row.title, row.subtitle) << badge.toStdString();

    // A search hit: the brand under the title, the description only when it differs.
    reference::GlobalCodeSearch search(*t.db);
    auto* page = new CodeSearchScreen(*provider, search, prefs, core::defaultScheduler());
    nav->push(page, "/search");
    page->field()->setText(QStringLiteral("g0"));
    // The hits do not arrive within setText; the event loop has to run for a while before the list
    // can be read.
    pump(300);
    const auto& hits = page->findChild<QListView*>()->model();
    int codes = 0;
    for (int r = 0; r < hits->rowCount(); ++r) {
        const QModelIndex index = hits->index(r, 0);
        // The list mixes kinds of rows, and the title and subtitle rule checked here is about
        // codes.
        if (index.data(CodeListModel::KindRole).toString() != QLatin1String("code"))
            continue;
        ++codes;
        const QString title = index.data(CodeListModel::TitleRole).toString();
        const QString subtitle = index.data(CodeListModel::SubtitleRole).toString();
        EXPECT_FALSE(subtitle.startsWith(title)) << subtitle.toStdString();
        // A trailing separator would mean that the description was dropped as a repeat but the dot
        // before it was left behind.
        EXPECT_FALSE(subtitle.endsWith(QStringLiteral(" · "))) << subtitle.toStdString();
    }
    // Without this count the loop would also pass on a list with no code in it.
    EXPECT_GT(codes, 0);
}

TEST_F(Screens, EmptyTabsAndTheSearchScreenShowTheLatestHits)
{
    ASSERT_TRUE(selectControl("HEIDENHAIN", "HEIDENHAIN TNC 640"));
    ControlCodesScreen::Params params;
    params.controlName = "HEIDENHAIN TNC 640";
    auto* screen = pushScreen(params);
    pump(50);
    // For this control the first tab lists L codes, so the tab's position does not imply that its
    // codes begin with G.
    EXPECT_EQ(badges(screen->tabModel(0)), (std::vector<QString>{"L0", "L1"}));

    reference::GlobalCodeSearch search(*t.db);
    auto* page = new CodeSearchScreen(*provider, search, prefs, core::defaultScheduler());
    nav->push(page, "/search");
    // Both texts are set before any event runs, so "g1" overtakes "g". If an answer to "g" were
    // shown last, a hit such as G0 could appear and fail the loop below.
    for (const char* text : {"g", "g1"})
        page->field()->setText(QString::fromLatin1(text));
    pump(300);
    EXPECT_FALSE(page->state().searching());
    ASSERT_FALSE(page->state().results().empty());
    for (const auto& hit : page->state().results()) {
        // A hit's data can hold something other than a code; get_if gives null for those and they
        // are skipped.
        const auto* code = std::get_if<Code>(&hit.data);
        if (!code)
            continue;
        // Code and Italian description are joined and lowered before the comparison, so "G1"
        // matches as "g1", and so does a description that mentions G1.
        EXPECT_TRUE(QString::fromStdString(code->code + " " + code->descriptionIt).toLower().contains("g1"))
            << code->code;
    }
    // Clearing the field must empty the results at once, which is why no events are run before the
    // check.
    page->field()->clear();
    EXPECT_TRUE(page->state().results().empty());
}

TEST_F(Screens, InfoPopupOpensOnceUntilHiddenAndContinueReports)
{
    ASSERT_TRUE(selectControl("FANUC", "FANUC Series 0i-F"));
    auto params = paramsFor(4242, "FANUC Series 0i-F");
    auto* screen = pushScreen(params);
    pump(50);
    auto* popup = qobject_cast<ControlInfoPopup*>(nav->topPage());
    ASSERT_NE(popup, nullptr) << "the popup follows the first frame";
    EXPECT_TRUE(screen->infoPopupShowing());
    // The popup is already open, so this call must leave the navigator as it is.
    screen->showInfoPopupIfNeeded();
    EXPECT_EQ(nav->topPage(), popup) << "never a second one";

    // Back forgets the tick.
    popup->setDontShowAgain(true);
    popup->back();
    pump(50);
    EXPECT_FALSE(screen->infoPopupShowing());
    EXPECT_TRUE(reference::isInfoPopupEnabled(prefs, 4242));

    // Continue with the tick stores it for this control only, then reports.
    codes::testing::LogCapture log;
    screen->showInfoPopupIfNeeded();
    // The first popup was closed above, so its pointer must not be used again; the new one is
    // fetched from the navigator.
    popup = qobject_cast<ControlInfoPopup*>(nav->topPage());
    ASSERT_NE(popup, nullptr);
    // Read before any events run, while the entrance animation has barely begun. After a pump the
    // opacity could already be 1.
    EXPECT_LT(popup->opacity(), 1.0);
    pump(ControlInfoPopup::kEntranceMs + 100);
    EXPECT_DOUBLE_EQ(popup->opacity(), 1.0);
    EXPECT_NEAR(popup->scale(), 1.0, 1e-9);
    popup->setDontShowAgain(true);
    popup->proceed();
    pump(50);
    EXPECT_FALSE(reference::isInfoPopupEnabled(prefs, 4242));
    // The neighbouring id shows that the tick is stored per control and not for all of them.
    EXPECT_TRUE(reference::isInfoPopupEnabled(prefs, 4243));
    EXPECT_TRUE(log.has("Utente ha continuato per il controllo FANUC Series 0i-F"));
    screen->showInfoPopupIfNeeded();
    EXPECT_EQ(nav->topPage(), screen);
}

TEST_F(Screens, InfoPopupExplainsTheWarningTheManualsAndTheAdviceInEachLanguage)
{
    // The popup and resolveNow are given no provider, so they find this one through shared state.
    // It has to be ready before the first popup is built.
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    l10n.waitUntilReady(10000);
    const char* keys[] = {"popup.infoDialogWarning",
                          "popup.infoDialogExplanation",
                          "popup.infoDialogRequiredDocumentation",
                          "popup.infoDialogManualMachine",
                          "popup.infoDialogManualSoftware",
                          "popup.infoDialogRecommendation"};
    std::map<QString, QString> italian;
    auto* below = new QWidget;
    nav->push(below, "/below");
    // Italian must stay first: its pass fills the map that the other languages are compared with.
    // In another order they would be compared with empty strings, and an untranslated copy would
    // go unnoticed.
    for (const char* language : {"it", "en", "ru", "ar"}) {
        l10n.load(language, false);
        // The language has to be in place before the popup below is made and its labels are read.
        l10n.waitUntilSettled(10000);
        auto* popup = new ControlInfoPopup(prefs, 4242, "FANUC Series 0i-F", nullptr, false, &root);
        ASSERT_TRUE(popup->showOverScreen(below));
        pump(ControlInfoPopup::kEntranceMs + 50);
        QStringList shown;
        // isVisibleTo asks whether a label is hidden within the popup, so hidden labels do not
        // count as shown.
        for (const QLabel* label : popup->findChildren<QLabel*>())
            if (label->isVisibleTo(popup))
                shown << label->text();
        for (const char* key : keys) {
            const QString text = resolveNow(QString::fromLatin1(key));
            // A key without a text resolves to itself, so being equal to the key means that the
            // language lacks it.
            EXPECT_NE(text, QString::fromLatin1(key)) << language << " " << key;
            EXPECT_TRUE(shown.contains(text)) << language << " " << key;
            if (std::string(language) == "it")
                italian[QString::fromLatin1(key)] = text;
            else
                EXPECT_NE(text, italian[QString::fromLatin1(key)]) << language << " " << key << " is a copy";
        }
        // The texts scroll inside 450 px; the buttons stay below them.
        auto* body = popup->findChild<InfoPopupBody*>();
        ASSERT_TRUE(body);
        EXPECT_LE(body->height(), InfoPopupBody::kMaxHeight);
        // The lower bound matters too: a body that had collapsed to nothing would satisfy the
        // maximum.
        EXPECT_GT(body->height(), 200);
        EXPECT_TRUE(popup->findChild<QPushButton*>(QStringLiteral("infoPopupContinue"))->isVisibleTo(popup));
        popup->back();
        pump(30);
    }
}

// A search hit and an automatic launch wait for the info popup; the launch
// choices wait for the answer to the partial-support notice.
TEST_F(Screens, TheScreenShowsOneDialogAtATime)
{
    ASSERT_TRUE(selectControl("FANUC", "FANUC Series 0i-F"));
    auto params = paramsFor(4300, "FANUC Series 0i-F");
    params.initialCode = provider->codes("G").at(1);
    auto* screen = pushScreen(params);
    // Taken before events run, while the screen itself is on top, so that each dialog opened later
    // counts as exactly one more.
    const int screenDepth = nav->depth();
    // A generous wait that gives the code's dialog ample time to open too early, if it did not
    // wait for the popup.
    pump(1200);
    auto* popup = qobject_cast<ControlInfoPopup*>(nav->topPage());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(nav->depth(), screenDepth + 1) << "the code waits under no second dialog";
    // Closing the popup releases the code held back. Its dialog takes the popup's place, so the
    // depth is again one above the screen.
    popup->proceed();
    pump(30);
    EXPECT_NE(qobject_cast<CodeDetailPage*>(nav->topPage()), nullptr)
        << "the hit's code once the popup is gone";
    EXPECT_EQ(nav->depth(), screenDepth + 1);
    nav->popToFirst();
    pump(30);

    // Set before the screen is built, because the automatic launch needs canLaunch() to hold from
    // the start.
    prefs.setBool(QStringLiteral("features.included_controls"), true);
    ASSERT_TRUE(provider->selectBrandByName("MAZAK"));
    // Found by a part of its name, ignoring case, so the test does not depend on the exact
    // spelling in the catalogue. If several match, the last one is used.
    std::string smooth;
    for (const Control& control : provider->controls())
        if (QString::fromStdString(control.name).toUpper().contains("SMOOTHX"))
            smooth = control.name;
    ASSERT_FALSE(smooth.empty());
    ASSERT_TRUE(provider->selectControlByName(smooth));
    ControlCodesScreen::Params launch;
    launch.controlId = 4301;
    launch.controlName = smooth;
    launch.autoLaunch = true;
    screen = new ControlCodesScreen(*provider, prefs, launch);
    nav->push(screen, "/control-codes");
    const int launchDepth = nav->depth();
    pump(50);
    ASSERT_TRUE(screen->canLaunch());
    popup = qobject_cast<ControlInfoPopup*>(nav->topPage());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(nav->depth(), launchDepth + 1);
    // Back releases the waiting launch just as continue released the waiting code above; what
    // counts is that the popup has closed.
    popup->back();
    pump(30);
    QWidget* notice = nav->topPage();
    // The dialogs are told apart by this dynamic property, so the test needs no class of theirs.
    EXPECT_EQ(notice->property("dialogKind").toString(), "partialSupportNotice");
    EXPECT_EQ(nav->depth(), launchDepth + 1);
    auto* go = notice->findChild<QPushButton*>(QStringLiteral("continue"));
    ASSERT_TRUE(go);
    go->click();
    pump(30);
    EXPECT_EQ(nav->topPage()->property("dialogKind").toString(), "howToProceed");
    EXPECT_EQ(nav->depth(), launchDepth + 1) << "the choices replace the notice, never sit over it";
    nav->popToFirst();
    pump(30);
}

TEST_F(Screens, TheFloatingButtonsLeaveTheInfoIconsFreeInBothDirections)
{
    ASSERT_TRUE(selectControl("FANUC", "FANUC Series 0i-F"));
    // Enough cards to pass under the floating buttons.
    for (int i = 10; i < 22; ++i)
        ASSERT_TRUE(t.db->insertCode(userCode("G" + std::to_string(i), "mio " + std::to_string(i))).ok());
    // G10 to G21 are twelve codes; with the built-in G0, G1 and G2 the first tab gets 15 cards.
    // They were inserted directly, so the provider has to load again.
    provider->loadCodesForControlName("FANUC Series 0i-F");
    root.resize(1280, 720);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        // Set on the root before the screen is made: Qt passes the direction down to child widgets
        // that have none of their own.
        root.setLayoutDirection(direction);
        ControlCodesScreen::Params params;
        params.controlId = 4400;
        params.controlName = "FANUC Series 0i-F";
        reference::hideInfoPopup(prefs, 4400);
        auto* screen = new ControlCodesScreen(*provider, prefs, params);
        nav->push(screen, "/control-codes");
        pump(100);
        ASSERT_EQ(nav->topPage(), screen);
        // The tab in view at first, and one shown later.
        for (const int shown : {0, 2}) {
            screen->setCurrentTab(shown);
            pump(400);
            QListView* view = screen->tabView(shown);
            // The view's own delegate is asked, since the gutter that keeps the icons clear is a
            // setting of the delegate. A new one would know nothing of it.
            auto* delegate = qobject_cast<CodeCardDelegate*>(view->itemDelegate());
            ASSERT_TRUE(delegate);
            const QRect tab = screen->launchTab()->geometry();
            const QRect add = screen->addButton()->geometry();
            int besideTab = 0;
            int besideAdd = 0;
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QModelIndex index = view->model()->index(r, 0);
                QStyleOptionViewItem option;
                option.rect = view->visualRect(index);
                option.direction = view->layoutDirection();
                const QRect local = delegate->infoButtonRect(option, index);
                // The delegate answers in viewport coordinates, while the two buttons' geometry is
                // compared in the screen's. Without the mapping, the overlap test would compare
                // unrelated positions.
                const QRect info(view->viewport()->mapTo(screen, local.topLeft()), local.size());
                // Rows scrolled out of the viewport cannot collide with anything and are not
                // counted.
                if (!view->viewport()->rect().intersects(local))
                    continue;
                // Adds 1 when the icon is level with the button, whatever its horizontal place. An
                // icon from 300 to 330 beside a tab from 320 to 420 counts, as 300 < 420 and 330 >
                // 320. These counts show that the intersection checks were really put to the test.
                besideTab += info.top() < tab.bottom() && info.bottom() > tab.top();
                besideAdd += info.top() < add.bottom() && info.bottom() > add.top();
                EXPECT_FALSE(info.intersects(tab)) << rtl << " tab " << shown << " row " << r;
                EXPECT_FALSE(info.intersects(add)) << rtl << " tab " << shown << " row " << r;
            }
            EXPECT_GT(besideTab, 0) << "a card scrolls past the tab";
            EXPECT_GT(besideAdd, 0) << "a card scrolls past the add button";
        }

        // Back points to where the reading came from; the kind and the name are separate pieces.
        EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("backButton"))->text(),
                  rtl ? QStringLiteral("→") : QStringLiteral("←"));
        auto* kind = screen->findChild<QLabel*>(QStringLiteral("machineKindText"));
        auto* name = screen->findChild<QLabel*>(QStringLiteral("machineKindName"));
        ASSERT_TRUE(kind && name);
        EXPECT_EQ(name->toolTip(), QStringLiteral("FANUC Series 0i-F"));
        EXPECT_FALSE(kind->text().contains(QStringLiteral("FANUC")));
        // Read from the left, the name lies before the kind just when the layout is mirrored, so
        // one comparison covers both directions.
        EXPECT_EQ(name->x() < kind->x(), rtl) << "the name follows the kind in reading order";
        auto* divider = screen->findChild<QWidget*>(QStringLiteral("machineKindDivider"));
        ASSERT_TRUE(divider);
        // right() is the last column inside a QRect, so pieces that just touch give 1 and
        // overlapping ones 0 or less. With a divider ending at 200 and a name starting at 208 the
        // gap is 8, which passes.
        const int gap
            = rtl ? divider->x() - name->geometry().right() : name->x() - divider->geometry().right();
        EXPECT_GT(gap, 0) << rtl;
        EXPECT_LT(gap, 16) << rtl << " the name sits beside the divider";
        nav->pop();
        pump(30);
    }
    root.setLayoutDirection(Qt::LeftToRight);
}

TEST_F(Screens, TheLaunchChoicesShowTheBrandsPictureOrTheMachine)
{
    ASSERT_TRUE(selectControl("FANUC", "FANUC Series 0i-F"));
    const QString good = dir.filePath("logo.png");
    QImage image(30, 30, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(good));
    struct Case {
        std::optional<std::string> logo;
        bool picture;
    };
    // The three cases are a readable picture, a path with no file behind it, and no path at all.
    // The last two must look the same to the user.
    for (const Case& c : {Case{good.toStdString(), true}, Case{dir.filePath("gone.png").toStdString(), false},
                          Case{std::nullopt, false}}) {
        ControlCodesScreen::Params params;
        params.controlId = 4600;
        params.controlName = "FANUC Series 0i-F";
        params.brandLogo = c.logo;
        reference::hideInfoPopup(prefs, 4600);
        auto* screen = new ControlCodesScreen(*provider, prefs, params);
        nav->push(screen, "/control-codes");
        pump(30);
        // With the popup hidden, the launch choices are expected straight away as the top page.
        screen->startLaunchFlow();
        pump(30);
        QWidget* dialog = nav->topPage();
        ASSERT_EQ(dialog->property("dialogKind").toString(), "howToProceed");
        auto* logo = dialog->findChild<QWidget*>(QStringLiteral("howToProceedLogo"));
        ASSERT_TRUE(logo);
        auto* view = logo->findChild<ui::AssetImageView*>();
        // Having no image view and having one whose picture failed to load both count as no
        // picture.
        EXPECT_EQ(view && !view->failed(), c.picture);
        bool machine = false;
        for (auto* label : logo->findChildren<QLabel*>())
            machine = machine || label->text() == QStringLiteral("⚙");
        EXPECT_EQ(machine, !c.picture) << "the machining centre stands in";
        // One pop for the dialog and one for the screen, so that the next case starts from the
        // same depth.
        nav->pop();
        nav->pop();
        pump(30);
    }
}

TEST_F(Screens, LaunchTabAndBannerFollowTheSupportAndTheFeatureFlag)
{
    ASSERT_TRUE(selectControl("HEIDENHAIN", "HEIDENHAIN TNC 640"));
    auto params = paramsFor(77, "HEIDENHAIN TNC 640");
    reference::hideInfoPopup(prefs, 77);
    CodeScreenEnv env;
    env.features = &flags;
    // The lambda reaches `tracked` through the fixture, which is declared before root and
    // therefore outlives the screen that calls it.
    env.track = [this](const nlohmann::ordered_json& action) { tracked.push_back(action); };
    auto* screen = pushScreen(params, env);
    pump(50);
    // Included controls are off: reference only, no banner, the tab invites to write a program.
    ASSERT_FALSE(screen->canLaunch());
    EXPECT_FALSE(screen->findChild<QPushButton*>("enterWithBanner")->isVisibleTo(screen));
    EXPECT_FALSE(screen->launchTab()->canLaunch());
    // The tab starts collapsed, so this first tap opens it.
    screen->tapLaunchTab();
    EXPECT_TRUE(screen->launchTab()->expanded());
    // Writing the program is not there yet: the tab says what it will do.
    EXPECT_EQ(screen->launchTab()->toolTip(), "ui.createProgramPending");

    // The flag turns on while the screen is open: re-evaluated at once.
    prefs.setBool("features.included_controls", true);
    // The order matters: the preference must hold the new value before the screen is told to read
    // it. No events are run afterwards, so the screen has to react within this call.
    flags.changed();
    ASSERT_TRUE(screen->canLaunch());
    EXPECT_TRUE(screen->findChild<QPushButton*>("enterWithBanner")->isVisibleTo(screen));
    EXPECT_TRUE(screen->launchTab()->canLaunch());
    EXPECT_TRUE(screen->launchTab()->toolTip().isEmpty());

    // Drags: exactly 5 px to the left keeps it open, more collapses it.
    screen->launchTab()->dragBy(-5);
    EXPECT_TRUE(screen->launchTab()->expanded());
    screen->launchTab()->dragBy(8);
    EXPECT_TRUE(screen->launchTab()->expanded());
    // Each drag is judged by itself. The earlier two add up to 3 px to the right, and this one
    // would bring the sum to just -2.5, yet the tab collapses because 5.5 is more than 5.
    screen->launchTab()->dragBy(-5.5);
    EXPECT_FALSE(screen->launchTab()->expanded());

    // The banner's tap sends the action first; the tab's tap sends none.
    EXPECT_TRUE(tracked.empty());
    screen->tapEnterWith();
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0]["action"], "launch_tapped");
    EXPECT_EQ(tracked[0]["control"], "HEIDENHAIN TNC 640");
    EXPECT_FALSE(tracked[0].contains("machine"));
    // The tap may have opened dialogs; they are removed one by one until the screen is on top
    // again, without assuming how many there are.
    while (nav->topPage() != screen)
        nav->pop();
    // The drag left the tab collapsed, so the first tap opens it and the second is a tap on the
    // open tab.
    screen->tapLaunchTab();
    screen->tapLaunchTab();
    EXPECT_EQ(tracked.size(), 1u);
}

TEST_F(Screens, AddButtonAndEditorWriteTheUsersOwnCodes)
{
    ASSERT_TRUE(selectControl("FANUC", "FANUC Series 0i-F"));
    const std::int64_t controlId = provider->selectedControl()->id.value();
    auto params = paramsFor(controlId, "FANUC Series 0i-F");
    reference::hideInfoPopup(prefs, controlId);
    auto* screen = pushScreen(params);
    pump(50);

    // The add button's type follows the tab.
    screen->setCurrentTab(2);
    screen->addButton()->click();
    auto* editor = qobject_cast<CustomCodeEditor*>(nav->topPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->editing());
    EXPECT_EQ(editor->fields().selectedType(), "T");
    EXPECT_EQ(editor->fields().fieldCount(), 50u);
    editor->close();
    pump(20);
    screen->setCurrentTab(0);

    // A new G code: stored as the user's own, listed, and offered for edit.
    editor = screen->openCustomCodeEditor();
    ASSERT_NE(editor, nullptr);
    editor->codeField()->setText("G65");
    // textField returns a more general type, and static_cast does not check it. This works because
    // the description and usage fields are plain text edits.
    static_cast<QPlainTextEdit*>(editor->textField("it", "description"))->setPlainText("Macro");
    static_cast<QPlainTextEdit*>(editor->textField("en", "description"))->setPlainText("Macro call");
    // Usage is filled in for German alone, so that the checks below can tell a stored text from a
    // field left empty.
    static_cast<QPlainTextEdit*>(editor->textField("de", "usage"))->setPlainText("G65 P9000");
    editor->save();
    pump(50);
    EXPECT_EQ(nav->topPage(), screen) << "saved and closed";
    // Plain auto makes a copy of the rows, so `mine` stays valid when a later save rebuilds the
    // model.
    const auto rows = screen->tabModel(0).rows();
    const auto mine = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.badge == "G65"; });
    ASSERT_NE(mine, rows.end());
    EXPECT_TRUE(mine->userCode);
    // Both optionals must be filled, because the code is dereferenced below and handed to the
    // editor as a stored one.
    ASSERT_TRUE(mine->code && mine->code->id);
    EXPECT_EQ(mine->code->usageDe, "G65 P9000");
    EXPECT_EQ(mine->code->usageFr, std::nullopt) << "an empty field stores nothing";

    // Editing it shows what is stored, and an update keeps its row.
    editor = screen->openCustomCodeEditor(*mine->code);
    ASSERT_TRUE(editor->editing());
    EXPECT_EQ(static_cast<QPlainTextEdit*>(editor->textField("de", "usage"))->toPlainText(), "G65 P9000");
    static_cast<QPlainTextEdit*>(editor->textField("en", "description"))->setPlainText("Custom macro call");
    editor->save();
    pump(50);
    // The user's codes are kept under an id derived from the control, so the database is asked
    // with that id and not with the control's own.
    const std::int64_t stored = controllers::userCodeControlId(*provider->selectedControl());
    auto all = t.db->getCodesByControlAndType(stored, "G").value();
    // Exactly one: an edit that inserted a new row instead of updating the old one would give two.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Code& c) { return c.code == "G65"; }), 1);
    EXPECT_EQ(
        std::find_if(all.begin(), all.end(), [](const Code& c) { return c.code == "G65"; })->descriptionEn,
        "Custom macro call");

    // Without the two descriptions nothing is stored and the editor stays.
    editor = screen->openCustomCodeEditor();
    editor->codeField()->setText("G66");
    editor->save();
    pump(20);
    EXPECT_EQ(nav->topPage(), editor);
    // Read again from the database, since `all` still holds the list from before this attempt.
    all = t.db->getCodesByControlAndType(stored, "G").value();
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const Code& c) { return c.code == "G66"; }));
}

TEST_F(Screens, OnlyALatheControlIsOfferedTheLatheWizard)
{
    // The hooks are the process's: every test leaves them as it found them.
    struct RestoreHooks {
        // Copied when `restore` is made, before a hook is changed, and put back by the destructor.
        // That also runs when a failed ASSERT leaves the test early.
        ui::HeaderHooks saved = ui::headerHooks();
        ~RestoreHooks() { ui::headerHooks() = saved; }
    } restore;
    ui::HeaderHooks& hooks = ui::headerHooks();
    std::vector<ui::HeaderHooks::ControlSimulator> launches;
    // Records the launch instead of opening anything, so the test can count the requests and read
    // their contents.
    hooks.controlSimulator
        = [&](QWidget*, ui::HeaderHooks::ControlSimulator launch) { launches.push_back(std::move(launch)); };
    ASSERT_TRUE(selectControl("FANUC", "FANUC Series 0i-F"));
    auto latheParams = paramsFor(901, "FANUC Series 0i-F");
    reference::hideInfoPopup(prefs, 901);
    nav->push(new QWidget, "/home");  // the page the screen is left for
    auto* first = pushScreen(latheParams);
    pump(30);
    EXPECT_FALSE(first->offersLatheWizard()) << "no wizard installed: nothing to offer";
    // Called without an installed wizard, this has to do nothing rather than call an empty hook.
    first->launchWizard();
    EXPECT_TRUE(launches.empty());

    // The wizard answers a configuration: the lathe opens in the "wizard" mode
    // with it; left unfinished: nothing opens.
    std::vector<std::function<void(std::optional<QString>)>> wizards;
    hooks.latheSetupWizard = [&](QWidget*, const QString& control, const QString& brand,
                                 std::function<void(std::optional<QString>)> done) {
        EXPECT_EQ(control, "FANUC Series 0i-F");
        EXPECT_EQ(brand, "FANUC");
        wizards.push_back(std::move(done));
    };
    EXPECT_TRUE(first->offersLatheWizard());
    // Two wizards are opened, each with an answer of its own, so that the unfinished one and the
    // completed one can be checked separately.
    first->launchWizard();
    first->launchWizard();
    ASSERT_EQ(wizards.size(), 2u);
    wizards[0](std::nullopt);
    EXPECT_TRUE(launches.empty());
    wizards[1](QStringLiteral(R"({"spindles":1})"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].simulator, "tornio");
    EXPECT_EQ(launches[0].mode, "wizard");
    EXPECT_EQ(launches[0].wizardConfig, R"({"spindles":1})");
    EXPECT_EQ(launches[0].controlName, "FANUC Series 0i-F");
    first->launchManual();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].mode, "manuale");
    EXPECT_TRUE(launches[1].wizardConfig.isEmpty());
    // The screen gone before the wizard answers: nothing opens.
    first->launchWizard();
    nav->popToFirst();
    // Popping merely schedules the screen's deletion. This carries it out now, so that the answer
    // below really arrives after the screen has gone; otherwise the check would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wizards.back()(QStringLiteral("{}"));
    EXPECT_EQ(launches.size(), 2u);

    // The brand is still selected from above. The two names differ only in their ending, yet the
    // first is a lathe and the second a mill.
    for (const auto& [name, lathe] :
         {std::pair{"FANUC Series 0i-F", true}, std::pair{"FANUC Series 0i-MF", false}}) {
        ASSERT_TRUE(provider->selectControlByName(name)) << name;
        ControlCodesScreen::Params params;
        params.controlId = 900;
        params.controlName = name;
        reference::hideInfoPopup(prefs, 900);
        auto* screen = new ControlCodesScreen(*provider, prefs, params);
        nav->push(screen, "/control-codes");
        pump(30);
        EXPECT_EQ(screen->isMillingControl(), !lathe) << name;
        EXPECT_EQ(screen->offersLatheWizard(), lathe) << name;
        screen->startLaunchFlow();
        pump(30);
        QWidget* dialog = nav->topPage();
        ASSERT_NE(dialog, screen) << name;
        EXPECT_EQ(dialog->property("dialogKind").toString(), "howToProceed");
        EXPECT_EQ(dialog->property("offersWizard").toBool(), lathe) << name;
        // Returns to the /home page pushed at the start, removing the dialog and the screen
        // together.
        nav->popToFirst();
        pump(30);
    }
}

// The sheet's notify-me through the real waiting list, against the local
// backend: two quick presses, one request, with the session token.
TEST_F(Screens, NotifyMeSendsOneRequestWithTheSessionToken)
{
    QTemporaryDir backendDir;
    tools::LocalBackend backend(dorvilex::testing::localBackendOptions(backendDir.path()));
    ASSERT_TRUE(backend.start(0));
    // The address is read after start() and set before the client and the services below are made,
    // so that they work with the local backend.
    dorvilex::testing::ScopedEnv url("DORVILEX_BACKEND_URL", backend.baseUrl().toUtf8());
    core::HttpClient http{core::defaultScheduler()};
    account::MemoryTokenStore tokens;
    core::CrashReporting reporter{core::defaultScheduler()};
    account::AuthService::Dependencies deps;
    deps.http = &http;
    deps.tokens = &tokens;
    deps.prefs = &prefs;
    deps.deviceFields = [] { return account::Json{{"platform", "linux"}, {"app_language", "it"}}; };
    // The dependencies are plain pointers, so the client, the token store and the preferences must
    // outlive this object. Their earlier declaration ensures that.
    account::AuthService auth(core::defaultScheduler(), reporter, deps);
    reference::DialectWaitlist list(auth, http, prefs);

    ASSERT_TRUE(selectControl("HEIDENHAIN", "HEIDENHAIN TNC 640"));
    auto params = paramsFor(79, "HEIDENHAIN TNC 640");
    reference::hideInfoPopup(prefs, 79);
    int signIns = 0;
    WaitlistJoinHooks hooks;
    // Signed in by the dialog the first press opens.
    hooks.signIn = [&](QWidget* context, std::function<void()> closed) {
        EXPECT_NE(context, nullptr);
        ++signIns;
        // `closed` runs from the registration's answer and not when the hook returns, so the join
        // goes on once the session exists.
        auth.registerAccount("luca@example.org", "Luca", "Bianchi", "segreta123", "segreta123", std::nullopt,
                             [closed](const account::AuthResult&) { closed(); });
    };
    // Differs from both the "it" used when there is no hook and the device's app_language, so the
    // stored row shows that this hook was asked.
    hooks.language = [] { return QStringLiteral("de"); };
    hooks.appVersion = [] { return QStringLiteral("26.12.0+7"); };
    CodeScreenEnv env;
    env.joinWaitlist = waitlistJoiner(list, *provider, hooks);
    auto* screen = pushScreen(params, env);
    pump(30);
    screen->showUpcomingDialectSheet();
    auto* sheet = qobject_cast<UpcomingDialectSheet*>(nav->topPage());
    ASSERT_NE(sheet, nullptr);
    sheet->notifyButton()->click();
    // No events run between the two clicks, so this one falls while the first request is still
    // under way.
    sheet->notifyButton()->click();
    // Sign-in and request are both answered asynchronously. The wait ends as soon as the sheet
    // shows its done state, or fails after 30 s.
    ASSERT_TRUE(dorvilex::testing::waitUntil([&] { return sheet->alreadyOnWaitlist(); }, 30'000));
    EXPECT_EQ(signIns, 1);
    const auto count = backend.database().queryOne("SELECT COUNT(*) FROM dialect_waitlist");
    EXPECT_EQ(count->at(0).toLongLong(), 1);
    const auto row = backend.database().queryOne(
        "SELECT control_name, machine_type, locale, app_version FROM dialect_waitlist");
    EXPECT_EQ(row->at(0).toString(), "HEIDENHAIN TNC 640");
    // The expected kind is derived from the same selected control, so the test does not fix which
    // one it is: a mill is stored as "milling", anything else as "lathe".
    EXPECT_EQ(row->at(1).toString(),
              provider->selectedControl()->machineType == cnc::MachineKind::mill ? "milling" : "lathe");
    EXPECT_EQ(row->at(2).toString(), "de");
    EXPECT_EQ(row->at(3).toString(), "26.12.0+7");
    // The success is remembered locally as well, under the key that lets a later sheet open in its
    // done state.
    EXPECT_TRUE(prefs.getBool(reference::waitlistKey("HEIDENHAIN TNC 640")).value_or(false));
}

TEST_F(Screens, UpcomingDialectSheetJoinsTheWaitingListOnce)
{
    ASSERT_TRUE(selectControl("HEIDENHAIN", "HEIDENHAIN TNC 640"));
    auto params = paramsFor(78, "HEIDENHAIN TNC 640");
    reference::hideInfoPopup(prefs, 78);
    // Keeps the answer callback, so that the test can look at the sheet while the request is
    // pending and then decide how it ends.
    std::function<void(bool)> pending;
    int joins = 0;
    CodeScreenEnv env;
    env.track = [this](const nlohmann::ordered_json& action) { tracked.push_back(action); };
    env.joinWaitlist = [&](QWidget*, const std::string& name, std::function<void(bool)> done) {
        EXPECT_EQ(name, "HEIDENHAIN TNC 640");
        ++joins;
        pending = std::move(done);
    };
    auto* screen = pushScreen(params, env);
    pump(30);

    screen->showUpcomingDialectSheet();
    auto* sheet = qobject_cast<UpcomingDialectSheet*>(nav->topPage());
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(tracked.empty());
    EXPECT_EQ(tracked.back()["action"], "upcoming_dialect_sheet");
    EXPECT_EQ(tracked.back()["screen"], "codes");
    EXPECT_FALSE(sheet->alreadyOnWaitlist());
    // A refused request leaves the button for another try.
    sheet->notifyButton()->click();
    // An ASSERT on purpose: without a join `pending` would be empty, and calling an empty
    // std::function throws.
    ASSERT_EQ(joins, 1);
    // While the request is under way the button waits: a second press sends nothing.
    EXPECT_TRUE(sheet->busy());
    EXPECT_FALSE(sheet->notifyButton()->isEnabled());
    // click() on a disabled Qt button emits nothing, so disabling it is enough to hold back the
    // second press.
    sheet->notifyButton()->click();
    EXPECT_EQ(joins, 1);
    pending(false);
    EXPECT_FALSE(sheet->busy());
    EXPECT_TRUE(sheet->notifyButton()->isEnabled());
    // The second try replaces `pending`, so the call below answers this request and not the
    // refused one.
    sheet->notifyButton()->click();
    ASSERT_EQ(joins, 2);
    pending(true);
    EXPECT_TRUE(sheet->alreadyOnWaitlist());
    EXPECT_FALSE(sheet->notifyButton()->isEnabled());
    sheet->notifyButton()->click();
    EXPECT_EQ(joins, 2) << "done stays done";
    sheet->close();
    pump(20);

    // Once the preference says so, the sheet opens in its done state.
    prefs.setBool(reference::waitlistKey("HEIDENHAIN TNC 640"), true);
    screen->showUpcomingDialectSheet();
    sheet = qobject_cast<UpcomingDialectSheet*>(nav->topPage());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->alreadyOnWaitlist());
    EXPECT_FALSE(sheet->notifyButton()->isEnabled());
}

TEST_F(Screens, EditorChecksEveryPageThenSavesAndTheTabShowsTheCode)
{
    ASSERT_TRUE(selectControl("FANUC", "FANUC Series 0i-F"));
    auto params = paramsFor(provider->selectedControl()->id.value_or(0), "FANUC Series 0i-F");
    reference::hideInfoPopup(prefs, params.controlId);
    auto* screen = pushScreen(params);
    pump(30);
    screen->setCurrentTab(1);
    auto* editor = screen->openCustomCodeEditor();
    pump(30);
    ASSERT_TRUE(editor);
    ASSERT_EQ(nav->topPage(), editor);
    EXPECT_EQ(editor->form().selectedType(), "M") << "the type of the tab in view";
    QTest::keyClicks(editor->codeField(), "7");
    // One key gives two characters: the field already held the letter of the selected type.
    EXPECT_EQ(editor->codeField()->text(), "M7");
    auto* quick = static_cast<QPlainTextEdit*>(editor->quickDescription());
    quick->setPlainText("Arresto speciale");
    // The English description is on the other page: save shows it there and writes nothing.
    const std::size_t before = provider->codes("M").size();
    EXPECT_FALSE(editor->save());
    // Pages count from 0, so the editor has moved on to the second one, where the missing field
    // is.
    EXPECT_EQ(editor->page(), 1);
    EXPECT_EQ(provider->codes("M").size(), before);
    static_cast<QPlainTextEdit*>(editor->field("en", "description"))->setPlainText("Special stop");
    // Nothing was typed into the Italian field itself; its text comes from the quick description.
    // With no LocalizationProvider in this test, Italian is the interface language.
    EXPECT_EQ(static_cast<QPlainTextEdit*>(editor->field("it", "description"))->toPlainText(),
              "Arresto speciale")
        << "the quick description is the interface language's description";
    ASSERT_TRUE(editor->save());
    pump(30);
    EXPECT_NE(nav->topPage(), editor);
    // Saving through the editor reaches the provider by itself, unlike a direct insert, which
    // needs loadCodesForControlName.
    EXPECT_EQ(provider->codes("M").size(), before + 1);
    const auto m = badges(screen->tabModel(1));
    EXPECT_NE(std::find(m.begin(), m.end(), "M7"), m.end());
}

TEST_F(Screens, DetailDialogFollowsTheLanguage)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    l10n.waitUntilReady(10000);
    l10n.load("en", false);
    l10n.waitUntilSettled(10000);
    Code code;
    code.type = "G";
    code.code = "G76";
    code.descriptionIt = "Filettatura";
    code.descriptionEn = "Threading";
    // Usage exists in English alone. That decides the outcome: an English view has its own text, a
    // Russian one must fall back.
    code.usageEn = "G76 P.. Q.. R..";
    auto* below = new QWidget;
    nav->push(below, "/below");
    auto* page = CodeDetailPage::showOver(below, code, "FANUC Series 0i-F");
    ASSERT_TRUE(page);
    pump(30);
    // Looked up anew at each use, so the checks do not rely on the same label surviving the change
    // of language.
    auto line = [&] { return page->findChild<QLabel*>(QStringLiteral("languageLine")); };
    ASSERT_TRUE(line());
    EXPECT_FALSE(line()->property("fallback").toBool());
    EXPECT_TRUE(line()->text().contains("English"));
    l10n.load("ru", false);
    l10n.waitUntilSettled(10000);
    pump(30);
    EXPECT_TRUE(line()->property("fallback").toBool()) << "Russian view of an English-only usage";
    // Even in the fallback the line names the language that was asked for, written in its own
    // script.
    EXPECT_TRUE(line()->text().contains(QString::fromUtf8("Русский")));
    page->close();
    pump(30);
}

}  // namespace
