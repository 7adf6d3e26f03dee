#include "app/shell/root/LegalPages.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/providers/ConsentsProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/PlainTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::shell {

namespace {

const QColor kDeclineRed(0xFFF44336);

QPushButton* textButton(const QString& text, std::optional<QColor> color, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setProperty("textButton", true);
    b->setCursor(Qt::PointingHandCursor);
    if (color)
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(color->name()));
    return b;
}

// The rounded surface the dialogs stand on.
class DialogSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        const ui::ThemeColors& c = ui::themeColors(ui::isDarkView(this));
        p.fillPath(path, c.surface);
        p.setPen(QPen(c.cardBorder, 1));
        p.drawPath(path);
    }
};

// A body that asks for the height of its text, so that the dialog around it
// is only as tall as it needs; the window's height caps it and then it scrolls.
class FitScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        if (!widget())
            return -1;
        const QMargins m = contentsMargins();
        return widget()->heightForWidth(width - m.left() - m.right()) + m.top() + m.bottom();
    }
};

// The question before leaving the application; a tap outside closes it.
QWidget* exitQuestion(bool redExit, bool dark)
{
    auto* surface = new DialogSurface;
    surface->setObjectName(QStringLiteral("exitAppDialog"));
    surface->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg(ui::themeColors(dark).onSurface.name()));
    auto* col = new QVBoxLayout(surface);
    col->setContentsMargins(24, 22, 24, 14);
    col->setSpacing(12);
    col->addWidget(ui::sizedPlainLabel(core::tr("ui.exitAppTitle"), 18, true));
    col->addWidget(ui::sizedPlainLabel(core::tr("ui.exitAppMessage"), 13, false));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = textButton(core::tr("common.cancel"), std::nullopt, surface);
    cancel->setObjectName(QStringLiteral("exitCancel"));
    auto* exit = textButton(core::tr("common.exit"),
                            redExit ? std::optional<QColor>(kDeclineRed) : std::nullopt, surface);
    exit->setObjectName(QStringLiteral("exitConfirm"));
    row->addWidget(cancel);
    row->addWidget(exit);
    col->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, surface, [surface] {
        if (auto* nav = ui::Navigator::of(surface))
            nav->pop();
    });
    QObject::connect(exit, &QPushButton::clicked, surface, [] { ui::quitApplication(); });
    surface->setFixedWidth(420);
    return surface;
}

}  // namespace

LegalPage::LegalPage(Kind kind, bool embeddedLayout, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_embedded(embeddedLayout)
{
    setObjectName(kind == Kind::disclaimer ? QStringLiteral("disclaimerPage")
                                           : QStringLiteral("privacyPolicyPage"));
    new ui::PopScope(this, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(outerMargins());
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { build(); });
    build();
}

QMargins LegalPage::outerMargins() const
{
    return m_embedded ? QMargins(0, 0, 0, 0) : QMargins(40, 24, 40, 24);
}

void LegalPage::showEvent(QShowEvent* event)
{
    // Built before it reached the view tree, it may have guessed the theme wrong.
    if (m_builtDark != ui::isDarkView(this))
        build();
    QWidget::showEvent(event);
}

void LegalPage::paintEvent(QPaintEvent*) {}

void LegalPage::addSection(QVBoxLayout* body, const QString& titleKey, const QString& textKey, int gapAfter)
{
    body->addWidget(ui::sizedPlainLabel(core::tr(titleKey), 14, true));
    body->addSpacing(6);
    body->addWidget(ui::sizedPlainLabel(core::tr(textKey), 12, false));
    body->addSpacing(gapAfter);
}

void LegalPage::addBullets(QVBoxLayout* body, const std::vector<QString>& keys)
{
    for (const auto& key : keys) {
        auto* l = ui::sizedPlainLabel(QStringLiteral("• ") + core::tr(key), 12, false);
        l->setContentsMargins(12, 2, 0, 2);
        body->addWidget(l);
    }
    body->addSpacing(12);
}

QWidget* LegalPage::noticeBox(const QString& key, const QColor& color, bool fullWidth,
                              const QString& secondKey)
{
    auto* box = new QFrame;
    QColor fill = color;
    fill.setAlphaF(0.1f);
    box->setObjectName(QStringLiteral("legalNotice"));
    box->setStyleSheet(
        QStringLiteral("QFrame#legalNotice { background: %1; border: 1px solid %2; border-radius: 6px; }"
                       "QFrame#legalNotice QLabel { color: %2; background: transparent; border: none; }")
            .arg(fill.name(QColor::HexArgb), color.name()));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(4);
    auto* first = ui::sizedPlainLabel(core::tr(key), secondKey.isEmpty() ? 11 : 12, true);
    first->setAlignment(Qt::AlignCenter);
    col->addWidget(first);
    if (!secondKey.isEmpty()) {
        auto* second = ui::sizedPlainLabel(core::tr(secondKey), 11, false);
        second->setAlignment(Qt::AlignCenter);
        col->addWidget(second);
    }
    if (!fullWidth) {
        // As wide as its text, but not a narrow column of words.
        box->setMinimumWidth(360);
        auto* wrap = new QWidget;
        auto* row = new QHBoxLayout(wrap);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(box);
        row->addStretch(1);
        return wrap;
    }
    return box;
}

void LegalPage::build()
{
    if (m_frame) {
        m_frame->hide();
        m_frame->setParent(nullptr);
        m_frame->deleteLater();
    }
    const bool disclaimer = m_kind == Kind::disclaimer;
    const bool dark = ui::isDarkView(this);
    m_builtDark = dark;
    m_frame = new DialogSurface(this);
    m_frame->setObjectName(QStringLiteral("legalDialog"));
    // Texts take the theme's colour on its surface; the boxes set their own below.
    m_frame->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg(ui::themeColors(dark).onSurface.name()));
    auto* col = new QVBoxLayout(m_frame);
    col->setContentsMargins(24, 24, 24, 12);
    col->setSpacing(0);

    // Title block.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    const QColor iconColor
        = disclaimer ? QColor(dark ? 0xFFFFB74D : 0xFFE65100) : ui::themeColors(dark).primary;
    titleRow->addWidget(new ui::AssetIcon(disclaimer ? QStringLiteral("assets/icons/common/warning.svg")
                                                     : QStringLiteral("assets/icons/common/privacy_tip.svg"),
                                          iconColor, 24),
                        0, Qt::AlignTop);
    auto* title = ui::sizedPlainLabel(
        core::tr(disclaimer ? "legal.disclaimerTitle" : "legal.privacyPolicyTitle"), 18, false);
    title->setObjectName(QStringLiteral("legalTitle"));
    titleRow->addWidget(title, 1);
    col->addLayout(titleRow);
    col->addSpacing(8);
    auto* warning = ui::sizedPlainLabel(
        core::tr(disclaimer ? "legal.disclaimerImportant" : "legal.privacyPolicyImportant"), 12, true);
    warning->setStyleSheet(QStringLiteral("color: %1;").arg(ui::themeColors(dark).error.name()));
    col->addWidget(warning);
    col->addSpacing(14);

    // Body.
    auto* scroll = new FitScrollArea(m_frame);
    scroll->setObjectName(QStringLiteral("legalBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(127,140,160,0.55); border-radius: 4px; min-height: "
        "32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(10, 0, 10, 0);  // room for the scroll bar on either side
    body->setSpacing(0);
    if (disclaimer) {
        addSection(body, "legal.disclaimerPurposeTitle", "legal.disclaimerPurposeText");
        addSection(body, "legal.disclaimerLiabilityTitle", "legal.disclaimerLiabilityText", 6);
        addBullets(body, {"legal.disclaimerDamageCnc", "legal.disclaimerProductionLoss",
                          "legal.disclaimerPersonalInjury", "legal.disclaimerIndirectDamage"});
        addSection(body, "legal.disclaimerVerifyTitle", "legal.disclaimerVerifyText");
        body->addWidget(noticeBox("legal.disclaimerAcceptance", QColor(0xFFFF9800), false));
    } else {
        addSection(body, "legal.privacyDataCollectionTitle", "legal.privacyDataCollectionText");
        addSection(body, "legal.privacyDataUsageTitle", "legal.privacyDataUsageText", 6);
        addBullets(body, {"legal.privacyUsageFunctionality", "legal.privacyUsagePreferences",
                          "legal.privacyUsageImprovements"});
        addSection(body, "legal.privacyDataSharingTitle", "legal.privacyDataSharingText");
        addSection(body, "legal.privacyCommunicationsTitle", "legal.privacyCommunicationsText");
        addSection(body, "legal.privacyUserRightsTitle", "legal.privacyUserRightsText");
        addSection(body, "legal.privacyIntellectualPropertyTitle", "legal.privacyIntellectualPropertyText");
        body->addWidget(noticeBox("legal.privacyPolicyAcceptance", QColor(0xFF4CAF50), true));
        body->addSpacing(8);
        body->addWidget(noticeBox("legal.privacyContactTitle", QColor(0xFF2196F3), true, "ui.pp_contactUs"));
    }
    body->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);

    // Actions.
    col->addSpacing(8);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* decline = textButton(core::tr("common.decline"), kDeclineRed, m_frame);
    decline->setObjectName(QStringLiteral("legalDecline"));
    auto* accept = textButton(core::tr("common.accept"), std::nullopt, m_frame);
    accept->setObjectName(QStringLiteral("legalAccept"));
    actions->addWidget(decline);
    actions->addWidget(accept);
    col->addLayout(actions);
    connect(decline, &QPushButton::clicked, this, &LegalPage::decline);
    connect(accept, &QPushButton::clicked, this, &LegalPage::accept);
    // Centred at the height of its content; a long text fills the page and scrolls.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_frame, 0, Qt::AlignVCenter);
}

void LegalPage::accept()
{
    auto* consents = ui::findProvider<ConsentsProvider>(this);
    if (consents) {
        if (m_kind == Kind::disclaimer)
            consents->acceptDisclaimer();
        else
            consents->acceptPrivacy();
    }
    // Stored above whatever happens; the page closes only while it is still on its navigator.
    if (auto* nav = ui::Navigator::of(this); nav && nav->topPage() == this)
        nav->pop();
}

void LegalPage::decline()
{
    if (auto* nav = ui::Navigator::of(this))
        nav->pushModal(exitQuestion(m_kind == Kind::disclaimer, ui::isDarkView(this)),
                       QStringLiteral("exitApp"), ui::ModalOptions{0, false, true, QStringLiteral("exit")});
}

}  // namespace dorvilex::shell
