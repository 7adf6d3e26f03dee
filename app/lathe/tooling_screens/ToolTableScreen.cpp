/*
 * Draws the tool table of a lathe channel as one row per turret station and opens a touch-off
 * panel under the row whose offsets are being measured. What is chosen, typed and measured lives
 * in m_view, and the tools live in the machine state; rebuild() throws the widgets away and draws
 * them again from those two. Handlers therefore change the state first and rebuild afterwards,
 * while notifications from the machine queue a rebuild. A measurement goes from the typed text
 * through parsing and the touch-off calculation to the stored tool, a scheduled save and a result
 * dialog. The tool editor is stacked over the list and removed when it closes.
 */
#include "app/lathe/tooling_screens/ToolTableScreen.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/tooling/TouchOff.h"
#include "app/lathe/tooling_screens/LatheToolEditor.h"
#include "app/lathe/tooling_screens/ToolListPdf.h"
#include "app/lathe/tooling_screens/ToolSketch.h"
#include "app/lathe/tooling_screens/ToolingPictures.h"
#include "app/lathe/tooling_screens/ToolingTexts.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/PixelFonts.h"
#include "app/ui/widgets/PlainScrollArea.h"
#include "app/ui/widgets/QueuedOnce.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace dorvilex::lathe::tooling_screens {
namespace {

// Looks up a translation by its full key. The key is read as Latin-1, so it has to stay plain
// ASCII.
QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }
QString qs(const std::string& s) { return QString::fromStdString(s); }
// Lengths are shown with three decimals throughout this screen: 12.5 reads "12.500".
QString fixed3(double v) { return qs(core::formatFixed(v, 3)); }

// toolTypeLabelKey gives the key without its group, so the "lathe." prefix is put in front here.
QString typeLabel(ToolType type) { return core::tr(QStringLiteral("lathe.") + qs(toolTypeLabelKey(type))); }

// Wrapped lines take their side from the page, not from the words: a Latin
// name in an Arabic page still starts on the right.
Qt::Alignment leading(const QWidget* page)
{
    // AlignAbsolute is what makes the chosen side stick: without it Qt mirrors left and right in a
    // right-to-left widget, and the AlignRight picked for an Arabic page would end up on the left.
    return (page->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute
           | Qt::AlignVCenter;
}

// Builds a flat button that shows a glyph instead of an icon. The glyph says nothing in words, so
// the tooltip carries the meaning, and the object name is what lookups use to find the button. The
// parent owns it; the caller still has to place it in a layout.
QToolButton* iconButton(const QString& glyph, const QString& tip, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(glyph);
    b->setToolTip(tip);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Marks the selected row, the open touch-off button and a measured step.
const QColor kSuccess(0x2E, 0x7D, 0x32);
// Used for deleting and for the toast about unusable input.
const QColor kError(0xC6, 0x28, 0x28);

}  // namespace

// Forgets the measuring progress and the typed values of the X, Z and Y steps. The shown channel,
// the selected row and the open panel are left alone, so the caller decides whether the panel
// stays.
void ToolTableState::resetTouchOff()
{
    xMeasured = zMeasured = yMeasured = false;
    firstYTouch.reset();
    xInput.clear();
    zInput.clear();
    yInput.clear();
}

// Builds the fixed frame once: the chip strip, the print button and the scroll area. rebuild()
// later changes just the contents of m_chips and m_rows, so both must exist before it is first
// called at the end.
ToolTableScreen::ToolTableScreen(LatheState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("toolTableScreen"));
    // The list and the editor share this stack. editTool() and closeEditor() cast layout() back to
    // QStackedLayout, so the screen's own layout must keep this type.
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_listPage = new QWidget(this);
    auto* v = new QVBoxLayout(m_listPage);
    v->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    m_chips = new QWidget(m_listPage);
    top->addWidget(m_chips, 1);
    auto* print = iconButton(QStringLiteral("🖨 PDF"), text("lathe.tt_printPdf"),
                             QStringLiteral("printPdf"), m_listPage);
    connect(print, &QToolButton::clicked, this, &ToolTableScreen::printList);
    top->addWidget(print);
    v->addLayout(top);
    auto* scroll = ui::plainScrollArea(m_listPage);
    auto* rows = new QWidget(scroll);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(rows);
    v->addWidget(scroll, 1);
    stack->addWidget(m_listPage);

    // The callbacks hold a guarded pointer, which turns null when the screen is destroyed, so a
    // late notification finds nothing to do instead of touching a dead widget.
    QPointer<ToolTableScreen> self = this;
    // Many notifications may arrive before the event loop runs again. The m_rebuildQueued flag
    // folds them into one rebuild, and rebuild() clears it so that the next change can queue
    // again.
    auto queue = [self] {
        if (self)
            ui::queueOnce(self, self->m_rebuildQueued, [screen = self.data()] { screen->rebuild(); });
    };
    // The machine's state changes with every step of a running program: only
    // what the rows show rebuilds them.
    m_sub = core::Subscription(m_state, [self, queue] {
        // Compares with the values kept by the last rebuild. An axis move leaves the triple equal
        // and costs no redraw; a change from T3 to T5 alters the middle number and queues one.
        if (self && self->shownMachine() != self->m_shownMachine)
            queue();
    });
    // A change in the tool table may touch names, types or offsets, which the triple above does
    // not cover, so it queues a rebuild without comparing.
    m_toolSub = core::Subscription(m_state.toolTable, queue);
    // Rows carry the theme's colours: a switch rebuilds them.
    new ui::ThemeFollower(this, queue);
    // The first fill runs directly, so the rows exist as soon as the constructor returns and
    // m_shownMachine holds real values for the comparison above.
    rebuild();
}

ToolTableScreen::~ToolTableScreen() = default;

// Colours and text sides are fixed when a row is built, so a new palette or layout direction needs
// new rows. The rebuild is put off so that the widgets are not replaced while the event is still
// being handled.
void ToolTableScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange)
        ui::runSoon(this, [this] { rebuild(); });
}

// Number of stations to list for the shown channel. The configured size is held between 0 and
// Turret::kMaxTools: a negative size gives an empty list and a too large one stops at the turret's
// limit.
int ToolTableScreen::positionCount() const
{
    const int n = m_state.rig(m_view.shownChannel).turretSize;
    return std::clamp(n, 0, Turret::kMaxTools);
}

// The part of the machine state that the rows depend on, packed so that two moments can be
// compared with one !=: whether the channel chips are shown, the current tool's number, and the
// number of stations. For example {0, 3, 8} is a single channel with T3 current and eight
// stations. Anything else from the machine state that a row comes to show has to be added here, or
// its changes will not redraw the list.
std::array<int, 3> ToolTableScreen::shownMachine() const
{
    // A sub-spindle brings up the chips even while the second turret is empty; tools on that
    // turret do so without a sub-spindle.
    const bool twoChannels = m_state.workholding().tailstockType() == TailstockType::subSpindle
                             || m_state.toolTable.turret(2).hasTools();
    return {twoChannels ? 1 : 0, currentNumber(), positionCount()};
}

// The two channels keep their current tool in different places: channel 2 in its own turret,
// channel 1 as the table's active tool.
int ToolTableScreen::currentNumber() const
{
    auto& table = m_state.toolTable;
    return m_view.shownChannel == 2 ? table.turret(2).currentToolNumber() : table.activeToolNumber();
}

// Replaces the chips and rows with new ones drawn from the present state. It may be called from a
// click on one of the widgets it replaces, so old widgets are retired and not deleted on the spot.
// After it returns, pointers to former rows, fields or buttons must no longer be used.
void ToolTableScreen::rebuild()
{
    // Cleared and recorded before anything is drawn, so a change that arrives from here on can
    // queue another rebuild and is compared with what this one shows.
    m_rebuildQueued = false;
    m_shownMachine = shownMachine();
    const bool dark = ui::isDarkView(this);
    // Texts follow the theme; a row's own marks set their colours over it.
    setStyleSheet(
        QStringLiteral("QLabel, QToolButton { color: %1; }").arg(ui::themeColors(dark).onSurface.name()));
    // Channel chips, only where a second turret is in use.
    delete m_chips->layout();
    // What goes is renamed at once: lookups by name find only the new widgets.
    auto retire = [](QWidget* w) {
        for (QObject* o : w->findChildren<QObject*>())
            o->setObjectName(QString());
        w->setObjectName(QString());
        w->hide();
        // Deferred because the widget may be the sender of the click that led here; deleting it at
        // once would pull it away while its signal is still being delivered. Until the event loop
        // deletes it, it stays hidden and nameless.
        w->deleteLater();
    };
    // Direct children are enough: retire() clears the names further down by itself, and deleting a
    // parent deletes its children.
    for (QWidget* w : m_chips->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        retire(w);
    const bool twoChannels = m_shownMachine[0] != 0;
    m_chips->setVisible(twoChannels);
    // A widget accepts one layout at a time, which is why the old one was deleted above before
    // this one is installed.
    auto* chipRow = new QHBoxLayout(m_chips);
    chipRow->setContentsMargins(4, 4, 4, 4);
    for (int channel : {1, 2}) {
        auto* chip = new QPushButton(
            (channel == 1 ? QStringLiteral("① ") : QStringLiteral("② "))
                + text(channel == 1 ? "lathe.toolTable_channel1" : "lathe.toolTable_channel2"),
            m_chips);
        chip->setObjectName(QStringLiteral("channelChip%1").arg(channel));
        const bool on = m_view.shownChannel == channel;
        chip->setStyleSheet(
            on ? QStringLiteral("QPushButton { background: #1565C0; color: white; font-weight: 700;"
                                " border-radius: 6px; padding: 6px; }")
               : QStringLiteral("QPushButton { border: 1px solid #90A4AE; border-radius: 6px;"
                                " padding: 6px; color: %1; background: transparent; }")
                     .arg(ui::themeColors(dark).onSurface.name()));
        connect(chip, &QPushButton::clicked, this, [this, channel] { chooseChannel(channel); });
        chipRow->addWidget(chip, 1);
    }

    // takeAt hands over the layout item, so it is deleted here, but a widget item does not own its
    // widget, which is retired separately. The stretch at the end has no widget, hence the check.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget())
            retire(w);
        delete item;
    }
    const Turret& turret = m_state.toolTable.turret(m_view.shownChannel);
    // Indexes the tools by number so that stations can be walked in order and the gaps seen. If a
    // number occurs twice the later tool wins, and a number beyond the station count gets no row:
    // with eight stations, T12 is not listed.
    std::map<int, const LatheTool*> byNumber;
    for (const LatheTool& t : turret.tools())
        byNumber[t.toolNumber] = &t;
    for (int position = 1; position <= positionCount(); ++position) {
        const auto it = byNumber.find(position);
        const LatheTool* tool = it == byNumber.end() ? nullptr : it->second;
        m_rows->addWidget(buildRow(position, tool, dark));
        // The panel goes right under its own row, and only where the station holds a tool. A
        // presetPosition that points to an emptied station thus shows no panel.
        if (tool && m_view.presetPosition == position)
            m_rows->addWidget(buildTouchOff(*tool, dark));
    }
    m_rows->addStretch(1);
    // Long names and captions give way in the narrow side page instead of widening it.
    for (QLabel* l : m_rows->parentWidget()->findChildren<QLabel*>())
        if (l->sizeHint().width() > 48)
            l->setMinimumWidth(48);
    // An explicit minimum width overrides the button's own minimum size hint: a button that would
    // like 140 pixels may shrink to 72, while one that needs 60 is left as it is.
    for (QPushButton* b : m_rows->parentWidget()->findChildren<QPushButton*>())
        if (b->sizeHint().width() > 72)
            b->setMinimumWidth(72);
}

// Builds the row of one station; a null tool means that the station is empty. An empty row has no
// buttons, and a tap on it opens the editor, whereas a filled row offers touch-off, delete and
// edit and is selected by a tap. The caller adds the result to the list.
QWidget* ToolTableScreen::buildRow(int position, const LatheTool* tool, bool dark)
{
    const bool current = tool && tool->toolNumber == currentNumber();
    const bool selected = m_view.selectedPosition == position;
    // The current tool's blue, lighter on the dark row so that it still reads.
    const QString currentBlue = dark ? QStringLiteral("#64B5F6") : QStringLiteral("#1565C0");
    auto* row = new QFrame(m_rows->parentWidget());
    row->setObjectName(QStringLiteral("toolRow%1").arg(position));
    row->setCursor(Qt::PointingHandCursor);
    // The selector names this very row, so the border and background do not spread to the labels
    // and buttons inside. The brace opened here is closed when the style is set below.
    QString style
        = QStringLiteral("#toolRow%1 { border-bottom: 1px solid rgba(128,128,128,0.3);").arg(position);
    // Selection wins over the current tool for the background. A row that is both still shows the
    // current tool by its blue badge, name and dot.
    if (selected)
        style += QStringLiteral(" border-left: 3px solid %1; background: rgba(46,125,50,0.12);")
                     .arg(kSuccess.name());
    else if (current)
        style += QStringLiteral(" background: %1;")
                     .arg(dark ? QStringLiteral("#12361A") : QStringLiteral("#DDEEDD"));
    row->setStyleSheet(style + QStringLiteral(" }"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(6, 4, 6, 4);
    auto* badge = ui::pixelLabel(positionLabel(position), 12, true, row);
    badge->setObjectName(QStringLiteral("positionBadge"));
    // Badge and picture have the same fixed size on filled and empty rows, so the texts line up
    // down the list.
    badge->setFixedSize(42, 42);
    badge->setAlignment(Qt::AlignCenter);
    if (current)
        badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(21,101,192,0.12);"
                                            " border: 1px solid %1; border-radius: 6px; }")
                                 .arg(currentBlue));
    h->addWidget(badge);
    auto* picture = new QLabel(row);
    picture->setFixedSize(42, 42);
    picture->setAlignment(Qt::AlignCenter);
    if (tool) {
        picture->setPixmap(
            toolPicture(*tool, 42, latheText(), devicePixelRatioF(), 1.0, ui::isDarkView(this)));
    } else {
        // The empty station's mark: a dash reads the same in every language.
        picture->setText(kEmptyStationMark);
        QFont f = picture->font();
        f.setPixelSize(10);
        f.setBold(true);
        picture->setFont(f);
        picture->setStyleSheet(QStringLiteral("color: #90A4AE;"));
    }
    h->addWidget(picture);
    auto* texts = new QVBoxLayout;
    if (!tool) {
        auto* empty = ui::pixelLabel(text("lathe.toolTable_emptySlot"), 13, false, row);
        QFont f = empty->font();
        f.setItalic(true);
        empty->setFont(f);
        texts->addWidget(empty);
    } else {
        // A tool without a name goes by its type, so the row has a title in any case.
        auto* name
            = ui::pixelLabel(tool->name.empty() ? typeLabel(tool->type) : qs(tool->name), 13, true, row);
        name->setObjectName(QStringLiteral("toolName"));
        // The whole name, on two lines if need be, above the row's buttons.
        name->setWordWrap(true);
        name->setAlignment(leading(this));
        if (current)
            name->setStyleSheet(QStringLiteral("color: %1;").arg(currentBlue));
        texts->addWidget(name);
    }
    h->addLayout(texts, 1);
    if (tool) {
        auto* under = new QHBoxLayout;
        under->setSpacing(2);
        auto* kind = ui::pixelLabel(typeLabel(tool->type), 11, false, row);
        kind->setObjectName(QStringLiteral("toolKind"));
        kind->setWordWrap(true);
        kind->setAlignment(leading(this));
        under->addWidget(kind, 1);
        texts->addLayout(under);
        auto* touch = iconButton(QStringLiteral("⌖"), text("lathe.tt_presetTooltip"),
                                 QStringLiteral("touchOff"), row);
        if (m_view.presetPosition == position)
            touch->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kSuccess.name()));
        auto* del = iconButton(QStringLiteral("🗑"), text("lathe.tt_freeSlot"),
                               QStringLiteral("deleteTool"), row);
        del->setStyleSheet(QStringLiteral("color: %1;").arg(kError.name()));
        auto* edit
            = iconButton(QStringLiteral("⚙"), text("lathe.tt_editTool"), QStringLiteral("editTool"), row);
        // The handlers keep the station number, not the tool pointer: the table may change between
        // building the row and the click, and each handler looks the tool up afresh.
        connect(touch, &QToolButton::clicked, this, [this, position] { toggleTouchOff(position); });
        connect(del, &QToolButton::clicked, this, [this, position] { deleteTool(position); });
        connect(edit, &QToolButton::clicked, this, [this, position] { editTool(position); });
        under->addWidget(touch);
        under->addWidget(del);
        under->addWidget(edit);
    }
    if (current) {
        auto* dot = ui::pixelLabel(QStringLiteral("●"), 10, false, row);
        dot->setStyleSheet(QStringLiteral("color: %1;").arg(currentBlue));
        h->addWidget(dot);
    }
    // A tap on the row itself (not on its buttons).
    row->installEventFilter(this);
    // eventFilter() recognises a row by this property and reads the station from it; a row without
    // it would not react to taps.
    row->setProperty("position", position);
    return row;
}

// Turns a mouse release on a row into a tap. The labels let mouse events pass up to the row, while
// the buttons take their own, so pressing delete does not also select the row. Objects without the
// "position" property go on to the base class.
bool ToolTableScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant position = watched->property("position");
        if (position.isValid()) {
            // This may rebuild the list and retire the watched row itself. The row outlives the
            // call because its deletion is deferred.
            tapRow(position.toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Builds the measuring panel for a tool: a head with picture and name, the X, Z and Y steps, the
// present offsets and the closing buttons. Border, captions and button states are read from m_view
// at this moment, so a change in measuring progress shows after a rebuild.
QWidget* ToolTableScreen::buildTouchOff(const LatheTool& rowTool, bool)
{
    const int number = rowTool.toolNumber;
    const LatheTool* found = m_state.toolTable.turret(m_view.shownChannel).toolByNumber(number);
    // Works on a copy, so the panel is drawn from one consistent set of values. If the lookup
    // finds nothing, the tool handed in by the row is used.
    const LatheTool tool = found ? *found : rowTool;
    // Chooses the way of measuring. With the work-zero frame, X and Z ask for a known dimension
    // and Y takes two touches; without it, X and Z ask for the value on the display and Y is typed
    // in. The measuring methods read the same flag, so captions and calculation agree.
    const bool reference = m_state.rig(1).workZeroFrame;
    const bool diametral = m_state.xIsDiametral();
    auto* box = new QFrame(m_rows->parentWidget());
    box->setObjectName(QStringLiteral("touchOffPanel"));
    box->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(box);

    auto* head = new QHBoxLayout;
    auto* picture = new QLabel(box);
    picture->setPixmap(toolPicture(tool, 60, latheText(), devicePixelRatioF(), 1.0, ui::isDarkView(this)));
    head->addWidget(picture);
    auto* names = new QVBoxLayout;
    auto* big = ui::pixelLabel(positionLabel(number), 22, true, box);
    big->setFont(ui::monoFont(22, true));
    names->addWidget(big);
    names->addWidget(
        ui::pixelLabel(tool.name.empty() ? typeLabel(tool.type) : qs(tool.name), 12, false, box));
    head->addLayout(names, 1);
    if (number == m_state.toolTable.activeToolNumber()) {
        head->addWidget(ui::pixelLabel(text("account.prem_attivo"), 11, true, box));
    } else {
        auto* select = new QPushButton(text("lathe.cadcam_toolSelect"), box);
        select->setObjectName(QStringLiteral("selectTool"));
        connect(select, &QPushButton::clicked, this, &ToolTableScreen::selectPresetTool);
        head->addWidget(select);
    }
    v->addLayout(head);
    v->addWidget(ui::pixelLabel(QStringLiteral("⌖ ") + text("lathe.tt_presetTitle"), 14, true, box));
    auto* intro = ui::pixelLabel(text("lathe.tt_presetIntro"), 12, false, box);
    intro->setWordWrap(true);
    v->addWidget(intro);

    // Draws the framed block of one axis and returns its inner layout, to which the caller adds
    // the input or the buttons. The border turns green once the step is measured.
    auto step = [&](char axis, const char* titleKey, const char* knownSteps, const char* droSteps,
                    bool measured) {
        auto* s = new QFrame(box);
        s->setObjectName(QStringLiteral("step%1").arg(QChar(axis)));
        s->setStyleSheet(QStringLiteral("#step%1 { border: 1px solid %2; border-radius: 6px; }")
                             .arg(QChar(axis))
                             .arg(measured ? kSuccess.name() : QStringLiteral("rgba(128,128,128,0.5)")));
        auto* sv = new QVBoxLayout(s);
        sv->addWidget(
            ui::pixelLabel(QString(QChar(axis)) + QStringLiteral("  ") + text(titleKey), 13, true, s));
        // Y has its own pair of instructions, chosen here, which is why its call passes empty
        // strings for the other two keys.
        const char* steps = axis == 'Y' ? (reference ? "lathe.tt_yStepsTwoTouch" : "lathe.tt_yStepsKnown")
                                        : (reference ? knownSteps : droSteps);
        auto* how = ui::pixelLabel(text(steps), 11, false, s);
        how->setWordWrap(true);
        // The step's picture beside its instructions.
        auto* beside = new QHBoxLayout;
        auto* picture = new QLabel(s);
        picture->setObjectName(QStringLiteral("touchOffPicture"));
        picture->setPixmap(toolingPicture(QStringLiteral("origine%1.png").arg(QChar(axis)), QSize(96, 62),
                                          ui::isDarkView(this), devicePixelRatioF()));
        picture->setAlignment(Qt::AlignTop);
        beside->addWidget(picture, 0, Qt::AlignTop);
        beside->addWidget(how, 1);
        sv->addLayout(beside);
        v->addWidget(s);
        return sv;
    };
    // Adds caption, field, unit and measuring button to a step's layout. The value comes from
    // m_view, since the field itself is replaced on each rebuild and would otherwise lose what was
    // typed.
    auto input
        = [&](QVBoxLayout* sv, char axis, const QString& caption, const QString& value, const char* pattern,
              const QString& hint, bool measured, const char* measureKey, void (ToolTableScreen::*action)()) {
              // The caption on a line of its own, so that the narrow side page keeps the field.
              auto* title = ui::pixelLabel(caption, 12, false, box);
              title->setWordWrap(true);
              sv->addWidget(title);
              auto* row = new QHBoxLayout;
              auto* edit = new QLineEdit(value, box);
              edit->setObjectName(QStringLiteral("input%1").arg(QChar(axis)));
              edit->setPlaceholderText(hint);
              edit->setFixedHeight(36);
              edit->setMinimumWidth(80);
              edit->setMaximumWidth(150);
              // Numbers keep their left-to-right order, also on a right-to-left page.
              edit->setLayoutDirection(Qt::LeftToRight);
              // Limits which characters can be typed, not whether they form a number: "1.2.3"
              // matches the pattern, and parsing decides when the button is pressed. X takes no
              // minus sign, Z and Y do.
              edit->setValidator(
                  new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), edit));
              row->addWidget(edit);
              row->addWidget(ui::pixelLabel(QStringLiteral("mm"), 12, false, box));
              auto* go = new QPushButton(measured ? QStringLiteral("✓ ") + text("lathe.tt_measured")
                                                  : QStringLiteral("⌖ ") + text(measureKey),
                                         box);
              go->setObjectName(QStringLiteral("measure%1").arg(QChar(axis)));
              row->addWidget(go, 1);
              sv->addLayout(row);
              // textEdited reports the user's typing and not text set by the program, so filling
              // the field during a rebuild does not count as a new entry.
              connect(edit, &QLineEdit::textEdited, this,
                      [this, axis](const QString& t) { setTouchOffInput(axis, t); });
              connect(go, &QPushButton::clicked, this, action);
          };
    auto* xs = step('X', "lathe.tt_measureX", "lathe.tt_xStepsKnown", "lathe.tt_xStepsDro", m_view.xMeasured);
    input(xs, 'X', reference ? text("lathe.tt_knownDiam") : QStringLiteral("X (DRO):"), m_view.xInput,
          "[0-9.,]*", QStringLiteral("40.000"), m_view.xMeasured, "lathe.tt_measureXCaps",
          &ToolTableScreen::measureX);
    // The preview belongs to display mode, and nothing is added when the function gives no text
    // for the present entry.
    if (!reference)
        if (const auto preview = tooling::touchOffPreviewX(m_view.xInput.toStdString(), diametral))
            xs->addWidget(ui::pixelLabel(qs(*preview), 11, false, box));
    auto* zs = step('Z', "lathe.tt_measureZ", "lathe.tt_zStepsKnown", "lathe.tt_zStepsDro", m_view.zMeasured);
    input(zs, 'Z', reference ? text("lathe.tt_knownZ") : QStringLiteral("Z (DRO):"), m_view.zInput,
          "[-0-9.,]*", QStringLiteral("0.000"), m_view.zMeasured, "lathe.tt_measureZCaps",
          &ToolTableScreen::measureZ);
    if (!reference)
        if (const auto preview = tooling::touchOffPreviewZ(m_view.zInput.toStdString()))
            zs->addWidget(ui::pixelLabel(qs(*preview), 11, false, box));
    auto* ys = step('Y', "lathe.tt_measureY", "", "", m_view.yMeasured);
    if (reference) {
        auto* row = new QHBoxLayout;
        // The two buttons follow the stored first touch. Before it, the first is enabled and the
        // second is not; after it, the two swap, and the reading appears with an undo button. Once
        // the second touch is taken the reading is cleared, so a new pair can be started.
        if (m_view.firstYTouch) {
            row->addWidget(
                ui::pixelLabel(QStringLiteral("Y₁ = ") + fixed3(*m_view.firstYTouch), 12, false, box));
            auto* undo = iconButton(QStringLiteral("↶"), text("lathe.tt_undoTouch1"),
                                    QStringLiteral("undoTouch1"), box);
            connect(undo, &QToolButton::clicked, this, &ToolTableScreen::undoFirstTouchY);
            row->addWidget(undo);
        }
        auto* first = new QPushButton(m_view.firstYTouch ? QStringLiteral("✓ ") + text("lathe.tt_touch1Done")
                                                         : text("lathe.tt_touch1"),
                                      box);
        first->setObjectName(QStringLiteral("touch1"));
        first->setEnabled(!m_view.firstYTouch);
        connect(first, &QPushButton::clicked, this, &ToolTableScreen::firstTouchY);
        auto* second
            = new QPushButton(m_view.yMeasured ? text("lathe.tt_measured") : text("lathe.tt_touch2"), box);
        second->setObjectName(QStringLiteral("touch2"));
        second->setEnabled(m_view.firstYTouch.has_value());
        connect(second, &QPushButton::clicked, this, &ToolTableScreen::secondTouchY);
        row->addWidget(first, 1);
        row->addWidget(second, 1);
        ys->addLayout(row);
    } else {
        input(ys, 'Y', text("lathe.tt_knownY"), m_view.yInput, "[-0-9.,]*", QStringLiteral("0.000"),
              m_view.yMeasured, "lathe.tt_measureYCaps", &ToolTableScreen::measureY);
    }

    v->addWidget(ui::pixelLabel(text("lathe.tt_currentOffsets"), 12, true, box));
    auto* chips = new QHBoxLayout;
    // X and Z show the total length, base geometry plus offset: 50.000 with an offset of 0.250
    // reads 50.250. The nose radius and tip number are shown as stored.
    const std::pair<QString, QString> values[]
        = {{QStringLiteral("X"), fixed3(tool.baseGeometryX + tool.offsetX)},
           {QStringLiteral("Z"), fixed3(tool.baseGeometryZ + tool.offsetZ)},
           {QStringLiteral("R"), fixed3(tool.noseRadius)},
           {QStringLiteral("TIP"), QString::number(static_cast<int>(tool.tip))}};
    for (const auto& [name, value] : values) {
        auto* chip = ui::pixelLabel(name + QStringLiteral("  ") + value, 12, true, box);
        chip->setObjectName(QStringLiteral("offsetChip") + name);
        chip->setFont(ui::monoFont(12, true));
        chip->setStyleSheet(
            QStringLiteral("QLabel { border: 1px solid rgba(128,128,128,0.5); border-radius: 4px;"
                           " padding: 4px; }"));
        chips->addWidget(chip, 1);
    }
    v->addLayout(chips);
    auto* full = new QPushButton(text("lathe.tt_editFullGeometry"), box);
    // Keeps the number by value, because the local tool copy is gone by the time of the click.
    connect(full, &QPushButton::clicked, this, [this, number] { editTool(number); });
    v->addWidget(full);
    auto* close = new QPushButton(text("lathe.tt_closePreset"), box);
    close->setObjectName(QStringLiteral("closePreset"));
    // Closing drops the typed values and an unfinished first Y touch; offsets already recorded
    // stay in the tool table.
    connect(close, &QPushButton::clicked, this, [this] {
        m_view.presetPosition.reset();
        m_view.resetTouchOff();
        rebuild();
    });
    v->addWidget(close);
    return box;
}

// Shows another turret. A value other than 2 counts as channel 1. The selection is dropped because
// the same position number means a different tool on the other turret.
void ToolTableScreen::chooseChannel(int channel)
{
    m_view.shownChannel = channel == 2 ? 2 : 1;
    m_view.selectedPosition.reset();
    rebuild();
}

// On an empty station a tap goes straight to the editor, as there is nothing to select; on a
// filled one it selects the row or clears the selection.
void ToolTableScreen::tapRow(int position)
{
    if (!m_state.toolTable.turret(m_view.shownChannel).toolByNumber(position)) {
        editTool(position);
        return;
    }
    toggleRow(m_view.selectedPosition, position);
}

void ToolTableScreen::toggleTouchOff(int position) { toggleRow(m_view.presetPosition, position); }

// Shared by the selected row and the open panel, passed as a reference to the field concerned.
// Choosing the same position again clears it: 4 then 4 leaves none, 4 then 6 leaves 6. Either way
// the measuring entries are dropped, so a value typed for one tool cannot be recorded for the
// next.
void ToolTableScreen::toggleRow(std::optional<int>& chosen, int position)
{
    if (chosen == position)
        chosen.reset();
    else
        chosen = position;
    m_view.resetTouchOff();
    rebuild();
}

// Opens the editor over the list for a station of the shown channel. An empty station passes no
// tool, and a filled one passes a copy of its tool.
void ToolTableScreen::editTool(int position)
{
    // One editor at a time: a second request while one is open is ignored, so its unsaved entries
    // are not covered by another.
    if (m_editor)
        return;
    const LatheTool* tool = m_state.toolTable.turret(m_view.shownChannel).toolByNumber(position);
    m_editor = new LatheToolEditor(m_state, position, m_view.shownChannel,
                                   tool ? std::optional<LatheTool>(*tool) : std::nullopt, this);
    auto* stack = static_cast<QStackedLayout*>(layout());
    stack->addWidget(m_editor);
    stack->setCurrentWidget(m_editor);
    connect(m_editor, &LatheToolEditor::closed, this, &ToolTableScreen::closeEditor);
}

// Brings the list back and lets the editor go. The rows are redrawn right away when the editor
// reports a change.
void ToolTableScreen::closeEditor(bool changed)
{
    if (m_editor) {
        m_editor->hide();
        // The call comes from the editor's own closed signal, so it must survive until that signal
        // has returned. Clearing the pointer lets editTool() open a new one.
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_listPage);
    if (changed)
        rebuild();
}

// Asks before freeing a station. open() returns at once, so nothing has been removed when this
// method ends; the removal happens in the accepted handler. The dialog deletes itself after
// closing.
void ToolTableScreen::deleteTool(int position)
{
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("deleteToolDialog"));
    dialog->setWindowTitle(text("lathe.toolTable_deleteTitle"));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(ui::pixelLabel(text("lathe.toolTable_deleteTitle"), 16, true, dialog));
    auto* message = ui::pixelLabel(core::tr(QStringLiteral("lathe.toolTable_deleteConfirm"),
                                            {{QStringLiteral("label"), positionLabel(position)}}),
                                   13, false, dialog);
    message->setWordWrap(true);
    v->addWidget(message);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(text("lathe.toolTable_cancel"), QDialogButtonBox::RejectRole);
    auto* remove = buttons->addButton(text("lathe.toolTable_delete"), QDialogButtonBox::AcceptRole);
    remove->setObjectName(QStringLiteral("confirmDelete"));
    remove->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kError.name()));
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this, dialog, position] {
        confirmDelete(position);
        dialog->accept();
    });
    m_dialog = dialog;
    dialog->open();
}

// Each turret has its own removal call. The selection is cleared as well, so the emptied row is
// not drawn as selected.
void ToolTableScreen::confirmDelete(int position)
{
    if (m_view.shownChannel == 2)
        m_state.toolTable.removeTool2(position);
    else
        m_state.toolTable.removeTool1(position);
    m_view.selectedPosition.reset();
    rebuild();
}

void ToolTableScreen::printList()
{
    // Either name may be missing and then counts as empty, but the space between them stays.
    const std::string machine = m_state.brandName().value_or("") + " " + m_state.controlName().value_or("");
    openToolListPrintDialog(this, m_view.shownChannel, machine,
                            m_state.toolTable.turret(m_view.shownChannel).tools());
}

// Stores what is typed for an axis; a letter other than X or Z means Y. A new value no longer
// matches the recorded offset, so the step loses its measured mark.
void ToolTableScreen::setTouchOffInput(char axis, const QString& value)
{
    bool* measured = axis == 'X' ? &m_view.xMeasured : axis == 'Z' ? &m_view.zMeasured : &m_view.yMeasured;
    (axis == 'X' ? m_view.xInput : axis == 'Z' ? m_view.zInput : m_view.yInput) = value;
    // The old mark is remembered because a redraw is needed just when it disappears. During
    // ordinary typing the list is not rebuilt, which would replace the field under the user's
    // cursor.
    const bool was = *measured;
    *measured = false;
    if (was)
        rebuild();
}

void ToolTableScreen::toast(const QString& message)
{
    ui::showTopToast(this, message, kError.rgba(), std::nullopt, core::Milliseconds(4000));
}

// Writes a changed copy of the tool back into the shown channel and schedules a save. The changes
// name just the measured offset. After the call the tool reference may no longer be valid, so
// callers take what they need from it beforehand.
void ToolTableScreen::storeOffsets(const LatheTool& tool, const LatheToolChanges& changes)
{
    m_state.toolTable.setTool(m_view.shownChannel, tool.toolNumber, tool.copyWith(changes));
    m_state.saving.scheduleSave();
}

// The tool whose panel is open, or null if no panel is open or its station has been emptied since.
// The pointer leads into the turret, so it should be used at once and not kept across a change of
// the table.
const LatheTool* ToolTableScreen::presetTool() const
{
    if (!m_view.presetPosition)
        return nullptr;
    return m_state.toolTable.turret(m_view.shownChannel).toolByNumber(*m_view.presetPosition);
}

// Common start of the Z and typed Y measurements: finds the tool and parses the text. A missing
// tool ends it silently, as there is nothing to measure; text that is not a number brings up the
// given request as a toast.
std::optional<ToolTableScreen::TouchEntry> ToolTableScreen::presetTouch(const QString& input,
                                                                        const char* askKey)
{
    const LatheTool* tool = presetTool();
    if (!tool)
        return std::nullopt;
    const auto value = tooling::parseTouchOffInput(input.toStdString());
    if (!value) {
        toast(text(askKey));
        return std::nullopt;
    }
    return TouchEntry{tool, *value};
}

// Common end of the X, Z and typed Y measurements: store, mark, show.
void ToolTableScreen::recordTouch(const LatheTool& tool, const LatheToolChanges& changes, bool& measured,
                                  char axis)
{
    // The stored tool may be replaced: its number is taken first.
    const int number = tool.toolNumber;
    storeOffsets(tool, changes);
    // Set before showResult(), whose rebuild draws the green border and the tick from this flag.
    measured = true;
    showResult(axis, number);
}

// Computes the X offset from the typed value, the tool's base geometry and the present X position
// of the shown channel. It does not use presetTouch() because the calculation itself can also give
// no result; unreadable text and a failed calculation lead to the same toast, worded for the way
// of measuring.
void ToolTableScreen::measureX()
{
    const LatheTool* tool = presetTool();
    if (!tool)
        return;
    const bool reference = m_state.rig(1).workZeroFrame;
    const auto x = tooling::parseTouchOffInput(m_view.xInput.toStdString());
    const auto offset = x ? tooling::touchOffX(reference ? tooling::TouchOffMode::reference
                                                         : tooling::TouchOffMode::display,
                                               *x, m_state.xIsDiametral(), tool->baseGeometryX,
                                               m_state.toolPosition(m_view.shownChannel).x)
                          : std::nullopt;
    if (!offset) {
        toast(text(reference ? "lathe.tt_enterKnownDiam" : "lathe.tt_enterDroX"));
        return;
    }
    recordTouch(*tool, {.offsetX = *offset}, m_view.xMeasured, 'X');
}

// Like X, but the calculation also takes in the shown channel's zLongOffset and yields a plain
// number, so the text is the one input that can be refused.
void ToolTableScreen::measureZ()
{
    const auto z = presetTouch(m_view.zInput, "lathe.tt_enterDroZ");
    if (!z)
        return;
    const bool reference = m_state.rig(1).workZeroFrame;
    const ChannelRig& rig = m_state.rig(m_view.shownChannel);
    const double offset = tooling::touchOffZ(
        reference ? tooling::TouchOffMode::reference : tooling::TouchOffMode::display, z->value,
        z->tool->baseGeometryZ, m_state.toolPosition(m_view.shownChannel).z, rig.zLongOffset);
    recordTouch(*z->tool, {.offsetZ = offset}, m_view.zMeasured, 'Z');
}

// The typed Y value becomes the offset as it is, with no position or base geometry involved:
// entering 1.5 stores 1.5.
void ToolTableScreen::measureY()
{
    if (const auto y = presetTouch(m_view.yInput, "lathe.tt_enterKnownY"))
        recordTouch(*y->tool, {.offsetY = y->value}, m_view.yMeasured, 'Y');
}

// Remembers the present Y position as the first of two touches. An earlier result loses its mark,
// since a new measurement has begun.
void ToolTableScreen::firstTouchY()
{
    m_view.firstYTouch = m_state.toolPosition(m_view.shownChannel).y;
    m_view.yMeasured = false;
    rebuild();
}

void ToolTableScreen::undoFirstTouchY()
{
    m_view.firstYTouch.reset();
    rebuild();
}

// Completes the two-touch measurement from the remembered reading and the present Y position.
// Without a first touch or a tool nothing happens.
void ToolTableScreen::secondTouchY()
{
    const LatheTool* tool = presetTool();
    if (!m_view.firstYTouch || !tool)
        return;
    const double offset
        = tooling::twoTouchY(*m_view.firstYTouch, m_state.toolPosition(m_view.shownChannel).y);
    // Taken before storing, which may replace the tool that the pointer leads to.
    const int number = tool->toolNumber;
    storeOffsets(*tool, {.offsetY = offset});
    m_state.notifyOrDefer();
    // Both are set before showResult() rebuilds, so the panel comes back with the step marked as
    // measured and the first button ready for a new pair.
    m_view.firstYTouch.reset();
    m_view.yMeasured = true;
    showResult('Y', number);
}

// Makes the panel's tool the machine's selected one, then redraws so that the head and the rows
// reflect it.
void ToolTableScreen::selectPresetTool()
{
    if (m_view.presetPosition)
        m_state.tooling.selectTool(*m_view.presetPosition);
    rebuild();
}

// Redraws the panel and confirms the stored value in a dialog. The tool is looked up again by
// number, so the dialog shows what the table now holds; if the tool is gone, no dialog appears.
void ToolTableScreen::showResult(char axis, int number)
{
    rebuild();
    const LatheTool* tool = m_state.toolTable.turret(m_view.shownChannel).toolByNumber(number);
    if (!tool)
        return;
    QString line;
    // The total length, as on the offset chips, with twice its value given as a diameter: 50 +
    // 0.25 reads "LX = 50.250 mm  (Ø 100.500)". Z is a total too, while Y is the bare offset.
    const double lx = tool->baseGeometryX + tool->offsetX;
    if (axis == 'X')
        line = QStringLiteral("LX = ") + fixed3(lx) + QStringLiteral(" mm  (Ø ") + fixed3(2 * lx)
               + QStringLiteral(")");
    else if (axis == 'Z')
        line = QStringLiteral("LZ = ") + fixed3(tool->baseGeometryZ + tool->offsetZ) + QStringLiteral(" mm");
    else
        line = QStringLiteral("LY = ") + fixed3(tool->offsetY) + QStringLiteral(" mm");
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("touchOffResult"));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(ui::pixelLabel(
        QStringLiteral("✓ ")
            + core::tr(QStringLiteral("lathe.tt_zeroDone"), {{QStringLiteral("axis"), QString(QChar(axis))}}),
        15, true, dialog));
    auto* body = ui::pixelLabel(positionLabel(number) + QStringLiteral(" — ") + line + QStringLiteral("\n")
                                    + text("lathe.tt_offsetSaved"),
                                13, false, dialog);
    body->setObjectName(QStringLiteral("resultText"));
    body->setFont(ui::monoFont(13, false));
    v->addWidget(body);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    v->addWidget(ok);
    m_dialog = dialog;
    dialog->open();
}

}  // namespace dorvilex::lathe::tooling_screens
