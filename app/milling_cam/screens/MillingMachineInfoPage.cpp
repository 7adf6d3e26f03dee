/*
 * Turns the mill's configuration and live state into titled sections of label and value rows, then
 * draws them as a scrolling column of cards. machineInfoSections produces plain data and touches
 * no widget. refresh compares that data with what is on screen and rebuilds the cards when
 * something differs. Text is translated and numbers are formatted while the data is built, so the
 * comparison works on the final strings and colours. The constructor lays out the fixed frame
 * first, because both the subscription and the first refresh write into its column.
 */
#include "app/milling_cam/screens/MillingMachineInfoPage.h"

#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/milling/machine/MillingState.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/AppTheme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::milling_cam {

namespace {

// Digits beyond the requested decimals are dropped here, before refresh compares anything.
// Positions of 12.34561 and 12.34562 print the same with three decimals, so a move that small
// leaves the cards alone.
QString fixed(double v, int decimals) { return QString::fromStdString(core::formatFixed(v, decimals)); }

// These colours are stored in the rows and take part in their equality, so a change of colour
// alone is enough to redraw the page.
const QColor green(0x44, 0xDD, 0x88);
const QColor grey(0x55, 0x66, 0x77);
const QColor light(0xCC, 0xDD, 0xEE);
const QColor blue(0x44, 0x88, 0xFF);
const QColor red(0xFF, 0x44, 0x44);
const QColor mutedValue(0x88, 0x99, 0xAA);

}  // namespace

// The order of the push_back calls is the order of the cards on the page. Sections and rows that
// depend on the machine, such as rotary axes and alarms, are left out entirely when they do not
// apply.
std::vector<InfoSection> machineInfoSections(const milling::MillingState& state, const core::Services& s)
{
    const auto tr = [&](const char* key) { return s.tr(QString::fromUtf8(key)); };
    // Takes a translation key for the label but a finished text for the value. refresh does not
    // read the colour of a plain row: it writes #ccddee itself, the same shade as light, so
    // changing light here would not recolour these rows.
    const auto plain = [&](const char* key, QString value) {
        return InfoRow{InfoRow::Kind::plain, tr(key), std::move(value), light};
    };
    // Takes a finished label instead of a key, because the work offset rows below are labelled
    // with names that come from the machine and not from the translations.
    const auto coloured = [&](QString label, QString value, QColor c) {
        return InfoRow{InfoRow::Kind::state, std::move(label), std::move(value), c};
    };
    const milling::MillingMachineConfig& c = state.machineConfig();
    std::vector<InfoSection> out;
    out.push_back({tr("fresa.inf_machine"),
                   {plain("account.nome", QString::fromStdString(c.machineName)),
                    plain("fresa.inf_control", QString::fromStdString(c.controlName)),
                    plain("fresa.inf_toolChange", c.toolChangeType == milling::ToolChangeType::automatic
                                                      ? tr("fresa.inf_atcAuto")
                                                      : tr("appheader.manuale")),
                    plain("fresa.inf_toolSlots", QString::number(c.maxTools))}});
    InfoSection axes{tr("fresa.inf_axes"),
                     {plain("fresa.inf_travelX", fixed(c.travelX, 0) + QStringLiteral(" mm")),
                      plain("fresa.inf_travelY", fixed(c.travelY, 0) + QStringLiteral(" mm")),
                      plain("fresa.inf_travelZ", fixed(c.travelZ, 0) + QStringLiteral(" mm"))}};
    // A rotary axis gets a row only when the machine has it; there is no row saying that one is
    // absent.
    if (c.hasAAxis)
        axes.rows.push_back(plain("fresa.inf_axisA", tr("fresa.inf_present")));
    if (c.hasBAxis)
        axes.rows.push_back(plain("fresa.inf_axisB", tr("fresa.inf_present")));
    out.push_back(std::move(axes));
    out.push_back({tr("fresa.inf_spindleSec"),
                   {plain("fresa.inf_maxRpm", fixed(c.maxSpindleRpm, 0) + QStringLiteral(" rpm")),
                    plain("fresa.inf_maxFeed", fixed(c.maxFeedRate, 0) + QStringLiteral(" mm/min")),
                    plain("fresa.inf_rapidG0", fixed(c.rapidRate, 0) + QStringLiteral(" mm/min"))}});

    const auto& spindle = state.spindle();
    // Tool number 0 stands for no active tool and is shown as the translated "none" text; tool 7
    // is shown as T7.
    const int tool = state.toolManager().activeToolNumber();
    // External and mist coolant share one row, which reads "on" when either of them runs and does
    // not tell which.
    const bool coolant = state.coolant().external() || state.coolant().mist();
    out.push_back(
        {tr("fresa.inf_currentState"),
         {coloured(tr("fresa.inf_coordSystem"),
                   state.unitSystem() == milling::MillingUnitSystem::metric ? QStringLiteral("G21 — mm")
                                                                            : tr("fresa.inf_g20inch"),
                   green),
          spindle.running() ? coloured(
              tr("fresa.inf_spindle"),
              fixed(spindle.speed() * spindle.spindleOverride() / 100.0, 0) + QStringLiteral(" rpm"), green)
                            : coloured(tr("fresa.inf_spindle"), tr("fresa.inf_stopped"), grey),
          coloured(tr("fresa.inf_activeTool"),
                   tool != 0 ? QStringLiteral("T%1").arg(tool) : tr("fresa.inf_none"),
                   QColor(0xFF, 0xCC, 0x44)),
          coloured(tr("fresa.inf_coolant"), coolant ? tr("fresa.inf_on") : tr("fresa.inf_off"),
                   coolant ? blue : grey),
          coloured(tr("fresa.inf_piecesDone"), QString::number(state.machineStatus().pieceCount()), light)}});

    // Live positions use three decimals, while the travels above are rounded to whole millimetres.
    const auto& a = state.axes();
    const auto axis = [](const char* letter, QString value, QColor colour) {
        return InfoRow{InfoRow::Kind::axis, QString::fromUtf8(letter), std::move(value), colour};
    };
    InfoSection positions{tr("fresa.inf_axisPos"),
                          {axis("X", fixed(a.x(), 3) + QStringLiteral(" mm"), red),
                           axis("Y", fixed(a.y(), 3) + QStringLiteral(" mm"), QColor(0x44, 0xFF, 0x44)),
                           axis("Z", fixed(a.z(), 3) + QStringLiteral(" mm"), blue)}};
    if (c.hasAAxis)
        positions.rows.push_back(axis("A", fixed(a.a(), 3) + QStringLiteral(" °"), QColor(0xFF, 0x88, 0x44)));
    // The answer is yes only when X, Y and Z are all homed. The A axis does not count here, even
    // on a machine that has one.
    positions.rows.push_back(plain("fresa.inf_homed", a.homedX() && a.homedY() && a.homedZ()
                                                          ? tr("fresa.inf_yes")
                                                          : tr("fresa.inf_no")));
    out.push_back(std::move(positions));

    const std::vector<std::string> alarms = state.machineStatus().alarmTexts();
    // The alarm section exists only while there are alarms, so the cards below it move down when
    // the first one appears and back up when the last one goes.
    if (!alarms.empty()) {
        InfoSection section{tr("fresa.inf_activeAlarms"), {}};
        // An alarm row has no label: refresh draws a warning icon in that place and gives the text
        // the rest of the width.
        for (const std::string& text : alarms)
            section.rows.push_back({InfoRow::Kind::alarm, QString(), QString::fromStdString(text), red});
        out.push_back(std::move(section));
    }

    const auto& offsets = state.workOffsets();
    InfoSection work{tr("fresa.inf_workOffsets"), {}};
    for (std::size_t i = 0; i < offsets.offsets.size(); ++i) {
        const auto& o = offsets.offsets[i];
        // activeIndex counts from zero, so 1 marks the second offset. The loop index is cast to
        // int so that the comparison stays signed; a negative activeIndex then matches no row.
        const bool active = static_cast<int>(i) == offsets.activeIndex;
        // The active offset is marked twice, by an arrow after its name and by green text, so it
        // can be told apart without relying on colour.
        work.rows.push_back(
            coloured(QString::fromStdString(o.name) + (active ? QStringLiteral(" ←") : QString()),
                     QStringLiteral("X") + fixed(o.vector.x, 3) + QStringLiteral("  Y") + fixed(o.vector.y, 3)
                         + QStringLiteral("  Z") + fixed(o.vector.z, 3),
                     active ? green : mutedValue));
    }
    out.push_back(std::move(work));
    out.push_back({tr("fresa.inf_version"),
                   {plain("fresa.inf_millingModule", tr("fresa.inf_moduleVersion")),
                    plain("fresa.inf_interpreter", tr("fresa.inf_interpreterVal")),
                    plain("fresa.inf_cannedCycles", QStringLiteral("G80 G81 G83 G84")),
                    plain("fresa.inf_interpolation", tr("fresa.inf_interpolationVal"))}});
    return out;
}

// The page keeps references to the services and the machine state, so both must outlive it.
MillingMachineInfoPage::MillingMachineInfoPage(const core::Services& services, milling::MillingState& state,
                                               QWidget* parent)
    : QWidget(parent), m_services(services), m_state(state)
{
    // The style sheet below selects widgets by object name. Renaming this one, infoBody or
    // infoSection without changing the selectors would lose the dark background or the card
    // border.
    setObjectName(QStringLiteral("millingMachineInfoPage"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    // One dark look whatever the application's brightness.
    setStyleSheet(QStringLiteral(
                      "QWidget#millingMachineInfoPage, QWidget#infoBody, QScrollArea { background: #0D1117; }"
                      " QFrame#infoSection { background: #111820; border: 1px solid #1E2A3A;"
                      " border-radius: 8px; }"
                      " QFrame#infoSection QLabel { background: transparent; border: none; }")
                  + ui::thinScrollBarStyle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the scroll area resize the body with its viewport. Without it the body would keep its
    // own width and the labels would not wrap again when the panel changes size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page fits the width it is given (the narrow right panel): long values wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(scroll);
    m_body->setObjectName(QStringLiteral("infoBody"));
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(12, 12, 12, 24);
    m_column->setSpacing(16);
    scroll->setWidget(m_body);
    outer->addWidget(scroll);
    // From here on a change of the machine can call refresh, which uses m_body and m_column, so
    // both are set before this line.
    m_sub = core::Subscription(state, [this] { refresh(); });
    // Draws the current state at once, so the page is not blank until the machine next changes.
    refresh();
}

// Builds the complete data each time but touches widgets only on a difference. When anything
// differs, all cards are replaced, not just the changed row, so pointers to labels must not be
// kept across calls.
void MillingMachineInfoPage::refresh()
{
    std::vector<InfoSection> now = machineInfoSections(m_state, m_services);
    // The machine notifies on every step of a run: rebuild only what changed.
    if (now == m_shown && m_column->count() > 0)
        return;
    // Stored before drawing, because the loops below read from m_shown. It is also what sections()
    // returns, so callers see the data that is on screen.
    m_shown = std::move(now);
    // takeAt hands over the layout item but not its widget, so both are deleted. The labels go
    // with their card, which is their parent. The stretch at the end has no widget, and deleting
    // the null pointer does nothing.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Fixed-width digits keep the axis values from shifting sideways while the numbers change.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const InfoSection& section : m_shown) {
        auto* box = new QFrame(m_body);
        box->setObjectName(QStringLiteral("infoSection"));
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(12, 8, 12, 8);
        col->setSpacing(6);
        auto* title = new QLabel(section.title.toUpper(), box);
        // Plain text is forced on the labels because a QLabel otherwise guesses the format, and a
        // name or message containing something like a tag would be rendered as markup.
        title->setTextFormat(Qt::PlainText);
        // Spaced letters would break the joined letters of a right-to-left script.
        title->setStyleSheet(
            QStringLiteral("color: #556677; font-size: 10px; font-weight: 600;")
            + (section.title.isRightToLeft() ? QString() : QStringLiteral(" letter-spacing: 1.2px;")));
        col->addWidget(title);
        for (const InfoRow& r : section.rows) {
            auto* line = new QHBoxLayout;
            if (r.kind == InfoRow::Kind::alarm) {
                auto* icon = new QLabel(box);
                // Drawn for the pixel ratio of the current display, so the 14 pixel icon stays
                // sharp on a dense screen.
                icon->setPixmap(
                    ui::renderSvg(QStringLiteral("icons/common/warning.svg"), red, 14, devicePixelRatioF()));
                line->addWidget(icon);
                auto* text = new QLabel(r.value, box);
                text->setObjectName(QStringLiteral("alarmText"));
                text->setTextFormat(Qt::PlainText);
                text->setWordWrap(true);
                QFont f = mono;
                f.setPixelSize(11);
                text->setFont(f);
                text->setStyleSheet(QStringLiteral("color: #FF4444;"));
                line->addWidget(text, 1);
            } else {
                auto* label = new QLabel(r.label, box);
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                auto* value = new QLabel(r.value, box);
                value->setTextFormat(Qt::PlainText);
                value->setWordWrap(true);
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // On an axis row the row's colour goes to the letter, while the number stays
                // light. State rows do the opposite: a grey label and a coloured value.
                if (r.kind == InfoRow::Kind::axis) {
                    label->setStyleSheet(
                        QStringLiteral("color: %1; font-weight: 700; font-size: 13px;").arg(r.color.name()));
                    QFont f = mono;
                    f.setPixelSize(13);
                    f.setWeight(QFont::DemiBold);
                    value->setFont(f);
                    value->setStyleSheet(QStringLiteral("color: #CCDDEE;"));
                } else {
                    label->setStyleSheet(QStringLiteral("color: #8899AA; font-size: 12px;"));
                    value->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                                             .arg(r.kind == InfoRow::Kind::state
                                                      ? r.color.name()
                                                      : QStringLiteral("#ccddee")));
                }
                // The label takes the spare width, which pushes the value to the right edge of the
                // card.
                line->addWidget(label, 1);
                line->addWidget(value);
            }
            col->addLayout(line);
        }
        m_column->addWidget(box);
    }
    // Keeps the cards at the top when they are shorter than the page. It is a layout item like the
    // cards, so the next rebuild removes it with them, and it makes the column's count nonzero
    // after the first build.
    m_column->addStretch(1);
}

}  // namespace dorvilex::milling_cam
