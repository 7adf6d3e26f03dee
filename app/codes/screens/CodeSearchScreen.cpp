/*
 * Shows a search panel over a dimmed page and turns a chosen result into navigation. Typed text
 * goes to m_state, which searches through the callback given in the constructor and reports back
 * through onChanged; showState then picks a page of m_area and rebuilds the list rows. Each result
 * row carries the index of its result, which openHit uses to copy the result before closing the
 * page. After a short delay the brand and then the control are selected in the provider, and only
 * then is the next screen pushed, because it is built from that selection.
 */
#include "app/codes/screens/CodeSearchScreen.h"

#include "app/codes/reference/CodeTexts.h"
#include "app/codes/screens/CodeCardDelegate.h"
#include "app/codes/screens/ControlCodesScreen.h"
#include "app/codes/screens/ScreenText.h"
#include "app/controllers/catalogue/CatalogueControls.h"
#include "app/controllers/screens/BrandControlsScreen.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::codes::screens {

namespace {

QWidget* message(QWidget* parent, const QString& icon, const QString& title, const QString& hint)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    // This stretch and the equal one at the end hold the labels in the vertical middle at any
    // panel height.
    column->addStretch(1);
    column->addWidget(
        plainLabel(icon, page, QStringLiteral("font-size: 40px; color: #90A4AE;"), Qt::AlignCenter));
    auto* t = plainLabel(title, page, QStringLiteral("font-size: 15px; font-weight: 700;"), Qt::AlignCenter);
    t->setObjectName(QStringLiteral("searchMessage"));
    column->addWidget(t);
    column->addWidget(
        plainLabel(hint, page, QStringLiteral("color: #78909C; font-size: 12px;"), Qt::AlignCenter));
    column->addStretch(1);
    return page;
}

}  // namespace

// The logo comes from the brand selected in the provider at the time of the call, so callers must
// select the brand first. Without a selected brand the logo stays at its default, and a null
// navigator makes the call do nothing.
void pushControlCodes(shell::Navigator* navigator, controllers::CNCProviderV2& provider,
                      core::PreferencesStore& preferences, std::int64_t controlId,
                      const std::string& controlName, std::optional<Code> initialCode, bool autoLaunch,
                      CodeScreenEnv env)
{
    if (!navigator)
        return;
    ControlCodesScreen::Params params;
    params.controlId = controlId;
    params.controlName = controlName;
    params.initialCode = std::move(initialCode);
    params.autoLaunch = autoLaunch;
    if (provider.selectedBrand())
        params.brandLogo = provider.selectedBrand()->logoPath;
    navigator->push(new ControlCodesScreen(provider, preferences, std::move(params), nullptr, std::move(env)),
                    QString::fromLatin1(ControlCodesScreen::kRoute));
}

CodeSearchScreen::CodeSearchScreen(controllers::CNCProviderV2& provider, reference::GlobalCodeSearch& search,
                                   core::PreferencesStore& preferences, core::Scheduler& clock,
                                   QWidget* parent, CodeScreenEnv env)
    : QWidget(parent),
      m_provider(provider),
      m_search(search),
      m_preferences(preferences),
      m_clock(clock),
      m_state([this](const QString& query, std::function<void(std::vector<reference::SearchResult>)> done) {
          // The answer comes after the keystroke's repaint; a later keystroke overtakes it.
          QTimer::singleShot(0, this, [this, query, done = std::move(done)] {
              // Brand, language and brand list are read when the timer fires, so the search uses
              // the values of that moment. The timer has this page as context, so a pending search
              // is dropped if the page is destroyed first.
              const auto brand = m_provider.selectedBrand()
                                     ? std::optional<std::string>(m_provider.selectedBrand()->name)
                                     : std::nullopt;
              // The revision is handed over before the query; the other way round, the query would
              // run with the revision noted for an earlier search.
              m_search.noteUserCodesRevision(m_provider.userCodesRevision());
              done(m_search.search(query, languageNow(), m_provider.brands(), brand));
          });
      })
{
    m_env = std::move(env);
    setObjectName(QStringLiteral("codeSearchScreen"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A page built without a parent can't yet see the theme around it, so the parent is asked when
    // there is one.
    const bool dark = shell::isDarkView(parent ? parent : this);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("searchPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    applyPanelTheme(dark);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 4, 10, 4);
    row->addWidget(
        plainLabel(QStringLiteral("🔍"), m_panel, QStringLiteral("font-size: 16px;"), Qt::AlignCenter));
    m_field = new QLineEdit(m_panel);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFrame(false);
    m_field->setPlaceholderText(core::tr(QStringLiteral("ui.so_hint")));
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; font-size: 16px; padding: 8px; }"));
    row->addWidget(m_field, 1);
    m_clear = new QToolButton(m_panel);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAutoRaise(true);
    m_clear->setVisible(false);
    row->addWidget(m_clear);
    column->addLayout(row);
    auto* divider = new QFrame(m_panel);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(127,127,127,0.25);"));
    column->addWidget(divider);

    m_area = new QStackedWidget(m_panel);
    // The order of the addWidget calls on m_area fixes the page numbers showState uses: 0 is the
    // prompt, 1 the running search, 2 no results and 3 the list. A page inserted in between would
    // shift the later ones.
    m_area->addWidget(message(m_area, QStringLiteral("🔍"), QStringLiteral("Cerca qualcosa..."),
                              core::tr(QStringLiteral("ui.so_categories"))));
    m_area->addWidget(plainLabel(QStringLiteral("…"), m_area,
                                 QStringLiteral("font-size: 30px; color: #90A4AE;"), Qt::AlignCenter));
    m_area->addWidget(message(m_area, QStringLiteral("⌀"), core::tr(QStringLiteral("ui.so_noResults")),
                              core::tr(QStringLiteral("ui.so_tryAnother"))));
    m_list = new QListView(m_area);
    m_list->setObjectName(QStringLiteral("searchResults"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_model = new CodeListModel(m_list);
    auto* delegate = new CodeCardDelegate(dark, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(delegate);
    connect(delegate, &CodeCardDelegate::clicked, this, [this](const QModelIndex& index) {
        // The view's row number counts section headers too, so it can't be used as a result index.
        // The row's own hit is used instead, and a negative one means there is nothing to open.
        if (const CodeListModel::Row* row = m_model->rowAt(index.row()); row && row->hit >= 0)
            openHit(row->hit);
    });
    m_area->addWidget(m_list);
    column->addWidget(m_area, 1);

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeSearch"));
    m_closeButton->setText(QStringLiteral("✕"));
    m_closeButton->setFixedSize(30, 30);
    m_closeButton->setStyleSheet(QStringLiteral(
        "QToolButton { background: #E53935; color: white; border-radius: 15px; font-weight: 700; }"));
    connect(m_closeButton, &QToolButton::clicked, this, [this] { close(); });

    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        m_state.setText(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Clearing the field would otherwise emit textChanged and send an empty text to
        // m_state.setText before m_state.clear runs. As that handler is skipped, the button has to
        // be hidden by hand here.
        const QSignalBlocker block(m_field);
        m_field->clear();
        m_clear->setVisible(false);
        m_state.clear();
    });
    // Attached once the pages and the model exist, since showState uses them all. The direct call
    // after it draws the first state, as no change has been reported yet.
    m_state.onChanged = [this] { showState(); };
    showState();
    // Focus is requested from the event loop, after the constructor has returned and the caller
    // has had the chance to show the page. With the field as context, the call is dropped if the
    // field is destroyed.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(); });
}

void CodeSearchScreen::showState()
{
    // The order of these checks matters. An empty field shows the prompt whatever m_state still
    // holds, and a running search hides the results of the previous one.
    if (m_field->text().isEmpty()) {
        m_area->setCurrentIndex(0);
        return;
    }
    if (m_state.searching()) {
        m_area->setCurrentIndex(1);
        return;
    }
    const auto& results = m_state.results();
    if (results.empty()) {
        m_area->setCurrentIndex(2);
        return;
    }
    const std::string language = languageNow();
    const reference::Resolve resolve = resolverNow();
    std::vector<CodeListModel::Row> rows;
    const std::pair<reference::SearchResultType, QString> sections[] = {
        {reference::SearchResultType::brand, QStringLiteral("Brand")},
        {reference::SearchResultType::control, QStringLiteral("Controlli")},
        {reference::SearchResultType::code, core::tr(QStringLiteral("ui.so_codes"))},
    };
    // Sections appear in this fixed order, while results keep their relative order inside each
    // one. An empty section gets no header: 2 brands, 0 controls and 5 codes give 1 + 2 + 1 + 5 =
    // 9 rows, with the header badges "2" and "5".
    for (const auto& [type, title] : sections) {
        int count = 0;
        for (const auto& r : results)
            count += r.type == type ? 1 : 0;
        if (count == 0)
            continue;
        CodeListModel::Row header;
        header.header = true;
        header.badge = QString::number(count);
        header.title = title;
        header.color = QColor(0x60, 0x7D, 0x8B);
        rows.push_back(header);
        for (std::size_t i = 0; i < results.size(); ++i) {
            const auto& r = results[i];
            if (r.type != type)
                continue;
            CodeListModel::Row row;
            row.arrow = true;
            // The index refers to m_state.results(), not to the grouped list. For the results
            // {code, brand}, the brand row comes first with hit 1 and the code row later with hit
            // 0.
            row.hit = static_cast<int>(i);
            row.subtitle = q(r.subtitle.value_or(std::string()));
            if (const auto* brand = std::get_if<Brand>(&r.data)) {
                row.badge = q(brand->name).left(3).toUpper();
                row.title = q(brand->name).toUpper();
                row.subtitle
                    = brand->isDefault ? QStringLiteral("Sistema") : QStringLiteral("Personalizzato");
                row.color = QColor(0x60, 0x7D, 0x8B);
            } else if (const auto* control = std::get_if<Control>(&r.data)) {
                row.badge = QStringLiteral("CNC");
                row.title = q(control->name);
                row.color = QColor(0x00, 0x96, 0x88);
            } else if (const auto* code = std::get_if<Code>(&r.data)) {
                row.badge = q(code->code);
                row.title = q(reference::localizedTitle(*code, language, resolve));
                // The description under the title only when it says something else.
                const QString name = q(reference::localizedName(*code, language, resolve));
                // A name "Rapid move" with subtitle "Mill" becomes "Rapid move · Mill", and with
                // an empty subtitle just "Rapid move". When name and title are equal, the subtitle
                // stays as the search gave it.
                if (name != row.title)
                    row.subtitle
                        = row.subtitle.isEmpty() ? name : name + QStringLiteral(" · ") + row.subtitle;
                // Any type other than "G" takes the "M" colour.
                row.color = code->type == "G" ? typeColor("G") : typeColor("M");
                row.code = *code;
            }
            rows.push_back(std::move(row));
        }
    }
    m_model->setRows(std::move(rows));
    m_area->setCurrentIndex(3);
}

// Pops only when the navigator holds this page in a route, since a pop would otherwise take away
// some other page. Outside a route the page is merely hidden and remains alive.
void CodeSearchScreen::close()
{
    if (auto* nav = shell::Navigator::of(this); nav && nav->indexOfRouteHolding(this) >= 0)
        nav->pop();
    else
        hide();
}

void CodeSearchScreen::openHit(int index)
{
    const auto& results = m_state.results();
    if (index < 0 || index >= static_cast<int>(results.size()))
        return;
    // Copied, because closing may destroy this page along with m_state and its results. For the
    // same reason the delayed step below captures pointers to the shared objects and a copy of
    // m_env, never this, and uses the navigator as its context.
    const reference::SearchResult hit = results[static_cast<std::size_t>(index)];
    // The search page goes first; the navigator below stays to open the next screen.
    QPointer<shell::Navigator> nav = shell::Navigator::of(this);
    controllers::CNCProviderV2* provider = &m_provider;
    core::PreferencesStore* preferences = &m_preferences;
    reference::GlobalCodeSearch* search = &m_search;
    core::Scheduler* clock = &m_clock;
    close();
    QTimer::singleShot(150, nav.data(), [nav, provider, preferences, search, clock, hit, env = m_env] {
        if (!nav)
            return;
        if (hit.type == reference::SearchResultType::brand) {
            const Brand& brand = std::get<Brand>(hit.data);
            // A brand that can no longer be selected opens nothing.
            if (provider->selectBrandByName(brand.name))
                nav->push(new controllers::BrandControlsScreen(*provider, brand, false, std::nullopt,
                                                               *preferences, *clock),
                          QStringLiteral("/brand-controls"));
            return;
        }
        // The brand goes first because the controls read and selected below are those of the
        // current brand. A hit without a brand name keeps the brand already selected.
        if (hit.brandName && !provider->selectBrandByName(*hit.brandName))
            return;
        std::optional<Code> initial;
        std::string controlName;
        if (hit.type == reference::SearchResultType::control) {
            controlName = std::get<Control>(hit.data).name;
        } else {
            initial = std::get<Code>(hit.data);
            const auto& controls = provider->controls();
            if (controls.empty())
                return;
            // The first control is the fallback when no id matches. With control ids 3, 7 and 9, a
            // code stored under 7 picks the second control, and one whose id matches none picks
            // the first. The loop doesn't stop at a match, so the last of several wins.
            const Control* chosen = &controls.front();
            // A user code names the id it is stored under, a seed code its control row.
            for (const Control& c : controls)
                if ((c.id && *c.id == initial->controlId)
                    || controllers::userCodeControlId(c) == initial->controlId)
                    chosen = &c;
            // The name is copied before the selection below changes the provider, so nothing later
            // depends on the pointer into its control list.
            controlName = chosen->name;
        }
        if (!provider->selectControlByName(controlName))
            return;
        // Reported only after the control was really selected. A control hit names its own brand
        // if it has one; code hits use the brand now selected.
        search->trackControlSelected(hit.type == reference::SearchResultType::control && hit.brandName
                                         ? *hit.brandName
                                         : provider->selectedBrandName(),
                                     controlName);
        // The id is read back from the provider after selection, and -1 stands for a control
        // without one. A control hit leaves initial empty, so its screen gets no initial code.
        const auto& selected = provider->selectedControl();
        pushControlCodes(nav, *provider, *preferences, selected && selected->id ? *selected->id : -1,
                         selected ? selected->name : controlName, std::move(initial), false, env);
    });
}

void CodeSearchScreen::applyPanelTheme(bool dark)
{
    m_panel->setStyleSheet(QStringLiteral("#searchPanel { background: %1; border-radius: 18px; }"
                                          "#searchPanel QLabel, #searchPanel QLineEdit { color: %2; }")
                               .arg(dark ? QStringLiteral("#23272e") : QStringLiteral("#ffffff"),
                                    dark ? QStringLiteral("#e8eaed") : QStringLiteral("#1f2933")));
}

// Built before it is pushed: the theme of the page below is known once shown.
void CodeSearchScreen::showEvent(QShowEvent* event)
{
    applyPanelTheme(shell::isDarkView(this));
    QWidget::showEvent(event);
}

void CodeSearchScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The alpha is out of 255: 153 dims a dark page by 60 %, 89 a light one by about 35 %. The
    // translucent background set in the constructor lets the page below show through.
    p.fillRect(rect(), QColor(0, 0, 0, shell::isDarkView(this) ? 153 : 89));
}

void CodeSearchScreen::mousePressEvent(QMouseEvent* event)
{
    // The event position and the panel's geometry are both in this page's coordinates, so they
    // compare directly. A press on the dimmed area around the panel closes the page.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void CodeSearchScreen::resizeEvent(QResizeEvent*)
{
    // From 600 pixels up the panel is 560 wide; below that it takes 92 % of the page, so 580 gives
    // 533.
    const int w = width() >= 600 ? std::min(560, width() - 32) : static_cast<int>(width() * 0.92);
    // The height is 65 % of the page, held between 320 and 560: 700 gives 455, while 400 gives
    // 260, raised to 320. The later limit of height() - 20 wins on very low pages, so a page 330
    // high gets a panel of 310.
    const int h = std::clamp(static_cast<int>(height() * 0.65), 320, 560);
    m_panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, std::min(h, height() - 20));
    // The button is 30 pixels square, so an offset of 15 centres it on the panel's top right
    // corner. It is raised because half of it overlaps the panel.
    m_closeButton->move(m_panel->geometry().right() - 15, m_panel->geometry().top() - 15);
    m_closeButton->raise();
}

}  // namespace dorvilex::codes::screens
