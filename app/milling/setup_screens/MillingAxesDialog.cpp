/*
 * Builds the axes page around m_draft, a working copy of the machine configuration that the
 * controls edit directly. Choices that affect more than one control rebuild the whole content from
 * the draft, so entries not yet saved outlive a rebuild, including one caused by a new language or
 * palette. Typing a letter just refreshes the drawing. The machine itself changes in save, which
 * then stores the state if a persistence object was given.
 */
#include "app/milling/setup_screens/MillingAxesDialog.h"

#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/milling/setup_screens/AxisTriadView.h"
#include "app/milling/setup_screens/SetupWidgets.h"
#include "app/ui/widgets/AppTheme.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::milling::setup_screens {

namespace {

// Indexed by the numeric value of AxisSlot in axisRow, so the order and number of colours must
// match that enum.
const QColor kBarColours[5] = {QColor(0xE5, 0x39, 0x35), QColor(0x43, 0xA0, 0x47), QColor(0x1E, 0x88, 0xE5),
                               QColor(0xFB, 0x8C, 0x00), QColor(0x8E, 0x24, 0xAA)};

}  // namespace

// The draft is loaded once, here. Nothing on the page reloads it, so a configuration changed
// elsewhere while the page exists does not show up in its fields.
MillingAxesDialog::MillingAxesDialog(MillingState& state, core::Scheduler& clock,
                                     MillingStatePersistence* persistence, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_clock(clock),
      m_persistence(persistence),
      m_draft(setup::MillingAxesDraft::load(state.machineConfig()))
{
    setObjectName(QStringLiteral("millingAxesDialog"));
    const SavingPageFrame frame
        = buildSavingPageFrame(this, clock, QStringLiteral("axesSave"), [this] { save(); });
    m_snack = frame.snack;
    m_body = frame.body;
    m_languageSub = rebuildOnLanguageChange(this, [this] { rebuild(); });
}

MillingAxesDialog::~MillingAxesDialog() = default;

// Null while no content has been built, and it clears itself when a rebuild destroys the old
// drawing.
AxisTriadView* MillingAxesDialog::triad() const { return m_triad.data(); }

void MillingAxesDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each of these events can change texts or colours that were fixed when the controls were
    // made, so the content is built anew instead of being patched.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::ParentChange)
        later(this, [this] { rebuild(); });
}

// Rebuilds at once, which destroys the count buttons. A button's click handler must therefore
// reach it through later, as rebuild sets up.
void MillingAxesDialog::chooseAxisCount(int count)
{
    m_draft.setAxesCount(count);
    rebuild();
}

void MillingAxesDialog::save()
{
    // A refusal ends the save before anything is persisted. The draft keeps what was typed, so the
    // user can correct it and try again.
    if (const auto refusal = m_draft.save(m_state)) {
        m_snack->showRefusal(text(*refusal));
        return;
    }
    if (m_persistence)
        m_persistence->save(m_state);
    m_snack->showSuccess(text("fresa.ax_saved"));
}

void MillingAxesDialog::refreshTriad()
{
    // The drawing exists only as part of built content, so there may be nothing to refresh.
    if (!m_triad)
        return;
    AxisTriadInput in;
    // Three axes show neither extra axis, four add the first and five add both.
    in.showA = m_draft.axesCount > 3;
    in.showB = m_draft.axesCount == 5;
    in.positive = m_draft.positive;
    in.letters = m_draft.letters;
    in.dark = ui::isDarkView(this);
    m_triad->setInput(in);
}

QWidget* MillingAxesDialog::axisRow(setup::AxisSlot axis, const char* note)
{
    const auto index = static_cast<std::size_t>(axis);
    auto* w = new QWidget(m_content);
    w->setObjectName(QStringLiteral("axisRow%1").arg(index));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 2, 0, 2);
    auto* bar = new QFrame(w);
    bar->setFixedSize(5, 30);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(kBarColours[index].name()));
    l->addWidget(bar);
    auto* letter = new QLineEdit(qs(m_draft.letter(axis)), w);
    letter->setObjectName(QStringLiteral("axisLetter"));
    letter->setMaxLength(1);
    letter->setFixedWidth(44);
    letter->setAlignment(Qt::AlignCenter);
    // textEdited fires for typing and not for setText. Just the triad is refreshed, because a
    // rebuild would replace the field being typed in.
    connect(letter, &QLineEdit::textEdited, this, [this, axis](const QString& typed) {
        m_draft.typeLetter(axis, typed.toStdString());
        refreshTriad();
    });
    l->addWidget(letter);
    // Without a note the stretch takes its place, so the sign buttons line up at the right edge in
    // every row.
    if (note) {
        auto* n = new QLabel(text(note), w);
        n->setObjectName(QStringLiteral("setupNote"));
        n->setWordWrap(true);
        l->addWidget(n, 1);
    } else {
        l->addStretch(1);
    }
    for (bool positive : {true, false}) {
        auto* b = new QPushButton(positive ? QStringLiteral("+") : QStringLiteral("-"), w);
        b->setObjectName(positive ? QStringLiteral("plus") : QStringLiteral("minus"));
        b->setCheckable(true);
        b->setChecked(m_draft.isPositive(axis) == positive);
        b->setFixedSize(34, 28);
        // The two buttons are not grouped, so Qt toggles just the one clicked. The rebuild sets
        // both from the draft: clicking "+" when it is already on unchecks it for a moment, and
        // the rebuild checks it again. It goes through later because it destroys the very button
        // that is sending the signal.
        connect(b, &QPushButton::clicked, this, [this, axis, positive] {
            m_draft.setPositive(axis, positive);
            later(this, [this] { rebuild(); });
        });
        l->addWidget(b);
    }
    return w;
}

// The field keeps a reference to value and writes each kept text into it, so value must outlive
// the field. Callers pass members of m_draft for that reason; a local string would be left
// dangling.
QWidget* MillingAxesDialog::numberField(const QString& label, std::string& value, setup::FieldChars chars,
                                        const char* name)
{
    auto* field = new SetupField(value, chars, [&value](const std::string& kept) { value = kept; });
    field->setObjectName(QLatin1String(name));
    return captioned(label, field, m_content);
}

void MillingAxesDialog::rebuild()
{
    // Must come first: the cards below take m_content as their parent, and cl is the layout they
    // are added to.
    QVBoxLayout* cl = replaceContent(m_content, this, m_body);
    // The save button belongs to the page frame and not to the replaced content, so it survives a
    // rebuild and needs its text set again for the current language.
    if (auto* save = findChild<QPushButton*>(QStringLiteral("axesSave")))
        save->setText(text("fresa.ax_saveConfig"));

    applySetupStyle(this, ui::isDarkView(this));

    // Axis count.
    QFrame* count = setupCard(text("fresa.inf_axes"), m_content);
    auto* countRow = new QHBoxLayout;
    for (int n = 3; n <= 5; ++n) {
        auto* b = new QPushButton(QStringLiteral("%1\n%2").arg(n).arg(text("fresa.axesConfig_axes")), count);
        b->setObjectName(QStringLiteral("count%1").arg(n));
        b->setCheckable(true);
        b->setChecked(m_draft.axesCount == n);
        b->setMinimumHeight(48);
        // Ignoring the width hint gives the three buttons equal widths whatever the length of the
        // translated word.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        QFont f = b->font();
        f.setPixelSize(15);
        f.setBold(true);
        b->setFont(f);
        connect(b, &QPushButton::clicked, this,
                [this, n] { later(this, [this, n] { chooseAxisCount(n); }); });
        countRow->addWidget(b);
    }
    // addLayout is not part of QLayout, hence the cast. It is unchecked, so setupCard has to keep
    // giving its cards a QVBoxLayout; the travel and speed cards rely on the same.
    static_cast<QVBoxLayout*>(count->layout())->addLayout(countRow);
    cl->addWidget(count);

    // Drawing and rows.
    QFrame* axes = setupCard(QString(), m_content);
    m_triad = new AxisTriadView(axes);
    axes->layout()->addWidget(m_triad);
    // The new view starts with default letters and directions, so it is filled from the draft
    // right away.
    refreshTriad();
    axes->layout()->addWidget(axisRow(setup::AxisSlot::x, nullptr));
    axes->layout()->addWidget(axisRow(setup::AxisSlot::y, nullptr));
    axes->layout()->addWidget(axisRow(setup::AxisSlot::z, nullptr));
    // The fourth axis has its row with four or five axes, the fifth with five alone. The rotary
    // diameter field further down follows the fourth axis.
    if (m_draft.axesCount >= 4)
        axes->layout()->addWidget(axisRow(setup::AxisSlot::a, "fresa.ax_rotaryTable"));
    if (m_draft.axesCount == 5)
        axes->layout()->addWidget(axisRow(setup::AxisSlot::b, "fresa.ax_tilting"));
    cl->addWidget(axes);

    using setup::FieldChars;
    // Travels.
    QFrame* travel = setupCard(text("fresa.ax_travelSec"), m_content);
    auto* tg = new QGridLayout;
    tg->addWidget(numberField(QStringLiteral("X"), m_draft.travelX, FieldChars::decimal, "travelX"), 0, 0);
    tg->addWidget(numberField(QStringLiteral("Y"), m_draft.travelY, FieldChars::decimal, "travelY"), 0, 1);
    tg->addWidget(numberField(QStringLiteral("Z"), m_draft.travelZ, FieldChars::decimal, "travelZ"), 0, 2);
    // Placed on a second grid row across all three travel columns.
    if (m_draft.axesCount >= 4)
        tg->addWidget(numberField(text("fresa.ax_rotaryDiameter"), m_draft.rotaryTableDiameter,
                                  FieldChars::decimal, "rotaryDiameter"),
                      1, 0, 1, 3);
    static_cast<QVBoxLayout*>(travel->layout())->addLayout(tg);
    cl->addWidget(travel);

    // Speeds.
    QFrame* speed = setupCard(text("fresa.ax_speedSec"), m_content);
    auto* sg = new QGridLayout;
    sg->addWidget(
        numberField(QStringLiteral("RPM max"), m_draft.maxSpindleRpm, FieldChars::decimal, "maxRpm"), 0, 0);
    sg->addWidget(numberField(text("fresa.inf_maxFeed"), m_draft.maxFeedRate, FieldChars::decimal, "maxFeed"),
                  0, 1);
    sg->addWidget(numberField(text("fresa.inf_rapidG0"), m_draft.rapidRate, FieldChars::decimal, "rapid"), 1,
                  0);
    sg->addWidget(
        numberField(text("fresa.ax_spindleKw"), m_draft.spindlePowerKw, FieldChars::decimal, "spindleKw"), 1,
        1);
    static_cast<QVBoxLayout*>(speed->layout())->addLayout(sg);
    cl->addWidget(speed);

    // Tools.
    QFrame* tools = setupCard(text("fresa.st_toolsSec"), m_content);
    // Slots are a whole number, so this field takes digits where the others accept decimals.
    tools->layout()->addWidget(
        numberField(text("fresa.st_slots"), m_draft.toolSlots, FieldChars::digits, "slots"));
    auto* change = new QComboBox;
    change->setObjectName(QStringLiteral("toolChange"));
    // The enum value travels as item data, so reading a choice back does not depend on the item
    // order. The initial selection below does: automatic has to stay at index 0.
    change->addItem(text("fresa.inf_atcAuto"), static_cast<int>(ToolChangeType::automatic));
    change->addItem(text("fresa.inf_manual"), static_cast<int>(ToolChangeType::manual));
    change->setCurrentIndex(m_draft.toolChange == ToolChangeType::automatic ? 0 : 1);
    // activated reports choices made by the user and not setCurrentIndex, so building the page
    // never writes to the draft here.
    connect(change, &QComboBox::activated, this, [this, change](int i) {
        m_draft.toolChange = static_cast<ToolChangeType>(change->itemData(i).toInt());
    });
    tools->layout()->addWidget(captioned(text("cnc.m06"), change, tools));
    cl->addWidget(tools);
}

}  // namespace dorvilex::milling::setup_screens
