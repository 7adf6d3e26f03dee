/*
 * Builds the threading generator's screen, with the input form on the left and the preview and
 * program tabs on the right. An edit writes its value into m_form and calls update(), which
 * recalculates the form and redraws both panes from the result. Values go the other way, from
 * m_form into the widgets, in showValues() and fillTolerances(); these raise m_filling so that the
 * edit handlers ignore the change. Fields, dropdowns and rows are found by their translation key,
 * so they must be built before anything looks them up. Run hands the finished lines and the
 * parameters to the callback given at construction.
 */
#include "app/lathe_cam/threading_screens/ThreadCycleScreen.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/dialects/writers/PostBlockWriter.h"
#include "app/lathe_cam/cycle_screens/CycleScreenParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::lathe_cam {

namespace {

QString k(const char* key) { return core::tr(QString::fromLatin1(key)); }

QString decimals(double v, int places)
{
    return QString::fromStdString(dialects::fixedPostNumber(v, places));
}

QPlainTextEdit* monospaceText()
{
    // Created without a parent; the stack or layout it is added to takes ownership.
    auto* text = new QPlainTextEdit;
    text->setReadOnly(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(13);
    text->setFont(mono);
    return text;
}

}  // namespace

ThreadCycleScreen::ThreadCycleScreen(OnRun onRun, QWidget* parent)
    : QWidget(parent), m_onRun(std::move(onRun))
{
    setObjectName(QStringLiteral("threadCycleScreen"));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* title = keyLabel("ui.cl_threadCycle");
    title->setObjectName(QStringLiteral("threadCycleTitle"));
    makeScreenTitle(title);
    auto* resetButton = new QToolButton;
    resetButton->setObjectName(QStringLiteral("resetParams"));
    resetButton->setText(QStringLiteral("⟳"));
    follow([resetButton] { resetButton->setToolTip(k("ui.cl_resetParams")); });
    connect(resetButton, &QToolButton::clicked, this, [this] { reset(); });
    bar->addWidget(title, 1);
    bar->addWidget(resetButton);
    outer->addLayout(bar);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    // The form: five sections in a scrolling column.
    auto* formHost = new QWidget;
    auto* form = new QVBoxLayout(formHost);
    using P = ThreadCycleParameters;
    // The handlers below keep references into m_form long after the constructor returns. That
    // works because m_form lives as long as the screen and reset() assigns new values into it
    // without replacing the object.
    P& p = m_form.parameters;
    {
        QVBoxLayout* s = section(keyLabel("threading.threadType"), form);
        // The item index is cast straight to the enum, so the items must be added in enum order
        // from 0, as the loop below does.
        QComboBox* standard = enumDropdown("ui.cl_standard", s, [this, &p](int i) {
            p.standard = static_cast<TipoFiletto>(i);
            update();
        });
        for (int i = 0; i <= static_cast<int>(TipoFiletto::unf); ++i)
            standard->addItem(QString::fromUtf8(threadStandardName(static_cast<TipoFiletto>(i))));
        QComboBox* position = enumDropdown("ui.cl_position", s, [this, &p](int i) {
            p.position = static_cast<PosizioneFiletto>(i);
            // The class follows the side: 6g for a bolt, 6H for a nut.
            p.toleranceClass
                = p.position == PosizioneFiletto::esterna ? ClasseTolleranza::g6 : ClasseTolleranza::H6;
            // Must come after the class is set: it rebuilds the list for the new side and selects
            // the class found in the parameters.
            fillTolerances();
            update();
        });
        // The two items are added empty because setItemText() does nothing for an index that does
        // not exist. Index 0 must be the external side and 1 the internal one, matching the enum.
        position->addItem(QString());
        position->addItem(QString());
        follow([position] {
            position->setItemText(0, k("ui.cl_thrExternal"));
            position->setItemText(1, k("ui.cl_thrInternal"));
        });
    }
    {
        QVBoxLayout* s = section(new QLabel(QStringLiteral("Dimensioni")), form);
        decimalField("ui.iso_nominalDiameter", "mm", s, [this, &p](double v) {
            p.nominalDiameter = v;
            update();
        });
        decimalField("threading.pitch", "mm", s, [this, &p](double v) {
            p.pitch = v;
            update();
        });
        // A minimum of 0 turns the limits off, so a typed 0 is not corrected but reaches
        // validation, which reports it.
        integerField("ui.cl_tpi", {}, 0, std::nullopt, s, [this, &p](int v) {
            p.tpi = v;
            update();
        });
        enumDropdown("ui.cl_toleranceClass", s, [this, &p](int i) {
            // The list holds only one side's classes, so the row is not the enum value, which is
            // stored as item data instead. For an internal thread row 2 is 6H, whose value is 6.
            const QVariant data = m_dropdowns.at(QStringLiteral("ui.cl_toleranceClass"))->itemData(i);
            if (data.isValid())
                p.toleranceClass = static_cast<ClasseTolleranza>(data.toInt());
            update();
        });
    }
    {
        QVBoxLayout* s = section(new QLabel(QStringLiteral("Coordinate")), form);
        decimalField("ui.cl_zStart", "mm", s, [this, &p](double v) {
            p.zStart = v;
            update();
        });
        decimalField("ui.cl_zEnd", "mm", s, [this, &p](double v) {
            p.zEnd = v;
            update();
        });
    }
    {
        QVBoxLayout* s = section(new QLabel(QStringLiteral("Parametri Avanzati")), form);
        // Zero or less means "computed": the field is left empty.
        const auto optional = [this](std::optional<double>& slot) {
            return [this, &slot](double v) {
                slot = v > 0 ? std::optional<double>(v) : std::nullopt;
                update();
            };
        };
        decimalField("ui.cl_firstCut", "mm", s, optional(p.firstCut));
        decimalField("ui.cl_minDepth", "mm", s, optional(p.minDepth));
        integerField("ui.cl_finishPasses", {}, 1, 5, s, [this, &p](int v) {
            p.finishPasses = v;
            update();
        });
        decimalField("ui.cl_angle", "°", s, optional(p.angle));
    }
    {
        QVBoxLayout* s = section(new QLabel(QStringLiteral("Opzioni G-code")), form);
        // Cast from the index as well: G76 has to stay item 0 and G32 item 1.
        QComboBox* cycle = enumDropdown("ui.cl_cycleType", s, [this](int i) {
            m_form.cycleType = static_cast<TipoCicloFilettatura>(i);
            update();
        });
        cycle->addItem(QString());
        cycle->addItem(QString());
        follow([cycle] {
            cycle->setItemText(0, k("ui.cl_cycG76"));
            cycle->setItemText(1, k("ui.cl_cycG32"));
        });
        integerField("lathe.milling_field_toolNum", {}, 1, 99, s, [this](int v) {
            m_form.toolNumber = v;
            update();
        });
        integerField("ui.cl_spindleSpeed", QStringLiteral("RPM"), 100, 5000, s, [this](int v) {
            m_form.spindleSpeed = v;
            update();
        });
        m_coolant = new QCheckBox;
        follow([coolant = m_coolant] { coolant->setText(k("fresa.inf_coolant")); });
        m_coolant->setObjectName(QStringLiteral("fresa.inf_coolant"));
        // toggled also fires when showValues() sets the box from code, so this handler needs the
        // m_filling check.
        connect(m_coolant, &QCheckBox::toggled, this, [this](bool on) {
            if (m_filling)
                return;
            m_form.coolant = on;
            update();
        });
        s->addWidget(m_coolant);
    }
    // Room below the last card; the stretch after it takes up spare height, so the cards stay
    // together at the top.
    form->addSpacing(80);
    form->addStretch(1);
    auto* formScroll = new QScrollArea;
    formScroll->setWidgetResizable(true);
    formScroll->setWidget(formHost);
    body->addWidget(formScroll, 2);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    body->addWidget(divider);

    // The results: the preview and the program.
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("threadCycleTabs"));
    // Holds three pages: waiting, preview and error. Only one is visible at a time, so an old
    // preview never stands beside an error.
    m_previewStack = new QStackedWidget;
    auto* waiting = new QLabel(QStringLiteral("…"));
    waiting->setAlignment(Qt::AlignCenter);
    m_preview = monospaceText();
    m_preview->setObjectName(QStringLiteral("threadPreview"));
    auto* errorBox = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorBox);
    errorColumn->addStretch(1);
    auto* icon = new QLabel(QStringLiteral("⚠"));
    QFont iconFont = icon->font();
    iconFont.setPointSize(48);
    icon->setFont(iconFont);
    icon->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    auto* errorTitle = keyLabel("ui.cl_validationError");
    makeScreenTitle(errorTitle);  // as big as the screen's title
    m_errorText = new QLabel;
    m_errorText->setObjectName(QStringLiteral("threadError"));
    m_errorText->setWordWrap(true);
    m_errorText->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    for (QLabel* l : {icon, errorTitle, m_errorText}) {
        l->setAlignment(Qt::AlignCenter);
        errorColumn->addWidget(l);
    }
    errorColumn->addStretch(1);
    // The order fixes the page numbers that update() and previewText() use: 0 waiting, 1 preview,
    // 2 error. Page 0 is current from the start.
    m_previewStack->addWidget(waiting);
    m_previewStack->addWidget(m_preview);
    m_previewStack->addWidget(errorBox);
    tabs->addTab(m_previewStack, QString());
    follow([tabs] { tabs->setTabText(0, k("ui.cl_preview")); });

    m_programStack = new QStackedWidget;
    auto* noProgram = keyLabel("ui.cl_noGcode");
    noProgram->setAlignment(Qt::AlignCenter);
    auto* programBox = new QWidget;
    auto* programColumn = new QVBoxLayout(programBox);
    auto* strip = new QWidget;
    strip->setStyleSheet(QStringLiteral("background: #eeeeee;"));
    auto* stripRow = new QHBoxLayout(strip);
    m_linesLabel = new QLabel;
    m_linesLabel->setObjectName(QStringLiteral("programLines"));
    auto* copy = new QPushButton;
    follow([copy] { copy->setText(k("common.copy")); });
    copy->setObjectName(QStringLiteral("copyProgram"));
    connect(copy, &QPushButton::clicked, this, [this] { copyProgram(); });
    m_copied = keyLabel("fresa.gd_copied");
    m_copied->setObjectName(QStringLiteral("copiedNote"));
    m_copied->hide();
    stripRow->addWidget(m_linesLabel);
    stripRow->addStretch(1);
    stripRow->addWidget(m_copied);
    stripRow->addWidget(copy);
    m_program = monospaceText();
    m_program->setObjectName(QStringLiteral("threadProgram"));
    programColumn->addWidget(strip);
    programColumn->addWidget(m_program, 1);
    // Page 0 says there is no program, page 1 shows it; update() and programText() rely on these
    // numbers.
    m_programStack->addWidget(noProgram);
    m_programStack->addWidget(programBox);
    tabs->addTab(m_programStack, QStringLiteral("G-code"));
    body->addWidget(tabs, 3);

    m_run = new QPushButton;
    follow([run = m_run] { run->setText(QStringLiteral("▶ ") + k("ui.cl_runCycle")); });
    m_run->setObjectName(QStringLiteral("runCycle"));
    connect(m_run, &QPushButton::clicked, this, [this] { run(); });
    auto* runRow = new QHBoxLayout;
    runRow->addStretch(1);
    runRow->addWidget(m_run);
    outer->addLayout(runRow);

    // Both calls look widgets up by key, so they can only run once all sections are built. They
    // leave m_form as it is and calculate nothing.
    fillTolerances();
    showValues();
    // Nothing has been calculated yet, so there is no program to run. The first update() enables
    // the button if the defaults give one. The timer is bound to this screen and does not fire if
    // the screen is destroyed first.
    m_run->setEnabled(false);
    // The panes start empty and fill in once the first frame is shown.
    QTimer::singleShot(0, this, [this] { update(); });
}

// The callback keeps the bare pointer, not a copy of the text, so the key must outlive the label.
// String literals do.
QLabel* ThreadCycleScreen::keyLabel(const char* key)
{
    auto* label = new QLabel;
    follow([label, key] { label->setText(k(key)); });
    return label;
}

// Puts the label and a rule at the top of a new card, adds the card to the form and returns the
// card's column, into which the caller adds its fields. The heading size is relative, 1.15 times
// the label's own font.
QVBoxLayout* ThreadCycleScreen::section(QLabel* label, QVBoxLayout* form)
{
    auto* card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(card);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    label->setFont(bold);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    column->addWidget(label);
    column->addWidget(line);
    form->addWidget(card);
    return column;
}

QLineEdit* ThreadCycleScreen::fieldRow(const char* key, Qt::InputMethodHints hints, const QString& unit,
                                       QVBoxLayout* column)
{
    // Label, edit and unit share one widget, so that update() can show or hide the whole row
    // through m_rows.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(keyLabel(key), 1);
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(key));
    edit->setInputMethodHints(hints);
    line->addWidget(edit, 1);
    if (!unit.isEmpty())
        line->addWidget(new QLabel(unit));
    column->addWidget(row);
    // The key is translation key, object name and map key in one. A second field with the same key
    // would take the first one's place in the maps.
    m_fields[QString::fromLatin1(key)] = edit;
    m_rows[QString::fromLatin1(key)] = row;
    return edit;
}

QLineEdit* ThreadCycleScreen::decimalField(const char* key, const char* unit, QVBoxLayout* column,
                                           std::function<void(double)> set)
{
    auto* edit = fieldRow(key, Qt::ImhFormattedNumbersOnly, QString::fromUtf8(unit), column);
    // textChanged fires on each keystroke and also on setText(), so m_filling must stop the values
    // that showValues() puts in.
    connect(edit, &QLineEdit::textChanged, this, [this, set = std::move(set)](const QString& text) {
        if (m_filling)
            return;
        // A point is the separator; an empty text, a comma or a lone minus keeps the value.
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (ok && !text.contains(','))
            set(v);
    });
    return edit;
}

QLineEdit* ThreadCycleScreen::integerField(const char* key, const QString& suffix, int minimum,
                                           std::optional<int> maximum, QVBoxLayout* column,
                                           std::function<void(int)> set)
{
    // The digits hint only guides on-screen keyboards. Letters can still be typed or pasted, which
    // is why the handler checks the conversion itself.
    auto* edit = fieldRow(key, Qt::ImhDigitsOnly, suffix, column);
    // The TPI field has no limits; the others keep their value within them.
    const bool limited = minimum > 0;
    connect(edit, &QLineEdit::textChanged, this,
            [this, edit, set = std::move(set), minimum, maximum, limited](const QString& text) {
                if (m_filling)
                    return;
                bool ok = false;
                int v = text.trimmed().toInt(&ok);
                if (!ok)
                    return;
                // With the limits 1 to 5 of the finishing passes, a typed 6 becomes 5 before it is
                // stored.
                if (limited)
                    v = ThreadCycleForm::clamp(v, minimum, maximum);
                set(v);
                // Shows the value that was really stored, so 6 turns into 5 and "007" into "7".
                // setText() emits textChanged at once, and the flag keeps that nested call from
                // storing and recalculating a second time.
                if (QString::number(v) != text.trimmed()) {
                    m_filling = true;
                    edit->setText(QString::number(v));
                    m_filling = false;
                }
            });
    return edit;
}

// The setter receives the row index, not an enum value. The caller adds the items afterwards, and
// their order decides what the index means.
QComboBox* ThreadCycleScreen::enumDropdown(const char* key, QVBoxLayout* column, std::function<void(int)> set)
{
    auto* row = new QWidget;
    auto* line = new QVBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(keyLabel(key));
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(key));
    line->addWidget(box);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so filling or
    // clearing the list does not run the setter.
    connect(box, &QComboBox::activated, this, [this, set = std::move(set)](int i) {
        if (!m_filling && i >= 0)
            set(i);
    });
    column->addWidget(row);
    m_dropdowns[QString::fromLatin1(key)] = box;
    m_rows[QString::fromLatin1(key)] = row;
    return box;
}

void ThreadCycleScreen::fillTolerances()
{
    // Uses at(), so the tolerance dropdown must already be registered by enumDropdown().
    QComboBox* box = m_dropdowns.at(QStringLiteral("ui.cl_toleranceClass"));
    m_filling = true;
    box->clear();
    const bool external = m_form.parameters.position == PosizioneFiletto::esterna;
    // Runs up to H7, the last class of the enum. A class added after it would not be offered until
    // this bound is moved.
    for (int i = 0; i <= static_cast<int>(ClasseTolleranza::H7); ++i) {
        const auto c = static_cast<ClasseTolleranza>(i);
        if (toleranceForExternal(c) == external)
            box->addItem(QString::fromLatin1(toleranceLabel(c)), i);
    }
    // findData() turns the enum value back into a row: for an external thread 6g is row 1. It
    // gives -1 for a class of the other side, which leaves the box without a selection.
    if (m_form.parameters.toleranceClass)
        box->setCurrentIndex(box->findData(static_cast<int>(*m_form.parameters.toleranceClass)));
    m_filling = false;
}

void ThreadCycleScreen::showValues()
{
    const ThreadCycleParameters& p = m_form.parameters;
    // Without the flag each text set below would come back through its handler, and the form would
    // take on the rounded figure: a nominal of 20.955 is shown with two decimals but must stay
    // 20.955 in the form.
    m_filling = true;
    const auto put = [this](const char* key, const QString& text) {
        m_fields.at(QString::fromLatin1(key))->setText(text);
    };
    // The counterpart of the optional setters in the constructor: an unset value is shown as an
    // empty field, not as 0.
    const auto optional = [](const std::optional<double>& v, int places) {
        return v && *v > 0 ? decimals(*v, places) : QString();
    };
    put("ui.iso_nominalDiameter", decimals(p.nominalDiameter, 2));
    put("threading.pitch", decimals(p.pitch.value_or(1.5), 3));
    put("ui.cl_tpi", QString::number(p.tpi));
    put("ui.cl_zStart", decimals(p.zStart, 3));
    put("ui.cl_zEnd", decimals(p.zEnd, 3));
    put("ui.cl_firstCut", optional(p.firstCut, 3));
    put("ui.cl_minDepth", optional(p.minDepth, 3));
    put("ui.cl_finishPasses", QString::number(p.finishPasses));
    put("ui.cl_angle", optional(p.angle, 1));
    put("lathe.milling_field_toolNum", QString::number(m_form.toolNumber));
    put("ui.cl_spindleSpeed", QString::number(m_form.spindleSpeed));
    // These three lists hold their items in enum order, so the value is the index. The tolerance
    // list is filtered by side and is left to fillTolerances().
    m_dropdowns.at(QStringLiteral("ui.cl_standard"))->setCurrentIndex(static_cast<int>(p.standard));
    m_dropdowns.at(QStringLiteral("ui.cl_position"))->setCurrentIndex(static_cast<int>(p.position));
    m_dropdowns.at(QStringLiteral("ui.cl_cycleType"))->setCurrentIndex(static_cast<int>(m_form.cycleType));
    m_coolant->setChecked(m_form.coolant);
    m_filling = false;
}

// Hides QWidget::update(), so a plain update() in this class recalculates and does not merely
// schedule a repaint. Every change to m_form has to end here, or the panes keep showing the old
// result.
void ThreadCycleScreen::update()
{
    m_form.recalculate();
    const ThreadCycleParameters& p = m_form.parameters;
    // Pitch and threads per inch exclude each other, so exactly one of the two rows is visible.
    // The hidden field keeps its value for a switch back.
    m_rows.at(QStringLiteral("threading.pitch"))->setVisible(!p.usesTpi());
    m_rows.at(QStringLiteral("ui.cl_tpi"))->setVisible(p.usesTpi());
    m_rows.at(QStringLiteral("ui.cl_toleranceClass"))->setVisible(p.standard == TipoFiletto::metrico);

    // The error is checked first. After recalculate() either errorText or schedule is set, so the
    // waiting page is seen only before the first call.
    if (m_form.errorText) {
        m_errorText->setText(*m_form.errorText);
        m_previewStack->setCurrentIndex(2);
    } else if (m_form.schedule) {
        // Computes the schedule again from the same parameters. The result is still checked, and a
        // failure is shown as text in the preview page.
        auto text = threadPreviewText(p);
        m_preview->setPlainText(text ? *text : QString::fromStdString(text.error()));
        m_previewStack->setCurrentIndex(1);
    } else {
        m_previewStack->setCurrentIndex(0);
    }
    if (m_form.programLines && !m_form.programLines->isEmpty()) {
        m_linesLabel->setText(
            core::tr(QStringLiteral("ui.cl_lines"),
                     {{QStringLiteral("v1"), static_cast<int>(m_form.programLines->size())}}));
        m_program->setPlainText(m_form.programLines->join('\n'));
        m_programStack->setCurrentIndex(1);
    } else {
        m_programStack->setCurrentIndex(0);
    }
    // The same condition is tested again in run(), so the button state is not the only guard.
    m_run->setEnabled(m_form.programLines.has_value() && !m_form.errorText);
}

QLineEdit* ThreadCycleScreen::field(const QString& key) const { return widgetUnder(m_fields, key); }

QComboBox* ThreadCycleScreen::dropdown(const QString& key) const { return widgetUnder(m_dropdowns, key); }

// Reads what is on show and not m_form: the error text on the error page, the preview on its own
// page, and an empty string while waiting.
QString ThreadCycleScreen::previewText() const
{
    if (m_previewStack->currentIndex() == 2)
        return m_errorText->text();
    return m_previewStack->currentIndex() == 1 ? m_preview->toPlainText() : QString();
}

QString ThreadCycleScreen::programText() const
{
    // The widget keeps its last program while the other page is shown, so the page has to be
    // checked or old text would be returned.
    return m_programStack->currentIndex() == 1 ? m_program->toPlainText() : QString();
}

void ThreadCycleScreen::run()
{
    // Calling an empty std::function throws, so a screen built without a callback simply does
    // nothing here.
    if (!m_form.programLines || m_form.errorText || !m_onRun)
        return;
    m_onRun(*m_form.programLines, m_form.parameters);
}

void ThreadCycleScreen::reset()
{
    // Brings back the defaults of the tool, speed, coolant and cycle as well as those of the
    // thread, and drops the old results. The order after it matters: the two fill steps keep the
    // handlers quiet, so nothing is recalculated until update() runs at the end.
    m_form = ThreadCycleForm{};
    fillTolerances();
    showValues();
    update();
}

void ThreadCycleScreen::copyProgram()
{
    if (!m_form.programLines)
        return;
    // Copies the lines from the form, joined as in the program pane, not the text of the widget.
    QApplication::clipboard()->setText(m_form.programLines->join('\n'));
    m_copied->show();
    // The label is the timer's context object, so the call is dropped if the label is destroyed
    // within the four seconds.
    QTimer::singleShot(4000, m_copied, [note = m_copied] { note->hide(); });
}

void openThreadCycleGenerator(QWidget* over, std::function<void(const QStringList&, const QString&)> done)
{
    // Run hands over the thread's designation as the program's description.
    pushGenerator(over, QStringLiteral("threadCycleGenerator"), std::move(done), [](HandOver load) {
        // The screen's callback holds its own copy of load, so it still works after this factory
        // has returned. The designation is made when Run is pressed, from the parameters that
        // belong to the lines handed over.
        return new ThreadCycleScreen([load](const QStringList& lines, const ThreadCycleParameters& p) {
            load(lines, threadDesignation(p));
        });
    });
}

}  // namespace dorvilex::lathe_cam
