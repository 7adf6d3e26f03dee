#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/manuals/tutorials/TutorialCaptions.h"
#include "app/manuals/tutorials_screens/TutorialScreens.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/viewer/web/RestartablePage.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace dorvilex::manuals {

namespace {

const QColor kOrange = QColor::fromRgba(kManualOrange);
const QColor kRed(0xFF, 0x52, 0x52);

QString jsString(const QString& s)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"s", s}}).toJson(QJsonDocument::Compact))
        .mid(5)
        .chopped(1);
}

// A video address the page may play: the backend's, over https, or plain http on this machine.
bool playable(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http")
           && (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost")
               || url.host() == QLatin1String("::1"));
}

// The captions of our own videos by name, read once.
const std::map<QString, std::vector<CaptionCue>>& captionKeys()
{
    static const std::map<QString, std::vector<CaptionCue>> keys = [] {
        QFile file(ui::assetFile(QStringLiteral("assets/tutorials/captions.json")));
        return file.open(QIODevice::ReadOnly) ? parseCaptionKeys(file.readAll()).value_or(decltype(keys){})
                                              : decltype(keys){};
    }();
    return keys;
}

// A video's captions in the language shown, as the page takes them.
QJsonObject captionsInUse(const QString& video)
{
    const core::LocalizationProvider* l10n = core::LocalizationProvider::instance();
    const QString language = l10n ? l10n->locale().language : QString::fromLatin1(core::kDefaultLanguage);
    const auto found = captionKeys().find(video);
    const CaptionTrack track = captionTrack(
        found == captionKeys().end() ? std::vector<CaptionCue>{} : found->second, language,
        l10n && l10n->layoutDirection() == Qt::RightToLeft, [](const QString& key) { return core::tr(key); });
    QJsonArray cues;
    for (const CaptionCue& cue : track.cues)
        cues.append(QJsonObject{{"start", cue.start}, {"end", cue.end}, {"text", cue.text}});
    return {{"lang", language}, {"label", QLocale(language).nativeLanguageName()}, {"cues", cues}};
}

QPushButton* sideButton(const QString& icon, const QColor& colour, const QString& name)
{
    auto* b = new QPushButton;
    b->setObjectName(name);
    b->setFlat(true);
    b->setIcon(manualIconPixmap(icon, colour, 30));
    b->setIconSize(QSize(30, 30));
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font-weight: 700; font-size: 12px; border: none; "
                       "background: rgba(0,0,0,90); border-radius: 26px; padding: 8px; }"));
    return b;
}

}  // namespace

// The port over our page in a web view, drawn by the viewer host where it can
// be: the state is read from the page every 500 ms. A page made again after
// its process ended picks the video up where it was.
class WebTutorialPlayer : public TutorialPlayerPort {
public:
    explicit WebTutorialPlayer(QWidget* parent)
    {
        QFile file(ui::assetFile(QStringLiteral("assets/web/tutorial_player.html")));
        const QString html = QString::fromUtf8(
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<html><body></body></html>"));
        m_page = new viewer::RestartablePage(
            [this, html] {
                viewer::WebViewOptions options;
                options.key = QStringLiteral("tutorialPlayer");
                options.html = html;
                options.background = Qt::black;
                options.mediaWithoutGesture = true;
                options.fullScreenSupport = true;
                options.outOfProcess = true;
                viewer::WebViewEvents events;
                // Our player page may reach its video's origin and nothing else.
                events.navigationRequest = [](const QString& url, bool, bool) {
                    const QString scheme = QUrl(url).scheme();
                    return scheme == QLatin1String("about") || scheme == QLatin1String("data");
                };
                events.loadFinished = [this] { loaded(); };
                events.loadError = [this](const QString&, bool mainFrame, const QString&, const QString&) {
                    if (mainFrame)
                        loaded();
                };
                return std::pair{options, events};
            },
            parent);
        m_page->setObjectName(QStringLiteral("tutorialPlayerPage"));
        named();
        m_page->recreated = [this](viewer::ViewerPageView*) {
            named();
            m_ready = false;
            // Where the video was when its page went.
            m_start = int(m_state.position);
            m_pending = true;
        };
        m_poll = new QTimer(m_page);
        m_poll->setInterval(500);
        QObject::connect(m_poll, &QTimer::timeout, m_page, [this] {
            if (viewer::PageController* c = m_page->controller())
                c->evaluate(QStringLiteral("window.playerState && window.playerState()"),
                            [this](viewer::ScriptValue v) {
                                if (v)
                                    take(v->toString());
                            });
        });
        m_poll->start();
        // The captions follow a language switch while the video plays.
        if (auto* l10n = core::LocalizationProvider::instance())
            m_languageChanged = core::Subscription(*l10n, [this, l10n] {
                if (m_ready && !m_pending && l10n->locale().language != m_captionLanguage)
                    showCaptions();
            });
    }
    // The page's events call this object: the page goes first.
    ~WebTutorialPlayer() override { delete m_page.data(); }

    void load(const Tutorial& tutorial, int startSecond) override
    {
        m_state = PlayerState{};
        m_src = playable(QUrl(tutorial.videoUrl)) ? tutorial.videoUrl : QString();
        m_video = tutorial.youtubeId;
        m_start = startSecond;
        m_pending = true;
        if (m_ready)
            runLoad();
    }
    void play() override
    {
        if (m_ready)
            run(QStringLiteral("window.playerPlay && window.playerPlay()"));
    }
    PlayerState state() const override { return m_state; }
    QWidget* view() const { return m_page; }

    std::function<void()> onReady;
    std::function<void(const PlayerState&)> onChanged;

private:
    void loaded()
    {
        m_ready = true;
        if (m_pending)
            runLoad();
        if (onReady)
            onReady();
    }
    // The web view keeps the name the screen's tests and walks look for.
    void named()
    {
        if (viewer::ViewerPageView* page = m_page->page())
            page->widget()->setObjectName(QStringLiteral("tutorialPlayerView"));
    }
    void run(const QString& script)
    {
        if (viewer::PageController* c = m_page->controller())
            c->evaluate(script, [](viewer::ScriptValue) {});
    }
    void runLoad()
    {
        m_pending = false;
        // An allowed origin for the one file the page plays.
        if (!m_src.isEmpty()) {
            const QUrl u(m_src);
            run(QStringLiteral("window.playerLoad(%1, %2, '')").arg(jsString(u.toString())).arg(m_start));
        } else {
            run(QStringLiteral("window.playerLoad('', 0, %1)")
                    .arg(jsString(core::tr(QStringLiteral("manual.tut_noVideo")))));
        }
        showCaptions();
        if (!m_src.isEmpty())
            play();
    }
    void showCaptions()
    {
        const QJsonObject track = captionsInUse(m_src.isEmpty() ? QString() : m_video);
        m_captionLanguage = track.value("lang").toString();
        run(QStringLiteral("window.playerCaptions && window.playerCaptions(%1)")
                .arg(QString::fromUtf8(QJsonDocument(track).toJson(QJsonDocument::Compact))));
    }
    void take(const QString& json)
    {
        const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
        if (o.isEmpty())
            return;
        PlayerState s{o.value("playing").toBool(), o.value("ended").toBool(), o.value("fullScreen").toBool(),
                      o.value("position").toDouble(), o.value("duration").toDouble()};
        const bool changed
            = s.playing != m_state.playing || s.ended != m_state.ended || s.fullScreen != m_state.fullScreen;
        m_state = s;
        if (changed && onChanged)
            onChanged(s);
    }

    QPointer<viewer::RestartablePage> m_page;
    QTimer* m_poll = nullptr;
    PlayerState m_state;
    QString m_src;
    QString m_video;
    QString m_captionLanguage;
    core::Subscription m_languageChanged;
    int m_start = 0;
    bool m_ready = false;
    bool m_pending = false;
};

TutorialPlayerScreen::TutorialPlayerScreen(TutorialScreensContext context,
                                           std::shared_ptr<const std::vector<Tutorial>> tutorials,
                                           int startIndex, std::function<void(std::optional<int>)> closed,
                                           QWidget* parent)
    : QWidget(parent),
      m_context(std::move(context)),
      m_tutorials(std::move(tutorials)),
      m_closed(std::move(closed))
{
    setObjectName(QStringLiteral("tutorialPlayerScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tutorialPlayerScreen { background: black; }"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_bar = new QWidget;
    m_bar->setFixedHeight(64);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(12, 0, 16, 0);
    auto* back = new QPushButton;
    back->setObjectName(QStringLiteral("playerBack"));
    back->setFlat(true);
    back->setIcon(manualIconPixmap(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron")
                                                                        : QStringLiteral("chevron_back"),
                                   Qt::white, 24));
    connect(back, &QPushButton::clicked, this, [this] { close(m_session->index()); });
    row->addWidget(back);
    m_title = plainLabel({}, 15, 700, Qt::white, false);
    m_title->setObjectName(QStringLiteral("playerTitle"));
    row->addWidget(m_title, 1);
    col->addWidget(m_bar);

    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    m_player = std::make_unique<WebTutorialPlayer>(body);
    grid->addWidget(m_player->view(), 0, 0);
    m_side = new QWidget;
    auto* side = new QVBoxLayout(m_side);
    side->setContentsMargins(0, 0, 12, 80);
    side->setSpacing(20);
    m_like = sideButton(QStringLiteral("thumb_up_outline"), Qt::white, QStringLiteral("playerLike"));
    m_dislike = sideButton(QStringLiteral("thumb_down_outline"), Qt::white, QStringLiteral("playerDislike"));
    auto* comments = sideButton(QStringLiteral("comment"), Qt::white, QStringLiteral("playerComments"));
    side->addWidget(m_like);
    side->addWidget(m_dislike);
    side->addWidget(comments);
    grid->addWidget(m_side, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    col->addWidget(body, 1);

    m_session = std::make_unique<TutorialPlayerSession>(m_tutorials, startIndex, *m_player, m_context.prefs,
                                                        m_context.clock, &m_context.client,
                                                        [this](int index) { close(index); });
    m_session->onTutorialChanged = [this] { rebuildChrome(); };
    m_player->onReady = [this] { m_session->onReady(); };
    m_player->onChanged = [this](const PlayerState& s) {
        if (m_session->onPlayerChanged(s))
            rebuildChrome();
    };
    auto react = [this](const QString& kind) {
        if (!m_session->react(kind, [this] { rebuildChrome(); }))
            m_context.notify(this, core::tr(QStringLiteral("ui.login_toInteract")));
    };
    connect(m_like, &QPushButton::clicked, this, [react] { react(QStringLiteral("like")); });
    connect(m_dislike, &QPushButton::clicked, this, [react] { react(QStringLiteral("dislike")); });
    connect(comments, &QPushButton::clicked, this, &TutorialPlayerScreen::openComments);
    if (m_context.hasAuthToken)
        m_context.hasAuthToken([this, alive = m_alive](bool signedIn) {
            if (*alive)
                m_session->setSignedIn(signedIn);
        });
    rebuildChrome();
}

TutorialPlayerScreen::~TutorialPlayerScreen()
{
    *m_alive = false;
    m_session->dispose();
}

void TutorialPlayerScreen::rebuildChrome()
{
    const bool full = m_session->fullScreen();
    m_bar->setVisible(!full);
    m_side->setVisible(!full);
    m_title->setText(m_session->current().title);
    const bool liked = m_session->reaction() == QLatin1String("like");
    const bool disliked = m_session->reaction() == QLatin1String("dislike");
    m_like->setIcon(manualIconPixmap(liked ? QStringLiteral("thumb_up") : QStringLiteral("thumb_up_outline"),
                                     liked ? kOrange : QColor(Qt::white), 30));
    m_like->setText(QString::number(m_session->likes()));
    m_dislike->setIcon(
        manualIconPixmap(disliked ? QStringLiteral("thumb_down") : QStringLiteral("thumb_down_outline"),
                         disliked ? kRed : QColor(Qt::white), 30));
}

void TutorialPlayerScreen::close(int index)
{
    if (m_closing)
        return;
    m_closing = true;
    m_session->dispose();
    auto closed = m_closed;
    if (auto* nav = ui::Navigator::of(this))
        nav->pop();
    if (closed)
        closed(index);
}

void TutorialPlayerScreen::openComments()
{
    TutorialsClient& client = m_context.client;
    TutorialPlayerSession* session = m_session.get();
    auto notify = m_context.notify;
    QPointer<TutorialPlayerScreen> self(this);
    auto* sheet = new TutorialCommentsSheet(
        [&client, session](auto done) {
            client.fetchTutorialComments(session->current().id, std::move(done));
        },
        m_session->signedIn(),
        [&client, session](const QString& text, auto done) {
            client.postTutorialComment(session->current().id, text, std::move(done));
        },
        [notify, self](TutorialCommentsSheet*) {
            if (self)
                notify(self, core::tr(QStringLiteral("ui.login_toInteract")));
        });
    showBottomSheet(this, sheet);
}

}  // namespace dorvilex::manuals
