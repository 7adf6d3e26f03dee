#include "app/manuals/gdt_screens/GdtScreens.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/SmallViews.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::manuals {

namespace {

QColor faded(QColor c, double a)
{
    c.setAlphaF(static_cast<float>(a));
    return c;
}

QString rgba(const QColor& c) { return c.name(QColor::HexArgb); }

QString resolve(const QString& key)
{
    if (auto* l10n = core::LocalizationProvider::instance())
        return l10n->resolveTranslation(key);
    return key;
}

QString language()
{
    auto* l10n = core::LocalizationProvider::instance();
    return l10n ? l10n->locale().language : QStringLiteral("it");
}

QScrollArea* scrollColumn(QVBoxLayout*& column, const QMargins& margins, int spacing)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("gdtColumn"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #gdtColumn { background: transparent; }"));
    column = new QVBoxLayout(page);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    scroll->setWidget(page);
    return scroll;
}

// A card of the list: tapping anywhere opens the characteristic.
class SymbolCard : public QFrame {
public:
    SymbolCard(std::function<void()> open) : m_open(std::move(open)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_open();
    }

private:
    std::function<void()> m_open;
};

}  // namespace

QWidget* gdtGlyphImage(const QString& glyphAsset, bool dark, int size, QWidget* parent)
{
    QImage image(ui::assetFile(glyphAsset));
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setObjectName(QStringLiteral("gdtGlyph"));
    if (image.isNull()) {
        label->setObjectName(QStringLiteral("gdtGlyphMissing"));
        label->setPixmap(
            manualIconPixmap(QStringLiteral("error_outline"), dark ? Qt::white : QColor(0, 0, 0, 222), size));
        return label;
    }
    const qreal dpr = label->devicePixelRatioF();
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(QSize(size, size) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&tinted);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted.rect(), dark ? QColor(Qt::white) : QColor(0, 0, 0, 222));
    p.end();
    QPixmap pixmap = QPixmap::fromImage(tinted);
    pixmap.setDevicePixelRatio(dpr);
    label->setPixmap(pixmap);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

GdtZonePainter chooseGdtPainter(const QString& name, bool dark)
{
    const GdtDrawing d = gdtDrawingFor(name);
    return GdtZonePainter(d.picture, dark, core::tr(QString::fromLatin1(d.firstLabelKey)),
                          d.secondLabelKey ? core::tr(QString::fromLatin1(d.secondLabelKey)) : QString());
}

QString gdtDisplayName(const GdtCharacteristic& c)
{
    const QString name = QString::fromLatin1(c.name);
    return gdtDisplayName(name, QString::fromUtf8(c.italianName), resolve(gdtNameKey(name)), language());
}

GdtDrawingView::GdtDrawingView(GdtZonePainter painter, QWidget* parent)
    : QWidget(parent), m_painter(std::move(painter))
{
    setObjectName(QStringLiteral("gdtDrawing"));
    setFixedHeight(200);
}

void GdtDrawingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath frame;
    frame.addRoundedRect(box, 8, 8);
    p.setPen(QPen(QColor(0x9E, 0x9E, 0x9E, 120), 1));
    p.drawPath(frame);
    p.setClipPath(frame);
    p.translate(1, 1);
    m_painter.paint(p, QSizeF(width() - 2, height() - 2));
}

GdtReferenceScreen::GdtReferenceScreen(QWidget* parent) : RebuiltPage(parent)
{
    setObjectName(QStringLiteral("gdtReferenceScreen"));
    bareColumn(this);
    buildAndFollowLanguage();
}

void GdtReferenceScreen::build()
{
    QVBoxLayout* col = freshContent();
    const bool dark = builtDark();
    col->addWidget(new ui::BackHeader(core::tr(QStringLiteral("codes.geom_title"))));
    auto* head = new QVBoxLayout;
    head->setContentsMargins(24, 16, 24, 12);
    head->setSpacing(6);
    head->addWidget(plainLabel(core::tr(QStringLiteral("codes.geom_isoTitle")), 28, 700, titleColour(dark)));
    head->addWidget(
        plainLabel(core::tr(QStringLiteral("codes.geom_subtitle")), 16, 400, secondaryColour(dark)));
    col->addLayout(head);
    QVBoxLayout* list = nullptr;
    col->addWidget(scrollColumn(list, QMargins(24, 0, 24, 24), 8), 1);
    if (QWidget* footer = manualFooter())
        col->addWidget(footer);
    const auto& all = gdtCharacteristics();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const GdtCharacteristic& c = all[i];
        const QColor accent = QColor::fromRgb(c.accent);
        auto* card = new SymbolCard([this, i] { openCharacteristic(static_cast<int>(i)); });
        card->setObjectName(QStringLiteral("gdtCard_%1").arg(i));
        card->setStyleSheet(
            QStringLiteral("#gdtCard_%1 { border: 1px solid %2; border-radius: 12px; background: %3; }")
                .arg(i)
                .arg(dark ? QStringLiteral("#3A3A40") : QStringLiteral("#DDDDDD"),
                     dark ? QStringLiteral("#1E1E22") : QStringLiteral("#FFFFFF")));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(14);
        auto* tile = new QFrame;
        tile->setObjectName(QStringLiteral("gdtTile"));
        tile->setFixedSize(60, 60);
        tile->setStyleSheet(QStringLiteral("#gdtTile { background: %1; border-radius: 10px; }")
                                .arg(rgba(faded(accent, 0.15))));
        auto* tileRow = new QHBoxLayout(tile);
        tileRow->setContentsMargins(0, 0, 0, 0);
        tileRow->addWidget(gdtGlyphImage(QString::fromLatin1(c.glyphAsset), dark), 0, Qt::AlignCenter);
        row->addWidget(tile);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = plainLabel(gdtDisplayName(c), 18, 600, titleColour(dark));
        name->setObjectName(QStringLiteral("gdtCardName"));
        texts->addWidget(name);
        texts->addWidget(
            plainLabel(core::tr(QStringLiteral("codes.geom_isoTolerance")), 14, 400, secondaryColour(dark)));
        row->addLayout(texts, 1);
        row->addWidget(manualIcon(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_back")
                                                                       : QStringLiteral("chevron"),
                                  secondaryColour(dark), 16));
        list->addWidget(card);
    }
    list->addStretch(1);
    showContent();
}

void GdtReferenceScreen::openCharacteristic(int index)
{
    const auto& all = gdtCharacteristics();
    if (index < 0 || index >= static_cast<int>(all.size()))
        return;
    const GdtCharacteristic& c = all[static_cast<std::size_t>(index)];
    if (auto* nav = ui::Navigator::of(this))
        nav->push(new GdtSymbolPage(QString::fromLatin1(c.glyphAsset), QString::fromUtf8(c.italianName),
                                    QString::fromLatin1(c.name), QColor::fromRgb(c.accent),
                                    ui::isDarkView(this)),
                  QStringLiteral("gdt_symbol"));
}

GdtSymbolPage::GdtSymbolPage(QString glyphAsset, QString italianName, QString englishName, QColor accent,
                             bool dark, QWidget* parent)
    : RebuiltPage(parent),
      m_glyph(std::move(glyphAsset)),
      m_italian(std::move(italianName)),
      m_english(std::move(englishName)),
      m_accent(accent),
      m_openedDark(dark)
{
    setObjectName(QStringLiteral("gdtSymbolPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    buildAndFollowLanguage();
}

QWidget* GdtSymbolPage::card(QVBoxLayout*& column, const QString& titleKey, const QString& icon,
                             const QColor& iconColour)
{
    const bool dark = builtDark();
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("gdtPageCard"));
    frame->setStyleSheet(
        QStringLiteral("#gdtPageCard { border-radius: 14px; background: %1; border: 1px solid %2; }")
            .arg(dark ? QStringLiteral("#1E1E22") : QStringLiteral("#FFFFFF"),
                 dark ? QStringLiteral("#34343A") : QStringLiteral("#E2E2E2")));
    column = new QVBoxLayout(frame);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(12);
    if (!titleKey.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(iconTile(icon, iconColour, 40, 22, 0.1));
        row->addWidget(plainLabel(core::tr(titleKey), 20, 700, titleColour(dark)), 1);
        column->addLayout(row);
    }
    return frame;
}

void GdtSymbolPage::build()
{
    QVBoxLayout* col = freshContent();
    const bool dark = builtDark();
    const QString display = gdtDisplayName(m_english, m_italian, resolve(gdtNameKey(m_english)), language());
    col->addWidget(new ui::BackHeader(display));
    QVBoxLayout* page = nullptr;
    col->addWidget(scrollColumn(page, QMargins(24, 20, 24, 24), 24), 1);
    if (QWidget* footer = manualFooter())
        col->addWidget(footer);
    const GdtSymbolData data = gdtSymbolData(m_english);

    QVBoxLayout* iso = nullptr;
    QWidget* isoCard = card(iso, {}, {}, {});
    isoCard->setObjectName(QStringLiteral("gdtIsoCard"));
    if (!dark)
        isoCard->setStyleSheet(
            QStringLiteral("#gdtIsoCard { border-radius: 14px; background: %1; border: 1px solid %2; }")
                .arg(rgba(faded(m_accent, 0.1)), rgba(faded(m_accent, 0.3))));
    auto* isoRow = new QHBoxLayout;
    isoRow->setSpacing(18);
    isoRow->addWidget(gdtGlyphImage(m_glyph, m_openedDark, 80));
    auto* isoTexts = new QVBoxLayout;
    isoTexts->setSpacing(8);
    isoTexts->addWidget(plainLabel(display.toUpper(), 24, 700, titleColour(dark)));
    auto* badge = plainLabel(core::tr(QStringLiteral("codes.geom_isoLabel")), 12, 700, Qt::white, false);
    badge->setStyleSheet(
        QStringLiteral("color: white; background: %1; border-radius: 10px; padding: 3px 12px;")
            .arg(m_accent.name()));
    isoTexts->addWidget(badge, 0, Qt::AlignLeading);
    isoRow->addLayout(isoTexts, 1);
    iso->addLayout(isoRow);
    page->addWidget(isoCard);

    QVBoxLayout* def = nullptr;
    page->addWidget(
        card(def, QStringLiteral("codes.geom_definition"), QStringLiteral("info"), QColor(0x21, 0x96, 0xF3)));
    def->addWidget(new GdtDrawingView(chooseGdtPainter(m_english, m_openedDark)));
    auto* definition = plainLabel(core::tr(data.definitionKey), 16, 400, titleColour(dark));
    definition->setObjectName(QStringLiteral("gdtDefinition"));
    def->addWidget(definition);

    QVBoxLayout* interp = nullptr;
    page->addWidget(card(interp, QStringLiteral("codes.geom_interpretation"), QStringLiteral("insights"),
                         QColor(0xFF, 0x98, 0x00)));
    interp->addWidget(plainLabel(core::tr(data.interpretationKey), 16, 400, titleColour(dark)));
    auto* example = new QFrame;
    example->setObjectName(QStringLiteral("gdtExample"));
    example->setStyleSheet(QStringLiteral("#gdtExample { border: 1px solid %1; border-radius: 10px; }")
                               .arg(rgba(faded(m_accent, 0.3))));
    auto* exRow = new QHBoxLayout(example);
    exRow->setContentsMargins(12, 12, 12, 12);
    exRow->setSpacing(14);
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("gdtControlFrame"));
    frame->setStyleSheet(QStringLiteral("#gdtControlFrame { border: 1.5px solid %1; border-radius: 2px; }")
                             .arg(dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#222222")));
    auto* frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(6, 4, 10, 4);
    frameRow->setSpacing(8);
    frameRow->addWidget(gdtGlyphImage(m_glyph, m_openedDark, 35));
    auto* value = plainLabel(data.exampleValue, 16, 700, titleColour(dark), false);
    value->setObjectName(QStringLiteral("gdtExampleValue"));
    frameRow->addWidget(value);
    exRow->addWidget(frame, 0, Qt::AlignTop);
    exRow->addWidget(plainLabel(core::tr(data.exampleKey), 14, 400, titleColour(dark)), 1);
    interp->addWidget(example);

    QVBoxLayout* apps = nullptr;
    page->addWidget(card(apps, QStringLiteral("codes.geom_applications"), QStringLiteral("settings"),
                         QColor(0x4C, 0xAF, 0x50)));
    for (const QString& key : data.appKeys) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* dot = new QLabel;
        dot->setFixedSize(6, 6);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(m_accent.name()));
        row->addWidget(dot, 0, Qt::AlignVCenter);
        auto* text = plainLabel(core::tr(key), 16, 400, titleColour(dark));
        text->setObjectName(QStringLiteral("gdtApplication"));
        row->addWidget(text, 1);
        apps->addLayout(row);
    }
    page->addStretch(1);
    showContent();
}

}  // namespace dorvilex::manuals
