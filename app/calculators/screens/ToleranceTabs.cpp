/*
 * Builds the input and result parts of the tolerance tabs for ISO 286, ISO 2768, JIS B 0401 and
 * ANSI B4.1. The base class owns the two parts and replaces them, while each tab fills them
 * through buildInputs and buildResult and does its calculation in recalculate. A setter stores the
 * new input and then calls recalculateResult, which leaves the inputs alone, or recalculateAll,
 * when the inputs themselves must look different. The calculation has to come before the drawing,
 * because the result part shows whatever result or miss is stored at that moment.
 */
#include "app/calculators/screens/ToleranceTabs.h"

#include "app/calculators/screens/CalcUi.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace dorvilex::calculators::screens {

namespace {

// Kept in lower case, as shafts use them; the ISO 286 tab turns them to upper case for holes, so
// "cd" becomes "CD". The text serves both as the label and as the value given to the calculator.
constexpr std::array<const char*, 28> kLetters
    = {"a", "b", "c", "cd", "d", "e", "ef", "f", "fg", "g", "h", "j",  "js", "k",
       "m", "n", "p", "r",  "s", "t", "u",  "v", "x",  "y", "z", "za", "zb", "zc"};
// Kept in upper case and lowered for shafts, the reverse of the list above, so "ZA" becomes "za".
// H comes first, which matches the letter that setType picks.
constexpr std::array<const char*, 24> kJisLetters
    = {"H", "JS", "K",  "M",  "N",  "P", "R", "S", "T", "U", "V", "X",
       "Y", "Z",  "ZA", "ZB", "ZC", "A", "B", "C", "D", "E", "F", "G"};

QString mm(double value) { return fixed(value, 3) + QStringLiteral(" mm"); }

QLabel* heading(const QString& text, QWidget* parent)
{
    return textLabel(text, 13, true, textColor(parent), parent);
}

// A combo box whose choice runs `chosen` with the entry's data.
QComboBox* choiceList(const QStringList& labels, const QStringList& values, const QString& current,
                      std::function<void(const QString&)> chosen, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // Labels and values run in parallel, so `values` needs at least as many entries as `labels`.
    for (int i = 0; i < labels.size(); ++i)
        box->addItem(labels[i], values[i]);
    // A current value missing from the list gives index -1, which is raised to 0, so the box shows
    // its first entry. The stored choice of the tab isn't changed by this.
    box->setCurrentIndex(std::max(0, int(values.indexOf(current))));
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the box doesn't start a calculation. An entry picked again does run `chosen` once more.
    QObject::connect(box, &QComboBox::activated, box, [box, chosen = std::move(chosen)](int index) {
        chosen(box->itemData(index).toString());
    });
    return box;
}

// Two choice buttons side by side, as the tab's two kinds or modes: the
// first chosen when `firstChosen`, each named and running its own choice.
QHBoxLayout* choicePair(const std::array<QString, 2>& labels, bool firstChosen, const QColor& accent,
                        const std::array<const char*, 2>& names,
                        const std::array<std::function<void()>, 2>& chosen, QWidget* context, QWidget* parent)
{
    auto* pair = new QHBoxLayout;
    for (std::size_t i = 0; i < 2; ++i) {
        // The comparison marks exactly one button. With firstChosen false, button 0 gives true ==
        // false, so it is off, and button 1 gives false == false, so it is on.
        auto* button = choiceButton(labels[i], (i == 0) == firstChosen, accent, parent);
        button->setObjectName(QLatin1String(names[i]));
        // With `context` as the receiver, the connection ends when that widget is destroyed, so a
        // choice that captures the tab can't run after it.
        QObject::connect(button, &QPushButton::clicked, context, chosen[i]);
        pair->addWidget(button, 1);
    }
    return pair;
}

// A result's rows of label (a translation key) and value on `card`.
void addResultRows(Card* card, std::initializer_list<std::pair<const char*, QString>> rows)
{
    for (const auto& [label, value] : rows)
        card->column()->addWidget(new ToleranceResultRow(toleranceText(label), value, card));
}

}  // namespace

// The sign is read from the formatted text, and whatever has no minus gets a plus. Zero therefore
// reads "+0.000 mm" and -0.025 reads "-0.025 mm".
QString deviationText(double value)
{
    const QString text = fixed(value, 3);
    return (text.startsWith(QLatin1Char('-')) ? text : QStringLiteral("+") + text) + QStringLiteral(" mm");
}

// Whole degrees come from the division and the rest from the remainder: 90 gives 1°30′ and 20
// gives 0°20′. The input should be zero or more, since the remainder of a negative number would
// bring a second minus sign.
QString degreesMinutesText(int minutes)
{
    return QString::number(minutes / 60) + QChar(0x00B0) + QString::number(minutes % 60) + QChar(0x2032);
}

// Only the empty column is made here. The parts need the virtual build methods, which don't reach
// a derived class during base construction, so each tab's own constructor calls recalculateAll.
ToleranceTabBase::ToleranceTabBase(QWidget* parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
}

// Draws both parts again from the stored inputs and result without calculating. This lets the
// screen refresh the texts of a kept tab while what the user entered stays as it was.
void ToleranceTabBase::rebuild()
{
    // The old part may hold the control whose signal is being handled.
    retireBody(m_column, m_inputs);
    m_inputs = new QWidget(this);
    auto* column = new QVBoxLayout(m_inputs);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    buildInputs(column);
    m_column->insertWidget(0, m_inputs);
    showResult();
}

// There are three outcomes: a stored miss shows its message, a stored result shows its cards, and
// with neither, as after an empty number field, buildResult returns at once and the part stays
// blank.
void ToleranceTabBase::showResult()
{
    retireBody(m_column, m_result);
    m_result = new QWidget(this);
    auto* column = new QVBoxLayout(m_result);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (m_miss) {
        // Why the standard gives nothing here, in place of a result.
        auto* card = new Card(m_result);
        auto* note = textLabel(missMessage(), 13, false, errorColor(this), card);
        note->setObjectName(QStringLiteral("missMessage"));
        card->column()->addWidget(note);
        column->addWidget(card);
    } else {
        buildResult(column);
    }
    column->addStretch(1);
    m_column->addWidget(m_result, 1);
}

// Derived tabs can give a more exact reason for a miss, as the ANSI tab does, and fall back to
// this text. Without a miss the text is empty.
QString ToleranceTabBase::missMessage() const { return m_miss ? missText(*m_miss) : QString(); }

// For changes that leave the inputs looking the same. The input widgets stay in place, so a field
// being typed in keeps its focus and cursor.
void ToleranceTabBase::recalculateResult()
{
    recalculate();
    showResult();
}

// For changes that alter the inputs themselves, such as the letter list or the marked button. The
// result is calculated first because rebuild ends by drawing it.
void ToleranceTabBase::recalculateAll()
{
    recalculate();
    rebuild();
}

Card* ToleranceTabBase::numberCard(const QString& title, const QString& text, const QString& hint,
                                   const char* name, const QString& unit,
                                   std::function<void(const QString&)> edited, QWidget* host)
{
    auto* card = new Card(host);
    card->column()->addWidget(heading(title, card));
    auto* row = new QHBoxLayout;
    auto* field = numberField(text, hint, card);
    field->setObjectName(QLatin1String(name));
    // The textEdited signal reports the user's typing and not text set by code, so showing the
    // stored number in a new field doesn't calculate again. The tab is the receiver, which ties
    // the callback to its lifetime.
    connect(field, &QLineEdit::textEdited, this, std::move(edited));
    row->addWidget(field, 1);
    row->addWidget(textLabel(unit, 13, false, mutedColor(this), card));
    card->column()->addLayout(row);
    return card;
}

QLineEdit* ToleranceTabBase::numberField(const QString& text, const QString& hint, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setPlaceholderText(hint);
    // This only suggests a keyboard to the input method and rejects nothing. Each tab's
    // recalculate therefore passes the text through positiveNumber and stops when that gives no
    // number.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(34);
    return field;
}

// ISO 286

Iso286Tab::Iso286Tab(const ToleranceCalculator& calculator, QWidget* parent)
    : ToleranceTab(parent), m_calc(calculator)
{
    // Called from the final constructor so that the virtual methods of this class are in place and
    // m_calc is already set. The first calculation uses the default inputs.
    recalculateAll();
}

// The letter goes back to h or H because the letter list changes case with the kind. An old "g"
// would not be found among the upper-case letters, and the box would show its first entry instead.
// Grade and nominal size are kept.
void Iso286Tab::setKind(const QString& kind)
{
    m_kind = kind;
    m_letter = kind == QLatin1String("shaft") ? QStringLiteral("h") : QStringLiteral("H");
    recalculateAll();
}

void Iso286Tab::setLetter(const QString& letter)
{
    m_letter = letter;
    recalculateResult();
}

// The box already shows the new grade when this runs from its signal, so only the result has to be
// drawn again.
void Iso286Tab::setGrade(int grade)
{
    m_grade = grade;
    recalculateResult();
}

void Iso286Tab::setNominalText(const QString& text)
{
    m_nominal = text;
    recalculateResult();
}

void Iso286Tab::recalculate()
{
    // Forgetting comes before the early return, so a field that is emptied or holds no usable
    // number doesn't leave the previous result on show.
    forgetResult();
    const auto nominal = positiveNumber(m_nominal);
    if (!nominal)
        return;
    // The calculator gets the kind as a flag and the letter in the case shown in the list: lower
    // for a shaft, upper for a hole.
    const auto r
        = m_calc.calculate(m_kind == QLatin1String("shaft"), m_grade, m_letter.toStdString(), *nominal);
    takeResult(r);
}

// The choices are drawn from m_kind, m_letter and m_grade, so these must be set before a rebuild.
// The buttons call setKind, which replaces the very part that holds them.
void Iso286Tab::buildInputs(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    const QColor accent = accentColor(this);
    column->addLayout(choicePair(
        {toleranceText("hole"), toleranceText("shaft")}, m_kind == QLatin1String("hole"), accent,
        {"tol_hole", "tol_shaft"},
        {[this] { setKind(QStringLiteral("hole")); }, [this] { setKind(QStringLiteral("shaft")); }}, this,
        host));
    column->addWidget(numberCard(
        toleranceText("nominalDimension"), m_nominal, QStringLiteral("10"), "tol_nominal",
        QStringLiteral("mm"), [this](const QString& t) { setNominalText(t); }, host));

    auto* pick = new Card(host);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(heading(toleranceText("toleranceClass"), pick));
    QStringList letters;
    for (const char* l : kLetters)
        letters << (m_kind == QLatin1String("shaft") ? QString::fromLatin1(l)
                                                     : QString::fromLatin1(l).toUpper());
    auto* letterBox = choiceList(
        letters, letters, m_letter, [this](const QString& v) { setLetter(v); }, pick);
    letterBox->setObjectName(QStringLiteral("tol_letter"));
    // Two-letter positions (cd, js, za...) stand out from the single letters.
    for (int i = 0; i < letterBox->count(); ++i)
        if (letterBox->itemText(i).size() > 1) {
            QFont bold = letterBox->font();
            bold.setWeight(QFont::DemiBold);
            // The font is stored per entry, so only the two-letter entries of the list turn
            // semi-bold, not the whole box.
            letterBox->setItemData(i, bold, Qt::FontRole);
        }
    left->addWidget(letterBox);
    auto* right = new QVBoxLayout;
    right->addWidget(heading(toleranceText("grade"), pick));
    QStringList grades;
    // The list offers the 14 grades from 5 to 18. They travel as text through the shared choice
    // list and are turned back into numbers for setGrade.
    for (int g = 5; g <= 18; ++g)
        grades << QString::number(g);
    auto* gradeBox = choiceList(
        grades, grades, QString::number(m_grade), [this](const QString& v) { setGrade(v.toInt()); }, pick);
    gradeBox->setObjectName(QStringLiteral("tol_grade"));
    right->addWidget(gradeBox);
    row->addLayout(left, 2);
    row->addLayout(right, 1);
    pick->column()->addLayout(row);
    column->addWidget(pick);
}

// Here m_result is the calculated result, not the widget of the same name that the base class
// replaces in showResult. The method adds nothing when there is no result.
void Iso286Tab::buildResult(QVBoxLayout* column)
{
    if (!m_result)
        return;
    QWidget* host = column->parentWidget();
    auto* card = new Card(host);
    auto* title = textLabel(m_result->designation, 28, true, accentColor(this), card);
    title->setObjectName(QStringLiteral("tol_designation"));
    title->setAlignment(Qt::AlignCenter);
    card->column()->addWidget(title);
    auto* limits = new QHBoxLayout;
    // Each deviation takes an equal share of the row, so the divider between them stays in the
    // middle. The call order sets the places: lower first, upper second.
    auto addDeviation = [&](const char* label, double value, const char* name) {
        auto* box = new QVBoxLayout;
        auto* l = textLabel(toleranceText(label), 12, false, mutedColor(this), card);
        l->setAlignment(Qt::AlignCenter);
        auto* v = textLabel(deviationText(value), 18, true, textColor(this), card);
        v->setObjectName(QLatin1String(name));
        v->setAlignment(Qt::AlignCenter);
        box->addWidget(l);
        box->addWidget(v);
        limits->addLayout(box, 1);
    };
    addDeviation("lowerDeviation", m_result->lower, "tol_lower");
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(40);
    limits->addWidget(divider);
    addDeviation("upperDeviation", m_result->upper, "tol_upper");
    card->column()->addLayout(limits);
    column->addWidget(card);

    auto* details = new Card(host);
    // These rows are plain sizes and go through mm, without the plus sign that deviationText gives
    // the two limits above.
    addResultRows(details, {{"maxValue", mm(m_result->max)},
                            {"minValue", mm(m_result->min)},
                            {"totalTolerance", mm(m_result->total)}});
    column->addWidget(details);
}

// ISO 2768

Iso2768Tab::Iso2768Tab(const GeneralToleranceCalculator& calculator, QWidget* parent)
    : ToleranceTab(parent), m_calc(calculator)
{
    recalculateAll();
}

// Everything is drawn again because the number field changes its title, hint and note with the
// mode. Each mode has its own stored text, so switching to angular and back brings the earlier
// length back.
void Iso2768Tab::setMode(const QString& mode)
{
    m_mode = mode;
    recalculateAll();
}

void Iso2768Tab::setClass(const QString& id)
{
    m_class = id;
    recalculateResult();
}

// One field serves both modes, so the mode decides which stored text the typing goes to. The other
// text stays untouched.
void Iso2768Tab::setValueText(const QString& text)
{
    (m_mode == QLatin1String("linear") ? m_nominal : m_side) = text;
    recalculateResult();
}

void Iso2768Tab::recalculate()
{
    forgetResult();
    const bool linear = m_mode == QLatin1String("linear");
    // Both modes look up a length: the nominal size for linear tolerances and the shorter side of
    // the angle for angular ones.
    const auto value = positiveNumber(linear ? m_nominal : m_side);
    if (!value)
        return;
    const std::string id = m_class.toStdString();
    const auto r = linear ? m_calc.linear(id, *value) : m_calc.angular(id, *value);
    takeResult(r);
}

void Iso2768Tab::buildInputs(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    const QColor accent = accentColor(this);
    const bool linear = m_mode == QLatin1String("linear");
    column->addLayout(choicePair(
        {toleranceText("linear"), toleranceText("angular")}, linear, accent, {"tol_linear", "tol_angular"},
        {[this] { setMode(QStringLiteral("linear")); }, [this] { setMode(QStringLiteral("angular")); }}, this,
        host));

    auto* classCard = new Card(host);
    classCard->column()->addWidget(heading(toleranceText("generalToleranceClass"), classCard));
    // The ids and the names below are matched by position. The box shows the translated name,
    // while setClass receives the id, so the stored class doesn't depend on the language.
    const QStringList ids
        = {QStringLiteral("f"), QStringLiteral("m"), QStringLiteral("c"), QStringLiteral("v")};
    const QStringList names = {toleranceText("classFine"), toleranceText("classMedium"),
                               toleranceText("classCoarse"), toleranceText("classVeryCoarse")};
    auto* box = choiceList(
        names, ids, m_class, [this](const QString& v) { setClass(v); }, classCard);
    box->setObjectName(QStringLiteral("tol_class"));
    classCard->column()->addWidget(box);
    column->addWidget(classCard);

    // The object name "tol_value" is the same in both modes, while title, stored text and hint
    // follow the mode.
    auto* inputCard = numberCard(
        toleranceText(linear ? "nominalDimension" : "shorterSide"), linear ? m_nominal : m_side,
        linear ? QStringLiteral("50") : QStringLiteral("100"), "tol_value", QStringLiteral("mm"),
        [this](const QString& t) { setValueText(t); }, host);
    if (!linear)
        inputCard->column()->addWidget(
            textLabel(toleranceText("angularToleranceNote"), 12, false, mutedColor(this), inputCard));
    column->addWidget(inputCard);
}

void Iso2768Tab::buildResult(QVBoxLayout* column)
{
    if (!m_result)
        return;
    QWidget* host = column->parentWidget();
    // The mode is taken from the result itself, so the units always fit the numbers being shown.
    const bool linear = m_result->type == QLatin1String("linear");
    auto* card = new Card(host);
    auto* title = textLabel(QStringLiteral("ISO 2768-") + m_result->toleranceClass, 24, true,
                            accentColor(this), card);
    title->setObjectName(QStringLiteral("tol_title"));
    title->setAlignment(Qt::AlignCenter);
    card->column()->addWidget(title);
    // The last case also takes any class other than f, m and c; among the choices offered, that is
    // v.
    const char* nameKey = m_result->toleranceClass == QLatin1String("f")   ? "classFine"
                          : m_result->toleranceClass == QLatin1String("m") ? "classMedium"
                          : m_result->toleranceClass == QLatin1String("c") ? "classCoarse"
                                                                           : "classVeryCoarse";
    auto* name = textLabel(toleranceText(nameKey), 13, false, mutedColor(this), card);
    name->setAlignment(Qt::AlignCenter);
    card->column()->addWidget(name);
    // Lengths in mm with the standard's decimals; angles as the standard
    // writes them, in degrees and minutes of arc.
    const QString shown
        = linear ? fixed(m_result->tolerance, m_result->tolerance >= 1 ? 1 : 2) + QStringLiteral(" mm")
                 : degreesMinutesText(m_result->minutes);
    // A length below 1 gets two decimals and others one: 0.3 reads "± 0.30 mm" and 1.2 reads "±
    // 1.2 mm". An angle of 90 minutes reads "± 1°30′".
    auto* value = textLabel(QStringLiteral("± ") + shown, 32, true, textColor(this), card);
    value->setObjectName(QStringLiteral("tol_value_shown"));
    value->setAlignment(Qt::AlignCenter);
    card->column()->addWidget(value);
    // The range is in millimetres for angles too, because an angular tolerance is chosen by the
    // length of the shorter side.
    auto* chip = textLabel(toleranceText(linear ? "range" : "shorterSide") + QStringLiteral(": ")
                               + m_result->range + QStringLiteral(" mm"),
                           12, false, mutedColor(this), card);
    chip->setObjectName(QStringLiteral("tol_range"));
    chip->setAlignment(Qt::AlignCenter);
    card->column()->addWidget(chip);
    column->addWidget(card);

    // For angles these rows use decimal degrees with two places, unlike the degrees and minutes of
    // the large value above.
    auto text = [linear](double v) { return linear ? mm(v) : fixed(v, 2) + QChar(0x00B0); };
    auto* details = new Card(host);
    addResultRows(details, {{"maxValue", text(m_result->max)},
                            {"minValue", text(m_result->min)},
                            {"totalTolerance", text(m_result->total)}});
    column->addWidget(details);
}

// JIS B 0401

JisFitsTab::JisFitsTab(const ToleranceCalculator& calculator, QWidget* parent)
    : ToleranceTab(parent), m_calc(calculator)
{
    recalculateAll();
}

// As the letters change case between hole and shaft, the letter is reset to one that the new list
// contains. The grade list is the same for both, so the grade stays.
void JisFitsTab::setType(const QString& type)
{
    m_type = type;
    m_letter = type == QLatin1String("shaft") ? QStringLiteral("h") : QStringLiteral("H");
    recalculateAll();
}

void JisFitsTab::setLetter(const QString& letter)
{
    m_letter = letter;
    recalculateResult();
}

// The grade is kept as text because IT01 and IT1 are different grades, which a plain number could
// not tell apart.
void JisFitsTab::setGrade(const QString& grade)
{
    m_grade = grade;
    recalculateResult();
}

void JisFitsTab::setNominalText(const QString& text)
{
    m_nominal = text;
    recalculateResult();
}

void JisFitsTab::recalculate()
{
    forgetResult();
    const auto nominal = positiveNumber(m_nominal);
    if (!nominal)
        return;
    // The calculation is a static function that works on the ISO calculator passed to it, so this
    // tab needs no calculator of its own.
    const auto r = JisToleranceCalculator::calculate(m_calc, m_grade.toStdString(), m_letter.toStdString(),
                                                     m_type.toStdString(), *nominal);
    takeResult(r);
}

void JisFitsTab::buildInputs(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    column->addWidget(textLabel(toleranceText("jisDescription"), 12, false, mutedColor(this), host));
    const QColor orange(0xF5, 0x7C, 0x00);
    auto* typeCard = new Card(host);
    typeCard->column()->addWidget(heading(toleranceText("jisType"), typeCard));
    typeCard->column()->addLayout(choicePair(
        {toleranceText("hole"), toleranceText("shaft")}, m_type == QLatin1String("hole"), orange,
        {"jis_hole", "jis_shaft"},
        {[this] { setType(QStringLiteral("hole")); }, [this] { setType(QStringLiteral("shaft")); }}, this,
        typeCard));
    column->addWidget(typeCard);
    column->addWidget(numberCard(
        toleranceText("jisNominalSize"), m_nominal, QStringLiteral("50"), "jis_nominal", QStringLiteral("mm"),
        [this](const QString& t) { setNominalText(t); }, host));

    auto* pick = new Card(host);
    auto* pickRow = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(heading(toleranceText("jisToleranceClass"), pick));
    QStringList letters;
    for (const char* l : kJisLetters)
        letters << (m_type == QLatin1String("shaft") ? QString::fromLatin1(l).toLower()
                                                     : QString::fromLatin1(l));
    auto* letterBox = choiceList(
        letters, letters, m_letter, [this](const QString& v) { setLetter(v); }, pick);
    letterBox->setObjectName(QStringLiteral("jis_letter"));
    left->addWidget(letterBox);
    auto* right = new QVBoxLayout;
    right->addWidget(heading(toleranceText("jisItGrade"), pick));
    // IT01 and IT0 come before the loop because they don't follow the plain count. With IT1 to
    // IT18 the list has 20 entries.
    QStringList grades = {QStringLiteral("IT01"), QStringLiteral("IT0")};
    for (int g = 1; g <= 18; ++g)
        grades << QStringLiteral("IT%1").arg(g);
    auto* gradeBox = choiceList(
        grades, grades, m_grade, [this](const QString& v) { setGrade(v); }, pick);
    gradeBox->setObjectName(QStringLiteral("jis_grade"));
    right->addWidget(gradeBox);
    pickRow->addLayout(left, 1);
    pickRow->addLayout(right, 1);
    pick->column()->addLayout(pickRow);
    column->addWidget(pick);
}

void JisFitsTab::buildResult(QVBoxLayout* column)
{
    if (!m_result)
        return;
    QWidget* host = column->parentWidget();
    auto* card = new Card(host);
    // The badge reads m_type rather than the result. The two agree because setType calculates
    // again before anything is redrawn.
    auto* badge = textLabel(toleranceText(m_type == QLatin1String("hole") ? "hole" : "shaft"), 11, true,
                            QColor(0xF5, 0x7C, 0x00), card);
    card->column()->addWidget(badge);
    auto* row = new QHBoxLayout;
    row->addWidget(textLabel(fixed(m_result->nominalSize, 3), 28, true, textColor(this), card));
    auto* devs = new QVBoxLayout;
    // A plus is added from zero upwards, while a negative number brings its own minus: 0 reads
    // "+0.000". The unit is left out because one "mm" label after the pair serves both limits.
    auto* upper = textLabel((m_result->upperDev >= 0 ? QStringLiteral("+") : QString())
                                + fixed(m_result->upperDev, 3),
                            14, true, textColor(this), card);
    upper->setObjectName(QStringLiteral("jis_upper"));
    auto* lower = textLabel((m_result->lowerDev >= 0 ? QStringLiteral("+") : QString())
                                + fixed(m_result->lowerDev, 3),
                            14, true, textColor(this), card);
    lower->setObjectName(QStringLiteral("jis_lower"));
    // The upper limit is stacked over the lower one beside the nominal size, as on a drawing.
    devs->addWidget(upper);
    devs->addWidget(lower);
    row->addLayout(devs);
    row->addWidget(textLabel(QStringLiteral("mm"), 14, false, mutedColor(this), card));
    row->addStretch(1);
    card->column()->addLayout(row);
    auto* designation = textLabel(m_result->designation, 13, false, mutedColor(this), card);
    designation->setObjectName(QStringLiteral("jis_designation"));
    card->column()->addWidget(designation);
    column->addWidget(card);

    auto* details = new Card(host);
    addResultRows(details, {{"jisResultMaxSize", mm(m_result->maxSize)},
                            {"jisResultMinSize", mm(m_result->minSize)},
                            {"jisResultTolerance", mm(m_result->tolerance)}});
    // A fundamental deviation of zero gets no row, so the card then has three rows instead of
    // four.
    if (m_result->fundamentalDeviation != 0)
        addResultRows(details, {{"jisResultFundamentalDeviation", mm(m_result->fundamentalDeviation)}});
    column->addWidget(details);
}

// ANSI B4.1

namespace {

// A fit class is the family's code followed by a number from 1 to `classes`, so RC with 9 gives
// RC1 to RC9.
struct AnsiFamily {
    const char* code;
    const char* label;  // translation name
    QColor color;
    int classes;
};

// The single table behind the chips, the class list and the family name in the result. The codes
// have two letters each and all differ, so a class name matches at most one of them. The static
// lifetime keeps pointers to its entries valid after the call.
const std::array<AnsiFamily, 5>& ansiFamilies()
{
    static const std::array<AnsiFamily, 5> families = {{
        {"RC", "ansiRunning", QColor(0x1E, 0x88, 0xE5), 9},
        {"LC", "ansiClearance", QColor(0x00, 0xAC, 0xC1), 11},
        {"LT", "ansiTransition", QColor(0x8E, 0x24, 0xAA), 6},
        {"LN", "ansiInterference", QColor(0xFB, 0x8C, 0x00), 3},
        {"FN", "ansiForce", QColor(0xE5, 0x39, 0x35), 5},
    }};
    return families;
}

// Limits and sizes read left to right in every language.
QLabel* ltr(QLabel* label)
{
    // The label is returned so that the call can wrap the creation of a label.
    label->setLayoutDirection(Qt::LeftToRight);
    return label;
}

// LC and LT have one text per family with the class number filled in, and the other families have
// one text per class. "LC11" uses the key ending in "LC" with n = 11, while "RC5" uses the key
// ending in "RC5".
QString ansiDescription(const QString& fitClass)
{
    const QString code = fitClass.left(2);
    if (code == QLatin1String("LC") || code == QLatin1String("LT"))
        return core::tr(QStringLiteral("tolerances.ansiDesc") + code, {{"n", fitClass.mid(2).toInt()}});
    return core::tr(QStringLiteral("tolerances.ansiDesc") + fitClass);
}

}  // namespace

AnsiFitsTab::AnsiFitsTab(QWidget* parent) : ToleranceTab(parent) { recalculateAll(); }

void AnsiFitsTab::setFitClass(const QString& fitClass)
{
    m_class = fitClass;
    // The chips show the family of the class.
    recalculateAll();
}

// Every family in the table has a class 1, so this is a valid start: "LT" gives "LT1". Clicking
// the chip of the current family also goes back to class 1, for example from RC5 to RC1.
void AnsiFitsTab::setFamily(const QString& code) { setFitClass(code + QStringLiteral("1")); }

void AnsiFitsTab::setNominalText(const QString& text)
{
    m_nominal = text;
    recalculateResult();
}

// A size above the largest one in the table gets its own message. A size out of range in another
// way, or another kind of miss, falls back to the general text.
QString AnsiFitsTab::missMessage() const
{
    const auto size = positiveNumber(m_nominal);
    if (m_miss == ToleranceMiss::outsideRange && size && *size > AnsiToleranceCalculator::largestSize)
        return toleranceText("ansiBeyondTable");
    return ToleranceTabBase::missMessage();
}

void AnsiFitsTab::recalculate()
{
    forgetResult();
    const auto nominal = positiveNumber(m_nominal);
    if (!nominal)
        return;
    // The nominal size is in inches here, as the field's unit says, while the other tabs work in
    // millimetres.
    const auto r = AnsiToleranceCalculator::calculate(m_class.toStdString(), *nominal);
    takeResult(r);
}

void AnsiFitsTab::buildInputs(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    auto* subtitle = textLabel(toleranceText("ansiStandardSubtitle"), 12, false, mutedColor(this), host);
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);

    column->addWidget(numberCard(
        QStringLiteral("📏 ") + toleranceText("ansiNominalSize"), m_nominal, QStringLiteral("1.000"),
        "ansi_nominal", QStringLiteral("in"), [this](const QString& t) { setNominalText(t); }, host));

    auto* classCard = new Card(host);
    classCard->column()->addWidget(heading(QStringLiteral("⚙ ") + toleranceText("ansiFitClass"), classCard));
    // Two chips a row: every family stays in sight, in every language.
    auto* chips = new QGridLayout;
    chips->setSpacing(6);
    QStringList classes;
    int index = 0;
    // One pass makes the chip of each family and collects its classes for the box below, so the
    // two follow the same order. The class list ends up with 9 + 11 + 6 + 3 + 5 = 34 entries.
    for (const AnsiFamily& f : ansiFamilies()) {
        const QString code = QString::fromLatin1(f.code);
        QString label = code + QStringLiteral(" · ") + toleranceText(f.label);
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));  // not a shortcut mark
        auto* chip = choiceButton(label, m_class.startsWith(code), f.color, classCard);
        chip->setObjectName(QStringLiteral("ansi_chip_") + code);
        connect(chip, &QPushButton::clicked, this, [this, code] { setFamily(code); });
        // The index gives row and column: the fifth chip, with index 4, lands in row 2, column 0,
        // alone on its row.
        chips->addWidget(chip, index / 2, index % 2);
        ++index;
        for (int n = 1; n <= f.classes; ++n)
            classes << code + QString::number(n);
    }
    classCard->column()->addLayout(chips);
    auto* box = choiceList(
        classes, classes, m_class, [this](const QString& v) { setFitClass(v); }, classCard);
    box->setObjectName(QStringLiteral("ansi_class"));
    classCard->column()->addWidget(box);
    column->addWidget(classCard);
}

void AnsiFitsTab::buildResult(QVBoxLayout* column)
{
    if (!m_result)
        return;
    QWidget* host = column->parentWidget();
    const AnsiToleranceResult& r = *m_result;

    auto* card = new Card(host);
    auto* header
        = ltr(textLabel(r.fitClass + QStringLiteral(" - ") + fixed(r.nominalSize, 3) + QLatin1Char('"'), 26,
                        true, QColor(0x2E, 0x7D, 0x32), card));
    header->setObjectName(QStringLiteral("ansi_header"));
    header->setAlignment(Qt::AlignCenter);
    card->column()->addWidget(header);
    // The pointer goes into the static family table. If no code matches, it stays null and the
    // result's own fitType is shown instead.
    const AnsiFamily* family = nullptr;
    for (const AnsiFamily& f : ansiFamilies())
        if (r.fitClass.startsWith(QLatin1String(f.code)))
            family = &f;
    auto* familyName
        = textLabel(family ? toleranceText(family->label) : r.fitType, 14, false, mutedColor(this), card);
    familyName->setObjectName(QStringLiteral("ansi_family"));
    familyName->setAlignment(Qt::AlignCenter);
    card->column()->addWidget(familyName);

    // The kind comes from the result and not from the family, so the badge and the family name are
    // decided separately.
    const AnsiFitKind kind = r.kind();
    const char* kindKey = kind == AnsiFitKind::clearance    ? "ansiKindClearance"
                          : kind == AnsiFitKind::transition ? "ansiKindTransition"
                                                            : "ansiKindInterference";
    const QColor kindColor = kind == AnsiFitKind::clearance    ? QColor(0x1E, 0x88, 0xE5)
                             : kind == AnsiFitKind::transition ? QColor(0x8E, 0x24, 0xAA)
                                                               : QColor(0xE5, 0x39, 0x35);
    QColor badgeFill = kindColor;
    badgeFill.setAlphaF(0.2f);
    // A darker shade of the kind's colour on light cards, a lighter one on dark cards.
    const bool darkCard = textColor(this).lightness() > 128;
    // Text with a lightness above 128 on Qt's scale of 0 to 255 is taken as the sign of a dark
    // card. The factors are percentages: 150 brightens the colour and 135 darkens it.
    const QColor badgeText = darkCard ? kindColor.lighter(150) : kindColor.darker(135);
    auto* badge = textLabel(toleranceText(kindKey).toUpper(), 12, true, badgeText, card);
    badge->setObjectName(QStringLiteral("ansi_kind"));
    // Keeps the pure colour of the kind on the label, since the style sheet below holds only the
    // see-through and the shaded forms.
    badge->setProperty("kindColor", kindColor.name());
    // HexArgb writes the alpha into the colour name. The default name would drop it and fill the
    // badge with the full colour.
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 3px 12px; }")
            .arg(badgeFill.name(QColor::HexArgb), badgeText.name()));
    card->column()->addWidget(badge, 0, Qt::AlignCenter);
    column->addWidget(card);

    auto* details = new Card(host);
    details->column()->addWidget(heading(toleranceText("ansiToleranceDetails"), details));
    auto addRow = [&](const QString& label, const QString& value, const char* name) {
        auto* row = new ToleranceResultRow(label, value, details);
        row->setObjectName(QLatin1String(name));
        // The row's value label is found by its object name. If there is none, the row simply
        // keeps its usual look.
        if (auto* v = row->findChild<QLabel*>(QStringLiteral("value"))) {
            QFont mono(QStringLiteral("Courier"));
            mono.setStyleHint(QFont::Monospace);
            mono.setPixelSize(13);
            mono.setWeight(QFont::DemiBold);
            v->setFont(mono);
            // Without wrapping, a size and its limits stay together on one line.
            v->setWordWrap(false);
            ltr(v);
        }
        details->column()->addWidget(row);
    };
    addRow(QStringLiteral("⌀ ") + toleranceText("ansiHole"), r.holeText(), "ansi_hole");
    addRow(QStringLiteral("⌀ ") + toleranceText("ansiShaft"), r.shaftText(), "ansi_shaft");
    addRow(QStringLiteral("↔ ") + toleranceText("ansiFit"), r.fitText(), "ansi_fit");
    // An inch is exactly 25.4 mm, so a nominal size of 1.5 reads "38.100 mm".
    addRow(QStringLiteral("⇄ ") + toleranceText("ansiMetric"),
           fixed(r.nominalSize * 25.4, 3) + QStringLiteral(" mm"), "ansi_metric");
    // A negative smallest clearance means the parts can overlap, so a note on the sign is added.
    // At zero or above no minus needs explaining, and the note is left out.
    if (r.minClearance < 0)
        details->column()->addWidget(
            textLabel(toleranceText("ansiFitSign"), 11, false, mutedColor(this), details));
    column->addWidget(details);

    auto* info = new Card(host);
    auto* infoRow = new QHBoxLayout;
    infoRow->addWidget(textLabel(QStringLiteral("ⓘ"), 16, true, accentColor(this), info), 0, Qt::AlignTop);
    // The description is chosen by the class stored in the result, so it belongs to the numbers
    // shown above it.
    auto* text = textLabel(ansiDescription(r.fitClass), 12, false, textColor(this), info);
    text->setObjectName(QStringLiteral("ansi_description"));
    text->setWordWrap(true);
    infoRow->addWidget(text, 1);
    info->column()->addLayout(infoRow);
    column->addWidget(info);
}

}  // namespace dorvilex::calculators::screens
