#pragma once

#include "app/core/base/UiOnly.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace dorvilex::lathe::pages {

// The monitor's text field (edit page, MDI page, program view) with the
// control's amber caret, 2.5 px wide: Qt draws carets only in whole pixels
// and in the text colour, so the field draws its own.
class MonitorTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr double kCaretWidth = 2.5;
    static constexpr const char* kCaretColour = "#F39C12";

    explicit MonitorTextField(QWidget* parent = nullptr);

    // Where the caret is drawn, in viewport coordinates.
    QRectF caretRect() const;
    // Focused and in the visible half of its blink.
    bool caretShown() const { return hasFocus() && m_blinkOn; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restartBlink();

    QTimer m_blink;
    bool m_blinkOn = true;
};

}  // namespace dorvilex::lathe::pages
