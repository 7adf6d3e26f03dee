#include "app/manuals/tutorials_screens/TutorialScreens.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/manuals/tutorials/TutorialProgressStore.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"

#include <QBuffer>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvilex::manuals {

namespace {

const QColor kOrange = QColor::fromRgba(kManualOrange);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xFF, 0x52, 0x52);
const QColor kGrey(0x9E, 0x9E, 0x9E);

QPushButton* action(const QString& icon, const QColor& colour, const QString& label, const QString& name)
{
    auto* b = new QPushButton;
    b->setObjectName(name);
    b->setIcon(manualIconPixmap(icon, colour, 18));
    b->setIconSize(QSize(18, 18));
    b->setText(label);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 12px; font-weight: 600; border: none; "
                       "background: transparent; padding: 4px 6px; }")
            .arg(colour.name()));
    return b;
}

void setAction(QPushButton* b, const QString& icon, const QColor& colour, const QString& label)
{
    b->setIcon(manualIconPixmap(icon, colour, 18));
    b->setText(label);
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 12px; font-weight: 600; border: none; "
                       "background: transparent; padding: 4px 6px; }")
            .arg(colour.name()));
}

// The thumbnail: the video's preview picture (a dark frame until it has
// come, or when it cannot be had) with the play mark, the number, the host
// badge and, for a watched video, the progress.
class Thumbnail : public QWidget {
public:
    // Pictures larger than this are refused unread.
    static constexpr int kMaxSide = 4096;

    Thumbnail(int number, std::optional<TutorialProgress> progress) : m_number(number), m_progress(progress)
    {
        setFixedHeight(180);
        setObjectName(QStringLiteral("tutorialThumbnail"));
    }
    // Decodes the preview's bytes; what does not decode leaves the dark frame.
    void setPicture(const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
            return;
        m_picture = reader.read();
        setProperty("pictureSize", m_picture.size());
        update();
    }
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0x1F, 0x2A, 0x3C));
        if (!m_picture.isNull()) {
            // As wide as the card, cut to its height around the middle.
            const QSizeF cover
                = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
            const QRectF target(QPointF((width() - cover.width()) / 2, (height() - cover.height()) / 2),
                                cover);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, m_picture);
        }
        // Drawn for left-to-right and mirrored for a right-to-left language.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        auto at = [&](const QRectF& r) {
            return rtl ? QRectF(width() - r.right(), r.top(), r.width(), r.height()) : r;
        };
        const QPointF c = QRectF(rect()).center();
        p.setBrush(QColor(0, 0, 0, 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, 30, 30);
        QPainterPath play;
        play.moveTo(c + QPointF(-9, -14));
        play.lineTo(c + QPointF(15, 0));
        play.lineTo(c + QPointF(-9, 14));
        play.closeSubpath();
        p.fillPath(play, Qt::white);
        p.setBrush(kOrange);
        p.drawEllipse(at(QRectF(10, 10, 32, 32)));
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(at(QRectF(10, 10, 32, 32)), Qt::AlignCenter, QString::number(m_number));
        const bool bar = m_progress && m_progress->started();
        const QRectF badge = at(QRectF(width() - 84, height() - (bar ? 10 : 8) - 22, 74, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0x28, 0x28));
        p.drawRoundedRect(badge, 4, 4);
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("▶ YouTube"));
        if (m_progress && m_progress->completed()) {
            const QString text = QStringLiteral("✓ ") + core::tr(QStringLiteral("manual.tut_watched"));
            const qreal w = std::max<qreal>(76, p.fontMetrics().horizontalAdvance(text) + 20);
            const QRectF seen = at(QRectF(width() - 10 - w, 10, w, 24));
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawRoundedRect(seen, 12, 12);
            p.setPen(Qt::white);
            p.drawText(seen, Qt::AlignCenter, text);
        }
        if (bar) {
            const double filled = m_progress->completed() ? 1.0 : m_progress->fraction();
            p.fillRect(QRectF(0, height() - 4, width(), 4), QColor(255, 255, 255, 60));
            p.fillRect(at(QRectF(0, height() - 4, width() * filled, 4)),
                       m_progress->completed() ? kGreen : kOrange);
        }
    }

private:
    int m_number;
    std::optional<TutorialProgress> m_progress;
    QImage m_picture;
};

}  // namespace

TutorialsScreen::TutorialsScreen(TutorialScreensContext context, TutorialTopic topic, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_topic(std::move(topic))
{
    setObjectName(QStringLiteral("tutorialsScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("tutorialsBar"));
    bar->setFixedHeight(64);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 0, 12, 0);
    auto* back = m_back = new QPushButton;
    back->setObjectName(QStringLiteral("tutorialsBack"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] {
        if (auto* nav = ui::Navigator::of(this))
            nav->pop();
    });
    barRow->addWidget(back);
    m_title = plainLabel(m_topic.title, 18, 700, {}, false);
    m_title->setObjectName(QStringLiteral("tutorialsTitle"));
    barRow->addWidget(m_title, 1);
    auto* menu = m_menu = new QPushButton;
    menu->setObjectName(QStringLiteral("tutorialsIndex"));
    menu->setFlat(true);
    connect(menu, &QPushButton::clicked, this, &TutorialsScreen::showIndex);
    barRow->addWidget(menu);
    col->addWidget(bar);

    auto* body = new QWidget;
    m_states = new QStackedLayout(body);
    auto* spinner = plainLabel(QStringLiteral("…"), 32, 700, kOrange, false);
    spinner->setObjectName(QStringLiteral("tutorialsLoading"));
    spinner->setAlignment(Qt::AlignCenter);
    m_states->addWidget(spinner);

    auto* errorBox = new QWidget;
    auto* errorCol = new QVBoxLayout(errorBox);
    errorCol->addStretch(1);
    m_errorIcon = new QLabel;
    errorCol->addWidget(m_errorIcon, 0, Qt::AlignHCenter);
    m_errorText = plainLabel({}, 15, 400);
    m_errorText->setObjectName(QStringLiteral("tutorialsError"));
    m_errorText->setAlignment(Qt::AlignCenter);
    errorCol->addWidget(m_errorText);
    auto* retry = new QPushButton(core::tr(QStringLiteral("manual.tut_retry")));
    retry->setObjectName(QStringLiteral("tutorialsRetry"));
    retry->setIcon(QIcon(QStringLiteral(":/none")));
    connect(retry, &QPushButton::clicked, this, &TutorialsScreen::loadTutorials);
    errorCol->addWidget(retry, 0, Qt::AlignHCenter);
    errorCol->addStretch(1);
    m_states->addWidget(errorBox);

    auto* emptyBox = new QWidget;
    auto* emptyCol = new QVBoxLayout(emptyBox);
    emptyCol->addStretch(1);
    m_emptyIcon = new QLabel;
    emptyCol->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    auto* emptyText = m_emptyText = plainLabel(core::tr(QStringLiteral("ui.tl_noTutorials")), 15, 400);
    emptyText->setObjectName(QStringLiteral("tutorialsEmpty"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyCol->addWidget(emptyText);
    emptyCol->addStretch(1);
    m_states->addWidget(emptyBox);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("tutorialsList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tutorialsColumn"));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, #tutorialsColumn { background: transparent; }"));
    m_cards = new QVBoxLayout(page);
    m_cards->setContentsMargins(16, 12, 16, 12);
    m_cards->setSpacing(0);
    m_scroll->setWidget(page);
    m_states->addWidget(m_scroll);
    col->addWidget(body, 1);
    applyChromeColours(ui::isDarkView(parent ? parent : this));
    loadTutorials();
}

// Built before the page has a window to take the theme from; the chrome
// follows it once shown.
void TutorialsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const bool dark = ui::isDarkView(this);
    if (dark != m_chromeDark)
        applyChromeColours(dark);
}

void TutorialsScreen::applyChromeColours(bool dark)
{
    m_chromeDark = dark;
    const QColor title = titleColour(dark);
    m_back->setIcon(manualIconPixmap(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron")
                                                                          : QStringLiteral("chevron_back"),
                                     title, 24));
    m_menu->setIcon(manualIconPixmap(QStringLiteral("menu"), title, 24));
    const QString text
        = QStringLiteral("color: %1; background: transparent;").arg(title.name(QColor::HexArgb));
    m_title->setStyleSheet(text);
    m_errorText->setStyleSheet(text);
    m_emptyText->setStyleSheet(text);
    m_errorIcon->setPixmap(manualIconPixmap(QStringLiteral("wifi_off"), secondaryColour(dark), 64));
    m_emptyIcon->setPixmap(manualIconPixmap(QStringLiteral("video_library"), secondaryColour(dark), 64));
}

TutorialsScreen::~TutorialsScreen()
{
    *m_alive = false;
    if (m_states && m_states->currentWidget() == m_scroll)
        saveScroll();
}

void TutorialsScreen::saveScroll()
{
    saveTutorialScroll(m_context.prefs, m_topic.category, m_scroll->verticalScrollBar()->value());
}

std::vector<TutorialCard*> TutorialsScreen::cards() const
{
    std::vector<TutorialCard*> out;
    for (int i = 0; i < m_cards->count(); ++i)
        if (auto* card = qobject_cast<TutorialCard*>(m_cards->itemAt(i)->widget()))
            out.push_back(card);
    return out;
}

void TutorialsScreen::loadTutorials()
{
    m_loading = true;
    m_error.reset();
    showState();
    m_context.client.fetchTutorials(m_topic.category, [this, alive = m_alive](TutorialList list) {
        if (!*alive)
            return;
        m_loading = false;
        switch (list.outcome) {
        case TutorialList::Outcome::list:
            *m_tutorials = std::move(list.tutorials);
            loadProgress();
            restoreScroll();
            return;
        case TutorialList::Outcome::serverError:
            m_error = core::tr(QStringLiteral("ui.tl_serverError"), {{"statusCode", list.status}});
            break;
        case TutorialList::Outcome::failure:
            m_error = core::tr(QStringLiteral("ui.tl_noConnection"));
            break;
        }
        showState();
    });
}

void TutorialsScreen::loadProgress()
{
    std::map<QString, TutorialProgress> map;
    for (const Tutorial& t : *m_tutorials)
        if (auto p = readTutorialProgress(m_context.prefs, t.youtubeId))
            map[t.youtubeId] = *p;
    m_progress = std::move(map);
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < static_cast<int>(m_tutorials->size()); ++i) {
        const auto it = m_progress.find((*m_tutorials)[static_cast<std::size_t>(i)].youtubeId);
        m_cards->addWidget(
            new TutorialCard(*this, i, it == m_progress.end() ? std::nullopt : std::optional(it->second)));
    }
    m_cards->addStretch(1);
    showState();
}

void TutorialsScreen::restoreScroll()
{
    const double offset = readTutorialScroll(m_context.prefs, m_topic.category);
    if (offset <= 0 || m_states->currentWidget() != m_scroll)
        return;
    m_scroll->widget()->adjustSize();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(std::clamp(static_cast<int>(offset), 0, bar->maximum()));
}

void TutorialsScreen::showState()
{
    if (m_loading)
        m_states->setCurrentIndex(0);
    else if (m_error) {
        m_errorText->setText(*m_error);
        m_states->setCurrentIndex(1);
    } else if (m_tutorials->empty())
        m_states->setCurrentIndex(2);
    else
        m_states->setCurrentIndex(3);
}

void TutorialsScreen::openPlayer(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tutorials->size()))
        return;
    if (m_states->currentWidget() == m_scroll)
        saveScroll();
    auto* nav = ui::Navigator::of(this);
    if (!nav)
        return;
    QPointer<TutorialsScreen> self(this);
    auto snapshot = std::make_shared<const std::vector<Tutorial>>(*m_tutorials);
    nav->push(new TutorialPlayerScreen(m_context, snapshot, index,
                                       [self, index](std::optional<int> last) {
                                           if (!self)
                                               return;
                                           self->loadProgress();
                                           self->restoreScroll();
                                           self->scrollToNext(last.value_or(index));
                                       }),
              QStringLiteral("tutorial_player"));
}

void TutorialsScreen::scrollToNext(int index)
{
    if (index + 1 >= static_cast<int>(m_tutorials->size()) || m_states->currentWidget() != m_scroll)
        return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    auto* anim = new QPropertyAnimation(bar, "value", this);
    anim->setDuration(500);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1, 1));
    anim->setEasingCurve(curve);
    anim->setStartValue(bar->value());
    anim->setEndValue(std::clamp((index + 1) * kTutorialCardPitch, 0, bar->maximum()));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void TutorialsScreen::showIndex()
{
    auto* sheet = new QFrame;
    sheet->setObjectName(QStringLiteral("tutorialIndexSheet"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(16, 12, 16, 12);
    col->addWidget(plainLabel(core::tr(QStringLiteral("ui.tl_index")), 16, 700, Qt::white));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("indexRows"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #indexRows { background: transparent; }"));
    auto* list = new QVBoxLayout(rows);
    for (int i = 0; i < static_cast<int>(m_tutorials->size()); ++i) {
        const Tutorial& t = (*m_tutorials)[static_cast<std::size_t>(i)];
        auto* row = new QPushButton;
        row->setObjectName(QStringLiteral("indexRow"));
        row->setFlat(true);
        row->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; color: white; border: none; padding: 8px; }"));
        const auto p = m_progress.find(t.youtubeId);
        QString mark;
        if (p != m_progress.end() && p->second.completed())
            mark = QStringLiteral("  ✓");
        else if (p != m_progress.end() && p->second.started())
            mark = QStringLiteral("  %1%").arg(std::lround(p->second.fraction() * 100));
        row->setText(QStringLiteral("%1.  ").arg(i + 1) + t.title + mark);
        connect(row, &QPushButton::clicked, this, [this, sheet, i] {
            closeBottomSheet(sheet);
            openPlayer(i);
        });
        list->addWidget(row);
    }
    list->addStretch(1);
    scroll->setWidget(rows);
    col->addWidget(scroll, 1);
    showBottomSheet(this, sheet);
}

TutorialCard::TutorialCard(TutorialsScreen& screen, int index, std::optional<TutorialProgress> progress,
                           QWidget* parent)
    : QFrame(parent),
      m_screen(screen),
      m_index(index),
      m_tutorial(screen.tutorials()[static_cast<std::size_t>(index)]),
      m_views(m_tutorial.viewsCount),
      m_likes(m_tutorial.likesCount),
      m_reaction(m_tutorial.userReaction)
{
    setObjectName(QStringLiteral("tutorialCard"));
    setCursor(Qt::PointingHandCursor);
    const bool dark = ui::isDarkView(&screen);
    setStyleSheet(
        QStringLiteral("#tutorialCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(dark ? QStringLiteral("#1E1E22") : QStringLiteral("#FFFFFF"),
                 dark ? QStringLiteral("#34343A") : QStringLiteral("#E0E0E0")));
    setFixedHeight(kTutorialCardPitch - 12);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 4);
    col->setSpacing(6);
    auto* thumbnail = new Thumbnail(index + 1, progress);
    col->addWidget(thumbnail);
    QPointer<Thumbnail> shown = thumbnail;
    screen.context().client.fetchThumbnail(m_tutorial.thumbnailUrl, [shown](std::optional<QByteArray> bytes) {
        if (shown && bytes)
            shown->setPicture(*bytes);
    });
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(12, 0, 12, 0);
    auto* title = plainLabel(m_tutorial.title, 15, 700, titleColour(dark), false);
    title->setObjectName(QStringLiteral("tutorialTitle"));
    texts->addWidget(title);
    if (m_tutorial.description && !m_tutorial.description->isEmpty()) {
        auto* d = plainLabel(*m_tutorial.description, 13, 400, secondaryColour(dark));
        d->setMaximumHeight(36);
        texts->addWidget(d);
    }
    col->addLayout(texts);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    m_viewsButton = action(QStringLiteral("eye"), kGrey, {}, QStringLiteral("tutorialViews"));
    m_likeButton = action(QStringLiteral("thumb_up_outline"), kGrey, {}, QStringLiteral("tutorialLike"));
    m_dislikeButton
        = action(QStringLiteral("thumb_down_outline"), kGrey, {}, QStringLiteral("tutorialDislike"));
    m_commentsButton = action(QStringLiteral("comment"), kGrey, {}, QStringLiteral("tutorialComments"));
    row->addWidget(m_viewsButton);
    row->addWidget(m_likeButton);
    row->addWidget(m_dislikeButton);
    row->addStretch(1);
    row->addWidget(m_commentsButton);
    col->addLayout(row);
    connect(m_likeButton, &QPushButton::clicked, this, [this] { react(QStringLiteral("like")); });
    connect(m_dislikeButton, &QPushButton::clicked, this, [this] { react(QStringLiteral("dislike")); });
    connect(m_commentsButton, &QPushButton::clicked, this, &TutorialCard::openComments);
    refresh();
    if (m_screen.context().hasAuthToken)
        m_screen.context().hasAuthToken([this, alive = m_alive](bool signedIn) {
            if (*alive)
                m_signedIn = signedIn;
        });
}

TutorialCard::~TutorialCard() { *m_alive = false; }

void TutorialCard::refresh()
{
    const bool liked = m_reaction == QLatin1String("like");
    const bool disliked = m_reaction == QLatin1String("dislike");
    setAction(m_viewsButton, QStringLiteral("eye"), kGrey,
              m_views < 1 ? QString() : formatCompactCount(m_views));
    setAction(m_likeButton, liked ? QStringLiteral("thumb_up") : QStringLiteral("thumb_up_outline"),
              liked ? kOrange : kGrey, m_likes < 1 ? QString() : QString::number(m_likes));
    setAction(m_dislikeButton, disliked ? QStringLiteral("thumb_down") : QStringLiteral("thumb_down_outline"),
              disliked ? kRed : kGrey, {});
    setAction(m_commentsButton, QStringLiteral("comment"), kGrey,
              m_tutorial.commentsCount < 1 ? core::tr(QStringLiteral("manual.tut_comment"))
                                           : QString::number(m_tutorial.commentsCount));
}

void TutorialCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    registerView();
    m_screen.openPlayer(m_index);
}

void TutorialCard::registerView()
{
    m_screen.context().client.registerTutorialView(m_tutorial.id,
                                                   [this, alive = m_alive](std::optional<std::int64_t> v) {
                                                       if (*alive && v) {
                                                           m_views = *v;
                                                           refresh();
                                                       }
                                                   });
}

void TutorialCard::react(const QString& kind)
{
    if (m_busy)
        return;
    if (!m_signedIn) {
        m_screen.context().notify(this, core::tr(QStringLiteral("ui.login_toInteract")));
        return;
    }
    m_busy = true;
    m_screen.context().client.sendTutorialReaction(
        m_tutorial.id, kind, [this, alive = m_alive](std::optional<TutorialReaction> r) {
            if (!*alive)
                return;
            if (r) {
                m_reaction = r->userReaction;
                m_likes = r->likesCount;
            }
            m_busy = false;
            refresh();
        });
}

void TutorialCard::openComments()
{
    TutorialsClient& client = m_screen.context().client;
    const std::int64_t id = m_tutorial.id;
    auto notify = m_screen.context().notify;
    QPointer<TutorialsScreen> screen(&m_screen);
    auto* sheet = new TutorialCommentsSheet(
        [&client, id](auto done) { client.fetchTutorialComments(id, std::move(done)); }, m_signedIn,
        [&client, id](const QString& text, auto done) {
            client.postTutorialComment(id, text, std::move(done));
        },
        [notify, screen](TutorialCommentsSheet* s) {
            closeBottomSheet(s);
            if (screen)
                notify(screen, core::tr(QStringLiteral("ui.tl_loginToComment")));
        });
    showBottomSheet(&m_screen, sheet);
}

// ---------------------------------------------------------------- sheets

namespace {

// The dim layer under a sheet; a tap on it closes both.
class SheetLayer : public QWidget {
public:
    SheetLayer(QWidget* window, QWidget* sheet) : QWidget(window), m_sheet(sheet)
    {
        setObjectName(QStringLiteral("bottomSheetLayer"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#bottomSheetLayer { background: rgba(0,0,0,110); }"));
        sheet->setParent(this);
        window->installEventFilter(this);
        place();
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!m_sheet->geometry().contains(e->position().toPoint()))
            deleteLater();
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place()
    {
        setGeometry(parentWidget()->rect());
        const int h = static_cast<int>(height() * 0.55);
        m_sheet->setGeometry(0, height() - h, width(), h);
    }
    QWidget* m_sheet;
};

}  // namespace

QWidget* showBottomSheet(QWidget* host, QWidget* sheet)
{
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(sheet->styleSheet()
                         + QStringLiteral("#%1 { background: #16213E; border-top-left-radius: 20px; "
                                          "border-top-right-radius: 20px; }")
                               .arg(sheet->objectName()));
    auto* layer = new SheetLayer(host->window(), sheet);
    layer->show();
    layer->raise();
    return layer;
}

void closeBottomSheet(QWidget* sheet)
{
    if (sheet && sheet->parentWidget()
        && sheet->parentWidget()->objectName() == QLatin1String("bottomSheetLayer"))
        sheet->parentWidget()->deleteLater();
}

TutorialCommentsSheet::TutorialCommentsSheet(Load load, bool signedIn, Post post,
                                             std::function<void(TutorialCommentsSheet*)> signIn,
                                             QWidget* parent)
    : QFrame(parent), m_post(std::move(post)), m_signedIn(signedIn), m_signIn(std::move(signIn))
{
    setObjectName(QStringLiteral("tutorialCommentsSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(8);
    col->addWidget(plainLabel(core::tr(QStringLiteral("manual.tut_comments")), 15, 700, Qt::white));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("commentRows"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #commentRows { background: transparent; }"));
    m_list = new QVBoxLayout(rows);
    scroll->setWidget(rows);
    col->addWidget(scroll, 1);
    m_composer = new QWidget;
    col->addWidget(m_composer);
    rebuild();
    load([this, alive = m_alive](std::optional<std::vector<TutorialComment>> comments) {
        if (!*alive)
            return;
        m_loading = false;
        if (comments)
            m_comments = std::move(*comments);
        rebuild();
    });
}

TutorialCommentsSheet::~TutorialCommentsSheet() { *m_alive = false; }

void TutorialCommentsSheet::rebuild()
{
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor soft(255, 255, 255, 150);
    if (m_loading) {
        m_list->addWidget(plainLabel(QStringLiteral("…"), 24, 700, QColor::fromRgba(kManualOrange), false), 0,
                          Qt::AlignCenter);
    } else if (m_comments.empty()) {
        auto* none = plainLabel(core::tr(QStringLiteral("ui.tl_noComments")), 14, 400, soft);
        none->setObjectName(QStringLiteral("noComments"));
        none->setAlignment(Qt::AlignCenter);
        m_list->addWidget(none);
    } else {
        const AgeWords words{core::tr(QStringLiteral("manual.tut_minutesAgo")),
                             core::tr(QStringLiteral("manual.tut_hoursAgo")),
                             core::tr(QStringLiteral("manual.tut_daysAgo"))};
        for (const TutorialComment& c : m_comments) {
            auto* tile = new QWidget;
            tile->setObjectName(QStringLiteral("commentTile"));
            auto* row = new QHBoxLayout(tile);
            row->setContentsMargins(0, 6, 0, 6);
            const QString initial
                = c.displayName.isEmpty() ? QStringLiteral("?") : c.displayName.left(1).toUpper();
            auto* avatar = plainLabel(initial, 14, 700, Qt::white, false);
            avatar->setObjectName(QStringLiteral("commentAvatar"));
            avatar->setAlignment(Qt::AlignCenter);
            avatar->setFixedSize(32, 32);
            avatar->setStyleSheet(QStringLiteral("color: white; background: #F39C12; border-radius: 16px;"));
            row->addWidget(avatar, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            auto* head = new QHBoxLayout;
            head->addWidget(plainLabel(c.displayName, 13, 700, Qt::white, false));
            head->addWidget(plainLabel(relativeTimeLabel(c.createdAt, QDateTime::currentDateTimeUtc(), words),
                                       11, 400, soft, false));
            head->addStretch(1);
            texts->addLayout(head);
            auto* body = plainLabel(c.body, 13, 400, Qt::white);
            body->setObjectName(QStringLiteral("commentBody"));
            texts->addWidget(body);
            row->addLayout(texts, 1);
            m_list->addWidget(tile);
        }
    }
    m_list->addStretch(1);

    delete m_composer->layout();
    for (QWidget* w : m_composer->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
    m_field = nullptr;
    auto* row = new QHBoxLayout(m_composer);
    row->setContentsMargins(0, 0, 0, 0);
    if (m_sent) {
        row->addWidget(manualIcon(QStringLiteral("check_circle"), QColor(0x4C, 0xAF, 0x50), 20, m_composer));
        auto* done = plainLabel(core::tr(QStringLiteral("manual.tut_commentSent")), 13, 400, Qt::white, true,
                                m_composer);
        done->setObjectName(QStringLiteral("commentSent"));
        row->addWidget(done, 1);
        auto* again = new QPushButton(core::tr(QStringLiteral("manual.tut_writeAgain")), m_composer);
        again->setObjectName(QStringLiteral("writeAgain"));
        connect(again, &QPushButton::clicked, this, &TutorialCommentsSheet::writeAgain);
        row->addWidget(again);
    } else if (m_signedIn) {
        m_field = new QTextEdit(m_composer);
        m_field->setObjectName(QStringLiteral("commentField"));
        m_field->setAcceptRichText(false);
        m_field->setPlaceholderText(core::tr(QStringLiteral("ui.tl_writeComment")));
        m_field->setFixedHeight(64);
        row->addWidget(m_field, 1);
        auto* sendButton = new QPushButton(m_composer);
        sendButton->setObjectName(QStringLiteral("commentSend"));
        sendButton->setEnabled(!m_sending);
        sendButton->setIcon(manualIconPixmap(QStringLiteral("send"), QColor::fromRgba(kManualOrange), 22));
        sendButton->setFlat(true);
        connect(sendButton, &QPushButton::clicked, this, &TutorialCommentsSheet::send);
        row->addWidget(sendButton);
    } else {
        auto* box = new QPushButton(core::tr(QStringLiteral("ui.tl_loginToCommentShort")), m_composer);
        box->setObjectName(QStringLiteral("commentSignIn"));
        connect(box, &QPushButton::clicked, this, [this] {
            if (m_signIn)
                m_signIn(this);
        });
        row->addWidget(box, 1);
    }
}

void TutorialCommentsSheet::send()
{
    if (!m_field || m_sending)
        return;
    const QString text = m_field->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    m_sending = true;
    m_field->setReadOnly(true);
    m_post(text, [this, alive = m_alive, text](bool ok) {
        if (!*alive)
            return;
        m_sending = false;
        if (ok) {
            m_sent = true;
            rebuild();
        } else if (m_field) {
            m_field->setReadOnly(false);
        }
    });
}

void TutorialCommentsSheet::writeAgain()
{
    m_sent = false;
    rebuild();
}

}  // namespace dorvilex::manuals
