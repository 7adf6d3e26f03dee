/*
 * Gives the calculator pages their shared look and input parsing. A page derived from PageSurface
 * looks up its theme when it is shown, subscribes to it, and rebuilds through restyle() when the
 * theme switches between light and dark. The helper functions build scroll areas, cards, labels
 * and choice buttons whose colours are worked out once, at creation. Such widgets don't recolour
 * themselves, so a page has to build them anew after a theme change, taking the old body out with
 * retireBody first.
 */
#include "app/calculators/screens/CalcUi.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace dorvilex::calculators::screens {

QString toleranceText(const char* name)
{
    return core::tr(QStringLiteral("tolerances.") + QLatin1String(name));
}
QString threadingText(const char* name)
{
    return core::tr(QStringLiteral("threading.") + QLatin1String(name));
}
QString calculatorText(const char* name)
{
    return core::tr(QStringLiteral("calculator.") + QLatin1String(name));
}

// Every miss other than outsideRange gets the "notInStandard" text.
QString missText(ToleranceMiss miss)
{
    return miss == ToleranceMiss::outsideRange ? toleranceText("outsideRange")
                                               : toleranceText("notInStandard");
}

std::optional<double> fieldNumber(const QString& text)
{
    // The view passed to the parser points into this array, so it needs a name that lives through
    // the call.
    const QByteArray bytes = text.toUtf8();
    return core::parseDouble(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

std::optional<double> positiveNumber(const QString& text)
{
    // Typed as the converter takes it: "12,5" is 12.5 on an Italian keyboard.
    QString dotted = text;
    // Only this function accepts the comma; fieldNumber parses the text as it stands.
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto value = fieldNumber(dotted);
    // Written as !(x > 0) so that NaN is refused along with zero and negatives; infinity passes
    // that test and needs the second one. "0" therefore gives nothing, and "12,5" gives 12.5.
    if (!value || !(*value > 0) || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The provider is looked up at each show, since the page may have been given another parent in the
// meantime. The subscription is replaced only if the provider differs, and dropped if there is
// none. followTheme runs either way, but returns early when the page already has the right
// colours.
void PageSurface::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* source = ui::findProvider<ui::ThemeProvider>(this);
    if (source != m_themeSource) {
        m_themeSource = source;
        m_theme = source ? core::Subscription(*source, [this] { followTheme(); }) : core::Subscription();
    }
    followTheme();
}

// A press arrives here when no child control has taken it. Focus is cleared only if it lies inside
// this page, so a field elsewhere in the window keeps it.
void PageSurface::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void PageSurface::followTheme()
{
    // Built before it had a parent, the page took the colours of no theme.
    const bool dark = ui::isDarkView(this);
    // An empty m_builtDark equals neither true nor false, so the first call builds the page
    // whichever theme is active. Later calls go on only when dark and light swap.
    if (m_builtDark == dark)
        return;
    m_builtDark = dark;
    // The plain fields and combo boxes, their lists among them, and the scroll
    // bars on the theme's surface: the platform's own are white on the dark page.
    const ui::ThemeColors& c = ui::themeColors(dark);
    // Set on the page, the sheet reaches the fields inside it, including those that restyle()
    // creates afterwards. "combobox-popup: 0" asks for a plain drop-down list, which takes the
    // item view colours given here.
    setStyleSheet(
        QStringLiteral("QLineEdit, QComboBox { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 6px; padding: 5px 6px; }"
                       "QComboBox { combobox-popup: 0; } QComboBox QFrame { background: %1; }"
                       "QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid %3;"
                       " selection-background-color: %4; selection-color: %5; }"
                       "QLineEdit:disabled, QComboBox:disabled { color: %6; }")
            .arg(c.surface.name(), c.onSurface.name(), c.cardBorder.name(), c.primary.name(),
                 c.onPrimary.name(), ui::qcolor(ui::paletteOf(this).textMuted()).name())
        + ui::thinScrollBarStyle());
    restyle();
    update();
}

void PageSurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ui::themeColors(ui::isDarkView(this)).pageBackground);
}

// Both the area and its viewport must be see-through, or the page background painted in paintEvent
// would be covered. QScrollArea::setWidget turns on the background fill of the widget it receives,
// so callers switch that off again afterwards.
QScrollArea* pageScroll(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, #qt_scrollarea_viewport { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// The page isn't yet set into the scroll area: the caller fills the column, calls setWidget(page)
// and places the scroll area in its own layout.
ScrollColumn scrollColumn(QWidget* body)
{
    QScrollArea* scroll = pageScroll(body);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    return {scroll, page, column};
}

void retireBody(QVBoxLayout* column, QWidget* body)
{
    if (!body)
        return;
    body->hide();
    column->removeWidget(body);
    // Deletion waits for the event loop, because the rebuild may have been started by a signal
    // from a widget inside this body. Hiding it and removing it from the layout keep it from
    // showing beside its successor until then.
    body->deleteLater();
}

QString fixed(double value, int decimals)
{
    return QString::fromStdString(core::formatFixed(value, decimals));
}

// These four read the palette at the moment of the call; the returned colour doesn't follow a
// later theme change.
QColor accentColor(const QWidget* view) { return ui::qcolor(ui::paletteOf(view).accent()); }
QColor mutedColor(const QWidget* view) { return ui::qcolor(ui::paletteOf(view).textMuted()); }
QColor errorColor(const QWidget* view) { return ui::qcolor(ui::paletteOf(view).danger()); }
QColor textColor(const QWidget* view) { return ui::qcolor(ui::paletteOf(view).textPrimary()); }

Card::Card(QWidget* parent) : QFrame(parent), m_column(new QVBoxLayout(this))
{
    const auto& colors = ui::themeColors(ui::isDarkView(parent ? parent : this));
    // A property, not the object name: callers name their cards for tests.
    setProperty("calcCard", true);
    // QLabel is a QFrame too, so a bare QFrame selector would draw a border and background around
    // each label in the card. HexArgb keeps the alpha of the theme colours, which the plain name()
    // would drop.
    setStyleSheet(
        QStringLiteral(
            "QFrame[calcCard=\"true\"] { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(colors.cardBackground.name(QColor::HexArgb), colors.cardBorder.name(QColor::HexArgb)));
    m_column->setContentsMargins(14, 12, 14, 12);
    m_column->setSpacing(8);
}

ToleranceResultRow::ToleranceResultRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    auto* name = textLabel(label, 12, false, mutedColor(parent), this);
    m_value = textLabel(value, 12, true, textColor(parent), this);
    m_value->setObjectName(QStringLiteral("value"));
    row->addWidget(name, 1);
    row->addWidget(m_value);
}

// Read back from the label, so there is no second copy to keep in step.
QString ToleranceResultRow::value() const { return m_value->text(); }

// The look is fixed by `chosen` at creation. A click toggles the checked state but not the style
// sheet, so the caller has to build the buttons again after a choice. Unchosen, the fill has alpha
// 0 and the border is 1 px; chosen, they are 0.18 and 2 px.
QPushButton* choiceButton(const QString& text, bool chosen, const QColor& accent, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setCheckable(true);
    b->setChecked(chosen);
    b->setMinimumHeight(36);
    b->setCursor(Qt::PointingHandCursor);
    QColor fill = accent;
    fill.setAlphaF(chosen ? 0.18f : 0.0f);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 8px; "
                       "padding: 6px 10px; font-weight: %4; color: %5; }")
            .arg(fill.name(QColor::HexArgb))
            .arg(chosen ? 2 : 1)
            .arg(chosen ? accent.name() : QStringLiteral("#8a8f98"))
            .arg(chosen ? 600 : 400)
            .arg(chosen ? accent.name() : textColor(parent).name()));
    return b;
}

QLabel* textLabel(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Plain text keeps a "<" in a translation or a value from being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    l->setFont(f);
    QPalette p = l->palette();
    // QLabel draws its text in the WindowText role.
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

}  // namespace dorvilex::calculators::screens
