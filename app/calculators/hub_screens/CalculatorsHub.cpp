/*
 * Builds the hub page and turns clicks, taps and drags on it into calls on the model. rebuild lays
 * out the model's two sections, and buildCard gives frames and handles the names and properties
 * that eventFilter reads back to tell a tap from a drag. Marking, moving and resetting are each
 * followed by a rebuild, so card pointers must not be kept across them. Star clicks, taps and
 * drops act through a zero timer, which lets their own event finish first.
 */
#include "app/calculators/hub_screens/CalculatorsHub.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/SmallViews.h"

#include <QEasingCurve>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace dorvilex::calculators {
namespace {

QString t(const QString& key) { return core::tr(key); }
QString t(const char* key) { return core::tr(QString::fromLatin1(key)); }

// The built-in picture of a card whose own picture is missing.
QString fallbackIcon(const QString& id)
{
    static const std::map<QString, const char*> icons = {{"tolerances", "precision"},
                                                         {"geometries", "architecture"},
                                                         {"threading", "hardware"},
                                                         {"roughness", "waves"},
                                                         {"triangle", "triangle"}};
    const auto it = icons.find(id);
    return QStringLiteral("assets/icons/calculators/%1.svg")
        .arg(QLatin1String(it != icons.end() ? it->second : "gear"));
}

// A tool not there yet: its title and a note.
QWidget* comingSoon(const MetricCard& card)
{
    auto* page = new QWidget;
    ui::layOutPendingPage(page, t(card.titleKey));
    return page;
}

}  // namespace

MetricScreens& MetricScreens::instance()
{
    static MetricScreens screens;
    return screens;
}

bool MetricScreens::has(const QString& id) const
{
    const auto it = m_builders.find(id);
    // An id registered with an empty builder counts as not registered, so storing {} for an id
    // takes its screen away again.
    return it != m_builders.end() && it->second;
}

// has comes first because at would throw for an unknown id, and so would calling an empty
// std::function.
QWidget* MetricScreens::build(const QString& id) const { return has(id) ? m_builders.at(id)() : nullptr; }

CalculatorsHub::CalculatorsHub(core::PreferencesStore& preferences, FooterBuilder footer, QWidget* parent)
    : QWidget(parent), m_model(preferences), m_footer(std::move(footer))
{
    setObjectName(QStringLiteral("calculatorsHub"));
    // The preferences are in memory: read at once, no progress indicator lingers.
    m_model.loadPreferences();
    // rebuild is passed on as a callback and draws from the model, so the preferences have to be
    // loaded before this call.
    m_languageSub = buildColumnPage(this, [this] { rebuild(); });
}

// Makes the page's contents anew from the model. This also ends a drag, since new cards have their
// normal size and shadow and sit where the layout puts them.
void CalculatorsHub::rebuild()
{
    QVBoxLayout* column = clearColumnPage(this);
    const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(this));
    const auto [scroll, body, rows] = scrollingColumn(this, QMargins(20, 18, 20, 18), 8);
    auto* head = new QHBoxLayout;
    head->addWidget(
        calcLabel(t("calculator.metricTitleIso"), QStringLiteral("font-size: 28pt; font-weight: 700;"), body),
        1);
    auto* reset = new QPushButton(t("calculator.metricRipristinaOrdine"), body);
    reset->setObjectName(QStringLiteral("metricReset"));
    reset->setCursor(Qt::PointingHandCursor);
    reset->setIcon(QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/calculators/refresh.svg"),
                                             colors.primary, 18, devicePixelRatioF())));
    reset->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                        " font-weight: 600; padding: 6px 10px; }")
                             .arg(colors.primary.name()));
    connect(reset, &QPushButton::clicked, this, [this] { askReset(); });
    head->addWidget(reset, 0, Qt::AlignVCenter);
    rows->addLayout(head);
    rows->addWidget(calcLabel(t("calculator.metricHintDrag"),
                              QStringLiteral("font-size: 14pt; font-style: italic;"), body));
    rows->addSpacing(8);

    const std::vector<MetricCard> favorites = m_model.favoriteCards();
    const std::vector<MetricCard> others = m_model.otherCards();
    const auto sectionHeader = [&](const char* icon, const QColor& color, const char* key) {
        auto* line = new QHBoxLayout;
        line->addWidget(new ui::AssetIcon(QString::fromLatin1(icon), color, 18, body));
        line->addWidget(calcLabel(t(key),
                                  QStringLiteral("font-size: 16pt; font-weight: 700; letter-spacing: 0.5px;"),
                                  body),
                        1);
        rows->addLayout(line);
    };
    if (!favorites.empty()) {
        sectionHeader("assets/icons/calculators/star.svg", QColor(0xFF, 0xC1, 0x07),
                      "calculator.metricPreferiti");
        rows->addWidget(buildSection(true, favorites, body));
        rows->addSpacing(16);
    }
    if (!others.empty()) {
        sectionHeader("assets/icons/calculators/grid.svg", ui::qcolor(ui::paletteOf(this).textSecondary()),
                      "calculator.metricAltre");
        rows->addWidget(buildSection(false, others, body));
    }
    placeScrollingColumn(column, {scroll, body, rows}, m_footer, this);
}

// Stacks the cards in a layout that holds nothing but cards, in the order given. The layout index
// of a card is therefore its index within the section, which is what eventFilter passes to
// moveCard; a heading or spacer added here would shift those indices.
QWidget* CalculatorsHub::buildSection(bool favorites, const std::vector<MetricCard>& cards, QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(favorites ? QStringLiteral("metricFavorites") : QStringLiteral("metricOthers"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const MetricCard& card : cards)
        column->addWidget(buildCard(card, favorites, section));
    return section;
}

// Builds one card: handle, picture, texts and star in a row. The parent chain of handle, frame and
// section matters, because eventFilter climbs it to find the card and its layout.
QWidget* CalculatorsHub::buildCard(const MetricCard& card, bool favorite, QWidget* parent)
{
    const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(this));
    const QColor accent = ui::qcolor(card.color);
    auto* frame = new QFrame(parent);
    frame->setObjectName((favorite ? QStringLiteral("fav_") : QStringLiteral("other_")) + card.id);
    frame->setCursor(Qt::PointingHandCursor);
    frame->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(frame->objectName(), colors.cardBackground.name(), colors.cardBorder.name()));
    // Blur 6, offset 1 and alpha 40 are also the values at which liftCard starts, so changing them
    // here alone would make the shadow jump on a press.
    auto* shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 40));
    frame->setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    auto* handle = new ui::AssetIcon(QStringLiteral("assets/icons/calculators/drag_handle.svg"),
                                     ui::qcolor(ui::paletteOf(this).textMuted()), 22, frame);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setCursor(Qt::SizeVerCursor);
    handle->setProperty("cardId", card.id);
    handle->setProperty("favorite", favorite);
    handle->installEventFilter(this);
    row->addWidget(handle);
    auto* tile = new QLabel(frame);
    tile->setFixedSize(60, 60);
    tile->setAlignment(Qt::AlignCenter);
    QColor fill = accent;
    fill.setAlphaF(0.10f);
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px; border: none;").arg(cssColor(fill)));
    const QString picture
        = QFile::exists(ui::assetFile(card.iconAsset)) ? card.iconAsset : fallbackIcon(card.id);
    tile->setPixmap(ui::assetIconPixmap(picture, accent, 36, devicePixelRatioF()));
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(calcLabel(t(card.titleKey),
                               QStringLiteral("font-size: 18pt; font-weight: 700; border: none;"), frame));
    QLabel* subtitle = calcLabel(t(card.subtitleKey),
                                 QStringLiteral("font-size: 14pt; border: none; color: %1;")
                                     .arg(cssColor(ui::paletteOf(this).textSecondary())),
                                 frame);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    auto* star = new QToolButton(frame);
    star->setObjectName(QStringLiteral("star"));
    star->setAutoRaise(true);
    star->setCursor(Qt::PointingHandCursor);
    star->setIconSize(QSize(24, 24));
    star->setIcon(QIcon(ui::assetIconPixmap(
        favorite ? QStringLiteral("assets/icons/calculators/star.svg")
                 : QStringLiteral("assets/icons/calculators/star_outline.svg"),
        favorite ? QColor(0xFF, 0xC1, 0x07) : QColor(0x9E, 0x9E, 0x9E), 24, devicePixelRatioF())));
    // The lambdas outlive this call, and card refers to an element of a local vector in rebuild,
    // so the id is copied.
    const QString id = card.id;
    // The toggle rebuilds the page, this star included, so it waits until the click has been
    // delivered. With `this` as the timer's context, the call is dropped if the page is gone by
    // then.
    connect(star, &QToolButton::clicked, this,
            [this, id] { QTimer::singleShot(0, this, [this, id] { toggleFavorite(id); }); });
    row->addWidget(star);
    frame->setProperty("cardId", id);
    frame->installEventFilter(this);
    return frame;
}

// Handles the mouse for the card frames and their drag handles, told apart by object name. On a
// frame, a left release inside it opens the card; on a handle, press, move and release carry out
// the drag. Returning true stops the event here.
bool CalculatorsHub::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QWidget::eventFilter(watched, event);
    const bool isHandle = widget->objectName() == QLatin1String("dragHandle");
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    if (!isHandle) {
        // A tap on the card, away from its star and handle, opens its tool.
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
            && widget->rect().contains(mouse->position().toPoint())) {
            const QString id = widget->property("cardId").toString();
            QTimer::singleShot(0, this, [this, id] { openCard(id); });
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    QWidget* card = widget->parentWidget();
    QWidget* section = card ? card->parentWidget() : nullptr;
    if (!section)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // m_dragged must be set before liftCard runs, because the animation leaves alone a card
        // that is not the dragged one.
        m_dragged = card;
        m_dragStart = mouse->globalPosition().toPoint();
        m_dragFavorites = widget->property("favorite").toBool();
        m_dragFrom = section->layout()->indexOf(card);
        card->raise();
        liftCard(card);
        return true;
    }
    case QEvent::MouseMove:
        // The comma puts both the move and the new m_dragStart under the if. Each event adds the
        // distance since the last one: from 500, events at 510 and 525 shift the card by 10 and
        // then 15. Global positions are needed because the handle travels with the card, which
        // changes its local coordinates.
        if (m_dragged)
            m_dragged->move(m_dragged->x(),
                            m_dragged->y() + (mouse->globalPosition().toPoint().y() - m_dragStart.y())),
                m_dragStart = mouse->globalPosition().toPoint();
        return true;
    case QEvent::MouseButtonRelease: {
        if (!m_dragged)
            return true;
        // The new place: after every card whose middle the dragged card's middle passed.
        const int middle = m_dragged->geometry().center().y();
        // The dragged card is left out of the count, so `to` is its index once it has been taken
        // out, as moveInSection expects, and stays between 0 and the section size minus one. If
        // the first of five cards is dropped 1.6 places lower, only the second card's middle is
        // above it and `to` is 1.
        int to = 0;
        auto* column = static_cast<QVBoxLayout*>(section->layout());
        for (int i = 0; i < column->count(); ++i) {
            QWidget* other = column->itemAt(i)->widget();
            if (other && other != m_dragged && other->geometry().center().y() < middle)
                ++to;
        }
        const int from = m_dragFrom;
        const bool favorites = m_dragFavorites;
        // From here on the lift's slot ignores the card. m_lift may already be null, as the
        // animation deletes itself after its 200 ms.
        m_dragged.clear();
        if (m_lift)
            m_lift->stop();
        // Queued even when from equals to: the model then changes nothing, but the rebuild puts
        // the card back in its place at its normal size.
        QTimer::singleShot(0, this, [this, favorites, from, to] { moveCard(favorites, from, to); });
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CalculatorsHub::liftCard(QWidget* card)
{
    if (m_lift)
        m_lift->stop();
    // Sizes are worked out from the resting size, not the current one, so the growth does not
    // compound from step to step: 600 by 80 ends at 630 by 84.
    m_liftBase = card->size();
    auto* lift = new QVariantAnimation(this);
    m_lift = lift;
    lift->setDuration(200);
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    lift->setEasingCurve(easeInOut);
    lift->setStartValue(0.0);
    lift->setEndValue(1.0);
    // The guarded pointer turns null if the card is deleted while the animation still runs.
    const QPointer<QWidget> lifted(card);
    connect(lift, &QVariantAnimation::valueChanged, this, [this, lifted](const QVariant& value) {
        if (!lifted || lifted != m_dragged)
            return;
        const double t = value.toDouble();
        // Elevation 0 to 8 as a shadow that spreads and drops further.
        if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(lifted->graphicsEffect())) {
            // At t = 0 these are the card's resting values; at t = 1 they reach blur 24, offset 8
            // and alpha 90.
            shadow->setBlurRadius(6 + 18 * t);
            shadow->setOffset(0, 1 + 7 * t);
            shadow->setColor(QColor(0, 0, 0, qRound(40 + 50 * t)));
        }
        const double scale = 1.0 + 0.05 * t;
        // The centre is read afresh each time, so the card grows around the place the drag has
        // brought it to instead of jumping back to where it was pressed.
        const QPoint centre = lifted->geometry().center();
        QRect grown(QPoint(0, 0),
                    QSize(qRound(m_liftBase.width() * scale), qRound(m_liftBase.height() * scale)));
        grown.moveCenter(centre);
        lifted->setGeometry(grown);
    });
    lift->start(QAbstractAnimation::DeleteWhenStopped);
}

void CalculatorsHub::moveCard(bool favorites, int from, int to)
{
    m_model.moveInSection(favorites, from, to);
    rebuild();
}

void CalculatorsHub::toggleFavorite(const QString& id)
{
    m_model.toggleFavorite(id);
    rebuild();
}

// Asks the registry for a screen first and falls back to the notice if the id belongs to a hub
// card. An id known to neither pushes nothing. The pushed page is named after the id, such as
// "metric/triangle".
void CalculatorsHub::openCard(const QString& id)
{
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav)
        return;
    QWidget* screen = MetricScreens::instance().build(id);
    if (!screen)
        for (const MetricCard& card : m_model.cards())
            if (card.id == id)
                screen = comingSoon(card);
    if (screen)
        nav->push(screen, QStringLiteral("metric/") + id);
}

void CalculatorsHub::askReset()
{
    // The answer comes after this method has returned, possibly when the page is gone, so the
    // callback holds a guarded pointer rather than `this`.
    QPointer<CalculatorsHub> self = this;
    showCalcDialog(this, t("calculator.metricRipristinaOrdine"), t("calculator.metricConfermaReset"),
                   {{t("calculator.metricAnnulla"), QColor(), {}},
                    {t("calculator.metricRipristina"), QColor(0xF4, 0x43, 0x36), [self] {
                         if (!self)
                             return;
                         self->m_model.resetOrder();
                         self->rebuild();
                         ui::showTopToast(self, t("calculator.metricOrdineRipristinato"));
                     }}});
}

}  // namespace dorvilex::calculators
