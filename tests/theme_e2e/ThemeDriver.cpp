// "Cambia tema" on the mill, played inside the real application: this library
// is the application library itself with this driver added. With
// DORVILEX_E2E_REPORT set it accepts the first start's consents, picks the
// dark theme on the home, opens the mill from the home's header (registering
// an account at the sign-in gate), puts off the guided demo, then switches
// the theme light, dark and light again; after each switch it reads the
// rendered top bar, model label, jog caption and a knob's caption of the
// operator panel, and a check box of the settings page opened from the menu
// bar: the ground's lightness and the contrast of the text on it. Then it
// opens the tolerance and the thread calculators from the menu bar's
// calculator menu over the mill and reads their combo boxes in both themes;
// back on the home, it opens the account page from the header, asks for a
// restore on its backup card and reads the question in the dark theme and
// after a switch to the light one, then cancels it. Then it writes what it
// saw and quits. DORVILEX_THEME_SHOTS names a folder for a
// picture of the window after each switch.
#include "app/account/screens/AccountPage.h"
#include "app/account/screens/LoginPage.h"
#include "app/calculators/screens/ThreadCalculatorPage.h"
#include "app/calculators/screens/ToleranceCalculatorScreen.h"
#include "app/cnc/panel_screens/OverrideDial.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/panel/screens/MillingControlPanel.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/projects/backup_screens/BackupCard.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/home/HomeScreen.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"

#include "tests/support/EndToEndDriver.h"
#include "tests/support/InkContrast.h"
#include "tests/support/StepDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <array>
#include <string>

using namespace dorvilex;

namespace {

constexpr int kPollMs = 100;
constexpr int kStepTimeoutMs = 300'000;
// Long enough for a switch to be drawn everywhere.
constexpr int kSettleMs = 600;

using testing::findVisible;

// `what` as it is drawn now, inside the window that shows it.
QImage rendered(QWidget* what)
{
    QWidget* window = what->window();
    return window->grab(QRect(what->mapTo(window, QPoint(0, 0)), what->size())).toImage();
}

// A visible page of a class without its own meta-object.
template <typename T>
QWidget* visiblePage()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* w : top->findChildren<QWidget*>())
            if (dynamic_cast<T*>(w) && w->isVisible())
                return w;
    return nullptr;
}

nlohmann::ordered_json reading(const QImage& picture)
{
    const testing::InkContrast ink = testing::inkContrast(picture);
    return {{"background", QColor(ink.background).name().toStdString()},
            {"darkGround", qGray(ink.background) < 128},
            {"contrast", ink.contrast}};
}

class ThemeDriver : public testing::StepDriver {
public:
    explicit ThemeDriver(QString reportPath)
        : StepDriver(std::move(reportPath), {.pollMs = kPollMs, .stepTimeoutMs = kStepTimeoutMs})
    {
        m_shots = qEnvironmentVariable("DORVILEX_THEME_SHOTS");
        run({
            {"home", [this] { return home(); }},
            {"mill_requested", [this] { return requestMill(); }},
            {"registration_sent", [this] { return registerAccount(); }},
            {"mill_started", [this] { return millStarted(); }},
            {"swept", [this] { return sweep(); }},
            {"tolerances_read", [this] { return readCalculator("tolerances.menuTolerances", "tolerances"); }},
            {"threads_read", [this] { return readCalculator("threading.menuThreads", "threads"); }},
            {"restore_question_read", [this] { return readRestoreQuestion(); }},
        });
    }

private:
    void everyPoll() override
    {
        if (!currentStep())
            return;
        // The one-time notice the home opens on a weak machine, and the
        // mill's offer of its guided demo: answered as a user answers them.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(top);
            if (d && d->isVisible() && qobject_cast<shell::HomeScreen*>(d->parentWidget()))
                d->accept();
        }
        if (auto* offer = findVisible<QDialog>("demoOfferDialog"))
            if (auto* later = offer->findChild<QPushButton*>(QStringLiteral("demoLater")))
                later->click();
    }

    ui::ThemeProvider* theme(QWidget* under) const { return ui::findProvider<ui::ThemeProvider>(under); }

    bool home()
    {
        return settledHome([this](shell::HomeScreen* homeScreen) {
            if (ui::ThemeProvider* t = theme(homeScreen))
                t->setThemeMode(ui::ThemeMode::dark);
        });
    }

    bool requestMill() { return testing::openFromHomeHeader(QStringLiteral("fresa")); }

    bool registerAccount()
    {
        return testing::passSignInGate<milling::DesktopMillingScreen>(
            m_login, {QStringLiteral("Sara"), QStringLiteral("Tema"), QStringLiteral("sara.tema@example.org"),
                      QStringLiteral("fresa-chiara-2026")});
    }

    bool millStarted()
    {
        if (!startedAfterSignIn(m_login, m_mill) || findVisible<QDialog>("demoOfferDialog"))
            return false;
        m_wait.restart();
        return m_wait.isValid();
    }

    // Each look: the switch, then the screen read once it is drawn, then the
    // settings page read and closed.
    bool sweep()
    {
        static constexpr std::array<ui::ThemeMode, 3> kLooks{ui::ThemeMode::light, ui::ThemeMode::dark,
                                                             ui::ThemeMode::light};
        if (!m_mill)
            return false;
        if (m_look >= kLooks.size())
            return true;
        const bool dark = kLooks[m_look] == ui::ThemeMode::dark;
        if (m_phase == 0) {
            if (ui::ThemeProvider* t = theme(m_mill))
                t->setThemeMode(kLooks[m_look]);
            m_phase = 1;
            m_wait.restart();
            return false;
        }
        if (m_wait.elapsed() < kSettleMs)
            return false;
        if (m_phase == 1) {
            m_current = {{"dark", dark}};
            readScreen();
            saveShot(m_shots, m_mill->window(),
                     QStringLiteral("mill_%1_%2")
                         .arg(m_look)
                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
            if (QToolButton* entry = m_mill->menuButton(QStringLiteral("settings")))
                entry->click();
            m_phase = 2;
            m_wait.restart();
            return false;
        }
        readSettings();
        saveShot(m_shots, m_mill->window(),
                 QStringLiteral("settings_%1_%2")
                     .arg(m_look)
                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        if (QToolButton* entry = m_mill->menuButton(QStringLiteral("home_fresa")))
            entry->click();
        m_looks.push_back(m_current);
        ++m_look;
        m_phase = 0;
        return false;
    }

    void readScreen()
    {
        if (auto* bar = m_mill->findChild<QWidget*>(QStringLiteral("millingMenuBar")))
            m_current["menuBar"] = reading(rendered(bar));
        if (auto* model = m_mill->findChild<QLabel*>(QStringLiteral("millingModelLabel")))
            m_current["modelLabel"] = reading(rendered(model));
        milling::panel_screens::MillingControlPanel* panel = m_mill->controlPanel();
        if (!panel)
            return;
        if (auto* caption = panel->findChild<QLabel*>(QStringLiteral("millJogCaption")))
            m_current["jogCaption"] = reading(rendered(caption));
        cnc::OverrideDial* dial = panel->dial(1);
        m_current["knobCaption"] = reading(rendered(dial).copy(0, 0, dial->width(), 16));
    }

    void readSettings()
    {
        auto* box = findVisible<QCheckBox>("axisA");
        if (!box)
            return;
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage drawn = rendered(box);
        nlohmann::ordered_json r = reading(drawn);
        r["checked"] = box->isChecked();
        r["indicatorLightness"] = drawn.pixelColor(indicator.center()).lightness();
        m_current["settingsCheckBox"] = r;
    }

    // The calculator menu's item `labelKey` over the mill; its page's combo
    // boxes read in the light theme and then the dark, and the page closed.
    bool readCalculator(const char* labelKey, const char* name)
    {
        auto* bar = findVisible<shell::DesktopMenuBar>();
        if (!bar)
            return false;
        QWidget* page = std::string(name) == "threads"
                            ? visiblePage<calculators::screens::ThreadCalculatorPage>()
                            : visiblePage<calculators::screens::ToleranceCalculatorScreen>();
        if (m_phase == 0) {
            for (const shell::DesktopMenu& menu : bar->menus())
                if (menu.objectName == QLatin1String("menuCalculator"))
                    for (const shell::DesktopMenuItem& item : menu.items)
                        if (item.label == core::tr(QString::fromLatin1(labelKey)) && item.action)
                            item.action();
            m_phase = 1;
            m_wait.restart();
            return false;
        }
        if (!page)
            return false;
        if (m_phase == 1 || m_phase == 3) {
            if (ui::ThemeProvider* t = theme(page))
                t->setThemeMode(m_phase == 1 ? ui::ThemeMode::light : ui::ThemeMode::dark);
            ++m_phase;
            m_wait.restart();
            return false;
        }
        if (m_wait.elapsed() < kSettleMs)
            return false;
        const bool dark = m_phase == 4;
        nlohmann::ordered_json boxes = nlohmann::ordered_json::array();
        for (QComboBox* box : page->findChildren<QComboBox*>()) {
            if (!box->isVisible())
                continue;
            const QImage drawn = rendered(box);
            // Left of the arrow: the box's ground and its text.
            nlohmann::ordered_json r = reading(drawn.copy(0, 0, drawn.width() - 24, drawn.height()));
            r["name"] = box->objectName().toStdString();
            r["text"] = box->currentText().toStdString();
            r["groundLightness"] = drawn.pixelColor(drawn.width() / 2, 3).lightness();
            boxes.push_back(r);
        }
        m_calculators[name][dark ? "dark" : "light"] = boxes;
        saveShot(m_shots, page->window(),
                 QStringLiteral("%1_%2").arg(QLatin1String(name),
                                             dark ? QStringLiteral("dark") : QStringLiteral("light")));
        if (!dark) {
            m_phase = 3;
            return false;
        }
        if (ui::Navigator* nav = shell::rootNavigator())
            nav->pop();
        m_phase = 0;
        return true;
    }

    // From the home's header to the account page, its backup card's restore.
    bool readRestoreQuestion()
    {
        if (m_phase == 0) {
            if (ui::Navigator* nav = shell::rootNavigator())
                nav->popToFirst();
            m_phase = 1;
            return false;
        }
        if (m_phase == 1) {
            auto* homeScreen = findVisible<shell::HomeScreen>();
            auto* entry = homeScreen ? homeScreen->findChild<QWidget*>(QStringLiteral("headerEntry_premium"))
                                     : nullptr;
            auto* button = qobject_cast<QAbstractButton*>(entry);
            if (!button)
                return false;
            button->click();
            m_phase = 2;
            return false;
        }
        if (m_phase == 2) {
            auto* page = findVisible<account::AccountPage>();
            auto* card = page && !page->isLoading() ? page->findChild<projects::BackupCard*>() : nullptr;
            if (!card || !card->isVisible() || !card->restoreButton())
                return false;
            if (ui::ThemeProvider* t = theme(card))
                t->setThemeMode(ui::ThemeMode::dark);
            m_phase = 3;
            QPointer<projects::BackupCard> guard = card;
            // The question runs its own loop: it is read from inside it, then cancelled.
            QTimer::singleShot(kSettleMs, this, [this, guard] {
                QMessageBox* box = nullptr;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible())
                        box = b;
                if (!box || !guard)
                    return;
                for (const ui::ThemeMode mode : {ui::ThemeMode::dark, ui::ThemeMode::light}) {
                    const bool dark = mode == ui::ThemeMode::dark;
                    if (ui::ThemeProvider* t = theme(guard))
                        t->setThemeMode(mode);
                    QApplication::processEvents();
                    nlohmann::ordered_json r;
                    if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
                        r["text"] = reading(rendered(text));
                    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
                    for (QAbstractButton* b : box->buttons())
                        buttons.push_back(reading(rendered(b)));
                    r["buttons"] = buttons;
                    m_question[dark ? "dark" : "light"] = r;
                    saveShot(m_shots, box,
                             dark ? QStringLiteral("restore_question_dark")
                                  : QStringLiteral("restore_question_light"));
                }
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QMessageBox::RejectRole)
                        b->click();
            });
            card->restoreButton()->click();
            m_phase = 4;
            return false;
        }
        return m_phase == 4;
    }

    void reached(const Step&) override { m_phase = 0; }

    void completeReport(nlohmann::ordered_json& report) override
    {
        report["looks"] = m_looks;
        report["calculators"] = m_calculators;
        report["restoreQuestion"] = m_question;
    }

    QString m_shots;
    QElapsedTimer m_wait;
    std::size_t m_look = 0;
    int m_phase = 0;
    nlohmann::ordered_json m_current;
    nlohmann::ordered_json m_looks = nlohmann::ordered_json::array();
    nlohmann::ordered_json m_calculators = nlohmann::ordered_json::object();
    nlohmann::ordered_json m_question = nlohmann::ordered_json::object();
    QPointer<account::LoginPage> m_login;
    QPointer<milling::DesktopMillingScreen> m_mill;
};

[[maybe_unused]] const bool kArmed
    = testing::armDriver([](const QString& report) { new ThemeDriver(report); });

}  // namespace
