#include "app/ui/widgets/SettingsSectionCard.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/AppPalette.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/PictureViews.h"
#include "app/ui/widgets/SmallViews.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace dorvilex::ui {

const SettingsCardStyle& settingsCardStyle(bool dark)
{
    // Muted words read at 4.5:1 or better on either card: light grey on the
    // dark one, and a step darker than that on white. The dark accent reads
    // as words on the navy card; white words need the deeper blue under them.
    static const SettingsCardStyle darkStyle{QColor(0xFF0F1829), QColor(0xFF1E2D45), QColor(0xFF0A1628),
                                             QColor(0xFFF1F5F9), QColor(0xFF94A3B8), QColor(0xFF3B82F6),
                                             QColor(0xFF2563EB)};
    static const SettingsCardStyle lightStyle{QColor(0xFFFFFFFF), QColor(0xFFD8DEE6), QColor(0xFFF1F5F9),
                                              QColor(0xFF0F172A), QColor(0xFF526173), QColor(0xFF2563EB),
                                              QColor(0xFF2563EB)};
    return dark ? darkStyle : lightStyle;
}

SettingsSectionCard::SettingsSectionCard(QString iconAsset, QString title, QWidget* child, QWidget* parent)
    : QWidget(parent), m_style(settingsCardStyle(isDarkView(parent))), m_fullTitle(std::move(title))
{
    setObjectName(QStringLiteral("settingsSectionCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("settingsCardHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 11, 14, 11);
    row->setSpacing(8);
    m_icon = new AssetIcon(iconAsset, m_style.muted, 15, header);
    row->addWidget(m_icon);
    auto* titleLabel = new ElidedLabel(header);
    titleLabel->setTextFormat(Qt::PlainText);
    QFont f = titleLabel->font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    titleLabel->setFont(f);
    titleLabel->setFullText(m_fullTitle);
    m_title = titleLabel;
    row->addWidget(titleLabel, 1);
    column->addWidget(header);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(12, 12, 12, 12);
    if (child)
        bodyLayout->addWidget(child);
    column->addWidget(body);
    restyle();
}

// The theme's switch reaches the card as a new palette from the root (and a
// first showing under it): no subscription that could outlive the theme.
void SettingsSectionCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        followTheme();
}

void SettingsSectionCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followTheme();
}

void SettingsSectionCard::followTheme()
{
    const SettingsCardStyle& style = settingsCardStyle(isDarkView(this));
    if (style.cardBackground == m_style.cardBackground)
        return;
    m_style = style;
    restyle();
}

void SettingsSectionCard::restyle()
{
    // A sheet, not a palette: the root's palette reaching the label at a
    // switch would take the title's colour back.
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(m_style.text.name()));
    m_icon->setColor(m_style.muted);
    update();
}

void SettingsSectionCard::setTitle(const QString& title)
{
    m_fullTitle = title;
    static_cast<ElidedLabel*>(m_title)->setFullText(title);
}

QString SettingsSectionCard::title() const { return m_fullTitle; }

void SettingsSectionCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(outer, 14, 14);
    p.fillPath(card, m_style.cardBackground);
    // The header strip: upper corners rounded 13, a bottom line in the border colour.
    if (auto* header = findChild<QWidget*>(QStringLiteral("settingsCardHeader"))) {
        const QRectF h = QRectF(header->geometry());
        p.save();
        p.setClipPath(card);
        p.fillRect(h, m_style.headerBackground);
        p.fillRect(QRectF(h.left(), h.bottom(), h.width(), 1), m_style.border);
        p.restore();
    }
    p.setPen(QPen(m_style.border, 1));
    p.drawPath(card);
}

SettingsOptionRow::SettingsOptionRow(QString markText, QString label, bool selected,
                                     std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_selected(selected), m_action(std::move(action))
{
    auto* mark = new QLabel(markText, this);
    mark->setTextFormat(Qt::PlainText);
    QFont f = mark->font();
    f.setPixelSize(15);
    mark->setFont(f);
    build(mark);
}

SettingsOptionRow::SettingsOptionRow(QWidget* markView, QString label, bool selected,
                                     std::function<void()> action, bool ignoreTapWhenSelected,
                                     QWidget* parent)
    : QWidget(parent),
      m_label(std::move(label)),
      m_selected(selected),
      m_action(std::move(action)),
      m_ignoreWhenSelected(ignoreTapWhenSelected)
{
    build(markView);
}

void SettingsOptionRow::build(QWidget* mark)
{
    setObjectName(QStringLiteral("settingsOptionRow"));
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(8);
    mark->setParent(this);
    row->addWidget(mark);
    auto* label = new ElidedLabel(this);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(12);
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    label->setFont(f);
    label->setFullText(m_label);
    m_text = label;
    setInk(settingsCardStyle(true).text);
    row->addWidget(label, 1);
    if (m_selected)
        row->addWidget(
            new AssetIcon(QStringLiteral("assets/icons/common/check.svg"), QColor(0xFF3B82F6), 14, this));
}

void SettingsOptionRow::setInk(const QColor& color)
{
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::WindowText, color);
    m_text->setPalette(pal);
}

void SettingsOptionRow::tap()
{
    if (m_ignoreWhenSelected && m_selected)
        return;
    if (m_action)
        m_action();
}

void SettingsOptionRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void SettingsOptionRow::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void SettingsOptionRow::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void SettingsOptionRow::paintEvent(QPaintEvent*)
{
    if (!m_selected && !m_hovered)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill(0xFF3B82F6);
    fill.setAlphaF(m_selected ? 0.12f : 0.06f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

ThemeSection::ThemeSection(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("themeSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { rebuild(); });
    rebuild();
}

void ThemeSection::showEvent(QShowEvent* event)
{
    if (auto* theme = findProvider<ThemeProvider>(this)) {
        m_themeSub = core::Subscription(*theme, [this] { rebuild(); });
        rebuild();
    }
    QWidget::showEvent(event);
}

namespace {

// The views of type `T` inside `card`; none without a card.
template <class T>
std::vector<T*> viewsIn(const QWidget* card)
{
    if (!card)
        return {};
    const QList<T*> found = card->findChildren<T*>();
    return {found.begin(), found.end()};
}

}  // namespace

std::vector<SettingsOptionRow*> ThemeSection::rows() const { return viewsIn<SettingsOptionRow>(m_card); }

std::vector<ThemeOptionTile*> ThemeSection::tiles() const { return viewsIn<ThemeOptionTile>(m_card); }

void ThemeSection::rebuild()
{
    if (m_card) {
        m_card->hide();
        m_card->setParent(nullptr);
        m_card->deleteLater();  // a row of it may be running its tap
    }
    ThemeProvider* theme = findProvider<ThemeProvider>(this);
    const ThemeMode mode = theme ? theme->themeMode() : ThemeMode::dark;
    const DesktopColorTheme desktop = theme ? theme->desktopColorTheme() : DesktopColorTheme::none;
    const SettingsCardStyle& style = settingsCardStyle(isDarkView(this));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    struct ModeRow {
        ThemeMode mode;
        const char* icon;
        const char* key;
    };
    const ModeRow modes[]
        = {{ThemeMode::system, "assets/icons/common/brightness_auto.svg", "ui.themeAutoTitle"},
           {ThemeMode::light, "assets/icons/common/light_mode.svg", "ui.themeLightTitle"},
           {ThemeMode::dark, "assets/icons/common/dark_mode.svg", "ui.themeDarkTitle"}};
    for (const auto& m : modes) {
        const bool selected = desktop == DesktopColorTheme::none && mode == m.mode;
        auto* icon = new AssetIcon(QString::fromLatin1(m.icon), selected ? style.accent : style.muted, 16);
        const ThemeMode target = m.mode;
        auto* row = new ThemeOptionRow(icon, core::tr(QString::fromLatin1(m.key)), selected, [theme, target] {
            if (!theme)
                return;
            theme->setThemeMode(target);
            theme->setDesktopColorTheme(DesktopColorTheme::none);
        });
        // The section is built again at each switch: its rows take the card's ink then.
        row->setInk(style.text);
        column->addWidget(row);
    }
    auto* heading = new QLabel(core::tr("ui.themeDesktopSection"));
    heading->setTextFormat(Qt::PlainText);
    QFont hf = heading->font();
    hf.setPixelSize(10);
    hf.setWeight(QFont::Bold);
    hf.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: %1; padding: 10px 6px 4px 6px;").arg(style.muted.name()));
    column->addWidget(heading);
    struct DesktopRow {
        const char* label;
        const char* subtitleKey;
        DesktopColorTheme theme;
        Argb fill, accent;
    };
    const DesktopRow desktops[]
        = {{"Forge", "ui.themeForgeSubtitle", DesktopColorTheme::forge, 0xFF1A1A1A, 0xFFE87722},
           {"Coolant", "ui.themeCoolantSubtitle", DesktopColorTheme::coolant, 0xFF112218, 0xFF00C896},
           {"Blueprint", "ui.themeBlueprintSubtitle", DesktopColorTheme::blueprint, 0xFF0D1635, 0xFFFFD600}};
    for (const auto& d : desktops) {
        const DesktopColorTheme target = d.theme;
        const bool selected = desktop == d.theme;
        // The theme in force stays as it is: a tap on it writes nothing.
        auto* tile = new ThemeOptionTile(
            QString::fromLatin1(d.label), core::tr(QString::fromLatin1(d.subtitleKey)),
            QColor::fromRgba(d.accent), QColor::fromRgba(d.fill), selected, [theme, target, selected] {
                if (!theme || selected)
                    return;
                theme->setThemeMode(ThemeMode::dark);
                theme->setDesktopColorTheme(target);
            });
        // The tiles' ink is the card's, in the theme in force (the palette's
        // muted grey stands at 2.7:1 on the white card).
        const AppPalette onCard(isDarkView(this), DesktopColorTheme::none);
        tile->setInk(QColor::fromRgba(onCard.textPrimary()), settingsCardStyle(isDarkView(this)).muted);
        column->addWidget(tile);
    }
    m_card = new SettingsSectionCard(QStringLiteral("assets/icons/common/palette.svg"),
                                     core::tr("appheader.tema"), body);
    layout()->addWidget(m_card);
}

}  // namespace dorvilex::ui
