#include "app/core/language_picker/LanguagePicker.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace dorvilex::core {
namespace {

// The settings panel's card colours, as the other settings cards have them,
// for each theme.
struct CardColors {
    QRgb cardBackground, border, headerBackground, text, muted, accent;
};
constexpr CardColors kDarkCard{0xFF0F1829, 0xFF1E2D45, 0xFF0A1628, 0xFFF1F5F9, 0xFF64748B, 0xFF3B82F6};
constexpr CardColors kLightCard{0xFFFFFFFF, 0xFFD8DEE6, 0xFFF1F5F9, 0xFF0F172A, 0xFF526173, 0xFF2563EB};

// This library sees no theme provider: the picker is told which theme runs;
// untold, the window's palette tells.
const CardColors& cardColors(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* picker = qobject_cast<const LanguagePicker*>(w); picker && picker->dark())
            return *picker->dark() ? kDarkCard : kLightCard;
    return widget->palette().color(QPalette::Window).lightness() < 128 ? kDarkCard : kLightCard;
}

// Row metrics in logical pixels: padding 6 × 4, mark 15 px, gap 8, label 12 px, check 14.
constexpr int kRowPadX = 6;
constexpr int kRowPadY = 4;
constexpr int kGap = 8;
constexpr int kCheck = 14;
constexpr int kMarkPixelSize = 15;
constexpr int kLabelPixelSize = 12;

struct LanguageEntry {
    const char* code;
    const char* flag;
    const char* name;
};

// The ten languages in the order of supportedLanguages(), with their marks.
constexpr LanguageEntry kLanguages[] = {
    {"it", "🇮🇹", "Italiano"}, {"en", "🇬🇧", "English"}, {"fr", "🇫🇷", "Français"},
    {"de", "🇩🇪", "Deutsch"},  {"es", "🇪🇸", "Español"}, {"pt", "🇧🇷", "Português (BR)"},
    {"ru", "🇷🇺", "Русский"},  {"zh", "🇨🇳", "中文"},    {"hi", "🇮🇳", "हिन्दी"},
    {"ar", "🇸🇦", "العربية"},
};

const LanguageEntry* findLanguage(const QString& code)
{
    for (const LanguageEntry& entry : kLanguages) {
        if (code == QLatin1String(entry.code))
            return &entry;
    }
    return nullptr;
}

QFont fontOfSize(const QFont& base, int pixelSize, int weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// x of a box of `width` placed `offset` from the leading edge, mirrored for
// right to left. Text alignment needs no mirroring: the painter takes the
// widget's direction and reads AlignLeft as the leading edge.
int leading(const QWidget* widget, int offset, int width)
{
    return widget->isRightToLeft() ? widget->width() - offset - width : offset;
}

// A globe: outline, equator, two parallels and a meridian ellipse.
void drawGlobe(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.2));
    painter.setBrush(Qt::NoBrush);
    const QRectF r = box.adjusted(1, 1, -1, -1);
    painter.drawEllipse(r);
    painter.drawEllipse(QRectF(r.center().x() - r.width() * 0.22, r.top(), r.width() * 0.44, r.height()));
    painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    const qreal dy = r.height() * 0.25;
    const qreal dx = r.width() * 0.07;
    painter.drawLine(QPointF(r.left() + dx, r.center().y() - dy),
                     QPointF(r.right() - dx, r.center().y() - dy));
    painter.drawLine(QPointF(r.left() + dx, r.center().y() + dy),
                     QPointF(r.right() - dx, r.center().y() + dy));
    painter.restore();
}

void drawCheck(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.52);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.76);
    path.lineTo(box.left() + box.width() * 0.84, box.top() + box.height() * 0.28);
    painter.drawPath(path);
    painter.restore();
}

}  // namespace

QString languageFlag(const QString& code)
{
    const LanguageEntry* entry = findLanguage(code);
    return QString::fromUtf8(entry ? entry->flag : "🏳");
}

QString languageDisplayName(const QString& code)
{
    const LanguageEntry* entry = findLanguage(code);
    return entry ? QString::fromUtf8(entry->name) : code;
}

LanguageOptionRow::LanguageOptionRow(QString code, QString mark, QString label, QWidget* parent)
    : QAbstractButton(parent), m_code(std::move(code)), m_mark(std::move(mark)), m_label(std::move(label))
{
    setObjectName(QStringLiteral("languageRow_") + m_code);
    setText(m_label);
    setAccessibleName(m_label);
    setCheckable(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_highlightAnimation = new QVariantAnimation(this);
    m_highlightAnimation->setDuration(200);
    connect(m_highlightAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_highlight = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            auto action = m_action;  // the action may rebuild this row
            action();
        }
    });
}

void LanguageOptionRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    m_highlightAnimation->stop();
    m_highlightAnimation->setStartValue(m_highlight);
    m_highlightAnimation->setEndValue(selected ? 1.0 : 0.0);
    if (isVisible()) {
        m_highlightAnimation->start();
    } else {
        m_highlight = selected ? 1.0 : 0.0;  // nothing to animate on a hidden row
        update();
    }
}

void LanguageOptionRow::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize LanguageOptionRow::sizeHint() const
{
    const QFontMetrics mark(fontOfSize(font(), kMarkPixelSize, QFont::Normal));
    const QFontMetrics label(fontOfSize(font(), kLabelPixelSize, QFont::DemiBold));
    const int height = std::max({mark.height(), label.height(), kCheck}) + 2 * kRowPadY;
    const int width = 2 * kRowPadX + mark.horizontalAdvance(m_mark) + kGap + label.horizontalAdvance(m_label)
                      + kGap + kCheck;
    return {width, height};
}

QSize LanguageOptionRow::minimumSizeHint() const
{
    return {2 * kRowPadX + kMarkPixelSize * 2 + kGap, sizeHint().height()};
}

void LanguageOptionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const CardColors& colors = cardColors(this);
    const qreal alpha = std::max(0.12 * m_highlight, isDown() && m_action ? 0.06 : 0.0);
    if (alpha > 0) {
        QColor fill(colors.accent);
        fill.setAlphaF(static_cast<float>(alpha));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QFont markFont = fontOfSize(font(), kMarkPixelSize, QFont::Normal);
    const QFont labelFont = fontOfSize(font(), kLabelPixelSize, m_selected ? QFont::DemiBold : QFont::Normal);
    const int innerHeight = height() - 2 * kRowPadY;

    const int markWidth = QFontMetrics(markFont).horizontalAdvance(m_mark);
    painter.setFont(markFont);
    painter.setPen(QColor(colors.text));
    painter.drawText(QRect(leading(this, kRowPadX, markWidth), kRowPadY, markWidth, innerHeight),
                     Qt::AlignVCenter | Qt::AlignHCenter, m_mark);

    const int labelOffset = kRowPadX + markWidth + kGap;
    const int checkSpace = m_selected ? kGap + kCheck : 0;
    const int labelWidth = std::max(0, width() - labelOffset - kRowPadX - checkSpace);
    painter.setFont(labelFont);
    const QString elided = QFontMetrics(labelFont).elidedText(m_label, Qt::ElideRight, labelWidth);
    painter.drawText(QRect(leading(this, labelOffset, labelWidth), kRowPadY, labelWidth, innerHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, elided);

    if (m_selected) {
        const QRectF check(leading(this, width() - kRowPadX - kCheck, kCheck), (height() - kCheck) / 2.0,
                           kCheck, kCheck);
        drawCheck(painter, check, QColor(colors.accent));
    }
}

// The card's header strip: globe icon (15, muted), gap 8, the title (13 px,
// semibold, one line with an ellipsis), padding 14 × 11 and a bottom rule.
class LanguagePicker::Header : public QWidget {
public:
    explicit Header(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setTitle(const QString& title)
    {
        m_title = title;
        updateGeometry();
        update();
    }
    const QString& title() const { return m_title; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(titleFont());
        return {2 * 14 + 15 + kGap + metrics.horizontalAdvance(m_title),
                std::max(15, metrics.height()) + 2 * 11};
    }
    QSize minimumSizeHint() const override { return {2 * 14 + 15, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Upper corners follow the card's 14 radius inside its 1 px border.
        QPainterPath strip;
        const QRectF r(rect());
        strip.moveTo(r.left(), r.bottom() + 1);
        strip.lineTo(r.left(), r.top() + 13);
        strip.quadTo(r.left(), r.top(), r.left() + 13, r.top());
        strip.lineTo(r.right() + 1 - 13, r.top());
        strip.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + 13);
        strip.lineTo(r.right() + 1, r.bottom() + 1);
        strip.closeSubpath();
        const CardColors& colors = cardColors(this);
        painter.fillPath(strip, QColor(colors.headerBackground));
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(colors.border));

        const int iconY = (height() - 15) / 2;
        drawGlobe(painter, QRectF(leading(this, 14, 15), iconY, 15, 15), QColor(colors.muted));
        const QFont font = titleFont();
        painter.setFont(font);
        painter.setPen(QColor(colors.text));
        const int offset = 14 + 15 + kGap;
        const int available = std::max(0, width() - offset - 14);
        const QString elided = QFontMetrics(font).elidedText(m_title, Qt::ElideRight, available);
        painter.drawText(QRect(leading(this, offset, available), 0, available, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, elided);
    }

private:
    QFont titleFont() const
    {
        QFont f = fontOfSize(font(), 13, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
        return f;
    }

    QString m_title;
};

LanguagePicker::LanguagePicker(LocalizationProvider& provider, QWidget* parent)
    : QWidget(parent), m_provider(provider)
{
    setObjectName(QStringLiteral("languagePicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);  // inside the 1 px border
    column->setSpacing(0);
    m_header = new Header(this);
    column->addWidget(m_header);

    auto* body = new QWidget(this);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(0);
    for (const QString& code : supportedLanguages()) {
        auto* row = new LanguageOptionRow(code, languageFlag(code), languageDisplayName(code), body);
        rows->addWidget(row);
        m_rows.append(row);
    }
    column->addWidget(body);

    m_subscription = Subscription(m_provider, [this] { rebuild(); });
    rebuild();
}

LanguagePicker::~LanguagePicker() = default;

QString LanguagePicker::title() const { return m_header->title(); }

void LanguagePicker::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    m_header->update();
    for (LanguageOptionRow* row : m_rows)
        row->update();
    update();
}

void LanguagePicker::rebuild()
{
    m_header->setTitle(m_provider.translate(QStringLiteral("appheader.lingua")));
    const QString current = canonicalLanguageCode(m_provider.locale().language);
    for (LanguageOptionRow* row : m_rows) {
        const bool selected = row->code() == current;
        row->setSelected(selected);
        if (selected) {
            row->setAction({});
        } else {
            LocalizationProvider* provider = &m_provider;
            const QString code = row->code();
            row->setAction([provider, code] { provider->load(code, true); });
        }
    }
}

void LanguagePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const CardColors& colors = cardColors(this);
    painter.setPen(QPen(QColor(colors.border), 1));
    painter.setBrush(QColor(colors.cardBackground));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

Subscription followLayoutDirection(LocalizationProvider& provider)
{
    auto apply = [&provider] {
        if (QGuiApplication::layoutDirection() != provider.layoutDirection())
            QGuiApplication::setLayoutDirection(provider.layoutDirection());
    };
    apply();
    return Subscription(provider, apply);
}

}  // namespace dorvilex::core
