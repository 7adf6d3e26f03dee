/*
 * Builds one form page for a turning, drilling or threading cycle and turns its input into program
 * lines and a description. Row tables tie a translation key to a member of the parameter struct;
 * the constructor fills the fields with the defaults through them, and generate reads the fields
 * back the same way. The result goes to the done callback only when the cycle's problem function
 * has no objection. openCycleGenerator puts the page on the navigator and wraps the callbacks so
 * that finishing or cancelling takes the page off again.
 */
#include "app/lathe/panel/files_screens/CycleForms.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/panel/files/TouchOff.h"
#include "app/lathe/panel/files_screens/PanelDialog.h"
#include "app/ui/framework/Navigator.h"

namespace dorvilex::lathe::panel {

namespace {

// The translation is taken at the moment of the call, so the labels of a page keep the language it
// was built in.
QString txt(const char* key) { return core::tr(QString::fromUtf8(key)); }

// One number of a cycle's form: the translation key of its label (also the
// field's name) and the parameter it shows and sets. The form is built and
// read back through the same rows, so a field shown is never left unread.
template <typename P>
struct NumberRow {
    const char* key;
    // A row sets one of the two member pointers. A non-null whole takes precedence; otherwise real
    // is followed without a check, so it must not be null then.
    double P::*real = nullptr;
    int P::*whole = nullptr;

    double read(const P& p) const { return whole ? p.*whole : p.*real; }
    void write(P& p, double v) const
    {
        // The fraction is cut off and not rounded: 3.7 typed for an int member is stored as 3.
        if (whole)
            p.*whole = static_cast<int>(v);
        else
            p.*real = v;
    }
};

// The order of the rows is the order of the fields on the page.
constexpr NumberRow<TurningCycleParameters> kTurningRows[] = {
    {"lathe.cyc_startDiameter", &TurningCycleParameters::startDiameter},
    {"lathe.cyc_endDiameter", &TurningCycleParameters::endDiameter},
    {"lathe.cyc_length", &TurningCycleParameters::length},
    {"lathe.cyc_depthOfCut", &TurningCycleParameters::depthOfCut},
    {"lathe.cyc_feed", &TurningCycleParameters::feed},
};

// A key may appear in several tables, as the feed does here and in turning, because a page uses
// one table. Within a table keys must differ, since field returns the first match.
constexpr NumberRow<DrillingCycleParameters> kDrillingRows[] = {
    {"calculator.diametroMm", &DrillingCycleParameters::diameter},
    {"lathe.cyc_depth", &DrillingCycleParameters::depth},
    {"lathe.cyc_peck", &DrillingCycleParameters::peck},
    {"lathe.cyc_pitch", &DrillingCycleParameters::pitch},
    {"lathe.cyc_feed", &DrillingCycleParameters::feed},
};

// finishPasses is an int, so its row leaves the first pointer null and sets the second. The
// tolerance class is text and cannot be a row; the constructor and generate handle it separately.
constexpr NumberRow<ThreadCycleParameters> kThreadRows[] = {
    {"lathe.cyc_nominalDiameter", &ThreadCycleParameters::nominalDiameter},
    {"lathe.cyc_pitch", &ThreadCycleParameters::pitch},
    {"lathe.cyc_length", &ThreadCycleParameters::length},
    {"lathe.cyc_firstCut", &ThreadCycleParameters::firstCut},
    {"lathe.cyc_minDepth", &ThreadCycleParameters::minimumDepth},
    {"lathe.cyc_finishPasses", nullptr, &ThreadCycleParameters::finishPasses},
    {"lathe.cyc_angle", &ThreadCycleParameters::angle},
};

}  // namespace

CycleFormPage::CycleFormPage(const ui::AppPalette& palette, CncCiclo ciclo, Done done,
                             std::function<void()> cancel)
    : QWidget(nullptr), m_palette(palette), m_ciclo(ciclo), m_done(std::move(done))
{
    setObjectName(QStringLiteral("cycleFormPage"));
    // A subclass of QWidget paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    // The selectors use the object name set above, so renaming the page without changing them
    // would drop its colours.
    setStyleSheet(QStringLiteral("#cycleFormPage { background: %1; } #cycleFormPage QLabel { color: %2; }"
                                 "#cycleFormPage QLineEdit { color: %2; background: %3; border: 1px solid %4;"
                                 " border-radius: 6px; padding: 6px 8px; }"
                                 "#cycleFormPage QRadioButton { color: %2; }")
                      .arg(toColor(cardSurface(palette)).name(), toColor(palette.textPrimary()).name(),
                           toColor(dialogSurface(palette)).name(), toColor(palette.border()).name()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 24, 32, 24);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    outer->addLayout(column);
    outer->addStretch(1);

    // A further cycle would need a branch in each of these choices: here and for the radio labels
    // the last branch means drilling, while for the rows and in generate it means threading.
    const char* titleKey = ciclo == CncCiclo::filettatura ? "lathe.g32_title"
                           : ciclo == CncCiclo::tornitura ? "lathe.mc_cycOuterTurning"
                                                          : "lathe.toolType_drilling";
    auto* title = plainLabel(txt(titleKey), this);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    column->addWidget(title);

    auto* choices = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    // generate goes by position, so the order is fixed: the first choice is external or simple
    // drilling, and the second is internal or peck drilling.
    std::vector<const char*> labels;
    if (ciclo == CncCiclo::tornitura)
        labels = {"lathe.cyc_turnExternal", "lathe.cyc_turnInternal"};
    else if (ciclo == CncCiclo::filettatura)
        labels = {"lathe.cyc_threadExternal", "lathe.cyc_threadInternal"};
    else
        labels = {"lathe.cyc_drillSimple", "lathe.cyc_drillPeck", "lathe.cyc_drillTap"};
    for (const char* label : labels) {
        auto* radio = new QRadioButton(txt(label), this);
        group->addButton(radio);
        choices->addWidget(radio);
        m_choices.push_back(radio);
    }
    // Drilling starts on its second choice, peck drilling; the other cycles start on external.
    m_choices[ciclo == CncCiclo::foratura ? 1 : 0]->setChecked(true);
    choices->addStretch(1);
    column->addLayout(choices);

    // A generic lambda, because each table has its own row type and length. The defaults object
    // must be of the struct that the rows point into.
    const auto addRows = [&](const auto& rows, const auto& defaults) {
        for (const auto& row : rows)
            addNumber(QString::fromUtf8(row.key), row.read(defaults), column);
    };
    if (ciclo == CncCiclo::tornitura) {
        addRows(kTurningRows, TurningCycleParameters{});
    } else if (ciclo == CncCiclo::foratura) {
        addRows(kDrillingRows, DrillingCycleParameters{});
    } else {
        const ThreadCycleParameters d;
        addRows(kThreadRows, d);
        auto* caption = plainLabel(txt("lathe.cyc_toleranceClass"), this);
        column->addWidget(caption);
        auto* tolerance = new QLineEdit(d.toleranceClass, this);
        tolerance->setObjectName(QStringLiteral("lathe.cyc_toleranceClass"));
        tolerance->setMaxLength(4);
        column->addWidget(tolerance);
        // Kept in the same list as the numbers so that field finds it, but generate reads it as
        // text and never through value.
        m_fields.emplace_back(QStringLiteral("lathe.cyc_toleranceClass"), tolerance);
    }

    m_problem = plainLabel(QString(), this);
    m_problem->setStyleSheet(QStringLiteral("color: #E53935; font-weight: 600;"));
    m_problem->hide();
    column->addWidget(m_problem);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancelButton = new QPushButton(txt("lathe.controls_cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // The callback is moved into the lambda, so the parameter is spent after this line. It may be
    // empty, in which case the button does nothing.
    connect(cancelButton, &QPushButton::clicked, this, [cancel = std::move(cancel)] {
        if (cancel)
            cancel();
    });
    auto* generateButton = new QPushButton(txt("lathe.cyc_generate"), this);
    generateButton->setObjectName(QStringLiteral("generateButton"));
    generateButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                       " border-radius: 8px; padding: 8px 18px; font-weight: 600; }")
            .arg(toColor(palette.accent()).name()));
    connect(generateButton, &QPushButton::clicked, this, [this] { generate(); });
    buttons->addWidget(cancelButton);
    buttons->addWidget(generateButton);
    column->addLayout(buttons);
}

// Shows a number under its translated label and registers the field by key. The formatted default
// has to be a text that parseTouchValue accepts, because generate reads untouched fields back as
// well.
QLineEdit* CycleFormPage::addNumber(const QString& key, double value, QVBoxLayout* column)
{
    column->addWidget(plainLabel(core::tr(key), this));
    auto* field = new QLineEdit(QString::fromStdString(core::formatDouble(value)), this);
    field->setObjectName(key);
    // This only suggests a keyboard to input methods and does not restrict what can be typed; the
    // checking happens in value.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMaximumWidth(220);
    column->addWidget(field);
    m_fields.emplace_back(key, field);
    return field;
}

QLineEdit* CycleFormPage::field(const QString& key) const
{
    for (const auto& [k, f] : m_fields)
        if (k == key)
            return f;
    return nullptr;
}

// An empty result stands both for a key without a field and for a text that is no number, by the
// same parsing rules as the touch-off dialogs.
std::optional<double> CycleFormPage::value(const QString& key) const
{
    QLineEdit* f = field(key);
    return f ? TouchOff::parseTouchValue(f->text()) : std::nullopt;
}

// Starts from a fresh parameter struct each time, so a refused attempt leaves nothing behind.
// Every path sets either problem or the lines and text, and the common end shows the message or
// calls m_done.
void CycleFormPage::generate()
{
    bool ok = true;
    const auto readRows = [this, &ok](const auto& rows, auto& p) {
        for (const auto& row : rows) {
            const auto v = value(QString::fromUtf8(row.key));
            // Once false, ok stays false, while the loop goes on and writes 0 for the unread
            // value. That zero never reaches a program, because the problem function and the
            // generator are skipped when ok is false.
            ok = ok && v.has_value();
            row.write(p, v.value_or(0.0));
        }
    };
    QString problem;
    QStringList lines;
    QString text;
    if (m_ciclo == CncCiclo::tornitura) {
        TurningCycleParameters p;
        p.external = m_choices[0]->isChecked();
        readRows(kTurningRows, p);
        // The word is not shown to the user; any non-empty problem leads to the same translated
        // message below.
        problem = ok ? turningProblem(p) : QStringLiteral("values");
        if (problem.isEmpty()) {
            lines = turningProgram(p);
            text = turningDescription(p,
                                      txt(p.external ? "lathe.cyc_turnExternal" : "lathe.cyc_turnInternal"));
        }
    } else if (m_ciclo == CncCiclo::foratura) {
        DrillingCycleParameters p;
        p.type = m_choices[0]->isChecked()   ? DrillingType::drill
                 : m_choices[1]->isChecked() ? DrillingType::peck
                                             : DrillingType::tap;
        readRows(kDrillingRows, p);
        problem = ok ? drillingProblem(p) : QStringLiteral("values");
        if (problem.isEmpty()) {
            lines = drillingProgram(p);
            const char* label = p.type == DrillingType::drill  ? "lathe.cyc_drillSimple"
                                : p.type == DrillingType::peck ? "lathe.cyc_drillPeck"
                                                               : "lathe.cyc_drillTap";
            text = drillingDescription(p, txt(label));
        }
    } else {
        ThreadCycleParameters p;
        p.external = m_choices[0]->isChecked();
        readRows(kThreadRows, p);
        if (QLineEdit* tolerance = field(QStringLiteral("lathe.cyc_toleranceClass")))
            p.toleranceClass = tolerance->text().trimmed();
        problem = ok ? threadProblem(p) : QStringLiteral("values");
        if (problem.isEmpty()) {
            lines = threadProgram(p);
            text = threadSummary(p, txt("lathe.cyc_threadExternal"), txt("lathe.cyc_threadInternal"));
        }
    }
    if (!problem.isEmpty()) {
        m_problem->setText(txt("lathe.cyc_invalidValues"));
        m_problem->show();
        return;
    }
    m_problem->hide();
    // This stays the last step, because the callback set by openCycleGenerator pops the page, and
    // no member may be used after that.
    if (m_done)
        m_done(lines, text);
}

// Without a navigator for the given widget nothing opens, and done is never called.
void openCycleGenerator(QWidget* over, const ui::AppPalette& palette, CncCiclo ciclo,
                        std::function<void(const QStringList&, const QString&)> done)
{
    auto* nav = over ? ui::Navigator::of(over) : nullptr;
    if (!nav)
        return;
    // The page's callbacks need the page, which does not exist until they are passed in. They
    // share this holder, filled right after construction, and its QPointer becomes null when the
    // page is destroyed.
    auto holder = std::make_shared<QPointer<CycleFormPage>>();
    auto leave = [guard = QPointer<ui::Navigator>(nav), holder] {
        // Pops only while the page is the top route: at a depth of 3 its index has to be 2.
        // Otherwise pop would take away another page, or a second call would remove the one
        // beneath.
        if (guard && *holder && guard->indexOfRouteHolding(holder->data()) == guard->depth() - 1)
            guard->pop();
    };
    auto* page = new CycleFormPage(
        palette, ciclo,
        [done = std::move(done), leave](const QStringList& lines, const QString& text) {
            // done runs while the page is still in place. If it pushes a route of its own, the
            // page is no longer on top and leave does not pop.
            if (done)
                done(lines, text);
            leave();
        },
        leave);
    *holder = page;
    nav->push(page, QStringLiteral("cycleGenerator"));
}

}  // namespace dorvilex::lathe::panel
