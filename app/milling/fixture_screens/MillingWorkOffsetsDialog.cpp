/*
 * Shows the standard work offsets as a row of tiles and lets the user edit the selected one axis
 * by axis. The edited texts and the selection live in m_editor: typing goes into it, and
 * showTexts() copies its texts back into the rows. The selected offset and the active one are
 * separate things, and the tiles mark both. Pressing apply, set active or reset hands the state to
 * the editor, which does the work. A state change calls refresh(), which needs the widgets that
 * build() creates.
 */
#include "app/milling/fixture_screens/MillingWorkOffsetsDialog.h"

#include "app/core/base/NumberText.h"
#include "app/milling/machine/MillingState.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::milling::fixture_screens {

namespace {

const QColor kBlue{0x44, 0x88, 0xFF};
const QColor kGreen{0x44, 0xDD, 0x88};

// A button drawn as an outline in `colour`.
QString outlinedButton(const QColor& colour)
{
    // One arg() call fills both places marked %1, so the text and the border share the colour.
    return QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px;"
                          " padding: 8px; background: transparent; }")
        .arg(colour.name());
}

QFont mono(int px, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// The alpha runs from 0 to 1, unlike the colour parts: kBlue with 0.2 gives
// "rgba(68,136,255,0.2)".
QString rgba(const QColor& c, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QIcon icon(const char* asset, const QColor& colour)
{
    return QIcon(ui::assetIconPixmap(QString::fromLatin1(asset), colour, 18));
}

}  // namespace

// One row for one axis: badge, number field, unit and a button that offers the machine position.
// The row does not change its own field when the button is pressed; it just calls the function it
// was given. The label also ends the object names, as in "offsetField_X" and "take_X".
WorkOffsetAxisField::WorkOffsetAxisField(const QString& label, const QColor& color,
                                         std::function<void(double)> onTakePosition, QWidget* parent)
    : QWidget(parent), m_onTake(std::move(onTakePosition))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* badge = new QLabel(label, this);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(30, 30);
    QFont bf = badge->font();
    bf.setPixelSize(14);
    bf.setBold(true);
    badge->setFont(bf);
    badge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 6px;")
            .arg(color.name(), rgba(color, 0.15), rgba(color, 0.4)));
    row->addWidget(badge);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("offsetField_") + label);
    m_field->setFont(mono(16, QFont::DemiBold));
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    allowOnly(m_field, true, true);
    row->addWidget(m_field, 1);
    auto* unit = new QLabel(QStringLiteral("mm"), this);
    unit->setStyleSheet(QStringLiteral("color: #8899AA;"));
    row->addWidget(unit);

    m_take = new QPushButton(this);
    m_take->setObjectName(QStringLiteral("take_") + label);
    m_take->setIcon(icon("assets/icons/milling_fixture/location.svg", color));
    m_take->setCursor(Qt::PointingHandCursor);
    // The button takes no focus, so pressing it leaves the cursor in the field being edited.
    m_take->setFocusPolicy(Qt::NoFocus);
    connect(m_take, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a row made without a callback ignores the
        // press.
        if (m_onTake)
            m_onTake(m_position);
    });
    row->addWidget(m_take);
}

// Keeps the full value for the callback and rounds only the button's text: at 12.346 the button
// reads 12.35, but 12.346 is passed on.
void WorkOffsetAxisField::setMachinePosition(double position)
{
    m_position = position;
    m_take->setText(QString::fromStdString(core::formatFixed(position, 2)) + QLatin1Char(' ')
                    + tx("fresa.wo_axisArrow"));
}

MillingWorkOffsetsDialog::MillingWorkOffsetsDialog(MillingState& state, FixturePageServices services,
                                                   QWidget* parent)
    : FixturePage(state, services, parent)
{
    setObjectName(QStringLiteral("millingWorkOffsetsDialog"));
    // This has to come before the subscription, because refresh() uses the labels and rows without
    // testing them for null.
    rebuildNow();
    m_stateSub = core::Subscription(state, [this] { refresh(); });
}

void MillingWorkOffsetsDialog::build(QVBoxLayout* column)
{
    QWidget* page = column->parentWidget();
    // The list may still point to the tiles of an earlier build. Left in, they would also shift
    // the positions that refresh() matches with the offsets.
    m_tiles.clear();
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(6);
    // A tile's place in m_tiles is the index of its offset, which select() and refresh() rely on.
    // The offsets array must therefore hold at least kStandardCount entries.
    for (int i = 0; i < MillingWorkOffsets::kStandardCount; ++i) {
        auto* tile = new QPushButton(page);
        tile->setObjectName(
            QStringLiteral("tile_")
            + QString::fromStdString(state().workOffsets().offsets[static_cast<std::size_t>(i)].name));
        tile->setCursor(Qt::PointingHandCursor);
        tile->setFocusPolicy(Qt::NoFocus);
        tile->setMinimumHeight(44);
        // With the width hint ignored and equal stretch, all tiles get the same width, even when
        // the active one has a longer label.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(tile, &QPushButton::clicked, this, [this, i] { select(i); });
        tiles->addWidget(tile, 1);
        m_tiles.push_back(tile);
    }
    column->addLayout(tiles);
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(mutedColour().name()));
    column->addWidget(line);

    auto* header = new QHBoxLayout;
    m_name = new QLabel(page);
    m_name->setObjectName(QStringLiteral("offsetName"));
    m_name->setFont(mono(24, QFont::Bold));
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(kBlue.name()));
    header->addWidget(m_name);
    m_badge = new QLabel(tx("fresa.wo_active"), page);
    m_badge->setObjectName(QStringLiteral("activeBadge"));
    m_badge->setStyleSheet(
        QStringLiteral("color: %1; border: 1px solid %1; border-radius: 4px; padding: 1px 6px;"
                       " font-size: 11px;")
            .arg(kGreen.name()));
    header->addWidget(m_badge);
    header->addStretch(1);
    column->addLayout(header);
    auto* from = new QLabel(tx("fresa.wo_fromMachineZero"), page);
    from->setWordWrap(true);
    from->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColour().name()));
    column->addWidget(from);

    const char* letters[] = {"X", "Y", "Z"};
    const QColor colours[] = {kAxisX, kAxisY, kAxisZ};
    // The letters, the colours, the Axis values and the positions in refresh() must keep the same
    // order, X, Y, Z, since one number indexes them all.
    for (int a = 0; a < 3; ++a) {
        const auto axis = static_cast<fixture::WorkOffsetEditor::Axis>(a);
        auto* row = new WorkOffsetAxisField(
            QString::fromLatin1(letters[a]), colours[a],
            [this, axis](double) {
                // The position passed to the callback is not used, as the editor is given the
                // state instead. The editor's text has then changed without the field knowing, so
                // the rows are brought up to date.
                m_editor.takePosition(state(), axis);
                showTexts();
            },
            page);
        // textEdited is sent for typing but not for setText(), so the texts that showTexts()
        // writes do not come back to the editor as user input.
        connect(row->controller(), &QLineEdit::textEdited, this,
                [this, axis](const QString& text) { m_editor.setText(axis, text.toStdString()); });
        m_rows[a] = row;
        column->addWidget(row);
    }

    auto* buttons = new QHBoxLayout;
    m_setActive
        = new QPushButton(icon("assets/icons/common/check.svg", kGreen), tx("fresa.wo_setActive"), page);
    m_setActive->setObjectName(QStringLiteral("setActive"));
    m_setActive->setStyleSheet(outlinedButton(kGreen));
    connect(m_setActive, &QPushButton::clicked, this, [this] { setActive(); });
    buttons->addWidget(m_setActive, 1);
    auto* apply = new QPushButton(icon("assets/icons/milling_fixture/save.svg", Qt::white),
                                  tx("fresa.cadcam_btnApply"), page);
    apply->setObjectName(QStringLiteral("apply"));
    apply->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                        " border-radius: 6px; padding: 8px; }")
                             .arg(kBlue.name()));
    // The local button named apply hides the method of that name, so this-> is needed to reach it.
    connect(apply, &QPushButton::clicked, this, [this] { this->apply(); });
    buttons->addWidget(apply, 1);
    column->addLayout(buttons);
    auto* reset = new QPushButton(tx("fresa.wo_resetZero"), page);
    reset->setObjectName(QStringLiteral("resetZero"));
    reset->setStyleSheet(outlinedButton(mutedColour()));
    connect(reset, &QPushButton::clicked, this, [this] { resetZero(); });
    column->addWidget(reset);
}

// Redraws the tiles, the header and the machine positions from the state, then the rows from the
// editor. It runs on state changes and also directly from select().
void MillingWorkOffsetsDialog::refresh()
{
    const MillingWorkOffsets& offsets = state().workOffsets();
    for (int i = 0; i < static_cast<int>(m_tiles.size()); ++i) {
        QPushButton* tile = m_tiles[static_cast<std::size_t>(i)];
        const bool selected = i == m_editor.selected();
        const bool active = i == offsets.activeIndex;
        QString label = QString::fromStdString(offsets.offsets[static_cast<std::size_t>(i)].name);
        // The line break puts the mark under the name, so an active tile has two lines of text.
        if (active)
            label += QStringLiteral("\nattivo");
        tile->setText(label);
        // Selection wins over activity: a tile that is both is drawn in blue, and its second line
        // still shows that it is active.
        const QColor name = selected ? kBlue : active ? kGreen : QColor(0x88, 0x99, 0xAA);
        const QString border = selected ? QStringLiteral("1.5px solid %1").arg(kBlue.name())
                               : active ? QStringLiteral("1.5px solid %1").arg(kGreen.name())
                                        : QStringLiteral("1px solid #3A4656");
        tile->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: %2; background: %3; border-radius: 6px;"
                           " font-weight: 700; padding: 2px; }")
                .arg(name.name(), border, selected ? rgba(kBlue, 0.2) : QStringLiteral("transparent")));
    }
    const bool active = m_editor.selectedIsActive(state());
    m_name->setText(QString::fromStdString(m_editor.selectedOffset(state()).name));
    m_badge->setVisible(active);
    // The badge and the button exclude each other: an offset that is already active shows the
    // badge and offers no button to activate it.
    m_setActive->setVisible(!active);
    const MillingAxes& axes = state().axes();
    const double positions[] = {axes.x(), axes.y(), axes.z()};
    for (int a = 0; a < 3; ++a)
        m_rows[a]->setMachinePosition(positions[a]);
    // The editor has to be loaded before showTexts(), which copies whatever texts it holds into
    // the rows.
    m_editor.loadIfEmpty(state());
    showTexts();
}

void MillingWorkOffsetsDialog::showTexts()
{
    for (int a = 0; a < 3; ++a) {
        const QString text
            = QString::fromStdString(m_editor.text(static_cast<fixture::WorkOffsetEditor::Axis>(a)));
        // setText() moves the cursor to the end and clears the undo history, so a field that
        // already matches is left alone. Typed text is in the editor already, which lets a refresh
        // pass without disturbing the field being edited.
        if (m_rows[a]->controller()->text() != text)
            m_rows[a]->controller()->setText(text);
    }
}

// The selection belongs to this page's editor, so the page redraws itself here and does not wait
// for the state to report a change.
void MillingWorkOffsetsDialog::select(int index)
{
    m_editor.select(state(), index);
    refresh();
}

// Writes to the selected offset, which need not be the active one, and so the notice gives its
// name.
void MillingWorkOffsetsDialog::apply()
{
    m_editor.apply(state());
    showNotice(tx("fresa.wo_updated",
                  {{QStringLiteral("v1"), QString::fromStdString(m_editor.selectedOffset(state()).name)}}));
}

// Nothing is redrawn here. The tiles, the badge and the button change when the state's
// subscription calls refresh().
void MillingWorkOffsetsDialog::setActive() { m_editor.makeActive(state()); }

// The rows are rewritten at once because the reset goes through the editor, whose texts the fields
// do not follow by themselves.
void MillingWorkOffsetsDialog::resetZero()
{
    m_editor.resetZero(state());
    showTexts();
}

}  // namespace dorvilex::milling::fixture_screens
