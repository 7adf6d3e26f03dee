/*
 * Shows work offsets and tool offsets on two tabs of number fields, each tied by a string key to a
 * field of the page model. Typed text goes to the model, whose answer may replace it. Changes of
 * the machine state come back through a subscription that queues rebuild(), which syncs the model
 * before widgets read it, then refreshes both tabs, the colours and the column widths. The work
 * rows of both channels are built once and shown or hidden; the tool rows are remade when the
 * channel or turret size changes. An entry with focus keeps its text throughout.
 */
#include "app/lathe/offsets_screens/LatheOffsetsPage.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/PixelFonts.h"
#include "app/ui/widgets/PlainScrollArea.h"
#include "app/ui/widgets/QueuedOnce.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvilex::lathe::offsets_screens {
namespace {

QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Without a focus policy a click leaves the focus in the entry being edited; losing it would
// rewrite that entry's text. The colours come later, from paintChip().
QPushButton* chip(const QString& label, QWidget* parent, int px = 13)
{
    auto* b = new QPushButton(label, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    QFont f = b->font();
    f.setPixelSize(px);
    f.setBold(true);
    b->setFont(f);
    b->setMinimumHeight(26);
    return b;
}

// Filled with a white label when lit, outlined otherwise.
void paintChip(QPushButton* b, bool lit, const QColor& fill, bool dark, bool dimmed = false)
{
    // Both colours serve the outlined form alone. A lit chip takes only the fill and white, so
    // dimming has no effect on it.
    const QString border = dark ? QStringLiteral("#475569") : QStringLiteral("#CBD5E1");
    const QString textColour
        = dimmed ? QStringLiteral("#94A3B8") : (dark ? QStringLiteral("#E2E8F0") : QStringLiteral("#1E293B"));
    b->setStyleSheet(
        lit ? QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1;"
                             " border-radius: 6px; padding: 2px 6px; }")
                  .arg(fill.name())
            : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                             " border-radius: 6px; padding: 2px 6px; }")
                  .arg(textColour, border));
}

QToolButton* iconButton(const QString& asset, const QString& tip, int size, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    auto* icon = new ui::AssetIcon(asset, QColor(0xFF64748B), size, b);
    auto* l = new QHBoxLayout(b);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(icon, 0, Qt::AlignCenter);
    // Leaves 7 pixels on each side of the icon: a size of 16 makes a button 30 wide, the same as
    // kRowButtonWidth.
    b->setFixedSize(size + 14, size + 14);
    return b;
}

QWidget* card(QWidget* parent, QVBoxLayout** inner)
{
    auto* c = new QWidget(parent);
    // The name ties the widget to the #offsetsCard rule in applyColours(); the attribute lets a
    // plain widget paint that rule's background.
    c->setObjectName(QStringLiteral("offsetsCard"));
    c->setAttribute(Qt::WA_StyledBackground);
    *inner = new QVBoxLayout(c);
    (*inner)->setContentsMargins(10, 8, 10, 8);
    (*inner)->setSpacing(6);
    return c;
}

// Between the columns of a table, in its header and in its rows alike.
constexpr int kColumnGap = 4;
// Shared by the row buttons, the blank in the header and the width sum in fitColumns(), so that
// the three agree.
constexpr int kRowButtonWidth = 30;
// A column is never narrower than this value needs, whatever it holds.
const QString kNarrowestWorkValue = QStringLiteral("-000.000");
const QString kNarrowestToolValue = QStringLiteral("-00.000");

// What a field needs around its text: the style's border and padding
// (1 + 4 on each side) and the line edit's own margin (2 on each side).
constexpr int kEntryChrome = 2 * (1 + 4) + 2 * 2 + 2;

// Measures in the widget's own font, so the font has to be set before the result is of use.
int textWidth(const QWidget* w, const QString& text)
{
    return QFontMetrics(w->font()).horizontalAdvance(text);
}

// The tab's content in a view that scrolls sideways when the side page is
// narrower than its columns, rather than squeezing the numbers.
QScrollArea* scrolling(QWidget* content)
{
    auto* scroll = ui::plainScrollArea();
    // The scroll area takes ownership of the content, which is why the tabs can be built without a
    // parent.
    scroll->setWidget(content);
    return scroll;
}

// A blank of a row button's width, so that a header keeps the rows' columns.
QWidget* buttonRoom(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setFixedSize(kRowButtonWidth, 1);
    return w;
}

// A table's column heads, with room for the rows' buttons, and the line
// under them.
void addHeaderRow(QVBoxLayout* table, QHBoxLayout* header, QWidget* parent)
{
    // The caller has already added the column labels. The blank and the stretch end the header
    // just as a button and a stretch end each row, which keeps the heads above their values.
    header->addWidget(buttonRoom(parent));
    header->addStretch(1);
    table->addLayout(header);
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    table->addWidget(line);
}

}  // namespace

// --- one entry -------------------------------------------------------------------

OffsetEntry::OffsetEntry(offsets::OffsetsPageModel& model, std::string key, bool centred, QWidget* parent)
    : QLineEdit(parent), m_model(model), m_key(std::move(key))
{
    // The key doubles as the object name, so an entry can be looked up among the widgets by the
    // same string as in the model.
    setObjectName(qs(m_key));
    // A number reads left to right in every language: in a right-to-left
    // field "-12.500" would show its sign at the end.
    setLayoutDirection(Qt::LeftToRight);
    setFont(ui::monoFont(centred ? 11 : 12, false));
    setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Holds only until fitColumns() gives the entry a fixed width.
    setMinimumWidth(40);
    if (const auto* f = m_model.field(m_key))
        setText(qs(f->text));
    // textEdited fires for the user's input but not for setText(), so the corrections below and
    // the updates in follow() never go back to the model as edits.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Read before setText(), which moves the cursor to the end. With "a" typed after "12" the
        // cursor is at 3, the kept text is "12", and the cursor is limited to 2.
        const int cursor = cursorPosition();
        const QString kept = qs(m_model.edit(m_key, typed.toStdString()));
        if (kept != typed) {
            setText(kept);
            setCursorPosition(std::min<int>(cursor, static_cast<int>(kept.size())));
        }
    });
    // Enter leaves the focus where it is, and follow() skips an entry with focus, so the finished
    // form has to be copied into the widget here.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        m_model.finishEditing(m_key);
        if (const auto* f = m_model.field(m_key))
            setText(qs(f->text));
    });
}

// Whether the entry is enabled is updated even during editing; the text is left alone while the
// cursor is in it, so a rebuild set off by a keystroke cannot turn "7." into "7.000" under the
// user.
void OffsetEntry::follow()
{
    setEnabled(m_model.fieldEnabled(m_key));
    if (hasFocus())
        return;
    // An equal text is not set again, and a key the model does not know leaves the text as it is.
    if (const auto* f = m_model.field(m_key); f && text() != qs(f->text))
        setText(qs(f->text));
}

void OffsetEntry::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // From here on the model knows that this field's text belongs to the user and leaves it out
    // when it syncs.
    m_model.setFocused(m_key, true);
}

void OffsetEntry::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The model must hear of the lost focus first: it then puts the stored form in the field, "7."
    // becoming "7.000", and follow() copies that into the widget.
    m_model.setFocused(m_key, false);
    follow();
}

// --- the page --------------------------------------------------------------------

LatheOffsetsPage::LatheOffsetsPage(LatheState& state, std::function<void(int)> saveLibrary, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(state, std::move(saveLibrary))
{
    setObjectName(QStringLiteral("latheOffsetsPage"));
    // Comes before the tabs are built, because an OffsetEntry reads its starting text from the
    // model in its constructor.
    m_model.initFields();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("offsetsTabs"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setExpanding(true);
    m_tabs->addTab(text("lathe.wo_tabOffsets"));
    m_tabs->addTab(text("lathe.wo_tabToolOffsets"));
    top->addWidget(m_tabs, 1);
    auto* help = iconButton(QStringLiteral("assets/icons/common/help_outline.svg"),
                            text("lathe.workOffset_guideTitle"), 20, this);
    help->setObjectName(QStringLiteral("offsetsHelp"));
    connect(help, &QToolButton::clicked, this, [this] { openGuide(); });
    top->addWidget(help);
    column->addLayout(top);

    m_stack = new QStackedWidget(this);
    // The stack's pages are added in the order of the tabs, since the tab index is used directly
    // as the page index.
    m_stack->addWidget(scrolling(buildWorkTab()));
    m_stack->addWidget(scrolling(buildToolTab()));
    column->addWidget(m_stack, 1);
    // Connected before the width signal below. Qt calls slots in the order of connection, so
    // whoever asks for wantedWidth() on that signal already finds the new page current.
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);
    connect(m_tabs, &QTabBar::currentChanged, this, &LatheOffsetsPage::wantedWidthChanged);

    // The page follows the machine model after each notification.
    QPointer<LatheOffsetsPage> self = this;
    // The QPointer becomes null when the page is destroyed, so a notification that comes late does
    // nothing.
    m_sub = core::Subscription(m_state, [self] {
        if (self)
            self->queueRebuild();
    });
    // The first run is direct: until then the chips have no colours, the tool tab has no rows and
    // the columns have no common width.
    rebuild();
}

LatheOffsetsPage::~LatheOffsetsPage() = default;

// Gives null for an unknown key. Do not keep a tool entry's pointer for long: buildToolRows()
// deletes the old rows when the channel or the turret size changes.
OffsetEntry* LatheOffsetsPage::entry(const std::string& key) const
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second;
}

// Goes through the tab bar, so the stack and the width signal follow as they do for a click.
void LatheOffsetsPage::showTab(int index) { m_tabs->setCurrentIndex(index); }
int LatheOffsetsPage::currentTab() const { return m_tabs->currentIndex(); }

// Both tabs share this row of chips; the member pointer says which of the model's two channel
// choices a click sets.
QWidget* LatheOffsetsPage::channelChips(QWidget* parent, std::array<QPushButton*, 2>& chips, int px,
                                        void (offsets::OffsetsPageModel::*choose)(int))
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        chips[i] = chip(i == 0 ? QStringLiteral("CAN1") : QStringLiteral("CAN2"), row, px);
        // Channels count from 1 while the array counts from 0. The lambda keeps its own copy of
        // the number, as the loop variable is gone by the time of a click.
        const int channel = i + 1;
        connect(chips[i], &QPushButton::clicked, this, [this, channel, choose] {
            (m_model.*choose)(channel);
            // Shows the choice at once instead of waiting for a notification of the machine state.
            rebuild();
        });
        layout->addWidget(chips[i], 1);
    }
    return row;
}

// Rows for both channels are made here, whether or not channel 2 can be shown; refreshWork()
// decides which set is visible.
QWidget* LatheOffsetsPage::buildWorkTab()
{
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    auto* info = new QWidget(tab);
    info->setObjectName(QStringLiteral("offsetsInfo"));
    info->setAttribute(Qt::WA_StyledBackground);
    auto* il = new QHBoxLayout(info);
    il->setContentsMargins(8, 6, 8, 6);
    il->addWidget(new ui::AssetIcon(QStringLiteral("assets/icons/common/info_outline.svg"),
                                    QColor(0xFF2563EB), 18, info),
                  0, Qt::AlignTop);
    auto* infoText = ui::pixelLabel(text("lathe.workOffset_systemInfo"), 12, false, info);
    infoText->setWordWrap(true);
    il->addWidget(infoText, 1);
    col->addWidget(info);

    m_workChips = channelChips(tab, m_workChannelChips, 13, &offsets::OffsetsPageModel::setWorkOffsetChannel);
    col->addWidget(m_workChips);

    QVBoxLayout* al = nullptr;
    auto* active = card(tab, &al);
    al->addWidget(ui::pixelLabel(text("lathe.workOffset_active"), 12, true, active));
    auto* chips = new QHBoxLayout;
    m_mcsChip = chip(QStringLiteral("MCS"), active, 12);
    // This handler and those of the offset chips do not rebuild. They change the machine state,
    // and the new lighting arrives through the subscription.
    connect(m_mcsChip, &QPushButton::clicked, this, [this] { m_model.tapMcs(); });
    chips->addWidget(m_mcsChip, 1);
    for (int i = 0; i < 6; ++i) {
        // The index serves twice: 54 + i gives the names G54 to G59, and i is the position in the
        // offset table.
        m_activeChips[i] = chip(QStringLiteral("G%1").arg(54 + i), active, 12);
        connect(m_activeChips[i], &QPushButton::clicked, this, [this, i] { m_model.tapOffsetChip(i); });
        chips->addWidget(m_activeChips[i], 1);
    }
    al->addLayout(chips);
    col->addWidget(active);

    QVBoxLayout* tl = nullptr;
    auto* table = card(tab, &tl);
    tl->addWidget(ui::pixelLabel(text("lathe.workOffset_offsetTable"), 14, true, table));
    auto* header = new QHBoxLayout;
    header->setSpacing(kColumnGap);
    auto* g = ui::pixelLabel(QStringLiteral("G"), 12, true, table);
    g->setFixedWidth(50);
    header->addWidget(g);
    for (int a = 0; a < 3; ++a) {
        m_workHeads[static_cast<std::size_t>(a)] = ui::pixelLabel(QString(QChar(u"XYZ"[a])), 12, true, table);
        m_workHeads[static_cast<std::size_t>(a)]->setAlignment(Qt::AlignCenter);
        header->addWidget(m_workHeads[static_cast<std::size_t>(a)]);
    }
    addHeaderRow(tl, header, table);
    for (int channel : {1, 2}) {
        auto* rows = new QWidget(table);
        auto* rl = new QVBoxLayout(rows);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(4);
        for (int i = 0; i < 6; ++i) {
            auto* row = new QHBoxLayout;
            row->setSpacing(kColumnGap);
            const QString name = QStringLiteral("G%1").arg(54 + i);
            QPushButton* nameChip = nullptr;
            nameChip = chip(name, rows, 12);
            nameChip->setFixedWidth(50);
            // A button used only as a label: being disabled it takes no clicks, while paintChip()
            // can still light it. Channel 1's chips are kept in an array, channel 2's are found
            // again by their object name.
            nameChip->setEnabled(false);
            if (channel == 1)
                m_nameChips[i] = nameChip;
            else
                nameChip->setObjectName(QStringLiteral("can2Name"));
            row->addWidget(nameChip);
            const char axes[] = {'X', 'Y', 'Z'};
            for (int a = 0; a < 3; ++a) {
                // Must match the key the model gave the field: channel 2, second row, second axis
                // gives "CAN2_G55_Y".
                const std::string key = offsets::workOffsetKey(channel, name.toStdString(), axes[a]);
                auto* e = new OffsetEntry(m_model, key, false, rows);
                (channel == 1 ? m_workEntries : m_workEntries2)[i][a] = e;
                // The arrays serve the loops over rows and axes, the map serves the lookup by key
                // in entry(); a new entry has to go into both.
                m_entries[key] = e;
                // textChanged also fires for setText(), so a longer value set by the program
                // widens the columns just as a typed one does.
                connect(e, &QLineEdit::textChanged, this, [this] { queueFit(); });
                row->addWidget(e);
            }
            auto* zero = iconButton(QStringLiteral("assets/icons/common/clear.svg"),
                                    text("lathe.workOffset_zero"), 16, rows);
            zero->setFixedWidth(kRowButtonWidth);
            zero->setObjectName(QStringLiteral("zero_%1_%2").arg(channel).arg(name));
            // No channel is passed: the model zeroes the channel it shows, and only that channel's
            // rows are visible to be clicked.
            connect(zero, &QToolButton::clicked, this, [this, i] {
                m_model.zeroWorkOffset(i);
                rebuild();
            });
            row->addWidget(zero);
            row->addStretch(1);
            rl->addLayout(row);
        }
        (channel == 1 ? m_workRows1 : m_workRows2) = rows;
        tl->addWidget(rows);
    }
    tl->addStretch(1);
    col->addWidget(table, 1);
    return tab;
}

// Makes the frame and the heads only. The rows depend on the channel and the turret size and are
// filled in by buildToolRows() on the first rebuild.
QWidget* LatheOffsetsPage::buildToolTab()
{
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* cl = nullptr;
    auto* c = card(tab, &cl);
    m_toolChips = channelChips(c, m_toolChannelChips, 12, &offsets::OffsetsPageModel::setToolOffsetChannel);
    cl->addWidget(m_toolChips);
    auto* legend = ui::pixelLabel(text("lathe.wo_legend"), 11, false, c);
    legend->setWordWrap(true);
    cl->addWidget(legend);
    auto* header = new QHBoxLayout;
    header->setSpacing(kColumnGap);
    auto* t = ui::pixelLabel(QStringLiteral("T"), 12, true, c);
    t->setAlignment(Qt::AlignCenter);
    // The same 44 as the position label in each row and in the width sum of fitColumns(); change
    // the three together.
    t->setFixedWidth(44);
    header->addWidget(t);
    std::size_t column = 0;
    // Keep this order equal to kToolFields, because fitColumns() pairs the head and the entries of
    // a column by index.
    for (const char* h : {"X", "Y", "Z", "TIP", "R"}) {
        auto* l = ui::pixelLabel(QString::fromLatin1(h), 12, true, c);
        l->setAlignment(Qt::AlignCenter);
        m_toolHeads[column++] = l;
        header->addWidget(l);
    }
    addHeaderRow(cl, header, c);
    auto* scroll = ui::plainScrollArea(c);
    m_toolRowsHost = new QWidget;
    m_toolRowsLayout = new QVBoxLayout(m_toolRowsHost);
    m_toolRowsLayout->setContentsMargins(0, 0, 0, 0);
    m_toolRowsLayout->setSpacing(3);
    scroll->setWidget(m_toolRowsHost);
    // The rows scroll up and down only; sideways the whole tab scrolls, header included.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_toolScroll = scroll;
    cl->addWidget(scroll, 1);
    col->addWidget(c, 1);
    return tab;
}

void LatheOffsetsPage::buildToolRows()
{
    const int channel = m_model.shownToolChannel();
    const int count = m_model.turretSize(channel);
    // Leaving early keeps the existing entries through ordinary rebuilds, and with them the focus
    // and the cursor of the one being edited.
    if (channel == m_toolRowsChannel && count == m_toolRowsCount)
        return;
    // The keys are taken out of the map while the entries still exist, so entry() cannot return a
    // widget that is about to be deleted.
    for (auto& r : m_toolRows)
        for (auto* e : r.entries)
            m_entries.erase(e->key());
    m_toolRows.clear();
    // takeAt() hands over the layout item, which must be deleted here. The row itself goes through
    // deleteLater(), as this code can run inside a click on a button of that very row. The closing
    // stretch has no widget.
    while (QLayoutItem* item = m_toolRowsLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_toolRowsChannel = channel;
    m_toolRowsCount = count;
    // Positions count from 1, as they do in the keys and on the labels. A turret of size 0 leaves
    // only the stretch.
    for (int n = 1; n <= count; ++n) {
        auto* rowWidget = new QWidget(m_toolRowsHost);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kColumnGap);
        ToolRow r;
        r.position = n;
        r.label = chip(qs(offsets::toolPositionLabel(n)), rowWidget, 11);
        r.label->setFont(ui::monoFont(11, true));
        r.label->setFixedWidth(44);
        r.label->setEnabled(false);
        row->addWidget(r.label);
        int f = 0;
        for (offsets::ToolField field : offsets::kToolFields) {
            const std::string key = offsets::toolOffsetKey(channel, n, offsets::toolFieldName(field));
            auto* e = new OffsetEntry(m_model, key, true, rowWidget);
            connect(e, &QLineEdit::textChanged, this, [this] { queueFit(); });
            row->addWidget(e);
            r.entries[static_cast<std::size_t>(f++)] = e;
            m_entries[key] = e;
        }
        r.reset = iconButton(QStringLiteral("assets/icons/common/clear.svg"), text("lathe.wo_resetOffset"),
                             14, rowWidget);
        // Replaces the 28 by 28 that iconButton() gives for a 14 pixel icon, so the button is as
        // wide as the blank in the header.
        r.reset->setFixedSize(kRowButtonWidth, 26);
        r.reset->setObjectName(QStringLiteral("reset_T%1").arg(n));
        // An empty position keeps the button's room, so the columns line up.
        QSizePolicy keep = r.reset->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        r.reset->setSizePolicy(keep);
        // Only the position is kept; the model knows the channel, and the rows are remade when
        // that changes.
        connect(r.reset, &QAbstractButton::clicked, this, [this, n] {
            m_model.resetToolOffsets(n);
            rebuild();
        });
        row->addWidget(r.reset);
        row->addStretch(1);
        m_toolRowsLayout->addWidget(rowWidget);
        m_toolRows.push_back(r);
    }
    m_toolRowsLayout->addStretch(1);
}

// The order counts: sync() brings texts and enabled states up to date before the entries follow
// them, and refreshTools() may replace the rows that fitColumns() then measures.
void LatheOffsetsPage::rebuild()
{
    m_rebuildQueued = false;
    m_model.sync();
    refreshWork();
    refreshTools();
    applyColours();
    fitColumns();
}

// Used where a change may come in the middle of other work, such as a keystroke still being
// handled by its entry; the widgets are then refreshed later and not inside that call.
void LatheOffsetsPage::queueRebuild()
{
    ui::queueOnce(this, m_rebuildQueued, [this] { rebuild(); });
}

void LatheOffsetsPage::queueFit()
{
    ui::queueOnce(this, m_fitQueued, [this] { fitColumns(); });
}

void LatheOffsetsPage::fitColumns()
{
    m_fitQueued = false;
    // One width for X, Y and Z of both channels, so a switch of channel keeps the columns.
    int work = 0;
    // Hidden rows are measured too, so one long value in channel 2 also widens channel 1's
    // columns.
    for (auto* set : {&m_workEntries, &m_workEntries2})
        for (auto& row : *set)
            for (auto* e : row)
                work = std::max({work, textWidth(e, e->text()), textWidth(e, kNarrowestWorkValue)});
    // Adds 2 * 5 + 4 + 2 = 16 pixels to the widest text, the part of the entry that border,
    // padding and margin take up.
    work += kEntryChrome;
    for (auto* set : {&m_workEntries, &m_workEntries2})
        for (auto& row : *set)
            for (auto* e : row)
                e->setFixedWidth(work);
    for (QLabel* head : m_workHeads)
        head->setFixedWidth(work);

    std::array<int, 5> widths{};
    for (std::size_t f = 0; f < widths.size(); ++f) {
        // The first three columns are X, Y and Z; TIP and R make do with the shorter floor. The
        // reference keeps the temporary string alive to the end of the loop body.
        const QString& floor = f < 3 ? kNarrowestToolValue : QStringLiteral("0.000");
        for (const ToolRow& r : m_toolRows)
            widths[f] = std::max(
                {widths[f], textWidth(r.entries[f], r.entries[f]->text()), textWidth(r.entries[f], floor)});
        // The head can be wider than the values below it and then sets the width. With no rows at
        // all the column is 16 pixels or the head's width, whichever is larger.
        widths[f] = std::max(widths[f] + kEntryChrome, textWidth(m_toolHeads[f], m_toolHeads[f]->text()));
        for (const ToolRow& r : m_toolRows)
            r.entries[f]->setFixedWidth(widths[f]);
        m_toolHeads[f]->setFixedWidth(widths[f]);
    }
    // A row has seven items, the label, five entries and the button, hence six gaps: 44 + 30 + 24
    // = 98 pixels before the entries are added.
    int rowWidth = 44 + kRowButtonWidth + kColumnGap * 6;
    for (int w : widths)
        rowWidth += w;
    // The inner area never scrolls sideways, so it must be wide enough for a whole row and its
    // vertical scroll bar. In a narrow page this minimum makes the outer area scroll, and the
    // header moves with the rows.
    m_toolScroll->setMinimumWidth(rowWidth + m_toolScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    emit wantedWidthChanged();
}

int LatheOffsetsPage::wantedWidth() const
{
    // The width is that of the tab now shown, so it differs between the two tabs. Without a scroll
    // area or content there is nothing to measure, and the answer is 0.
    const auto* scroll = qobject_cast<const QScrollArea*>(m_stack->currentWidget());
    if (!scroll || !scroll->widget())
        return 0;
    const QMargins padding = layout()->contentsMargins();
    // The scroll bar's room is kept whether it shows or not, so a taller
    // tab does not push its last column out of sight.
    return scroll->widget()->minimumSizeHint().width() + padding.left() + padding.right()
           + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void LatheOffsetsPage::refreshWork()
{
    const bool chips = m_model.hasChannelChips();
    const int channel = m_model.shownWorkChannel();
    const bool dark = ui::isDarkView(this);
    const ui::AppPalette palette = ui::paletteOf(this);
    const QColor green = ui::qcolor(palette.positiveDeep());
    const QColor fill = ui::qcolor(palette.primary());
    m_workChips->setVisible(chips);
    for (int c = 0; c < 2; ++c)
        paintChip(m_workChannelChips[c], channel == c + 1, fill, dark);
    // The MCS display is offered with channel 1 only.
    m_mcsChip->setVisible(channel == 1);
    paintChip(m_mcsChip, m_state.mcsDisplay(), QColor(0xFFF97316), dark);
    const WorkOffsetTable& table = m_state.rig(channel).workOffsets;
    for (int i = 0; i < 6; ++i) {
        const bool active = table.activeIndex() == i;
        // While channel 1 shows MCS, that chip is lit and the active offset's chip here is not,
        // though its name in the table stays lit. Channel 2 has no MCS chip, so its active offset
        // is lit regardless.
        paintChip(m_activeChips[i], active && (channel == 2 || !m_state.mcsDisplay()), green, dark);
        paintChip(m_nameChips[i], active, green, dark);
    }
    m_workRows1->setVisible(channel == 1);
    m_workRows2->setVisible(channel == 2);
    // The name chips of the channel-2 rows follow the same table.
    int i = 0;
    // The chips come back in the order they were created, G54 first, so the counter matches the
    // index in the offset table.
    for (QPushButton* b : m_workRows2->findChildren<QPushButton*>(QStringLiteral("can2Name")))
        paintChip(b, m_state.rig(2).workOffsets.activeIndex() == i++, green, dark);
    // The hidden channel's entries follow as well, so they are already right when the channel is
    // switched.
    for (auto* set : {&m_workEntries, &m_workEntries2})
        for (auto& row : *set)
            for (auto* e : row)
                e->follow();
}

void LatheOffsetsPage::refreshTools()
{
    const bool chips = m_model.hasChannelChips();
    const int channel = m_model.shownToolChannel();
    const bool dark = ui::isDarkView(this);
    const ui::AppPalette palette = ui::paletteOf(this);
    m_toolChips->setVisible(chips);
    for (int c = 0; c < 2; ++c)
        paintChip(m_toolChannelChips[c], channel == c + 1, ui::qcolor(palette.primary()), dark);
    // Has to run before the loop below, which expects m_toolRows to belong to the shown channel.
    buildToolRows();
    Turret& turret = m_state.toolTable.turret(channel);
    const int current = turret.currentToolNumber();
    for (auto& r : m_toolRows) {
        // A position is empty when no tool in the turret carries its number. Its label is then
        // dimmed and its reset button hidden, and follow() disables its entries.
        const bool has = offsets::toolByNumber(turret, r.position) != nullptr;
        paintChip(r.label, r.position == current, ui::qcolor(palette.positiveDeep()), dark, !has);
        r.reset->setVisible(has);
        for (auto* e : r.entries)
            e->follow();
    }
}

void LatheOffsetsPage::applyColours()
{
    const bool dark = ui::isDarkView(this);
    const QString accent = ui::qcolor(ui::paletteOf(this).primary()).name();
    // The strings fill %1 to %9 in the order given, so inserting a colour shifts the numbers after
    // it. The border and side padding of QLineEdit are counted in kEntryChrome and must be changed
    // there too.
    setStyleSheet(
        QStringLiteral("QTabBar::tab { background: %7; color: %8; border: 1px solid %2; padding: 6px 12px; }"
                       "QTabBar::tab:selected { background: %1; color: %5; font-weight: 600;"
                       " border-bottom: 2px solid %9; }"
                       "#offsetsCard { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "#offsetsInfo { background: %3; border-radius: 8px; }"
                       "QLabel { color: %5; background: transparent; }"
                       "QLineEdit { border: 1px solid %2; border-radius: 4px; padding: 2px 4px;"
                       " background: %4; color: %5; }"
                       "QLineEdit:disabled { color: %6; }")
            .arg(QString::fromLatin1(dark ? "#1E293B" : "#FFFFFF"),
                 QString::fromLatin1(dark ? "#334155" : "#E2E8F0"),
                 QString::fromLatin1(dark ? "#1E3A5F" : "#E0F2FE"),
                 QString::fromLatin1(dark ? "#0F172A" : "#FFFFFF"),
                 QString::fromLatin1(dark ? "#F1F5F9" : "#0F172A"),
                 QString::fromLatin1(dark ? "#64748B" : "#94A3B8"),
                 QString::fromLatin1(dark ? "#0F172A" : "#F1F5F9"),
                 QString::fromLatin1(dark ? "#94A3B8" : "#475569"), accent));
}

void LatheOffsetsPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        queueRebuild();
}

void LatheOffsetsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown, the page has its style's padding: the columns are measured again.
    queueFit();
}

void LatheOffsetsPage::openGuide()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("workOffsetGuide"));
    dialog.setWindowTitle(text("lathe.workOffset_guideTitle"));
    auto* col = new QVBoxLayout(&dialog);
    auto* title = new QHBoxLayout;
    title->addWidget(new ui::AssetIcon(QStringLiteral("assets/icons/common/help_outline.svg"),
                                       QColor(0xFF2563EB), 22, &dialog));
    title->addSpacing(8);
    title->addWidget(ui::pixelLabel(text("lathe.workOffset_guideTitle"), 16, true, &dialog), 1);
    col->addLayout(title);
    auto* scroll = new QScrollArea(&dialog);
    // Lets the body take the width of the view, so that the wrapped texts reflow when the dialog
    // is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    bl->addWidget(ui::pixelLabel(text("lathe.workOffset_coordinateSystems"), 16, true, body));
    bl->addSpacing(12);
    auto* info = ui::pixelLabel(text("lathe.workOffset_systemInfo"), 13, false, body);
    info->setWordWrap(true);
    bl->addWidget(info);
    bl->addSpacing(12);
    auto* example = ui::pixelLabel(text("lathe.workOffset_typicalExample"), 13, true, body);
    example->setWordWrap(true);
    bl->addWidget(example);
    bl->addStretch(1);
    // Set once the body has its layout and labels; the scroll area then owns it, and it goes with
    // the dialog.
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(text("lathe.workOffset_close"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    col->addWidget(buttons);
    dialog.resize(460, 380);
    // Blocks here until the dialog is closed, but events still run, so queued rebuilds of the page
    // go on. The result is not used, so closing by button or by Escape comes to the same.
    dialog.exec();
}

}  // namespace dorvilex::lathe::offsets_screens
