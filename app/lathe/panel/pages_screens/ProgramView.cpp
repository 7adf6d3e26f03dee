/*
 * Paints a framed program view and runs its two children, a text field and a listing, of which
 * show() leaves one visible. show() sets channel and mode, then refresh() brings the listing up to
 * date with the shared MonitorLines. While editing, the field works on the program editor's own
 * document, so refresh() returns at once. The title bar and close cross are painted by hand, and
 * closeRect() serves both drawing and clicking.
 */
#include "app/lathe/panel/pages_screens/ProgramView.h"

#include "app/cnc/panel_screens/MonitorFrame.h"

#include "app/lathe/panel/pages_screens/MonitorTextField.h"
#include "app/lathe/panel/pages_screens/ProgramMonitor.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace dorvilex::lathe::pages {
namespace {

constexpr int kTitleBar = 24;

}  // namespace

ProgramView::ProgramView(LatheText text, cnc::MonitorLines& lines, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_lines(lines)
{
    setObjectName(QStringLiteral("programView"));
    setLayoutDirection(Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    // The top margin of 24 + 6 = 30 px keeps the children clear of the painted title bar.
    column->setContentsMargins(6, kTitleBar + 6, 6, 4);
    m_edit = new MonitorTextField(this);
    m_edit->setObjectName(QStringLiteral("programViewEditor"));
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setFont(cnc::monitorFont(14));
    m_edit->setLayoutDirection(Qt::LeftToRight);
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #070F1A; color: #E6EDF3; "
                                         "selection-background-color: rgba(243,156,18,110); }"));
    column->addWidget(m_edit);
    m_model = new ProgramListingModel(lines, this);
    m_listing = new QListView(this);
    m_listing->setObjectName(QStringLiteral("programViewListing"));
    m_listing->setModel(m_model);
    ProgramLineDelegate::Style style;
    style.pixelSize = 12;
    style.lineHeight = 1.55;
    style.currentMarker = QStringLiteral("\u25B6  ");
    style.otherPrefix = QStringLiteral("   ");
    style.currentTint = 0.10;
    m_listing->setItemDelegate(new ProgramLineDelegate(style, m_listing));
    // With uniform sizes the list view need not ask for the height of each row, which matters for
    // long programs.
    m_listing->setUniformItemSizes(true);
    m_listing->setSelectionMode(QAbstractItemView::NoSelection);
    m_listing->setFrameShape(QFrame::NoFrame);
    m_listing->setLayoutDirection(Qt::LeftToRight);
    m_listing->setStyleSheet(cnc::darkListStyle());
    column->addWidget(m_listing);
    m_edit->hide();
}

void ProgramView::show(int channel, bool editing, QPlainTextEdit* programEditor)
{
    // A channel other than 2 falls back to 1.
    m_channel = channel == 2 ? 2 : 1;
    m_editing = editing;
    m_programEditor = programEditor;
    m_scrolled = false;
    // The old connection captured its own channel; left in place, one edit would be reported for
    // both channels.
    disconnect(m_edited);
    if (editing && programEditor) {
        // Sharing the document, not copying text, keeps both editors and their undo history in
        // step.
        m_edit->setDocument(programEditor->document());
        programEditor->document()->setDefaultFont(cnc::monitorFont(14));
        const int ch = m_channel;
        m_edited = connect(m_edit, &QPlainTextEdit::textChanged, this, [this, ch] {
            // textChanged also fires when the shared document changes through the other editor;
            // the focus test lets through only edits made while this field is in use.
            if (onEdited && m_edit->hasFocus())
                onEdited(ch, m_edit->toPlainText());
        });
    }
    m_edit->setVisible(editing);
    m_listing->setVisible(!editing);
    m_model->setChannel(m_channel);
    refresh();
    QWidget::show();
    update();
}

void ProgramView::refresh()
{
    if (m_editing)
        return;
    m_model->sync();
    scrollToFirstLineOnce(m_listing, *m_model, m_scrolled, &cnc::programViewFirstLine);
    // Only the title strip is repainted, for the block number; the listing redraws itself through
    // its model.
    update(QRect(0, 0, width(), kTitleBar + 4));
}

QString ProgramView::titleText() const
{
    return QString::fromStdString(m_text(m_editing ? "lathe.mc_monEditKbd" : "lathe.mc_monProgramma",
                                         {{"_activeChannel", std::to_string(m_channel)}}));
}

QString ProgramView::blockText() const
{
    const std::optional<int> current = m_lines.currentLine(m_channel);
    if (m_editing || !current)
        return {};
    return QStringLiteral("N") + QString::number(*current + 1);
}

QRectF ProgramView::closeRect() const
{
    // At a width of 400 the square spans x 376 to 392 and y 7 to 23.
    return {width() - 8.0 - 16.0, (kTitleBar - 16) / 2.0 + 3, 16.0, 16.0};
}

void ProgramView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ch = cnc::channelColour(m_channel);
    // The inset is half the 1.5 px pen, so the stroke is not cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(ch, 1.5));
    p.setBrush(QColor(0x07, 0x0F, 0x1A));
    p.drawRoundedRect(box, 6, 6);
    QColor tint = ch;
    tint.setAlphaF(0.15f);
    const QRectF bar(box.left() + 1, box.top() + 1, box.width() - 2, kTitleBar);
    p.fillRect(bar, tint);
    p.setFont(cnc::titleBadgeFont());
    p.setPen(ch);
    // The 34 px on the right keep the right-aligned block number clear of the cross.
    const QRectF text = bar.adjusted(10, 0, -34, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, titleText());
    const QString block = blockText();
    if (!block.isEmpty()) {
        QFont f = cnc::monitorFont(11, true);
        p.setFont(f);
        p.setPen(QColor(0x69, 0xF0, 0xAE));
        p.drawText(text, Qt::AlignVCenter | Qt::AlignRight, block);
    }
    QColor cross = ch;
    cross.setAlphaF(0.7f);
    p.setPen(QPen(cross, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF c = closeRect().adjusted(3, 3, -3, -3);
    p.drawLine(c.topLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomLeft());
}

void ProgramView::mousePressEvent(QMouseEvent* event)
{
    // The 4 px margin makes the 16 px cross a 24 px target.
    if (closeRect().adjusted(-4, -4, 4, 4).contains(event->position()) && onClose)
        onClose();
}

}  // namespace dorvilex::lathe::pages
