/*
 * Draws the on-screen keyboard and turns mouse presses into calls on its key model, which holds
 * the layout, the pressed key and the word-edit line. The model's notifications trigger the
 * repaint, so mouse handlers never draw. Painting and hit testing share the same rectangles, which
 * keeps a key's picture and its touch area together. A separate function at the end replays a
 * key's text as key events on whichever widget has the focus; this works because the keyboard
 * itself refuses the focus.
 */
#include "app/cnc/panel_screens/CncKeyboard.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace dorvilex::cnc {
namespace {

// The standard colour leaves the switch and takes the light grey below it.
QColor keyColour(KeyColour c)
{
    switch (c) {
    case KeyColour::red:
        return QColor(198, 40, 40);
    case KeyColour::blue:
        return QColor(21, 101, 192);
    case KeyColour::amber:
        return QColor(243, 156, 18);
    case KeyColour::teal:
        return QColor(0, 121, 107);
    case KeyColour::orange:
        return QColor(230, 81, 0);
    case KeyColour::green:
        return QColor(46, 125, 50);
    case KeyColour::purple:
        return QColor(106, 27, 154);
    case KeyColour::cyan:
        return QColor(0, 131, 143);
    case KeyColour::darkGrey:
        return QColor(66, 66, 66);
    case KeyColour::standard:
        break;
    }
    return QColor(208, 208, 208);
}

}  // namespace

CncKeyboard::CncKeyboard(KeyLayout layout, QString editHintKey, core::Scheduler& clock,
                         std::function<void(const std::string&)> onKey, std::function<void()> onClose,
                         std::function<void(const QString&)> onSubmit, QWidget* parent)
    : QWidget(parent),
      m_model(std::move(layout), clock, std::move(onKey), std::move(onSubmit)),
      m_editHintKey(std::move(editHintKey)),
      m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("cncKeyboard"));
    // A click must not move the focus here, or sendToFocusWidget would no longer find the editor
    // the user was typing in.
    setFocusPolicy(Qt::NoFocus);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // widget itself, which it does first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Laid out like the control's hardware keyboard in every language.
    setLayoutDirection(Qt::LeftToRight);
    // The subscription is declared after the model and so is destroyed before it.
    m_sub = core::Subscription(m_model, [this] { update(); });
}

// Asks for key metrics without a given height, so they come from the row count alone. The max
// keeps an empty layout from subtracting a gap.
QSize CncKeyboard::sizeHint() const
{
    const int rows = m_model.rowCount();
    const KeyMetrics m = keyMetrics(std::nullopt, rows);
    return QSize(480, static_cast<int>(headerHeight() + 2 * m.margin + rows * m.keyHeight
                                       + std::max(rows - 1, 0) * m.rowGap));
}

// Column width comes from the model's column count, so keys in a shorter row don't stretch. At 480
// wide with 10 columns a column is (480 - 24) / 10 = 45.6 and a key 41.6, leaving 2 free on either
// side. The max avoids dividing by zero for an empty layout.
QRectF CncKeyboard::keyRect(int row, int column) const
{
    const KeyMetrics m = keyMetrics(static_cast<double>(height()), m_model.rowCount());
    const double left = 12.0;
    const double w = (width() - 2 * left) / std::max(m_model.columnCount(), 1);
    const double top = headerHeight() + m.margin + row * (m.keyHeight + m.rowGap);
    return QRectF(left + column * w + 2.0, top, w - 4.0, m.keyHeight);
}

QRectF CncKeyboard::closeRect() const { return QRectF(width() - 22.0, 1.0, 18.0, 18.0); }

// Rows may differ in length, so each is searched to its own end. A point in the margins or between
// two keys gives nullopt.
std::optional<std::pair<int, int>> CncKeyboard::keyAt(const QPointF& p) const
{
    const KeyLayout layout = m_model.layout();
    for (int r = 0; r < static_cast<int>(layout.size()); ++r)
        for (int c = 0; c < static_cast<int>(layout[r].size()); ++c)
            if (keyRect(r, c).contains(p))
                return std::make_pair(r, c);
    return std::nullopt;
}

void CncKeyboard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void CncKeyboard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(38, 42, 48));
    // Header.
    const QRectF header(0, 0, width(), headerHeight());
    p.fillRect(header, QColor(22, 24, 28));
    QFont hf = font();
    hf.setPixelSize(12);
    hf.setBold(true);
    p.setFont(hf);
    if (!m_model.wordEditMode()) {
        p.setPen(QColor(230, 230, 230));
        p.drawText(header.adjusted(12, 0, -36, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   core::tr(QStringLiteral("ui.cnc_keyboard_title")));
    } else {
        p.setPen(QColor(243, 156, 18));
        p.drawText(QRectF(12, 0, 40, headerHeight()), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("EDT"));
        const QRectF box(52, 2, width() - 52 - 32, headerHeight() - 4);
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(10, 10, 12));
        p.drawRoundedRect(box, 4, 4);
        QFont mf(QStringLiteral("monospace"));
        mf.setStyleHint(QFont::Monospace);
        mf.setPixelSize(12);
        mf.setBold(true);
        p.setFont(mf);
        const QRectF inner = box.adjusted(6, 0, -6, 0);
        if (m_model.editLine().isEmpty()) {
            p.setPen(QColor(130, 130, 130));
            p.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, core::tr(m_editHintKey));
        } else {
            const QFontMetricsF fm(mf);
            QString line = m_model.editLine();
            // One character replaces one, so the cursor offset still fits the line when it is
            // split below.
            line.replace(QLatin1Char('\n'), QChar(0x21B5));
            const QString before = line.left(m_model.editCursor());
            const QString after = line.mid(m_model.editCursor());
            const double bw = fm.horizontalAdvance(before);
            p.setPen(QColor(240, 240, 240));
            p.drawText(QRectF(inner.left(), inner.top(), bw + 1, inner.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, before);
            p.fillRect(QRectF(inner.left() + bw + 1, inner.top() + 4, 2, inner.height() - 8),
                       QColor(243, 156, 18));
            // What remains after the text before the cursor, the bar and its spacing. The text
            // behind the cursor is shortened with an ellipsis to fit, or left out when no room
            // remains.
            const double rest = inner.width() - bw - 4;
            if (rest > 0)
                p.drawText(QRectF(inner.left() + bw + 4, inner.top(), rest, inner.height()),
                           Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(after, Qt::ElideRight, rest));
        }
    }
    if (m_onClose) {
        const QRectF c = closeRect();
        p.setPen(QPen(QColor(200, 200, 200), 2));
        p.drawLine(c.topLeft() + QPointF(5, 5), c.bottomRight() - QPointF(5, 5));
        p.drawLine(c.topRight() + QPointF(-5, 5), c.bottomLeft() + QPointF(5, -5));
    }
    // Keys.
    const KeyLayout layout = m_model.layout();
    for (int r = 0; r < static_cast<int>(layout.size()); ++r) {
        for (int c = 0; c < static_cast<int>(layout[r].size()); ++c) {
            const CncKeyDef& k = layout[r][c];
            QRectF rect = keyRect(r, c);
            // Compared by value, not by position: two keys with the same value would both appear
            // pressed.
            const bool pressed = m_model.pressedValue() && *m_model.pressedValue() == k.value;
            if (pressed) {
                const QPointF centre = rect.center() + QPointF(0, 0.5);
                // Changing the size keeps the top left corner, so the centre has to be restored,
                // half a pixel lower, for the key to shrink evenly.
                rect.setSize(rect.size() * 0.94);
                rect.moveCenter(centre);
            }
            const bool coloured = k.colour != KeyColour::standard;
            const QColor base = keyColour(k.colour);
            QLinearGradient g(rect.topLeft(), rect.bottomLeft());
            g.setColorAt(0, pressed ? base.darker(112) : base.lighter(108));
            g.setColorAt(1, pressed ? base.lighter(108) : base.darker(112));
            p.setPen(QPen(QColor(0, 0, 0, 90), 1));
            p.setBrush(g);
            p.drawRoundedRect(rect, 4, 4);
            QFont kf = font();
            kf.setPointSizeF(k.fontSize);
            kf.setBold(true);
            // On a narrow panel the longest labels (INSERT, DELETE) shrink to their key.
            const double room = rect.width() - 4;
            // A label may have several lines; the widest one decides the font size.
            double wide = 0;
            for (const QString& line : k.label.split(QLatin1Char('\n')))
                wide = std::max(wide, QFontMetricsF(kf).horizontalAdvance(line));
            // Scales the font by the missing room, but not below 5 points: size 12 with room for
            // 36 and a label 48 wide becomes 9.
            if (wide > room && room > 0)
                kf.setPointSizeF(std::max(5.0, k.fontSize * room / wide));
            p.setFont(kf);
            p.setPen(coloured ? QColor(Qt::white) : QColor(25, 25, 25));
            p.drawText(rect, Qt::AlignCenter, k.label);
            if (!k.shiftLabel.isEmpty()) {
                QFont cf = font();
                cf.setPointSizeF(8);
                p.setFont(cf);
                p.setPen(coloured ? QColor(255, 255, 255, 178) : QColor(0, 0, 0, 115));
                p.drawText(rect.adjusted(0, 1, -3, 0), Qt::AlignTop | Qt::AlignRight, k.shiftLabel);
            }
        }
    }
}

// The close cross is tested first and reacts to the press itself. For a key, its position is
// remembered so that the release can be matched to it. Arrows are reported to the model
// separately, because their release is handled differently.
void CncKeyboard::mousePressEvent(QMouseEvent* event)
{
    if (m_onClose && closeRect().contains(event->position())) {
        m_onClose();
        return;
    }
    m_down = keyAt(event->position());
    if (!m_down)
        return;
    const CncKeyDef k = m_model.layout()[m_down->first][m_down->second];
    if (CncKeyboardModel::isArrow(k.value))
        m_model.arrowDown(k);
    else
        m_model.pressDown(k);
}

void CncKeyboard::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_down)
        return;
    const auto down = *m_down;
    // Cleared before the model is called, so a release is handled once per press.
    m_down.reset();
    const CncKeyDef k = m_model.layout()[down.first][down.second];
    // An arrow ends wherever the mouse is let go; sliding off the key must not leave it held down.
    if (CncKeyboardModel::isArrow(k.value)) {
        m_model.arrowUp();
        return;
    }
    // Other keys count only when released over the key they were pressed on; sliding off cancels
    // them.
    if (keyAt(event->position()) == std::optional<std::pair<int, int>>(down))
        m_model.pressUp(k);
    else
        m_model.pressCancel();
}

// Returns false when nothing was sent: no widget has the focus, the text is empty, or it is a
// control code not handled here. The caller can then act on the code itself.
bool sendToFocusWidget(const std::string& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || text.empty())
        return false;
    // sendEvent delivers at once and doesn't take ownership, so the events can live on the stack.
    auto send = [target](int key, const QString& t) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(target, &release);
    };
    if (text.size() == 1) {
        switch (text[0]) {
        case code::backspace:
            send(Qt::Key_Backspace, {});
            return true;
        case code::del:
            send(Qt::Key_Delete, {});
            return true;
        case code::left:
            send(Qt::Key_Left, {});
            return true;
        case code::right:
            send(Qt::Key_Right, {});
            return true;
        case code::up:
            send(Qt::Key_Up, {});
            return true;
        case code::down:
            send(Qt::Key_Down, {});
            return true;
        case '\n':
            // Qt's own Return key carries "\r" as its text, so the widget sees the same as from a
            // real keyboard.
            send(Qt::Key_Return, QStringLiteral("\r"));
            return true;
        default:
            break;
        }
        // The cast matters where char is signed: a byte above 127 would be negative and pass for a
        // control code.
        if (static_cast<unsigned char>(text[0]) < 32)
            return false;  // the host's own commands
    }
    const QString t = QString::fromStdString(text);
    // The key code is the capital's, the text the character itself: "g" is sent as code 71, which
    // is Qt::Key_G, with the text "g".
    for (QChar c : t)
        send(c.toUpper().unicode(), QString(c));
    return true;
}

}  // namespace dorvilex::cnc
