// A new user's way to a tutorial, played inside the real application: after
// the first start's legal texts the language is English; the manuals menu's
// video tutorials item opens the list, a click on the first card the player.
// Once the video plays, the captions the page shows are read; then the
// language switches to Arabic while the player stays open and they are read
// again. With DORVILEX_E2E_SHOTS set, a picture of each.
#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/tutorials_screens/TutorialScreens.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/viewer/web/RestartablePage.h"

#include "tests/support/EndToEndDriver.h"
#include "tests/support/StepDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPointer>

#include <nlohmann/json.hpp>

using namespace dorvilex;

namespace {

using testing::findVisible;
using testing::topRoute;

// What the page's video shows: its time, and the captions track in use with
// its cues and the line on screen now.
const char kProbe[] = R"((function(){const v=document.getElementById('v');if(!v)return '';
const shown=[...v.textTracks].filter(t=>t.mode==='showing');const t=shown[0];
const cues=t&&t.cues?[...t.cues]:[];
return JSON.stringify({playing:!v.paused&&!v.ended,time:v.currentTime,
duration:isFinite(v.duration)?v.duration:0,showing:shown.length,lang:t?t.language:'',
cues:cues.map(c=>c.text),lastEnd:cues.length?cues[cues.length-1].endTime:0,
active:t&&t.activeCues&&t.activeCues.length?t.activeCues[0].text:''});})())";

class TutorialDriver : public testing::StepDriver {
public:
    explicit TutorialDriver(QString reportPath)
        : StepDriver(std::move(reportPath), {.pollMs = 100, .stepTimeoutMs = 120'000})
    {
        run({
            {"home_in_english", [this] { return homeInEnglish(); }},
            {"tutorials_from_the_menu", [this] { return tutorialsFromTheMenu(); }},
            {"player_from_the_first_card", [this] { return playerFromTheFirstCard(); }},
            {"english_captions", [this] { return captions("en"); }},
            {"arabic_captions_after_a_switch", [this] { return captions("ar"); }},
        });
    }

private:
    std::string timeoutDetail() const override { return " (top route \"" + topRoute().toStdString() + "\")"; }

    bool homeInEnglish()
    {
        return settledHome([](shell::HomeScreen* home) {
            if (auto* l10n = ui::findProvider<core::LocalizationProvider>(home))
                l10n->load(QStringLiteral("en"));
        });
    }

    bool tutorialsFromTheMenu()
    {
        if (!m_asked) {
            auto* bar = findVisible<shell::DesktopMenuBar>();
            if (!bar)
                return false;
            // The item as the user reads it in the menu.
            for (const shell::DesktopMenu& menu : bar->menus())
                if (menu.objectName == QLatin1String("menuManuals"))
                    for (const auto& item : menu.items)
                        if (item.label == core::tr(QStringLiteral("ui.videoTutorials")) && item.action) {
                            m_report["menuItem"] = item.label.toStdString();
                            item.action();
                            m_asked = true;
                        }
            return false;
        }
        auto* list = findVisible<manuals::TutorialsScreen>();
        if (topRoute() != QLatin1String("tutorials") || !list || list->loading() || list->cards().empty())
            return false;
        m_asked = false;
        return true;
    }

    bool playerFromTheFirstCard()
    {
        if (!m_asked) {
            auto* list = findVisible<manuals::TutorialsScreen>();
            manuals::TutorialCard* card = list ? list->cards().front() : nullptr;
            if (!card || !card->isVisible())
                return false;
            m_report["firstVideo"] = list->tutorials().front().youtubeId.toStdString();
            const QPointF at = QRectF(card->rect()).center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, at, card->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(card, &event);
            }
            m_asked = true;
            return false;
        }
        m_player = findVisible<manuals::TutorialPlayerScreen>();
        return m_player && playerPage();
    }

    // The captions of `language` on screen while the video plays.
    bool captions(const char* language)
    {
        viewer::PageController* page = m_player ? playerPage() : nullptr;
        if (!page)
            return false;
        // The picture is taken a moment after the read: the view shows the
        // page's frames a little behind it.
        if (m_read.isValid()) {
            if (m_read.elapsed() < 1500)
                return false;
            saveShot(qEnvironmentVariable("DORVILEX_E2E_SHOTS"), m_player->window(),
                     QStringLiteral("tutorial_player_") + QString::fromLatin1(language));
            m_read.invalidate();
            return true;
        }
        auto* l10n = core::LocalizationProvider::instance();
        if (l10n && l10n->locale().language != QLatin1String(language)) {
            if (!l10n->isLoading())
                l10n->load(QString::fromLatin1(language));
            return false;
        }
        page->evaluate(QString::fromLatin1(kProbe), [this](viewer::ScriptValue v) {
            if (v)
                m_probe = v->toString();
        });
        const QJsonObject read = QJsonDocument::fromJson(m_probe.toUtf8()).object();
        if (!read.value("playing").toBool() || read.value("time").toDouble() < 1
            || read.value("lang").toString() != QLatin1String(language)
            || read.value("active").toString().isEmpty())
            return false;
        nlohmann::ordered_json cues = nlohmann::ordered_json::array();
        for (const QJsonValue& c : read.value("cues").toArray())
            cues.push_back(c.toString().toStdString());
        m_report[language] = {
            {"showing", read.value("showing").toInt()},
            {"cues", cues},
            {"active", read.value("active").toString().toStdString()},
            {"withinTheVideo", read.value("lastEnd").toDouble() <= read.value("duration").toDouble() + 0.05},
            {"rightToLeftScreen", QApplication::layoutDirection() == Qt::RightToLeft}};
        m_probe.clear();
        m_read.start();
        return false;
    }

    // The player's page, wherever it is drawn (the viewer host or here).
    viewer::PageController* playerPage() const
    {
        auto* place
            = m_player ? m_player->findChild<viewer::RestartablePage*>(QStringLiteral("tutorialPlayerPage"))
                       : nullptr;
        return place && place->isVisible() ? place->controller() : nullptr;
    }

    bool m_asked = false;
    QPointer<manuals::TutorialPlayerScreen> m_player;
    QString m_probe;
    QElapsedTimer m_read;
};

[[maybe_unused]] const bool kArmed
    = testing::armDriver([](const QString& report) { new TutorialDriver(report); });

}  // namespace
