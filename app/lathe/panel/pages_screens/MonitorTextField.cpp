#include "app/lathe/panel/pages_screens/MonitorTextField.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>

namespace dorvilex::lathe::pages {

MonitorTextField::MonitorTextField(QWidget* parent) : QPlainTextEdit(parent)
{
    setCursorWidth(0);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    m_blink.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        // A flash time of 0 asks for a caret that does not blink.
        if (QGuiApplication::styleHints()->cursorFlashTime() > 0)
            m_blinkOn = !m_blinkOn;
        viewport()->update();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &MonitorTextField::restartBlink);
    connect(this, &QPlainTextEdit::textChanged, this, &MonitorTextField::restartBlink);
}

QRectF MonitorTextField::caretRect() const
{
    const QRect r = cursorRect();
    return {static_cast<double>(r.left()), static_cast<double>(r.top()), kCaretWidth,
            static_cast<double>(r.height())};
}

void MonitorTextField::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (!caretShown())
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(caretRect(), QColor(QLatin1String(kCaretColour)));
}

void MonitorTextField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    restartBlink();
}

void MonitorTextField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

void MonitorTextField::restartBlink()
{
    m_blinkOn = true;
    if (hasFocus())
        m_blink.start();
    viewport()->update();
}

}  // namespace dorvilex::lathe::pages
