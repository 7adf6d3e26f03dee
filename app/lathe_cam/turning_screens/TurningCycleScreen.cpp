/*
 * Builds a form for a roughing cut, turns its texts into a ParametriTornitura, and shows the
 * computed passes and program beside it. Control runs through generate(): it reads and checks the
 * fields, computes, stores m_result and m_program together, and then calls refresh() to write them
 * into the widgets. A failed check returns before anything is stored, so the earlier result stays
 * on show. copyProgram() and load() take the stored program and compute nothing. Fixed texts are
 * set by closures given to follow(), which lets a language change set them again without
 * rebuilding the page.
 */
#include "app/lathe_cam/turning_screens/TurningCycleScreen.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe_cam/cycle_screens/CycleScreenParts.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::lathe_cam {

namespace {

// The keys are plain ASCII, so reading them as Latin-1 loses nothing.
QString k(const char* key) { return core::tr(QString::fromLatin1(key)); }

QString fixed(double v, int decimals) { return QString::fromStdString(core::formatFixed(v, decimals)); }

// A field's key serves three times: it is the translation key of its label, the object name of its
// edit and its key in m_fields. numberField() and generate() must therefore use the same constant.
const char* const kStart = "ui.cl_startDiameter";
const char* const kEnd = "ui.cl_endDiameter";
const char* const kLength = "ui.cl_machiningLength";
const char* const kDepth = "ui.cl_passDepth";
const char* const kAllowance = "ui.cl_finishAllowance";
// The F word is per revolution (G99), not per minute.
const char* const kFeed = "lathe.cyc_feed";
const char* const kSpindle = "ui.cl_spindleRpm";

// The order matters here and in the next two lists. It becomes the order of the combo box entries,
// and generate() casts the chosen index straight to the enum, so an entry moved here without its
// enumerator would select another kind of cut.
const char* const kTypeLabels[] = {"ui.cl_turnExternal", "ui.cl_turnInternal"};
const char* const kDirectionLabels[] = {"ui.cl_dirLong", "ui.cl_dirCross"};
const char* const kStrategyLabels[] = {"ui.cl_strConst", "ui.cl_strDecreasing", "ui.cl_strArea"};

// The red of the message bar; the copy's confirmation is green.
constexpr ui::Argb kErrorRed = 0xFFD32F2F;
constexpr ui::Argb kDoneGreen = 0xFF2E7D32;

// The bold font starts from the label's own font, so family and size stay as they were. Wrapping
// lets a long translation grow in height instead of widening the column.
QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    return label;
}

// The page's own colours over the theme's: fields, lists and buttons read
// on the dark ground as on the light one.
QString pageStyle(const ui::ThemeColors& c)
{
    // The six arguments fill %1 to %6 in order: page ground, text, hint text, field ground,
    // border, and the accent for selection and hover. The selectors turningBody, turningHint and
    // backButton work through the object names set in the constructor, so a rename must be made in
    // both places.
    return QStringLiteral(
               "QWidget#turningBody, QWidget#turningBody QScrollArea,"
               " QWidget#turningBody QScrollArea > QWidget > QWidget { background: %1; }"
               " QLabel { color: %2; } QLabel#turningHint { color: %3; }"
               " QLineEdit, QComboBox { background: %4; color: %2; border: 1px solid %5; border-radius: 4px;"
               " padding: 3px 6px; }"
               " QComboBox QAbstractItemView { background: %4; color: %2; selection-background-color: %6; }"
               " QPushButton, QToolButton { background: %4; color: %2; border: 1px solid %5; border-radius: "
               "4px;"
               " padding: 6px 12px; } QPushButton:hover, QToolButton:hover { border-color: %6; }"
               " QToolButton#backButton { border: none; background: transparent; }")
        .arg(c.pageBackground.name(), c.onSurface.name(), c.secondary.name(), c.surface.name(),
             c.cardBorder.name(), c.primary.name());
}

QFont monospace()
{
    // The style hint steers the font matching towards a fixed-width face if the system's own
    // family cannot be had. Pass lines and program both use this font, so their figures line up.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setStyleHint(QFont::Monospace);
    return mono;
}

}  // namespace

// Builds the form on the left and a two-page stack on the right, then calls refresh() last,
// because that needs the stack with both pages in it. onLoad may be empty; load() then does
// nothing.
TurningCycleScreen::TurningCycleScreen(Load onLoad, QWidget* parent)
    : QWidget(parent), m_onLoad(std::move(onLoad))
{
    setObjectName(QStringLiteral("turningCycleScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("turningBody"));
    page->addWidget(body);
    auto* outer = new QVBoxLayout(body);
    auto* bar = new QHBoxLayout;
    // Kept as a member because changeEvent() has to turn its arrow when the reading direction
    // changes.
    auto* back = m_back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    follow([back] { back->setToolTip(k("common.back")); });
    // The arrow points the way back in either reading direction.
    back->setText(layoutDirection() == Qt::RightToLeft ? QStringLiteral("→") : QStringLiteral("←"));
    // The navigator is looked up at the click, not now: the screen is still being built and need
    // not have its place in the window yet. Without a navigator the click has no effect.
    connect(back, &QToolButton::clicked, this, [this] {
        if (auto* nav = ui::Navigator::of(this))
            nav->maybePop();
    });
    auto* title = keyHeading("ui.cl_roughingConfig");
    title->setObjectName(QStringLiteral("turningCycleTitle"));
    makeScreenTitle(title);
    bar->addWidget(back);
    bar->addWidget(title, 1);
    outer->addLayout(bar);
    auto* halves = new QHBoxLayout;
    outer->addLayout(halves, 1);

    auto* formHost = new QWidget;
    auto* form = new QVBoxLayout(formHost);
    form->addWidget(keyHeading("lathe.chuck_workpieceSection"));
    // The starting texts form a valid cut, so the first click on generate gives a result: (20 −
    // 14) / 2 is 3 mm of stock a side, less 0.5 leaves 2.5 mm, which takes three passes at a depth
    // of 1 mm.
    numberField(kStart, "20.0", form);
    numberField(kEnd, "14.0", form);
    numberField(kLength, "125.0", form);
    form->addWidget(keyHeading("ui.cl_machiningParams"));
    numberField(kDepth, "1.0", form);
    numberField(kAllowance, "0.5", form);
    numberField(kFeed, "0.2", form);
    numberField(kSpindle, "1500", form);
    form->addWidget(keyHeading("ui.cl_turningType"));
    m_type = keyDropdown({kTypeLabels[0], kTypeLabels[1]}, "turningType");
    form->addWidget(m_type);
    form->addWidget(keyHeading("ui.cl_machiningDirection"));
    m_direction = keyDropdown({kDirectionLabels[0], kDirectionLabels[1]}, "machiningDirection");
    form->addWidget(m_direction);
    form->addWidget(keyHeading("ui.cl_cutStrategy"));
    m_strategy = keyDropdown({kStrategyLabels[0], kStrategyLabels[1], kStrategyLabels[2]}, "cutStrategy");
    form->addWidget(m_strategy);
    m_generate = generateProgramButton(QStringLiteral("generateTurning"));
    connect(m_generate, &QPushButton::clicked, this, [this] { generate(); });
    form->addWidget(m_generate);
    form->addStretch(1);
    halves->addWidget(formScroll(formHost), 1);

    // Page 0 is the hint and page 1 the results. refresh() and showsHint() use these numbers, so
    // the order of the two addWidget() calls on the stack must stay.
    m_right = new QStackedWidget;
    auto* hint = configureHint(m_texts, QStringLiteral("turningHint"));
    hint->setForegroundRole(QPalette::PlaceholderText);
    m_right->addWidget(hint);

    auto* resultHost = new QWidget;
    auto* column = new QVBoxLayout(resultHost);
    column->addWidget(keyHeading("ui.cl_calcResults"));
    for (const char* key :
         {"ui.cl_passCount", "ui.cl_stockRemoved", "ui.cl_diameterAfterRough", "ui.cl_estimatedTime"}) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel;
        follow([label, key] { label->setText(k(key)); });
        label->setWordWrap(true);
        auto* value = new QLabel;
        value->setObjectName(QString::fromLatin1(key));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        row->addWidget(label, 1);
        row->addWidget(value);
        column->addLayout(row);
        // refresh() fetches these labels with at(), which throws for a missing key. The keys in
        // the loop above and those in refresh() have to be changed together.
        m_values[QString::fromLatin1(key)] = value;
    }
    column->addWidget(keyHeading("ui.cl_passes"));
    // The pass lines get a layout of their own, so refresh() can empty it and fill it again
    // without disturbing the headings and the program around it.
    m_passList = new QVBoxLayout;
    column->addLayout(m_passList);
    auto* programHead = new QHBoxLayout;
    programHead->addWidget(keyHeading("ui.cl_generatedGcode"), 1);
    m_copy = new QPushButton;
    follow([copy = m_copy] { copy->setText(QStringLiteral("⧉ ") + k("common.copy")); });
    m_copy->setObjectName(QStringLiteral("copyTurning"));
    connect(m_copy, &QPushButton::clicked, this, [this] { copyProgram(); });
    programHead->addWidget(m_copy);
    column->addLayout(programHead);
    m_text = programBox(monospace());
    m_text->setObjectName(QStringLiteral("turningProgram"));
    m_text->setMinimumHeight(260);
    column->addWidget(m_text, 1);
    m_load = loadInSimulatorButton(m_texts, QStringLiteral("loadTurning"));
    connect(m_load, &QPushButton::clicked, this, [this] { load(); });
    column->addWidget(m_load);
    auto* resultScroll = new QScrollArea;
    resultScroll->setWidgetResizable(true);
    resultScroll->setWidget(resultHost);
    m_right->addWidget(resultScroll);
    halves->addWidget(m_right, 1);
    // The page carries the theme's colours itself, light or dark, and follows its changes.
    followPageTheme(this, body, pageStyle);
    refresh();
}

// The closure keeps the pointer, not a copy of the text, so key must outlive the screen. The
// callers pass string literals or the constants above. numberField() and keyDropdown() have the
// same need.
QLabel* TurningCycleScreen::keyHeading(const char* key)
{
    auto* label = heading(QString());
    follow([label, key] { label->setText(k(key)); });
    return label;
}

// The entries are added empty first and named by the closure. A later language change then only
// renames them, which keeps the current index and with it the user's choice. The adding loop must
// come before the keys are moved into the closure, since it still needs their count.
QComboBox* TurningCycleScreen::keyDropdown(std::vector<const char*> keys, const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    for (std::size_t i = 0; i < keys.size(); ++i)
        box->addItem(QString());
    follow([box, keys = std::move(keys)] {
        for (std::size_t i = 0; i < keys.size(); ++i)
            box->setItemText(static_cast<int>(i), k(keys[i]));
    });
    return box;
}

// Qt sends this event when the reading direction is changed on the screen or inherited from a
// parent. The arrow is plain text, so it is not mirrored by the layout and has to be set again.
void TurningCycleScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        m_back->setText(layoutDirection() == Qt::RightToLeft ? QStringLiteral("→") : QStringLiteral("←"));
    QWidget::changeEvent(event);
}

QLineEdit* TurningCycleScreen::numberField(const char* key, const char* text, QVBoxLayout* form)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel;
    follow([label, key] { label->setText(k(key)); });
    label->setWordWrap(true);
    row->addWidget(label, 1);
    auto* edit = new QLineEdit(QString::fromLatin1(text));
    edit->setObjectName(QString::fromLatin1(key));
    // This is a hint for on-screen keyboards and rejects nothing. Letters can still be typed or
    // pasted, so generate() has to check the text.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The buddy ties the label to its edit, for keyboard mnemonics and for finding the label that
    // belongs to a field.
    label->setBuddy(edit);
    row->addWidget(edit, 1);
    form->addLayout(row);
    m_fields[QString::fromLatin1(key)] = edit;
    return edit;
}

QLineEdit* TurningCycleScreen::field(const QString& key) const { return widgetUnder(m_fields, key); }

// Gives the text as shown, unit included, such as "3.00 mm". An unknown key gives an empty string,
// and so does any key before the first result.
QString TurningCycleScreen::resultValue(const QString& key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() || !m_result ? QString() : it->second->text();
}

QStringList TurningCycleScreen::passLines() const
{
    QStringList lines;
    // A layout item that holds no widget gives null here, and qobject_cast passes null on, so such
    // items are skipped.
    for (int i = 0; i < m_passList->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(m_passList->itemAt(i)->widget()))
            lines << label->text();
    return lines;
}

bool TurningCycleScreen::showsHint() const { return m_right->currentIndex() == 0; }

// Checks in a fixed order: texts that are no number, then the cut as a whole, then the speed. The
// first failure gives the message and ends the call. It also runs on a language change while a
// result is on show, and reads the fields afresh then.
void TurningCycleScreen::generate()
{
    // A point is the only decimal mark; the first text that is no number is named.
    std::optional<QString> failed;
    // The later fields are still read after a failure, but the first bad text is kept: "20,5" as
    // start diameter and "x" as feed names "20,5". The 0.0 that stands in for a bad text never
    // reaches the calculation, because the function returns once failed is set.
    const auto number = [this, &failed](const char* key) {
        const QString text = field(QString::fromLatin1(key))->text();
        const auto v = core::parseDouble(text.trimmed().toStdString());
        if (!v && !failed)
            failed = text;
        return v.value_or(0.0);
    };
    ParametriTornitura p;
    p.diametroIniziale = number(kStart);
    p.diametroFinale = number(kEnd);
    p.lunghezza = number(kLength);
    p.profondita = number(kDepth);
    p.sovrametallo = number(kAllowance);
    p.avanzamento = number(kFeed);
    p.tipo = static_cast<TipoTornitura>(m_type->currentIndex());
    p.direzione = static_cast<DirezioneLavorazione>(m_direction->currentIndex());
    p.strategia = static_cast<StrategiaDiTaglio>(m_strategy->currentIndex());
    if (failed) {
        showMessage(core::tr(QStringLiteral("ui.err_with"), {{QStringLiteral("e"), *failed}}));
        return;
    }
    // The speed is read once the cut itself holds, so a bad cut is named first.
    const QString speedText = field(QString::fromLatin1(kSpindle))->text();
    const auto speed = core::parseInt(speedText.trimmed().toStdString());
    // A speed that is missing or out of range is replaced by 1 for the check below, so isValid()
    // judges the rest of the cut. With "giri" typed and an end diameter of 22 on a Ø20 bar, the
    // diameter decides the message. The range is tested before the cast, so the narrowing to int
    // cannot overflow.
    p.giri = speed && *speed > 0 && *speed <= 100000 ? static_cast<int>(*speed) : 1;
    if (!p.isValid() || (speed && *speed <= 0)) {
        showMessage(k("threading.invalidParameters"));
        return;
    }
    // What is left here is a text that is no whole number, or a speed above the limit. 150000, for
    // example, passed the check above as 1 and is now named as typed.
    if (!speed || *speed > 100000) {
        showMessage(core::tr(QStringLiteral("ui.err_with"), {{QStringLiteral("e"), speedText}}));
        return;
    }
    auto result = computeTurningCycle(p);
    const auto language
        = core::isItalianLanguage() ? dialects::PostLanguage::italian : dialects::PostLanguage::english;
    // An error from the calculation is carried into lines, so one branch below reports the
    // failures of both steps. It also means that result holds a value whenever lines does, which
    // the later *result relies on.
    auto lines = result ? generateTurningCycle({}, p, language)
                        : core::Result<std::vector<std::string>>::failure(result.error());
    if (!lines) {
        showMessage(core::tr(QStringLiteral("ui.err_with"),
                             {{QStringLiteral("e"), QString::fromStdString(lines.error())}}));
        return;
    }
    QStringList out;
    for (const std::string& line : *lines)
        out << QString::fromStdString(line);
    m_result = *result;
    // load() splits on the same newline, so the lines it hands over are the ones joined here.
    m_program = out.join('\n');
    refresh();
}

void TurningCycleScreen::refresh()
{
    m_right->setCurrentIndex(m_result ? 1 : 0);
    if (!m_result)
        return;
    const RisultatoCalcoloTornitura& r = *m_result;
    m_values.at(QStringLiteral("ui.cl_passCount"))->setText(QString::number(r.numeroPassate));
    m_values.at(QStringLiteral("ui.cl_stockRemoved"))
        ->setText(fixed(r.materialeRaggio, 2) + QStringLiteral(" mm"));
    m_values.at(QStringLiteral("ui.cl_diameterAfterRough"))
        ->setText(fixed(r.diametroDopoSgrossatura, 2) + QStringLiteral(" mm"));
    m_values.at(QStringLiteral("ui.cl_estimatedTime"))
        ->setText(fixed(r.tempoStimato, 1) + QStringLiteral(" s"));
    // takeAt() takes the item out of the layout but leaves its widget alive, so both are deleted.
    // It returns null once the layout is empty, which ends the loop. Without this, a plan of five
    // passes after one of three would list eight lines.
    while (QLayoutItem* item = m_passList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The two vectors run in parallel, one entry for a pass, while the number shown counts from 1.
    // A plan without passes, as when the allowance takes up the whole stock, leaves the list
    // empty.
    for (std::size_t i = 0; i < r.diametriPassate.size(); ++i) {
        auto* line = new QLabel(core::tr(QStringLiteral("ui.cl_passLine"),
                                         {{QStringLiteral("n"), static_cast<int>(i + 1)},
                                          {QStringLiteral("d"), fixed(r.diametriPassate[i], 2)},
                                          {QStringLiteral("p"), fixed(r.profonditaPassate[i], 2)}}));
        line->setFont(monospace());
        m_passList->addWidget(line);
    }
    m_text->setPlainText(m_program.value_or(QString()));
    m_load->setVisible(m_program.has_value());
}

void TurningCycleScreen::showMessage(const QString& text)
{
    m_message = text;
    // The colour follows from comparing the text with the translated confirmation. A caller that
    // reports a copy must pass exactly that text, or it is shown as an error.
    const bool copied = text == k("ui.cl_gcodeCopied");
    ui::showTopToast(this, text, copied ? kDoneGreen : kErrorRed,
                     copied ? core::MessageKind::success : core::MessageKind::error,
                     core::Milliseconds(4000));
}

// The button stands on the result page, which comes up once generate() has stored a program, so a
// click finds one to copy.
void TurningCycleScreen::copyProgram()
{
    QApplication::clipboard()->setText(m_program.value_or(QString()));
    showMessage(k("ui.cl_gcodeCopied"));
}

void TurningCycleScreen::load()
{
    if (!m_program || !m_onLoad)
        return;
    // The texts as they stand now, not those of the last calculation.
    const auto text = [this](const char* key) { return field(QString::fromLatin1(key))->text(); };
    // The lines come from the stored program, but the description is put together from the fields
    // and the type chosen at this moment. Nothing here touches the screen after the call, since
    // the receiver may close it.
    m_onLoad(m_program->split('\n'), m_type->currentText() + QStringLiteral(" Ø") + text(kStart)
                                         + QStringLiteral("→") + text(kEnd) + QStringLiteral("mm × ")
                                         + text(kLength) + QStringLiteral("mm"));
}

void openTurningCycleGenerator(QWidget* over, std::function<void(const QStringList&, const QString&)> done)
{
    // The screen is made inside a callback that receives the function to call on load. It
    // therefore knows nothing of `done` or of how it is pushed and popped.
    pushGenerator(over, QStringLiteral("turningCycleGenerator"), std::move(done),
                  [](HandOver load) { return new TurningCycleScreen(std::move(load)); });
}

}  // namespace dorvilex::lathe_cam
