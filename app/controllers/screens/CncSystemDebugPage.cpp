/*
 * Builds a page of five cards about the controller layer and throws the whole content away and
 * builds it again whenever something it shows has changed. The widgets hold no lasting data: the
 * card builders read the provider, the preferences, m_state and the three field texts at the
 * moment of a rebuild. Provider and language notifications, the override checkbox and the test
 * buttons all go through scheduleRebuild, which defers the work to the event loop. Edits in the
 * parameter fields are written straight to m_state, where the next test picks them up.
 */
#include "app/controllers/screens/CncSystemDebugPage.h"

#include "app/controllers/catalogue/CNCBrandFactory.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/ui/widgets/SmallViews.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::controllers {

namespace {

// The text is looked up at the moment of the call and a label keeps the resulting string, so a
// change of language shows up on the page through a rebuild.
QString t(const char* key, const core::TrArgs& args = {}) { return core::tr(QLatin1String(key), args); }

QLabel* plainLabel(const QString& text, const QString& style = {})
{
    // A line that opens with a code or a name in Latin letters still starts at
    // the page's leading edge in a right-to-left language.
    const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // U+200F is the invisible right-to-left mark. It becomes part of the label's text, so in a
    // right-to-left layout text() returns one character more than was passed in.
    auto* label = new QLabel(rightToLeft ? QChar(0x200F) + text : text);
    // By default QLabel guesses whether a text is rich text. With PlainText a provider error or a
    // name that contains markup characters is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// A card: a white frame with a bold title and the rows below it.
QFrame* card(const QString& title, QVBoxLayout*& rows)
{
    // The frame starts without a parent; the caller must put it in a layout, which then takes
    // ownership. `rows` is an output: whatever it held is replaced by the layout the caller adds
    // its lines to, already holding the title.
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("debugCard"));
    // The rule is bound to the object name because QLabel derives from QFrame: a plain QFrame
    // selector would also draw the border and the rounded corners around the labels inside the
    // card.
    frame->setStyleSheet(QStringLiteral("QFrame#debugCard { background: white; border: 1px solid #D5DCE4;"
                                        " border-radius: 8px; }"));
    rows = new QVBoxLayout(frame);
    rows->setContentsMargins(16, 14, 16, 14);
    rows->setSpacing(8);
    rows->addWidget(plainLabel(title, QStringLiteral("font-size: 16px; font-weight: bold; color: #0D2137;")));
    return frame;
}

// A result box: its heading above a framed text in the box's colour.
void addResult(QVBoxLayout* rows, const QString& heading, const QString& text, const char* colour, bool mono)
{
    // A result without text leaves no trace, not even its heading.
    if (text.isEmpty())
        return;
    rows->addWidget(
        plainLabel(heading, QStringLiteral("font-weight: bold; color: %1;").arg(QLatin1String(colour))));
    // Program text bypasses plainLabel so that no direction mark is put in front of it; the mark
    // would otherwise be copied along when the user selects the text.
    auto* box = mono ? new QLabel(text) : plainLabel(text);
    box->setTextFormat(Qt::PlainText);
    box->setWordWrap(true);
    // A mono box gets 11px and the monospace family; any other gets 12px, and %3 becomes empty.
    box->setStyleSheet(QStringLiteral("background: #F7F9FB; border: 1px solid %1; border-radius: 4px;"
                                      " padding: 8px; font-size: %2px; %3")
                           .arg(QLatin1String(colour))
                           .arg(mono ? 11 : 12)
                           .arg(mono ? QStringLiteral("font-family: monospace;") : QString()));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Program text reads left to right in every language.
    if (mono)
        box->setLayoutDirection(Qt::LeftToRight);
    rows->addWidget(box);
}

}  // namespace

// The provider and the preferences are kept by reference and must outlive the page. The field
// texts and m_column have to be set before the rebuild at the end, which reads the texts and adds
// the content to the column.
CncSystemDebugPage::CncSystemDebugPage(CNCProviderV2& provider, core::PreferencesStore& preferences,
                                       core::AppFeatures* features, QWidget* parent)
    : QWidget(parent),
      m_provider(provider),
      m_preferences(preferences),
      m_features(features),
      m_state(provider)
{
    setObjectName(QStringLiteral("cncSystemDebugPage"));
    m_toolText = QString::number(m_state.testTool);
    m_rpmText = QString::number(m_state.testRpm);
    // The feed is shown with one decimal, so 120 appears as "120.0". A value with more decimals is
    // rounded in the field while m_state keeps it in full until the field is edited.
    m_feedText = QString::number(m_state.testFeed, 'f', 1);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The listener captures the bare page pointer, so its id is kept for the destructor to
    // unregister it.
    m_providerListener = m_provider.addListener([this] { scheduleRebuild(); });
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageListener = l10n->addListener([this] { scheduleRebuild(); });
    rebuild();
}

CncSystemDebugPage::~CncSystemDebugPage()
{
    // Without this the provider would go on calling into a destroyed page. The language id is
    // still 0 if there was no LocalizationProvider at construction, and then there is nothing to
    // remove.
    m_provider.removeListener(m_providerListener);
    if (auto* l10n = core::LocalizationProvider::instance(); l10n && m_languageListener)
        l10n->removeListener(m_languageListener);
}

// A notification may come from inside a button's own handler: the page is
// rebuilt once the handler has returned.
void CncSystemDebugPage::scheduleRebuild()
{
    // Several notifications before the event loop runs again end in a single rebuild.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    // Passing the page as context drops the call if the page is destroyed first. The flag is
    // cleared before rebuild so that a notification arriving during the rebuild can queue another
    // one.
    QTimer::singleShot(0, this, [this] {
        m_rebuildQueued = false;
        rebuild();
    });
}

void CncSystemDebugPage::rebuild()
{
    // The old content is deleted later, by the event loop, and leaves m_column when it goes.
    // Pointers to widgets inside it must not be kept across a rebuild; scroll position and
    // keyboard focus are lost with it.
    if (m_content)
        m_content->deleteLater();
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ui::BackHeader(t("controls.sysdebug_title")));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("debugBody"));
    body->setStyleSheet(QStringLiteral("QWidget#debugBody { background: #EEF2F6; }"));
    auto* cards = new QVBoxLayout(body);
    cards->setContentsMargins(16, 16, 16, 16);
    cards->setSpacing(16);
    cards->addWidget(includedControlsCard());
    cards->addWidget(systemInfoCard());
    cards->addWidget(parametersCard());
    cards->addWidget(testsCard());
    cards->addWidget(resultsCard());
    // Leaves free room below the last card; the stretch after it keeps the cards at the top when
    // the page is taller than they are.
    cards->addSpacing(80);
    cards->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    m_column->addWidget(m_content);
}

QWidget* CncSystemDebugPage::includedControlsCard()
{
    QVBoxLayout* rows = nullptr;
    QFrame* frame = card(t("controls.sysdebug_included_title"), rows);
    // A preference that was never stored counts as off.
    const bool remote = m_preferences.getBool(QStringLiteral("features.included_controls")).value_or(false);
    const bool overrideOn = includedControlsOverride();
    // With the remote flag on and the override off, the checkbox is shown unchecked and disabled.
    // If both are on it stays enabled, so the override can still be withdrawn; the rebuild after
    // that disables it.
    const bool serverDecides = remote && !overrideOn;
    auto* status = plainLabel(CncSystemDebugState::includedStatus(remote, overrideOn,
                                                                  includedControlsAllowed(m_preferences),
                                                                  countSimulatorControls(true)),
                              QStringLiteral("color: #37474F;"));
    status->setObjectName(QStringLiteral("includedStatus"));
    rows->addWidget(status);
    auto* force = new QCheckBox(t("controls.sysdebug_force"));
    force->setObjectName(QStringLiteral("forceIncluded"));
    // Set before the signal is connected. In the other order, building the page with the override
    // on would run the handler, which queues a rebuild, which would run it again without end.
    force->setChecked(overrideOn);
    force->setEnabled(!serverDecides);
    // The override is stored before `features` is told, so its listeners can already read the new
    // value. The rebuild is requested here directly, which refreshes the status line even when
    // `features` is null.
    connect(force, &QCheckBox::toggled, this, [this](bool on) {
        setIncludedControlsOverride(on);
        if (m_features)
            m_features->notifyOverrideChanged();
        scheduleRebuild();
    });
    rows->addWidget(force);
    rows->addWidget(
        plainLabel(t("controls.sysdebug_force_hint"), QStringLiteral("color: #607D8B; font-size: 12px;")));
    return frame;
}

QWidget* CncSystemDebugPage::systemInfoCard()
{
    QVBoxLayout* rows = nullptr;
    QFrame* frame = card(t("controls.sysdebug_info_title"), rows);
    const bool ready = m_provider.initialized();
    rows->addWidget(
        plainLabel((ready ? QStringLiteral("✅ ") : QStringLiteral("⏳ "))
                   + t(ready ? "controls.sysdebug_provider_ready" : "controls.sysdebug_provider_loading")));
    rows->addWidget(plainLabel(QStringLiteral("★ ") + t("controls.sysdebug_active")));
    rows->addWidget(plainLabel(t("controls.sysdebug_new_system")));
    rows->addWidget(plainLabel(t("controls.sysdebug_debug")));
    QStringList brands;
    for (const std::string& brand : CNCBrandFactory::availableBrands())
        brands << QString::fromStdString(brand);
    rows->addWidget(
        plainLabel(t("controls.sysdebug_brands", {{"brands", brands.join(QStringLiteral(", "))}})));
    rows->addWidget(
        plainLabel(t("controls.sysdebug_selected",
                     {{"brand", QString::fromStdString(m_provider.selectedBrandName()).toUpper()}})));
    // The error box exists only while the provider reports an error.
    if (!m_provider.error().empty()) {
        auto* error = plainLabel(
            t("controls.sysdebug_error", {{"error", QString::fromStdString(m_provider.error())}}),
            QStringLiteral("color: #B71C1C; border: 1px solid #E53935; border-radius: 4px;"
                           " padding: 8px; background: #FFEBEE;"));
        error->setObjectName(QStringLiteral("providerError"));
        rows->addWidget(error);
    }
    auto* buttons = new QHBoxLayout;
    auto* switchSystem = new QPushButton(t("controls.sysdebug_switch"));
    // The handler itself does nothing but notify; through the page's own provider listener this
    // also queues a rebuild.
    connect(switchSystem, &QPushButton::clicked, this, [this] { m_provider.notifyChanged(); });
    auto* reset = new QPushButton(t("controls.sysdebug_reset"));
    reset->setObjectName(QStringLiteral("resetError"));
    // The error is cleared first, so the rebuild that follows the notification finds it empty and
    // leaves the box out.
    connect(reset, &QPushButton::clicked, this, [this] {
        m_provider.clearError();
        m_provider.notifyChanged();
    });
    buttons->addWidget(switchSystem);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    rows->addLayout(buttons);
    return frame;
}

QWidget* CncSystemDebugPage::parametersCard()
{
    QVBoxLayout* rows = nullptr;
    QFrame* frame = card(t("controls.sysdebug_params_title"), rows);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    // The text is given to the constructor, before the caller connects textChanged, so filling a
    // field during a rebuild does not write back to m_state.
    auto field = [this](const QString& text, const char* name) {
        auto* edit = new QLineEdit(text);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumWidth(120);
        // Numbers are typed left to right in every language.
        edit->setLayoutDirection(Qt::LeftToRight);
        return edit;
    };
    auto* tool = field(m_toolText, "testTool");
    // The raw text is kept for the next rebuild and also handed to m_state for the tests. No
    // rebuild is requested here, since it would replace the field under the cursor while the user
    // types.
    connect(tool, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_toolText = text;
        m_state.setToolText(text);
    });
    auto* rpm = field(m_rpmText, "testRpm");
    connect(rpm, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_rpmText = text;
        m_state.setRpmText(text);
    });
    auto* feed = field(m_feedText, "testFeed");
    connect(feed, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_feedText = text;
        m_state.setFeedText(text);
    });
    auto* clockwise = new QCheckBox;
    clockwise->setObjectName(QStringLiteral("testClockwise"));
    clockwise->setChecked(m_state.testClockwise);
    connect(clockwise, &QCheckBox::toggled, this, [this](bool on) { m_state.testClockwise = on; });
    auto* coolant = new QCheckBox;
    coolant->setObjectName(QStringLiteral("testCoolant"));
    coolant->setChecked(m_state.testCoolant);
    connect(coolant, &QCheckBox::toggled, this, [this](bool on) { m_state.testCoolant = on; });
    grid->addWidget(plainLabel(t("controls.sysdebug_tool")), 0, 0);
    grid->addWidget(tool, 0, 1);
    grid->addWidget(plainLabel(t("controls.sysdebug_rpm")), 1, 0);
    grid->addWidget(rpm, 1, 1);
    grid->addWidget(plainLabel(t("controls.sysdebug_direction")), 1, 2);
    grid->addWidget(clockwise, 1, 3);
    grid->addWidget(plainLabel(t("controls.sysdebug_feed")), 2, 0);
    grid->addWidget(feed, 2, 1);
    grid->addWidget(plainLabel(t("controls.sysdebug_coolant")), 2, 2);
    grid->addWidget(coolant, 2, 3);
    // Column 4 holds no widget and takes up the spare width, which keeps the four used columns
    // together at the leading edge.
    grid->setColumnStretch(4, 1);
    rows->addLayout(grid);
    return frame;
}

// Runs the chosen test on m_state at once and then queues a rebuild, because the results card
// reads its texts from m_state when it is built. The delay matters: the clicked button belongs to
// the content being replaced.
void CncSystemDebugPage::runTest(void (CncSystemDebugState::*test)())
{
    (m_state.*test)();
    scheduleRebuild();
}

QWidget* CncSystemDebugPage::testsCard()
{
    QVBoxLayout* rows = nullptr;
    QFrame* frame = card(t("controls.sysdebug_tests_title"), rows);
    const struct {
        const char* key;
        const char* name;
        void (CncSystemDebugState::*test)();
    } tests[] = {
        {"controls.sysdebug_test_tool", "runToolChangeTest", &CncSystemDebugState::runToolChangeTest},
        {"controls.sysdebug_test_spindle", "runSpindleTest", &CncSystemDebugState::runSpindleTest},
        {"controls.sysdebug_test_program", "runFullProgramTest", &CncSystemDebugState::runFullProgramTest},
        {"controls.sysdebug_test_fanuc", "runFanucFunctionsTest",
         &CncSystemDebugState::runFanucFunctionsTest},
        {"controls.sysdebug_test_compare", "runFullComparison", &CncSystemDebugState::runFullComparison},
    };
    // Three buttons a line keep every label readable on a narrow page.
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    int index = 0;
    for (const auto& test : tests) {
        auto* button = new QPushButton(t(test.key));
        button->setObjectName(QLatin1String(test.name));
        // The member pointer is copied into the lambda, because the local table is gone by the
        // time a button is clicked.
        connect(button, &QPushButton::clicked, this, [this, run = test.test] { runTest(run); });
        // Index 4, the fifth test, lands in row 4 / 3 = 1 and column 4 % 3 = 1. A further entry in
        // the table needs no change here.
        grid->addWidget(button, index / 3, index % 3);
        ++index;
    }
    rows->addLayout(grid);
    return frame;
}

QWidget* CncSystemDebugPage::resultsCard()
{
    QVBoxLayout* rows = nullptr;
    QFrame* frame = card(t("controls.sysdebug_results_title"), rows);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("resultsArea"));
    // The results scroll inside their own area of fixed height, so a long program does not stretch
    // the page.
    scroll->setFixedHeight(300);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("resultsBody"));
    inner->setStyleSheet(QStringLiteral("QWidget#resultsBody { background: white; }"));
    auto* results = new QVBoxLayout(inner);
    results->setContentsMargins(0, 0, 0, 0);
    // Both generated programs are shown as mono text, the comparison as ordinary wrapped text.
    // When all three are empty, the card shows its title above a blank area.
    addResult(results, t("controls.sysdebug_legacy"), m_state.legacyResult, "#1565C0", true);
    addResult(results, t("controls.sysdebug_new"), m_state.newResult, "#2E7D32", true);
    addResult(results, t("controls.sysdebug_comparison"), m_state.comparisonResult, "#E65100", false);
    results->addStretch(1);
    scroll->setWidget(inner);
    rows->addWidget(scroll);
    return frame;
}

}  // namespace dorvilex::controllers
