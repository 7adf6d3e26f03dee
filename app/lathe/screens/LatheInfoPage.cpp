#include "app/lathe/screens/LatheInfoPage.h"

#include "app/core/appinfo/AppVersion.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/MachineGeometry.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace dorvilex::lathe::screens {
namespace {

QString trKey(const QString& key) { return core::tr(key); }
QString trKey(const char* key) { return core::tr(QString::fromLatin1(key)); }
QString css(const QColor& c) { return c.name(QColor::HexArgb); }
QString icon(const char* name)
{
    return QStringLiteral("assets/icons/lathe_info/%1.svg").arg(QLatin1String(name));
}
QColor tint(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Lays its items out left to right and wraps them onto the next row.
class FlowLayout final : public QLayout {
public:
    FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_spacing(spacing)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~FlowLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem* item) override { m_items.push_back(item); }
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int i) const override
    {
        return i >= 0 && i < count() ? m_items[static_cast<std::size_t>(i)] : nullptr;
    }
    QLayoutItem* takeAt(int i) override
    {
        if (i < 0 || i >= count())
            return nullptr;
        QLayoutItem* item = m_items[static_cast<std::size_t>(i)];
        m_items.erase(m_items.begin() + i);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        place(rect, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        QSize size;
        for (QLayoutItem* item : m_items)
            size = size.expandedTo(item->minimumSize());
        return size;
    }

private:
    int place(const QRect& rect, bool apply) const
    {
        const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
        int x = 0, y = 0, rowHeight = 0;
        for (QLayoutItem* item : m_items) {
            const QSize hint = item->sizeHint().boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
            if (x > 0 && x + hint.width() > rect.width()) {
                x = 0;
                y += rowHeight + m_spacing;
                rowHeight = 0;
            }
            if (apply) {
                const int left = rtl ? rect.right() - x - hint.width() + 1 : rect.x() + x;
                item->setGeometry(QRect(QPoint(left, rect.y() + y), hint));
            }
            x += hint.width() + m_spacing;
            rowHeight = std::max(rowHeight, hint.height());
        }
        return y + rowHeight;
    }
    std::vector<QLayoutItem*> m_items;
    int m_spacing;
};

struct Colours {
    QColor page, card, border, text, muted, accent, green, red, blue;
};

QLabel* label(const QString& text, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    // A Latin name on an Arabic page still starts where the page's lines start.
    l->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    l->setStyleSheet(style + QStringLiteral(" background: transparent; border: none;"));
    return l;
}

// A frame of that name on `background`, with a thin `border` and round corners.
QFrame* roundedFrame(const QString& name, const QColor& background, const QColor& border, int radius,
                     QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
            .arg(name, css(background), css(border), QString::number(radius)));
    return frame;
}

QFrame* card(QVBoxLayout* column, const Colours& c, QWidget* parent)
{
    QFrame* frame = roundedFrame(QStringLiteral("infoCard"), c.card, c.border, 12, parent);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(14, 12, 14, 14);
    inner->setSpacing(8);
    column->addWidget(frame);
    return frame;
}

QVBoxLayout* titledCard(QVBoxLayout* column, const char* titleKey, const Colours& c, QWidget* parent)
{
    QFrame* frame = card(column, c, parent);
    auto* inner = static_cast<QVBoxLayout*>(frame->layout());
    QLabel* title
        = label(trKey(titleKey).toUpper(),
                QStringLiteral("color: %1; font-size: 12px; font-weight: 700; letter-spacing: 0.6px;")
                    .arg(css(c.accent)),
                frame);
    title->setObjectName(QStringLiteral("infoCardTitle"));
    inner->addWidget(title);
    auto* divider = new QFrame(frame);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(css(c.border)));
    inner->addWidget(divider);
    return inner;
}

QFont monoFont(int px, bool bold)
{
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The description key of each listed code (lathe.info_ + the code in lower case + _desc;
// the combined codes with keys of their own. Written out so that every key stands in the source.
QString codeDescriptionKey(const QString& code)
{
    static const std::pair<const char*, const char*> keys[]
        = {{"G00", "lathe.info_g00_desc"},       {"G01", "lathe.info_g01_desc"},
           {"G02", "lathe.info_g02_desc"},       {"G03", "lathe.info_g03_desc"},
           {"G04", "lathe.info_g04_desc"},       {"G17", "lathe.info_g17_desc"},
           {"G18", "lathe.info_g18_desc"},       {"G19", "lathe.info_g19_desc"},
           {"G20", "lathe.info_g20_desc"},       {"G21", "lathe.info_g21_desc"},
           {"G28", "lathe.info_g28_desc"},       {"G30", "lathe.info_g30_desc"},
           {"G50", "lathe.info_g50_desc"},       {"G53", "lathe.info_g53_desc"},
           {"G54-G59", "lathe.info_g5459_desc"}, {"G70", "lathe.info_g70_desc"},
           {"G71", "lathe.info_g71_desc"},       {"G72", "lathe.info_g72_desc"},
           {"G73", "lathe.info_g73_desc"},       {"G74", "lathe.info_g74_desc"},
           {"G75", "lathe.info_g75_desc"},       {"G76", "lathe.info_g76_desc"},
           {"G32", "lathe.info_g32_desc"},       {"G33", "lathe.info_g33_desc"},
           {"G34", "lathe.info_g34_desc"},       {"G35", "lathe.info_g35_desc"},
           {"G90", "lathe.info_g90_desc"},       {"G91", "lathe.info_g91_desc"},
           {"G98", "lathe.info_g98_desc"},       {"G99", "lathe.info_g99_desc"},
           {"G96", "lathe.info_g96_desc"},       {"G97", "lathe.info_g97_desc"},
           {"M03", "lathe.info_m03_desc"},       {"M04", "lathe.info_m04_desc"},
           {"M05", "lathe.info_m05_desc"},       {"M13/M23", "lathe.info_m1323_desc"},
           {"M14/M24", "lathe.info_m1424_desc"}, {"M15/M25", "lathe.info_m1525_desc"},
           {"M07", "lathe.info_m07_desc"},       {"M08", "lathe.info_m08_desc"},
           {"M09", "lathe.info_m09_desc"},       {"M00", "lathe.info_m00_desc"},
           {"M01", "lathe.info_m01_desc"},       {"M02", "lathe.info_m02_desc"},
           {"M30", "lathe.info_m30_desc"},       {"M98", "lathe.info_m98_desc"},
           {"M99", "lathe.info_m99_desc"},       {"M10", "lathe.info_m10_desc"},
           {"M11", "lathe.info_m11_desc"},       {"M19", "lathe.info_m19_desc"},
           {"M41-M44", "lathe.info_m4144_desc"}};
    for (const auto& [c, key] : keys)
        if (code == QLatin1String(c))
            return QString::fromLatin1(key);
    return code;
}

QWidget* codeChip(const QString& code, const Colours& c, QWidget* parent)
{
    QFrame* chip = roundedFrame(QStringLiteral("codeChip"), tint(c.green, 22), tint(c.green, 90), 8, parent);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(7, 4, 7, 4);
    row->setSpacing(5);
    QLabel* name = label(code, QStringLiteral("color: %1;").arg(css(c.green)), chip);
    name->setWordWrap(false);
    name->setFont(monoFont(12, true));
    row->addWidget(name);
    QLabel* desc = label(trKey(codeDescriptionKey(code)),
                         QStringLiteral("color: %1; font-size: 10px;").arg(css(c.text)), chip);
    desc->setWordWrap(false);
    row->addWidget(desc);
    row->addWidget(new ui::AssetIcon(icon("check"), c.green, 12, chip));
    return chip;
}

QWidget* noteBox(const char* iconName, const QString& title, const QString& body, bool monoBody,
                 const Colours& c, QWidget* parent)
{
    QFrame* box = roundedFrame(QStringLiteral("noteBox"), tint(c.accent, 20), tint(c.accent, 80), 8, parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(new ui::AssetIcon(icon(iconName), c.accent, 18, box), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    if (!title.isEmpty())
        col->addWidget(label(
            title, QStringLiteral("color: %1; font-weight: 700; font-size: 12px;").arg(css(c.text)), box));
    QLabel* text = label(body, QStringLiteral("color: %1; font-size: 11px;").arg(css(c.text)), box);
    if (monoBody) {
        text->setFont(monoFont(11, false));
        text->setWordWrap(false);
        // Program text reads left to right in every language.
        text->setLayoutDirection(Qt::LeftToRight);
        text->setAlignment(Qt::AlignLeft);
    }
    col->addWidget(text);
    row->addLayout(col, 1);
    return box;
}

QWidget* badge(const QString& text, const QColor& colour, int width, bool mono, QWidget* parent)
{
    QLabel* b = label(text, QString(), parent);
    b->setWordWrap(false);
    b->setAlignment(Qt::AlignCenter);
    b->setFixedWidth(width);
    b->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 3px 2px; font-weight: 700;")
            .arg(css(colour), css(tint(colour, 36))));
    if (mono)
        b->setFont(monoFont(12, true));
    return b;
}

}  // namespace

const MachineGeometry& LatheInfoPage::infoMachineGeometry()
{
    static const MachineGeometry geometry{};
    return geometry;
}

QString LatheInfoPage::versionText()
{
    if (!core::AppVersion::isInitialised())
        return QStringLiteral("0.0.0");
    return core::AppVersion::info().version.value_or(QStringLiteral("0.0.0"));
}

std::vector<LatheInfoPage::Capability> LatheInfoPage::capabilities()
{
    const MachineGeometry& g = infoMachineGeometry();
    auto whole = [](double v) { return QString::number(static_cast<long long>(std::llround(v))); };
    const QString diameter = QStringLiteral("Ø ");
    const QString mm = QStringLiteral(" mm");
    return {
        {"lathe.cap_maxTurnDiam", diameter + whole((g.xMaxTravel + 40.0) * 2.0) + mm},
        {"lathe.cap_maxGripDiam", diameter + whole(500.0) + mm},
        {"lathe.cap_maxLength", whole(g.zMaxTravel - g.zMinTravel) + mm},
        {"lathe.cap_barDiam", diameter + whole(97.0) + mm},
        {"lathe.cap_axes", QStringLiteral("X · Z · Y · C")},
        {"lathe.cap_channels", QStringLiteral("2")},
        {"lathe.cap_turret", QStringLiteral("12")},
    };
}

LatheInfoPage::LatheInfoPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("latheInfoPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);
    if (core::LocalizationProvider* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { rebuild(); });
    rebuild();
}

void LatheInfoPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A theme switch repaints the views below the root; the page follows it.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        && ui::isDarkView(this) != m_builtDark)
        rebuild();
}

void LatheInfoPage::rebuild()
{
    m_builtDark = ui::isDarkView(this);
    const ui::AppPalette pal = ui::paletteOf(this);
    const ui::ThemeColors& theme = ui::themeColors(m_builtDark);
    Colours c;
    c.page = theme.pageBackground;
    c.card = theme.cardBackground;
    c.border = theme.cardBorder;
    c.text = theme.onSurface;
    c.muted = ui::qcolor(pal.textMuted());
    c.accent = ui::qcolor(pal.highlight());
    c.green = ui::qcolor(pal.accentGreen());
    c.red = ui::qcolor(pal.danger());
    c.blue = ui::qcolor(pal.accent());

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("latheInfoContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("QWidget#latheInfoContent { background: %1; }").arg(css(c.page)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    const QString text = QStringLiteral("color: %1; font-size: 12px;").arg(css(c.text));
    const QString version = versionText();

    // 1. Header.
    {
        QFrame* frame = card(column, c, content);
        auto* inner = static_cast<QVBoxLayout*>(frame->layout());
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new ui::AssetIcon(icon("info"), c.accent, 30, frame), 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(6);
        col->addWidget(label(trKey("lathe.info_title"),
                             QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(css(c.text)),
                             frame));
        QLabel* versionBadge = label(
            trKey("lathe.info_version") + QLatin1Char(' ') + version,
            QStringLiteral("color: %1; font-size: 11px; font-weight: 600;").arg(css(c.accent)), frame);
        versionBadge->setObjectName(QStringLiteral("infoVersionBadge"));
        versionBadge->setWordWrap(false);
        versionBadge->setStyleSheet(versionBadge->styleSheet()
                                    + QStringLiteral(" background: %1; border-radius: 8px; padding: 2px 8px;")
                                          .arg(css(tint(c.accent, 36))));
        col->addWidget(versionBadge, 0, Qt::AlignLeading);
        row->addLayout(col, 1);
        inner->addLayout(row);
    }
    // 2. Maker.
    {
        QVBoxLayout* inner = titledCard(column, "lathe.info_developedBy", c, content);
        inner->addWidget(
            label(QStringLiteral("Torvamec"),
                  QStringLiteral("color: %1; font-size: 22px; font-weight: 800;").arg(css(c.text)), content));
        inner->addWidget(label(
            QStringLiteral("Ing. Marco Torvani"),
            QStringLiteral("color: %1; font-size: 12px; font-style: italic;").arg(css(c.muted)), content));
    }
    // 3. Description.
    {
        QVBoxLayout* inner = titledCard(column, "lathe.info_description", c, content);
        inner->addWidget(
            label(trKey("lathe.info_supplementTitle"),
                  QStringLiteral("color: %1; font-size: 13px; font-weight: 700;").arg(css(c.text)), content));
        auto* desc = new QLabel(content);
        desc->setWordWrap(true);
        desc->setTextFormat(Qt::RichText);
        desc->setStyleSheet(text + QStringLiteral(" background: transparent; border: none;"));
        desc->setText(QStringLiteral("<div style=\"line-height: 150%;\">%1</div>")
                          .arg(trKey("lathe.info_supplementDesc").toHtmlEscaped()));
        inner->addWidget(desc);
    }
    // 4. Capabilities.
    {
        QVBoxLayout* inner = titledCard(column, "lathe.cap_title", c, content);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(6);
        grid->setColumnStretch(0, 5);
        grid->setColumnStretch(1, 4);
        int r = 0;
        for (const Capability& cap : capabilities()) {
            grid->addWidget(label(trKey(cap.labelKey), text, content), r, 0);
            QLabel* value = label(cap.value, text + QStringLiteral(" font-weight: 600;"), content);
            value->setObjectName(QStringLiteral("capValue"));
            value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            value->setLayoutDirection(Qt::LeftToRight);
            grid->addWidget(value, r, 1);
            ++r;
        }
        inner->addLayout(grid);
        inner->addWidget(label(
            trKey("lathe.cap_note"),
            QStringLiteral("color: %1; font-size: 10px; font-style: italic;").arg(css(c.muted)), content));
    }
    // 5. Supported codes.
    {
        QVBoxLayout* inner = titledCard(column, "lathe.info_supportedGMCodes", c, content);
        struct Category {
            const char* key;
            std::vector<const char*> codes;
        };
        const Category categories[] = {
            {"lathe.info_cat_movement", {"G00", "G01", "G02", "G03", "G04"}},
            {"lathe.info_cat_planes", {"G17", "G18", "G19", "G20", "G21"}},
            {"lathe.info_cat_references", {"G28", "G30", "G50", "G53", "G54-G59"}},
            {"lathe.info_cat_cycles", {"G70", "G71", "G72", "G73", "G74", "G75", "G76"}},
            {"lathe.info_cat_threading", {"G32", "G33", "G34", "G35"}},
            {"lathe.info_cat_modes", {"G90", "G91", "G98", "G99", "G96", "G97"}},
            {"lathe.info_cat_spindle", {"M03", "M04", "M05"}},
            {"lathe.info_cat_liveTooling", {"M13/M23", "M14/M24", "M15/M25"}},
            {"lathe.info_cat_coolant", {"M07", "M08", "M09"}},
            {"lathe.info_cat_program", {"M00", "M01", "M02", "M30", "M98", "M99"}},
            {"lathe.info_cat_misc", {"M10", "M11", "M19", "M41-M44"}},
        };
        for (const Category& cat : categories) {
            if (QLatin1String(cat.key) == QLatin1String("lathe.info_cat_spindle")) {
                auto* divider = new QFrame(content);
                divider->setFixedHeight(1);
                divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(css(c.border)));
                inner->addWidget(divider);
            }
            inner->addWidget(label(
                trKey(cat.key),
                QStringLiteral("color: %1; font-size: 11px; font-weight: 700;").arg(css(c.accent)), content));
            auto* chips = new QWidget(content);
            auto* flow = new FlowLayout(chips, 5);
            for (const char* code : cat.codes)
                flow->addWidget(codeChip(QString::fromLatin1(code), c, chips));
            inner->addWidget(chips);
        }
    }
    // 6. Main features.
    {
        QVBoxLayout* inner = titledCard(column, "lathe.info_mainFeatures", c, content);
        const char* features[]
            = {"lathe.info_feat_2dViewer",    "lathe.info_feat_positionScreen", "lathe.info_feat_dualChannel",
               "lathe.info_feat_abAxes",      "lathe.info_feat_liveTooling",    "lathe.info_feat_toolMgmtPro",
               "lathe.info_feat_workOffsets", "lathe.info_feat_projects",       "lathe.info_feat_exportNC",
               "lathe.info_feat_cutSection",  "lathe.info_feat_dynamicScale"};
        for (const char* key : features) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(new ui::AssetIcon(icon("check_circle"), c.green, 16, content), 0, Qt::AlignTop);
            row->addWidget(label(trKey(key), text, content), 1);
            inner->addLayout(row);
        }
    }
    // 7. G-code guide.
    {
        QVBoxLayout* inner = titledCard(column, "lathe.info_supportedGMCodesSimple", c, content);
        struct Row {
            const char* badge;
            const char* key;
        };
        struct Note {
            const char* icon;
            const char* title;
            const char* body;
        };
        struct Group {
            const char* heading;
            std::vector<Row> rows;
            std::optional<Note> note;
        };
        const Group groups[] = {
            {"lathe.info_gcode_moveCmds",
             {{"G0 / G00", "lathe.info_g00_desc"},
              {"G1 / G01", "lathe.info_g01_desc"},
              {"X", "lathe.info_gcode_x_desc"},
              {"Z", "lathe.info_gcode_z_desc"},
              {"U", "lathe.info_gcode_u_desc"},
              {"W", "lathe.info_gcode_w_desc"},
              {"B", "lathe.info_gcode_b_desc"},
              {"F", "lathe.info_gcode_f_desc"},
              {"S", "lathe.info_gcode_s_desc"}},
             std::nullopt},
            {"lathe.info_gcode_spindleCtrl",
             {{"M3 / M03", "lathe.info_m03_desc"},
              {"M4 / M04", "lathe.info_m04_desc"},
              {"M5 / M05", "lathe.info_m05_desc"}},
             std::nullopt},
            {"lathe.info_gcode_coolant",
             {{"M7 / M07", "lathe.info_m07_desc"},
              {"M8 / M08", "lathe.info_m08_desc"},
              {"M9 / M09", "lathe.info_m09_desc"}},
             Note{"water_drop", "lathe.info_coolantBoxTitle", "lathe.info_gcode_coolantExample"}},
            {"lathe.info_gcode_liveTooling",
             {{"M13 / M23", "lathe.info_m1323_desc"},
              {"M14 / M24", "lathe.info_m1424_desc"},
              {"M15 / M25", "lathe.info_m1525_desc"}},
             std::nullopt},
            {"lathe.info_gcode_toolChange",
             {{"T", "lathe.info_toolChangeDesc"}, {"M30", "lathe.info_m30_desc"}},
             Note{"lightbulb", "lathe.info_liveToolBoxTitle", "lathe.info_gcode_radialDrillingCode"}},
        };
        bool first = true;
        for (const Group& g : groups) {
            if (!first)
                inner->addSpacing(4);
            first = false;
            inner->addWidget(label(
                trKey(g.heading),
                QStringLiteral("color: %1; font-size: 12px; font-weight: 700;").arg(css(c.text)), content));
            for (const Row& r : g.rows) {
                auto* row = new QHBoxLayout;
                row->setSpacing(8);
                row->addWidget(badge(QString::fromLatin1(r.badge), c.accent, 80, true, content), 0,
                               Qt::AlignTop);
                row->addWidget(label(trKey(r.key), text, content), 1);
                inner->addLayout(row);
            }
            if (g.note)
                inner->addWidget(
                    noteBox(g.note->icon, trKey(g.note->title), trKey(g.note->body), true, c, content));
        }
    }
    // 8. Machine zero.
    {
        QVBoxLayout* inner = titledCard(column, "lathe.info_zeroMachineTitle", c, content);
        inner->addWidget(
            label(trKey("lathe.info_zeroMachineSubtitle"),
                  QStringLiteral("color: %1; font-size: 12px; font-weight: 700;").arg(css(c.text)), content));
        const std::pair<const char*, QColor> axes[]
            = {{"X = 0", c.red}, {"Y = 0", c.green}, {"Z = 0", c.blue}};
        const char* keys[] = {"lathe.info_zeroX_desc", "lathe.info_zeroY_desc", "lathe.info_zeroZ_desc"};
        for (int i = 0; i < 3; ++i) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(badge(QString::fromLatin1(axes[i].first), axes[i].second, 50, false, content), 0,
                           Qt::AlignTop);
            row->addWidget(label(trKey(keys[i]), text, content), 1);
            inner->addLayout(row);
        }
        inner->addWidget(noteBox("info", QString(), trKey("lathe.info_zeroMachineNote"), false, c, content));
    }
    // 9. Footer.
    {
        const QString small = QStringLiteral("color: %1; font-size: 10px;").arg(css(c.muted));
        QLabel* copyright = label(trKey("lathe.info_copyright"), small, content);
        copyright->setAlignment(Qt::AlignCenter);
        column->addWidget(copyright);
        QLabel* footerVersion = label(QStringLiteral("v") + version, small, content);
        footerVersion->setObjectName(QStringLiteral("infoFooterVersion"));
        footerVersion->setAlignment(Qt::AlignCenter);
        column->addWidget(footerVersion);
    }
    column->addStretch(1);
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; }").arg(css(c.page)));
    m_content = content;
}

}  // namespace dorvilex::lathe::screens
