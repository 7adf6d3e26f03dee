#include "app/cad/sketcher_view/CadCamViewer.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/JobProgressBar.h"
#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/RestartablePage.h"
#include "app/viewer/web/ViewerWebView.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <cstdio>

using namespace dorvilex;
using namespace dorvilex::cad;
using Json = nlohmann::ordered_json;

namespace {

using dorvilex::testing::waitUntil;

struct Toast {
    QString text;
    core::MessageKind kind;
};

struct ViewerFixture : ::testing::Test {
    QTemporaryDir dir;
    core::QtScheduler clock;
    core::PreferencesStore prefs{dir.filePath(QStringLiteral("prefs.json")), clock};
    std::vector<Toast> toasts;
    QStringList crumbs;
    QString openPath;
    QString savePath;
    std::optional<SaveFormat> format = SaveFormat::project;
    int ready = 0;
    int gcode = 0;
    std::vector<Json> reports;
    // The application's root with its theme; the view opens in it when
    // `parent` points at it.
    ui::ThemeProvider theme{prefs};
    QWidget root;
    QWidget* parent = nullptr;
    std::unique_ptr<CadCamViewer> view;
    // The application's texts; unset, each key comes back marked.
    std::function<QString(const QString&)> texts;

    void open()
    {
        CadCamServices services{
            clock,
            viewer::AssetBundle(dorvilex::testing::sourceAssets(), dorvilex::testing::threeRoot()),
            prefs,
            [this](const QString& key) {
                if (texts)
                    return texts(key);
                return key == QLatin1String("lathe.cads_loadedFrom") ? key + QStringLiteral(" {path}")
                                                                     : QStringLiteral("T:") + key;
            },
            [this](const QString& c) { crumbs << c; },
            [this](const QString& t, core::MessageKind k, int) {
                toasts.push_back({t, k});
            },
            [this](const QString&, const QStringList&, const QString&) { return openPath; },
            [this](const QString&, const QStringList&, const QString&, const QString&) { return savePath; },
            [this](bool) { return format; },
            [this]() -> std::optional<QString> { return dir.path(); },
        };
        CadCamViewerOwner owner;
        owner.onReady = [this](CadCamViewer&) { ++ready; };
        owner.onGcode = [this] { ++gcode; };
        owner.onEntities = [this](const Json& list) { reports.push_back(list); };
        view = std::make_unique<CadCamViewer>(std::move(services), std::move(owner), parent);
        view->resize(900, 600);
        view->show();
        ASSERT_TRUE(waitUntil([&] { return ready == 1; }))
            << view->startError().value_or(QString()).toStdString();
    }

    // A script's answer, as JSON text the page made.
    Json ask(const QString& script)
    {
        std::optional<viewer::ScriptValue> answer;
        view->runJs(QStringLiteral("JSON.stringify(") + script + QLatin1Char(')'),
                    [&](viewer::ScriptValue v) { answer = v; });
        if (!waitUntil([&] { return answer.has_value(); }, 10000) || !answer->has_value())
            return Json();
        return Json::parse((*answer)->toString().toStdString(), nullptr, false);
    }
    void page(const QString& script)
    {
        ask(QStringLiteral("(function(){") + script + QStringLiteral(";return 0;})()"));
    }
    bool toasted(const QString& prefix) const
    {
        return std::any_of(toasts.begin(), toasts.end(),
                           [&](const Toast& t) { return t.text.startsWith(prefix); });
    }
};

}  // namespace

TEST_F(ViewerFixture, EveryLoadSendsTheTextsAndTheStoredSheetSettingsThenCallsOnReady)
{
    prefs.setString(QString::fromLatin1(kSheetSettingsKey), QStringLiteral(R"({"dimFontMm":7})"));
    open();
    EXPECT_TRUE(view->pageLoaded());
    EXPECT_EQ(crumbs.value(0), QStringLiteral("cad.open"));
    const QString state = QStringLiteral("window.__sketchProbe.state()");
    EXPECT_EQ(ask(state + QStringLiteral(".texts['tool.line.label']")), "T:lathe.cadt_line");
    EXPECT_EQ(ask(state + QStringLiteral(".texts['tool.hand.label']")), "T:lathe.cadt_pan");
    EXPECT_TRUE(waitUntil([&] { return ask(state + QStringLiteral(".settings.dimFontMm")) == 7; }, 5000));
    // A reload starts the page afresh: the steps run again.
    page(state + QStringLiteral(".texts = {}"));
    view->reload();
    ASSERT_TRUE(waitUntil([&] { return ready == 2; }));
    EXPECT_EQ(ask(state + QStringLiteral(".texts['tool.line.label']")), "T:lathe.cadt_line");
    // The palette's key goes in as a JSON text, whatever it holds.
    view->setTool(QStringLiteral("x');window.__hit=1;//"));
    EXPECT_TRUE(
        waitUntil([&] { return ask(state + QStringLiteral(".tool")) == "x');window.__hit=1;//"; }, 5000));
    EXPECT_EQ(ask(QStringLiteral("window.__hit === undefined")), true);
}

// Callers that keep a sender past the view (a sheet export waiting for the
// page's images) get their answer from the page while it lives, and nothing
// at once after it is gone.
TEST_F(ViewerFixture, AScriptSenderAnswersFromThePageAndWithNothingOnceTheViewIsGone)
{
    open();
    const viewer::ScriptSender send = view->scriptSender();
    std::optional<viewer::ScriptValue> live;
    send(QStringLiteral("6 * 7"), [&](viewer::ScriptValue v) { live = std::move(v); });
    ASSERT_TRUE(waitUntil([&] { return live.has_value(); }, 10000));
    ASSERT_TRUE(live->has_value());
    EXPECT_EQ((*live)->toInt(), 42);

    view.reset();
    int calls = 0;
    std::optional<viewer::ScriptValue> gone;
    send(QStringLiteral("6 * 7"), [&](viewer::ScriptValue v) {
        ++calls;
        gone = std::move(v);
    });
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->has_value());
    send(QStringLiteral("6 * 7"), {});
}

TEST_F(ViewerFixture, AFrenchAndAnArabicLoadShowThePagesHintsAndPromptsInThatLanguage)
{
    core::ScopedPreferences scope(prefs);
    core::LocalizationProvider provider(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(provider.waitUntilReady(5000));
    texts = [&](const QString& key) { return provider.translate(key); };
    struct Case {
        const char* language;
        const char* handHint;
        const char* selectHint;
        const char* plateLabel;
    };
    const Case cases[] = {
        {"fr", "Faites glisser pour déplacer la feuille, molette pour zoomer",
         "Cliquez sur un élément pour le sélectionner, Suppr pour l’effacer", "Épaisseur de la plaque (mm)"},
        {"ar", "اسحب لتحريك اللوحة، واستخدم عجلة الفأرة للتكبير", "انقر عنصرًا لتحديده، واضغط Delete لحذفه",
         "سماكة اللوح (mm)"},
    };
    for (const Case& c : cases) {
        provider.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(provider.waitUntilSettled(5000)) << c.language;
        view.reset();
        ready = 0;
        open();
        const auto shown = [&](const char* id) {
            return ask(QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(id)));
        };
        view->setTool(QStringLiteral("hand"));
        EXPECT_TRUE(waitUntil([&] { return shown("hint") == c.handHint; }, 5000))
            << c.language << " " << shown("hint").dump();
        view->setTool(QStringLiteral("select"));
        EXPECT_TRUE(waitUntil([&] { return shown("hint") == c.selectHint; }, 5000))
            << c.language << " " << shown("hint").dump();
        view->callPage("askPlateThickness");
        EXPECT_TRUE(waitUntil([&] { return shown("askLabel") == c.plateLabel; }, 5000))
            << c.language << " " << shown("askLabel").dump();
    }
    // The view asks for texts only while the provider lives.
    view.reset();
    texts = {};
}

TEST_F(ViewerFixture, TheLanguageSetsThePagesDirectionAndTheThemeItsColoursAtLoadAndOnChange)
{
    core::ScopedPreferences scope(prefs);
    core::LocalizationProvider provider(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(provider.waitUntilReady(5000));
    texts = [&](const QString& key) { return provider.translate(key); };
    ui::ProviderScope::provide(&root, &theme);
    root.resize(900, 600);
    root.show();
    parent = &root;
    // #0d1520 and #f8fafc, the two grounds.
    const Json darkGround = "rgb(13, 21, 32)";
    const Json lightGround = "rgb(248, 250, 252)";
    struct Case {
        const char* language;
        ui::ThemeMode mode;
        const char* dir;
        const Json& ground;
    };
    const Case cases[] = {
        {"ar", ui::ThemeMode::light, "rtl", lightGround},
        {"fr", ui::ThemeMode::dark, "ltr", darkGround},
    };
    for (const Case& c : cases) {
        provider.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(provider.waitUntilSettled(5000)) << c.language;
        theme.setThemeMode(c.mode);
        view.reset();
        ready = 0;
        open();
        EXPECT_EQ(ask(QStringLiteral("document.documentElement.dir")), c.dir) << c.language;
        EXPECT_EQ(ask(QStringLiteral("document.documentElement.lang")), c.language);
        view->setTool(QStringLiteral("hand"));
        // The hint box keeps 12 px from the side the language starts on.
        const QString gap = QString::fromLatin1(
            QByteArray(c.dir) == "rtl"
                ? "window.innerWidth - document.getElementById('hint').getBoundingClientRect().right"
                : "document.getElementById('hint').getBoundingClientRect().left");
        EXPECT_TRUE(waitUntil([&] { return ask(gap) == 12; }, 5000)) << c.language << " " << ask(gap).dump();
        EXPECT_EQ(ask(QStringLiteral("getComputedStyle(document.body).backgroundColor")), c.ground)
            << c.language;
        // The cover over the page until its first load is the page's own ground.
        auto* cover = view->findChild<QWidget*>(QStringLiteral("cadCamCover"));
        ASSERT_NE(cover, nullptr);
        const QColor coverGround = cover->palette().color(QPalette::Window);
        EXPECT_EQ(QStringLiteral("rgb(%1, %2, %3)")
                      .arg(coverGround.red())
                      .arg(coverGround.green())
                      .arg(coverGround.blue())
                      .toStdString(),
                  c.ground.get<std::string>())
            << c.language;
    }
    // A switch of theme while the page is open reaches it at once.
    theme.setThemeMode(ui::ThemeMode::light);
    EXPECT_TRUE(waitUntil(
        [&] { return ask(QStringLiteral("getComputedStyle(document.body).backgroundColor")) == lightGround; },
        5000));
    EXPECT_EQ(ask(QStringLiteral("Array.from(document.getElementById('sheet').getContext('2d')"
                                 ".getImageData(2, 2, 1, 1).data).slice(0, 3)")),
              Json::parse("[248, 250, 252]"));
    view.reset();
    texts = {};
}

TEST_F(ViewerFixture, TheHandlersReportTheDrawingStoreSettingsAndAskForGcodeOnlyFromTheOwnPage)
{
    open();
    view->callPage("setSketchMode", Json::array({"mill"}));
    view->callPage("importEntities",
                   Json::array({Json::parse(R"([{"type":"line","pts":[{"x":0,"z":0},{"x":40,"z":0}]}])"),
                                Json::parse(R"({"replace":true,"center":true})")}));
    ASSERT_TRUE(waitUntil([&] {
        return !reports.empty() && !reports.back().empty() && reports.back()[0].value("type", "") == "line";
    }));
    const Json& last = reports.back();
    EXPECT_EQ(last[0]["pts"][1]["x"], 40);
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const Json& i) { return i.contains("layers"); }));

    page(QStringLiteral(
        "window.dorvilexHandlers.callHandler('CadCamPrefs', '{\"dimFontMm\":12,\"sheetScale\":\"2\"}')"));
    EXPECT_TRUE(
        waitUntil([&] { return prefs.getString(QString::fromLatin1(kSheetSettingsKey)).has_value(); }, 5000));
    EXPECT_EQ(prefs.getString(QString::fromLatin1(kSheetSettingsKey)).value_or(QString()),
              QStringLiteral(R"({"dimFontMm":12})"));
    page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamFile', 'gcode')"));
    EXPECT_TRUE(waitUntil([&] { return gcode == 1; }, 5000));
    page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamFile', 'print')"));
    page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamFile')"));
    // A call that claims another page is dropped.
    const size_t before = reports.size();
    view->onHandler(QStringLiteral("CadCamFile"), {QStringLiteral("gcode")},
                    QStringLiteral("http://example.com/"));
    view->onHandler(QStringLiteral("CadCamEntities"), {QStringLiteral("[]")},
                    QStringLiteral("https://127.0.0.1/"));
    EXPECT_EQ(gcode, 1);
    EXPECT_EQ(reports.size(), before);
}

TEST_F(ViewerFixture, ADrawingSavedAsJsonAndAsDxfOpensBackAndOnlyATakenDocumentIsToasted)
{
    open();
    view->callPage("importEntities",
                   Json::array({Json::parse(R"([{"type":"line","pts":[{"x":0,"z":0},{"x":40,"z":0}]},
                                                {"type":"circle","pts":[{"x":10,"z":10},{"x":13,"z":10}]}])")}));
    // The page's own save message, as Ctrl+S sends it.
    savePath = dir.filePath(QStringLiteral("pezzo"));
    page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamFile', 'save', "
                        "JSON.stringify({format:'dorvilex_cadcam_lathe',version:1,"
                        "entities:window.__sketchProbe.state().entities}))"));
    const QString json = dir.filePath(QStringLiteral("pezzo.cnccad.json"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(json); }, 10000));
    EXPECT_TRUE(crumbs.contains(QStringLiteral("cad.save")));
    EXPECT_TRUE(toasted(QStringLiteral("T:lathe.cads_savedTo")));
    EXPECT_TRUE(waitUntil(
        [&] { return ask(QStringLiteral("window.__sketchProbe.state().docName")) == "pezzo.cnccad.json"; },
        5000));

    format = SaveFormat::dxf;
    savePath = dir.filePath(QStringLiteral("pezzo.json"));
    page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamFile', 'save', "
                        "JSON.stringify({format:'dorvilex_cadcam_lathe',version:1,"
                        "entities:window.__sketchProbe.state().entities}))"));
    const QString dxf = dir.filePath(QStringLiteral("pezzo.json.dxf"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(dxf); }, 10000));
    // An outside reader agrees: Debian's ezdxf, in the system Python, finds
    // the line and the circle on the profile's layer (the writer adds the axis
    // and marks of its own on theirs).
    QProcess ezdxf;
    ezdxf.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys, ezdxf\n"
             "d = ezdxf.readfile(sys.argv[1])\n"
             "print(' '.join(sorted(e.dxftype() for e in d.modelspace() if e.dxf.layer == 'PROFILO')))"),
         dxf});
    ASSERT_TRUE(ezdxf.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(ezdxf.readAllStandardOutput()).trimmed(), QStringLiteral("CIRCLE LINE"))
        << ezdxf.readAllStandardError().toStdString();

    // Reopening each file gives the page its two shapes back.
    for (const QString& path : {json, dxf}) {
        page(QStringLiteral("window.clearAll()"));
        toasts.clear();
        openPath = path;
        page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamFile', 'load')"));
        ASSERT_TRUE(
            waitUntil([&] { return toasted(QStringLiteral("lathe.cads_loadedFrom ") + path); }, 10000))
            << path.toStdString();
        EXPECT_EQ(ask(QStringLiteral("window.__sketchProbe.state().entities.map(e => e.type).join()")),
                  "line,circle");
    }

    // A file the page cannot take: the error toast, and no "loaded" toast.
    QFile bad(dir.filePath(QStringLiteral("rotto.json")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\"format\":\"altro\",\"entities\":[]}");
    bad.close();
    toasts.clear();
    openPath = bad.fileName();
    page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamFile', 'load')"));
    ASSERT_TRUE(waitUntil([&] { return toasted(QStringLiteral("T:lathe.cads_badFile")); }, 5000));
    // A page without the import takes nothing, and nothing says it did.
    page(QStringLiteral("delete window.importDocument"));
    toasts.clear();
    openPath = json;
    page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamFile', 'load')"));
    waitUntil([] { return false; }, 1500);
    EXPECT_FALSE(toasted(QStringLiteral("lathe.cads_loadedFrom")));
    // Nothing drawn: nothing saved.
    page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamFile', 'save', '{\"entities\":[]}')"));
    ASSERT_TRUE(waitUntil([&] { return toasted(QStringLiteral("T:lathe.ls_drawProfileFirst")); }, 5000));
}

TEST_F(ViewerFixture, ALargeDxfOpensAsAJobWithItsBarAndItsCancelLeavesThePageAsItWas)
{
    open();
    // 400,000 lines: a read that takes a while, while the bar moves.
    QFile big(dir.filePath(QStringLiteral("grande.dxf")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("0\nSECTION\n2\nENTITIES\n");
    const QByteArray line("0\nLINE\n8\nPROFILO\n10\n0\n20\n0\n11\n12.5\n21\n3.25\n");
    for (int i = 0; i < 400'000; ++i)
        big.write(line);
    big.write("0\nENDSEC\n0\nEOF\n");
    big.close();
    view->callPage("importEntities",
                   Json::array({Json::parse(R"([{"type":"line","pts":[{"x":0,"z":0},{"x":40,"z":0}]}])")}));
    ASSERT_TRUE(
        waitUntil([&] { return ask(QStringLiteral("window.__sketchProbe.state().entities.length")) == 1; }));

    toasts.clear();
    openPath = big.fileName();
    view->openFile();
    ui::JobProgressBar* bar = view->importProgress();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().bottom(), view->height() - 1);
    EXPECT_TRUE(crumbs.contains(QStringLiteral("cad.dxf")));
    // A second pick while it runs starts nothing more.
    view->openFile();
    ASSERT_TRUE(waitUntil([&] { return bar->percent() > 10; }, 20000)) << bar->percent();
    EXPECT_EQ(bar->statusText(), QStringLiteral("T:lathe.wz_dxfImporting"));
    bar->cancelButton()->click();
    EXPECT_FALSE(bar->isVisible());
    waitUntil([] { return false; }, 1500);
    EXPECT_TRUE(toasts.empty()) << toasts.front().text.toStdString();
    EXPECT_EQ(ask(QStringLiteral("window.__sketchProbe.state().entities.length")), 1);

    // Cancelled, the next pick reads again, to the end.
    QFile small(dir.filePath(QStringLiteral("piccolo.dxf")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("0\nSECTION\n2\nENTITIES\n" + line + line + "0\nENDSEC\n0\nEOF\n");
    small.close();
    openPath = small.fileName();
    view->openFile();
    ASSERT_TRUE(waitUntil(
        [&] { return toasted(QStringLiteral("lathe.cads_loadedFrom ") + small.fileName()); }, 10000));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(ask(QStringLiteral("window.__sketchProbe.state().entities.length")), 2);
}

namespace {

// A user's clicks on the page's sheet, as the pointer sends them, the
// answers typed into its prompt, and the records written as one line each
// (a line's or an arc's ends in order along the axis, so that a drawing read
// back from DXF compares with the one saved).
constexpr const char* kUserHands = R"JS(window.__user = {
  canvas: document.querySelector('canvas'),
  click(x, z) {
    const s = window.__sketchProbe.toScreen({x, z}), r = this.canvas.getBoundingClientRect();
    const at = {clientX: r.left + s.x, clientY: r.top + s.y, bubbles: true, button: 0};
    this.canvas.dispatchEvent(new PointerEvent('pointermove', at));
    this.canvas.dispatchEvent(new PointerEvent('pointerdown', at));
    window.dispatchEvent(new PointerEvent('pointerup', at));
  },
  answer(v) {
    document.getElementById('askValue').value = v;
    document.getElementById('ask').requestSubmit();
  },
  key(key, ctrlKey) { window.dispatchEvent(new KeyboardEvent('keydown', {key, ctrlKey: !!ctrlKey})); },
  lines(unordered) {
    const p = (q) => `${+q.x.toFixed(4)},${+q.z.toFixed(4)}`;
    return window.__sketchProbe.state().entities.map((e) => {
      let pts = e.pts.slice(), type = e.type;
      if (unordered && (type === 'line' || type === 'obline' || type === 'arc')) {
        const ends = [pts[0], pts[pts.length - 1]].sort((a, b) => a.x - b.x || a.z - b.z);
        pts = type === 'arc' ? [ends[0], pts[1], ends[1]] : ends;
        if (type === 'obline') type = 'line';
      }
      return [type, ...pts.map(p)].join(' ') + (e.layer ? ' @' + e.layer : '');
    });
  },
})JS";

struct ToolStep {
    const char* tool;
    std::vector<std::pair<double, double>> clicks;  // Enter where x is NaN
    const char* answer = nullptr;
};

}  // namespace

TEST_F(ViewerFixture, EveryToolDrawsAndTheDrawingSavedAsJsonAndDxfOpensBack)
{
    open();
    page(QString::fromLatin1(kUserHands));
    const double enter = std::nan("");
    const auto use = [&](const ToolStep& s) {
        view->callPage("setTool", Json::array({s.tool}));
        for (const auto& [x, z] : s.clicks) {
            if (std::isnan(x))
                page(QStringLiteral("window.__user.key('Enter')"));
            else
                page(QStringLiteral("window.__user.click(%1, %2)").arg(x).arg(z));
        }
        if (s.answer)
            page(QStringLiteral("window.__user.answer(%1)")
                     .arg(QString::fromStdString(Json(s.answer).dump())));
    };
    const auto lines = [&](bool unordered) {
        return ask(QStringLiteral("window.__user.lines(%1)").arg(unordered ? "true" : "false"));
    };
    const ToolStep lathe[] = {
        {"line", {{0, 0}, {0, 10}}},
        {"line", {{0, 10}, {40, 10}}},
        {"obline", {{40, 10}, {45, 15}}},
        {"arc", {{45, 15}, {55, 15}, {50, 20}}},
        {"circle", {{70, 0}, {73, 0}}},
        {"line", {{60, 0}, {80, 0}}},
        {"trim", {{62, 0}}},
        {"groove", {{20, 10}, {23, 8}}},
        {"facing", {{0, 5}}},
        {"hole", {{60, 0}}},
        {"rhole", {{30, 10}, {30, 12}}},
        {"rslot", {{10, 10}, {14, 10}, {12, 12}}},
        {"trace", {{0, -10}, {10, -10}, {10, -20}, {enter, 0}}},
        {"trace2", {{0, -30}, {10, -30}, {enter, 0}}},
        {"offset", {{0, 3}, {-2, 5}}, "2"},
        {"chamfer", {{5, -10}, {10, -15}}, "1"},
        {"fillet", {{0, 8}, {5, 10}}, "1"},
        {"mirror_pick", {{42, 12}}},
        {"dim_linear", {{0, 0}, {40, 0}, {20, -5}}},
        {"dim_diam", {{30, 10}, {30, 20}}},
        {"dim_chamfer", {{9, -10}, {10, -11}, {12, -18}}},
        {"dim_radius", {{50, 15}, {50, 20}, {50, 25}}},
        {"dim_angle", {{40, 10}, {45, 15}, {40, 10}, {30, 10}}},
        {"text", {{50, 30}}, "Ø20 h7"},
        {"balloon", {{60, 30}, {65, 35}}},
        {"gdt", {{70, 30}, {75, 35}}},
        {"datum", {{80, 30}, {85, 35}}},
        {"section", {{90, 30}, {90, 40}, {95, 40}}},
        {"rough", {{100, 30}, {105, 35}}},
        {"thread", {{25, 10}, {35, 10}}},
        {"select", {{42, 12}}},
        {"hand", {{62, 25}}},
    };
    for (const ToolStep& s : lathe)
        use(s);
    // Worked by hand: the trim takes the line up to the circle (x 67), the
    // offset 2 to the left, the chamfer 1 × 45° and the R1 fillet at their
    // corners (the arc's middle at 1 − √½, 9 + √½), the mirror about the axis.
    const Json drawn = Json::parse(R"([
        "line 0,0 0,9", "line 1,10 40,10", "obline 40,10 45,15", "arc 45,15 50,20 55,15",
        "circle 70,0 73,0", "line 67,0 80,0", "groove 20,10 23,8", "facing 0,5", "hole 60,0",
        "rhole 30,10 30,12", "rslot 10,10 14,10 12,12", "line 0,-10 9,-10", "line 10,-11 10,-20",
        "line 0,-30 10,-30 @int", "line -2,0 -2,10", "line 9,-10 10,-11", "arc 0,9 0.2929,9.7071 1,10",
        "obline 40,-10 45,-15", "dim_linear 0,0 40,0 20,-5", "dim_diam 30,10 30,20",
        "dim_chamfer 9,-10 10,-11 12,-18", "dim_radius 50,15 50,20 50,25",
        "dim_angle 40,10 45,15 40,10 30,10", "text 50,30", "balloon 60,30 65,35", "gdt 70,30 75,35",
        "datum 80,30 85,35", "section 90,30 90,40 95,40", "rough 100,30 105,35", "thread 25,10 35,10"])");
    EXPECT_EQ(lines(false), drawn);
    const QString records = QStringLiteral("window.__sketchProbe.state().entities.map(({sel, ...e}) => e)");
    const Json latheRecords = ask(records);
    // What DXF keeps of it: the profile, its dimensions and its roughness;
    // the features as their outlines on the inner layer (the hole's 118°
    // point, the radial hole's walls, the slot, the thread's minor Ø18.16);
    // chamfer labels, texts, balloons, frames, datums and sections as texts
    // only; the facing mark not at all.
    const Json fromDxf = Json::parse(R"([
        "line 0,0 0,9", "line 1,10 40,10", "line 40,10 45,15", "arc 45,15 50,20 55,15", "circle 70,0 73,0",
        "line 67,0 80,0", "line 20,8 20,10", "line 20,8 23,8", "line 23,8 23,10", "line 20,10 23,10",
        "line 51.8027,3 60,3 @int", "line 50,0 51.8027,3 @int", "line 27.5,5 27.5,10 @int",
        "line 32.5,5 32.5,10 @int", "line 27.5,5 30,3.4977 @int", "line 30,3.4977 32.5,5 @int",
        "line 10,7 10,10 @int", "line 14,7 14,10 @int", "line 10,7 14,7 @int", "line 0,-10 9,-10",
        "line 10,-20 10,-11", "line 0,-30 10,-30 @int", "line -2,0 -2,10", "line 9,-10 10,-11",
        "arc 0,9 0.2929,9.7071 1,10", "line 40,-10 45,-15", "dim_linear 0,0 40,0 20,-5",
        "dim_diam 30,10 30,20", "dim_radius 50,15 50,20 50,25", "dim_angle 40,10 45,15 40,10 30,10",
        "line 25,9.0799 35,9.0799", "line 25,9.0799 25,10", "line 35,9.0799 35,10", "rough 100,30 105,35"])");

    // Saved by the page's Ctrl+S, as JSON and as DXF, and opened by its Ctrl+O.
    const auto saveAndReopen = [&](const QString& name, const std::function<void(const QString&)>& check) {
        const QString files[] = {dir.filePath(name + QStringLiteral(".cnccad.json")),
                                 dir.filePath(name + QStringLiteral(".dxf"))};
        savePath = dir.filePath(name);
        for (const auto& [f, path] :
             {std::pair{SaveFormat::project, files[0]}, {SaveFormat::dxf, files[1]}}) {
            format = f;
            page(QStringLiteral("window.__user.key('s', true)"));
            ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }, 10000)) << path.toStdString();
        }
        for (const QString& path : files) {
            SCOPED_TRACE(path.toStdString());
            page(QStringLiteral("window.clearAll()"));
            toasts.clear();
            openPath = path;
            page(QStringLiteral("window.__user.key('o', true)"));
            ASSERT_TRUE(
                waitUntil([&] { return toasted(QStringLiteral("lathe.cads_loadedFrom ") + path); }, 10000));
            check(path);
        }
    };
    saveAndReopen(QStringLiteral("albero"), [&](const QString& path) {
        if (path.endsWith(QLatin1String(".json")))
            EXPECT_EQ(ask(records), latheRecords);
        else
            EXPECT_EQ(lines(true), fromDxf);
    });

    // The mill's own tools on a plate: region and pocket turn the active
    // layer into a contour and a pocket; the slot 8 wide ends in R4.
    page(QStringLiteral("window.clearAll(); window.setSketchMode('mill')"));
    const ToolStep mill[] = {
        {"rectangle", {{0, 0}, {80, 50}}},
        {"region", {}},
        {"polygon", {{20, 15}, {40, 15}, {30, 30}, {enter, 0}}},
        {"slot", {{50, 20}, {70, 20}, {70, 24}}},
        {"pocket", {}},
    };
    for (const ToolStep& s : mill)
        use(s);
    const Json plate = Json::parse(R"([
        "line 0,0 80,0 @L1", "line 80,0 80,50 @L1", "line 80,50 0,50 @L1", "line 0,50 0,0 @L1",
        "line 20,15 40,15 @L1", "line 40,15 30,30 @L1", "line 30,30 20,15 @L1", "line 50,16 70,16 @L1",
        "arc 70,16 74,20 70,24 @L1", "line 70,24 50,24 @L1", "arc 50,24 46,20 50,16 @L1"])");
    EXPECT_EQ(lines(false), plate);
    const QString ops = QStringLiteral("window.__sketchProbe.state().ops.map(o => o.type + ' ' + o.layer)");
    EXPECT_EQ(ask(ops), Json::parse(R"(["contour L1", "pocket L1"])"));
    const Json millRecords = ask(records);
    const Json millOps = ask(QStringLiteral("window.__sketchProbe.state().ops"));
    const Json plateUnordered = lines(true);
    saveAndReopen(QStringLiteral("piastra"), [&](const QString& path) {
        if (path.endsWith(QLatin1String(".json"))) {
            EXPECT_EQ(ask(records), millRecords);
            EXPECT_EQ(ask(QStringLiteral("window.__sketchProbe.state().ops")), millOps);
        } else {
            // DXF has no operations; the shapes stay on the active layer.
            EXPECT_EQ(lines(true), plateUnordered);
        }
    });
}

namespace {

// A drawing of 2,000 records over the sheet, lines and arcs in turn.
constexpr const char* kTwoThousandRecords = R"JS((function(){
  const list = [];
  for (let i = 0; i < 2000; ++i) {
    const x = (i % 50) * 6, z = Math.floor(i / 50) * 6;
    list.push(i % 2 ? {type: 'line', pts: [{x, z}, {x: x + 5, z: z + 3}]}
                    : {type: 'arc', pts: [{x, z}, {x: x + 2, z: z + 2}, {x: x + 4, z}]});
  }
  window.importEntities(list);
})())JS";

}  // namespace

// The frames the page really paints while a user drags over the sheet: the
// mouse goes to the web view's own surface, as the window system sends it,
// and the page counts the frames it paints. On a loaded machine the figures
// are printed only; DORVILEX_FRAME_TARGETS=1 asks for 30 a second.
TEST_F(ViewerFixture, DraggingOverADrawingOfTwoThousandRecordsKeepsThirtyFramesASecond)
{
    open();
    view->resize(1400, 860);
    QWidget* surface = view->webView()->focusProxy();
    ASSERT_NE(surface, nullptr);
    view->callPage("setSketchMode", Json::array({"mill"}));
    const auto frames = [&] { return ask(QStringLiteral("window.__sketchProbe.stats().frames")); };
    ASSERT_TRUE(frames().is_number());
    const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, surface->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &e);
    };
    const auto drag = [&](const char* tool, const char* what) {
        view->setTool(QString::fromLatin1(tool));
        waitUntil([] { return false; }, 800);
        const QPointF start(400, 400);
        mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        const Json viewBefore = ask(QStringLiteral("window.__sketchProbe.state().view.cx"));
        const int before = frames().get<int>();
        const Json paintBefore = ask(QStringLiteral("window.__sketchProbe.stats().paintMs"));
        QElapsedTimer t;
        t.start();
        int k = 0;
        // A hand moves the mouse on every 8 ms, 3 px a step, to and fro, as
        // the window system delivers it while the page paints.
        QTimer hand;
        hand.setTimerType(Qt::PreciseTimer);
        QObject::connect(&hand, &QTimer::timeout, [&] {
            ++k;
            const int phase = int(t.elapsed() / 8) % 200;
            const QPointF at = start + QPointF(3.0 * (phase < 100 ? phase : 200 - phase), (k % 13) * 2.0);
            mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        });
        hand.start(8);
        waitUntil([&] { return t.elapsed() >= 4000; }, 5000);
        hand.stop();
        const int after = frames().get<int>();
        const double fps = (after - before) * 1000.0 / double(t.elapsed());
        // The mouse really reached the page: the sheet moved, or a line was begun.
        if (QByteArray(tool) == "hand")
            EXPECT_NE(ask(QStringLiteral("window.__sketchProbe.state().view.cx")), viewBefore) << what;
        else
            EXPECT_EQ(ask(QStringLiteral("window.__sketchProbe.state().pending.length")), 1) << what;
        mouse(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
        page(QStringLiteral("window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}))"));
        const Json paint = ask(QStringLiteral("window.__sketchProbe.stats().paintMs"));
        std::printf(
            "[frame] sketcher page, %s: %.1f fps (%d moves, %.1f ms painting a frame)\n", what, fps, k,
            after > before ? (paint.get<double>() - paintBefore.get<double>()) / (after - before) : 0.0);
        return fps;
    };
    const Json size = ask(QStringLiteral("[window.innerWidth, window.innerHeight, window.devicePixelRatio]"));
    std::printf("[frame] sketcher page of %s css px\n", size.dump().c_str());
    const double empty = drag("hand", "empty sheet, panning");
    page(QString::fromLatin1(kTwoThousandRecords));
    ASSERT_EQ(ask(QStringLiteral("window.__sketchProbe.state().entities.length")), 2000);
    const double panning = drag("hand", "2,000 records, panning");
    const double drawing = drag("line", "2,000 records, drawing a line");
    if (qEnvironmentVariableIntValue("DORVILEX_FRAME_TARGETS") != 1)
        GTEST_SKIP() << "figures only: " << empty << " / " << panning << " / " << drawing << " fps";
    EXPECT_GE(panning, 30.0);
    EXPECT_GE(drawing, 30.0);
}

// Drawn by the real viewer host, as the application does by default: the
// page's texts, its named handlers and the user's clicks cross the process;
// when the host dies the page's place says so, and its retry brings the page
// back, set up as at its first load.
TEST_F(ViewerFixture, InTheViewerHostThePageWorksAndARetryBringsItBackAfterTheHostDies)
{
    qputenv("DORVILEX_VIEWER_HOST", (dorvilex::testing::binDir() + "/dorvilex-viewer-host").toLocal8Bit());
    struct Unset {
        ~Unset() { qunsetenv("DORVILEX_VIEWER_HOST"); }
    } unset;
    ASSERT_TRUE(viewer::viewerPagesHosted()) << viewer::viewerHostProgram().toStdString();
    CadCamServices services{
        clock, viewer::AssetBundle(dorvilex::testing::sourceAssets(), dorvilex::testing::threeRoot()),
        prefs, [](const QString& key) { return QStringLiteral("T:") + key; },
        {},    {},
        {},    {},
        {},    {},
    };
    CadCamViewerOwner owner;
    owner.onReady = [this](CadCamViewer&) { ++ready; };
    view = std::make_unique<CadCamViewer>(std::move(services), std::move(owner), nullptr);
    view->resize(900, 600);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return ready == 1; }, 120000));
    auto* hosted = dynamic_cast<viewer::HostedWebView*>(view->pageView());
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(view->webView(), nullptr);
    const qint64 host = viewer::ViewerHostLink::instance().hostPid();
    ASSERT_NE(host, 0);
    const QString state = QStringLiteral("window.__sketchProbe.state()");
    EXPECT_EQ(ask(state + QStringLiteral(".texts['tool.line.label']")), "T:lathe.cadt_line");

    // A named handler of the page reaches the viewer, which stores what it allows.
    page(QStringLiteral("window.dorvilexHandlers.callHandler('CadCamPrefs', '{\"dimFontMm\":9}')"));
    EXPECT_TRUE(waitUntil(
        [&] {
            return prefs.getString(QString::fromLatin1(kSheetSettingsKey)).value_or(QString())
                   == QStringLiteral(R"({"dimFontMm":9})");
        },
        20000));

    // A click on the view reaches the page where it was made.
    page(QStringLiteral("window.__downs=[];document.addEventListener('mousedown',function(e){"
                        "window.__downs.push(Math.round(e.clientX)+','+Math.round(e.clientY));},true)"));
    const QPointF at(300, 250);
    QMouseEvent press(QEvent::MouseButtonPress, at, hosted->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, hosted->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(hosted, &press);
    QCoreApplication::sendEvent(hosted, &release);
    EXPECT_TRUE(
        waitUntil([&] { return ask(QStringLiteral("window.__downs")) == Json::array({"300,250"}); }, 20000));
    EXPECT_EQ(view->window()->focusWidget(), hosted) << "the keys go to the page after a click";

    // The host dies: the page's place shows its dead text and a retry.
    ASSERT_EQ(::kill(pid_t(host), SIGKILL), 0);
    viewer::RestartablePage* place = view->page();
    ASSERT_TRUE(waitUntil([&] { return place->dead(); }, 20000));
    EXPECT_EQ(view->pageView(), nullptr);
    EXPECT_TRUE(place->deadText()->isVisible());
    EXPECT_FALSE(static_cast<QLabel*>(place->deadText())->text().isEmpty());
    ASSERT_TRUE(place->retryButton()->isVisible());
    Json nothing = ask(QStringLiteral("1"));
    EXPECT_TRUE(nothing.is_null()) << "no page to ask while it is dead";

    // The retry: a new host draws a new page, which gets its texts again.
    place->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ready == 2; }, 120000));
    EXPECT_NE(dynamic_cast<viewer::HostedWebView*>(view->pageView()), nullptr);
    EXPECT_NE(viewer::ViewerHostLink::instance().hostPid(), host);
    EXPECT_TRUE(view->pageLoaded());
    EXPECT_EQ(ask(state + QStringLiteral(".texts['tool.line.label']")), "T:lathe.cadt_line");
}
