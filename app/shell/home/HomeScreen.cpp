/*
 * Builds the home page: an app bar over a row with the brand list, an optional showcase and an
 * optional section panel, and a footer slot below. The constructor makes the lasting widgets;
 * start() runs once a provider is known, loads the saved favourites and machine filter, and ties
 * provider and language changes to rebuild(). User actions change the stored state first and then
 * call rebuild(), which throws the list away and makes it again from that state. Widths,
 * visibility and theme colours go through relayout(), which ends in rebuild(), and opening or
 * closing a section goes through showSection(). Brand cards do no work themselves but call back
 * into the page.
 */
#include "app/shell/home/HomeScreen.h"

#include "app/codes/database/BrandRules.h"
#include "app/controllers/catalogue/HomeBrandPreferences.h"
#include "app/controllers/screens/BrandControlsScreen.h"
#include "app/controllers/screens/CompanyDialogs.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LanguageTexts.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/root/RootApp.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppLogo.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvilex::shell {
namespace {

using cnc::MachineKind;
using codes::Brand;

// The lookup happens at the call, so a label keeps the language it was built in until its text is
// set again. That is why start() also rebuilds the list on a language change.
QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }
// QString::fromStdString reads the bytes as UTF-8, so brand names and error texts beyond ASCII
// come through whole.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Opaque red in ARGB order, the leading FF being alpha; it colours the toast shown after a company
// is deleted.
constexpr ui::Argb kRed = 0xFFF44336;

// Labels here may hold names typed by the user. With the plain text format a company called
// "<b>X</b>" shows its tags as typed, where QLabel's default would guess at rich text. An empty
// style leaves the label to the style sheets of its ancestors.
QLabel* plain(const QString& value, QWidget* parent, const QString& style = {})
{
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// One line of bold text whose letters shrink until it fits the width the
// row leaves it; it asks for its full size and never pushes the buttons out.
class FittedTitle : public QLabel {
public:
    FittedTitle(const QString& text, int pixelSize, QWidget* parent) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        // The full-size font is kept apart from the one in use. Measuring the shrunken font
        // instead would make the title ask for less and less room and stay small for good.
        m_base = font();
        m_base.setWeight(QFont::ExtraBold);
        m_base.setPixelSize(pixelSize);
        setFont(m_base);
    }
    // Measured from m_base, so the request stays the same however far the letters have shrunk; the
    // 2 px are slack beside the text's advance width.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_base);
        return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
    }
    // A minimum of 16 px lets the layout squeeze the title far below its text width, which is what
    // leaves the buttons beside it their room.
    QSize minimumSizeHint() const override { return {16, QFontMetrics(m_base).height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Each resize starts again from the full size, so the title grows back when the panel
        // widens.
        QFont fitted = m_base;
        const int room = contentsRect().width();
        // Goes down one pixel at a time and stops at 9: from 28 that is at most 19 steps. A text
        // still too wide at 9 px is left at that size.
        while (fitted.pixelSize() > 9 && QFontMetrics(fitted).horizontalAdvance(text()) > room)
            fitted.setPixelSize(fitted.pixelSize() - 1);
        // Setting a font makes the layout look at the label again, so a size that has not changed
        // is left alone.
        if (fitted != font())
            setFont(fitted);
    }

private:
    QFont m_base;
};

// A user brand's row id may equal a catalogue brand's place in the list, so
// the kind is part of what tells the brands apart.
std::set<std::pair<bool, std::int64_t>> idsOf(const std::vector<Brand>& brands)
{
    // The set is sorted and holds no order of its own, so rebuild() sees brands that come or go
    // but not a mere change of order in the provider's list.
    std::set<std::pair<bool, std::int64_t>> ids;
    // With a catalogue brand 3 and a user brand 3 the set holds {true, 3} and {false, 3}. On the
    // number alone the two would merge, and adding the second would go unnoticed. A brand without
    // an id leaves no entry.
    for (const Brand& b : brands)
        if (b.id)
            ids.insert({b.isDefault, *b.id});
    return ids;
}

// A header section whose screen is not there yet: its name and a note, with
// the back strip that closes the section.
QWidget* pendingSection(const QString& id)
{
    // The keys are the section ids that the constructor's header callback accepts, without "home",
    // which stands for no section at all.
    static const std::map<QString, const char*> titles = {{"calculator", "appheader.parametri"},
                                                          {"converter", "appheader.convertitore"},
                                                          {"metric", "appheader.metrica"},
                                                          {"user_manual", "appheader.manuale"},
                                                          {"support", "appheader.supporto"}};
    auto* page = new QWidget;
    // relayout() colours the labels of this page through a style rule on this object name, so the
    // two have to change together.
    page->setObjectName(QStringLiteral("homeSectionPending"));
    auto it = titles.find(id);
    if (it == titles.end())
        return page;  // no section of that id: an empty box
    ui::layOutPendingPage(page, text(it->second));
    return page;
}

}  // namespace

// Both the showcase builder and the provider may be empty. Without a provider the page stays
// unstarted until event() finds one.
HomeScreen::HomeScreen(core::Scheduler& clock, core::PreferencesStore& preferences, ShowcaseBuilder showcase,
                       controllers::CNCProviderV2* provider, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_showcaseBuilder(std::move(showcase)), m_preferences(preferences)
{
    setObjectName(QStringLiteral("homeScreen"));
    m_main = new QWidget;
    m_row = new QHBoxLayout(m_main);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // The header's home and section entries stay on this page.
    QPointer<HomeScreen> self = this;
    // Runs for the entries of the app bar. The guarded pointer is tested first because the
    // callback is handed to another object and may be called once this page is gone.
    auto onEntry = [self](const QString& id) {
        if (!self)
            return;
        // These ids are handled here by opening or closing the panel; of the others only
        // "developer" has an effect.
        static const QStringList inPage
            = {"home", "calculator", "converter", "metric", "user_manual", "support"};
        if (inPage.contains(id)) {
            // The entry of the open section closes it again, as its icon suggests.
            if (self->m_currentSection == id)
                self->closeSection();
            else
                self->selectSection(id);
            return;
        }
        // The home has no developer section: the developer page opens over it, when there is one.
        if (id == QLatin1String("developer") && ui::headerHooks().developerPage)
            if (ui::Navigator* nav = ui::Navigator::of(self))
                nav->push(ui::headerHooks().developerPage(), QStringLiteral("developer"));
    };
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bodyColumn->addWidget(m_main, 1);
    // The slot is made now and stays empty until setHooks() supplies a footer, so a footer that
    // comes late still lands below the main row.
    m_footerSlot = new QWidget(body);
    m_footerSlot->setObjectName(QStringLiteral("homeFooterSlot"));
    auto* footerColumn = new QVBoxLayout(m_footerSlot);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(m_footerSlot);
    auto* page = new ui::CncPage(
        {text("home.titoloPagina"), false, nullptr, onEntry, QStringLiteral("home"), &m_preferences}, body,
        m_clock, this);
    m_bar = page->appBar();
    m_titleTexts
        = std::make_unique<core::LanguageTexts>([this] { m_bar->setTitle(text("home.titoloPagina")); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);
    // Set before the scope is provided to the panel further down, so a page inside the section
    // finds a working close callback.
    m_sectionScope.close = [self] {
        if (self)
            self->closeSection();
    };

    // The list is the bottom page of this navigator and an opened brand is pushed over it. The
    // depth is therefore 1 while the list shows, which is what brandPageOpen() relies on.
    m_brandNav = new ui::Navigator(QStringLiteral("home-brand-navigator"), m_main);
    m_brandNav->setObjectName(QStringLiteral("homeBrandNavigator"));
    m_listPage = new QWidget;
    m_listPage->setObjectName(QStringLiteral("homeBrandList"));
    new QVBoxLayout(m_listPage);
    m_listPage->layout()->setContentsMargins(0, 0, 0, 0);
    m_brandNav->push(m_listPage, QStringLiteral("/"));
    // A control opened in the panel shows its codes as a page of the whole window.
    for (const char* route : {controllers::BrandControlsScreen::kControlCodesRoute,
                              controllers::BrandControlsScreen::kControlCodesLaunchRoute}) {
        const QString name = QString::fromLatin1(route);
        // The builder opens the route on the root navigator and hands back no widget for this one.
        // The name is copied into the lambda since the loop variable ends with its pass.
        m_brandNav->registerRoute(name, [this, name]() -> QWidget* {
            // If this navigator were itself the root, pushNamed would run this same builder again
            // without end, hence the comparison.
            if (ui::Navigator* root = ui::Navigator::rootOf(this); root && root != m_brandNav)
                root->pushNamed(name);
            return nullptr;
        });
    }
    m_row->addWidget(m_brandNav);
    // Shows the logo in place of the list while there are no brands and loading has not settled;
    // rebuild() switches it on and off.
    m_placeholder = new QWidget(m_main);
    auto* centre = new QVBoxLayout(m_placeholder);
    centre->addWidget(new ui::AppLogo(96, m_placeholder), 0, Qt::AlignCenter);
    m_row->addWidget(m_placeholder, 1);
    m_placeholder->hide();
    // The builder may also return null. m_showcase then stays empty, no divider is added, and the
    // later code tests the pointer before using it.
    if (m_showcaseBuilder)
        if ((m_showcase = m_showcaseBuilder(page->appBar()))) {
            auto* divider = new QFrame(m_main);
            divider->setFrameShape(QFrame::VLine);
            divider->setObjectName(QStringLiteral("homeDivider"));
            m_row->addWidget(divider);
            // The brand navigator has a fixed width, so the stretch factors share out just the
            // width that it leaves.
            m_row->addWidget(m_showcase, 72);
        }
    m_sectionDivider = new QFrame(m_main);
    static_cast<QFrame*>(m_sectionDivider)->setFrameShape(QFrame::VLine);
    m_sectionDivider->setObjectName(QStringLiteral("homeSectionDivider"));
    m_sectionDivider->hide();
    m_row->addWidget(m_sectionDivider);
    // The panel keeps 8 px from the page's top, trailing and bottom edges.
    m_sectionHost = new QWidget(m_main);
    m_sectionHost->setObjectName(QStringLiteral("homeSectionHost"));
    m_sectionHost->hide();
    auto* hostColumn = new QVBoxLayout(m_sectionHost);
    hostColumn->setContentsMargins(0, 8, 8, 8);
    m_sectionPanel = new QFrame(m_sectionHost);
    m_sectionPanel->setObjectName(QStringLiteral("homeSectionPanel"));
    // A plain frame takes no keyboard focus by default; showSection() gives focus to this one so
    // that Escape is sent to something inside the panel.
    m_sectionPanel->setFocusPolicy(Qt::StrongFocus);
    auto* sectionColumn = new QVBoxLayout(m_sectionPanel);
    // One pixel on each side leaves room for the border that the style sheet in relayout() draws.
    sectionColumn->setContentsMargins(1, 1, 1, 1);
    hostColumn->addWidget(m_sectionPanel);
    m_row->addWidget(m_sectionHost, 40);
    // Back inside the section pops its own pages, then closes it.
    ui::ProviderScope::provide<ui::HomeSectionScope>(m_sectionPanel, &m_sectionScope);
    // The footer belongs to the list: it is hidden while a brand page is open and comes back when
    // the list is the only page left.
    connect(m_brandNav, &ui::Navigator::routesChanged, this, [this] {
        if (m_footerSlot)
            m_footerSlot->setVisible(!brandPageOpen());
    });
    // m_covered follows whether another route lies over this page; maybeShowHardwareNotice() reads
    // it. Both callbacks capture this, so the destructor has to unsubscribe.
    appRouteObserver().subscribe(this, {[this] { m_covered = true; }, [this] { m_covered = false; }});
    // The one-time hardware notice, only while this page is on top.
    m_noticeTimer
        = core::ScopedTimer(m_clock, m_clock.singleShot(core::Milliseconds(kHardwareNoticeMs), [self] {
              if (self)
                  self->maybeShowHardwareNotice();
          }));
    // The styles carry the theme's colours: a switch restyles the page at once.
    new ui::ThemeFollower(this, [this] { relayout(); });
    // Kept last because start() builds the list and needs the navigator and list page made above.
    // Setting m_provider first also stops event() from starting the page a second time.
    if (provider) {
        m_provider = provider;
        start();
    }
}

// The observer's callbacks hold a bare pointer to this page, so the subscription has to end with
// it.
HomeScreen::~HomeScreen() { appRouteObserver().unsubscribe(this); }

// May be called after construction: the section, notice and update hooks are looked up when they
// are needed. The footer is built once, and a later call replaces the hooks but keeps the footer
// already in place.
void HomeScreen::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
    if (m_hooks.footer && !m_footer)
        if ((m_footer = m_hooks.footer())) {
            m_footer->setParent(m_footerSlot);
            m_footerSlot->layout()->addWidget(m_footer);
            // QWidget::setParent hides the widget it moves, so the footer has to be shown again.
            m_footer->show();
        }
}

bool HomeScreen::brandPageOpen() const { return m_brandNav && m_brandNav->depth() > 1; }

// Asks whether the showcase was hidden on purpose, not whether it is on screen. isVisible() would
// say no before the window is first shown, and resizeEvent() would then see a difference that is
// not there.
bool HomeScreen::showcaseShown() const { return m_showcase && !m_showcase->isHidden(); }

// Called by the one-shot timer set in the constructor. If the page is hidden or covered at that
// moment, this call does nothing and the timer does not try again.
void HomeScreen::maybeShowHardwareNotice()
{
    if (!m_hooks.hardwareNotice || !isVisible() || m_covered)
        return;
    // The route holding this page has to be the topmost one: with a depth of 3 its index must be
    // 2. Without a navigator there is nothing to compare and the notice goes ahead.
    if (ui::Navigator* nav = ui::Navigator::of(this);
        nav && nav->indexOfRouteHolding(this) != nav->depth() - 1)
        return;
    m_hooks.hardwareNotice(this);
}

// "home" is not a section: choosing it clears the current one, just as closeSection() does.
void HomeScreen::selectSection(const QString& id)
{
    if (id == QLatin1String("home"))
        m_currentSection.reset();
    else
        m_currentSection = id;
    showSection();
}

void HomeScreen::closeSection()
{
    // m_sectionNavId is left as it is, which lets showSection() find the old page stack if the
    // same section is opened next.
    m_currentSection.reset();
    showSection();
}

void HomeScreen::showSection()
{
    // Calculator, closed, then calculator again keeps its pages. Calculator, metric, then
    // calculator starts afresh, since one stack is held at a time and metric replaced it.
    if (m_currentSection && m_sectionNavId != *m_currentSection) {
        // Another section starts a fresh page stack; the same one keeps its pages.
        delete m_sectionNav;
        m_sectionNavId = *m_currentSection;
        m_sectionNav = new ui::Navigator(QStringLiteral("home-section-") + m_sectionNavId, m_sectionPanel);
        m_sectionNav->setObjectName(QStringLiteral("homeSectionNavigator"));
        // Content is sought in order: the section hook, the page of the matching header entry,
        // then the pending page. A builder that returns null falls through to the next, so the
        // stack gets a first page in each case.
        QWidget* content = nullptr;
        if (auto it = m_hooks.sections.find(m_sectionNavId); it != m_hooks.sections.end() && it->second)
            content = it->second();
        // A section without a panel of its own shows the page its header entry pushes.
        if (auto page = ui::headerHooks().pages.find(m_sectionNavId);
            !content && page != ui::headerHooks().pages.end() && page->second)
            content = page->second();
        if (!content)
            content = pendingSection(m_sectionNavId);
        // The wrapper gives the first page its 12 px margins, whichever source the content came
        // from.
        auto* first = new QWidget;
        auto* margins = new QVBoxLayout(first);
        margins->setContentsMargins(12, 12, 12, 12);
        margins->addWidget(content);
        m_sectionNav->push(first, QStringLiteral("/"));
        m_sectionPanel->layout()->addWidget(m_sectionNav);
    }
    // Marks the open section's entry in the app bar, or the home entry when no section is open.
    if (m_bar)
        m_bar->setCurrentId(m_currentSection.value_or(QStringLiteral("home")));
    // Has to come before the focus step: it makes the section host visible, and the isVisible()
    // test below depends on that.
    relayout();
    // Escape closes an open section; the panel takes the focus so that the key reaches it.
    if (m_currentSection) {
        // The filter is installed on the whole application at the first opening and stays for the
        // life of the page. The flag prevents a second installation; eventFilter() ignores keys
        // while no section is open.
        if (!m_escapeWatched) {
            m_escapeWatched = true;
            qApp->installEventFilter(this);
        }
        // Focus already inside the panel is left where it is, so a field in use does not lose it.
        if (m_sectionPanel->isVisible() && !m_sectionPanel->isAncestorOf(focusWidget()))
            m_sectionPanel->setFocus(Qt::OtherFocusReason);
    }
}

// Handles an Escape that reaches the page from outside the panel, for instance with focus in the
// brand list; presses inside the panel are caught by eventFilter(). Without an open section the
// key goes on to the base class.
void HomeScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_currentSection) {
        closeSection();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Sees the events of the whole application, so it narrows them down to Escape presses on the panel
// or its descendants. The qobject_cast turns away receivers that are not widgets, such as window
// objects, which get key events too.
bool HomeScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Fields inside the panel take Escape for themselves: it is caught before they see it.
    if (event->type() == QEvent::KeyPress && m_currentSection
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && (widget == m_sectionPanel || m_sectionPanel->isAncestorOf(widget))) {
            // Closing hides the panel but does not delete its page stack, so the watched widget
            // still exists when the filter returns.
            closeSection();
            // True ends the delivery here: neither the field nor keyPressEvent() gets this press.
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

// Sets everything that depends on the page width, the open section, the reading direction or the
// theme. It can be called at any time after construction, since it works from the current state
// alone.
void HomeScreen::relayout()
{
    const bool open = m_currentSection.has_value();
    const int w = width();
    // A fixed width takes effect at once, and it must be set before rebuild(), which reads it back
    // to choose margins and font sizes.
    m_brandNav->setFixedWidth(brandPanelWidth(w, open));
    // On a page too narrow for all three columns an open section takes the place of the showcase.
    const bool showcase = !(open && w < kShowcaseWithSectionMinWidth);
    if (m_showcase) {
        m_showcase->setVisible(showcase);
        // With a section open, showcase and panel share the leftover width 38 to 40: of 780 px,
        // about 380 and 400, unless a minimum size stands in the way.
        m_row->setStretchFactor(m_showcase, open ? 38 : 72);
        if (auto* divider = m_main->findChild<QWidget*>(QStringLiteral("homeDivider")))
            divider->setVisible(showcase);
    }
    // This line separates showcase and panel, so it is drawn only when both are there.
    m_sectionDivider->setVisible(open && showcase && m_showcase);
    m_sectionHost->setVisible(open);
    // Layouts do not mirror their margins: the trailing side is the left one in right-to-left languages.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_sectionHost->layout()->setContentsMargins(rtl ? 8 : 0, 8, rtl ? 0 : 8, 8);
    const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(this));
    m_sectionPanel->setStyleSheet(
        QStringLiteral("#homeSectionPanel { border: 1px solid %1; border-radius: 12px;"
                       " background: %2; }"
                       "#homeSectionPending > QLabel { color: %3; background: transparent; }")
            .arg(colors.cardBorder.name(), colors.surface.name(), colors.onSurface.name()));
    // The list has colours and measures of its own that were fixed when it was built, so it is
    // made again after a change here.
    if (m_provider)
        rebuild();
}

int HomeScreen::brandPanelWidth(int width, bool sectionOpen)
{
    // A share of the page, cut to whole pixels and held between 280 and 440. With no section, 1280
    // px gives 358, 900 px gives 252 and so 280, and 2000 px gives 560 and so 440. With a section
    // open, 1280 px gives 281.
    const double share = width * (sectionOpen ? 0.22 : 0.28);
    return std::clamp(static_cast<int>(share), 280, 440);
}

core::PreferencesStore& HomeScreen::preferences() const { return m_preferences; }

bool HomeScreen::event(QEvent* event)
{
    // A direction change can arrive before the constructor has made the panel, and relayout()
    // needs it, hence the test.
    if (event->type() == QEvent::LayoutDirectionChange && m_sectionHost)
        relayout();
    // Being shown or given a new parent are the moments when a provider may come within reach.
    // Once one is found the condition fails, so start() is not run again.
    if (!m_provider && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        if (auto* provider = ui::findProvider<controllers::CNCProviderV2>(this)) {
            m_provider = provider;
            start();
        }
    return QWidget::event(event);
}

// Works out the width and showcase rules of relayout() in advance, because a full pass rebuilds
// the list and returns its scroll area to the top. With the showcase visible and no section, going
// from 1280 to 1281 px keeps the panel at 358 and the list untouched.
void HomeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int width = brandPanelWidth(event->size().width(), m_currentSection.has_value());
    const bool showcase = !(m_currentSection && event->size().width() < kShowcaseWithSectionMinWidth);
    if (m_brandNav->width() != width || showcase != showcaseShown())
        relayout();
}

// Needs m_provider to be set, since it is dereferenced below. The constructor and event() each set
// it just before the call.
void HomeScreen::start()
{
    controllers::HomeBrandPreferences prefs(preferences());
    const auto ids = prefs.loadFavoriteBrandIds();
    m_favourites = std::set<std::int64_t>(ids.begin(), ids.end());
    m_filter = prefs.loadMachineTypeFilter();
    // The first rebuild() at the end reads this width, and relayout() may not have run yet.
    m_brandNav->setFixedWidth(brandPanelWidth(width(), m_currentSection.has_value()));
    // The forced update check, a little after the page has settled.
    QPointer<HomeScreen> self = this;
    // The zero timer waits for the event loop, so the countdown of kUpdateCheckMs begins when the
    // loop turns and not while the page is still being put together. The hook is read when the
    // countdown ends and may thus be set after start().
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_updateTimer = core::ScopedTimer(
            self->m_clock, self->m_clock.singleShot(core::Milliseconds(kUpdateCheckMs), [self] {
                if (self && self->m_hooks.checkForUpdate)
                    self->m_hooks.checkForUpdate();
            }));
    });
    // The subscriptions are kept in members and last as long as the page holds them; their
    // callbacks capture this.
    m_providerSub = core::Subscription(*m_provider, [this] { rebuild(); });
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { rebuild(); });
    rebuild();
}

// m_shownBrands is the list in the user's order. While it is empty, before the order is first
// applied or after a reset, the provider's own order is used.
std::vector<Brand> HomeScreen::brandsToShow() const
{
    if (!m_shownBrands.empty() || !m_provider)
        return m_shownBrands;
    return m_provider->brands();
}

void HomeScreen::applyBrandOrder()
{
    if (!m_provider)
        return;
    controllers::HomeBrandPreferences prefs(preferences());
    // Qualified because the method of the same name would otherwise hide the free function, which
    // joins the saved order with the provider's current brands.
    m_shownBrands = controllers::applyBrandOrder(prefs.loadBrandOrder(), m_provider->brands());
    // This does not loop: the brand ids are the same as at the last pass, so rebuild() schedules
    // no further ordering.
    rebuild();
}

// Called for provider and language changes, user actions and relayouts. Nothing in the old list is
// reused.
void HomeScreen::rebuild()
{
    if (!m_provider)
        return;
    const auto ids = idsOf(m_provider->brands());
    // A new or missing brand means that the saved order has to be applied again. That waits for
    // the next turn of the event loop because applyBrandOrder() calls rebuild() itself; this pass
    // still shows the list as it was known.
    if (ids != m_seenBrandIds) {
        m_seenBrandIds = ids;
        // Several changes within one turn share a single scheduled pass.
        if (!m_orderScheduled) {
            m_orderScheduled = true;
            QPointer<HomeScreen> self = this;
            QTimer::singleShot(0, this, [self] {
                if (!self)
                    return;
                self->m_orderScheduled = false;
                self->applyBrandOrder();
            });
        }
    }
    const std::vector<Brand> brands = brandsToShow();
    // Tells an empty catalogue from one that has not been loaded yet: only a settled empty list
    // offers to add a first company.
    const bool settled = m_provider->initialized() && !m_provider->loading();
    if (m_listContent) {
        // The call may come from a button inside this very content, such as a star or a machine
        // type. Deleting it at once would destroy the sender during its own click, so it is hidden
        // now and deleted by the event loop.
        m_listContent->hide();
        m_listContent->deleteLater();
    }
    m_listContent = new QWidget(m_listPage);
    m_listPage->layout()->addWidget(m_listContent);
    auto* list = new QVBoxLayout(m_listContent);
    const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(this));
    m_listContent->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; }"
                       "#brandCard { background: %2; border: 1px solid %3; border-radius: 12px; }"
                       "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QToolButton { color: %1; }"
                       "#machineTypeSelector QPushButton { color: %1; background: transparent; border: none;"
                       " border-radius: 8px; padding: 6px; }"
                       "#machineTypeSelector QPushButton:checked { background: %4; color: %5;"
                       " border: 1px solid %6; }")
            .arg(colors.onSurface.name(), colors.cardBackground.name(), colors.cardBorder.name(),
                 colors.primaryContainer.name(), colors.onPrimaryContainer.name(), colors.primary.name()));
    // Built in full, then shown at once (not on the layout's next turn).
    struct ShowAtEnd {
        QWidget* content;
        // Runs on each way out of the function, including the two early returns below, so no path
        // leaves the new content hidden.
        ~ShowAtEnd() { content->show(); }
    } showAtEnd{m_listContent};
    const bool empty = brands.empty();
    // Empty and not settled shows the logo and hides the list; with brands present, or once
    // settled, it is the other way round.
    m_placeholder->setVisible(empty && !settled);
    m_brandNav->setVisible(!empty || settled);
    if (empty && settled) {
        // Nothing to list: the way to a first company of the user's own.
        list->addStretch(1);
        list->addWidget(plain(QStringLiteral("🏢"), m_listContent, QStringLiteral("font-size: 64px;")), 0,
                        Qt::AlignHCenter);
        auto* title = plain(text("home.nessunaAziendaDisponibile"), m_listContent,
                            QStringLiteral("font-size: 18px;"));
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignHCenter);
        list->addWidget(title);
        auto* hint
            = plain(text("home.aggiungiTuaPrimaAzienda"), m_listContent, QStringLiteral("font-size: 14px;"));
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignHCenter);
        list->addWidget(hint);
        auto* add = new QPushButton(QStringLiteral("+  ") + text("home.aggiungiAzienda"), m_listContent);
        add->setObjectName(QStringLiteral("homeEmptyAdd"));
        connect(add, &QPushButton::clicked, this, &HomeScreen::openAddCompanyDialog);
        list->addWidget(add, 0, Qt::AlignHCenter);
        list->addStretch(2);
        return;
    }
    if (empty)
        return;
    buildList(list, m_brandNav->width());
}

// Fills the content for a list that has brands. Measures depend on the panel width passed in, not
// on the content's own, which has not been laid out yet.
void HomeScreen::buildList(QVBoxLayout* list, int panelWidth)
{
    // With no section open the panel reaches 360 px at a page width of 1286, where 0.28 gives
    // 360.08; at 1285 it is 359 and the tighter measures apply.
    const bool narrow = panelWidth < 360;
    list->setContentsMargins(narrow ? 12 : 24, narrow ? 10 : 16, narrow ? 12 : 24, narrow ? 10 : 16);
    list->setSpacing(0);
    auto* title = new QHBoxLayout;
    // A long title (Russian, German) shrinks rather than running under the buttons.
    auto* heading = new FittedTitle(text("home.brandCnc"), narrow ? 22 : 28, m_listContent);
    heading->setObjectName(QStringLiteral("homeBrandTitle"));
    title->addWidget(heading, 1);
    auto* reset = new QToolButton(m_listContent);
    reset->setObjectName(QStringLiteral("homeResetOrder"));
    reset->setText(QStringLiteral("↻"));
    reset->setToolTip(text("home.ripristinaOrdine"));
    reset->setAutoRaise(true);
    connect(reset, &QToolButton::clicked, this, &HomeScreen::confirmResetBrandOrder);
    title->addWidget(reset);
    title->addSpacing(4);
    // In a narrow panel the button shows just the plus sign, and its tooltip carries the word.
    auto* add = new QPushButton(narrow ? QStringLiteral("+") : QStringLiteral("+  ") + text("home.aggiungi"),
                                m_listContent);
    add->setObjectName(QStringLiteral("homeAddCompany"));
    add->setProperty("raised", true);
    add->setToolTip(text("home.aggiungi"));
    connect(add, &QPushButton::clicked, this, &HomeScreen::openAddCompanyDialog);
    title->addWidget(add);
    list->addLayout(title);
    list->addSpacing(narrow ? 4 : 8);
    auto* hint = plain(text("home.premiAggiungerePreferitiTieni"), m_listContent,
                       QStringLiteral("font-style: italic; font-size: %1px;").arg(narrow ? 12 : 14));
    hint->setObjectName(QStringLiteral("homeBrandHint"));
    hint->setWordWrap(true);
    list->addWidget(hint);
    list->addSpacing(narrow ? 10 : 16);

    // The title row and hint sit outside the scroll area and stay in place; the type selector and
    // cards scroll together.
    auto* scroll = new QScrollArea(m_listContent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the inner widget follow the width of the view, so cards fit the panel instead of
    // keeping their own preferred width.
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* cards = new QVBoxLayout(inner);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);

    // The machine type the brand pages show.
    auto* selector = new QFrame(inner);
    selector->setObjectName(QStringLiteral("machineTypeSelector"));
    selector->setStyleSheet(QStringLiteral("#machineTypeSelector { border: 1px solid rgba(127,127,127,0.35);"
                                           " border-radius: 10px; }"));
    auto* options = new QHBoxLayout(selector);
    options->setContentsMargins(4, 4, 4, 4);
    for (auto [type, key, name] :
         {std::tuple{cnc::MachineKind::lathe, "home.machineTornio", "machineTornio"},
          std::tuple{cnc::MachineKind::mill, "home.machineFresatrice", "machineFresatrice"}}) {
        const bool selected = type == m_filter;
        auto* option = new QPushButton(text(key), selector);
        option->setObjectName(QString::fromLatin1(name));
        option->setCheckable(true);
        // A click toggles a checkable button, even the selected one. The rebuild that follows sets
        // both from m_filter again, so exactly the saved type ends up checked.
        option->setChecked(selected);
        option->setStyleSheet(selected ? QStringLiteral("font-weight: 700; font-size: 13px;")
                                       : QStringLiteral("font-size: 13px;"));
        // A plain copy for the lambda, because C++17 does not allow capturing a structured
        // binding.
        const cnc::MachineKind kind = type;
        connect(option, &QPushButton::clicked, this, [this, kind] { setMachineTypeFilter(kind); });
        options->addWidget(option, 1);
    }
    cards->addWidget(selector);

    std::vector<Brand> favourites, others;
    // Splits the brands in one pass, so each group keeps the order of the full list. A brand
    // without an id goes to the others.
    for (const Brand& brand : brandsToShow())
        (brand.id && m_favourites.count(*brand.id) ? favourites : others).push_back(brand);
    auto header = [&](const QString& glyph, const char* key, const char* name) {
        QLabel* label = plain(glyph + QStringLiteral("  ") + text(key), inner,
                              QStringLiteral("font-weight: 700; font-size: 16px;"));
        label->setObjectName(QLatin1String(name));
        cards->addWidget(label);
    };
    // What counts is the width left between the side margins, 24 px in total for a narrow panel
    // and 48 otherwise. A panel of 350 leaves 326 and gets full cards; one of 360 leaves 312 and
    // gets narrow ones.
    const bool narrowCards = panelWidth - (narrow ? 24 : 48) < 320;
    // A group without brands gets no header either.
    if (!favourites.empty()) {
        header(QStringLiteral("★"), "home.preferiti", "homeFavouritesHeader");
        for (const Brand& brand : favourites)
            cards->addWidget(new BrandCard(this, brand, true, narrowCards, inner));
        cards->addSpacing(16);
    }
    if (!others.empty()) {
        header(QStringLiteral("▦"), "home.altri", "homeOthersHeader");
        for (const Brand& brand : others)
            cards->addWidget(new BrandCard(this, brand, false, narrowCards, inner));
    }
    // Takes up the spare height so that a few cards stay at the top instead of spreading out.
    cards->addStretch(1);
    scroll->setWidget(inner);
    list->addWidget(scroll, 1);
}

void HomeScreen::openBrand(const Brand& brand)
{
    core::debugLog("🟢 CARD TAP: " + brand.name);
    // Closing a section goes through relayout() and so rebuilds the list, which discards the card
    // that was clicked. The brand passed in must therefore not belong to that card;
    // mouseReleaseEvent() passes a copy.
    if (m_currentSection)
        closeSection();
    if (!m_provider || !m_brandNav)
        return;
    auto* controls
        = new controllers::BrandControlsScreen(*m_provider, brand, true, m_filter, preferences(), m_clock);
    // Its own back button returns to the list.
    m_brandNav->push(controls, QStringLiteral("/brand"));
}

// The preferences flip the stored state and return the new one, true for a favourite. The set in
// memory follows that answer, so the two agree before the list is redrawn.
void HomeScreen::toggleFavoriteBrand(std::int64_t brandId)
{
    controllers::HomeBrandPreferences prefs(preferences());
    if (prefs.toggleFavoriteBrand(brandId))
        m_favourites.insert(brandId);
    else
        m_favourites.erase(brandId);
    rebuild();
}

// The choice is stored for the next start, then set in m_filter, which the rebuilt selector and
// later opened brand pages use.
void HomeScreen::setMachineTypeFilter(cnc::MachineKind type)
{
    controllers::HomeBrandPreferences(preferences()).setMachineTypeFilter(type);
    m_filter = type;
    rebuild();
}

void HomeScreen::resetBrandOrder()
{
    controllers::HomeBrandPreferences(preferences()).resetBrandOrder();
    // An empty list makes brandsToShow() fall back to the provider's order. The ids have not
    // changed, so the rebuild does not bring an older order back.
    m_shownBrands.clear();
    rebuild();
    ui::showTopToast(this, text("home.ordineRipristinato"), std::nullopt, core::MessageKind::success,
                     core::Milliseconds(2000));
}

void HomeScreen::confirmResetBrandOrder()
{
    auto* dialog = new controllers::CatalogueDialog(ui::isDarkView(this), this);
    dialog->setProperty("homeDialog", QStringLiteral("resetOrder"));
    dialog->setTitle(text("home.ripristinaOrdine"));
    auto* body = plain(text("home.ripristinaOrdineBrand"), dialog);
    body->setWordWrap(true);
    dialog->content()->addWidget(body);
    connect(dialog->addButton(text("home.annulla"), QStringLiteral("resetCancel")), &QPushButton::clicked,
            dialog, [dialog] { dialog->close(); });
    // The dialog's callback holds a guarded pointer, so the reset is skipped if the page is gone
    // when the button is pressed.
    QPointer<HomeScreen> self = this;
    connect(dialog->addButton(text("home.ripristina"), QStringLiteral("resetConfirm"), true,
                              QStringLiteral("#E53935")),
            &QPushButton::clicked, dialog, [dialog, self] {
                dialog->close();
                if (self)
                    self->resetBrandOrder();
            });
    // A dialog that could not be shown has no close button to end it, so it is deleted here; the
    // other dialogs below do the same.
    if (!dialog->showOver(this, QStringLiteral("/home/reset-order")))
        delete dialog;
}

// An edited name leaves the ids as they were, so rebuild() alone would go on showing the old
// copies in m_shownBrands. Taking the provider's list replaces them. Adding or deleting also
// changes the ids, which makes rebuild() schedule applyBrandOrder().
void HomeScreen::afterCompaniesChanged()
{
    if (m_provider)
        m_shownBrands = m_provider->brands();
    rebuild();
}

// No brand means a new company. The provider is tested here because openCompanyDialog()
// dereferences it without a test of its own.
void HomeScreen::openAddCompanyDialog()
{
    if (m_provider)
        openCompanyDialog(std::nullopt, QStringLiteral("/home/add-company"));
}

// Catalogue brands are turned away here as well, although their cards have no menu that leads to
// this call.
void HomeScreen::openEditCompanyDialog(const Brand& brand)
{
    if (m_provider && controllers::isUserCompany(brand))
        openCompanyDialog(brand, QStringLiteral("/home/edit-company"));
}

// Shared by adding and editing; the caller must have made sure that m_provider is set. The dialog
// gets a callback that refreshes the list through afterCompaniesChanged().
void HomeScreen::openCompanyDialog(const std::optional<Brand>& brand, const QString& route)
{
    QPointer<HomeScreen> self = this;
    auto* dialog = new controllers::CompanyDialog(
        *m_provider, brand, ui::isDarkView(this),
        [self] {
            if (self)
                self->afterCompaniesChanged();
        },
        this);
    if (!dialog->showOver(this, route))
        delete dialog;
}

// Returns true only when the provider has deleted the company. The error text is written when the
// provider refuses; without a provider or an id the result is false and the text is left as it
// was.
bool HomeScreen::confirmDeleteCompany(const Brand& brand, QString* error)
{
    if (!m_provider || !brand.id)
        return false;
    auto done = m_provider->deleteBrand(*brand.id);
    if (!done) {
        core::debugLog("Error deleting brand: " + done.error());
        // The caller may pass null if it does not want the text.
        if (error)
            *error = q(done.error());
        return false;
    }
    // The id is taken out of the favourites and the whole set is saved again, so the stored list
    // does not keep an id that no longer has a company. This comes after the deletion, so a
    // refusal leaves the favourites unchanged.
    m_favourites.erase(*brand.id);
    controllers::HomeBrandPreferences(preferences())
        .saveFavoriteBrandIds(std::vector<std::int64_t>(m_favourites.begin(), m_favourites.end()));
    ui::showTopToast(this, core::tr("home.brandEliminato", {{"brandName", q(brand.name)}}), kRed,
                     core::MessageKind::error, core::Milliseconds(4000));
    afterCompaniesChanged();
    return true;
}

void HomeScreen::confirmDeleteBrand(const Brand& brand)
{
    if (!controllers::isUserCompany(brand))
        return;
    auto* dialog = new controllers::CatalogueDialog(ui::isDarkView(this), this);
    dialog->setProperty("homeDialog", QStringLiteral("deleteCompany"));
    dialog->setTitle(text("home.eliminaBrand"), QStringLiteral("🗑"), QStringLiteral("#E53935"));
    auto* body = plain(core::tr("home.confermaElimina", {{"name", q(brand.name)}}), dialog);
    body->setWordWrap(true);
    dialog->content()->addWidget(body);
    dialog->content()->addSpacing(12);
    auto* note = plain(text("home.questaAzioneElimineraAnche"), dialog,
                       QStringLiteral("font-style: italic; font-size: 12px; color: #FB8C00;"));
    note->setWordWrap(true);
    dialog->content()->addWidget(note);
    // Starts empty and hidden, so it takes no room until a refusal fills it.
    auto* problem = plain(QString(), dialog, QStringLiteral("color: #E53935;"));
    problem->setObjectName(QStringLiteral("deleteCompanyError"));
    problem->setWordWrap(true);
    problem->hide();
    dialog->content()->addWidget(problem);
    connect(dialog->addButton(text("home.annulla"), QStringLiteral("deleteCancel")), &QPushButton::clicked,
            dialog, [dialog] { dialog->close(); });
    QPointer<HomeScreen> self = this;
    // The brand is captured by value: the card it came from may be rebuilt away while the dialog
    // waits for an answer.
    connect(dialog->addButton(text("home.elimina"), QStringLiteral("deleteConfirm"), true,
                              QStringLiteral("#E53935")),
            &QPushButton::clicked, dialog, [dialog, self, brand, problem] {
                if (!self)
                    return;
                QString error;
                // Only success closes the dialog, so after a refusal the user can try again or
                // cancel.
                if (self->confirmDeleteCompany(brand, &error)) {
                    dialog->close();
                    return;
                }
                // A refusal (controls still there) stays in the dialog for the user to read.
                problem->setText(error);
                problem->show();
            });
    if (!dialog->showOver(this, QStringLiteral("/home/delete-company")))
        delete dialog;
}

// One row of the list. The card keeps its own copy of the brand and a pointer to the page that
// does the work; the favourite state is fixed for its lifetime, since a toggle rebuilds the list
// with new cards.
BrandCard::BrandCard(HomeScreen* home, Brand brand, bool favourite, bool narrow, QWidget* parent)
    : QFrame(parent), m_home(home), m_brand(std::move(brand))
{
    setObjectName(QStringLiteral("brandCard"));
    // Reads 0 when the brand has no id. qlonglong is a type that QVariant stores directly,
    // whatever std::int64_t is on the platform.
    setProperty("brandId", static_cast<qlonglong>(m_brand.id.value_or(0)));
    setCursor(Qt::PointingHandCursor);
    // A widget's own sheet goes before those of its ancestors, so this border replaces the one set
    // in rebuild(), while the background still comes from there.
    setStyleSheet(
        QStringLiteral("#brandCard { border: 1px solid rgba(127,127,127,0.3); border-radius: 12px; }"));
    const bool custom = controllers::isUserCompany(m_brand);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(narrow ? 8 : 12, 8, narrow ? 8 : 12, 8);
    row->setSpacing(0);
    // A narrow card drops the grip sign to leave more room for the name.
    if (!narrow) {
        row->addWidget(plain(QStringLiteral("⠿"), this, QStringLiteral("color: #9E9E9E;")));
        row->addSpacing(12);
    }
    row->addWidget(controllers::brandLogoBox(m_brand, narrow ? 40 : 52, this));
    row->addSpacing(narrow ? 8 : 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = plain(q(codes::toUpper(m_brand.name)), this,
                       QStringLiteral("font-weight: 800; font-size: %1px;").arg(narrow ? 15 : 16));
    name->setObjectName(QStringLiteral("brandCardName"));
    // A Latin brand name in a right-to-left card still starts on the reading side.
    const Qt::Alignment start = Qt::AlignAbsolute | Qt::AlignVCenter
                                | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    // The flag AlignAbsolute matters here: without it Qt mirrors left and right in right-to-left
    // layouts, and AlignRight would end up on the left.
    name->setAlignment(start);
    texts->addWidget(name);
    auto* origin = plain(text(custom ? "home.creatoDallUtente" : "home.brandDefault"), this,
                         QStringLiteral("font-size: %1px; color: #9E9E9E;%2")
                             .arg(narrow ? 11 : 12)
                             .arg(custom ? QStringLiteral(" font-style: italic;") : QString()));
    origin->setObjectName(QStringLiteral("brandCardOrigin"));
    origin->setAlignment(start);
    texts->addWidget(origin);
    row->addLayout(texts, 1);

    auto* star = new QToolButton(this);
    star->setObjectName(QStringLiteral("brandStar"));
    star->setAutoRaise(true);
    star->setText(favourite ? QStringLiteral("★") : QStringLiteral("☆"));
    star->setStyleSheet(favourite ? QStringLiteral("color: #FFB300; font-size: 20px;")
                                  : QStringLiteral("color: #9E9E9E; font-size: 20px;"));
    const std::int64_t id = m_brand.id.value_or(0);
    // The id is captured, not the card, because the toggle rebuilds the list and the card goes
    // with it. It survives the click itself since rebuild() deletes the old content later.
    connect(star, &QToolButton::clicked, home, [home, id] { home->toggleFavoriteBrand(id); });
    row->addWidget(star);
    // Only the user's own companies can be edited or deleted, so other cards carry no menu.
    if (custom) {
        auto* more = new QToolButton(this);
        more->setObjectName(QStringLiteral("brandMenu"));
        more->setAutoRaise(true);
        more->setText(QStringLiteral("⋮"));
        more->setPopupMode(QToolButton::InstantPopup);
        // QToolButton::setMenu does not take ownership, so the button is made the parent and the
        // menu goes with the card.
        auto* menu = new QMenu(more);
        auto* edit = menu->addAction(QStringLiteral("✎  ") + text("home.modifica"));
        edit->setObjectName(QStringLiteral("edit"));
        auto* remove = menu->addAction(QStringLiteral("🗑  ") + text("home.elimina"));
        remove->setObjectName(QStringLiteral("delete"));
        // Both handlers keep their own copy of the brand and so do not reach back into the card.
        const Brand copy = m_brand;
        connect(edit, &QAction::triggered, home, [home, copy] { home->openEditCompanyDialog(copy); });
        connect(remove, &QAction::triggered, home, [home, copy] { home->confirmDeleteBrand(copy); });
        more->setMenu(menu);
        row->addWidget(more);
    }
}

void BrandCard::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Counts as a tap only if the left button is released over the card; dragging off it before
    // letting go opens nothing. The star and the menu button take their own clicks.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Page pointer and brand are copied out because the deferred call may run when this card
        // no longer exists.
        QPointer<HomeScreen> home = m_home;
        const Brand brand = m_brand;
        // After the event: opening a brand rebuilds nothing, but the card may go.
        QTimer::singleShot(0, home, [home, brand] {
            if (home)
                home->openBrand(brand);
        });
    }
}

}  // namespace dorvilex::shell
