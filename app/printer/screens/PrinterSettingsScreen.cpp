/*
 * Builds a scrolling page of cards for the simulation speed and the slicer values, and keeps it in
 * step with the settings model. Clicks write to the model only; the subscription then calls
 * refresh(), which reads the values back into the widgets. One constant table drives the stepper
 * rows: it supplies their texts, object names, limits and step sizes, and refresh() uses it again
 * by index. The model is held by reference and must outlive the screen.
 */
#include "app/printer/screens/PrinterSettingsScreen.h"

#include "app/printer/view_sync/PrinterSettingsModel.h"
#include "app/ui/widgets/AppTheme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::printer {

namespace {

// The key serves twice: rowValue() reads the setting by it, and the stepper passes it to
// setSlicerValue(). The prefix only forms the object names of the row's two buttons and its value.
struct SlicerRow {
    const char* label;
    const char* prefix;
    const char* key;
    double min, max, step;
    int decimals;
};

// The constructor adds one entry to m_rows for each line here, in this order, and refresh() pairs
// the two lists by index.
const SlicerRow kRows[] = {
    {"stampante.slicer_layerHeight", "printer_set_layer", "layerHeight", 0.05, 1.0, 0.05, 2},
    {"stampante.slicer_perimeters", "printer_set_perimeters", "perimeters", 1, 10, 1, 0},
    {"stampante.slicer_infill", "printer_set_infill", "infillPct", 0, 100, 5, 0},
    {"stampante.slicer_topBottom", "printer_set_solid", "topBottom", 0, 20, 1, 0},
    {"stampante.slicer_nozzleTemp", "printer_set_nozzle", "nozzleTemp", 0, 300, 5, 0},
    {"stampante.slicer_bedTemp", "printer_set_bed", "bedTemp", 0, 120, 5, 0},
};

// Compares as std::string, because == on two char pointers would compare addresses. Whatever
// matches no branch falls through to the bed temperature, so a row with a new key needs its own
// branch above that. The "topBottom" row shows topLayers.
double rowValue(const SlicerSettings& s, const SlicerRow& row)
{
    const std::string key = row.key;
    if (key == "layerHeight")
        return s.layerHeight;
    if (key == "perimeters")
        return s.perimeters;
    if (key == "infillPct")
        return s.infillPct;
    if (key == "topBottom")
        return s.topLayers;
    if (key == "nozzleTemp")
        return s.nozzleTemp;
    return s.bedTemp;
}

// Returns the frame for the caller to place, and hands back through body the layout where the
// card's content goes, below the title and the hint. The frame owns that layout.
QFrame* card(QWidget* parent, const QString& title, const QString& hint, QVBoxLayout** body)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("printerSettingsCard"));
    // Drawn in the colours of the panel it sits in, light or dark.
    frame->setStyleSheet(
        QStringLiteral("#printerSettingsCard { background: transparent;"
                       " border: 1px solid rgba(128, 128, 128, 0.35); border-radius: 10px; }"));
    auto* column = new QVBoxLayout(frame);
    auto* t = new QLabel(title, frame);
    t->setTextFormat(Qt::PlainText);
    // 13 px keeps one-word titles ("Simulationsgeschwindigkeit") inside the narrowest panel.
    t->setWordWrap(true);
    t->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 13px;"));
    column->addWidget(t);
    auto* h = new QLabel(hint, frame);
    h->setTextFormat(Qt::PlainText);
    h->setWordWrap(true);
    h->setStyleSheet(QStringLiteral("font-size: 12px;"));
    column->addWidget(h);
    *body = column;
    return frame;
}

}  // namespace

PrinterSettingsScreen::PrinterSettingsScreen(PrinterSettingsModel& settings, Translate tr, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_tr(std::move(tr))
{
    setObjectName(QStringLiteral("printerSettingsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(m_tr(QStringLiteral("stampante.menu_settings")), this);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px;"));
    titleRow->addWidget(title, 1);
    auto* reset = new QPushButton(m_tr(QStringLiteral("stampante.settings_reset")), this);
    reset->setObjectName(QStringLiteral("printer_settings_reset"));
    // In the theme's accent, readable on the light and the dark panel.
    reset->setProperty("textButton", true);
    connect(reset, &QPushButton::clicked, this, [this] { m_settings.reset(); });
    titleRow->addWidget(reset);
    column->addLayout(titleRow);

    auto* scroll = new QScrollArea(this);
    // The content takes the viewport's width, which makes the wrapped labels break at the panel's
    // edge.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport and the content show the panel through, light or dark:
    // left to the style they paint the light window colour under light text.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #qt_scrollarea_viewport, #printerSettingsContent"
                                         " { background: transparent; }")
                          + ui::thinScrollBarStyle());
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("printerSettingsContent"));
    content->setAutoFillBackground(false);
    m_cards = new QVBoxLayout(content);
    m_cards->setContentsMargins(0, 0, 4, 0);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    QVBoxLayout* body = nullptr;
    m_cards->addWidget(card(content, m_tr(QStringLiteral("stampante.settings_speed")),
                            m_tr(QStringLiteral("stampante.settings_speed_hint")), &body));
    // Three chips a row: six in one row are wider than the panel.
    auto* chips = new QGridLayout;
    chips->setHorizontalSpacing(6);
    chips->setVerticalSpacing(6);
    int chipIndex = 0;
    // Chips are made in the order of kSpeeds, which refresh() relies on. The label and object name
    // use the whole number, while the click passes on the speed itself.
    for (double speed : PrinterSettingsModel::kSpeeds) {
        const int whole = static_cast<int>(speed);
        auto* chip = new QPushButton(QStringLiteral("×") + QString::number(whole), content);
        chip->setObjectName(QStringLiteral("printer_speed_") + QString::number(whole));
        chip->setCheckable(true);
        // "×50" fits a third of the panel; the style's wide minimum does not.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(chip, &QPushButton::clicked, this, [this, speed] {
            m_settings.setSpeed(speed);
            refresh();  // a click on the selected chip must not unselect it
        });
        // The fifth chip, index 4, lands in row 1, column 1.
        chips->addWidget(chip, chipIndex / 3, chipIndex % 3);
        ++chipIndex;
        m_chips.push_back(chip);
    }
    body->addLayout(chips);

    m_cards->addWidget(card(content, m_tr(QStringLiteral("stampante.settings_slicer")),
                            m_tr(QStringLiteral("stampante.settings_slicer_hint")), &body));
    for (const SlicerRow& row : kRows) {
        // The label over its stepper: beside it a word such as "Riempimento" has no room in a narrow panel.
        auto* label = new QLabel(m_tr(QString::fromLatin1(row.label)), content);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        body->addWidget(label);
        auto* line = new QHBoxLayout;
        line->addStretch(1);
        auto* minus = new QPushButton(QStringLiteral("−"), content);
        minus->setObjectName(QString::fromLatin1(row.prefix) + QStringLiteral("_meno"));
        minus->setFixedWidth(32);
        auto* value = new QLabel(content);
        value->setObjectName(QString::fromLatin1(row.prefix) + QStringLiteral("_valore"));
        value->setStyleSheet(QStringLiteral("font-family: monospace; min-width: 48px;"));
        value->setAlignment(Qt::AlignCenter);
        auto* plus = new QPushButton(QStringLiteral("+"), content);
        plus->setObjectName(QString::fromLatin1(row.prefix) + QStringLiteral("_piu"));
        plus->setFixedWidth(32);
        line->addWidget(minus);
        line->addWidget(value);
        line->addWidget(plus);
        body->addLayout(line);
        // Points into the constant table, which lives as long as the program, so the click
        // handlers can keep it after the loop has ended.
        const SlicerRow* r = &row;
        auto step = [this, r](double sign) {
            // Starts from the model's current value and not from the text shown, then stays within
            // the row's limits: one step down from a layer height of 0.05 gives 0, which is
            // clamped back to 0.05.
            const double v = std::clamp(rowValue(m_settings.slicer(), *r) + sign * r->step, r->min, r->max);
            // Steps of 0.05 add up with binary error; the row's decimals are what the user sees.
            const double scale = std::pow(10.0, r->decimals);
            // With two decimals the scale is 100: 0.1 + 0.05 comes out as 0.15000000000000002, is
            // rounded to 15 and stored as 0.15. Rows without decimals are rounded to whole
            // numbers. No refresh() follows here; the redraw comes through the subscription.
            m_settings.setSlicerValue(r->key, std::round(v * scale) / scale);
        };
        connect(minus, &QPushButton::clicked, this, [step] { step(-1); });
        connect(plus, &QPushButton::clicked, this, [step] { step(+1); });
        m_rows.push_back({value, minus, plus});
    }
    // Must stay the last item of the layout, since addCard() inserts just before it.
    m_cards->addStretch(1);

    // Subscribed once the chips and rows exist, and before load(), so that a change reported while
    // loading already reaches the finished widgets.
    m_sub = core::Subscription(m_settings, [this] { refresh(); });
    if (!m_settings.loaded())
        m_settings.load();
    // A model that was loaded earlier has nothing to announce, so the first values are filled in
    // here.
    refresh();
}

void PrinterSettingsScreen::addCard(QWidget* c)
{
    c->setParent(m_cards->parentWidget());
    // With the two built-in cards and the stretch the count is 3, so the first extra card goes in
    // at index 2, the next at 3. Extra cards thus appear in the order they were added.
    m_cards->insertWidget(m_cards->count() - 1, c);
}

void PrinterSettingsScreen::refresh()
{
    // Sets each chip from the model, which leaves at most the matching one checked. The exact
    // comparison works because a chip passes on the same constant it is compared with; a speed
    // outside the list leaves them all unchecked.
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(PrinterSettingsModel::kSpeeds[i] == m_settings.speed());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const SlicerRow& row = kRows[i];
        const double v = rowValue(m_settings.slicer(), row);
        m_rows[i].value->setText(QString::number(v, 'f', row.decimals));
        // The small margin absorbs binary rounding, so a value that equals its limit on screen
        // disables the button. At a layer height of 1.0 plus is off and minus stays on.
        m_rows[i].minus->setEnabled(v > row.min + 1e-9);
        m_rows[i].plus->setEnabled(v < row.max - 1e-9);
    }
}

}  // namespace dorvilex::printer
