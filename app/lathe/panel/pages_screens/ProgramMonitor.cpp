/*
 * Shows six monitor pages for a two-channel lathe and keeps them in step with the program editors,
 * the runner and the machine state. setHost, setPage and setActiveChannel store what they are
 * given and then call refresh, which brings the split lines of both channels up to date and fills
 * just the page on show. The edit and MDI pages hold no copy of the text: their fields show the
 * same documents as the host's editors, and a revision counter per channel tells when the lines
 * have to be split again. The painted views compare new content with what they hold and repaint on
 * a difference. Saved programs arrive through callbacks, which check that the monitor still exists
 * before they touch it.
 */
#include "app/lathe/panel/pages_screens/ProgramMonitor.h"

#include "app/cnc/panel_screens/MonitorFrame.h"

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/pages/JogKeys.h"
#include "app/lathe/panel/pages_screens/MonitorTextField.h"
#include "app/lathe/runner/ProgramRunner.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::pages {
namespace {

constexpr unsigned kBadge = 0xE67E22;
constexpr unsigned kBadgeIdle = 0x3A3A2A;
constexpr unsigned kAccentGreen = 0x69F0AE;
constexpr unsigned kAmber = 0xF39C12;

// Takes 0xRRGGBB: fromRgb ignores the top byte and gives an opaque colour, so transparency comes
// from the second argument alone.
QColor rgb(unsigned v, double alpha = 1.0)
{
    QColor c = QColor::fromRgb(v);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
// Unlike rgb(), keeps the alpha held in the top byte: 0x80FF0000 stays a half-transparent red,
// while 0x00FF0000 would be invisible.
QColor argb(std::uint32_t v) { return QColor::fromRgba(v); }

// The monitor's ground is always dark: its text takes the dark scheme's
// colour in both looks, so that it stays readable in the light one too.
QColor monitorText() { return QColor(0xE6, 0xED, 0xF3); }

}  // namespace

// --- overview ---------------------------------------------------------------------

class OverviewView : public QWidget {
public:
    struct Column {
        int channel = 1;
        bool active = true;
        QString badge;
        std::vector<QString> lines;
        std::optional<int> highlight;
        bool operator==(const Column&) const = default;
    };
    explicit OverviewView(QWidget* parent) : QWidget(parent) {}
    // Refresh hands in freshly built columns on every notification; the comparison keeps unchanged
    // ones from causing a repaint. A new field in Column joins the comparison through its
    // defaulted operator.
    void setColumns(std::vector<Column> columns)
    {
        if (columns == m_columns)
            return;
        m_columns = std::move(columns);
        update();
    }
    const std::vector<Column>& columns() const { return m_columns; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setLayoutDirection(Qt::LeftToRight);
        p.setRenderHint(QPainter::Antialiasing);
        const int n = static_cast<int>(m_columns.size());
        if (n == 0)
            return;
        const double gap = 4.0;
        // The gaps lie between the columns, so there is one fewer than columns: a width of 204
        // with two columns gives (204 - 4) / 2 = 100 each, the second starting at 104.
        const double w = (width() - gap * (n - 1)) / n;
        const QFont mono = cnc::monitorFont(13);
        const QFont monoBold = cnc::monitorFont(13, true);
        // 13 * 1.4 = 18.2, rounded to 18. Whole pixels keep the rows evenly spaced.
        const int lineH = static_cast<int>(std::lround(13 * 1.4));
        for (int i = 0; i < n; ++i) {
            const Column& c = m_columns[static_cast<std::size_t>(i)];
            // The inset of 0.75 is half the 1.5 px pen. A stroke is centred on its path, so
            // without the inset its outer half would be cut off at the widget's edge.
            const QRectF box(i * (w + gap) + 0.75, 0.75, w - 1.5, height() - 1.5);
            p.setPen(c.active ? QPen(cnc::channelColour(c.channel), 1.5) : QPen(rgb(0x2A3A4E), 1.0));
            p.setBrush(rgb(c.active ? cnc::kMonitorGround : 0x060C14));
            p.drawRoundedRect(box, 4, 4);
            const QRectF inner = box.adjusted(5, 5, -5, -4);
            p.setFont(cnc::titleBadgeFont());
            // The badge is as wide as its text plus 6 px on either side, measured in the font it
            // is drawn with.
            const int bw = QFontMetrics(cnc::titleBadgeFont()).horizontalAdvance(c.badge) + 12;
            const QRectF badge(inner.left(), inner.top(), bw,
                               QFontMetrics(cnc::titleBadgeFont()).height() + 4);
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(c.active ? kBadge : kBadgeIdle));
            p.drawRoundedRect(badge, 3, 3);
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, c.badge);
            double y = badge.bottom() + 2;
            p.save();
            // Rows are drawn without checking whether they still fit; the clip cuts those that run
            // past the bottom of the box. The save and restore around it keep the clip from
            // reaching the next column.
            p.setClipRect(inner);
            for (int row = 0; row < static_cast<int>(c.lines.size()); ++row, y += lineH) {
                // An empty optional equals no row, so a column without a current line gets no
                // highlight.
                const bool current = c.highlight == row;
                const QRectF lineBox(inner.left(), y, inner.width(), lineH);
                QColor colour = monitorText();
                if (current) {
                    p.fillRect(lineBox, rgb(kAccentGreen, 0.12));
                    colour = rgb(kAccentGreen);
                } else if (!c.active) {
                    colour.setAlphaF(0.3f);
                }
                p.setFont(current ? monoBold : mono);
                p.setPen(colour);
                const QString& t = c.lines[static_cast<std::size_t>(row)];
                // The 4 px taken off match the 2 px margin on both sides of the drawn text; with
                // another value the ellipsis would come too early or be cut off.
                const QString shown
                    = p.fontMetrics().elidedText(t.isEmpty() ? QStringLiteral(" ") : t, Qt::ElideRight,
                                                 static_cast<int>(lineBox.width()) - 4);
                p.drawText(lineBox.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, shown);
            }
            p.restore();
        }
    }

private:
    std::vector<Column> m_columns;
};

// --- position page ------------------------------------------------------------------

class PositionView : public QWidget {
public:
    struct Texts {
        QString absolute, machine, partCounter, pieces, cycleTime, totalTime;
        bool operator==(const Texts&) const = default;
    };
    explicit PositionView(QWidget* parent) : QWidget(parent) { setLayoutDirection(Qt::LeftToRight); }
    // The channel is compared too, because it sets the colour of the divider and the labels even
    // when the coordinates stay the same.
    void set(const PositionPageModel& model, const Texts& texts, int channel)
    {
        if (model == m_model && texts == m_texts && channel == m_channel)
            return;
        m_model = model;
        m_texts = texts;
        m_channel = channel;
        update();
    }
    const PositionPageModel& model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setLayoutDirection(Qt::LeftToRight);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Three fifths of the width go to the coordinates, the rest to the six value cells.
        const double leftW = width() * 3.0 / 5.0;
        const QColor ch = cnc::channelColour(m_channel);
        QColor divider = ch;
        divider.setAlphaF(0.25f);
        p.setPen(QPen(divider, 1.0));
        p.drawLine(QPointF(leftW, 2), QPointF(leftW, height() - 2));

        QFont label;
        label.setPixelSize(6);
        label.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        QFont letter;
        letter.setPixelSize(13);
        letter.setBold(true);
        const QFont value = cnc::monitorFont(13);
        QColor labelColour = ch;
        labelColour.setAlphaF(0.7f);
        const int rowH = 17;
        double y = 2;
        // Draws a title and its axis rows and moves the captured y on, so the order of the calls
        // is the order on screen. With three axes the first section takes 9 + 3 * 17 = 60 px, and
        // after the 4 px gap the second title stands at 2 + 60 + 4 = 66.
        auto section = [&](const QString& title, const std::vector<PositionAxisRow>& rows) {
            p.setFont(label);
            p.setPen(labelColour);
            p.drawText(QRectF(4, y, leftW - 8, 8), Qt::AlignLeft | Qt::AlignVCenter, title);
            y += 9;
            for (const PositionAxisRow& r : rows) {
                const QRectF line(4, y, leftW - 12, rowH);
                p.setFont(letter);
                p.setPen(argb(r.colour));
                // Letter and value share one rectangle, one aligned left and the other right, so
                // no column width has to be worked out for either.
                p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(r.letter));
                p.setFont(value);
                p.setPen(Qt::white);
                p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(r.value));
                y += rowH;
            }
        };
        section(m_texts.absolute, m_model.absolute);
        y += 4;
        section(m_texts.machine, m_model.machine);

        struct Cell {
            QString label, value;
            unsigned colour;
        };
        // The order here is the order from top to bottom. The count of six also stands in the cell
        // height and in the loop below; a new cell means changing all three.
        const Cell cells[] = {
            {m_texts.partCounter, m_texts.pieces, 0xFFFFFF},
            {m_texts.cycleTime, QString::fromStdString(m_model.cycleTime), kAccentGreen},
            {m_texts.totalTime, QString::fromStdString(m_model.totalTime), 0x94A3B8},
            {QStringLiteral("SLM"), QString::fromStdString(m_model.slm), 0x00BCD4},
            {QStringLiteral("F"), QString::fromStdString(m_model.feed), 0x4CAF50},
            {QStringLiteral("S"), QString::fromStdString(m_model.speed), 0xFF9800},
        };
        const double x = leftW + 6;
        const double cw = width() - x - 2;
        const double cellH = height() / 6.0;
        const QFont cellValue = cnc::monitorFont(10, true);
        for (int i = 0; i < 6; ++i) {
            // Centres a 20 px block in its cell: at a height of 150 a cell is 25 px high, so the
            // second block starts at 25 + 2.5 = 27.5.
            const double top = i * cellH + (cellH - 20) / 2;
            p.setFont(label);
            p.setPen(rgb(0x64748B));
            p.drawText(QRectF(x, top, cw, 8), Qt::AlignLeft | Qt::AlignVCenter, cells[i].label);
            p.setFont(cellValue);
            p.setPen(rgb(cells[i].colour));
            const QString v
                = QFontMetrics(cellValue).elidedText(cells[i].value, Qt::ElideRight, static_cast<int>(cw));
            p.drawText(QRectF(x, top + 8, cw, 13), Qt::AlignLeft | Qt::AlignVCenter, v);
        }
    }

private:
    PositionPageModel m_model;
    Texts m_texts;
    int m_channel = 1;
};

// --- progress ring --------------------------------------------------------------------

class ProgressRing : public QWidget {
public:
    // Turns by 20 degrees every 50 ms, so 18 ticks or 0.9 s make a full turn. The modulo keeps the
    // angle below 360 however long the ring lives.
    explicit ProgressRing(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(12, 12);
        auto* t = new QTimer(this);
        t->setInterval(50);
        connect(t, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 20) % 360;
            update();
        });
        t->start();
    }
    // Read at each paint. Whoever sets it need not ask for a repaint, as the next tick does that
    // within 50 ms while the ring is visible.
    QColor colour = cnc::channelColour(1);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setLayoutDirection(Qt::LeftToRight);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The negated start
        // makes the ring turn clockwise, and the span of 270 degrees leaves a quarter open so that
        // the turning can be seen.
        p.drawArc(QRectF(1, 1, 10, 10), -m_angle * 16, 270 * 16);
    }

private:
    int m_angle = 0;
};

// --- listing model and delegate -----------------------------------------------------------

ProgramListingModel::ProgramListingModel(const cnc::MonitorLines& lines, QObject* parent)
    : QAbstractListModel(parent), m_lines(lines)
{
}

// Swaps the whole content, hence a full reset. Version and current line are taken inside the
// reset, so a sync() right after it finds nothing left to do unless the lines have changed again.
void ProgramListingModel::setChannel(int channel)
{
    if (channel == m_channel)
        return;
    beginResetModel();
    m_channel = channel;
    m_version = m_lines.version(channel);
    m_current = m_lines.currentLine(channel);
    ++m_resets;
    endResetModel();
}

// Tells the view as little as possible. A new version of the lines resets the model; a mere move
// of the current line repaints two rows. With a program running, the second case is the frequent
// one and must not cost a reset, which would also make the view lay out its rows again.
void ProgramListingModel::sync()
{
    const cnc::MonitorLines::Version v = m_lines.version(m_channel);
    const std::optional<int> current = m_lines.currentLine(m_channel);
    if (v != m_version) {
        beginResetModel();
        m_version = v;
        m_current = current;
        ++m_resets;
        endResetModel();
        return;
    }
    if (current == m_current)
        return;
    const std::optional<int> old = m_current;
    m_current = current;
    // When the current line goes from 4 to 5, row 4 has to lose its marker and row 5 to gain it.
    // Either may be empty or lie outside the text, as before the start or after the end, and is
    // then skipped, since index() would give no valid row.
    for (const std::optional<int>& row : {old, current})
        if (row && *row >= 0 && *row < m_version.count)
            emit dataChanged(index(*row), index(*row));
}

int ProgramListingModel::rowCount(const QModelIndex& parent) const
{
    // Items in a flat list have no children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : m_version.count;
}

// Rows are checked against the count stored at the last reset, the one the view was told of. An
// empty current line equals no row, so CurrentRole is then false everywhere.
QVariant ProgramListingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_version.count)
        return {};
    if (role == Qt::DisplayRole)
        return m_lines.line(m_channel, index.row());
    if (role == CurrentRole)
        return m_current == index.row();
    return {};
}

// Positions the listing once per showing. refresh calls this at every notification, and without
// the flag it would keep pulling the list back while the operator scrolls. setPage and
// setActiveChannel clear the flag when the page or channel really changes.
void scrollToFirstLineOnce(QListView* listing, const ProgramListingModel& model, bool& scrolled,
                           int (*firstLine)(std::optional<int>))
{
    if (scrolled)
        return;
    scrolled = true;
    const int first = firstLine(model.current());
    if (first < model.rowCount())
        listing->scrollTo(model.index(first), QAbstractItemView::PositionAtTop);
}

ProgramLineDelegate::ProgramLineDelegate(Style style, QObject* parent)
    : QStyledItemDelegate(parent), m_style(std::move(style))
{
}

// A style of 13 px with a line height of 1.4 gives 18.2, rounded to 18. The result depends on the
// style alone, never on the row, which the listing's uniform item sizes rely on.
int ProgramLineDelegate::rowHeight() const
{
    return static_cast<int>(std::lround(m_style.pixelSize * m_style.lineHeight));
}

QSize ProgramLineDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {100, rowHeight()};
}

// The marker or prefix is put in front before the text is shortened, so it takes its share of the
// width and stays at the start of the line. The bold font of the current line is also the one used
// for measuring, as bold text can be wider.
void ProgramLineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const bool current = index.data(ProgramListingModel::CurrentRole).toBool();
    QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        text = QStringLiteral(" ");
    p->save();
    p->setLayoutDirection(Qt::LeftToRight);
    if (current) {
        p->fillRect(option.rect, rgb(kAccentGreen, m_style.currentTint));
        text = m_style.currentMarker + text;
    } else {
        text = m_style.otherPrefix + text;
    }
    const QFont f = cnc::monitorFont(m_style.pixelSize, current);
    p->setFont(f);
    p->setPen(current ? rgb(kAccentGreen) : m_text);
    const QRect r = option.rect.adjusted(2, 0, -2, 0);
    p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(f).elidedText(text, Qt::ElideRight, r.width()));
    p->restore();
}

// --- monitor --------------------------------------------------------------------------------

namespace {

// Builds the edit and the MDI field alike. Wrapping is off, so one line of text is one step of the
// vertical scroll bar; followCaret relies on this when it uses a line number as a scroll position.
QPlainTextEdit* makeField(QWidget* parent, const QString& objectName)
{
    auto* field = new MonitorTextField(parent);
    field->setObjectName(objectName);
    field->setFrameShape(QFrame::NoFrame);
    field->setLineWrapMode(QPlainTextEdit::NoWrap);
    field->setFont(cnc::monitorFont(13));
    field->setLayoutDirection(Qt::LeftToRight);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, rgb(cnc::kMonitorGround));
    pal.setColor(QPalette::Text, monitorText());
    pal.setColor(QPalette::PlaceholderText, QColor(0xE6, 0xED, 0xF3, 77));
    pal.setColor(QPalette::Highlight, rgb(kAmber, 0.45));
    field->setPalette(pal);
    field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #070F1A; color: #E6EDF3; "
                                        "selection-background-color: rgba(243,156,18,110); }"));
    return field;
}

}  // namespace

// Adds the pages to the stack in the order of their page numbers, which setPage uses directly as
// index: 0 overview, 1 listing, 2 edit, 3 position, 4 saved programs, 5 MDI. A page added in
// between would shift all later ones, and the numbers in setPage and refresh would have to follow.
ProgramMonitor::ProgramMonitor(LatheText text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
{
    setObjectName(QStringLiteral("programMonitor"));
    // A control's screen: programs and coordinates read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 4);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    m_overview = new OverviewView(m_stack);
    m_stack->addWidget(m_overview);

    m_listingModel = new ProgramListingModel(m_lines, this);
    m_listing = new QListView(m_stack);
    m_listing->setObjectName(QStringLiteral("monitorListing"));
    m_listing->setModel(m_listingModel);
    m_listingDelegate = new ProgramLineDelegate({}, m_listing);
    m_listing->setItemDelegate(m_listingDelegate);
    // Same height for every row: the view never measures 100,000 of them.
    m_listing->setUniformItemSizes(true);
    // Rows are laid out in batches with event handling in between, so a long program does not
    // block the panel while its list is built.
    m_listing->setLayoutMode(QListView::Batched);
    m_listing->setSelectionMode(QAbstractItemView::NoSelection);
    m_listing->setFrameShape(QFrame::NoFrame);
    m_listing->setLayoutDirection(Qt::LeftToRight);
    m_listing->setContentsMargins(6, 0, 6, 4);
    m_listing->setStyleSheet(cnc::darkListStyle());
    m_listing->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_stack->addWidget(cnc::titledPage(m_stack, m_listingTitle, m_listing));

    m_edit = makeField(m_stack, QStringLiteral("monitor-edit"));
    m_stack->addWidget(cnc::titledPage(m_stack, m_editTitle, m_edit));

    m_position = new PositionView(m_stack);
    m_stack->addWidget(cnc::titledPage(m_stack, m_positionTitle, m_position));

    auto* savedBox = new QWidget(m_stack);
    auto* savedLayout = new QVBoxLayout(savedBox);
    savedLayout->setContentsMargins(0, 0, 0, 0);
    m_saved = new QListWidget(savedBox);
    m_saved->setObjectName(QStringLiteral("monitorSaved"));
    m_saved->setFrameShape(QFrame::NoFrame);
    m_saved->setFont(cnc::monitorFont(13));
    m_saved->setStyleSheet(cnc::darkListStyle());
    m_saved->setLayoutDirection(Qt::LeftToRight);
    // One line per entry, cut with an ellipsis, as every listed line.
    m_saved->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_saved->setTextElideMode(Qt::ElideRight);
    m_saved->setWordWrap(false);
    savedLayout->addWidget(m_saved);
    auto* ring = new ProgressRing(savedBox);
    m_savedRing = ring;
    savedLayout->addWidget(ring, 0, Qt::AlignCenter);
    m_savedEmpty = new QLabel(savedBox);
    m_savedEmpty->setTextFormat(Qt::PlainText);
    m_savedEmpty->setFont(cnc::monitorFont(13));
    m_savedEmpty->setStyleSheet(QStringLiteral("color: rgba(230,237,243,77);"));
    m_savedEmpty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_savedEmpty->setWordWrap(true);
    savedLayout->addWidget(m_savedEmpty, 1);
    // A single click opens the program. The row in the widget is also the index into
    // m_savedEntries, as both are filled in the same order.
    connect(m_saved, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openSavedProgram(m_saved->row(item)); });
    m_stack->addWidget(cnc::titledPage(m_stack, m_savedTitle, savedBox));

    m_mdi = makeField(m_stack, QStringLiteral("monitor-mdi"));
    m_stack->addWidget(cnc::titledPage(m_stack, m_mdiTitle, m_mdi));

    // One MDI text per channel, for channels where the host offers no MDI editor. A plain text
    // edit needs a document with QPlainTextDocumentLayout, so the default layout is replaced
    // before a field ever shows it.
    for (int i = 0; i < 2; ++i) {
        m_ownMdi[static_cast<std::size_t>(i)] = std::make_unique<QTextDocument>();
        m_ownMdi[static_cast<std::size_t>(i)]->setDocumentLayout(
            new QPlainTextDocumentLayout(m_ownMdi[static_cast<std::size_t>(i)].get()));
        m_ownMdi[static_cast<std::size_t>(i)]->setDefaultFont(cnc::monitorFont(13));
    }
    retitle();
}

ProgramMonitor::~ProgramMonitor()
{
    // Connections go first: detaching the documents below can move a caret, and the handlers for
    // it should no longer run on a monitor being torn down. Detaching must happen here, because
    // the members, m_ownMdi among them, are destroyed before QWidget deletes the child fields.
    for (auto& c : m_follow)
        disconnect(c);
    for (auto& c : m_docConnections)
        disconnect(c);
    // The fields must not outlive the documents they show (the host's are not ours).
    m_edit->setDocument(nullptr);
    m_mdi->setDocument(nullptr);
}

// The documents must be tracked and bound after the new host is stored, since both steps read its
// editors. The closing refresh then fills the shown page from the new sources.
void ProgramMonitor::setHost(MonitorHost host)
{
    m_host = std::move(host);
    m_lines.setRunner(m_host.runner);
    for (int ch = 1; ch <= 2; ++ch)
        trackDocument(ch);
    bindEditors();
    refresh();
}

// Any channel other than 2 counts as channel 1. The host's editor comes first, so that typing on
// the monitor reaches its text; the monitor's own document stands in when there is none.
QTextDocument* ProgramMonitor::mdiDocument(int channel) const
{
    const std::size_t i = channel == 2 ? 1 : 0;
    if (QPlainTextEdit* e = m_host.mdiEditors[i])
        return e->document();
    return m_ownMdi[i].get();
}

const PositionPageModel& ProgramMonitor::positionModel() const { return m_position->model(); }

// Every change of a program editor's text raises its revision; the lines
// are split again only then.
void ProgramMonitor::trackDocument(int channel)
{
    const std::size_t i = channel == 2 ? 1 : 0;
    QTextDocument* doc = m_host.programEditors[i] ? m_host.programEditors[i]->document() : nullptr;
    if (doc == m_trackedDocs[i])
        return;
    disconnect(m_docConnections[i]);
    m_trackedDocs[i] = doc;
    // Changing to another document sends no contentsChanged, so the revision is raised by hand;
    // otherwise the lines of the previous document would stay on show.
    ++m_revisions[i];
    if (doc)
        m_docConnections[i]
            = connect(doc, &QTextDocument::contentsChanged, this, [this, i] { ++m_revisions[i]; });
}

void ProgramMonitor::updateEditorLines()
{
    for (int ch = 1; ch <= 2; ++ch) {
        const std::size_t i = ch == 2 ? 1 : 0;
        QPointer<QTextDocument> doc = m_trackedDocs[i];
        // The text is passed as a function, so the whole program is copied out of the document
        // just when updateEditor calls for it. The QPointer makes a document deleted by then count
        // as empty text.
        m_lines.updateEditor(ch, m_revisions[i], [doc] { return doc ? doc->toPlainText() : QString(); });
    }
}

// A page outside 0 to 5 shows the overview, while m_page keeps the number as requested: page 7
// gives m_page 7 and m_shown 0.
void ProgramMonitor::setPage(int page)
{
    const int shown = page >= 0 && page <= 5 ? page : 0;
    // Has to be worked out before m_page is overwritten. Going from page 1 to 4 asks for the saved
    // list afresh, whereas a repeated 4 does not.
    const bool enteredSaved = shown == 4 && m_page != 4;
    m_page = page;
    if (shown != m_shown) {
        m_shown = shown;
        m_stack->setCurrentIndex(shown);
        m_listingScrolled = false;
        bindEditors();
        // The edit and MDI fields take the focus when they are shown.
        if (shown == 2 || shown == 5) {
            QPointer<QPlainTextEdit> field = shown == 2 ? m_edit : m_mdi;
            // Waits for the next turn of the event loop, when the page change has taken effect.
            // The page may have changed again by then, or the field be gone, hence both checks.
            QTimer::singleShot(0, field, [field] {
                if (field && field->isVisible())
                    field->setFocus();
            });
        }
    }
    if (enteredSaved || (shown == 4 && !m_savedRequested))
        requestSavedPrograms();
    refresh();
}

// Everything that depends on the channel is redone here: titles and ring colour, the bound
// documents, the shown page, and with update() the frame in the channel's colour.
void ProgramMonitor::setActiveChannel(int channel)
{
    channel = channel == 2 ? 2 : 1;
    if (channel == m_channel)
        return;
    m_channel = channel;
    m_listingScrolled = false;
    retitle();
    bindEditors();
    refresh();
    update();
}

void ProgramMonitor::setMdiRunning(bool running)
{
    m_mdiRunning = running;
    m_mdi->setReadOnly(running);
}

void ProgramMonitor::setLight(bool light)
{
    m_light = light;
    update();
}

QString ProgramMonitor::title(const char* key) const
{
    return QString::fromStdString(m_text(key, {{"_activeChannel", std::to_string(m_channel)}}));
}

void ProgramMonitor::retitle()
{
    m_listingTitle->setText(title("lathe.mc_monProgram"));
    m_editTitle->setText(title("lathe.mc_monEdit"));
    m_positionTitle->setText(title("lathe.mc_monPosition"));
    m_savedTitle->setText(title("lathe.mc_monSaved"));
    m_mdiTitle->setText(title("lathe.mc_monMdi"));
    m_mdi->setPlaceholderText(QString::fromStdString(m_text("lathe.mc_mdiHint")));
    m_savedEmpty->setText(QString::fromStdString(m_text("lathe.controls_noSavedPrograms")));
    // m_savedRing is declared as a more general type, and the constructor puts nothing but a
    // ProgressRing there, which makes the cast valid.
    static_cast<ProgressRing*>(m_savedRing)->colour = cnc::channelColour(m_channel);
}

// The edit page shows the active channel's program editor and the MDI page
// its MDI text: the same documents, so typing here changes the workspace's
// program; the caret follows the editor's both ways.
void ProgramMonitor::bindEditors()
{
    const std::size_t i = m_channel == 2 ? 1 : 0;
    QPlainTextEdit* editor = m_host.programEditors[i];
    QTextDocument* doc = editor ? editor->document() : nullptr;
    if (doc && m_edit->document() != doc)
        m_edit->setDocument(doc);
    QTextDocument* mdi = mdiDocument(m_channel);
    if (m_mdi->document() != mdi)
        m_mdi->setDocument(mdi);
    // Comes after the documents are set, as the font belongs to the document and not to the field.
    fitFonts();
    // With the same editor the caret connections still hold; making them again would run each
    // handler twice.
    if (editor == m_boundEditor)
        return;
    for (auto& c : m_follow)
        disconnect(c);
    m_follow.clear();
    m_boundEditor = editor;
    if (!editor)
        return;
    m_follow.push_back(connect(editor, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        mirrorCaret(m_boundEditor, m_edit);
        followCaret(m_edit);
    }));
    m_follow.push_back(connect(editor, &QPlainTextEdit::textChanged, this, [this] { followCaret(m_edit); }));
    m_follow.push_back(connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this,
                               [this] { mirrorCaret(m_edit, m_boundEditor); }));
    // Two fields on one document still have a caret each, so the monitor's starts where the
    // editor's stands.
    mirrorCaret(editor, m_edit);
}

// A shared document has one layout and one font: the monitor's shown pages
// set the program text in the monospaced 13 px (the program view, 14 px).
void ProgramMonitor::fitFonts()
{
    const QFont mono = cnc::monitorFont(13);
    for (QPlainTextEdit* field : {m_edit, m_mdi})
        if (field->isVisibleTo(this) && field->document()->defaultFont() != mono)
            field->document()->setDefaultFont(mono);
}

// Copies caret and selection from one field to the other. Both must show the same document,
// because a position from one text means nothing in another and may lie past its end.
void ProgramMonitor::mirrorCaret(QPlainTextEdit* from, QPlainTextEdit* to)
{
    if (m_mirroring || !from || !to || from->document() != to->document())
        return;
    const QTextCursor a = from->textCursor();
    QTextCursor b = to->textCursor();
    if (a.position() == b.position() && a.anchor() == b.anchor())
        return;
    // setTextCursor sends cursorPositionChanged, which is connected in the other direction; the
    // flag stops that echo.
    m_mirroring = true;
    // Anchor first, then the caret with the anchor kept, so the direction of a selection survives:
    // anchor 10 and caret 4 select 4 to 10 with the caret at the front.
    b.setPosition(a.anchor());
    b.setPosition(a.position(), QTextCursor::KeepAnchor);
    to->setTextCursor(b);
    m_mirroring = false;
}

// Brings a visible field into focus and its caret line into view. Both are queued, so they run
// after the current change to the text or caret has been dealt with, and each checks again that
// the field exists and is visible.
void ProgramMonitor::followCaret(QPlainTextEdit* field)
{
    if (!isVisible() || !field->isVisible())
        return;
    QPointer<QPlainTextEdit> guard(field);
    if (!field->hasFocus())
        QTimer::singleShot(0, field, [guard] {
            if (guard && guard->isVisible())
                guard->setFocus();
        });
    QTimer::singleShot(0, field, [guard] {
        if (!guard || !guard->isVisible())
            return;
        QScrollBar* bar = guard->verticalScrollBar();
        // At least 1, as this is the divisor on the next line. A viewport of 180 px and lines of
        // 18 px give 10 visible lines.
        const int lineH = std::max(1, QFontMetrics(guard->font()).lineSpacing());
        const int visible = std::max(1, guard->viewport()->height() / lineH);
        const int total = guard->document()->blockCount();
        // An empty result leaves the scroll bar where it is.
        if (const std::optional<int> first = cnc::followFirstLine(total, guard->textCursor().blockNumber(),
                                                                  bar->value(), visible, bar->maximum()))
            bar->setValue(*first);
    });
}

// Shows one of three things: the ring while waiting, the list, or the text for an empty list.
// Without a source it goes straight to the empty text.
void ProgramMonitor::requestSavedPrograms()
{
    m_savedRequested = true;
    m_savedEntries.clear();
    m_saved->clear();
    m_saved->hide();
    m_savedEmpty->hide();
    // Each request gets its own number. If request 2 is made while 1 is pending, the answer to 1
    // finds 2 in m_savedGeneration and is dropped, so a late answer cannot overwrite a newer one.
    // It is raised even without a source, which makes older answers stale as well.
    const int generation = ++m_savedGeneration;
    if (!m_host.savedPrograms.list) {
        m_savedPending = false;
        m_savedRing->hide();
        m_savedEmpty->show();
        return;
    }
    // Set before the call, so that an answer given within the call itself has the last word on
    // ring and list.
    m_savedPending = true;
    m_savedRing->show();
    QPointer<ProgramMonitor> self(this);
    m_host.savedPrograms.list(m_channel, [self, generation](std::vector<cnc::SavedProgramEntry> entries) {
        // A later request, or a monitor that is gone, leaves this answer unused.
        if (!self || generation != self->m_savedGeneration)
            return;
        self->m_savedPending = false;
        self->m_savedRing->hide();
        self->m_savedEntries = std::move(entries);
        for (int k = 0; k < static_cast<int>(self->m_savedEntries.size()); ++k)
            self->m_saved->addItem(
                cnc::savedProgramLine(k, self->m_savedEntries[static_cast<std::size_t>(k)]));
        self->m_saved->setVisible(!self->m_savedEntries.empty());
        self->m_savedEmpty->setVisible(self->m_savedEntries.empty());
    });
}

// A failed load gives no texts and leaves editors, runner and page as they were. Otherwise both
// channels are written to the editors, then loaded into the runner, and the host is asked for page
// 1, the listing. Each of these steps is left out if the host does not provide for it.
void ProgramMonitor::openSavedProgram(int row)
{
    if (row < 0 || row >= static_cast<int>(m_savedEntries.size()) || !m_host.savedPrograms.load)
        return;
    QPointer<ProgramMonitor> self(this);
    m_host.savedPrograms.load(m_savedEntries[static_cast<std::size_t>(row)].name,
                              [self](std::optional<cnc::SavedProgramTexts> texts) {
                                  if (!self || !texts)
                                      return;
                                  const MonitorHost& h = self->m_host;
                                  if (h.writeProgram) {
                                      h.writeProgram(1, QString::fromStdString(texts->channel1));
                                      h.writeProgram(2, QString::fromStdString(texts->channel2));
                                  }
                                  if (h.runner)
                                      h.runner->load(texts->channel1, texts->channel2);
                                  if (h.onMonitorPageChanged)
                                      h.onMonitorPageChanged(1);
                              });
}

// Brought up to date first are the lines of both channels, as the pages below read from them. The
// documents are looked up again each time, so an editor that was given a new document is noticed
// here.
void ProgramMonitor::refresh()
{
    for (int ch = 1; ch <= 2; ++ch)
        trackDocument(ch);
    updateEditorLines();
    LatheState* state = m_host.state;
    if (m_shown == 2 || m_shown == 5)
        fitFonts();
    switch (m_shown) {
    case 0: {
        std::vector<OverviewView::Column> columns;
        // The second column appears only with a sub-spindle. Without one the single column is
        // channel 1 and is drawn as active even if m_channel is 2.
        const bool two = state && state->workholding().tailstockType() == TailstockType::subSpindle;
        for (int ch = 1; ch <= (two ? 2 : 1); ++ch) {
            OverviewView::Column c;
            c.channel = ch;
            c.active = ch == m_channel || !two;
            c.badge = QString::fromStdString(m_text(ch == 1 ? "lathe.mc_ch1Graphic" : "lathe.mc_ch2Graphic"));
            const cnc::OverviewWindow w
                = cnc::overviewWindow(m_lines.count(ch), m_lines.currentLine(ch), c.active);
            // Copies just the lines inside the window, so the work here does not grow with the
            // length of the program.
            for (int k = w.start; k < w.end; ++k)
                c.lines.push_back(m_lines.line(ch, k));
            c.highlight = w.highlightRow;
            columns.push_back(std::move(c));
        }
        m_overview->setColumns(std::move(columns));
        break;
    }
    case 1:
        // The channel is set before sync(), which compares versions for the channel the model
        // holds, and the scrolling comes last because it needs the final row count.
        m_listingModel->setChannel(m_channel);
        m_listingModel->sync();
        scrollToFirstLineOnce(m_listing, *m_listingModel, m_listingScrolled, &cnc::listingFirstLine);
        break;
    case 3:
        // Without a machine state the page keeps the values it showed last.
        if (state) {
            const PositionPageModel model = positionPage(*state, m_host.runner, m_channel);
            PositionView::Texts t;
            t.absolute = QString::fromStdString(m_text("lathe.mc_absolute"));
            t.machine = QString::fromStdString(m_text("lathe.mc_machine"));
            t.partCounter = QString::fromStdString(m_text("lathe.mc_partCounter"));
            t.pieces = QString::fromStdString(
                m_text("lathe.mc_piecesUnit", {{"pieces", std::to_string(model.pieces)}}));
            t.cycleTime = QString::fromStdString(m_text("lathe.mc_cycleTime"));
            t.totalTime = QString::fromStdString(m_text("lathe.mc_totalTime"));
            m_position->set(model, t, m_channel);
        }
        break;
    // The edit and MDI pages show live documents, and the saved list is filled by its own request,
    // so there is nothing to copy for them here.
    default:
        break;
    }
}

// Paints the frame beneath the child widgets; the margins set in the constructor keep its border
// free.
void ProgramMonitor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    cnc::paintMonitorFrame(p, QRectF(rect()), m_channel);
}

}  // namespace dorvilex::lathe::pages
