/*
 * Builds the settings, viewer context, machine state, runner and session of a milling page, then
 * shows the page in a view and puts questions to it. The constructor makes no view: open() must
 * come before ask(), askText() and drawn(), which use it. Waiting runs the event loop, and page
 * answers arrive by callback meanwhile.
 */
#include "app/milling/page_host/MillingPageRig.h"

#include "app/milling/view_sync/MillingPageActions.h"
#include "app/viewer/server/ViewerPageServer.h"
#include "tests/support/Pump.h"

#include <QElapsedTimer>

namespace dorvilex::milling {

bool waitUntil(const std::function<bool()>& done, int ms) { return testing::waitUntil(done, ms); }

MillingPageRig::MillingPageRig(core::Scheduler& clock, core::PreferencesStore& prefs, Options options)
    : m_clock(clock),
      m_quality(prefs),
      m_machineView(prefs, [] { return viewer::HardwareReport{}; }),
      m_settings(m_quality, m_machineView, [] { return viewer::HardwareReport{}; }),
      m_spaceMouseSettings(prefs),
      m_state(clock),
      m_runner(clock)
{
    // Without a translator each key stands as its own text.
    auto translate = options.translate ? options.translate : [](const QString& key) { return key; };
    m_context.reset(new viewer::ViewerContext{
        clock,
        viewer::AssetBundle(options.assetRoot, options.threeRoot),
        m_settings,
        m_failures,
        [this] { return m_failures.value(); },
        translate,
        {},
        {},
        {},
        [this](const QString& base, std::function<void(bool)> done) {
            viewer::probeLoopbackServer(base, m_clock, done);
        },
        m_spaceMouse,
        m_spaceMouseSettings,
        QString(),
        QStringLiteral("linux"),
    });
    MillingPageSession::Hooks hooks;
    hooks.translate = [translate](std::string_view key) {
        return translate(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).toStdString();
    };
    m_runner.attach(m_state);
    m_session = std::make_unique<MillingPageSession>(m_state, m_runner, clock, hooks);
}

MillingPageRig::~MillingPageRig()
{
    // The session lets go of the viewer before the view that owns it is destroyed.
    if (m_session)
        m_session->detachViewer();
    m_view.reset();
}

bool MillingPageRig::open(int width, int height, int ms)
{
    m_view = std::make_unique<viewer::WorkViewerView>(millingViewerProfile(), *m_context,
                                                      m_session->viewerHost());
    m_session->attachViewer(&m_view->viewer());
    m_view->resize(width, height);
    QElapsedTimer t;
    t.start();
    m_view->show();
    viewer::WorkViewer& v = m_view->viewer();
    if (!waitUntil([&] { return v.glbReady(); }, ms))
        return false;
    // Stays at -1 when the model never became ready.
    m_loadMs = t.elapsed();
    // This wait has its own limit, so open() may take up to twice `ms`.
    return waitUntil([&] { return v.pageReady() && v.hasController(); }, ms);
}

viewer::ScriptValue MillingPageRig::ask(const QString& script, int ms)
{
    // Shared with the callback, because an answer may arrive after the timeout, when this call's
    // locals are gone.
    auto answer = std::make_shared<std::optional<viewer::ScriptValue>>();
    m_view->viewer().runJs(script, true, [answer](viewer::ScriptValue a) { *answer = a; });
    if (!waitUntil([&] { return answer->has_value(); }, ms))
        return std::nullopt;
    return **answer;
}

QString MillingPageRig::askText(const QString& script, int ms)
{
    const viewer::ScriptValue a = ask(script, ms);
    return a && a->isValid() ? a->toString() : QString();
}

bool MillingPageRig::drawn(int frames)
{
    // This answer comes after the scripts already queued, so the frames counted from here on
    // include them. From a count of 100, four frames means waiting for 105.
    ask(QStringLiteral("1"));
    const int start = askText(QStringLiteral("String(window.__frameCount || 0)")).toInt();
    return waitUntil(
        [&] { return askText(QStringLiteral("String(window.__frameCount || 0)")).toInt() > start + frames; },
        20000);
}

}  // namespace dorvilex::milling
