#include "app/ui/widgets/SmallViews.h"

#include "app/core/i18n/LanguageTexts.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/UpdateNotice.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvilex::ui {

ElidedLabel::ElidedLabel(QWidget* parent, bool fullWidthHint) : QLabel(parent), m_fullWidthHint(fullWidthHint)
{
}

void ElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    setToolTip(text);
    if (m_fullWidthHint)
        updateGeometry();
    refresh();
}

QSize ElidedLabel::minimumSizeHint() const { return {20, QLabel::minimumSizeHint().height()}; }

QSize ElidedLabel::sizeHint() const
{
    if (!m_fullWidthHint)
        return QLabel::sizeHint();
    return {fontMetrics().horizontalAdvance(m_full) + 4, QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void ElidedLabel::refresh()
{
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width())));
}

BackHeader::BackHeader(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("backHeaderButton"));
    back->setAutoRaise(true);
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    back->setIcon(
        QIcon(assetIconPixmap(layoutDirection() == Qt::RightToLeft ? "assets/icons/common/arrow_forward.svg"
                                                                   : "assets/icons/common/arrow_back.svg",
                              Qt::white, 20)));
    back->setIconSize(QSize(20, 20));
    back->setToolTip(core::tr("common.back"));
    connect(back, &QToolButton::clicked, this, &BackHeader::goBack);
    row->addWidget(back);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: 600;"));
    row->addWidget(m_title, 1);
}

void BackHeader::setTitle(const QString& title) { m_title->setText(title); }

void BackHeader::goBack()
{
    Navigator* nav = Navigator::of(this);
    auto* scope = findProvider<HomeSectionScope>(this);
    if (!scope) {
        if (nav)
            nav->pop();
        return;
    }
    if (nav && nav->canPop())
        nav->pop();
    else if (scope->close)
        scope->close();
}

void BackHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), isDarkView(this) ? QColor(0xFF091929) : QColor(0xFF0D2137));
}

AboutFooter::AboutFooter(QString versionLabel, core::UpdateNotifier& updates, core::Scheduler& clock,
                         QWidget* parent)
    : QWidget(parent), m_versionLabel(std::move(versionLabel)), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("aboutFooter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 5, 14, 5);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setMaximumHeight(m_label->fontMetrics().lineSpacing() * 2 + 2);
    restyle();
    // Its words follow a switch of language at once.
    m_texts = std::make_unique<core::LanguageTexts>();
    m_texts->follow([this] { showText(); });
    // The strip follows the theme both ways, at once.
    new ThemeFollower(this, [this] { restyle(); });
    row->addWidget(m_label, 1);
    // A newer version, when the update check found one, after the footer's own text.
    m_updateNotice = new UpdateNotice(updates, clock, this);
    row->addWidget(m_updateNotice, 0, Qt::AlignVCenter);
}

QString AboutFooter::text() const
{
    return QStringLiteral("© Dorvilex ") + QString::number(QDate::currentDate().year()) + QStringLiteral("  ")
           + core::tr("common.allRightsReserved") + QStringLiteral("  •  ") + m_versionLabel;
}

void AboutFooter::showText()
{
    // A right-to-left mark first sets the line's direction; the label then
    // starts it at the right.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_label->setText(rtl ? QStringLiteral("\u200F") + text() : text());
}

void AboutFooter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        showText();
}

AboutFooter::~AboutFooter() = default;

bool AboutFooter::isEmbedded() const { return findProvider<EmbeddedSectionMarker>(this) != nullptr; }

void AboutFooter::showEvent(QShowEvent* event)
{
    setVisible(!isEmbedded());
    updateGeometry();
    QWidget::showEvent(event);
}

QSize AboutFooter::sizeHint() const
{
    if (isEmbedded())
        return {0, 0};
    return QWidget::sizeHint();
}

namespace {

struct FooterLook {
    QColor fill, topBorder;
    const char* ink;
};

// Dark: the navy strip with a faint white text. Light: the theme's surface
// with its card border and a muted navy ink that still reads (over 4.5:1).
FooterLook footerLook(bool dark)
{
    if (dark)
        return {QColor(0xFF091929), QColor(0xFF0D2137), "rgba(255,255,255,0.54)"};
    return {themeColors(false).surface, themeColors(false).cardBorder, "rgba(13,33,55,0.72)"};
}

}  // namespace

void AboutFooter::restyle()
{
    m_label->setStyleSheet(
        QStringLiteral("color: %1; font-size: 10px;").arg(QLatin1String(footerLook(isDarkView(this)).ink)));
    update();
}

void AboutFooter::paintEvent(QPaintEvent*)
{
    const FooterLook look = footerLook(isDarkView(this));
    QPainter p(this);
    p.fillRect(rect(), look.fill);
    p.fillRect(QRect(0, 0, width(), 1), look.topBorder);
}

ViewModePill::ViewModePill(QString label, QString iconAsset, bool selected, bool isFirst,
                           std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      m_label(std::move(label)),
      m_icon(std::move(iconAsset)),
      m_selected(selected),
      m_isFirst(isFirst),
      m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

void ViewModePill::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QSize ViewModePill::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(11);
    return {14 + 13 + 5 + QFontMetrics(f).horizontalAdvance(m_label) + 14, 30};
}

void ViewModePill::tap()
{
    if (m_onTap)
        m_onTap();
}

void ViewModePill::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void ViewModePill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Rounded 20 on the outer side only.
    const QRectF r = rect();
    QPainterPath path;
    path.addRoundedRect(r, 20, 20);
    const QRectF inner = m_isFirst ? QRectF(r.center().x(), r.top(), r.width() / 2, r.height())
                                   : QRectF(r.left(), r.top(), r.width() / 2, r.height());
    path.addRect(inner);
    path.setFillRule(Qt::WindingFill);
    if (m_selected) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, QColor(0xFF3B82F6));
        g.setColorAt(1, QColor(0xFF6366F1));
        p.fillPath(path.simplified(), g);
    }
    const QColor c = m_selected ? QColor(0xFFF1F5F9) : QColor(0xFF64748B);
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    p.setFont(f);
    const int textW = QFontMetrics(f).horizontalAdvance(m_label);
    const qreal x = (width() - (13 + 5 + textW)) / 2.0;
    p.drawPixmap(QPointF(x, (height() - 13) / 2.0), assetIconPixmap(m_icon, c, 13, devicePixelRatioF()));
    p.setPen(c);
    p.drawText(QRectF(x + 18, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

namespace {

class ProseSide : public QObject {
public:
    explicit ProseSide(QPlainTextEdit* edit) : QObject(edit), m_edit(edit)
    {
        edit->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && event->type() == QEvent::LayoutDirectionChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        QTextOption option = m_edit->document()->defaultTextOption();
        option.setAlignment(m_edit->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight | Qt::AlignAbsolute
                                                                         : Qt::AlignLeft);
        m_edit->document()->setDefaultTextOption(option);
    }

    QPlainTextEdit* m_edit;
};

}  // namespace

void keepProseOnThePageSide(QPlainTextEdit* edit) { new ProseSide(edit); }

void layOutPendingPage(QWidget* page, const QString& title)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackHeader(title, page));
    column->addStretch(1);
    auto* note = new QLabel(core::tr(QStringLiteral("home.sezioneInArrivo")), page);
    note->setTextFormat(Qt::PlainText);
    note->setStyleSheet(QStringLiteral("font-size: 15px;"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch(2);
}

}  // namespace dorvilex::ui
