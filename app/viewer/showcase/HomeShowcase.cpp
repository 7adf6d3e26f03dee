#include "app/viewer/showcase/HomeShowcase.h"

#include "app/core/i18n/LanguageTexts.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/viewer/web/ViewerViews.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace dorvilex::viewer {

namespace {

const QColor kBackground(0x07, 0x0d, 0x1a);

// Letter spacing breaks the joined letters of Arabic script.
QString spacing(double px)
{
    return QApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("0px")
                                                              : QString::number(px) + QStringLiteral("px");
}
const QColor kBlue(0x60, 0xa5, 0xfa);

// The transparent-to-background strip at an edge of the showcase.
class EdgeFade : public QWidget {
public:
    EdgeFade(bool left, QWidget* parent) : QWidget(parent), m_left(left)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(m_left ? QPointF(0, 0) : QPointF(width(), 0),
                          m_left ? QPointF(width(), 0) : QPointF(0, 0));
        g.setColorAt(0, kBackground);
        QColor clear = kBackground;
        clear.setAlpha(0);
        g.setColorAt(1, clear);
        p.fillRect(rect(), g);
    }

private:
    bool m_left;
};

// A round arrow button with a drawn chevron: faint when disabled, blue when
// enabled and bright under the pointer.
class ArrowButton : public QPushButton {
public:
    // `left`: the chevron points left (the arrow sits at the left edge).
    ArrowButton(bool left, const QString& name, QWidget* parent) : QPushButton(parent), m_left(left)
    {
        setFixedSize(40, 40);
        setFlat(true);
        setAttribute(Qt::WA_Hover);
        setObjectName(name);
        setLayoutDirection(Qt::LeftToRight);
    }
    void setPointsLeft(bool left)
    {
        m_left = left;
        update();
    }
    bool pointsLeft() const { return m_left; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal alpha = !isEnabled() ? 0.15 : underMouse() ? 1.0 : 0.75;
        QColor c = isEnabled() && underMouse() ? QColor(0x93, 0xc5, 0xfd) : QColor(0x3b, 0x82, 0xf6);
        c.setAlphaF(alpha);
        QColor fill(0x0f, 0x18, 0x29);
        fill.setAlphaF(0.7);
        p.setBrush(fill);
        p.setPen(QPen(c, 1));
        p.drawEllipse(QRectF(0.5, 0.5, 39, 39));
        QPen chevron(c, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(chevron);
        const qreal dx = m_left ? 3 : -3;
        QPainterPath path;
        path.moveTo(20 + dx, 12);
        path.lineTo(20 - dx, 20);
        path.lineTo(20 + dx, 28);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

private:
    bool m_left;
};

// Figures, units and codes ("500 mm", "X · Y · Z") as one left-to-right run
// inside a right-to-left line; a translated text keeps its own direction.
QString readingRun(const QString& text, bool rightToLeft)
{
    if (!rightToLeft || text.isRightToLeft())
        return text;
    return QChar(0x2066) + text + QChar(0x2069);
}

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}

}  // namespace

namespace {

std::vector<const MachineViewer*> machinesOf(const MachineViewers& machines)
{
    std::vector<const MachineViewer*> out;
    for (const MachineViewer& m : machines.machines())
        out.push_back(&m);
    return out;
}

std::vector<ShowcaseEntry> entriesOf(const std::vector<const MachineViewer*>& machines)
{
    std::vector<ShowcaseEntry> e;
    const Translate translate = [](const QString& key) { return core::tr(key); };
    for (const MachineViewer* m : machines) {
        ShowcaseCard card = m->card ? m->card(translate) : ShowcaseCard{};
        e.push_back({m, std::move(card.title), std::move(card.subtitle), std::move(card.modelLabel),
                     std::move(card.facts)});
    }
    return e;
}

}  // namespace

std::vector<ShowcaseEntry> showcaseEntries(const MachineViewers& machines)
{
    return entriesOf(machinesOf(machines));
}

HomeShowcase::HomeShowcase(ViewerContext& context, StartMachine start, QWidget* parent)
    : HomeShowcase(context, MachineViewers::instance(), std::move(start), parent)
{
}

HomeShowcase::HomeShowcase(ViewerContext& context, const MachineViewers& machines, StartMachine start,
                           QWidget* parent)
    : QWidget(parent),
      m_ctx(context),
      m_start(std::move(start)),
      m_machines(machinesOf(machines)),
      m_carousel(
          context.clock, context.settings.hardware, [this] { sync(); }, static_cast<int>(m_machines.size()))
{
    const std::size_t n = m_machines.size();
    m_slots.assign(n, nullptr);
    m_viewers.assign(n, nullptr);
    m_factPanels.assign(n, nullptr);
    m_titles.assign(n, nullptr);
    m_dots.assign(n, nullptr);
    setObjectName(QStringLiteral("homeShowcase"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#homeShowcase { background-color: %1; }").arg(kBackground.name()));
    setMinimumSize(400, 320);

    m_viewerLayer = new QWidget(this);
    m_stack = new QStackedLayout(m_viewerLayer);
    m_stack->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < entryCount(); ++i) {
        m_slots[std::size_t(i)] = new QWidget(m_viewerLayer);
        auto* l = new QVBoxLayout(m_slots[std::size_t(i)]);
        l->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(m_slots[std::size_t(i)]);
    }
    m_fadeLeft = new EdgeFade(true, this);
    m_fadeRight = new EdgeFade(false, this);

    m_factsLayer = new QWidget(this);
    m_factsLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLayer = new QWidget(this);
    m_titleLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_back = new ArrowButton(true, QStringLiteral("showcaseBack"), this);
    m_forward = new ArrowButton(false, QStringLiteral("showcaseForward"), this);
    connect(m_back, &QPushButton::clicked, this, [this] { m_carousel.back(); });
    connect(m_forward, &QPushButton::clicked, this, [this] { m_carousel.forward(); });

    m_bottom = new QWidget(this);
    auto* column = new QVBoxLayout(m_bottom);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(62);  // the title captions sit above, in their own layer
    column->addSpacing(10);
    // The dots run in the reading direction, as the arrows and the slides do.
    auto* dotRow = new QWidget(m_bottom);
    dotRow->setObjectName(QStringLiteral("showcaseDots"));
    auto* dots = new QHBoxLayout(dotRow);
    dots->setContentsMargins(0, 0, 0, 0);
    dots->setSpacing(0);
    dots->addStretch(1);
    for (int i = 0; i < entryCount(); ++i) {
        auto* d = new QWidget(dotRow);
        d->setObjectName(QStringLiteral("showcaseDot%1").arg(i));
        d->setAttribute(Qt::WA_StyledBackground);
        d->setFixedHeight(6);
        dots->addSpacing(3);
        dots->addWidget(d);
        dots->addSpacing(3);
        m_dots[std::size_t(i)] = d;
    }
    dots->addStretch(1);
    column->addWidget(dotRow);
    column->addSpacing(12);
    m_startButton = new QPushButton(m_bottom);
    m_startButton->setObjectName(QStringLiteral("showcaseStart"));
    m_startButton->setCursor(Qt::PointingHandCursor);
    m_startButton->setStyleSheet(QStringLiteral(
        "QPushButton#showcaseStart { color: white; font-size: 13px; font-weight: 600;"
        " padding: 8px 24px; border: none; border-radius: 16px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3b82f6, stop:1 #6366f1); }"
        "QPushButton#showcaseStart:hover { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
        " stop:0 #60a5fa, stop:1 #818cf8); }"));
    auto* glow = new QGraphicsDropShadowEffect(m_startButton);
    glow->setColor(QColor(59, 130, 246, 110));
    glow->setBlurRadius(18);
    glow->setOffset(0, 4);
    m_startButton->setGraphicsEffect(glow);
    connect(m_startButton, &QPushButton::clicked, this, [this] { startShowcaseMachine(); });
    column->addWidget(m_startButton, 0, Qt::AlignHCenter);

    rebuildCaptions();
    // The captions follow a switch of language (and with it of direction) at once.
    m_languageSub = std::make_unique<core::LanguageTexts>([this] { rebuildCaptions(); });
}

// The captions and the start button in the current language, and the whole
// showcase in its reading direction. Read right to left it mirrors: the next
// machine comes from the left, the arrows swap sides, the facts panel stands
// at the right.
void HomeShowcase::rebuildCaptions()
{
    m_rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_carousel.setRightToLeft(m_rightToLeft);
    static_cast<ArrowButton*>(m_back)->setPointsLeft(!m_rightToLeft);
    static_cast<ArrowButton*>(m_forward)->setPointsLeft(m_rightToLeft);
    m_entries = entriesOf(m_machines);
    for (int i = 0; i < entryCount(); ++i) {
        delete m_factPanels[std::size_t(i)];
        delete m_titles[std::size_t(i)];
        m_factPanels[std::size_t(i)] = makeFactsPanel(i);
        m_titles[std::size_t(i)] = makeTitle(i);
    }
    m_startButton->setText(QStringLiteral("▶  ") + core::tr(QStringLiteral("ui.hs_start")));
    m_builtRightToLeft = m_rightToLeft;
    placeLayers();
    sync();
}

void HomeShowcase::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange && m_startButton
        && (layoutDirection() == Qt::RightToLeft) != m_builtRightToLeft)
        rebuildCaptions();
}

HomeShowcase::~HomeShowcase()
{
    for (auto*& v : m_viewers) {
        delete v;
        v = nullptr;
    }
}

QWidget* HomeShowcase::makeFactsPanel(int i)
{
    const ShowcaseEntry& e = m_entries[std::size_t(i)];
    auto* panel = new QWidget(m_factsLayer);
    panel->setObjectName(QStringLiteral("showcaseFacts%1").arg(i));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setFixedWidth(250);
    panel->setStyleSheet(QStringLiteral("#showcaseFacts%1 { background-color: rgba(15, 24, 41, 209);"
                                        " border: 1px solid #1e2d45; border-radius: 10px; }"
                                        "QLabel { background: transparent; border: none; }")
                             .arg(i));
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(16);
    shadow->setColor(QColor(0, 0, 0, 120));
    shadow->setOffset(0, 3);
    panel->setGraphicsEffect(shadow);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(0);
    auto* model = new QLabel(readingRun(e.modelLabel.toUpper(), m_rightToLeft), panel);
    model->setTextFormat(Qt::PlainText);
    model->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: bold; letter-spacing: %2;")
                             .arg(kBlue.name(), spacing(1)));
    col->addWidget(model);
    col->addSpacing(8);
    auto* line = new QWidget(panel);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background-color: #1e2d45;"));
    col->addWidget(line);
    col->addSpacing(8);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 6);
    int row = 0;
    for (const auto& [label, value] : e.facts) {
        auto* l = new QLabel(label, panel);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 140); font-size: 11px;"));
        auto* v = new QLabel(readingRun(value, m_rightToLeft), panel);
        v->setTextFormat(Qt::PlainText);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setWordWrap(true);
        v->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 600;").arg(kBlue.name()));
        grid->addWidget(l, row, 0);
        grid->addWidget(v, row, 1);
        ++row;
    }
    col->addLayout(grid);
    panel->adjustSize();
    return panel;
}

QWidget* HomeShowcase::makeTitle(int i)
{
    const ShowcaseEntry& e = m_entries[std::size_t(i)];
    auto* block = new QWidget(m_titleLayer);
    block->setObjectName(QStringLiteral("showcaseTitle%1").arg(i));
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* title = new QLabel(e.title, block);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(
        QStringLiteral("color: white; font-size: 16px; font-weight: bold; letter-spacing: %1;")
            .arg(spacing(2)));
    auto* sub = new QLabel(e.subtitle, block);
    sub->setTextFormat(Qt::PlainText);
    sub->setAlignment(Qt::AlignCenter);
    sub->setStyleSheet(
        QStringLiteral("color: #94a3b8; font-size: 11px; letter-spacing: %1;").arg(spacing(0.5)));
    col->addWidget(title);
    col->addWidget(sub);
    return block;
}

void HomeShowcase::sync()
{
    const std::set<int> live = m_carousel.liveIndexes();
    for (int i = 0; i < entryCount(); ++i) {
        auto& v = m_viewers[std::size_t(i)];
        const bool wanted = live.count(i) > 0;
        if (wanted && !v) {
            v = new ShowcaseViewerView(*m_machines[std::size_t(i)], m_ctx, m_carousel.handle(i),
                                       m_carousel.paused(i), m_slots[std::size_t(i)]);
            m_slots[std::size_t(i)]->layout()->addWidget(v);
        } else if (!wanted && v) {
            delete v;
            v = nullptr;
        }
        if (v)
            v->setPaused(m_carousel.paused(i));
    }
    if (entryCount() > 0)
        m_stack->setCurrentIndex(m_carousel.index());
    m_back->setEnabled(m_carousel.canGoBack());
    m_forward->setEnabled(m_carousel.canGoForward());
    m_back->setCursor(m_back->isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_forward->setCursor(m_forward->isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    for (int i = 0; i < entryCount(); ++i) {
        const bool current = i == m_carousel.index();
        m_dots[std::size_t(i)]->setFixedWidth(current ? 18 : 6);
        m_dots[std::size_t(i)]->setStyleSheet(
            QStringLiteral("border-radius: 3px; background-color: %1;").arg(current ? "#3b82f6" : "#1e3a5f"));
    }
    layoutCaptions(true);
}

void HomeShowcase::layoutCaptions(bool animate)
{
    const int W = width() > 0 ? width() : 1200;
    const int dir = m_carousel.slideDirection();
    const int phase = m_carousel.slidePhase();
    const int current = m_carousel.incomingIndex().value_or(m_carousel.index());
    const std::optional<int> out = m_carousel.outgoingIndex();
    const bool phaseChanged = phase != m_lastPhase;
    m_lastPhase = phase;

    auto place = [&](QWidget* caption, QPoint base, double factor, int x, bool shown,
                     const QEasingCurve& curve, int ms, bool fresh) {
        caption->setVisible(shown);
        if (!shown)
            return;
        const int width = caption->width();
        const QPoint target = base + QPoint(int(x * factor * width), 0);
        auto* running = caption->findChild<QPropertyAnimation*>(QStringLiteral("slide"));
        if (running)
            running->stop();
        if (!animate || fresh || !phaseChanged || target == caption->pos()) {
            if (fresh || !animate || !phaseChanged)
                caption->move(target);
            return;
        }
        auto* a = new QPropertyAnimation(caption, "pos", caption);
        a->setObjectName(QStringLiteral("slide"));
        a->setDuration(ms);
        a->setEasingCurve(curve);
        a->setEndValue(target);
        a->start(QAbstractAnimation::DeleteWhenStopped);
    };
    const QEasingCurve in = bezier(0.55, 0.055, 0.675, 0.19);
    const QEasingCurve outCurve = bezier(0.215, 0.61, 0.355, 1.0);
    const double factsFactor = (W + 40) / 250.0;
    for (int i = 0; i < entryCount(); ++i) {
        QWidget* panel = m_factPanels[std::size_t(i)];
        QWidget* title = m_titles[std::size_t(i)];
        title->setFixedWidth(std::max(0, W - 120));
        const bool isOut = out && *out != current && *out == i;
        const bool isCurrent = i == current;
        const bool wasHidden = !panel->isVisible();
        if (isOut) {
            const int x = phase < 1 ? 0 : -dir;
            place(panel, m_factsBase, factsFactor, x, true, in, 520, false);
            place(title, m_titleBase, 1.15, x, true, in, 520, false);
        } else if (isCurrent) {
            const int x = phase == 1 ? dir : 0;
            place(panel, m_factsBase, factsFactor, x, true, outCurve, 640, wasHidden);
            place(title, m_titleBase, 1.15, x, true, outCurve, 640, wasHidden);
        } else {
            panel->hide();
            title->hide();
        }
    }
}

void HomeShowcase::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeLayers();
}

void HomeShowcase::placeLayers()
{
    const int W = width(), H = height();
    m_viewerLayer->setGeometry(rect());
    m_fadeLeft->setGeometry(0, 0, 140, H);
    m_fadeRight->setGeometry(W - 140, 0, 140, H);
    // Both caption layers cover the showcase, which clips them at its edges only.
    m_factsLayer->setGeometry(rect());
    for (QWidget* s : m_factPanels)
        s->adjustSize();
    // 20 px from the top and from the side the line starts at.
    const int factsWidth = m_factPanels.empty() ? 250 : m_factPanels[0]->width();
    m_factsBase = QPoint(m_rightToLeft ? W - 20 - factsWidth : 20, 20);
    QPushButton* leftArrow = m_rightToLeft ? m_forward : m_back;
    QPushButton* rightArrow = m_rightToLeft ? m_back : m_forward;
    leftArrow->move(12, (H - 40) / 2);
    rightArrow->move(W - 52, (H - 40) / 2);
    m_bottom->setGeometry(60, 0, W - 120, 0);
    m_bottom->adjustSize();
    const int bh = m_bottom->sizeHint().height();
    m_bottom->setGeometry(60, H - 20 - bh, W - 120, bh);
    m_titleLayer->setGeometry(rect());
    m_titleBase = QPoint(60, H - 20 - bh);
    for (QWidget* t : m_titles)
        t->adjustSize();
    for (QWidget* w :
         {static_cast<QWidget*>(m_fadeLeft), static_cast<QWidget*>(m_fadeRight), m_factsLayer, m_titleLayer,
          static_cast<QWidget*>(m_back), static_cast<QWidget*>(m_forward), m_bottom})
        w->raise();
    layoutCaptions(false);
}

void HomeShowcase::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    followRoutes();
}

void HomeShowcase::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    m_carousel.setCoveredByRoute(true);
}

// A route over the home page (the sign-in page, a dialog, a simulator) pauses
// every viewer; the navigator that holds the showcase tells when one comes or goes.
void HomeShowcase::followRoutes()
{
    ui::Navigator* nav = ui::Navigator::of(this);
    if (nav != m_navigator) {
        if (m_navigator)
            disconnect(m_navigator, nullptr, this, nullptr);
        m_navigator = nav;
        if (nav)
            connect(nav, &ui::Navigator::routesChanged, this, [this] { updateCovered(); });
    }
    updateCovered();
}

void HomeShowcase::updateCovered()
{
    const bool onTop = !m_navigator || m_navigator->indexOfRouteHolding(this) == m_navigator->depth() - 1;
    m_carousel.setCoveredByRoute(!isVisible() || !onTop);
}

void HomeShowcase::startShowcaseMachine()
{
    if (m_start && m_carousel.index() < static_cast<int>(m_entries.size()))
        m_start(*m_entries[std::size_t(m_carousel.index())].machine);
}

}  // namespace dorvilex::viewer
