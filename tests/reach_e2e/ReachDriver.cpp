// A new user's walk to every page that the header and the menu bar open,
// played inside the real application: this library is the application
// library itself (the entry's composition) with this driver added, loaded by
// the real runner in place of data/libapp.so. With DORVILEX_E2E_REPORT set it
// tries the menu bar while the disclaimer is on screen, accepts both legal
// texts, then opens the account from the header and each item of the manuals
// menu (registering an account at the first sign-in gate), leaving each by
// its own back button, the mill with its
// code list, support and machine information pages, the floating G/M window
// over it and a manual from inside the simulator, then the lathe with the 3D
// measuring bar over its view and the two panel pages over it; it writes what
// it saw to that file and quits.
#include "app/account/screens/AccountPage.h"
#include "app/account/screens/AuthPage.h"
#include "app/account/screens/LoginPage.h"
#include "app/account/screens/RoleDocumentPicker.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheMeasurePanel.h"
#include "app/lathe/session/LatheMeasuring.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/manuals/manual_screens/UserManualScreen.h"
#include "app/manuals/panel_screens/PanelScreens.h"
#include "app/manuals/tutorials_screens/TutorialScreens.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling_cad/screens/MillingCadScreen.h"
#include "app/milling_cam/screens/MillingMachineInfoPage.h"
#include "app/reference/screens/CodeListModel.h"
#include "app/reference/screens/MachineCodesScreen.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/support/screens/SupportRequestForm.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/RestartablePage.h"

#include "tests/support/EndToEndDriver.h"
#include "tests/support/StepDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace dorvilex;

namespace {

constexpr int kPollMs = 50;
constexpr int kStepTimeoutMs = 120'000;

using testing::findVisible;
using testing::topRoute;

class ReachDriver : public testing::StepDriver {
public:
    explicit ReachDriver(QString reportPath)
        : StepDriver(std::move(reportPath), {.pollMs = kPollMs, .stepTimeoutMs = kStepTimeoutMs})
    {
        run({
            {"consent_locked", [this] { return consentLocked(); }},
            {"home", [this] { return home() && glAtHome(); }},
            {"account_signed_out", [this] { return account("signedOut"); }},
            {"manual_user", [this] { return manualItem(0, "user_manual"); }},
            {"manual_tutorials", [this] { return manualItem(1, "tutorials"); }},
            {"manual_tutorial_player", [this] { return tutorialPlayer(); }},
            {"manual_gdt", [this] { return manualItem(2, "gdt_reference"); }},
            {"manual_panel_gate", [this] { return panelManualGate(); }},
            {"registration_sent", [this] { return registerAccount(); }},
            {"manual_panel", [this] { return manualAfterSignIn("panel_manual"); }},
            {"manual_operator", [this] { return manualItem(5, "operator_panel"); }},
            {"account_signed_in", [this] { return account("signedIn"); }},
            {"mill_started", [this] { return millStarted(); }},
            {"mill_gm_codes", [this] { return millPage("gm_codes"); }},
            {"mill_support", [this] { return millPage("support"); }},
            {"mill_info", [this] { return millPage("info"); }},
            {"mill_cam_generation", [this] { return millCamGeneration(); }},
            {"mill_gm_window", [this] { return millCodeWindow(); }},
            {"mill_manual", [this] { return manualItem(0, "user_manual"); }},
            {"iso_window", [this] { return isoWindow(); }},
            {"lathe_started", [this] { return latheStarted(); }},
            {"lathe_measuring", [this] { return latheMeasuring(); }},
            {"lathe_panel_manual", [this] { return overTheLathe(4, "panel_manual"); }},
            {"lathe_operator_panel", [this] { return overTheLathe(5, "operator_panel"); }},
            {"signed_out_to_auth", [this] { return logoutToAuth(); }},
            {"auth_role_document", [this] { return roleDocument(); }},
        });
    }

private:
    std::string timeoutDetail() const override { return " (top route \"" + topRoute().toStdString() + "\")"; }

    shell::DesktopMenuBar* menuBar() const { return findVisible<shell::DesktopMenuBar>(); }

    int menuIndex(const char* objectName) const
    {
        shell::DesktopMenuBar* bar = menuBar();
        if (!bar)
            return -1;
        for (std::size_t i = 0; i < bar->menus().size(); ++i)
            if (bar->menus()[i].objectName == QLatin1String(objectName))
                return int(i);
        return -1;
    }

    // The disclaimer is on screen: the user goes for the calculators menu.
    bool consentLocked()
    {
        if (!findVisible<shell::LegalPage>())
            return false;
        shell::DesktopMenuBar* bar = menuBar();
        const int calculators = menuIndex("menuCalculator");
        if (!bar || calculators < 0)
            return false;
        m_report["menusAllowedDuringConsent"] = bar->menusAllowed();
        bar->toggleMenu(calculators);
        m_report["menuOpenedDuringConsent"] = bar->openMenu() != nullptr;
        if (QMenu* open = bar->openMenu())
            open->close();
        m_report["routesDuringConsent"] = shell::rootNavigator()->depth();
        return true;
    }

    bool home()
    {
        if (!homeAfterFirstStart())
            return false;
        m_report["menusAllowedAtHome"] = menuBar() && menuBar()->menusAllowed();
        return true;
    }

    ui::CncAppBar* homeBar() const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* h = top->findChild<shell::HomeScreen*>())
                return h->findChild<ui::CncAppBar*>();
        return nullptr;
    }

    // The header's account entry, clicked as a user does.
    bool account(const char* key)
    {
        if (!m_ran) {
            ui::CncAppBar* bar = homeBar();
            auto* entry
                = bar ? bar->findChild<ui::CncHeaderButton*>(QStringLiteral("headerEntry_premium")) : nullptr;
            if (!entry)
                return false;
            m_report["accountEntryLabel"] = entry->toolTip().toStdString();
            entry->click();
            m_ran = true;
            return false;
        }
        auto* page = findVisible<account::AccountPage>();
        if (!page || topRoute() != QLatin1String("premium") || page->isLoading())
            return false;
        m_report[key] = {{"signInButton", page->signInButton() != nullptr},
                         {"switchAccountButton", page->switchButton() != nullptr},
                         {"deleteAccountButton", page->deleteButton() != nullptr}};
        shell::rootNavigator()->pop();
        m_ran = false;
        return true;
    }

    void runManual(int item)
    {
        shell::DesktopMenuBar* bar = menuBar();
        const int manuals = menuIndex("menuManuals");
        if (!bar || manuals < 0)
            return;
        bar->menus()[std::size_t(manuals)].items[std::size_t(item)].action();
    }

    // An item of the manuals menu pushes its page over whatever is open.
    bool manualItem(int item, const char* route)
    {
        if (!m_ran) {
            if (menuIndex("menuManuals") < 0)
                return false;
            runManual(item);
            m_ran = true;
            return false;
        }
        if (topRoute() != QLatin1String(route))
            return false;
        if (QLatin1String(route) == QLatin1String("user_manual") && !m_report.contains("manualPictures"))
            walkManual();
        if (QLatin1String(route) == QLatin1String("operator_panel"))
            readOperatorPanel();
        m_opened.push_back(route);
        leaveByItsOwnWayBack(route);
        m_ran = false;
        return true;
    }

    // A page pushed from the menu leads back by its own back button, as a
    // user leaves it; one without is noted and popped so the walk goes on.
    void leaveByItsOwnWayBack(const char* route)
    {
        ui::Navigator* nav = shell::rootNavigator();
        const int depth = nav->depth();
        QWidget* page = nav->topPage();
        QAbstractButton* back = nullptr;
        for (const char* name : {"backHeaderButton", "tutorialsBack"})
            for (QAbstractButton* b : page->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
                if (!back && b->isVisible())
                    back = b;
        if (back) {
            back->click();
            // A page that animates out leaves the stack once its animation ends.
            QElapsedTimer waited;
            waited.start();
            while (nav->depth() >= depth && waited.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        if (nav->depth() < depth) {
            m_wayBack.push_back(route);
            return;
        }
        m_wayBack.push_back(std::string("no way back from ") + route);
        nav->pop();
    }

    // What the operator panel page draws once loaded: its keys, the mode on
    // its screen, and what a press of G, 0 and 1 types there.
    void readOperatorPanel()
    {
        auto* panel = findVisible<manuals::OperatorPanelPage>();
        // Its title is the menu item's, in the language shown.
        if (shell::DesktopMenuBar* bar = menuBar(); bar && panel) {
            const QWidget* titleBar = panel->findChild<QWidget*>(QStringLiteral("panelTitleBar"));
            const QLabel* title = titleBar ? titleBar->findChild<QLabel*>() : nullptr;
            m_report["operatorPanelTitle"]
                = {bar->menus()[std::size_t(menuIndex("menuManuals"))].items[5].label.toStdString(),
                   title ? title->text().toStdString() : std::string()};
        }
        viewer::RestartablePage* view = panel && panel->page() ? panel->page()->page() : nullptr;
        if (!view || !view->page()) {
            m_report["operatorPanel"] = "no web view on screen";
            return;
        }
        hostedPage("operator_panel", view);
        const QString script = QStringLiteral(
            "(function(){const p=document.getElementById('operatorPanel');"
            "if(!p||!window.__three)return null;"
            "const press=(k)=>[...p.querySelectorAll('#keypad .key')].find(b=>b.dataset.key===k).click();"
            "press('G');press('0');press('1');"
            "return {keys:p.querySelectorAll('.key').length,"
            "mode:document.getElementById('screenMode').textContent,"
            "typed:document.getElementById('buffer').textContent,"
            "clipped:[...p.querySelectorAll('.key')].filter(b=>{const r=document.createRange();"
            "r.selectNodeContents(b);const s=getComputedStyle(b);"
            "return r.getBoundingClientRect().width>b.clientWidth-parseFloat(s.paddingLeft)"
            "-parseFloat(s.paddingRight)+0.5;}).map(b=>b.dataset.key||b.id)};})()");
        const QVariantMap read = askPage(view, script);
        if (read.isEmpty()) {
            m_report["operatorPanel"] = "no panel drawn in the page";
            return;
        }
        m_report["operatorPanel"]
            = {{"keys", read.value(QStringLiteral("keys")).toInt()},
               {"mode", read.value(QStringLiteral("mode")).toString().toStdString()},
               {"typed", read.value(QStringLiteral("typed")).toString().toStdString()},
               {"clipped", read.value(QStringLiteral("clipped")).toStringList().join(' ').toStdString()}};
    }

    // What the control-panel manual's page shows once loaded: its language,
    // its chapters and how many of its columns show beside the live panel.
    void readPanelManual()
    {
        auto* viewer = findVisible<manuals::PanelManualViewer>();
        viewer::RestartablePage* view = viewer ? viewer->manualPage() : nullptr;
        if (!view || !view->page()) {
            m_report["panelManual"] = "no web view on screen";
            return;
        }
        hostedPage("panel_manual", view);
        if (viewer->panelPage())
            hostedPage("panel_manual", viewer->panelPage()->page());
        const QString script = QStringLiteral(
            "(function(){const m=document.getElementById('manual');"
            "if(!m||!document.documentElement.classList.contains('shown'))return null;"
            "const shown=[...m.children].filter(c=>c.style.display!=='none').length;"
            "if(shown!==1)return null;"
            "return {lang:m.getAttribute('lang'),columns:shown,"
            "sections:[...m.querySelectorAll('section[data-section]')].map(s=>s.dataset.section)};})()");
        const QVariantMap read = askPage(view, script);
        if (read.isEmpty()) {
            m_report["panelManual"] = "no manual drawn in the page";
            return;
        }
        nlohmann::ordered_json sections = nlohmann::ordered_json::array();
        for (const QVariant& v : read.value(QStringLiteral("sections")).toList())
            sections.push_back(v.toString().toStdString());
        const core::LocalizationProvider* l10n = core::LocalizationProvider::instance();
        m_report["panelManual"]
            = {{"inAppLanguage",
                l10n && read.value(QStringLiteral("lang")).toString() == l10n->locale().language},
               {"columns", read.value(QStringLiteral("columns")).toInt()},
               {"sections", sections}};
    }

    // The user manual read to its end, each section scrolled into view: the
    // picture it shows, and how many grey stand-ins are left on the page.
    void walkManual()
    {
        auto* manual = findVisible<manuals::UserManualScreen>();
        auto* scroll = manual ? manual->findChild<QScrollArea*>(QStringLiteral("manualScroll")) : nullptr;
        nlohmann::ordered_json shown = nlohmann::ordered_json::array();
        if (!scroll) {
            m_report["manualPictures"] = "no manual on screen";
            return;
        }
        for (const manuals::ManualChapterDef& chapter : manuals::manualChapters())
            for (const manuals::ManualSectionDef& section : chapter.sections) {
                QWidget* picture
                    = manual->findChild<QWidget*>(QStringLiteral("manualImage%1").arg(section.image));
                if (!picture) {
                    shown.push_back(std::string("no picture in ") + section.number);
                    continue;
                }
                scroll->ensureWidgetVisible(picture);
                QCoreApplication::processEvents();
                shown.push_back(picture->visibleRegion().isEmpty()
                                    ? std::string("not seen in ") + section.number
                                    : picture->objectName().toStdString());
            }
        m_report["manualPictures"] = shown;
        m_report["manualPlaceholders"]
            = manual->findChildren<QWidget*>(QStringLiteral("manualImagePlaceholder")).size();
    }

    // Nobody is signed in yet: the control-panel manual asks for a sign-in first.
    bool panelManualGate()
    {
        if (!m_ran) {
            runManual(4);
            m_ran = true;
            return false;
        }
        if (!findVisible<account::LoginPage>())
            return false;
        m_ran = false;
        return true;
    }

    bool registerAccount()
    {
        return testing::registerOnScreen(m_login, {QStringLiteral("Marco"), QStringLiteral("Fresatore"),
                                                   QStringLiteral("marco.reach@example.org"),
                                                   QStringLiteral("fresa-2026-reach")});
    }

    bool manualAfterSignIn(const char* route)
    {
        if (registrationFailed(m_login))
            return false;
        if (topRoute() != QLatin1String(route))
            return false;
        if (QLatin1String(route) == QLatin1String("panel_manual"))
            readPanelManual();
        m_opened.push_back(route);
        leaveByItsOwnWayBack(route);
        return true;
    }

    bool millStarted()
    {
        if (!m_ran) {
            ui::CncAppBar* bar = homeBar();
            auto* entry
                = bar ? bar->findChild<ui::CncHeaderButton*>(QStringLiteral("headerEntry_fresa")) : nullptr;
            if (!entry)
                return false;
            // The machines' entries are the registered ones, after home.
            nlohmann::json entries = nlohmann::json::array();
            for (const auto* b : bar->findChildren<ui::CncHeaderButton*>())
                entries.push_back(b->id().toStdString());
            m_report["headerEntries"] = entries;
            if (shell::DesktopMenuBar* menus = menuBar()) {
                nlohmann::json view = nlohmann::json::array();
                for (const shell::DesktopMenuItem& item : menus->menus()[1].items)
                    view.push_back(item.label.toStdString());
                m_report["viewMenu"] = view;
            }
            entry->click();
            m_ran = true;
            return false;
        }
        m_mill = findVisible<milling::DesktopMillingScreen>();
        if (!m_mill || !m_mill->started())
            return false;
        m_ran = false;
        return true;
    }

    // A set-up page of the mill's own menu: its page in the right panel, not "coming soon".
    bool millPage(const char* key)
    {
        if (!m_mill)
            return false;
        if (!m_ran) {
            auto* button = m_mill->findChild<QToolButton*>(QStringLiteral("millMenu_") + QLatin1String(key));
            if (!button)
                return false;
            button->click();
            m_ran = true;
            return false;
        }
        QWidget* page = nullptr;
        if (QLatin1String(key) == QLatin1String("gm_codes")) {
            auto* codes = findVisible<reference::screens::MachineCodesScreen>();
            if (codes && codes->kind() == reference::screens::MachineCodesScreen::Kind::milling)
                page = codes;
        } else if (QLatin1String(key) == QLatin1String("info")) {
            auto* info = dynamic_cast<milling_cam::MillingMachineInfoPage*>(
                findVisible<QWidget>("millingMachineInfoPage"));
            if (info && !info->sections().empty()) {
                // What the page says of the machine's X, Y and Z travels, the section after the machine's.
                nlohmann::json travels = nlohmann::json::array();
                const std::vector<milling_cam::InfoRow>& rows = info->sections()[1].rows;
                for (std::size_t i = 0; i < std::min<std::size_t>(3, rows.size()); ++i)
                    travels.push_back(rows[i].value.toStdString());
                m_report["millInfoTravels"] = travels;
                page = info;
            }
        } else {
            page = findVisible<support::SupportRequestForm>();
        }
        if (!page || !m_mill->isAncestorOf(page))
            return false;
        m_millPages.push_back(key);
        m_ran = false;
        return true;
    }

    // The menu bar's drawing entry, a rectangle drawn, the layers button and
    // the editor's generate entry: the layer panel and the generation sheet
    // are on screen; then back to the mill, discarding the drawing.
    bool millCamGeneration()
    {
        if (!m_mill)
            return false;
        ui::Navigator* nav = shell::rootNavigator();
        auto* editor = nav ? dynamic_cast<milling_cad::MillingCadScreen*>(nav->topPage()) : nullptr;
        if (!m_ran) {
            auto* button = m_mill->findChild<QToolButton*>(QStringLiteral("millCadDrawing"));
            if (!button)
                return false;
            button->click();
            m_ran = true;
            m_camStage = 0;
            return false;
        }
        if (m_camStage == 0) {
            if (!editor)
                return false;
            milling_cad::MillingCadEditor& ed = editor->editor();
            editor->runCommand(QStringLiteral("rectangle"));
            ed.toolTap(ed.worldToScreen({10, 10}));
            ed.toolTap(ed.worldToScreen({60, 40}));
            editor->refresh();
            if (auto* layers = editor->findChild<QToolButton*>(QStringLiteral("layers")))
                layers->click();
            QMenu* menu = editor->buildMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            if (auto* generate = menu->findChild<QAction*>(QStringLiteral("menu_generate")))
                generate->trigger();
            menu->close();
            m_camStage = 1;
            return false;
        }
        if (m_camStage == 1) {
            auto* sheet = findVisible<QDialog>("millingGenerateDialog");
            if (!sheet || !editor)
                return false;
            QWidget* panel = editor->layerPanel();
            m_report["millCamPanel"] = panel && panel->isVisible();
            m_report["millCamSheet"] = true;
            m_report["millCamLayers"] = static_cast<int>(editor->editor().project.layers.size());
            sheet->close();
            editor->requestExit();
            m_camStage = 2;
            return false;
        }
        if (auto* ask = findVisible<QDialog>("unsavedDialog")) {
            if (auto* discard = ask->findChild<QPushButton*>(QStringLiteral("discard")))
                discard->click();
            return false;
        }
        if (editor || !m_mill->isVisible())
            return false;
        m_ran = false;
        return true;
    }

    // The menu bar's G/M list floats over the mill and lists the mill's codes.
    bool millCodeWindow()
    {
        if (!m_ran) {
            shell::DesktopMenuBar* bar = menuBar();
            const int gm = menuIndex("menuGmCode");
            if (!bar || gm < 0)
                return false;
            bar->menus()[std::size_t(gm)].items[0].action();
            m_ran = true;
            return false;
        }
        auto* frame = findVisible<shell::FloatingToolWindow>();
        auto* codes
            = frame ? qobject_cast<reference::screens::MachineCodesScreen*>(frame->content()) : nullptr;
        if (!codes)
            return false;
        m_report["gmWindowKind"]
            = codes->kind() == reference::screens::MachineCodesScreen::Kind::milling ? "milling" : "lathe";
        m_report["gmWindowTabs"] = {codes->tabModel(0).rowCount(), codes->tabModel(1).rowCount()};
        shot(frame, "gm_window");
        frame->findChild<QToolButton*>(QStringLiteral("toolWindowClose"))->click();
        m_ran = false;
        return true;
    }

    // From the account page the user signs out: the sign-in page replaces every page above home.
    bool logoutToAuth()
    {
        if (m_phase == 0) {
            ui::CncAppBar* bar = homeBar();
            auto* entry
                = bar ? bar->findChild<ui::CncHeaderButton*>(QStringLiteral("headerEntry_premium")) : nullptr;
            if (!entry)
                return false;
            entry->click();
            m_phase = 1;
            return false;
        }
        if (m_phase < 3) {
            auto* page = m_phase < 2 ? findVisible<account::AccountPage>() : nullptr;
            testing::signOutFrom(page && !page->isLoading() ? page : nullptr, m_phase);
            return false;
        }
        if (topRoute() != QLatin1String("auth") || !findVisible<account::AuthPage>())
            return false;
        m_report["authAfterLogout"] = shell::rootNavigator()->depth() == 2;
        return true;
    }

    // On the sign-in page reached by signing out, a new student registers:
    // the role's document card appears and takes the picture the user picks.
    bool roleDocument()
    {
        auto* page = findVisible<account::AuthPage>();
        if (!page)
            return false;
        const auto button = [page](const char* key) -> QPushButton* {
            for (QPushButton* b : page->findChildren<QPushButton*>())
                if (b->isVisible() && b->text() == core::tr(QString::fromLatin1(key)))
                    return b;
            return nullptr;
        };
        switch (m_phase) {
        case 3:
        case 0:
            if (QPushButton* tab = button("ui.auth_register")) {
                tab->click();
                m_phase = 4;
            }
            return false;
        case 4:
            if (QPushButton* student = button("ui.doc_role_student")) {
                student->click();
                m_phase = 5;
            }
            return false;
        default:
            break;
        }
        account::RoleDocumentPicker* picker = page->documentPicker();
        if (!picker || !picker->isVisible())
            return false;
        QPushButton* pick = nullptr;
        for (QPushButton* b : picker->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == core::tr(QStringLiteral("ui.doc_file")))
                pick = b;
        if (!pick)
            return false;
        // The system's file dialog stands in for the user's choice of their card's picture.
        const QString card = QDir::temp().filePath(QStringLiteral("reach-student-card.png"));
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(card, "PNG");
        account::RoleDocumentPicker::filePicker()
            = [card](QWidget*, const QString&) { return std::optional<QString>(card); };
        pick->click();
        m_report["roleDocument"]
            = {{"pickerShown", true},
               {"picked", picker->path().value_or(QString()).toStdString() == card.toStdString()},
               {"error", picker->errorText().value_or(QString()).toStdString()}};
        shot(page, "auth_role_document");
        m_phase = 0;
        return true;
    }

    // The lathe from the header, over the mill: the user leaves the mill.
    bool latheStarted()
    {
        if (!m_ran) {
            ui::CncAppBar* bar = homeBar();
            auto* entry
                = bar ? bar->findChild<ui::CncHeaderButton*>(QStringLiteral("headerEntry_tornio")) : nullptr;
            if (!entry)
                return false;
            entry->click();
            m_ran = true;
            return false;
        }
        // The switch question is a page of its own over the mill.
        if (topRoute() == QLatin1String("switchMachineDialog")) {
            ui::Navigator* nav = shell::rootNavigator();
            if (auto* leave = nav->topPage()->findChild<QPushButton*>(QStringLiteral("answerYes")))
                leave->click();
            return false;
        }
        m_lathe = findVisible<lathe::screens::DesktopLatheScreen>();
        if (!m_lathe || !m_lathe->started() || !m_lathe->measuring())
            return false;
        m_ran = false;
        m_phase = 0;
        return true;
    }

    // The menu bar's 3D measuring over the lathe's 3D view: the page's
    // measuring tool answers with its mode, the bar shows over the view, a
    // tap on the diameter reaches the page and back, and the menu again
    // switches measuring off.
    bool latheMeasuring()
    {
        if (!m_lathe || !m_lathe->measuring())
            return false;
        const std::optional<std::string>& mode = m_lathe->measuring()->state().mode();
        auto* panel = m_lathe->findChild<lathe::screens::LatheMeasurePanel*>();
        const auto measureMenu = [this] {
            const int metric = menuIndex("menuMetric");
            if (metric >= 0)
                menuBar()->menus()[std::size_t(metric)].items[1].action();
        };
        switch (m_phase) {
        case 0:
            // Until the page has loaded the tool's calls reach nothing: asked
            // again each second, which switches on the same mode.
            if (!mode) {
                if (!m_asked.isValid() || m_asked.elapsed() > 1000) {
                    measureMenu();
                    m_asked.restart();
                }
                return false;
            }
            if (!panel || !panel->isVisible())
                return false;
            m_report["latheMeasure"]["modeFromMenu"] = *mode;
            m_report["latheMeasure"]["barOverTheView"] = panel->parentWidget() != nullptr;
            shot(panel, "lathe_measuring");
            if (auto* diameter = panel->findChild<QToolButton*>(QStringLiteral("measure_diameter")))
                diameter->click();
            m_phase = 1;
            return false;
        case 1:
            if (mode != std::optional<std::string>("diameter"))
                return false;
            m_report["latheMeasure"]["modeFromBar"] = *mode;
            measureMenu();
            m_phase = 2;
            return false;
        default:
            break;
        }
        if (mode)
            return false;
        m_report["latheMeasure"]["barAfterOff"] = panel && panel->isVisible();
        m_phase = 0;
        return true;
    }

    // A panel page from the manuals menu over the lathe's 3D view: it comes on
    // top, and each of its web views is visible to its page, sized, keeps
    // drawing frames and shows more than a flat fill (they once stayed blank
    // there while the same pages drew over the home).
    bool overTheLathe(int item, const char* route)
    {
        if (!m_ran) {
            if (!m_lathe || menuIndex("menuManuals") < 0)
                return false;
            runManual(item);
            m_ran = true;
            m_probes.clear();
            m_probeClock.invalidate();
            ++m_probeRound;
            return false;
        }
        ui::Navigator* nav = shell::rootNavigator();
        if (topRoute() != QLatin1String(route) || !nav->topPage())
            return false;
        std::vector<viewer::ViewerPageView*> views;
        for (viewer::RestartablePage* p : nav->topPage()->findChildren<viewer::RestartablePage*>())
            if (p->isVisible() && p->page())
                views.push_back(p->page());
        if (views.empty())
            return false;
        if (!m_probeClock.isValid()) {
            m_probeClock.start();
            m_probes.assign(views.size(), QVariantMap());
        }
        // The page counts its own animation frames: a page that is hidden or
        // not composited gets none.
        const QString probe = QStringLiteral(
            "(function(){if(!window.__drawnFrames){window.__drawnFrames=1;"
            "(function f(){window.__drawnFrames++;requestAnimationFrame(f);})();}"
            "return {state:document.visibilityState,w:innerWidth,h:innerHeight,"
            "frames:window.__drawnFrames,text:((document.body&&document.body.innerText)||'').length};})()");
        bool settled = m_probes.size() == views.size();
        for (std::size_t i = 0; i < views.size() && i < m_probes.size(); ++i) {
            // An answer of the previous page's round is not this page's.
            views[i]->controller()->evaluate(probe, [this, i, round = m_probeRound](viewer::ScriptValue v) {
                if (v && round == m_probeRound && i < m_probes.size()
                    && v->toMap().contains(QStringLiteral("frames")))
                    m_probes[i] = v->toMap();
            });
            const QVariantMap& read = m_probes[i];
            // The picture a hosted page sends can come a few frames after
            // the page counts them, later still on a busy machine.
            settled = settled && read.value(QStringLiteral("frames")).toInt() >= 20
                      && read.value(QStringLiteral("text")).toInt() > 0
                      && distinctColours(viewPicture(views[i]->widget())) >= 24;
        }
        // A page that never draws is written down as it stands after a while.
        if (!settled && m_probeClock.elapsed() < 25'000)
            return false;
        nlohmann::ordered_json seen = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < views.size(); ++i) {
            const QVariantMap read = i < m_probes.size() ? m_probes[i] : QVariantMap();
            const QImage picture = viewPicture(views[i]->widget());
            seen.push_back(
                {{"visible", read.value(QStringLiteral("state")).toString() == QLatin1String("visible")},
                 {"sized", read.value(QStringLiteral("w")).toInt() >= 200
                               && read.value(QStringLiteral("h")).toInt() >= 200},
                 {"drawing", read.value(QStringLiteral("frames")).toInt() >= 20},
                 {"colours", distinctColours(picture) >= 24}});
        }
        m_report["overTheLathe"][route] = seen;
        shot(nav->topPage(), route);
        leaveByItsOwnWayBack(route);
        m_report["overTheLathe"][std::string(route) + "_wayBack"] = m_wayBack.back();
        m_wayBack.pop_back();
        m_ran = false;
        return true;
    }

    // Runs `script` in a page, wherever it is drawn, until it answers a map or 20 s are up.
    static QVariantMap askPage(viewer::RestartablePage* page, const QString& script)
    {
        QVariantMap read;
        QElapsedTimer waited;
        waited.start();
        while (read.isEmpty() && waited.elapsed() < 20000) {
            viewer::PageController* c = page ? page->controller() : nullptr;
            if (c) {
                // Kept where a late answer can still land after the wait gave up.
                auto answer = std::make_shared<std::optional<QVariant>>();
                c->evaluate(script, [answer](viewer::ScriptValue v) { *answer = v.value_or(QVariant()); });
                QElapsedTimer step;
                step.start();
                while (!answer->has_value() && step.elapsed() < 2000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                if (answer->has_value())
                    read = (*answer)->toMap();
            }
            if (read.isEmpty())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
        }
        return read;
    }

    // Whether a screen's page is drawn by the viewer host, noted per route.
    void hostedPage(const char* route, viewer::RestartablePage* page)
    {
        const bool hosted = page && dynamic_cast<viewer::HostedWebView*>(page->page()) != nullptr;
        m_report["hostedPages"][route].push_back(hosted);
    }

    bool glAtHome()
    {
        if (!m_report.contains("glDriverAtHome"))
            m_report["glDriverAtHome"] = testing::mappedGlDrivers();
        return true;
    }

    // A tutorial from the manuals menu's list, opened by a click on its card:
    // its player page loads, plays, and leads back to the list.
    bool tutorialPlayer()
    {
        if (!m_ran) {
            if (menuIndex("menuManuals") < 0)
                return false;
            runManual(1);
            m_ran = true;
            m_phase = 0;
            return false;
        }
        ui::Navigator* nav = shell::rootNavigator();
        if (m_phase == 0) {
            auto* list = topRoute() == QLatin1String("tutorials") ? findVisible<manuals::TutorialsScreen>()
                                                                  : nullptr;
            if (!list || list->cards().empty() || !list->cards().front()->isVisible())
                return false;
            QWidget* card = list->cards().front();
            const QPointF at(card->width() / 2.0, card->height() / 2.0);
            QMouseEvent press(QEvent::MouseButtonPress, at, card->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, card->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(card, &press);
            QCoreApplication::sendEvent(card, &release);
            m_phase = 1;
            return false;
        }
        if (topRoute() != QLatin1String("tutorial_player") || !nav->topPage())
            return false;
        auto* page
            = nav->topPage()->findChild<viewer::RestartablePage*>(QStringLiteral("tutorialPlayerPage"));
        if (!page || !page->page())
            return false;
        hostedPage("tutorial_player", page);
        const QVariantMap state = askPage(
            page, QStringLiteral(
                      "(function(){var v=document.querySelector('video');"
                      "return v?{src:!!v.currentSrc,controls:!!v.controls,time:v.currentTime}:null;})()"));
        m_report["tutorialPlayer"] = {{"video", state.value(QStringLiteral("src")).toBool()},
                                      {"controls", state.value(QStringLiteral("controls")).toBool()}};
        // The player's own back button, then the list's.
        for (QAbstractButton* b :
             nav->topPage()->findChildren<QAbstractButton*>(QStringLiteral("playerBack")))
            if (b->isVisible()) {
                b->click();
                break;
            }
        QElapsedTimer waited;
        waited.start();
        while (topRoute() != QLatin1String("tutorials") && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        m_report["tutorialPlayer"]["backToList"] = topRoute() == QLatin1String("tutorials");
        if (topRoute() == QLatin1String("tutorials")) {
            leaveByItsOwnWayBack("tutorials");
            // Not one of the menu's items in the walk's list of ways back.
            m_wayBack.pop_back();
        }
        m_ran = false;
        return true;
    }

    // The view's picture as the window shows it.
    static QImage viewPicture(QWidget* view)
    {
        QWidget* window = view->window();
        return window->grab(QRect(view->mapTo(window, QPoint(0, 0)), view->size())).toImage();
    }

    // How many colours a picture holds, counted up to 64: a blank pane has one or two.
    static int distinctColours(const QImage& picture)
    {
        std::vector<QRgb> found;
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height() && found.size() < 64; y += 2) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width() && found.size() < 64; x += 2)
                if (std::find(found.begin(), found.end(), line[x]) == found.end())
                    found.push_back(line[x]);
        }
        return int(found.size());
    }

    // With DORVILEX_E2E_SHOTS set, a picture of the window for a look by eye.
    static void shot(QWidget* frame, const char* name)
    {
        saveShot(qEnvironmentVariable("DORVILEX_E2E_SHOTS"), frame ? frame->window() : nullptr,
                 QString::fromLatin1(name));
    }

    // The ISO metric system from the menu bar: the calculators hub, whole, in its window.
    bool isoWindow()
    {
        if (!m_ran) {
            shell::DesktopMenuBar* bar = menuBar();
            const int metric = menuIndex("menuMetric");
            if (!bar || metric < 0)
                return false;
            bar->menus()[std::size_t(metric)].items[0].action();
            m_ran = true;
            return false;
        }
        auto* frame = findVisible<shell::FloatingToolWindow>();
        if (!frame || !frame->content())
            return false;
        auto* view = frame->findChild<QGraphicsView*>(QStringLiteral("toolWindowScaledView"));
        m_report["isoWindow"] = {{"width", frame->model().size.width()},
                                 {"height", frame->model().size.height()},
                                 {"contentWidth", frame->content()->width()},
                                 {"scaled", view != nullptr}};
        shot(frame, "iso_window");
        frame->findChild<QToolButton*>(QStringLiteral("toolWindowClose"))->click();
        m_ran = false;
        return true;
    }

    void completeReport(nlohmann::ordered_json& report) override
    {
        report["opened"] = m_opened;
        report["wayBack"] = m_wayBack;
        report["millPages"] = m_millPages;
        // After every page of the walk (a library once mapped stays mapped).
        report["glDriverAtEnd"] = testing::mappedGlDrivers();
    }

    bool m_ran = false;
    int m_phase = 0;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_wayBack;
    std::vector<std::string> m_millPages;
    int m_camStage = 0;
    QPointer<account::LoginPage> m_login;
    QPointer<milling::DesktopMillingScreen> m_mill;
    QPointer<lathe::screens::DesktopLatheScreen> m_lathe;
    QElapsedTimer m_asked;
    std::vector<QVariantMap> m_probes;
    QElapsedTimer m_probeClock;
    int m_probeRound = 0;
};

[[maybe_unused]] const bool kArmed
    = testing::armDriver([](const QString& report) { new ReachDriver(report); });

}  // namespace
