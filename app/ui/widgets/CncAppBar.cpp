#include "app/ui/widgets/CncAppBar.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvilex::ui {

HeaderHooks& headerHooks()
{
    static HeaderHooks hooks;
    return hooks;
}

void HeaderHooks::addSimulator(Simulator simulator)
{
    for (Simulator& s : simulators)
        if (s.id == simulator.id) {
            s = std::move(simulator);
            return;
        }
    simulators.push_back(std::move(simulator));
}

const HeaderHooks::Simulator* HeaderHooks::simulator(const QString& id) const
{
    for (const Simulator& s : simulators)
        if (s.id == id)
            return &s;
    return nullptr;
}

namespace {

const QColor kAccent("#F39C12");
const QColor kDevOrange("#FF9800");

struct EntryDef {
    const char* id;
    const char* labelKey;
    const char* asset;
    bool selectable;
};

// Left to right, the registered machines' entries after the home; the Debug
// entry follows in developer mode.
constexpr EntryDef kLeadingEntries[] = {
    {"search", "appheader.ricerca", "assets/icons/navbar/search.svg", false},
    {"home", "appheader.home", "assets/icons/navbar/home.svg", false},
};
constexpr EntryDef kEntries[] = {
    {"calculator", "appheader.parametri", "assets/icons/navbar/params.svg", true},
    {"converter", "appheader.convertitore", "assets/icons/navbar/converter.svg", true},
    {"metric", "appheader.metrica", "assets/icons/navbar/metric.svg", true},
    {"user_manual", "appheader.manuale", "assets/icons/navbar/manual.svg", true},
    {"support", "appheader.supporto", "assets/icons/navbar/support.svg", true},
    {"premium", "appheader.account", "assets/icons/navbar/account.svg", true},
};

}  // namespace

CncHeaderButton::CncHeaderButton(QString id, QString iconAsset, QString label, std::optional<QColor> color,
                                 bool selected, QWidget* parent)
    : QAbstractButton(parent),
      m_id(std::move(id)),
      m_iconAsset(std::move(iconAsset)),
      m_color(std::move(color)),
      m_selected(selected)
{
    setObjectName(QStringLiteral("headerEntry_") + (m_id.isEmpty() ? QStringLiteral("debug") : m_id));
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    if (m_id == QLatin1String("support") && headerHooks().supportBadge)
        headerHooks().supportBadge(this, [this] { return iconRect(); });
}

QColor CncHeaderButton::iconColor() const
{
    if (m_selected)
        return kAccent;
    return m_color.value_or(QColor(Qt::white));
}

void CncHeaderButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    // The label shows below the entry after 100 ms of hovering.
    QTimer::singleShot(100, this, [this] {
        if (m_hovered)
            QToolTip::showText(mapToGlobal(QPoint(0, height() + 4)), toolTip(), this);
    });
    QAbstractButton::enterEvent(event);
}

void CncHeaderButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    QToolTip::hideText();
    update();
    QAbstractButton::leaveEvent(event);
}

void CncHeaderButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect().adjusted(2, 2, -2, -2);
    QPainterPath box;
    box.addRoundedRect(r, 8, 8);
    if (m_selected) {
        QColor fill = kAccent;
        fill.setAlphaF(0.15f);
        p.fillPath(box, fill);
        p.save();
        p.setClipPath(box);
        p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2), kAccent);
        p.restore();
    } else if (m_hovered) {
        p.fillPath(box, QColor(255, 255, 255, isDarkView(this) ? 31 : 51));
    }
    const QPixmap icon = assetIconPixmap(m_iconAsset, iconColor(), 20, devicePixelRatioF());
    p.drawPixmap(iconRect().topLeft(), icon);
}

CncAppBar::CncAppBar(Config config, core::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("cncAppBar"));
    // loadHeaderState: each bar reads the flag once, when it is created.
    m_developerMode
        = m_config.preferences
          && m_config.preferences->getBool(QStringLiteral("developer_mode_enabled")).value_or(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_barRow = new QWidget(this);
    m_barRow->setFixedHeight(kHeight);
    column->addWidget(m_barRow);
    if (m_config.bottom)
        column->addWidget(m_config.bottom);

    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { rebuild(); });
    rebuild();
}

CncAppBar::~CncAppBar() = default;

int CncAppBar::preferredHeight() const
{
    if (!m_config.bottom)
        return kHeight;
    return kHeight + std::max({m_config.bottom->sizeHint().height(), m_config.bottom->minimumHeight(), 0});
}

QSize CncAppBar::sizeHint() const { return {QWIDGETSIZE_MAX, preferredHeight()}; }

void CncAppBar::showEvent(QShowEvent* event)
{
    if (auto* theme = findProvider<ThemeProvider>(this))
        m_themeSub = core::Subscription(*theme, [this] { rebuild(); });
    QWidget::showEvent(event);
}

void CncAppBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), kHeight), isDarkView(this) ? QColor("#212121") : QColor("#1976D2"));
}

std::vector<CncHeaderButton*> CncAppBar::entries() const
{
    std::vector<CncHeaderButton*> out;
    for (auto* b : m_barRow->findChildren<CncHeaderButton*>())
        out.push_back(b);
    return out;
}

void CncAppBar::rebuild()
{
    delete m_barRow->layout();
    // Later, not now: the logo that asked for this rebuild is still emitting its click.
    for (auto* child : m_barRow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    auto* row = new QHBoxLayout(m_barRow);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(4);

    if (m_config.showBack) {
        auto* back = new QToolButton(m_barRow);
        back->setObjectName(QStringLiteral("appBarBack"));
        back->setAutoRaise(true);
        back->setIcon(QIcon(assetIconPixmap(layoutDirection() == Qt::RightToLeft
                                                ? "assets/icons/common/arrow_forward.svg"
                                                : "assets/icons/common/arrow_back.svg",
                                            Qt::white, 22, devicePixelRatioF())));
        back->setIconSize(QSize(22, 22));
        back->setToolTip(core::tr("common.back"));
        connect(back, &QToolButton::clicked, this, [this] {
            if (auto* nav = Navigator::of(this))
                nav->pop();
        });
        row->addWidget(back);
    }

    auto* logo = new QToolButton(m_barRow);
    logo->setObjectName(QStringLiteral("appBarLogo"));
    logo->setAutoRaise(true);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setIconSize(QSize(44, 44));
    const QPixmap logoPix(assetFile("assets/images/logo.png"));
    if (!logoPix.isNull())
        logo->setIcon(QIcon(logoPix));
    else
        logo->setIcon(
            QIcon(assetIconPixmap("assets/icons/navbar/lathe.svg", Qt::white, 24, devicePixelRatioF())));
    logo->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    connect(logo, &QToolButton::clicked, this, &CncAppBar::tapLogo);
    row->addWidget(logo);
    row->addSpacing(8);

    auto* titleBlock = new QWidget(m_barRow);
    auto* titleCol = new QVBoxLayout(titleBlock);
    titleCol->setContentsMargins(0, 0, 0, 0);
    titleCol->setSpacing(2);
    auto* wordRow = new QHBoxLayout;
    wordRow->setSpacing(8);
    auto* wordmark = new QLabel(titleBlock);
    wordmark->setObjectName(QStringLiteral("appBarWordmark"));
    QImage word(assetFile("assets/icon/logocnc5.png"));
    if (!word.isNull()) {
        const qreal dpr = devicePixelRatioF();
        word = word.scaledToHeight(qRound(24 * dpr), Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&word);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(word.rect(), Qt::white);
        tint.end();
        QPixmap pm = QPixmap::fromImage(word);
        pm.setDevicePixelRatio(dpr);
        wordmark->setPixmap(pm);
    } else {
        wordmark->setText(QStringLiteral("DORVILEX"));
        wordmark->setStyleSheet(QStringLiteral("color: white; font-size: 20pt; font-weight: bold;"));
    }
    wordRow->addWidget(wordmark);
    m_devBadge = new QLabel(QStringLiteral("DEV"), titleBlock);
    m_devBadge->setObjectName(QStringLiteral("appBarDevBadge"));
    m_devBadge->setStyleSheet(QStringLiteral("color: white; font-size: 10pt; font-weight: bold; background: "
                                             "#FF9800; border-radius: 4px; padding: 1px 5px;"));
    m_devBadge->setVisible(m_developerMode);
    wordRow->addWidget(m_devBadge);
    wordRow->addStretch(1);
    titleCol->addStretch(1);
    titleCol->addLayout(wordRow);
    m_title = new QLabel(titleBlock);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 14pt;"));
    m_title->setVisible(m_config.title.has_value());
    if (m_config.title)
        m_title->setText(*m_config.title);
    titleCol->addWidget(m_title);
    titleCol->addStretch(1);
    row->addWidget(titleBlock, 1);

    const auto addEntry
        = [this, row](const QString& id, const QString& asset, const QString& labelKey, bool selectable) {
              const bool selected = selectable && m_config.currentId == id;
              auto* b = new CncHeaderButton(id, asset, core::tr(labelKey), std::nullopt, selected, m_barRow);
              connect(b, &QAbstractButton::clicked, this, [this, id] { activate(id); });
              row->addWidget(b);
          };
    const auto addEntries = [&addEntry](const auto& entries) {
        for (const EntryDef& e : entries)
            addEntry(QString::fromLatin1(e.id), QString::fromLatin1(e.asset), QString::fromLatin1(e.labelKey),
                     e.selectable);
    };
    addEntries(kLeadingEntries);
    for (const HeaderHooks::Simulator& machine : headerHooks().simulators)
        addEntry(machine.id, machine.iconAsset, machine.labelKey, false);
    addEntries(kEntries);
    if (headerHooks().backupDialog)
        addEntry(QStringLiteral("backup"), QStringLiteral("assets/icons/projects/backup.svg"),
                 QStringLiteral("appheader.backupRipristino"), false);
    if (m_developerMode) {
        auto* debug = new CncHeaderButton(QString(), QStringLiteral("assets/icons/navbar/bug_report.svg"),
                                          QStringLiteral("Debug"), kDevOrange,
                                          m_config.currentId == QLatin1String("developer"), m_barRow);
        connect(debug, &QAbstractButton::clicked, this, [this] { activate(QStringLiteral("developer")); });
        row->addWidget(debug);
    }
    update();
}

void CncAppBar::activate(const QString& id)
{
    auto& hooks = headerHooks();
    if (id == QLatin1String("search")) {
        openHeaderSearch();
    } else if (hooks.simulator(id)) {
        onHeaderAction(id);
    } else if (id == QLatin1String("backup")) {
        // A dialog over any page, whatever entries the page handles itself.
        if (const auto open = hooks.backupDialog)
            open(this);
    } else if (id == QLatin1String("premium")) {
        // The account is always a page of its own, even over pages that keep sections inside.
        navigateFromHeader(id);
    } else if (id == QLatin1String("developer")) {
        if (m_config.onEntry)
            m_config.onEntry(id);
        else if (hooks.developerPage)
            if (auto* nav = Navigator::of(this))
                nav->push(hooks.developerPage(), QStringLiteral("developer"));
    } else if (m_config.onEntry) {
        m_config.onEntry(id);
    } else if (id == QLatin1String("home")) {
        goHome();
    } else {
        navigateFromHeader(id);
    }
}

void CncAppBar::onHeaderAction(const QString& id)
{
    auto& hooks = headerHooks();
    const HeaderHooks::Simulator* machine = hooks.simulator(id);
    if (!machine)
        return;
    // The hooks may change under the call: what it needs is taken first.
    const std::function<void(QWidget*)> open = machine->open;
    if (hooks.trackFeatureOpened && !machine->featureOpened.isEmpty())
        hooks.trackFeatureOpened(machine->featureOpened);
    if (open)
        open(this);
}

void CncAppBar::navigateFromHeader(const QString& id)
{
    if (id == QLatin1String("home")) {
        goHome();
        return;
    }
    auto& hooks = headerHooks();
    auto it = hooks.pages.find(id);
    if (it == hooks.pages.end() || !it->second)
        return;
    if (id == QLatin1String("metric") && hooks.trackFeatureOpened)
        hooks.trackFeatureOpened(QStringLiteral("calcoloTolleranze"));
    if (auto* nav = Navigator::of(this))
        nav->push(it->second(), id);
}

void CncAppBar::openHeaderSearch()
{
    auto& hooks = headerHooks();
    auto* nav = Navigator::of(this);
    if (!hooks.searchPage || !nav)
        return;
    QWidget* page = hooks.searchPage();
    auto* fade = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(fade);
    auto* anim = new QPropertyAnimation(fade, "opacity", page);
    anim->setDuration(300);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // The effect goes once the page stands; it would cost every repaint.
    connect(anim, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
    nav->push(page, QStringLiteral("search"));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void CncAppBar::goHome()
{
    auto& hooks = headerHooks();
    if (hooks.openSimulatorCount && hooks.openSimulatorCount() > 0 && hooks.confirmLeaveToHome) {
        hooks.confirmLeaveToHome(this);
        return;
    }
    if (auto* nav = Navigator::of(this))
        nav->popToFirst();
}

void CncAppBar::tapLogo()
{
    auto* nav = Navigator::of(this);
    if (nav && nav->isFirstRoute(this))
        countDeveloperTap();
    else
        goHome();
}

void CncAppBar::countDeveloperTap()
{
    const std::int64_t now = m_scheduler.monotonicMs();
    if (m_lastTapMs && now - *m_lastTapMs > kTapWindowMs)
        m_tapCount = 0;
    ++m_tapCount;
    m_lastTapMs = now;
    if (m_tapCount >= 7) {
        toggleDeveloperMode();
        m_tapCount = 0;
        return;
    }
    if (m_tapCount >= 4)
        showTopToast(this, core::tr("ui.ab_devTaps", {{"v1", 7 - m_tapCount}}), std::nullopt, std::nullopt,
                     core::Milliseconds(500));
}

void CncAppBar::toggleDeveloperMode()
{
    if (!m_config.preferences)
        return;
    m_developerMode = !m_developerMode;
    m_config.preferences->setBool(QStringLiteral("developer_mode_enabled"), m_developerMode);
    rebuild();
    if (m_developerMode)
        showTopToast(this, core::tr("appheader.devModeAttivato"), Argb{0xFFFF9800});
    else
        showTopToast(this, core::tr("appheader.devModeDisattivato"), Argb{0xFF4CAF50});
}

CncPage::CncPage(Config config, QWidget* content, core::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
{
    CncAppBar::Config bar;
    bar.currentId = config.currentId.isEmpty() ? std::nullopt : std::optional<QString>(config.currentId);
    if (config.title != QLatin1String("DORVILEX") && !config.title.isEmpty())
        bar.title = config.title;
    bar.onEntry = std::move(config.onEntry);
    bar.bottom = config.bottom;
    bar.showBack = config.showBack;
    bar.preferences = config.preferences;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new CncAppBar(std::move(bar), scheduler, this);
    column->addWidget(m_bar);
    if (content)
        column->addWidget(content, 1);
    else
        column->addStretch(1);
}

}  // namespace dorvilex::ui
