#include "app/ui/widgets/NumberFields.h"

#include "app/ui/widgets/AppTheme.h"

#include <QColor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace dorvilex::ui {

namespace {

QColor colour(Argb argb, double opacity = 1.0)
{
    QColor c = QColor::fromRgba(argb);
    c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
    return c;
}

constexpr int kFieldWidth = 72;

}  // namespace

std::optional<double> readDecimal(const QString& text)
{
    QString normal = text.trimmed();
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normal.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// --- UnitNumberField -------------------------------------------------------------

UnitNumberField::UnitNumberField(double value, std::function<void(double)> onChanged, QString unit,
                                 QWidget* parent)
    : QLineEdit(parent), m_value(value), m_onChanged(std::move(onChanged)), m_unit(std::move(unit))
{
    setFixedWidth(kFieldWidth);
    // A number and its unit read left to right in every language: mirrored,
    // the unit landed on the digits.
    setLayoutDirection(Qt::LeftToRight);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    setFont(f);
    setText(twoDecimals(value));
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto number = readDecimal(text); number && m_onChanged)
            m_onChanged(*number);
    });
    restyle();
}

QString UnitNumberField::twoDecimals(double value) { return QString::number(value, 'f', 2); }

void UnitNumberField::setValue(double value)
{
    const bool changed = value != m_value;
    m_value = value;
    // Never under the user's fingers: a value the owner clamped while they
    // type stays out of the text until they leave the field.
    if (changed && !hasFocus())
        setText(twoDecimals(value));
}

void UnitNumberField::setUnit(QString unit)
{
    m_unit = std::move(unit);
    restyle();
    update();
}

void UnitNumberField::commit()
{
    if (const auto number = readDecimal(text())) {
        if (m_onChanged)
            m_onChanged(*number);
    } else {
        setText(twoDecimals(m_value));
    }
}

void UnitNumberField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!text().isEmpty())
        QMetaObject::invokeMethod(this, &QLineEdit::selectAll, Qt::QueuedConnection);
    restyle();
}

void UnitNumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    commit();
    restyle();
}

void UnitNumberField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void UnitNumberField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ParentChange)
        restyle();
}

void UnitNumberField::restyle()
{
    const AppPalette palette = paletteOf(this);
    const bool focused = hasFocus();
    const QColor frame = !isEnabled() ? colour(palette.border(), 0.4)
                         : focused    ? colour(palette.accentGreen())
                                      : colour(palette.border());
    const QColor text = colour(isEnabled() ? palette.textPrimary() : palette.textMuted());
    QFont small = font();
    small.setPixelSize(10);
    small.setBold(false);
    const int suffix = QFontMetrics(small).horizontalAdvance(m_unit) + 6;
    setStyleSheet(QStringLiteral("QLineEdit { border: %1px solid %2; border-radius: 6px; padding: 2px 4px;"
                                 " background: %3; color: %4; }")
                      .arg(focused ? QStringLiteral("1.5") : QStringLiteral("1"), frame.name(QColor::HexArgb),
                           colour(palette.surface()).name(QColor::HexArgb), text.name(QColor::HexArgb)));
    setTextMargins(0, 0, suffix, 0);
}

void UnitNumberField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (m_unit.isEmpty())
        return;
    QPainter p(this);
    QFont small = font();
    small.setPixelSize(10);
    small.setBold(false);
    p.setFont(small);
    p.setPen(colour(paletteOf(this).textSecondary()));
    const QRect area = rect().adjusted(0, 0, -6, 0);
    p.setLayoutDirection(Qt::LeftToRight);
    p.drawText(area, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, m_unit);
}

// --- RepeatButton ----------------------------------------------------------------

RepeatButton::RepeatButton(core::Scheduler& scheduler, std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), m_scheduler(scheduler), m_onPressed(std::move(onPressed))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void RepeatButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    update();
}

void RepeatButton::fire()
{
    if (!m_onPressed)
        return;
    // A copy: the action may give the button a new one, or none.
    const std::function<void()> action = m_onPressed;
    action();
}

void RepeatButton::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !m_onPressed)
        return;
    fire();
    m_timer = core::ScopedTimer(m_scheduler, m_scheduler.singleShot(kFirstDelay, [this] {
        m_timer = core::ScopedTimer(m_scheduler, m_scheduler.repeating(kPeriod, [this] { fire(); }));
    }));
}

void RepeatButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_timer.cancel();
    QAbstractButton::mouseReleaseEvent(event);
}

void RepeatButton::hideEvent(QHideEvent* event)
{
    m_timer.cancel();
    QAbstractButton::hideEvent(event);
}

void RepeatButton::paintEvent(QPaintEvent*)
{
    const AppPalette palette = paletteOf(this);
    const double opacity = m_onPressed ? 1.0 : 0.35;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(colour(palette.border(), opacity), 1.0));
    p.setBrush(colour(isDown() ? palette.borderSoft() : palette.surface(), opacity));
    p.drawRoundedRect(box, 6, 6);
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour(palette.textPrimary(), opacity));
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace dorvilex::ui
