/*
 * Draws the cutting-parameter screen: a tab bar over one form at a time, with a results card under
 * the button once that tab has been calculated. The static table of tabs decides which fields a
 * form shows and which checks apply when its button is pressed. Form text lives in m_inputs,
 * shared by all tabs, so the page can be thrown away and built again on a tab, choice, language or
 * theme change without losing what was typed. A calculation turns that text into a CuttingInput,
 * stops at the first bad field with a dialog, and otherwise stores the result with its tab number
 * and rebuilds. Only the tab that produced the stored result shows it.
 */
#include "app/calculators/cutting_screens/CuttingParametersCalculator.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/CncAppBar.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace dorvilex::calculators {
namespace {

// Looks the key up at the moment of the call, so text obtained here stays in that language until
// the widget holding it is rebuilt or retitled.
QString t(const char* key) { return core::tr(QString::fromLatin1(key)); }

// One row per tab, in tab bar order: the bar's index is used directly as the index into the table.
// label and heading are translation keys, not display text.
struct TabDef {
    const char* label;
    const char* heading;
    CuttingCalcType type;
    // Chooses the group of fields in buildTab and the checks in calculate, so a new layout needs
    // handling in both, and in buildResults if its units differ.
    enum Layout { general, threading, reaming } layout;
    // Shows the teeth field and makes a whole count below 1 an error. With false, the shared teeth
    // text is still read but raises no dialog.
    bool teeth;
    // Shows the width field and passes it on. With false, CuttingInput keeps its width of 0, even
    // if a width was typed on another tab.
    bool width;
};

// The drill's width and the reaming depth enter no rule, so those tabs do not ask for them.
constexpr TabDef kTabs[kCuttingCalcTypes] = {
    {"calculator.frese", "calculator.parametriFresa", CuttingCalcType::endMill, TabDef::general, true, true},
    {"calculator.punte", "calculator.parametriPunta", CuttingCalcType::drill, TabDef::general, false, false},
    {"calculator.esterni", "calculator.utensileEsterno", CuttingCalcType::externalTurning, TabDef::general,
     false, false},
    {"calculator.interni", "calculator.utensileInterno", CuttingCalcType::internalTurning, TabDef::general,
     false, false},
    {"calculator.motorizzati", "calculator.utensileMotorizzato", CuttingCalcType::poweredTool,
     TabDef::general, true, true},
    {"calculator.filettInt", "calculator.filettaturaInterna", CuttingCalcType::internalThreading,
     TabDef::threading, false, false},
    {"calculator.filettEst", "calculator.filettaturaEsterna", CuttingCalcType::externalThreading,
     TabDef::threading, false, false},
    {"calculator.alesatura", "calculator.alesaturaPrecisione", CuttingCalcType::boring, TabDef::reaming,
     false, false},
};

// One entry of a combo box. The id is stored in m_inputs and handed to the calculation unchanged,
// so it has to match the spellings listed at CuttingInput; only the key is translated.
struct Choice {
    const char* id;
    const char* key;  // nullptr: the id is shown as it is
};
// The first entry of each of these lists is also what the box displays when the stored id is not
// found in it.
const std::vector<Choice> kMaterials
    = {{"steel", "calculator.acciaio"},  {"aluminum", "calculator.alluminio"},
       {"stainless", "calculator.inox"}, {"cast_iron", "calculator.ghisa"},
       {"brass", "calculator.ottone"},   {"plastic", "calculator.plastica"}};
// The order here is display order only; the selection is found by id, so entries can be moved
// without touching stored values.
const std::vector<Choice> kOperations = {{"roughing", "calculator.sgrossatura"},
                                         {"finishing", "calculator.finitura"},
                                         {"semi_finishing", "calculator.semiFinitura"}};
const std::vector<Choice> kTools = {{"hss", nullptr},
                                    {"carbide", "calculator.metalloDuro"},
                                    {"coated_carbide", "calculator.mdRivestito"},
                                    {"ceramic", "calculator.ceramica"}};

// Accepts a decimal comma as well as a point: " 12,5 " is trimmed and becomes "12.5" before
// parsing. Callers choose what unreadable text means: calculate turns it into 0 for diameter and
// pitch, and into an error for depth and width.
std::optional<double> readNumber(const QString& text)
{
    QString dotted = text.trimmed();
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    return core::parseDouble(dotted.toStdString());
}

QString fixed(double value, int decimals)
{
    return QString::fromStdString(core::formatFixed(value, decimals));
}

QLabel* caption(const QString& text, QWidget* parent)
{
    return calcLabel(text, QStringLiteral("font-weight: 700; font-size: 13px;"), parent);
}

}  // namespace

// The order of the steps matters: the tab bar is filled before its signal is connected, and m_body
// exists before the first rebuild, which adds the form to it.
CuttingParametersCalculator::CuttingParametersCalculator(bool embedded, Env env, QWidget* parent)
    : QWidget(parent), m_embedded(embedded), m_env(std::move(env))
{
    setObjectName(QStringLiteral("cuttingParameters"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("cuttingTabs"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    for (const TabDef& tab : kTabs)
        m_tabs->addTab(t(tab.label));
    // Connected only after the tabs are added, because QTabBar emits currentChanged when the first
    // tab goes into an empty bar, and at that point m_body is not set up for rebuild.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_tab = index;
        rebuild();
    });
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    // The full page needs a clock to pass by reference, so without one the widget falls back to
    // the plain strip even when it is not embedded. In either branch m_tabs, created without a
    // parent, is handed over to be placed.
    if (!m_embedded && m_env.clock) {
        auto* page = new ui::CncPage(
            {t("calculator.calcolaParametri"), false, m_tabs, {}, QStringLiteral("calculator")}, content,
            *m_env.clock, this);
        outer->addWidget(page, 1);
    } else {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("cuttingTabStrip"));
        auto* strip = new QHBoxLayout(bar);
        strip->setContentsMargins(6, 4, 6, 0);
        strip->addWidget(m_tabs);
        outer->addWidget(bar);
        outer->addWidget(content, 1);
    }
    if (m_env.footer)
        if (QWidget* footer = m_env.footer(this))
            outer->addWidget(footer);
    // The tab bar outlives every rebuild, so its texts have to be replaced one by one here; the
    // form below gets its new language by being built again. Without a provider there is nothing
    // to subscribe to.
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] {
            for (int i = 0; i < kCuttingCalcTypes; ++i)
                m_tabs->setTabText(i, t(kTabs[i].label));
            rebuild();
        });
    rebuild();
    // Colours are baked into style sheets, icons and cards while the form is built, so a theme
    // change needs a fresh build rather than a repaint.
    followTheme(this, [this] { rebuild(); });
}

// Goes through the tab bar so that its currentChanged handler updates m_tab and rebuilds.
// Selecting the tab already shown emits no signal and so does nothing.
void CuttingParametersCalculator::selectTab(int tab) { m_tabs->setCurrentIndex(tab); }

// A press that no child takes ends editing, as a tap beside a field would be expected to. The
// event is then passed on to the base class.
void CuttingParametersCalculator::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    QWidget::mousePressEvent(event);
}

// Replaces the current form with a new one made from m_inputs, m_tab and m_result. Focus and
// scroll position belong to the old widgets and are not carried over.
void CuttingParametersCalculator::rebuild()
{
    // The old form may be the sender of the signal now running: the calculate button reaches this
    // point from its own click. Deleting it at once would destroy the button in mid-signal, so it
    // goes when control returns to the event loop, and is hidden so both forms are not visible
    // until then.
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
    }
    applyPageColors(this);
    m_current = buildTab(m_tab);
    m_body->addWidget(m_current, 1);
}

// Builds the form for one tab and returns it without a parent; rebuild gives it one by adding it
// to m_body. The controls hold pointers to members of m_inputs, which belong to this object and
// therefore outlive each form.
QWidget* CuttingParametersCalculator::buildTab(int tabIndex)
{
    const TabDef& tab = kTabs[tabIndex];
    const ui::AppPalette palette = ui::paletteOf(this);
    const ui::ThemeColors& colors = ui::themeColors(palette.dark());
    const auto [scroll, page, column] = scrollingColumn(nullptr, QMargins(16, 14, 16, 16), 12);
    scroll->setObjectName(QStringLiteral("cuttingTab%1").arg(tabIndex));
    column->addWidget(calcLabel(t(tab.heading), QStringLiteral("font-size: 20px; font-weight: 700;"), page));

    QVBoxLayout* inputs = nullptr;
    column->addWidget(calcCard(page, colors.cardBackground, colors.cardBorder, &inputs));
    // Adds a caption and a combo box bound to the string behind value. The box shows translated
    // text and carries the id as item data.
    const auto choiceRow = [&](const char* captionKey, const std::vector<Choice>& choices, QString* value,
                               bool locked = false) {
        inputs->addWidget(caption(t(captionKey), page));
        auto* box = new QComboBox(page);
        // The object name is the key's part after the first dot: "calculator.materiale" gives
        // "materiale".
        box->setObjectName(QString::fromLatin1(captionKey).section(QLatin1Char('.'), 1));
        // An entry without a key is shown as the literal HSS, whatever its id, so any other new
        // choice needs a key.
        for (const Choice& c : choices)
            box->addItem(c.key ? t(c.key) : QStringLiteral("HSS"), QString::fromLatin1(c.id));
        // findData gives -1 for an unknown id, and the first entry is then displayed. The stored
        // value itself stays as it was until the user picks something.
        box->setCurrentIndex(std::max(0, box->findData(*value)));
        box->setEnabled(!locked);
        // activated fires only for a user's pick, so setting the index above cannot trigger a
        // rebuild. The rebuild waits for the next turn of the event loop, letting the combo box
        // finish its own handling before it is replaced.
        if (!locked)
            connect(box, &QComboBox::activated, this, [this, box, value](int index) {
                *value = box->itemData(index).toString();
                QTimer::singleShot(0, this, [this] { rebuild(); });
            });
        inputs->addWidget(box);
    };
    // Makes a captioned number field and returns it for pairRow to place. Nothing is parsed here:
    // the raw text is kept, so half-typed or invalid input survives a rebuild and is judged only
    // in calculate.
    const auto field = [&](const char* captionKey, const char* icon, QString* value, const char* name) {
        auto* cell = new QWidget(page);
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(4);
        cellColumn->addWidget(caption(t(captionKey), cell));
        auto* edit = new QLineEdit(*value, cell);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        selectAllOnFocus(edit);
        edit->addAction(
            QIcon(ui::assetIconPixmap(QString::fromLatin1(icon), ui::qcolor(palette.textSecondary()), 18,
                                      devicePixelRatioF())),
            QLineEdit::LeadingPosition);
        // textEdited reports typing only, not text set by code. Storing each edit at once means a
        // rebuild from any cause finds m_inputs up to date, with no rebuild per keystroke to steal
        // the focus.
        connect(edit, &QLineEdit::textEdited, this, [value](const QString& text) { *value = text; });
        connect(edit, &QLineEdit::returnPressed, edit, [edit] { edit->clearFocus(); });
        cellColumn->addWidget(edit);
        return cell;
    };
    // Places two fields side by side with equal stretch. A null second field is replaced by an
    // equal stretch, so a lone field does not spread over the full row.
    const auto pairRow = [&](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(a, 1);
        if (b)
            row->addWidget(b, 1);
        else
            row->addStretch(1);
        inputs->addLayout(row);
    };
    const char* ruler = "assets/icons/calculators/ruler.svg";
    switch (tab.layout) {
    case TabDef::general:
        choiceRow("calculator.materiale", kMaterials, &m_inputs.material);
        choiceRow("calculator.operazione", kOperations, &m_inputs.operation);
        choiceRow("calculator.materialeUtensile", kTools, &m_inputs.toolMaterial);
        pairRow(field("calculator.diametroMm", ruler, &m_inputs.diameter, "diameter"),
                tab.teeth ? field("calculator.nTaglienti", "assets/icons/calculators/scissors.svg",
                                  &m_inputs.teeth, "teeth")
                          : nullptr);
        pairRow(
            field("calculator.profonditaMm", "assets/icons/calculators/height.svg", &m_inputs.depth, "depth"),
            tab.width ? field("calculator.larghezzaMm", "assets/icons/calculators/width.svg", &m_inputs.width,
                              "width")
                      : nullptr);
        break;
    case TabDef::threading: {
        inputs->addWidget(caption(t("calculator.tipoFilettatura"), page));
        // Built by hand because choiceRow binds to a string while the thread form is an enum,
        // stored in the items as an int. Both threading tabs share the one stored form.
        auto* form = new QComboBox(page);
        form->setObjectName(QStringLiteral("tipoFilettatura"));
        form->addItem(t("calculator.metricaIso"), int(ThreadForm::metric));
        form->addItem(t("calculator.gasBsp"), int(ThreadForm::gas));
        form->addItem(t("calculator.unificata"), int(ThreadForm::unified));
        // Selects by value rather than position, so the order of the items need not follow the
        // enum.
        form->setCurrentIndex(form->findData(int(m_inputs.threadForm)));
        connect(form, &QComboBox::activated, this, [this, form](int index) {
            m_inputs.threadForm = ThreadForm(form->itemData(index).toInt());
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
        inputs->addWidget(form);
        choiceRow("calculator.materiale", kMaterials, &m_inputs.material);
        choiceRow("calculator.materialeUtensile", kTools, &m_inputs.toolMaterial);
        pairRow(
            field("calculator.diametroMm", ruler, &m_inputs.diameter, "diameter"),
            field("calculator.passoMm", "assets/icons/calculators/flat_arrow.svg", &m_inputs.pitch, "pitch"));
        break;
    }
    case TabDef::reaming: {
        choiceRow("calculator.materiale", kMaterials, &m_inputs.material);
        inputs->addWidget(caption(t("calculator.operazione"), page));
        // Shows the fixed operation of this tab for information only. It is bound to nothing;
        // calculate supplies "finishing" for this layout by itself.
        auto* op = new QComboBox(page);
        op->addItem(t("calculator.finitura"));
        op->setEnabled(false);
        inputs->addWidget(op);
        choiceRow("calculator.materialeUtensile", kTools, &m_inputs.toolMaterial);
        pairRow(field("calculator.diametroFinaleMm", ruler, &m_inputs.diameter, "diameter"), nullptr);
        break;
    }
    }

    auto* go = new QPushButton(t("calculator.calcolaParametri"), page);
    go->setObjectName(QStringLiteral("calculate"));
    go->setIcon(QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/calculators/calculator.svg"),
                                          Qt::white, 18, devicePixelRatioF())));
    go->setCursor(Qt::PointingHandCursor);
    go->setMinimumHeight(42);
    go->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                       " font-weight: 700; font-size: 15px; text-align: center; padding: 0 10px; }")
            .arg(colors.primary.name()));
    // calculate ends in a rebuild on success, which retires this very button; rebuild's deferred
    // deletion is what makes the direct call possible.
    connect(go, &QPushButton::clicked, this, [this] { calculate(); });
    column->addWidget(go);
    // Testing m_result first is the guard buildResults relies on when it dereferences it. The tab
    // comparison keeps, say, a drill's figures from appearing under the milling form; they come
    // back with the drill tab as long as no other calculation has replaced them.
    if (m_result && m_resultTab == tabIndex)
        column->addWidget(buildResults(page, tabIndex));
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

// Only shows the message, taking a translation key. It does not stop the calculation, so each
// caller returns right after it, leaving m_inputs and the earlier result untouched.
void CuttingParametersCalculator::fail(const QString& key)
{
    showCalcDialog(this, core::tr(QStringLiteral("ui.err_generic")), core::tr(key),
                   {{QStringLiteral("OK"), QColor(), {}}});
}

// Checks the shared inputs by the rules of the current tab, and shows one dialog at most because
// the first failure returns. Nothing is stored until every check has passed.
void CuttingParametersCalculator::calculate()
{
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    const TabDef& tab = kTabs[m_tab];
    const double diameter = readNumber(m_inputs.diameter).value_or(0);
    const std::optional<long long> teeth = core::parseInt(m_inputs.teeth.trimmed().toStdString());
    const double pitch = readNumber(m_inputs.pitch).value_or(0);
    // Written as a negated comparison so that NaN fails too. Empty or unreadable text has already
    // become 0 and ends here as well.
    if (!(diameter > 0)) {
        fail(QStringLiteral("ui.calc_validDiameter"));
        return;
    }
    const bool threading = tab.layout == TabDef::threading;
    if (threading && !(pitch > 0)) {
        fail(QStringLiteral("ui.calc_validPitch"));
        return;
    }
    // A count that is no whole number reads as 2; a whole count must cut.
    if (tab.teeth && teeth && *teeth < 1) {
        fail(QStringLiteral("ui.calc_validTeeth"));
        return;
    }
    // An empty depth or width asks for no passes; anything else must be a size.
    const auto optionalSize = [](const QString& text) -> std::optional<double> {
        // Two kinds of absence are kept apart: empty text gives 0.0, which CuttingInput takes as
        // not given, while "abc" or "-1" gives nullopt and leads to a dialog.
        if (text.trimmed().isEmpty())
            return 0.0;
        const std::optional<double> v = readNumber(text);
        // The empty case must be tested before the value is read. NaN passes the comparison with
        // 0, so the finite test is what catches it, along with infinity.
        if (!v || *v < 0 || !std::isfinite(*v))
            return std::nullopt;
        return v;
    };
    CuttingInput in;
    in.calcType = tab.type;
    in.material = m_inputs.material;
    // The reaming override goes into the input only, so the operation picked on the general tabs
    // is still there on return. Threading has no operation box and passes on whatever was last
    // picked.
    in.operation = tab.layout == TabDef::reaming ? QStringLiteral("finishing") : m_inputs.operation;
    in.toolMaterial = m_inputs.toolMaterial;
    in.diameter = diameter;
    // The limit is checked while the count is still a long long, so one too large for an int never
    // reaches the cast. Counts over 1000 become 2, the same as unreadable text: "4" gives 4, "2.5"
    // gives 2 and "5000" gives 2.
    in.teeth = teeth && *teeth <= 1000 ? int(*teeth) : 2;
    in.pitch = pitch;
    in.threadForm = m_inputs.threadForm;
    // Other layouts have no depth or width field, so leftovers from a general tab are neither
    // checked nor passed on, and the input keeps its zeros.
    if (tab.layout == TabDef::general) {
        const std::optional<double> depth = optionalSize(m_inputs.depth);
        if (!depth) {
            fail(QStringLiteral("ui.calc_validDepth"));
            return;
        }
        in.totalDepth = *depth;
        if (tab.width) {
            const std::optional<double> width = optionalSize(m_inputs.width);
            if (!width) {
                fail(QStringLiteral("ui.calc_validWidth"));
                return;
            }
            in.width = *width;
        }
    }
    m_result = m_service.calculate(in);
    // Recorded together with the result, since the tab may change before the next build and the
    // units of the card depend on the tab that was calculated.
    m_resultTab = m_tab;
    rebuild();
}

// Turns the stored result into a card of labelled rows. m_result must hold a value, and tabIndex
// must be the tab it was calculated for, because the layout decides how feed and depth are read.
QWidget* CuttingParametersCalculator::buildResults(QWidget* parent, int tabIndex)
{
    const CuttingResult& r = *m_result;
    const bool dark = ui::isDarkView(this);
    const QColor green(0x4C, 0xAF, 0x50);
    QColor fill = green;
    // The tint is a little stronger on a dark view, where a faint green would hardly stand out
    // from the background.
    fill.setAlphaF(dark ? 0.16f : 0.10f);
    QVBoxLayout* rows = nullptr;
    QWidget* card = calcCard(parent, fill, green, &rows);
    card->setObjectName(QStringLiteral("cuttingResults"));
    auto* head = new QHBoxLayout;
    head->addWidget(
        new ui::AssetIcon(QStringLiteral("assets/icons/calculators/check_circle.svg"), green, 20, card));
    head->addWidget(calcLabel(t("calculator.risultatiCalcolo"),
                              QStringLiteral("font-weight: 700; font-size: 16px;"), card),
                    1);
    rows->addLayout(head);
    const QColor ink = ui::qcolor(ui::paletteOf(this).textSecondary());
    // Adds one line of icon, label and value. Only the value label gets the object name, so a
    // figure can be found by name whatever the language.
    const auto row = [&](const char* icon, const char* label, const QString& value, const char* name) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(new ui::AssetIcon(QString::fromLatin1(icon), ink, 18, card));
        line->addWidget(calcLabel(t(label), QStringLiteral("font-size: 14px;"), card), 1);
        QLabel* shown = calcLabel(value, QStringLiteral("font-size: 15px; font-weight: 700;"), card);
        shown->setObjectName(QString::fromLatin1(name));
        line->addWidget(shown);
        rows->addLayout(line);
    };
    // Two passes covering 2 mm read "2 × 1.00 mm". The step is the evenly divided one, not the
    // recommended maximum.
    const auto passes = [](const PassSplit& split, int decimals) {
        return QStringLiteral("%1 × %2 mm").arg(split.passes).arg(fixed(split.step, decimals));
    };
    const char* speed = "assets/icons/calculators/gear.svg";
    // Rounding is for display only: a speed of 11.475 is shown as a whole number while m_result
    // keeps the full value.
    row(speed, "calculator.velocitaTaglio", fixed(r.cuttingSpeed, 0) + QStringLiteral(" m/min"), "vc");
    row("assets/icons/calculators/refresh.svg", "calculator.velocitaMandrino",
        fixed(r.spindleSpeed, 0) + QStringLiteral(" RPM"), "n");
    // Threading needs its own rows because feed here is the pitch per revolution, not mm/min; a
    // pitch of 1.5 shown without decimals would lose its meaning.
    if (kTabs[tabIndex].layout == TabDef::threading) {
        row("assets/icons/calculators/flat_arrow.svg", "calculator.avanzamento",
            fixed(r.feed, 2) + t("calculator.unitaMmGiro"), "feed");
        if (r.passes)
            row("assets/icons/calculators/grid.svg", "calculator.numeroPassate", QString::number(*r.passes),
                "passes");
        // A threading pass is often below a tenth of a millimetre, hence three decimals: 0.0920145
        // is shown as 0.092, where one decimal would give 0.1.
        row("assets/icons/calculators/height.svg", "calculator.profPassata",
            fixed(r.depth, 3) + QStringLiteral(" mm"), "depth");
        if (r.threadDepth)
            row("assets/icons/calculators/height.svg", "calculator.profonditaFiletto",
                fixed(*r.threadDepth, 3) + QStringLiteral(" mm"), "threadDepth");
    } else {
        row("assets/icons/calculators/flat_arrow.svg", "calculator.avanzamento",
            fixed(r.feed, 0) + QStringLiteral(" mm/min"), "feed");
        // The value is 0 for jobs not reckoned by tooth, such as drilling and turning, and the row
        // is then left out rather than shown as zero.
        if (r.feedPerTooth > 0)
            row("assets/icons/calculators/scissors.svg", "calculator.avanzamentoDente",
                fixed(r.feedPerTooth, 3) + t("calculator.unitaMmDente"), "fz");
        row("assets/icons/calculators/height.svg", "calculator.profConsigliata",
            fixed(r.depth, 1) + QStringLiteral(" mm"), "depth");
        if (r.recommendedWidth)
            row("assets/icons/calculators/width.svg", "calculator.larghezzaConsigliata",
                fixed(*r.recommendedWidth, 1) + QStringLiteral(" mm"), "ae");
        // Present only if a depth was entered. For a drill the passes are pecks and take another
        // label: 40 mm with an 8 mm drill reads "3 × 13.33 mm", as pecks go no deeper than 16 mm.
        if (r.depthPasses)
            row("assets/icons/calculators/height.svg",
                kTabs[tabIndex].type == CuttingCalcType::drill ? "calculator.forature"
                                                               : "calculator.passateProfondita",
                passes(*r.depthPasses, 2), "depthPasses");
        if (r.widthPasses)
            row("assets/icons/calculators/width.svg", "calculator.passateLarghezza",
                passes(*r.widthPasses, 2), "widthPasses");
    }
    if (!r.note.isEmpty()) {
        const QColor amber(0xFF, 0xB3, 0x00);
        QHBoxLayout* line = nullptr;
        QWidget* box = noticeCard(card, amber, 0.14f, amber, 18, &line);
        QLabel* note = calcLabel(r.note, QStringLiteral("font-size: 13px;"), box);
        note->setObjectName(QStringLiteral("note"));
        // The note is a sentence of unknown length, so it wraps instead of widening the card.
        note->setWordWrap(true);
        line->addWidget(note, 1);
        rows->addWidget(box);
    }
    return card;
}

}  // namespace dorvilex::calculators
