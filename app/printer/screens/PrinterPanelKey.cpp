/*
 * Implements a push button that shows its text through a child label, since the label can wrap and
 * the button's own text cannot. The size hints and heightForWidth() measure the same text, font
 * and padding that placeLabel() later uses, so a layout that follows them leaves room for up to
 * two lines. Each resize or font change places the label again and decides between the whole text
 * and a shortened one.
 */
#include "app/printer/screens/PrinterPanelKey.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace dorvilex::printer {

namespace {

constexpr int kPadH = 6;
constexpr int kPadV = 3;

}  // namespace

PrinterPanelKey::PrinterPanelKey(const QString& label, QWidget* parent) : QPushButton(parent), m_text(label)
{
    setAccessibleName(label);
    m_label = new QLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    // Lets clicks and hovering pass through the label to the button beneath it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setForegroundRole(QPalette::ButtonText);
    QFont f = m_label->font();
    f.setBold(true);
    m_label->setFont(f);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Without this flag layouts would not ask heightForWidth(), and a narrow key would stay one
    // line high.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect PrinterPanelKey::labelRect(const QRect& keyRect) const
{
    return keyRect.adjusted(kPadH, kPadV, -kPadH, -kPadV);
}

QSize PrinterPanelKey::sizeHint() const
{
    const QFontMetrics fm(m_label->font());
    // A width of -1 asks for the height of a single line.
    return {fm.horizontalAdvance(m_text) + 2 * kPadH + 2, heightForWidth(-1)};
}

QSize PrinterPanelKey::minimumSizeHint() const
{
    // The longest word sets the narrowest the key may get.
    const QFontMetrics fm(m_label->font());
    int widest = 0;
    for (const QString& word : m_text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return {widest + 2 * kPadH + 2, kMinHeight};
}

int PrinterPanelKey::heightForWidth(int width) const
{
    const QFontMetrics fm(m_label->font());
    int lines = 1;
    if (width >= 0) {
        const int room = std::max(1, width - 2 * kPadH);
        const QRect needed
            = fm.boundingRect(QRect(0, 0, room, 10000), Qt::AlignCenter | Qt::TextWordWrap, m_text);
        // With a line spacing of 16, two lines give 2 * 16 + 6 + 2 = 40 pixels, while one gives 24
        // and is raised to 30. A text that needs three lines is still counted as two; placeLabel()
        // then shortens it.
        lines = std::clamp(qRound(double(needed.height()) / fm.lineSpacing()), 1, kMaxLines);
    }
    return std::max(kMinHeight, lines * fm.lineSpacing() + 2 * kPadV + 2);
}

void PrinterPanelKey::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    placeLabel();
}

void PrinterPanelKey::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // The base class can deliver events before the constructor has created the label, hence the
    // null check.
    if (event->type() == QEvent::FontChange && m_label) {
        QFont f = font();
        f.setBold(true);
        m_label->setFont(f);
        updateGeometry();
        placeLabel();
    }
}

void PrinterPanelKey::placeLabel()
{
    const QRect room = labelRect(rect());
    m_label->setGeometry(room);
    const QFontMetrics fm(m_label->font());
    const QRect needed
        = fm.boundingRect(QRect(0, 0, room.width(), 10000), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    // Measured against the real rectangle, as a layout may grant less than the hints ask for. The
    // tooltip is cleared because an earlier, narrower size may have set one.
    if (needed.height() <= room.height() && needed.width() <= room.width()) {
        m_label->setText(m_text);
        setToolTip(QString());
        return;
    }
    // Beyond two lines: the words that fit on the first, the rest cut with an ellipsis.
    const QStringList words = m_text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString first;
    qsizetype used = 0;
    for (; used < words.size(); ++used) {
        const QString longer = first.isEmpty() ? words[used] : first + QLatin1Char(' ') + words[used];
        // The first word is taken even when it is too wide, so the first line is never left empty;
        // the elision below then cuts it.
        if (!first.isEmpty() && fm.horizontalAdvance(longer) > room.width())
            break;
        first = longer;
    }
    const QString rest = words.mid(used).join(QLatin1Char(' '));
    first = fm.elidedText(first, Qt::ElideRight, room.width());
    m_label->setText(rest.isEmpty()
                         ? first
                         : first + QLatin1Char('\n') + fm.elidedText(rest, Qt::ElideRight, room.width()));
    setToolTip(m_text);
}

}  // namespace dorvilex::printer
