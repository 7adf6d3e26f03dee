#include "app/manuals/panel_screens/PanelScreens.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/panel/PanelZoom.h"
#include "app/manuals/panel_screens/tests/DarkRoot.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/viewer/server/AssetBundle.h"
#include "app/viewer/server/PanelServers.h"
#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/RestartablePage.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

namespace dorvilex::manuals {
namespace {

void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename C>
bool waitFor(C condition, int ms = 20'000)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        pump(20);
    return condition();
}

QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant out;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        out = v;
        done = true;
    });
    waitFor([&] { return done; });
    return out;
}

// The page's own load, not the blank document's: that one reads "complete"
// too until the new document replaces it.
bool loadHtml(QWebEngineView& view, const QString& html)
{
    bool finished = false, ok = false;
    QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    view.setHtml(html);
    return waitFor([&] { return finished; }) && ok;
}

struct PanelFixture : ::testing::Test {
    QTemporaryDir dir;
    core::PreferencesStore prefs{dir.path() + "/p.json", core::defaultScheduler()};
    viewer::AssetBundle assets{dorvilex::testing::sourceAssets(), dorvilex::testing::threeRoot()};
    PanelScreenContext context{assets, core::defaultScheduler(), prefs, false};
};

TEST_F(PanelFixture, TheViewerServesManualAndPanelAndSplitsByTheManualZoom)
{
    PanelManualViewer viewer(context);
    viewer.resize(1200, 700);
    viewer.show();
    ASSERT_FALSE(viewer.loadError());
    EXPECT_TRUE(viewer.manualUrl().startsWith("http://127.0.0.1:"));
    EXPECT_TRUE(viewer.manualUrl().endsWith("/manuale.html"));
    EXPECT_TRUE(viewer.panelUrl().endsWith("/"));
    EXPECT_EQ(viewer.manualShare(), 50);
    for (int i = 0; i < 8; ++i)
        viewer.zoomManualBy(-kZoomStep);
    EXPECT_EQ(viewer.manualShare(), 20);
    EXPECT_EQ(viewer.manualControl()->percentText(), "40%");
    viewer.resetManualZoom();
    EXPECT_EQ(viewer.manualControl()->percentText(), "100%");
    viewer.panelPage()->zoomBy(kZoomStep);
    EXPECT_EQ(viewer.panelControl()->percentText(), "50%");
    viewer.panelPage()->resetZoom();
    EXPECT_EQ(viewer.panelControl()->percentText(), "40%");

    QWebEngineView* panel = viewer.panelPage()->view();
    ASSERT_NE(panel, nullptr);
    // The zoom is applied inside the page (which writes 0.400 as 0.4).
    bool loaded = false;
    QObject::connect(panel, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    waitFor([&] { return loaded; });
    const QString transform = "getComputedStyle(document.body).transform";
    EXPECT_TRUE(waitFor([&] { return evaluate(panel->page(), transform).toString() != "none"; }));
}

// Where the panel lies in its view: its right and bottom edges, the view's
// width and height, and the document's scroll width.
QVariantList panelExtent(QWebEnginePage* page)
{
    return evaluate(page, "(function(){var r=document.getElementById('operatorPanel')"
                          ".getBoundingClientRect();return [r.right,r.bottom,innerWidth,innerHeight,"
                          "document.documentElement.scrollWidth];})()")
        .toList();
}

// Beside the manual, in the window's 960 × 580, the live panel's half is
// narrower than the panel at its 40 %: it was cut on the right behind a
// sideways scroll bar. It fits its pane whole, follows the pane as the
// manual's zoom moves the divider, and keeps a zoom the user picked.
TEST_F(PanelFixture, BesideTheManualThePanelFitsItsPaneWhole)
{
    PanelManualViewer viewer(context);
    viewer.resize(960, 580);
    viewer.show();
    PanelManualPage* page = viewer.panelPage();
    ASSERT_NE(page->view(), nullptr);
    const auto whole = [&](const char* when) {
        const QVariantList e = panelExtent(page->view()->page());
        ASSERT_EQ(e.size(), 5) << when;
        EXPECT_LE(e[0].toDouble(), e[2].toDouble()) << when << ": right edge within the pane";
        EXPECT_LE(e[1].toDouble(), e[3].toDouble()) << when << ": bottom edge within the pane";
        EXPECT_LE(e[4].toInt(), e[2].toInt()) << when << ": no sideways scroll";
    };
    // Half of 958 px across and 532 down: the width decides, 479 / 1900.
    ASSERT_TRUE(waitFor([&] { return viewer.panelControl()->percentText() == "25%"; }))
        << viewer.panelControl()->percentText().toStdString() << " pane " << page->width() << " x "
        << page->height() << " page "
        << evaluate(page->view()->page(), contentSizeScript()).toStringList().join(' ').toStdString();
    whole("in the half");
    // The manual at 40 % leaves the panel 80 %: room for the panel's own 40 %, no more.
    for (int i = 0; i < 6; ++i)
        viewer.zoomManualBy(-kZoomStep);
    ASSERT_EQ(viewer.manualShare(), 20);
    EXPECT_TRUE(waitFor([&] { return viewer.panelControl()->percentText() == "40%"; }))
        << viewer.panelControl()->percentText().toStdString();
    EXPECT_TRUE(waitFor([&] { return panelExtent(page->view()->page()).value(0).toDouble() > 700; }));
    whole("in four fifths");
    // A zoom the user picks stays when the pane moves; the reset fits again.
    viewer.resetManualZoom();
    page->zoomBy(kZoomStep);
    EXPECT_EQ(viewer.panelControl()->percentText(), "50%");
    for (int i = 0; i < 3; ++i)
        viewer.zoomManualBy(-kZoomStep);
    QApplication::processEvents();
    EXPECT_EQ(viewer.panelControl()->percentText(), "50%");
    page->resetZoom();
    EXPECT_EQ(viewer.panelControl()->percentText(), "33%") << "65 % of 958 px: 622 / 1900";
    EXPECT_TRUE(waitFor([&] {
        const QVariantList e = panelExtent(page->view()->page());
        return e.size() == 5 && e[0].toDouble() <= e[2].toDouble() && e[0].toDouble() > 550;
    }));
}

// No script reaches a document as it is created, so the page is drawn at its
// own size while it loads (it jumped to its zoom 400 ms after the load). It
// lies under a cover of the view's ground until its zoom is in place, and a
// page that fits its view until its fitting zoom is known: whenever it is in
// sight, it is at the zoom it keeps.
TEST_F(PanelFixture, ThePageIsOutOfSightUntilItsZoomIsInPlace)
{
    // Served as the panel is, from a loopback server of its own.
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("panel"));
    QFile file(root.path() + "/panel/pannello_operatore.html");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html><html><head><style>html,body{margin:0}</style></head><body>"
               "<div style=\"width:1900px;height:1170px\"></div></body></html>");
    file.close();
    const viewer::AssetBundle own(root.path(), dorvilex::testing::threeRoot());
    QString error;
    auto server = viewer::PanelServer::start(viewer::PanelServer::Kind::operatorPanel, own,
                                             core::defaultScheduler(), &error);
    ASSERT_TRUE(server) << error.toStdString();
    const QString html = server->panelUrl();
    const QString look = "[getComputedStyle(document.body).transform,"
                         "getComputedStyle(document.documentElement).visibility].join(' / ')";
    for (const bool fits : {false, true}) {
        SCOPED_TRACE(fits ? "fitting its view" : "at its zoom");
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* page = new PanelManualPage(context, html, kPanelZoom.initial, kPanelZoom.minimum, fits);
        column->addWidget(page);
        window.resize(475, 800);
        window.show();
        ASSERT_NE(page->cover(), nullptr);
        EXPECT_TRUE(page->cover()->isVisible()) << "before the page can draw";
        bool loaded = false, coveredAtLoad = false;
        QObject::connect(page->view(), &QWebEngineView::loadFinished, [&](bool) {
            loaded = true;
            coveredAtLoad = page->cover()->isVisible();
        });
        EXPECT_EQ(page->cover()->geometry(), page->rect()) << "over the whole page";
        // The page's look the first moment it is uncovered, from its first load on.
        QString firstSeen;
        ASSERT_TRUE(waitFor([&] {
            if (page->cover()->isVisible())
                return false;
            firstSeen = evaluate(page->view()->page(), look).toString();
            return true;
        }));
        EXPECT_TRUE(loaded) << "uncovered before its load ended";
        EXPECT_TRUE(coveredAtLoad);
        const QString shown = fits ? QStringLiteral("matrix(0.25, 0, 0, 0.25, 0, 0) / visible")
                                   : QStringLiteral("matrix(0.4, 0, 0, 0.4, 0, 0) / visible");
        EXPECT_EQ(firstSeen.toStdString(), shown.toStdString());
    }
}

// Built before it sits in a window; the bar takes the window's theme once shown.
TEST_F(PanelFixture, TheTitleBarFollowsTheThemeOfItsWindow)
{
    DarkRoot window(prefs);
    auto* page = new OperatorPanelPage(context, QStringLiteral("Pannello"));
    QWidget* bar = page->findChild<QWidget*>("panelTitleBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->styleSheet().contains("#f2f4f7"));
    window.column->addWidget(page);
    window.root.resize(800, 600);
    window.root.show();
    EXPECT_TRUE(bar->styleSheet().contains("#101a33")) << bar->styleSheet().toStdString();
    window.theme.setThemeMode(ui::ThemeMode::light);
    page->hide();
    page->show();
    EXPECT_TRUE(bar->styleSheet().contains("#f2f4f7"));
}

TEST_F(PanelFixture, MissingPagesShowTheLoadError)
{
    QTemporaryDir empty;
    const viewer::AssetBundle none(empty.path(), QString());
    PanelScreenContext broken{none, core::defaultScheduler(), prefs, false};
    PanelManualViewer viewer(broken);
    EXPECT_TRUE(viewer.loadError());
    EXPECT_EQ(viewer.findChild<QLabel*>("panelLoadError")->text(), "ui.pp_loadError");
    OperatorPanelPage page(broken, "Pannello Operatore");
    EXPECT_TRUE(page.loadError());
    EXPECT_EQ(page.findChild<QLabel*>("panelLoadError")->text(), "ui.pp_loadErrorPanel");

    PanelScreenContext noRuntime{assets, core::defaultScheduler(), prefs, true};
    OperatorPanelPage withoutWebViews(noRuntime, "Pannello Operatore");
    EXPECT_FALSE(withoutWebViews.loadError());
    EXPECT_EQ(withoutWebViews.page()->view(), nullptr);
    EXPECT_EQ(withoutWebViews.percentText(), "40%");
}

// The manual is a page of its own, not a placeholder: its chapters in the
// user's language (English where it has no text of that language), laid out
// right to left in Arabic with key names and codes still left to right, its
// own panel column hidden beside the live panel, in the colours of the theme.
TEST_F(PanelFixture, TheManualReadsInTheUsersLanguageAndFollowsTheTheme)
{
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    ui::ThemeProvider theme{prefs};
    theme.setThemeMode(ui::ThemeMode::dark);
    QWidget root;
    ui::ProviderScope::provide(&root, &theme);
    auto* column = new QVBoxLayout(&root);
    auto* viewer = new PanelManualViewer(context);
    column->addWidget(viewer);
    root.resize(1200, 700);
    root.show();
    ASSERT_NE(viewer->manualView(), nullptr);
    bool loaded = false;
    QObject::connect(viewer->manualView(), &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));

    const QString read = QStringLiteral(
        "(function(){const m=document.getElementById('manual');if(!m)return '';"
        "const cols=[...m.children];const k=m.querySelector('kbd');"
        "return JSON.stringify({lang:m.getAttribute('lang'),dir:document.documentElement.dir,"
        "sections:[...m.querySelectorAll('section[data-section]')].map(s=>s.dataset.section),"
        "tasks:m.querySelectorAll('[data-task] ol li').length,"
        "firstChapter:m.querySelector('section h2 .cap').textContent,"
        "panelShown:cols.filter(c=>c.style.display!=='none').length,"
        "keyDirection:getComputedStyle(k).direction,"
        // Every key sequence or range runs left to right, G 0 1 among them.
        "sequences:[...m.querySelectorAll('.keys')].filter(s=>{"
        "const x=[...s.children].map(e=>e.getBoundingClientRect().left);"
        "return x.every((v,i)=>i===0||v>x[i-1]);}).map(s=>s.textContent.replace(/\\s/g,'')),"
        "ground:getComputedStyle(document.body).backgroundColor});})()");
    const auto look = [&](const char* lang) {
        QJsonObject got;
        waitFor(
            [&] {
                got = QJsonDocument::fromJson(
                          evaluate(viewer->manualView()->page(), read).toString().toUtf8())
                          .object();
                return got.value("lang").toString() == QLatin1String(lang)
                       && got.value("panelShown").toInt() == 1;
            },
            5000);
        return got;
    };
    const QJsonArray sections{"screen", "keys", "function", "edit", "mode", "overrides", "cycle", "tasks"};
    struct Case {
        const char* language;
        const char* shown;
        const char* direction;
        const char* firstChapter;
    };
    for (const Case& c : {Case{"it", "it", "ltr", "Capitolo 1"}, Case{"ar", "ar", "rtl", "الفصل 1"},
                          Case{"de", "en", "ltr", "Chapter 1"}, Case{"en", "en", "ltr", "Chapter 1"}}) {
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        const QJsonObject got = look(c.shown);
        EXPECT_EQ(got.value("lang").toString(), c.shown) << c.language;
        EXPECT_EQ(got.value("dir").toString(), c.direction) << c.language;
        EXPECT_EQ(got.value("sections").toArray(), sections) << c.language;
        EXPECT_EQ(got.value("tasks").toInt(), 15) << c.language << ": four tasks, fifteen steps";
        EXPECT_EQ(got.value("firstChapter").toString(), QString::fromUtf8(c.firstChapter)) << c.language;
        EXPECT_EQ(got.value("panelShown").toInt(), 1) << c.language << ": the manual column alone";
        EXPECT_EQ(got.value("keyDirection").toString(), "ltr") << c.language;
        EXPECT_EQ(
            QJsonDocument(got.value("sequences").toArray()).toJson(QJsonDocument::Compact).toStdString(),
            R"(["F1–F5","XZUW","IKR","0–9","G01","G54–G59"])")
            << c.language << ": key sequences left to right";
        EXPECT_EQ(got.value("ground").toString(), "rgb(13, 21, 32)") << c.language;
    }
    theme.setThemeMode(ui::ThemeMode::light);
    EXPECT_TRUE(waitFor(
        [&] {
            return evaluate(viewer->manualView()->page(), "getComputedStyle(document.body).backgroundColor")
                       .toString()
                   == "rgb(248, 250, 252)";
        },
        5000));
}

// A page's answer, wherever the page is drawn; empty without a page.
QString ask(viewer::RestartablePage* page, const QString& script)
{
    auto answer = std::make_shared<std::optional<QString>>();
    viewer::PageController* c = page ? page->controller() : nullptr;
    if (!c)
        return {};
    c->evaluate(script, [answer](viewer::ScriptValue v) { *answer = v ? v->toString() : QString(); });
    waitFor([&] { return answer->has_value(); }, 10000);
    return answer->value_or(QString());
}

// Drawn by the real viewer host, as the application does by default: the
// manual still reads in the user's language beside the live panel and
// follows the theme, and the panel fits its pane, uncovered once it does;
// when the host dies both panes say so, nothing over the panel's retry, and
// each retry brings its page back set up again: the manual in its language,
// the panel under its cover until it fits again.
TEST_F(PanelFixture, InTheViewerHostTheManualFollowsLanguageAndThemeAndComesBackOnRetry)
{
    qputenv("DORVILEX_VIEWER_HOST", (dorvilex::testing::binDir() + "/dorvilex-viewer-host").toLocal8Bit());
    struct Unset {
        ~Unset() { qunsetenv("DORVILEX_VIEWER_HOST"); }
    } unset;
    ASSERT_TRUE(viewer::viewerPagesHosted()) << viewer::viewerHostProgram().toStdString();
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    l10n.load(QStringLiteral("ar"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    ui::ThemeProvider theme{prefs};
    theme.setThemeMode(ui::ThemeMode::dark);
    QWidget root;
    ui::ProviderScope::provide(&root, &theme);
    auto* column = new QVBoxLayout(&root);
    column->setContentsMargins(0, 0, 0, 0);
    auto* panes = new PanelManualViewer(context);
    column->addWidget(panes);
    root.resize(1200, 700);
    root.show();
    viewer::RestartablePage* manual = panes->manualPage();
    viewer::RestartablePage* panel = panes->panelPage()->page();
    ASSERT_NE(dynamic_cast<viewer::HostedWebView*>(manual->page()), nullptr);
    ASSERT_NE(dynamic_cast<viewer::HostedWebView*>(panel->page()), nullptr);
    EXPECT_EQ(panes->manualView(), nullptr);
    const QString look
        = QStringLiteral("(function(){const m=document.getElementById('manual');if(!m)return '';"
                         "return [m.getAttribute('lang'),document.documentElement.dir,"
                         "[...m.children].filter(c=>c.style.display!=='none').length,"
                         "getComputedStyle(document.body).backgroundColor].join(' ');})()");
    const QString darkArabic = QStringLiteral("ar rtl 1 rgb(13, 21, 32)");
    EXPECT_TRUE(waitFor([&] { return ask(manual, look) == darkArabic; }, 90000))
        << ask(manual, look).toStdString();
    const QString served = QStringLiteral("location.protocol + document.readyState");
    EXPECT_TRUE(waitFor([&] { return ask(panel, served) == QLatin1String("http:complete"); }, 60000));
    QWidget* cover = panes->panelPage()->cover();
    const QString zoom = QStringLiteral("getComputedStyle(document.body).transform + ' '"
                                        "+ getComputedStyle(document.documentElement).visibility");
    ASSERT_TRUE(waitFor([&] { return !cover->isVisible(); }, 30000));
    // Half of 1198 px across and 652 down: the width decides, 599 / 1900.
    EXPECT_EQ(panes->panelControl()->percentText().toStdString(), "32%");
    EXPECT_EQ(ask(panel, zoom).toStdString(), "matrix(0.315, 0, 0, 0.315, 0, 0) visible");
    theme.setThemeMode(ui::ThemeMode::light);
    EXPECT_TRUE(
        waitFor([&] { return ask(manual, look).endsWith(QLatin1String("rgb(248, 250, 252)")); }, 10000))
        << ask(manual, look).toStdString();

    const qint64 host = viewer::ViewerHostLink::instance().hostPid();
    ASSERT_NE(host, 0);
    ASSERT_EQ(::kill(pid_t(host), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return manual->dead() && panel->dead(); }));
    EXPECT_TRUE(manual->retryButton()->isVisible());
    EXPECT_TRUE(panel->retryButton()->isVisible());
    EXPECT_FALSE(cover->isVisible()) << "over the retry";

    theme.setThemeMode(ui::ThemeMode::dark);
    manual->retryButton()->click();
    panel->retryButton()->click();
    EXPECT_TRUE(cover->isVisible()) << "the new page is drawn at its own size until it fits";
    ASSERT_NE(dynamic_cast<viewer::HostedWebView*>(manual->page()), nullptr);
    ASSERT_NE(dynamic_cast<viewer::HostedWebView*>(panel->page()), nullptr);
    EXPECT_TRUE(waitFor([&] { return ask(manual, look) == darkArabic; }, 90000))
        << ask(manual, look).toStdString();
    EXPECT_TRUE(waitFor([&] { return ask(panel, served) == QLatin1String("http:complete"); }, 60000));
    EXPECT_TRUE(waitFor([&] { return !cover->isVisible(); }, 30000));
    EXPECT_EQ(ask(panel, zoom).toStdString(), "matrix(0.315, 0, 0, 0.315, 0, 0) visible");
    EXPECT_EQ(panes->panelControl()->percentText().toStdString(), "32%");
    EXPECT_NE(viewer::ViewerHostLink::instance().hostPid(), host);
}

// The manual's grid may come late; the trim waits for it, but not for ever.
TEST(HidePanelColumn, TrimsALateGridAndGivesUpWhenThereIsNone)
{
    QWebEngineView view;
    ASSERT_TRUE(loadHtml(
        view, "<html><body><x-dc><div style='grid-template-columns: 1fr 1fr'></div></x-dc><script>"
              "setTimeout(function(){var g=document.createElement('div');g.id='g';"
              "g.setAttribute('style','display:grid; grid-template-columns: 1fr 1fr 1fr');"
              "g.innerHTML='<div>Capitolo 1</div><div id=p>PANNELLO OPERATORE</div><div>Tasti</div>';"
              "document.body.appendChild(g);}, 900);</script></body></html>"));
    view.page()->runJavaScript(hidePanelColumnScript());
    ASSERT_TRUE(waitFor(
        [&] {
            return evaluate(view.page(),
                            "document.getElementById('p') ? document.getElementById('p').style.display : ''")
                       .toString()
                   == "none";
        },
        5000));
    EXPECT_EQ(evaluate(view.page(), "document.getElementById('g').style.gridTemplateColumns").toString(),
              "1fr");

    QWebEngineView late;
    ASSERT_TRUE(loadHtml(
        late, "<html><body><script>setTimeout(function(){var g=document.createElement('div');g.id='g';"
              "g.setAttribute('style','display:grid; grid-template-columns: 1fr 1fr');"
              "g.innerHTML='<div id=p>PANNELLO OPERATORE</div><div>Tasti</div>';"
              "document.body.appendChild(g);}, 2500);</script></body></html>"));
    late.page()->runJavaScript(hidePanelColumnScript(3));
    pump(3500);
    EXPECT_EQ(evaluate(late.page(), "document.getElementById('p').style.display").toString(), "");
}

}  // namespace
}  // namespace dorvilex::manuals
