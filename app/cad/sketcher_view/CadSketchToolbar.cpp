#include "app/cad/sketcher_view/CadSketchToolbar.h"

#include "app/ui/widgets/AppTheme.h"

#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace dorvilex::cad {

namespace {

const QColor kAccent(0x3B, 0x82, 0xF6);
const QColor kSlate(0x64, 0x74, 0x8B);
const QColor kHover(0x1E, 0x2A, 0x42);
// In the light theme the strip is light, so its slate icons keep their contrast.
const QColor kHoverLight(0xE2, 0xE8, 0xF0);

const QHash<QString, QString>& numberedIcons()
{
    static const QHash<QString, QString> map = {
        {"hand", "03_sposta_foglio"},
        {"select", "01_seleziona"},
        {"marquee", "02_selezione_area"},
        {"line", "04_linea"},
        {"arc", "05_arco"},
        {"circle", "06_cerchio"},
        {"chamfer", "07_smusso"},
        {"groove", "08_gola"},
        {"thread", "09_filettatura"},
        {"dim_linear", "10_quota"},
        {"eraser", "11_gomma"},
        {"trim", "12_taglia"},
        {"snap", "13_punto_snap"},
        {"hole", "15_aggiungi_foro_interno"},
        {"facing", "tornio/facing"},
        {"open", "16_apri_disegno"},
        {"save", "17_salva_disegno"},
        {"gcode", "18_genera_gcode"},
        {"clear", "19_cancella_tutto"},
        {"trace", "20_profilo"},
        {"new", "21_nuovo_disegno"},
        {"save_as", "22_salva_come"},
        {"print", "23_stampa_pdf"},
        {"rhole", "24_foro_radiale"},
        {"rslot", "25_cava_radiale"},
        {"rectangle", "26_rettangolo"},
        {"polygon", "27_poligono"},
        {"slot", "28_asola"},
        {"pocket", "29_tasca"},
        {"freehand", "30_mano_libera"},
        {"text", "31_testo"},
    };
    return map;
}

const QSet<QString>& latheSet()
{
    static const QSet<QString> keys
        = {"hand",     "select",      "line",       "obline",    "arc",       "circle",      "groove",
           "facing",   "hole",        "rhole",      "rslot",     "rectangle", "pocket",      "polygon",
           "slot",     "trim",        "offset",     "chamfer",   "fillet",    "mirror_pick", "dim_linear",
           "dim_diam", "dim_chamfer", "dim_radius", "dim_angle", "text",      "balloon",     "gdt",
           "datum",    "section",     "rough",      "thread",    "trace",     "trace2"};
    return keys;
}

const QSet<QString>& duotoneSet()
{
    static const QSet<QString> keys
        = {"hand",      "select",    "line",    "obline",      "arc",        "circle",      "hole",
           "region",    "rectangle", "pocket",  "polygon",     "slot",       "trace",       "trim",
           "offset",    "chamfer",   "fillet",  "mirror_pick", "dim_linear", "dim_chamfer", "dim_radius",
           "dim_angle", "text",      "balloon", "gdt",         "datum",      "section",     "rough"};
    return keys;
}

// One 36 x 36 button; its background eases between states over 120 ms.
class ToolButton : public QToolButton {
public:
    ToolButton(const QPixmap& icon, const QString& label, bool selected, QWidget* parent)
        : QToolButton(parent), m_selected(selected)
    {
        setFixedSize(36, 36);
        setIcon(QIcon(icon));
        setIconSize(QSize(18, 18));
        setToolTip(label);
        setAccessibleName(label);
        setAutoRaise(true);
        setCursor(Qt::ArrowCursor);
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(120);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    void enterEvent(QEnterEvent* e) override
    {
        m_hover = true;
        animate();
        QToolButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override
    {
        m_hover = false;
        animate();
        QToolButton::leaveEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal t
            = m_fade->state() == QAbstractAnimation::Running ? m_fade->currentValue().toReal() : 1.0;
        QColor bg = target();
        bg.setAlphaF(bg.alphaF() * t);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(bg);
        QColor border = kAccent;
        border.setAlphaF(0.5);
        p.setPen(m_selected ? QPen(border, 1) : Qt::NoPen);
        p.drawRoundedRect(r, 7, 7);
        icon().paint(&p, QRect((width() - 18) / 2, (height() - 18) / 2, 18, 18));
    }

private:
    QColor target() const
    {
        if (m_selected) {
            QColor c = kAccent;
            c.setAlphaF(0.18);
            return c;
        }
        if (!m_hover)
            return Qt::transparent;
        return ui::isDarkView(this) ? kHover : kHoverLight;
    }
    void animate()
    {
        m_fade->stop();
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->start();
    }
    bool m_selected;
    bool m_hover = false;
    QVariantAnimation* m_fade;
};

}  // namespace

const std::vector<std::vector<SketchTool>>& sketchToolGroups()
{
    static const std::vector<std::vector<SketchTool>> groups = {
        {{"hand", "lathe.cadt_pan", "\u270B"},
         {"select", "lathe.ls_toolSelect", "\u2196"},
         {"line", "lathe.cadt_line", "\u2571"},
         {"obline", "lathe.cadt_obline", "\u2197"},
         {"arc", "lathe.cadt_arc", "\u25E0"},
         {"circle", "lathe.cadt_circle", "\u25EF"},
         {"groove", "lathe.cadt_groove", "\u2261"},
         {"facing", "lathe.cadt_facing", "\u2503"},
         {"hole", "lathe.cadt_hole", "\u25CE"},
         {"rhole", "lathe.cadt_rhole", "\u25CB"},
         {"rslot", "lathe.cadt_rslot", "\u25AD"}},
        {{"region", "lathe.cadt_region", "\u2B1A"},
         {"rectangle", "lathe.cadt_rectangle", "\u25A1"},
         {"pocket", "lathe.cadt_pocket", "\u29C8"},
         {"polygon", "lathe.cadt_polygon", "\u2B21"},
         {"slot", "lathe.cadt_slot", "\u2B2D"}},
        {{"trim", "lathe.cadt_trim", "\u2702"},
         {"offset", "lathe.cadt_offset", "\u21C6"},
         {"chamfer", "lathe.cadt_chamfer", "\u25FA"},
         {"fillet", "lathe.cadt_fillet", "\u256D"},
         {"mirror_pick", "lathe.cadt_mirror", "\u21CB"}},
        {{"dim_linear", "lathe.cadt_dimLinear", "\u2194"},
         {"dim_diam", "lathe.ls_dimDiam", "\u2300"},
         {"dim_chamfer", "lathe.cadt_dimChamfer", "\u25FF"},
         {"dim_radius", "lathe.cadt_dimRadius", "R"},
         {"dim_angle", "lathe.cadt_dimAngle", "\u2220"},
         {"text", "lathe.cadt_text", "T"},
         {"balloon", "lathe.cadt_balloon", "\u2460"},
         {"gdt", "lathe.cadt_gdt", "\u2316"},
         {"datum", "lathe.cadt_datum", "\u25B3"},
         {"section", "lathe.cadt_section", "\u2702"},
         {"rough", "lathe.cadt_rough", "\u2713"},
         {"thread", "lathe.cadt_thread", "\u2307"}},
        {{"trace", "lathe.cadt_trace", "\u21DD"}, {"trace2", "lathe.cadt_trace2", "\u21AD"}},
    };
    return groups;
}

std::vector<std::vector<SketchTool>> visibleToolGroups(const QSet<QString>& hiddenTools)
{
    std::vector<std::vector<SketchTool>> out;
    for (const auto& group : sketchToolGroups()) {
        std::vector<SketchTool> kept;
        for (const SketchTool& t : group)
            if (!hiddenTools.contains(QString::fromLatin1(t.key)))
                kept.push_back(t);
        if (!kept.empty())
            out.push_back(std::move(kept));
    }
    return out;
}

QSet<QString> latheHiddenTools() { return {"region", "rectangle", "pocket", "polygon", "slot"}; }
QSet<QString> millingHiddenTools()
{
    return {"groove", "rhole", "rslot", "thread", "facing", "dim_diam", "trace2"};
}
QSet<QString> printerHiddenTools()
{
    return {"region", "pocket", "trace", "trace2", "groove", "rhole", "rslot", "thread", "dim_diam"};
}

QString cadCamIconKey(const QString& key, bool duotoneIcons, bool latheIcons)
{
    if (latheIcons && latheSet().contains(key))
        return QStringLiteral("assets/icons/cadcam/tornio/") + key + QStringLiteral(".svg");
    if (duotoneIcons && duotoneSet().contains(key))
        return QStringLiteral("assets/icons/cadcam/duotone/") + key + QStringLiteral(".svg");
    const auto it = numberedIcons().find(key);
    if (it != numberedIcons().end())
        return QStringLiteral("assets/icons/cadcam/") + it.value() + QStringLiteral(".svg");
    return QString();
}

QPixmap cadCamToolIcon(const viewer::AssetBundle& assets, const QString& key, const QString& glyph,
                       const QColor& color, int size, bool duotoneIcons, bool latheIcons, qreal dpr)
{
    QPixmap pix(QSize(size, size) * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QString file = cadCamIconKey(key, duotoneIcons, latheIcons);
    const auto text = file.isEmpty() ? std::nullopt : assets.readText(file);
    if (text) {
        // currentColor takes the button's colour; other colours stay.
        QString svg = *text;
        svg.replace(QStringLiteral("currentColor"), color.name());
        QSvgRenderer renderer(svg.toUtf8());
        if (renderer.isValid()) {
            renderer.render(&p, QRectF(0, 0, size, size));
            return pix;
        }
    }
    QFont f = p.font();
    f.setPixelSize(int(size * 0.85));
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pix;
}

CadSketchToolbar::CadSketchToolbar(viewer::AssetBundle assets, std::function<QString(const QString&)> tr,
                                   SketchToolbarOptions options, QWidget* parent)
    : QScrollArea(parent), m_assets(std::move(assets)), m_tr(std::move(tr)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("cadSketchToolbar"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setCursor(Qt::ArrowCursor);
    viewport()->setAutoFillBackground(false);
    applyTheme();
    new ui::ThemeFollower(this, [this] {
        applyTheme();
        rebuild();
    });
    rebuild();
}

void CadSketchToolbar::applyTheme()
{
    // The thin scroll bar of the theme: the native one stood light on the dark strip.
    setStyleSheet(ui::thinScrollBarStyle()
                  + (ui::isDarkView(this)
                         ? QStringLiteral("QScrollArea#cadSketchToolbar { background: rgba(13,21,32,204);"
                                          " border: 1px solid #1e293b; border-radius: 10px; }"
                                          "QWidget#cadSketchStrip { background: transparent; }")
                         : QStringLiteral("QScrollArea#cadSketchToolbar { background: rgba(255,255,255,217);"
                                          " border: 1px solid #cbd5e1; border-radius: 10px; }"
                                          "QWidget#cadSketchStrip { background: transparent; }")));
}

void CadSketchToolbar::setSelectedTool(std::optional<QString> key)
{
    m_options.selectedTool = std::move(key);
    rebuild();
}

void CadSketchToolbar::rebuild()
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("cadSketchStrip"));
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    bool first = true;
    const qreal dpr = devicePixelRatioF();
    for (const auto& group : visibleToolGroups(m_options.hiddenTools)) {
        if (!first) {
            auto* line = new QFrame(strip);
            line->setObjectName(QStringLiteral("cadSketchDivider"));
            line->setFixedHeight(1);
            line->setStyleSheet(ui::isDarkView(this) ? QStringLiteral("background: #334155;")
                                                     : QStringLiteral("background: #cbd5e1;"));
            column->addSpacing(4);
            auto* inset = new QHBoxLayout;
            inset->setContentsMargins(8, 0, 8, 0);
            inset->addWidget(line);
            column->addLayout(inset);
            column->addSpacing(4);
        }
        first = false;
        for (const SketchTool& t : group) {
            const QString key = QString::fromLatin1(t.key);
            const bool selected = m_options.selectedTool && *m_options.selectedTool == key;
            const QColor colour = selected ? kAccent : kSlate;
            QPixmap icon;
            // The raster fillet is only for a palette with neither icon set.
            if (key == QLatin1String("fillet") && !m_options.latheIcons && !m_options.duotoneIcons) {
                const auto png = m_assets.read(QStringLiteral("assets/icons/drawing/smusso_raggio.png"));
                if (png && icon.loadFromData(*png)) {
                    QPixmap tinted(icon.size());
                    tinted.fill(Qt::transparent);
                    QPainter p(&tinted);
                    p.drawPixmap(0, 0, icon);
                    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                    p.fillRect(tinted.rect(), colour);
                    icon = tinted.scaled(QSize(18, 18) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                }
            }
            if (icon.isNull())
                icon = cadCamToolIcon(m_assets, key, QString::fromUtf8(t.glyph), colour, 18,
                                      m_options.duotoneIcons, m_options.latheIcons, dpr);
            auto* b = new ToolButton(icon, m_tr(QString::fromLatin1(t.labelKey)), selected, strip);
            b->setObjectName(QStringLiteral("cadTool_") + key);
            connect(b, &QToolButton::clicked, this, [this, key] {
                if (m_options.onToolSelected)
                    m_options.onToolSelected(key);
            });
            auto* row = new QHBoxLayout;
            row->setContentsMargins(4, 2, 4, 2);
            row->addWidget(b);
            column->addLayout(row);
        }
    }
    column->addStretch(1);
    const int scroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    setWidget(strip);
    m_strip = strip;
    // Room for the scroll bar whether it shows or not: the buttons never lose width to it.
    setFixedWidth(44 + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2);
    verticalScrollBar()->setValue(scroll);
}

void placeToolbar(CadSketchToolbar* toolbar, const QRect& page)
{
    const int width = toolbar->width();
    const int height
        = std::max(0, std::min(page.height() - 56 - 80, toolbar->widget()->sizeHint().height() + 2));
    toolbar->setGeometry(page.right() - 8 - width + 1, page.top() + 56, width, height);
    toolbar->raise();
}

}  // namespace dorvilex::cad
