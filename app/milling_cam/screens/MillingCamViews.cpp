/*
 * Builds the small widgets and texts of the milling CAM screens: the control tile, the operation
 * picker, two kinds of layer row and the sheet that shows a generated program. A row reads its
 * layer only while it is constructed, so a changed layer shows once the row is built anew. What
 * the user does goes out through the callbacks handed to the constructor, and an empty callback is
 * skipped. Both kinds of row draw their icon and measures with the same free helpers, so a layer
 * reads alike in either.
 */
#include "app/milling_cam/screens/MillingCamViews.h"

#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/share/ShareFile.h"
#include "app/ui/widgets/AppTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <array>
#include <cmath>

namespace dorvilex::milling_cam {

namespace {

QString fixed(double v, int decimals) { return QString::fromStdString(core::formatFixed(v, decimals)); }

// Writes a colour for a style sheet, since QColor::name() alone would drop the alpha: 1E88E5 at
// 0.12 gives "rgba(30,136,229,0.12)". QString::arg puts a point in the number whatever the locale,
// which the style sheet's commas depend on.
QString rgba(const QColor& c, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// Sized in pixels, as the style sheets here are, so the text keeps its proportion to the labels
// around it.
QFont monoFont(int px)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(px);
    return f;
}

// The picker's entries in the order they are listed. OperationPicker turns a combo index back into
// an operation through this array and also selects by the enumerator's number, so a new operation
// has to keep both orders equal.
constexpr std::array<MillingOperation, 4> operations{MillingOperation::contour, MillingOperation::pocket,
                                                     MillingOperation::drill, MillingOperation::engrave};

// The layer's measures under its name, in grey at `pixelSize`; none when
// the layer has none.
QLabel* summaryLabel(const QString& summary, int pixelSize, QWidget* row)
{
    // Callers have to test the result: with null they add nothing to the layout, and the name then
    // stands alone in its row.
    if (summary.isEmpty())
        return nullptr;
    auto* size = new QLabel(summary, row);
    size->setObjectName(QStringLiteral("layerSummary"));
    size->setTextFormat(Qt::PlainText);
    // Sizes read left to right but sit on the name's side.
    size->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                       | (row->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    size->setStyleSheet(QStringLiteral("font-size: %1px; color: #9E9E9E;").arg(pixelSize));
    return size;
}

}  // namespace

// Gives one short text per kind of layer, or an empty one when the layer lacks the points or the
// radius its kind needs; summaryLabel then makes no label. Each case checks its data before it
// reads it, because an unfinished layer may have fewer points than its type suggests.
QString layerMeasureSummary(const MillingCamLayer& layer, const core::Services& services)
{
    const auto& p = layer.mc;
    // Distance between the first two points, (10, 10) to (40, 50) giving 50. It indexes without a
    // check, so call it only after p.size() >= 2 has been tested.
    const auto length = [&] { return std::hypot(p[1].u - p[0].u, p[1].v - p[0].v); };
    const QString z = fixed(layer.depthZ, 1);
    switch (layer.type) {
    case LayerType::line:
        if (p.size() >= 2)
            return QStringLiteral("L ") + fixed(length(), 2) + QStringLiteral(" mm");
        break;
    case LayerType::arc:
        if (layer.arcRadius)
            return QStringLiteral("R ") + fixed(*layer.arcRadius, 2) + QStringLiteral(" mm");
        break;
    case LayerType::circle:
        // The layer holds the radius, but a circle is shown by its diameter: radius 12.5 at depth
        // 5 reads "Ø 25.00 mm · Z5.0".
        if (layer.arcRadius)
            return QStringLiteral("Ø ") + fixed(2.0 * *layer.arcRadius, 2) + QStringLiteral(" mm · Z") + z;
        break;
    case LayerType::rectangle:
        // The width comes from points 0 and 1, the height from points 0 and 3, so the corners have
        // to run around the rectangle. With (0, 0), (60, 0), (60, 40), (0, 40) and depth 5 the
        // text is "60.0×40.0 mm · Z5.0". The absolute values let it be drawn in any direction.
        if (p.size() >= 4)
            return fixed(std::abs(p[1].u - p[0].u), 1) + QStringLiteral("×")
                   + fixed(std::abs(p[3].v - p[0].v), 1) + QStringLiteral(" mm · Z") + z;
        break;
    case LayerType::polygon:
        // A polygon is described by its number of points, one for each side, so six points give n
        // = 6. The wording comes from the translation, unlike the other cases, which use only
        // symbols and units.
        return services.tr(QStringLiteral("fresa.lt_sides"),
                           {{QStringLiteral("n"), static_cast<int>(p.size())}, {QStringLiteral("z"), z}});
    case LayerType::slot:
        // The length is measured between the slot's two points, without the round ends: points 50
        // apart with radius 5 read "L 50.0 · R 5.0 mm".
        if (p.size() >= 2 && layer.arcRadius)
            return QStringLiteral("L ") + fixed(length(), 1) + QStringLiteral(" · R ")
                   + fixed(*layer.arcRadius, 1) + QStringLiteral(" mm");
        break;
    }
    // Reached by each case that broke off for want of data.
    return {};
}

// One colour per operation, used by the picker for its entries and its frame. The switch has no
// default, so a compiler that checks enum switches can point out an operation added without a
// colour; the grey at the end serves values outside the enumerators.
QColor operationColor(MillingOperation op)
{
    switch (op) {
    case MillingOperation::contour:
        return QColor(0x1E, 0x88, 0xE5);
    case MillingOperation::pocket:
        return QColor(0x43, 0xA0, 0x47);
    case MillingOperation::drill:
        return QColor(0xE5, 0x39, 0x35);
    case MillingOperation::engrave:
        return QColor(0x8E, 0x24, 0xAA);
    }
    return QColor(0x9E, 0x9E, 0x9E);
}

// The translation key is built from the operation's name, so a new operation, or a renamed one,
// needs a matching "fresa.op_" text.
QString operationLabel(MillingOperation op, const core::Services& services)
{
    return services.tr(QStringLiteral("fresa.op_") + QString::fromUtf8(milling_cad::operationName(op)));
}

// The name is the SVG's file name without its ending, in the icons/milling_cam folder. Callers
// pass their widget's devicePixelRatioF() as the ratio, so that the picture stays sharp on dense
// screens.
QPixmap camIcon(const char* name, const QColor& color, int size, qreal ratio)
{
    return ui::renderSvg(QStringLiteral("icons/milling_cam/%1.svg").arg(QString::fromUtf8(name)), color, size,
                         ratio);
}

QPixmap layerTypeIcon(LayerType type, const QColor& color, int size, qreal ratio)
{
    // Kept in a local variable because camIcon takes a bare pointer, which has to stay valid
    // during the call. The prefix ties each layer type to an SVG named "type_" and the type's
    // name.
    const std::string name = "type_" + std::string(milling_cad::layerTypeName(type));
    return camIcon(name.c_str(), color, size, ratio);
}

// Counts line breaks and adds one for the text after the last: "a\nb" gives 2, and so does "a\n",
// whose last line is empty. An empty program counts as one line. This agrees with the lines a
// plain text editor shows.
int programLineCount(const QString& program)
{
    return static_cast<int>(program.count(QLatin1Char('\n'))) + 1;
}

// --- ControlChoiceTile ---------------------------------------------------------------

ControlChoiceTile::ControlChoiceTile(const core::Services& services, const ControlChoice& choice,
                                     bool selected, bool dark, std::function<void()> tap, QWidget* parent)
    : QFrame(parent), m_selected(selected), m_tap(choice.available ? std::move(tap) : nullptr)
{
    // An unavailable choice has already lost its callback in the initialiser list, so from here on
    // an empty m_tap means that the tile cannot be tapped, and both the cursor and click() go by
    // it.
    setObjectName(QStringLiteral("controlTile_") + choice.id);
    setCursor(m_tap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(2);
    auto* title = new QLabel(choice.title, this);
    title->setTextFormat(Qt::PlainText);
    // An unavailable choice shows the "coming soon" text in place of its own subtitle.
    m_subtitle = new QLabel(
        choice.available ? choice.subtitle : services.tr(QStringLiteral("threading.comingSoon")), this);
    m_subtitle->setObjectName(QStringLiteral("controlTileSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    col->addWidget(title);
    col->addWidget(m_subtitle);
    const QString textColour = dark ? QStringLiteral("#E6E6E6") : QStringLiteral("#212121");
    QString fill, border, titleColour, subColour;
    // Only an available choice is drawn as selected. One that is selected but unavailable falls to
    // the plain look with a grey title, so that it does not seem to be in use.
    if (selected && choice.available) {
        fill = QStringLiteral("#2196F3");
        border = QStringLiteral("#2196F3");
        titleColour = QStringLiteral("white");
        subColour = QStringLiteral("rgba(255,255,255,0.7)");
    } else {
        fill = dark ? QStringLiteral("#2A2D3E") : QStringLiteral("#F1F3F6");
        border = dark ? QStringLiteral("#3A3D50") : QStringLiteral("#D7DCE2");
        titleColour = choice.available ? textColour : QStringLiteral("#9E9E9E");
        subColour = QStringLiteral("#9E9E9E");
    }
    // The object name in the selector keeps this frame and fill on the tile itself. QLabel is a
    // QFrame too, so a rule for every QFrame would also draw a border around the two labels
    // inside.
    setStyleSheet(QStringLiteral("ControlChoiceTile, QFrame#%1 { background: %2; border: 1px solid %3;"
                                 " border-radius: 10px; }")
                      .arg(objectName(), fill, border));
    title->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px; font-weight: 600; background: transparent; border: none;")
            .arg(titleColour));
    m_subtitle->setStyleSheet(
        QStringLiteral("color: %1; font-size: 10px; background: transparent; border: none;").arg(subColour));
}

QString ControlChoiceTile::subtitleText() const { return m_subtitle->text(); }

// Does what a tap does, without a mouse event; mouseReleaseEvent ends here as well. Without a
// callback nothing happens.
void ControlChoiceTile::click()
{
    if (m_tap)
        m_tap();
}

// The tap counts on release and only inside the tile, so a press can still be taken back by
// dragging away. The callback comes last because it may lead to the tile being replaced, and
// nothing here touches the tile after it.
void ControlChoiceTile::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

// --- OperationPicker -----------------------------------------------------------------

OperationPicker::OperationPicker(const core::Services& services, MillingOperation op, bool dark,
                                 std::function<void(MillingOperation)> changed, QWidget* parent)
    : QWidget(parent), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("operationPicker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("operationCombo"));
    for (std::size_t i = 0; i < operations.size(); ++i) {
        // The operation's number goes along as item data, so the entry can be identified apart
        // from its translated label.
        m_combo->addItem(operationLabel(operations[i], services), static_cast<int>(operations[i]));
        m_combo->setItemData(static_cast<int>(i), operationColor(operations[i]), Qt::ForegroundRole);
    }
    // Uses the enumerator's number as the index, which picks the right entry only while the
    // enumerators count from 0 in the order of `operations`.
    m_combo->setCurrentIndex(static_cast<int>(op));
    const QColor c = operationColor(op);
    // The frame takes the colour of the operation given to the constructor: full for the text, 12
    // % for the fill and 40 % for the border. The drop-down list gets a solid background of its
    // own, and its entries keep the colours set above.
    m_combo->setStyleSheet(
        QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                       " padding: 2px 8px; font-size: 12px; font-weight: 600; }"
                       " QComboBox QAbstractItemView { background: %4; font-size: 12px; font-weight: 600; }")
            .arg(c.name(), rgba(c, 0.12), rgba(c, 0.40),
                 dark ? QStringLiteral("#23243A") : QStringLiteral("white")));
    // `activated` also fires for the item already shown: picking it again
    // still reports it.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        // The range check guards the array access below, as Qt uses -1 for no item.
        if (index >= 0 && index < static_cast<int>(operations.size()))
            pick(operations[static_cast<std::size_t>(index)]);
    });
    row->addWidget(m_combo);
}

// Reports the operation without changing the combo box, so a caller in code gets the same callback
// as a choice from the list.
void OperationPicker::pick(MillingOperation op)
{
    if (m_changed)
        m_changed(op);
}

// --- LayerOperationRow ---------------------------------------------------------------

LayerOperationRow::LayerOperationRow(const core::Services& services, const MillingCamLayer& layer,
                                     MillingOperation shown, bool isLast, bool dark,
                                     std::function<void(MillingOperation)> changed, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("layerOperationRow"));
    // Carries the layer's id on the widget, so a row can be matched to its layer without relying
    // on its position or its name.
    setProperty("layerId", QString::fromStdString(layer.id));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(12, 8, 12, 8);
    auto* icon = new QLabel(this);
    icon->setPixmap(layerTypeIcon(layer.type, QColor::fromRgba(layer.color), 16, devicePixelRatioF()));
    icon->setFixedSize(16, 16);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    line->addSpacing(10);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    auto* name = new QLabel(QString::fromStdString(layer.name), this);
    // Names are free text. Left to itself, QLabel would render one that looks like HTML as rich
    // text, so the format is fixed as plain.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 500; color: %1;")
                            .arg(dark ? QStringLiteral("white") : QStringLiteral("#1A1A1A")));
    names->addWidget(name);
    if (QLabel* size = summaryLabel(layerMeasureSummary(layer, services), 11, this))
        names->addWidget(size);
    line->addLayout(names, 1);
    m_picker = new OperationPicker(services, shown, dark, std::move(changed), this);
    line->addWidget(m_picker, 0, Qt::AlignVCenter);
    col->addLayout(line);
    // The last row has no line below it, and m_divider is assigned only in this branch.
    if (!isLast) {
        m_divider = new QWidget(this);
        m_divider->setObjectName(QStringLiteral("layerDivider"));
        m_divider->setFixedHeight(1);
        m_divider->setStyleSheet(QStringLiteral("background: %1;")
                                     .arg(dark ? QStringLiteral("#2E3146") : QStringLiteral("#E0E0E0")));
        auto* indent = new QHBoxLayout;
        // The indent is the sum of the row's margin 12, the icon 16 and the gap 10 set above,
        // which leaves the icon's column free of the line. Change it together with them.
        indent->setContentsMargins(38, 0, 0, 0);
        indent->addWidget(m_divider);
        col->addLayout(indent);
    }
}

// --- GeneratedGcodeDialog ------------------------------------------------------------

GeneratedGcodeDialog::GeneratedGcodeDialog(const core::Services& services, QString program, QWidget* parent)
    : QWidget(parent), m_services(services), m_program(std::move(program))
{
    setObjectName(QStringLiteral("generatedGcodeDialog"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute; the
    // sheet's fill and its rounded top corners depend on it.
    setAttribute(Qt::WA_StyledBackground);
    // The theme is read from the parent, so a sheet without one takes the light variant. Both
    // variants are dark, as the fixed light text colours below require.
    const bool dark = parent && ui::isDarkView(parent);
    setStyleSheet(
        QStringLiteral("QWidget#generatedGcodeDialog { background: %1; border-top-left-radius: 16px;"
                       " border-top-right-radius: 16px; }")
            .arg(dark ? QStringLiteral("#0D1117") : QStringLiteral("#1E1E1E")));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 8, 16, 12);
    auto* handle = new QWidget(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #6B6B6B; border-radius: 2px;"));
    col->addWidget(handle, 0, Qt::AlignHCenter);
    auto* head = new QHBoxLayout;
    auto* terminal = new QLabel(this);
    terminal->setPixmap(camIcon("terminal", QColor(0x4C, 0xAF, 0x50), 18, devicePixelRatioF()));
    head->addWidget(terminal);
    // headerText() reads m_program, which the initialiser list has already filled. The argument
    // `program` has been moved from by now and must not be used in this body.
    m_header = new QLabel(headerText(), this);
    m_header->setObjectName(QStringLiteral("gcodeLines"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setStyleSheet(
        QStringLiteral("color: rgba(255,255,255,0.7); font-size: 14px; font-weight: 600;"));
    head->addWidget(m_header, 1);
    // Makes a flat icon button and appends it to the head row, so the order of the calls is the
    // order on screen. The tip doubles as the accessible name because the button shows no text.
    // The header before it takes the stretch, which pushes the buttons to the far end.
    const auto action = [&](const char* name, const char* icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoRaise(true);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setIconSize(QSize(20, 20));
        b->setIcon(QIcon(camIcon(icon, QColor(255, 255, 255, 200), 20, devicePixelRatioF())));
        head->addWidget(b);
        return b;
    };
    connect(action("copyAll", "copy", services.tr(QStringLiteral("fresa.gd_copyAll"))), &QToolButton::clicked,
            this, [this] { copyAll(); });
    connect(action("shareProgram", "share", services.tr(QStringLiteral("appheader.condividi"))),
            &QToolButton::clicked, this, [this] { shareProgram(); });
    col->addLayout(head);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.12);"));
    col->addWidget(divider);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("gcodeText"));
    text->setReadOnly(true);
    // Selecting by mouse and keyboard stays possible, so a part of the program can be copied as
    // well as the whole.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(monoFont(12));
    text->setPlainText(m_program);
    // Programs read left to right in every language.
    text->setLayoutDirection(Qt::LeftToRight);
    text->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: #98C379; background: transparent; border: none; }"));
    col->addWidget(text, 1);
}

QString GeneratedGcodeDialog::headerText() const
{
    return m_services.tr(QStringLiteral("fresa.gd_gcodeLines"),
                         {{QStringLiteral("lines"), programLineCount(m_program)}});
}

// Takes the stored program rather than the editor's selection, so the clipboard gets the whole
// text whatever is marked.
void GeneratedGcodeDialog::copyAll()
{
    QApplication::clipboard()->setText(m_program);
    ui::showTopToast(this, m_services.tr(QStringLiteral("fresa.gd_copied")), std::nullopt, std::nullopt,
                     core::Milliseconds(2000));
}

void GeneratedGcodeDialog::shareProgram()
{
    // The request carries the suggested file name, the text and the way to ask for a path. Passing
    // the dialog as a function keeps the choice of path apart from the sharing itself; QFileDialog
    // returns an empty string when the user cancels.
    ui::ShareRequest request{QStringLiteral("programma.nc"), m_program,
                             [](QWidget* parent, const QString& title, const QString& suggested) {
                                 return QFileDialog::getSaveFileName(parent, title, suggested);
                             }};
    ui::shareTextFile(this, m_services.folders, request);
}

// --- LayerListRow --------------------------------------------------------------------

LayerListRow::LayerListRow(const core::Services& services, const MillingCamLayer& layer, bool selected,
                           bool dark, LayerRowActions actions, QWidget* parent)
    : QFrame(parent), m_id(QString::fromStdString(layer.id)), m_actions(std::move(actions))
{
    // The widgets are created in their order from left to right, as the row layout appends each
    // one: handle, eye, lock, type icon, names, menu. Moving a block moves it on screen.
    setObjectName(QStringLiteral("layerListRow"));
    setProperty("layerId", m_id);
    setProperty("selected", selected);
    setCursor(Qt::PointingHandCursor);
    const QString tint = selected ? (dark ? QStringLiteral("#1E3A5F") : QStringLiteral("#E3F2FD"))
                                  : QStringLiteral("transparent");
    setStyleSheet(QStringLiteral("QFrame#layerListRow { background: %1; border-radius: 6px; }").arg(tint));
    const qreal ratio = devicePixelRatioF();
    const QColor grey(0x9E, 0x9E, 0x9E);
    const QColor normal = dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x37, 0x47, 0x4F);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 2, 4);
    row->setSpacing(2);
    auto* handle = new QLabel(this);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setPixmap(camIcon("drag", grey, 14, ratio));
    handle->setCursor(Qt::SizeVerCursor);
    row->addWidget(handle);
    // Creates a button and appends it to the row at once, which is why the menu button is made
    // only after the names have been added.
    const auto button = [&](const char* name, const char* icon, const QColor& colour) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoRaise(true);
        b->setFixedSize(24, 24);
        b->setIconSize(QSize(16, 16));
        b->setIcon(QIcon(camIcon(icon, colour, 16, ratio)));
        row->addWidget(b);
        return b;
    };
    m_eye = button("toggleVisibility", layer.isVisible ? "eye" : "eye_off", layer.isVisible ? normal : grey);
    // Keeps the name of the picture shown, since a QIcon made from a pixmap does not tell which
    // SVG it came from.
    m_eye->setProperty("iconName", layer.isVisible ? QStringLiteral("eye") : QStringLiteral("eye_off"));
    m_lock = button("toggleLock", layer.isLocked ? "lock" : "lock_open",
                    layer.isLocked ? QColor(0xFF, 0xB3, 0x00) : grey);
    m_lock->setProperty("iconName", layer.isLocked ? QStringLiteral("lock") : QStringLiteral("lock_open"));
    connect(m_eye, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so each action is tested first.
        if (m_actions.toggleVisibility)
            m_actions.toggleVisibility();
    });
    connect(m_lock, &QToolButton::clicked, this, [this] {
        if (m_actions.toggleLock)
            m_actions.toggleLock();
    });
    auto* icon = new QLabel(this);
    icon->setPixmap(layerTypeIcon(layer.type, QColor::fromRgba(layer.color), 16, ratio));
    row->addWidget(icon);
    row->addSpacing(4);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    m_name = new QLabel(QString::fromStdString(layer.name), this);
    m_name->setObjectName(QStringLiteral("layerName"));
    m_name->setTextFormat(Qt::PlainText);
    // A QLabel otherwise asks for the full width of its text. The small explicit minimum lets a
    // long name be cut off in a narrow panel instead of pushing the menu button out; the summary
    // below gets the same.
    m_name->setMinimumWidth(20);
    m_name->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: %1; color: %2;")
                              .arg(selected ? 600 : 400)
                              .arg(layer.isVisible ? normal.name() : grey.name()));
    names->addWidget(m_name);
    if (QLabel* size = summaryLabel(layerMeasureSummary(layer, services), 9, this)) {
        size->setMinimumWidth(20);
        names->addWidget(size);
    }
    row->addLayout(names, 1);
    m_more = button("layerMenu", "more", normal);
    connect(m_more, &QToolButton::clicked, this, [this] { openMenu(); });
    // Each entry pairs a fixed value with a translated label. runMenuValue and openMenu go by the
    // value, so the values must match there, while labels may change with the language and with
    // the layer's state: a hidden layer offers to show it.
    m_entries = {
        {QStringLiteral("rename"), services.tr(QStringLiteral("common.rename"))},
        {QStringLiteral("visibility"),
         services.tr(layer.isVisible ? QStringLiteral("fresa.lp_hide") : QStringLiteral("fresa.lp_show"))},
        {QStringLiteral("lock"),
         services.tr(layer.isLocked ? QStringLiteral("fresa.lp_unlock") : QStringLiteral("common.block"))},
        {QStringLiteral("delete"), services.tr(QStringLiteral("common.delete"))},
    };
}

// Carries out a menu entry by its value, for the menu and for callers that open none. An unknown
// value, or an action that was not given, does nothing.
void LayerListRow::runMenuValue(const QString& value)
{
    const auto run = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    if (value == QLatin1String("rename"))
        run(m_actions.rename);
    else if (value == QLatin1String("visibility"))
        run(m_actions.toggleVisibility);
    else if (value == QLatin1String("lock"))
        run(m_actions.toggleLock);
    else if (value == QLatin1String("delete"))
        run(m_actions.remove);
}

// Shows the entries in a menu that lives on the heap, because popup() returns at once and the menu
// deletes itself when closed. An ordinary entry reports through the menu's triggered signal; the
// delete entry is a button inside a widget action, whose click does not trigger that action, so it
// has a connection of its own.
void LayerListRow::openMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("layerRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 40px; padding: 4px 16px; }"));
    for (const MenuEntry& e : m_entries) {
        if (e.value == QLatin1String("delete")) {
            menu->addSeparator();
            // A plain menu entry has no colour of its own: the red one is a
            // flat button that closes the menu and deletes.
            auto* item = new QWidgetAction(menu);
            auto* button = new QPushButton(e.label);
            button->setObjectName(QStringLiteral("deleteAction"));
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            // The button does not follow the side of the other entries by itself, so its text is
            // aligned by the row's reading direction.
            button->setStyleSheet(
                QStringLiteral("QPushButton { color: #F44336; text-align: %1; min-height: 40px;"
                               " padding: 0 16px; border: none; }"
                               " QPushButton:hover { background: rgba(244,67,54,0.12); }")
                    .arg(layoutDirection() == Qt::RightToLeft ? QStringLiteral("right")
                                                              : QStringLiteral("left")));
            connect(button, &QPushButton::clicked, this, [this, menu] {
                // The button sits inside the menu being closed. Queuing the deletion lets this
                // click handler return first, and with the row as context Qt drops the call if the
                // row is destroyed before then.
                menu->close();
                QMetaObject::invokeMethod(
                    this, [this] { runMenuValue(QStringLiteral("delete")); }, Qt::QueuedConnection);
            });
            // The widget action takes ownership of the button, which was created without a parent.
            item->setDefaultWidget(button);
            menu->addAction(item);
            continue;
        }
        QAction* a = menu->addAction(e.label);
        a->setData(e.value);
    }
    // The row may be rebuilt by what the action does: run it once the menu
    // is gone, and only while the row still exists.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        // Read now and captured as text, because the action belongs to the menu and may be gone
        // when the queued call runs.
        const QString value = a->data().toString();
        QMetaObject::invokeMethod(
            this, [this, value] { runMenuValue(value); }, Qt::QueuedConnection);
    });
    // Opens with its corner at the lower left of the menu button, converted to screen coordinates
    // as popup() expects.
    menu->popup(m_more->mapToGlobal(QPoint(0, m_more->height())));
}

// Clicks on the name and the icons arrive here because a plain QLabel passes mouse events to its
// parent, while the tool buttons keep their left clicks: toggling visibility does not also select
// the layer. The selection comes last, since it may cause the list to be rebuilt.
void LayerListRow::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_actions.select)
        m_actions.select();
}

}  // namespace dorvilex::milling_cam
