#include "app/reference/screens/ControlCodesScreen.h"

#include "app/controllers/screens/ControlDialogs.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/reference/codes/CodeActions.h"
#include "app/reference/codes/CodeTexts.h"
#include "app/reference/codes/LaunchRequests.h"
#include "app/reference/codes/LaunchRules.h"
#include "app/reference/screens/CodeCardDelegate.h"
#include "app/reference/screens/CodeDetailPage.h"
#include "app/reference/screens/ControlInfoPopup.h"
#include "app/reference/screens/CustomCodeEditor.h"
#include "app/reference/screens/LaunchDialogs.h"
#include "app/reference/screens/LaunchTab.h"
#include "app/reference/screens/ScreenText.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/SmallViews.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace dorvilex::reference::screens {

ControlCodesScreen::ControlCodesScreen(controllers::CNCProviderV2& provider,
                                       core::PreferencesStore& preferences, Params params, QWidget* parent,
                                       CodeScreenEnv env)
    : QWidget(parent),
      m_provider(provider),
      m_preferences(preferences),
      m_params(std::move(params)),
      m_env(std::move(env))
{
    setObjectName(QStringLiteral("controlCodesScreen"));
    const bool dark = ui::isDarkView(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    m_header = header;
    header->setObjectName(QStringLiteral("codesHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("#codesHeader { background: #0D2137; } #codesHeader QLabel { color: white; }"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(12, 8, 12, 0);
    headerColumn->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    auto* back = new QPushButton(backArrow(this), header);
    m_back = back;
    back->setObjectName(QStringLiteral("backButton"));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; font-size: 18px; padding: 2px 8px; }"));
    connect(back, &QPushButton::clicked, this, [this] {
        if (auto* nav = ui::Navigator::of(this))
            nav->pop();
    });
    titleRow->addWidget(back);
    m_title = plainLabel({}, header, QStringLiteral("font-size: 17px; font-weight: 700;"));
    m_title->setObjectName(QStringLiteral("codesTitle"));
    titleRow->addWidget(m_title, 1);
    headerColumn->addLayout(titleRow);
    // Reached from the home catalogue: a compact band whose only way back names the brands.
    if (m_params.fromHome) {
        m_title->hide();
        titleRow->addStretch(1);
        header->setFixedHeight(102);
        back->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; font-size: 14px; "
                                           "font-weight: 600; padding: 2px 8px; }"));
    }
    m_strip = plainLabel({}, header,
                         QStringLiteral("background: rgba(255,255,255,0.08); border-radius: 6px;"
                                        "padding: 3px 8px; font-size: 12px;"));
    m_strip->setAlignment(Qt::AlignCenter);
    headerColumn->addWidget(m_strip);
    m_tabs = new QTabBar(header);
    m_tabs->setObjectName(QStringLiteral("codeTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { color: #B0BEC5; background: transparent; padding: 8px 14px; font-weight: 600; }"
        "QTabBar::tab:selected { color: white; border-bottom: 3px solid #FF9800; }"));
    for (int i = 0; i < 3; ++i)
        m_tabs->addTab(QString());
    headerColumn->addWidget(m_tabs);
    column->addWidget(header);

    auto* body = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 8, 0, 0);
    bodyColumn->setSpacing(6);
    // The kind and the control's name as separate pieces: one mixed-script
    // string would be reordered by the bidirectional algorithm.
    m_machineKind = new QWidget(body);
    m_machineKind->setObjectName(QStringLiteral("machineKind"));
    auto* kindRow = new QHBoxLayout(m_machineKind);
    kindRow->setContentsMargins(16, 0, 16, 0);
    kindRow->setSpacing(6);
    m_kindIcon = new QLabel(m_machineKind);
    m_kindIcon->setObjectName(QStringLiteral("machineKindIcon"));
    m_kindText = new QLabel(m_machineKind);
    m_kindText->setObjectName(QStringLiteral("machineKindText"));
    m_kindText->setTextFormat(Qt::PlainText);
    auto* divider = new QFrame(m_machineKind);
    divider->setObjectName(QStringLiteral("machineKindDivider"));
    divider->setFixedSize(1, 14);
    divider->setStyleSheet(QStringLiteral("background: #90A4AE;"));
    m_kindName = new ui::ElidedLabel(m_machineKind, true);
    m_kindName->setObjectName(QStringLiteral("machineKindName"));
    m_kindName->setTextFormat(Qt::PlainText);

    kindRow->addWidget(m_kindIcon);
    kindRow->addWidget(m_kindText);
    kindRow->addSpacing(4);
    kindRow->addWidget(divider);
    kindRow->addSpacing(4);
    // Beside the divider at its own width; a Latin name in a right-to-left row
    // would otherwise sit at the far end of a stretched label.
    kindRow->addWidget(m_kindName);
    kindRow->addStretch(1);
    bodyColumn->addWidget(m_machineKind);
    m_banner = new QPushButton(body);
    m_banner->setObjectName(QStringLiteral("enterWithBanner"));
    m_banner->setCursor(Qt::PointingHandCursor);
    m_banner->setStyleSheet(
        dark ? QStringLiteral(
            "QPushButton { color: #1f1300; font-weight: 700; border: none; border-radius: 10px;"
            "padding: 10px; margin: 0 12px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
            "stop:0 #FFC107, stop:1 #FFA000); }")
             : QStringLiteral(
                 "QPushButton { color: white; font-weight: 700; border: none; border-radius: 10px;"
                 "padding: 10px; margin: 0 12px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                 "stop:0 #FF9800, stop:1 #F44336); }"));
    connect(m_banner, &QPushButton::clicked, this, [this] { tapEnterWith(); });
    bodyColumn->addWidget(m_banner);

    m_stack = new QStackedWidget(body);
    for (int tab = 0; tab < 3; ++tab) {
        const CodeListPage list = addCodeListPage(m_stack, dark);
        list.view->setObjectName(QStringLiteral("codeList%1").arg(tab));
        CodeListModel* model = list.model;
        connect(
            list.delegate, &CodeCardDelegate::clicked, this,
            [this, model](const QModelIndex& index, CodeCardDelegate::Part part, const QPoint& globalPos) {
                const CodeListModel::Row* row = model->rowAt(index.row());
                if (!row || !row->code)
                    return;
                const codes::Code code = *row->code;
                if (part == CodeCardDelegate::Part::menu)
                    showCardMenu(code, globalPos);
                else
                    openCodeDetail(code);
            });
        auto* empty = new QWidget(list.page);
        new QVBoxLayout(empty);
        list.page->addWidget(empty);
        const auto at = static_cast<std::size_t>(tab);
        m_models[at] = model;
        m_views[at] = list.view;
        m_empty[at] = empty;
        m_pages[at] = list.page;
    }
    bodyColumn->addWidget(m_stack, 1);
    column->addWidget(body, 1);
    if (!m_params.fromHome && m_env.footer)
        if (QWidget* footer = m_env.footer(this)) {
            footer->setObjectName(QStringLiteral("appFooter"));
            column->addWidget(footer);
        }

    // The floating area: the launch tab at the edge and the add button under it.
    m_launchTab = new LaunchTab(dark, this);
    m_launchTab->onTap = [this] { tapLaunchTab(); };
    m_add = new QPushButton(QStringLiteral("+"), this);
    m_add->setObjectName(QStringLiteral("addCodeButton"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFixedSize(52, 52);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: #1976D2; color: white; border: none;"
                                        "border-radius: 26px; font-size: 26px; font-weight: 700; }"
                                        "QPushButton:hover { background: #1565C0; }"));
    connect(m_add, &QPushButton::clicked, this, [this] { openCustomCodeEditor(); });

    // The pulse: 0.6 to 1.0 and back, 1.2 s each way, for the banner's glow and the tab.
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    m_pulseLoop = new QSequentialAnimationGroup(this);
    for (const bool up : {true, false}) {
        auto* half = new QVariantAnimation(m_pulseLoop);
        half->setStartValue(up ? 0.6 : 1.0);
        half->setEndValue(up ? 1.0 : 0.6);
        half->setDuration(1200);
        half->setEasingCurve(easeInOut);
        connect(half, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setPulse(value.toDouble()); });
        m_pulseLoop->addAnimation(half);
    }
    m_pulseLoop->setLoopCount(-1);
    m_glow = new QGraphicsDropShadowEffect(m_banner);
    m_glow->setOffset(0, 0);
    m_banner->setGraphicsEffect(m_glow);
    setPulse(0.6);
    m_pulseLoop->start();
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);
    // A list shown or resized (a scroll bar comes or goes) gets its cards' room again.
    connect(m_stack, &QStackedWidget::currentChanged, this, [this] {
        m_stack->layout()->activate();
        placeFloating();
    });
    for (QListView* view : m_views)
        view->viewport()->installEventFilter(this);

    m_providerSub = core::Subscription(m_provider, [this] { rebuild(); });
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { rebuild(); });
    if (m_env.features)
        m_featuresSub = core::Subscription(*m_env.features, [this] { rebuild(); });
    rebuild();

    // After the first frame, each step started without waiting for the one before:
    // the info popup, fresh lists, the initial code, then an automatic launch.
    QTimer::singleShot(0, this, [this] {
        showInfoPopupIfNeeded();
        reloadScreenData();
        if (m_params.initialCode && !m_initialCodeOpened) {
            m_initialCodeOpened = true;
            QTimer::singleShot(500, this, [this] {
                const int tab = reference::tabForCodeType(m_params.initialCode->type);
                const int wait = tab != currentTab() ? 300 : 0;
                setCurrentTab(tab);
                QTimer::singleShot(
                    wait, this, [this] { openWhenClear([this] { openCodeDetail(*m_params.initialCode); }); });
            });
        }
        if (m_params.autoLaunch && canLaunch())
            openWhenClear([this] { startLaunchFlow(); });
    });
}

ControlCodesScreen::~ControlCodesScreen() { m_pulseLoop->stop(); }

void ControlCodesScreen::setPulse(double t)
{
    m_pulse = t;
    m_launchTab->setPulse(t);
    const bool dark = ui::isDarkView(this);
    QColor glow = dark ? QColor("#FFC107") : QColor("#F44336");
    glow.setAlphaF(0.55 * t);
    m_glow->setColor(glow);
    // The shadow's blur stands in for blur and spread together.
    m_glow->setBlurRadius(10 + 10 * t + 2 * (1 + 2 * t));
}

void ControlCodesScreen::placeFloating()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int margin = 16;
    const QSize addSize = m_add->size();
    const int addX = rtl ? margin : width() - margin - addSize.width();
    // Above the footer: the bottom of the lists.
    const int bottom = m_stack->mapTo(this, QPoint(0, m_stack->height())).y() - margin;
    m_add->move(addX, bottom - addSize.height());
    const QSize tab = m_launchTab->size();
    m_launchTab->move(rtl ? 0 : width() - tab.width(), bottom - addSize.height() - 12 - tab.height());
    m_launchTab->raise();
    m_add->raise();

    // The cards end before the column the floating buttons take, so that no
    // info icon scrolls under them; the tab counts at its resting width.
    const int floating = std::max(margin + addSize.width(), int(LaunchTab::kCollapsedWidth)) + 6;
    for (QListView* view : m_views) {
        // A hidden list has the geometry of its last showing; it is measured when shown.
        if (!view->isVisible())
            continue;
        QWidget* port = view->viewport();
        const int portLeft = port->mapTo(this, QPoint(0, 0)).x();
        const int outside = rtl ? portLeft : width() - (portLeft + port->width());
        if (auto* delegate = qobject_cast<CodeCardDelegate*>(view->itemDelegate())) {
            const int gutter = std::max(0, floating - outside - 12);
            if (gutter != delegate->trailingGutter()) {
                delegate->setTrailingGutter(gutter);
                port->update();
            }
        }
    }
}

void ControlCodesScreen::setBackText()
{
    m_back->setText(m_params.fromHome ? backArrow(this) + QStringLiteral("  ")
                                            + core::tr(QStringLiteral("controls.tornaBrand"))
                                      : backArrow(this));
}

bool ControlCodesScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_add)
        for (QListView* view : m_views)
            if (watched == view->viewport())
                placeFloating();
    return QWidget::eventFilter(watched, event);
}

// A screen built before it joins a right-to-left window learns the direction here.
void ControlCodesScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange && m_back) {
        setBackText();
        placeFloating();
    }
}

void ControlCodesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFloating();
    // Again once the layout has given the lists their new height.
    QTimer::singleShot(0, this, &ControlCodesScreen::placeFloating);
}

void ControlCodesScreen::showInfoPopupIfNeeded()
{
    if (m_infoPopupShowing || !reference::isInfoPopupEnabled(m_preferences, m_params.controlId))
        return;
    m_infoPopupShowing = true;
    const std::string name = m_params.controlName;
    auto* popup = new ControlInfoPopup(
        m_preferences, m_params.controlId, name, [name] { onInfoPopupContinue(name); }, ui::isDarkView(this),
        this);
    QObject::connect(popup, &ControlInfoPopup::finished, this, [this] { m_infoPopupShowing = false; });
    QObject::connect(popup, &QObject::destroyed, this, [this] { m_infoPopupShowing = false; });
    if (!popup->showOverScreen(this)) {
        delete popup;
        m_infoPopupShowing = false;
    }
}

void ControlCodesScreen::openWhenClear(std::function<void()> open)
{
    m_waitingDialogs.push_back(std::move(open));
    runNextWhenClear();
}

void ControlCodesScreen::runNextWhenClear()
{
    if (m_waitingDialogs.empty())
        return;
    auto* nav = ui::Navigator::of(this);
    if (nav && nav->topPage() != this) {
        if (!m_routesWatch)
            m_routesWatch
                = connect(nav, &ui::Navigator::routesChanged, this, &ControlCodesScreen::runNextWhenClear);
        return;
    }
    std::function<void()> next = std::move(m_waitingDialogs.front());
    m_waitingDialogs.pop_front();
    next();
}

void ControlCodesScreen::reloadScreenData()
{
    m_provider.loadBrands();
    m_provider.loadControlsForBrand(currentBrandName());
    if (const auto& control = m_provider.selectedControl())
        m_provider.loadCodesForControlName(control->name);
}

void ControlCodesScreen::tapEnterWith()
{
    if (m_env.track)
        m_env.track(reference::simulatorLaunchAction(currentBrandName(), m_params.controlName));
    startLaunchFlow();
}

void ControlCodesScreen::tapLaunchTab()
{
    const controllers::ControlSupportInfo info = supportInfo();
    const bool launchable = info.support != controllers::ControlSupport::referenceOnly;
    // A control whose dialect is announced shows what is coming instead of growing.
    if (!launchable && info.upcomingDialect) {
        showUpcomingDialectSheet();
        return;
    }
    if (!m_launchTab->expanded()) {
        m_launchTab->setExpanded(true);
        return;
    }
    if (launchable)
        startLaunchFlow();
}

void ControlCodesScreen::showUpcomingDialectSheet()
{
    const controllers::ControlSupportInfo info = supportInfo();
    const QString dialect = reference::upcomingDialectLabel(info);
    const bool joined = m_preferences.getBool(reference::waitlistKey(m_params.controlName)).value_or(false);
    if (m_env.track)
        m_env.track({{"action", "upcoming_dialect_sheet"},
                     {"screen", "codes"},
                     {"control", m_params.controlName},
                     {"dialect", dialect.toStdString()}});
    auto* sheet = new UpcomingDialectSheet(dialect, joined, ui::isDarkView(this), this);
    const std::string name = m_params.controlName;
    sheet->onNotifyMe = [this, guard = ui::StillShown<ControlCodesScreen>(this),
                         name](UpcomingDialectSheet& on, std::function<void(bool)> done) {
        if (!guard || !m_env.joinWaitlist) {
            ui::showTopToast(&on, core::tr(QStringLiteral("codes.cs_notifyMeError")), std::nullopt,
                             core::MessageKind::error, core::Milliseconds(4000));
            done(false);
            return;
        }
        m_env.joinWaitlist(&on, name, std::move(done));
    };
    if (!sheet->showOver(this, QStringLiteral("upcomingDialect")))
        delete sheet;
}

CustomCodeEditor* ControlCodesScreen::openCustomCodeEditor(const std::optional<codes::Code>& code)
{
    const std::string type
        = code && !code->type.empty() ? code->type : reference::newCodeTypeForTab(currentTab());
    // Stored under the id that maps this screen's control to its user codes, and no other's.
    return CustomCodeEditor::showOver(
        this, m_provider, reference::storageControlId(m_provider, m_params.controlId), code, type);
}

int ControlCodesScreen::currentTab() const { return m_tabs->currentIndex(); }

void ControlCodesScreen::setCurrentTab(int tab) { m_tabs->setCurrentIndex(tab); }

std::string ControlCodesScreen::currentBrandName() const
{
    return m_provider.selectedBrand() ? m_provider.selectedBrand()->name : m_provider.selectedBrandName();
}

bool ControlCodesScreen::isMillingControl() const
{
    return m_provider.selectedControl()
           && m_provider.selectedControl()->machineType == cnc::MachineKind::mill;
}

controllers::ControlSupportInfo ControlCodesScreen::supportInfo() const
{
    return controllers::resolveControlSupport(q(currentBrandName()), q(m_params.controlName),
                                              isMillingControl(),
                                              controllers::includedControlsAllowed(m_preferences));
}

bool ControlCodesScreen::offersLatheWizard() const
{
    if (!ui::headerHooks().latheSetupWizard)
        return false;
    const bool lathe = !isMillingControl();
    return controllers::offersLatheWizard(
        lathe, controllers::resolveControlSupport(q(currentBrandName()), q(m_params.controlName), false,
                                                  controllers::includedControlsAllowed(m_preferences)));
}

CodeListModel::Row ControlCodesScreen::cardRow(const codes::Code& code, bool compact, bool highlight) const
{
    const std::string language = languageNow();
    const auto resolve = resolverNow();
    CodeListModel::Row row;
    row.badge = q(code.code);
    row.title = q(reference::cardTitle(reference::localizedTitle(code, language, resolve)));
    // Most codes have no title of their own: their title is their description, said once.
    const QString name = q(reference::localizedName(code, language, resolve));
    if (name != row.title)
        row.subtitle = name;
    row.color = compact ? typeColor(code.type) : (code.type == "G" ? typeColor("G") : typeColor("M"));
    row.standard = !compact && reference::hasDocumentation(code, language, resolve);
    row.highlighted = highlight && m_params.initialCode && m_params.initialCode->code == code.code;
    row.userCode = reference::offersEditAndDelete(m_provider, code);
    row.compact = compact;
    row.code = code;
    return row;
}

void ControlCodesScreen::fillTab(int tab)
{
    const auto tabs = reference::controlCodeTabs(m_provider);
    std::vector<CodeListModel::Row> rows;
    if (tab < 2) {
        for (const codes::Code& code : tab == 0 ? *tabs.gCodes : *tabs.mCodes)
            rows.push_back(cardRow(code, false, true));
    } else {
        for (const reference::AuxSection& section : tabs.auxSections) {
            CodeListModel::Row header;
            header.header = true;
            header.badge = q(section.letter);
            header.title = q(section.letter) + QStringLiteral("-Code (") + q(section.word) + QLatin1Char(')');
            header.subtitle = core::tr(section.subtitleKey);
            header.color = typeColor(section.letter);
            rows.push_back(header);
            for (const codes::Code& code : *section.codes)
                rows.push_back(cardRow(code, true, false));
        }
    }
    const bool empty = rows.empty();
    m_models[static_cast<std::size_t>(tab)]->setRows(std::move(rows));

    // The empty state, centred.
    QWidget* emptyView = m_empty[static_cast<std::size_t>(tab)];
    auto* layout = static_cast<QVBoxLayout*>(emptyView->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (empty) {
        layout->addStretch(1);
        const QString type = tab == 0 ? QStringLiteral("G") : tab == 1 ? QStringLiteral("M") : QString();
        auto* icon = plainLabel(tab == 0   ? QStringLiteral("</>")
                                : tab == 1 ? QStringLiteral("▣")
                                           : QStringLiteral("🔧"),
                                emptyView, QStringLiteral("font-size: 44px; color: #90A4AE;"));
        icon->setAlignment(Qt::AlignCenter);
        layout->addWidget(icon);
        auto* title = plainLabel(
            tab < 2 ? core::tr(QStringLiteral("codes.cs_noCodes"), {{QStringLiteral("type"), type}})
                    : core::tr(QStringLiteral("ui.noAuxCodesAvailable")),
            emptyView, QStringLiteral("font-size: 16px; font-weight: 700;"));
        title->setObjectName(QStringLiteral("emptyTitle"));
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        auto* forControl = plainLabel(core::tr(QStringLiteral("codes.cs_forControl"),
                                               {{QStringLiteral("controlName"), q(m_params.controlName)}}),
                                      emptyView, QStringLiteral("color: #78909C;"));
        forControl->setAlignment(Qt::AlignCenter);
        layout->addWidget(forControl);
        if (tab == 2) {
            auto* hint = plainLabel(core::tr(QStringLiteral("ui.auxCodesHint")), emptyView,
                                    QStringLiteral("color: #78909C; font-size: 12px;"));
            hint->setAlignment(Qt::AlignCenter);
            layout->addWidget(hint);
        }
        layout->addStretch(1);
    }
    m_pages[static_cast<std::size_t>(tab)]->setProperty("empty", empty);
    static_cast<QStackedWidget*>(m_pages[static_cast<std::size_t>(tab)])->setCurrentIndex(empty ? 1 : 0);
}

void ControlCodesScreen::rebuild()
{
    const QString name = q(m_params.controlName);
    m_title->setText(core::tr(QStringLiteral("codes.cs_codesOf"), {{QStringLiteral("controlName"), name}}));
    m_strip->setText(QStringLiteral("▦  ") + name);
    m_tabs->setTabText(0, core::tr(QStringLiteral("cnc.gCodes")));
    m_tabs->setTabText(1, core::tr(QStringLiteral("cnc.mCodes")));
    m_tabs->setTabText(2, core::tr(QStringLiteral("ui.auxCodes")));
    const bool mill = isMillingControl();
    m_kindIcon->setText(mill ? QStringLiteral("⚙") : QStringLiteral("⟳"));
    m_kindText->setText(
        core::tr(mill ? QStringLiteral("codes.cs_millingUpper") : QStringLiteral("codes.cs_latheUpper")));
    static_cast<ui::ElidedLabel*>(m_kindName)->setFullText(name);
    m_machineKind->setStyleSheet(QStringLiteral("#machineKind QLabel { font-weight: 700; color: %1; }")
                                     .arg(mill ? QStringLiteral("#009688") : QStringLiteral("#607D8B")));
    const bool launchable = canLaunch();
    m_banner->setVisible(launchable);
    if (launchable)
        m_banner->setText(
            QStringLiteral("▶  ")
            + core::tr(QStringLiteral("codes.cs_enterWith"),
                       {{QStringLiteral("control"),
                         q(reference::controlLabel(currentBrandName(), m_params.controlName))}}));
    if (launchable)
        m_launchTab->setContent(true, core::tr(QStringLiteral("codes.cs_worksWith")), name);
    else
        m_launchTab->setContent(false, resolveNow(QStringLiteral("ui.createProgramCnc")),
                                core::tr(QStringLiteral("ui.fromThisControl")));
    // Writing a program for a control no simulator runs is the CAD/CAM's, not there yet:
    // the tab says so instead of answering a tap with nothing.
    m_launchTab->setToolTip(launchable ? QString() : core::tr(QStringLiteral("ui.createProgramPending")));
    setBackText();
    const int inset = width() >= 360 ? 24 : 12;
    if (m_params.fromHome)
        m_header->layout()->setContentsMargins(inset, 8, inset, 0);
    placeFloating();
    for (int tab = 0; tab < 3; ++tab)
        fillTab(tab);
}

void ControlCodesScreen::openCodeDetail(const codes::Code& code)
{
    CodeDetailPage::showOver(this, code, m_params.controlName);
}

void ControlCodesScreen::showCardMenu(const codes::Code& code, const QPoint& globalPos)
{
    // Only the user's own codes come here: the cards of built-in codes have no menu.
    if (!reference::offersEditAndDelete(m_provider, code))
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("codeActionMenu"));
    QAction* edit = menu.addAction(QStringLiteral("✎  ") + core::tr(QStringLiteral("cnc.editCode")));
    QAction* remove = menu.addAction(QStringLiteral("🗑  ") + core::tr(QStringLiteral("common.delete")));
    QAction* chosen = menu.exec(globalPos);
    if (chosen == edit)
        openCustomCodeEditor(code);
    else if (chosen == remove)
        confirmDeleteCode(code);
}

void ControlCodesScreen::confirmDeleteCode(const codes::Code& code)
{
    auto* dialog = new controllers::CatalogueDialog(ui::isDarkView(this), this);
    dialog->setObjectName(QStringLiteral("deleteCodeDialog"));
    dialog->setTitle(core::tr(QStringLiteral("cnc.deleteCode")), QStringLiteral("🗑"),
                     QStringLiteral("#E53935"));
    dialog->content()->addWidget(plainLabel(core::tr(QStringLiteral("cnc.confirmDeleteCode")), dialog));
    const QString color = code.type == "G" ? QStringLiteral("#2196F3") : QStringLiteral("#4CAF50");
    dialog->content()->addWidget(plainLabel(
        q(code.code) + QStringLiteral("  ")
            + q(reference::localizedTitle(code, languageNow(), resolverNow())),
        dialog,
        QStringLiteral("background: rgba(127,127,127,0.12); border-left: 4px solid %1; padding: 8px;"
                       "font-weight: 700;")
            .arg(color)));
    QPushButton* cancel
        = dialog->addButton(core::tr(QStringLiteral("common.cancel")), QStringLiteral("cancel"));
    QPushButton* remove = dialog->addButton(core::tr(QStringLiteral("common.delete")),
                                            QStringLiteral("delete"), true, QStringLiteral("#E53935"));
    connect(cancel, &QPushButton::clicked, dialog, &controllers::CatalogueDialog::close);
    connect(remove, &QPushButton::clicked, dialog, [this, dialog, code] {
        dialog->close();
        runDelete(code);
    });
    if (!dialog->showOver(this, QStringLiteral("deleteCode")))
        delete dialog;
}

void ControlCodesScreen::runDelete(const codes::Code& code)
{
    const reference::DeleteOutcome outcome = reference::deleteCustomCode(m_provider, code);
    const QString message = core::tr(outcome.messageKey(), {{QStringLiteral("code"), q(code.code)},
                                                            {QStringLiteral("e2"), outcome.error}});
    const QString colour = QString::fromLatin1(outcome.colour());
    const auto kind = colour == QLatin1String("green")    ? core::MessageKind::success
                      : colour == QLatin1String("orange") ? core::MessageKind::warning
                                                          : core::MessageKind::error;
    ui::showTopToast(this, message, std::nullopt, kind,
                     core::Milliseconds(kind == core::MessageKind::error ? 3000 : 2000));
}

void ControlCodesScreen::startLaunchFlow()
{
    const controllers::ControlSupportInfo info = supportInfo();
    if (info.support == controllers::ControlSupport::referenceOnly)
        return;
    if (!reference::partialNoticeNeeded(info, m_params.controlName, m_preferences)) {
        showHowToProceed();
        return;
    }
    auto* notice = new PartialSupportNoticeDialog(
        core::tr(reference::partialNoticeMessageKey(*info.partialReason)), ui::isDarkView(this), this);
    notice->onAnswer = [guard = ui::StillShown<ControlCodesScreen>(this), this](bool go) {
        if (!guard || !go)
            return;
        reference::rememberPartialNotice(m_preferences, m_params.controlName);
        openWhenClear([this] { showHowToProceed(); });
    };
    if (!notice->showOver(this, QStringLiteral("partialSupportNotice")))
        delete notice;
}

void ControlCodesScreen::showHowToProceed()
{
    auto* dialog = new HowToProceedDialog(*this, ui::isDarkView(this));
    if (!dialog->showOver(this, QStringLiteral("howToProceed")))
        delete dialog;
}

void ControlCodesScreen::launchManual() { launchSimulator(QStringLiteral("manuale"), {}); }

void ControlCodesScreen::launchSimulator(const QString& mode, const QString& wizardConfig)
{
    auto& hooks = ui::headerHooks();
    const bool mill = isMillingControl();
    // The header's entry of the control's machine.
    const QString machine = mill ? QStringLiteral("fresa") : QStringLiteral("tornio");
    if (!hooks.controlSimulator) {
        // No launcher for a control (tests, a start without the shell): the plain entries.
        const ui::HeaderHooks::Simulator* entry = hooks.simulator(machine);
        if (entry && entry->open)
            entry->open(this);
        else
            core::debugLog("Nessun simulatore registrato per " + machine.toStdString());
        return;
    }
    const std::string brand = reference::launchBrandName(m_provider);
    ui::HeaderHooks::ControlSimulator launch{machine, q(brand), q(m_params.controlName), mode, wizardConfig};
    if (!mill && hooks.trackFeatureOpened)
        hooks.trackFeatureOpened(QStringLiteral("simulatoreTornio"));
    hooks.controlSimulator(this, std::move(launch));
}

void ControlCodesScreen::launchWizard()
{
    auto& hooks = ui::headerHooks();
    // Offered only once the wizard is there (offersLatheWizard).
    if (!hooks.latheSetupWizard || isMillingControl())
        return;
    core::debugLog("🚀 Lancio wizard...");
    hooks.latheSetupWizard(this, q(m_params.controlName), q(reference::launchBrandName(m_provider)),
                           [guard = ui::StillShown<ControlCodesScreen>(this)](std::optional<QString> config) {
                               core::debugLog("📦 Config ritornata: "
                                              + (config ? config->toStdString() : std::string("null")));
                               if (!config || !guard) {
                                   core::debugLog("❌ Config null o widget non mounted");
                                   return;
                               }
                               core::debugLog("✅ Lancio tornio con config...");
                               guard->launchSimulator(QStringLiteral("wizard"), *config);
                           });
}

}  // namespace dorvilex::reference::screens
