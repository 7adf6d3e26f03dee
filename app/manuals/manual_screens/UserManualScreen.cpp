#include "app/manuals/manual_screens/UserManualScreen.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/AppTheme.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::manuals {

namespace {

const QColor kOrange = QColor::fromRgba(kManualOrange);
const QColor kBlue(0x19, 0x76, 0xD2);
const QColor kGreen(0x4C, 0xAF, 0x50);

QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }

QColor alpha(QColor c, double a)
{
    c.setAlphaF(static_cast<float>(a));
    return c;
}

QString rgba(const QColor& c) { return c.name(QColor::HexArgb); }

// A picture scaled to fit 220 across, clipped to rounded corners.
class RoundedPicture : public QWidget {
public:
    explicit RoundedPicture(QPixmap pixmap) : m_pixmap(std::move(pixmap))
    {
        const QSizeF size = QSizeF(m_pixmap.size()) / m_pixmap.devicePixelRatio();
        const double scale = std::min(1.0, 220.0 / size.width());
        setFixedSize((size * scale).toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(rect(), 12, 12);
        p.setClipPath(clip);
        p.drawPixmap(rect(), m_pixmap);
    }

private:
    QPixmap m_pixmap;
};

}  // namespace

const std::vector<ManualChapterDef>& manualChapters()
{
    static const std::vector<ManualChapterDef> chapters = {
        {"1",
         "manual.ch1Title",
         {{"1.1", "manual.s11Title", "manual.s11Desc", 1},
          {"1.2", "manual.s12Title", "manual.s12Desc", 2},
          {"1.3", "manual.s13Title", "manual.s13Desc", 3},
          {"1.4", "manual.s14Title", "manual.s14Desc", 4}}},
        {"2",
         "manual.ch2Title",
         {{"2.1", "manual.s21Title", "manual.s21Desc", 5}, {"2.2", "manual.s22Title", "manual.s22Desc", 6}}},
        {"3",
         "manual.ch3Title",
         {{"3.1", "manual.s31Title", "manual.s31Desc", 7},
          {"3.2", "manual.s32Title", "manual.s32Desc", 8},
          {"3.3", "manual.s33Title", "manual.s33Desc", 9}}},
        {"4",
         "manual.ch4Title",
         {{"4.1", "manual.s41Title", "manual.s41Desc", 10},
          {"4.2", "manual.s42Title", "manual.s42Desc", 11},
          {"4.3", "manual.s43Title", "manual.s43Desc", 12}}},
        {"5",
         "manual.ch5Title",
         {{"5.1", "manual.s51Title", "manual.s51Desc", 13},
          {"5.2", "manual.s52Title", "manual.s52Desc", 14},
          {"5.3", "manual.s53Title", "manual.s53Desc", 15},
          {"5.4", "manual.s54Title", "manual.s54Desc", 16}}},
        {"6",
         "manual.ch6Title",
         {{"6.1", "manual.s61Title", "manual.s61Desc", 17},
          {"6.2", "manual.s62Title", "manual.s62Desc", 18},
          {"6.3", "manual.s63Title", "manual.s63Desc", 19},
          {"6.4", "manual.s64Title", "manual.s64Desc", 20}}},
        {"7",
         "manual.ch7Title",
         {{"7.1", "manual.s71Title", "manual.s71Desc", 21},
          {"7.2", "manual.s72Title", "manual.s72Desc", 22},
          {"7.3", "manual.s73Title", "manual.s73Desc", 23},
          {"7.4", "manual.s74Title", "manual.s74Desc", 24}}},
        {"8", "manual.ch8Title", {}},
    };
    return chapters;
}

const std::vector<ManualTipDef>& manualTips()
{
    static const std::vector<ManualTipDef> tips = {
        {"manual.tip1Title", "manual.tip1Desc", "badge_one"},
        {"manual.tip2Title", "manual.tip2Desc", "tune"},
        {"manual.tip3Title", "manual.tip3Desc", "target"},
        {"manual.tip4Title", "manual.tip4Desc", "save"},
    };
    return tips;
}

QString manualImageAsset(int n) { return QStringLiteral("assets/manual_images/immagine%1.png").arg(n); }

QString darkManualImageAsset(int n)
{
    return QStringLiteral("assets/manual_images/dark/immagine%1.png").arg(n);
}

UserManualScreen::UserManualScreen(QWidget* parent) : RebuiltPage(parent)
{
    setObjectName(QStringLiteral("userManualScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A theme switched while the manual is on show: its colours and its
    // pictures follow at once.
    new ui::ThemeFollower(this, [this] {
        if (builtDark() != ui::isDarkView(this))
            build();
    });
    buildAndFollowLanguage();
}

void UserManualScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && builtDark() != ui::isDarkView(this))
        build();
    RebuiltPage::changeEvent(event);
}

void UserManualScreen::build()
{
    QVBoxLayout* outer = freshContent();
    const bool dark = builtDark();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("manualScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #manualColumn { background: transparent; }"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("manualColumn"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(iconTile(QStringLiteral("book"), kOrange, 44, 26, 0.2));
    auto* title = plainLabel(text("manual.mainTitle"), 22, 700, titleColour(dark));
    title->setObjectName(QStringLiteral("manualTitle"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    column->addSpacing(8);
    column->addWidget(plainLabel(text("manual.mainIntro"), 14, 400, secondaryColour(dark)));

    for (const ManualChapterDef& chapter : manualChapters())
        addChapter(column, chapter, dark);

    column->addSpacing(32);
    auto* support = new QFrame;
    support->setObjectName(QStringLiteral("manualSupportCard"));
    support->setStyleSheet(
        QStringLiteral("#manualSupportCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(dark ? QStringLiteral("#2A2A2E") : QStringLiteral("#EEEEEE"),
                 dark ? QStringLiteral("#44444A") : QStringLiteral("#D0D0D0")));
    auto* supportColumn = new QVBoxLayout(support);
    supportColumn->setContentsMargins(20, 20, 20, 20);
    supportColumn->setSpacing(8);
    supportColumn->addWidget(manualIcon(QStringLiteral("support"), QColor(0x21, 0x96, 0xF3), 40), 0,
                             Qt::AlignHCenter);
    auto* footerTitle = plainLabel(text("manual.footerTitle"), 16, 700, titleColour(dark));
    footerTitle->setAlignment(Qt::AlignHCenter);
    supportColumn->addWidget(footerTitle);
    auto* footerDesc = plainLabel(text("manual.footerDesc"), 14, 400, secondaryColour(dark));
    footerDesc->setAlignment(Qt::AlignHCenter);
    supportColumn->addWidget(footerDesc);
    column->addWidget(support);
    column->addSpacing(32);

    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
    if (QWidget* footer = manualFooter())
        outer->addWidget(footer);
    showContent();
}

void UserManualScreen::addChapter(QVBoxLayout* column, const ManualChapterDef& chapter, bool dark)
{
    column->addSpacing(32);
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("manualChapter"));
    banner->setStyleSheet(
        QStringLiteral(
            "#manualChapter { border: 1px solid %1; border-radius: 12px; background: qlineargradient(x1:0, "
            "y1:0, x2:1, y2:0, stop:0 %2, stop:1 %3); }")
            .arg(rgba(alpha(kBlue, 0.5)), rgba(alpha(kBlue, 0.2)), rgba(alpha(kBlue, 0.05))));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* disc = plainLabel(QString::fromLatin1(chapter.number), 18, 700, Qt::white, false);
    disc->setAlignment(Qt::AlignCenter);
    disc->setFixedSize(40, 40);
    disc->setStyleSheet(
        QStringLiteral("color: white; background: %1; border-radius: 20px;").arg(kBlue.name()));
    row->addWidget(disc);
    row->addWidget(plainLabel(text(chapter.titleKey), 18, 700, titleColour(dark)), 1);
    column->addWidget(banner);
    column->addSpacing(16);

    for (const ManualSectionDef& s : chapter.sections) {
        auto* sectionRow = new QHBoxLayout;
        sectionRow->setSpacing(12);
        auto* number = plainLabel(QString::fromLatin1(s.number), 12, 700, kOrange, false);
        number->setObjectName(QStringLiteral("manualSectionNumber"));
        number->setAlignment(Qt::AlignCenter);
        number->setFixedSize(36, 36);
        number->setStyleSheet(
            QStringLiteral("color: %1; border: 2px solid %1; border-radius: 8px; background: transparent;")
                .arg(kOrange.name()));
        sectionRow->addWidget(number, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(plainLabel(text(s.titleKey), 16, 700, titleColour(dark)));
        texts->addWidget(plainLabel(text(s.descriptionKey), 14, 400, secondaryColour(dark)));
        sectionRow->addLayout(texts, 1);
        column->addLayout(sectionRow);
        column->addSpacing(16);
        column->addWidget(image(s.image, dark), 0, Qt::AlignHCenter);
        column->addSpacing(24);
    }
    if (chapter.sections.empty()) {
        bool first = true;
        for (const ManualTipDef& tip : manualTips()) {
            if (!first)
                column->addSpacing(12);
            first = false;
            auto* card = new QFrame;
            card->setObjectName(QStringLiteral("manualTip"));
            card->setStyleSheet(
                QStringLiteral("#manualTip { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(rgba(alpha(kGreen, 0.1)), rgba(alpha(kGreen, 0.3))));
            auto* tipRow = new QHBoxLayout(card);
            tipRow->setContentsMargins(14, 12, 14, 12);
            tipRow->setSpacing(12);
            tipRow->addWidget(manualIcon(QString::fromLatin1(tip.icon), kGreen, 24), 0, Qt::AlignTop);
            auto* tipTexts = new QVBoxLayout;
            tipTexts->setSpacing(4);
            tipTexts->addWidget(plainLabel(text(tip.titleKey), 14, 700, kGreen));
            tipTexts->addWidget(plainLabel(text(tip.descriptionKey), 13, 400, secondaryColour(dark)));
            tipRow->addLayout(tipTexts, 1);
            column->addWidget(card);
        }
    }
}

QWidget* UserManualScreen::image(int n, bool dark)
{
    // A light screenshot glares on the dark page: the dark theme shows the
    // pictures taken in it, or the light one where a dark one is missing.
    QPixmap pixmap;
    if (dark)
        pixmap = QPixmap(ui::assetFile(darkManualImageAsset(n)));
    if (pixmap.isNull())
        pixmap = QPixmap(ui::assetFile(manualImageAsset(n)));
    if (!pixmap.isNull()) {
        auto* picture = new RoundedPicture(pixmap);
        picture->setObjectName(QStringLiteral("manualImage%1").arg(n));
        auto* shadow = new QGraphicsDropShadowEffect(picture);
        shadow->setColor(QColor(0, 0, 0, 77));
        shadow->setOffset(0, 4);
        shadow->setBlurRadius(10);
        picture->setGraphicsEffect(shadow);
        return picture;
    }
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("manualImagePlaceholder"));
    box->setFixedSize(220, 200);
    box->setStyleSheet(
        QStringLiteral(
            "#manualImagePlaceholder { background: %1; border: 2px solid %2; border-radius: 12px; }")
            .arg(dark ? QStringLiteral("#303034") : QStringLiteral("#E6E6E6"),
                 dark ? QStringLiteral("#505056") : QStringLiteral("#BDBDBD")));
    auto* col = new QVBoxLayout(box);
    col->addStretch(1);
    col->addWidget(manualIcon(QStringLiteral("image"), QColor(0x9E, 0x9E, 0x9E), 48), 0, Qt::AlignHCenter);
    auto* pill = plainLabel(QStringLiteral("IMG %1").arg(n), 14, 700, kOrange, false);
    pill->setObjectName(QStringLiteral("manualImageNumber"));
    pill->setStyleSheet(
        QStringLiteral(
            "color: %1; background: %2; border: 1px solid %1; border-radius: 10px; padding: 2px 10px;")
            .arg(kOrange.name(), rgba(alpha(kOrange, 0.2))));
    col->addWidget(pill, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return box;
}

}  // namespace dorvilex::manuals
