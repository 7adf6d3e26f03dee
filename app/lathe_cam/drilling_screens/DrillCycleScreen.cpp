/*
 * Builds a form for an axial hole beside a result column, and turns the typed values into a G-code
 * program when asked. The number fields live in m_fields under their labels, and generate() reads
 * them back by the same labels. It leaves at most one of m_program and m_error set, and refresh()
 * shows the program, the message or, with neither, the hint. load() then hands the lines and a
 * short description to the callback. Texts set through follow() are written again when the
 * language changes, and a result on show is generated anew.
 */
#include "app/lathe_cam/drilling_screens/DrillCycleScreen.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe_cam/cycle_screens/CycleScreenParts.h"
#include "app/ui/widgets/AppTheme.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::lathe_cam {

namespace {

QString k(const char* key) { return core::tr(QString::fromLatin1(key)); }

// Each label is three things at once: the text shown, the field's object name and its key in
// m_fields. Changing one therefore changes how the field is found. Some hold characters outside
// ASCII, so they are read as UTF-8 throughout.
const char* const kDiameter = "lathe.cadcam_boreDiamLabel";
const char* const kDepth = "ui.cl_totalDepth";
const char* const kX = "ui.cl_xCoord";
const char* const kRPlane = "Piano R — Z inizio (mm)";
const char* const kPeckIncrement = "Incremento peck (mm)";
const char* const kFeed = "ui.cl_feedMmMin";
const char* const kSpindle = "ui.cl_spindleRpm";
const char* const kDwell = "Pausa al fondo (s)";
const char* const kTool = "lathe.milling_field_toolNum";

QString labelOf(const char* label)
{
    // A dot and no space mark a translation key: "ui.cl_xCoord" is translated, "Piano R — Z inizio
    // (mm)" is shown as it stands. A new fixed label with a dot in it needs a space as well, or it
    // would be looked up as a key.
    const QString text = QString::fromUtf8(label);
    return text.contains('.') && !text.contains(' ') ? core::tr(text) : text;
}

QLabel* headingLabel(const QString& text)
{
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A message of the validation: a key, or the one sentence kept as it is.
QString validationText(const std::string& message)
{
    const QString text = QString::fromStdString(message);
    return text.startsWith(QStringLiteral("ui.")) ? core::tr(text) : text;
}

// The page's own colours over the theme's, so the form, the hint and the
// error read on the dark ground as on the light one.
QString pageStyle(const ui::ThemeColors& c)
{
    // The colours fill %1 to %9 in the order of the arguments below, so the two must be changed
    // together. The backgrounds are tied to the name drillBody, and the longest selector reaches
    // through the scroll area's viewport to the form inside it.
    return QStringLiteral(
               "QWidget#drillBody, QWidget#drillBody QScrollArea,"
               " QWidget#drillBody QScrollArea > QWidget > QWidget { background: %1; }"
               " QLabel { color: %2; } QLabel#drillHint { color: %3; }"
               " QLabel#drillError { color: %7; background: %8; border: 1px solid %9; border-radius: 4px;"
               " padding: 8px; }"
               " QLineEdit, QComboBox { background: %4; color: %2; border: 1px solid %5; border-radius: 4px;"
               " padding: 3px 6px; }"
               " QComboBox QAbstractItemView { background: %4; color: %2; selection-background-color: %6; }"
               " QPushButton { background: %4; color: %2; border: 1px solid %5; border-radius: 4px;"
               " padding: 6px 12px; } QPushButton:hover { border-color: %6; }")
        .arg(c.pageBackground.name(), c.onSurface.name(), c.secondary.name(), c.surface.name(),
             c.cardBorder.name(), c.primary.name(), c.onErrorContainer.name(), c.errorContainer.name(),
             c.error.name());
}

}  // namespace

DrillCycleScreen::DrillCycleScreen(Load onLoad, std::vector<TurretDrill> drills, QWidget* parent)
    : QWidget(parent), m_onLoad(std::move(onLoad))
{
    setObjectName(QStringLiteral("drillCycleScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("drillBody"));
    // Makes the body paint the background that the style sheet gives it by name.
    body->setAttribute(Qt::WA_StyledBackground);
    page->addWidget(body);
    auto* outer = new QVBoxLayout(body);
    auto* title = headingLabel(QString());
    follow([title] { title->setText(k("ui.cl_drillCycle")); });
    makeScreenTitle(title);
    outer->addWidget(title);
    auto* halves = new QHBoxLayout;
    outer->addLayout(halves, 1);

    auto* formHost = new QWidget;
    auto* form = new QVBoxLayout(formHost);
    form->addWidget(headingLabel(QStringLiteral("PARAMETRI FORO")));
    form->addWidget(numberField(QString::fromUtf8(kDiameter), QStringLiteral("10.0"), formHost));
    form->addWidget(numberField(QString::fromUtf8(kDepth), QStringLiteral("30.0"), formHost));
    form->addWidget(numberField(QString::fromUtf8(kX), QStringLiteral("0.0"), formHost));
    form->addWidget(numberField(QString::fromUtf8(kRPlane), QStringLiteral("2.0"), formHost));
    const auto choices = [this](std::initializer_list<const char*> keys) {
        auto* box = new QComboBox;
        for (std::size_t i = 0; i < keys.size(); ++i)
            box->addItem(QString());
        // The entries are created blank and only their texts are replaced, so the chosen index
        // survives a change of language. The keys are copied into a vector because the array
        // behind an initializer_list does not outlive the call, while the literals it points to
        // do.
        follow([box, list = std::vector<const char*>(keys)] {
            for (std::size_t i = 0; i < list.size(); ++i)
                box->setItemText(static_cast<int>(i), k(list[i]));
        });
        return box;
    };
    const auto keyHeading = [this](const char* key) {
        auto* label = headingLabel(QString());
        follow([label, key] { label->setText(k(key)); });
        return label;
    };
    form->addWidget(keyHeading("ui.cl_drillType"));
    // The order of the entries has to match the values of TipoForatura, since generate() casts the
    // index back to it. The cycle and peck lists below depend on their own enums in the same way.
    m_kind = choices({"ui.cl_drlThrough", "ui.cl_drlBlind", "ui.cl_drlSpot"});
    m_kind->setObjectName(QStringLiteral("holeKind"));
    m_kind->setCurrentIndex(static_cast<int>(TipoForatura::cieca));
    form->addWidget(m_kind);
    form->addWidget(keyHeading("ui.cl_gcodeCycle"));
    m_cycle = choices({"ui.cl_cycG81", "ui.cl_cycG83", "ui.cl_cycG73", "ui.cl_cycManual"});
    m_cycle->setObjectName(QStringLiteral("drillCycle"));
    form->addWidget(m_cycle);
    m_peckSection = new QWidget;
    auto* peckColumn = new QVBoxLayout(m_peckSection);
    peckColumn->setContentsMargins(0, 0, 0, 0);
    peckColumn->addWidget(headingLabel(QStringLiteral("PECK DRILLING")));
    m_peck = choices({"ui.cl_peckNone", "ui.cl_peckStd", "ui.cl_peckFast"});
    m_peck->setObjectName(QStringLiteral("peckType"));
    peckColumn->addWidget(m_peck);
    peckColumn->addWidget(
        numberField(QString::fromUtf8(kPeckIncrement), QStringLiteral("5.0"), m_peckSection));
    form->addWidget(m_peckSection);
    // The form opens on G81, the first cycle of the list, which has no pecking.
    m_peckSection->setVisible(false);
    form->addWidget(headingLabel(QStringLiteral("PARAMETRI DI TAGLIO")));
    form->addWidget(numberField(QString::fromUtf8(kFeed), QStringLiteral("80.0"), formHost));
    form->addWidget(numberField(QString::fromUtf8(kSpindle), QStringLiteral("1200"), formHost));
    form->addWidget(numberField(QString::fromUtf8(kDwell), QStringLiteral("0.5"), formHost));
    // The example set-ups carry their drill in station 8; a lathe's own
    // table names the station of the drill that fits the hole.
    form->addWidget(numberField(QString::fromUtf8(kTool), QStringLiteral("8"), formHost));
    // Writes a station only when the diameter is a number and a drill fits it; otherwise the
    // station field keeps its text. With Ø10 in station 7 and Ø6 in station 12, "10.0" gives 7,
    // "6" gives 12, and "6.5" leaves the 12 in place. A later diameter that fits replaces a
    // station typed by hand.
    const auto fitDrill = [this, drills = std::move(drills)] {
        bool ok = false;
        const double diameter = field(QString::fromUtf8(kDiameter))->text().trimmed().toDouble(&ok);
        if (const auto station = ok ? drillStationFor(drills, diameter) : std::nullopt)
            field(QString::fromUtf8(kTool))->setText(QString::number(*station));
    };
    connect(field(QString::fromUtf8(kDiameter)), &QLineEdit::textChanged, this, fitDrill);
    // textChanged reports later edits only, so the opening diameter is matched here. The diameter
    // and tool fields must both exist by now.
    fitDrill();
    m_generate = generateProgramButton(QStringLiteral("generateDrill"));
    connect(m_generate, &QPushButton::clicked, this, [this] { generate(); });
    form->addWidget(m_generate);
    form->addStretch(1);
    halves->addWidget(formScroll(formHost), 1);

    // The pecking mode follows the cycle; its own list may switch it off.
    connect(m_cycle, &QComboBox::activated, this, [this](int i) {
        const auto cycle = static_cast<TipoCicloForatura>(i);
        const TipoPeck mode = cycle == TipoCicloForatura::g83   ? TipoPeck::standard
                              : cycle == TipoCicloForatura::g73 ? TipoPeck::altaVelocita
                                                                : TipoPeck::nessuno;
        m_peck->setCurrentIndex(static_cast<int>(mode));
        m_peckSection->setVisible(mode != TipoPeck::nessuno);
    });
    // The list sits inside the section it controls, so switching pecking off hides the list as
    // well; choosing G83 or G73 brings both back.
    connect(m_peck, &QComboBox::activated, this,
            [this](int i) { m_peckSection->setVisible(static_cast<TipoPeck>(i) != TipoPeck::nessuno); });

    auto* result = new QWidget;
    auto* column = new QVBoxLayout(result);
    m_hint = configureHint(m_texts, QStringLiteral("drillHint"));
    m_errorBox = new QLabel;
    m_errorBox->setObjectName(QStringLiteral("drillError"));
    m_errorBox->setWordWrap(true);
    // The message can quote what the user typed, and plain text keeps any markup in it from being
    // rendered.
    m_errorBox->setTextFormat(Qt::PlainText);
    m_heading = headingLabel(QString());
    m_text = programBox(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_load = loadInSimulatorButton(m_texts, QStringLiteral("loadDrill"));
    connect(m_load, &QPushButton::clicked, this, [this] { load(); });
    column->addWidget(m_hint, 1);
    // The message keeps its own height at the top of the column.
    column->addWidget(m_errorBox, 0, Qt::AlignTop);
    column->addWidget(m_heading);
    column->addWidget(m_text, 1);
    column->addWidget(m_load);
    halves->addWidget(result, 1);
    // The page carries the theme's colours itself, light or dark, and follows its changes.
    followPageTheme(this, body, pageStyle);
    // Nothing has been generated yet, so this leaves just the hint on show.
    refresh();
}

QWidget* DrillCycleScreen::numberField(const QString& label, const QString& text, QWidget* host)
{
    auto* row = new QWidget(host);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel;
    // labelOf() takes a char pointer, so the lambda keeps its own UTF-8 copy of the label for
    // every later change of language.
    follow([name, key = label.toUtf8()] { name->setText(labelOf(key.constData())); });
    line->addWidget(name, 1);
    auto* edit = new QLineEdit(text);
    edit->setObjectName(label);
    // This is a hint for on-screen keyboards and refuses nothing: "abc" or an empty text can still
    // reach generate(), which has to check it.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    line->addWidget(edit, 1);
    m_fields[label] = edit;
    return row;
}

QLineEdit* DrillCycleScreen::field(const QString& label) const { return widgetUnder(m_fields, label); }

// isHidden() tells whether the heading itself was hidden, so the answer is right even while the
// whole screen is not yet on show.
QString DrillCycleScreen::heading() const { return m_heading->isHidden() ? QString() : m_heading->text(); }

void DrillCycleScreen::generate()
{
    // Both results are dropped first, so a failed run cannot leave an older program on show or
    // ready to load.
    m_program.reset();
    m_error.reset();
    std::optional<QString> failed;  // the first text that is no number
    // Keeps the first text that fails, so the order of the reads below decides which one the
    // message names. A failed read yields 0, which goes no further because failed is tested before
    // validation. The conversion expects a decimal point: "10,5" is not a number here.
    const auto number = [this, &failed](const char* label) {
        const QString text = field(QString::fromUtf8(label))->text().trimmed();
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok && !failed)
            failed = text;
        return v;
    };
    DrillCycleParameters p;
    p.depth = number(kDepth);
    p.zStart = number(kRPlane);
    p.diameter = number(kDiameter);
    p.x = number(kX);
    p.peckType = static_cast<TipoPeck>(m_peck->currentIndex());
    if (p.peckType != TipoPeck::nessuno) {
        // Not a number: the automatic increment.
        bool ok = false;
        const double v = field(QString::fromUtf8(kPeckIncrement))->text().trimmed().toDouble(&ok);
        // A number is passed on even when it is 0, and validation then refuses it; a text such as
        // "auto" leaves the increment unset, which for Ø10 gives 0.4 × 10 = 4 mm.
        if (ok)
            p.peckIncrement = v;
    }
    p.feed = number(kFeed);
    bool speedOk = false;
    const QString speedText = field(QString::fromUtf8(kSpindle))->text().trimmed();
    // Whole numbers only: "1200.0" fails and is reported as a bad value.
    p.spindleSpeed = speedText.toInt(&speedOk);
    if (!speedOk && !failed)
        failed = speedText;
    p.dwell = number(kDwell);
    bool toolOk = false;
    const QString toolText = field(QString::fromUtf8(kTool))->text().trimmed();
    const int tool = toolText.toInt(&toolOk);
    // The station is not among the parameters that validateDrillCycle() sees, so its range of 1 to
    // 99 is checked here.
    if ((!toolOk || tool < 1 || tool > 99) && !failed)
        failed = toolText;
    p.drillType = static_cast<TipoForatura>(m_kind->currentIndex());
    // Depth is measured downwards from the R plane: a start at 2 and a depth of 30 put the bottom
    // at −28.
    p.zEnd = p.zStart - p.depth;
    // Unreadable text goes first, as the zeros standing in for it would otherwise draw a
    // misleading message from the validation.
    if (failed) {
        m_error = core::tr(QStringLiteral("ui.cl_paramError"), {{QStringLiteral("e"), *failed}});
    } else if (const auto message = validateDrillCycle(p)) {
        m_error = validationText(*message);
    } else {
        DrillProgramOptions options;
        options.spindleSpeed = p.spindleSpeed;
        options.toolNumber = tool;
        options.cycle = static_cast<TipoCicloForatura>(m_cycle->currentIndex());
        // The language picks the comments written into the program, which is why a program on show
        // is generated again when the language changes.
        const auto language
            = core::isItalianLanguage() ? dialects::PostLanguage::italian : dialects::PostLanguage::english;
        auto lines = generateDrillCycle(options, p, language);
        if (!lines) {
            m_error = core::tr(QStringLiteral("ui.cl_paramError"),
                               {{QStringLiteral("e"), QString::fromStdString(lines.error())}});
        } else {
            QStringList out;
            for (const std::string& line : *lines)
                out << QString::fromStdString(line);
            m_program = out;
        }
    }
    // Reached on success and on failure alike, so the right-hand column always matches the two
    // results.
    refresh();
}

void DrillCycleScreen::refresh()
{
    // Since generate() sets at most one of the two, exactly one of hint, message and program is
    // visible.
    m_hint->setVisible(!m_program && !m_error);
    m_errorBox->setVisible(m_error.has_value());
    m_errorBox->setText(m_error.value_or(QString()));
    const bool program = m_program.has_value();
    m_heading->setVisible(program);
    m_text->setVisible(program);
    m_load->setVisible(program);
    if (program) {
        m_heading->setText(QStringLiteral("G-CODE GENERATO (") + QString::number(m_program->size())
                           + QStringLiteral(" righe)"));
        m_text->setPlainText(m_program->join('\n'));
    }
}

void DrillCycleScreen::load()
{
    // The callback may be empty, as when the screen is built without one; loading then does
    // nothing.
    if (!m_program || !m_onLoad)
        return;
    // The sizes are quoted as typed, so "10.0" and "30.0" read "Ø10.0mm × 30.0mm".
    m_onLoad(*m_program, QStringLiteral("Foratura ") + m_kind->currentText() + QStringLiteral(" Ø")
                             + field(QString::fromUtf8(kDiameter))->text() + QStringLiteral("mm × ")
                             + field(QString::fromUtf8(kDepth))->text() + QStringLiteral("mm"));
}

void openDrillCycleGenerator(QWidget* over, std::vector<TurretDrill> drills,
                             std::function<void(const QStringList&, const QString&)> done)
{
    // The lambda holds drills by reference and moves out of it, so it must run before this
    // function returns, and no more than once.
    pushGenerator(over, QStringLiteral("drillCycleGenerator"), std::move(done), [&drills](HandOver load) {
        return new DrillCycleScreen(std::move(load), std::move(drills));
    });
}

}  // namespace dorvilex::lathe_cam
