#include "app/reference/screens/CodeDetailPage.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/reference/codes/CodeDetail.h"
#include "app/reference/screens/ScreenText.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::reference::screens {

CodeDetailPage::CodeDetailPage(codes::Code code, std::string controlName, bool dark, QWidget* parent)
    : QFrame(parent), m_code(std::move(code)), m_controlName(std::move(controlName)), m_dark(dark)
{
    setObjectName(QStringLiteral("codeDetailPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#codeDetailPage { background: %1; border-radius: 16px; }")
                      .arg(dark ? QStringLiteral("#0D1B2A") : QStringLiteral("#FFFFFF")));
    setMaximumSize(400, 600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    column->addWidget(m_content);
    m_language = std::make_unique<LanguageFollower>([this] { rebuild(); });
    rebuild();
}

CodeDetailPage::~CodeDetailPage() = default;

QSize CodeDetailPage::sizeHint() const { return {400, std::min(600, QFrame::sizeHint().height())}; }

void CodeDetailPage::rebuild()
{
    const std::string language = languageNow();
    const reference::Resolve resolve = resolveNow;
    const reference::CodeDetail detail = reference::codeDetail(m_code, language, resolve);
    m_copyText = detail.copyText;
    auto t = [&](const QString& key) { return resolve(key); };

    delete m_content;
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);

    const QString fg = m_dark ? QStringLiteral("#E8EEF4") : QStringLiteral("#1F2933");
    const QString dim = m_dark ? QStringLiteral("#9FB3C8") : QStringLiteral("#607D8B");
    const QString band = m_code.type == "G" ? QStringLiteral("#1976D2") : QStringLiteral("#388E3C");

    // Header band.
    auto* header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("detailHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#detailHeader { background: %1; border-top-left-radius: 16px;"
                                         "border-top-right-radius: 16px; }")
                              .arg(band));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 14, 8, 14);
    headerRow->setSpacing(12);
    auto* badge
        = plainLabel(q(m_code.type), header,
                     QStringLiteral("background: white; color: %1; font-weight: 800; border-radius: 20px;"
                                    "min-width: 40px; max-width: 40px; min-height: 40px; max-height: 40px;")
                         .arg(band));
    badge->setObjectName(QStringLiteral("typeBadge"));
    badge->setWordWrap(false);
    badge->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = plainLabel(q(detail.headerLine), header,
                             QStringLiteral("color: white; font-size: 19px; font-weight: 700;"));
    title->setObjectName(QStringLiteral("detailTitle"));
    titles->addWidget(title);
    titles->addWidget(plainLabel(q(m_controlName), header,
                                 QStringLiteral("color: rgba(255,255,255,0.75); font-size: 12px;")));
    headerRow->addLayout(titles, 1);
    auto* closeIcon = new QPushButton(QStringLiteral("✕"), header);
    closeIcon->setObjectName(QStringLiteral("closeIcon"));
    closeIcon->setCursor(Qt::PointingHandCursor);
    closeIcon->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: 16px;"
                       "padding: 6px 10px; }"));
    connect(closeIcon, &QPushButton::clicked, this, &CodeDetailPage::close);
    headerRow->addWidget(closeIcon, 0, Qt::AlignTop);
    column->addWidget(header);

    // Body.
    auto* scroll = new QScrollArea(m_content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("detailBody"));
    body->setStyleSheet(QStringLiteral("#detailBody { background: transparent; }"));
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(18, 14, 18, 6);
    bodyColumn->setSpacing(12);
    using Kind = reference::CodeDetail::Section::Kind;
    for (const auto& section : detail.sections) {
        auto* box = new QWidget(body);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        boxColumn->setSpacing(4);
        const bool warning = section.kind == Kind::notes;
        const QString headColor = warning ? QStringLiteral("#EF6C00") : dim;
        boxColumn->addWidget(plainLabel(t(section.labelKey).toUpper(), box,
                                        QStringLiteral("color: %1; font-size: 11px; font-weight: 700;"
                                                       "letter-spacing: 1px;")
                                            .arg(headColor)));
        QString style = QStringLiteral("color: %1; font-size: 14px;").arg(fg);
        if (section.kind == Kind::example)
            style = QStringLiteral("font-family: 'Geist Mono', 'JetBrains Mono', monospace; font-size: 13px;"
                                   "color: #E3F2FD; background: #102A43; border-radius: 8px; padding: 10px;");
        else if (warning)
            style = QStringLiteral(
                        "color: %1; background: rgba(255,152,0,0.14); border-left: 3px solid #FF9800;"
                        "border-radius: 6px; padding: 8px; font-size: 13px;")
                        .arg(fg);
        auto* text = plainLabel(q(section.text), box, style);
        text->setObjectName(QStringLiteral("section_") + section.labelKey.section(u'.', 1));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        boxColumn->addWidget(text);
        bodyColumn->addWidget(box);
    }
    if (detail.genericExample) {
        auto* generic = new QWidget(body);
        generic->setObjectName(QStringLiteral("genericExample"));
        auto* g = new QVBoxLayout(generic);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(6);
        g->addWidget(plainLabel(QStringLiteral("</>  ") + t(QStringLiteral("cnc.example")), generic,
                                QStringLiteral("color: %1; font-weight: 700;").arg(dim)));
        auto* block = new QWidget(generic);
        block->setObjectName(QStringLiteral("genericBlock"));
        block->setAttribute(Qt::WA_StyledBackground);
        block->setStyleSheet(QStringLiteral("#genericBlock { background: #102A43; border-radius: 8px; }"));
        auto* b = new QVBoxLayout(block);
        b->setContentsMargins(12, 10, 12, 10);
        b->addWidget(plainLabel(t(QStringLiteral("cnc.genericExample")), block,
                                QStringLiteral("color: #9FB3C8; font-size: 11px;")));
        b->addWidget(plainLabel(
            q(m_code.code) + QStringLiteral(" [") + t(QStringLiteral("cnc.parameters")) + QLatin1Char(']'),
            block, QStringLiteral("color: #E3F2FD; font-family: 'Geist Mono', monospace; font-size: 14px;")));
        b->addWidget(plainLabel(
            t(QStringLiteral("cnc.checkManual")), block,
            QStringLiteral("color: #CFD8DC; background: rgba(255,255,255,0.06); border-radius: 6px;"
                           "padding: 6px; font-size: 12px;")));
        g->addWidget(block);
        bodyColumn->addWidget(generic);
    }
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // Language line.
    const QString lineKey = detail.fallback ? QStringLiteral("codes.detail_fallbackIndicator")
                                            : QStringLiteral("codes.detail_langIndicator");
    QString line = t(lineKey);
    line.replace(QStringLiteral("{lang}"), detail.languageName);
    auto* languageLine
        = plainLabel((detail.fallback ? QStringLiteral("🌐  ") : QStringLiteral("✔  ")) + line, m_content,
                     QStringLiteral("color: %1; font-size: 12px; padding: 6px 18px;")
                         .arg(detail.fallback ? QStringLiteral("#EF6C00") : QStringLiteral("#2E7D32")));
    languageLine->setObjectName(QStringLiteral("languageLine"));
    languageLine->setProperty("fallback", detail.fallback);
    column->addWidget(languageLine);

    // Actions.
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(18, 4, 18, 0);
    actions->addStretch(1);
    if (detail.showCopy) {
        auto* copy = new QPushButton(QStringLiteral("⧉  ") + t(QStringLiteral("cnc.copyExample")), m_content);
        copy->setObjectName(QStringLiteral("copyExample"));
        copy->setCursor(Qt::PointingHandCursor);
        copy->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                           "font-weight: 600; padding: 8px 12px; }")
                                .arg(m_dark ? QStringLiteral("#90CAF9") : QStringLiteral("#1565C0")));
        connect(copy, &QPushButton::clicked, this, &CodeDetailPage::copyExample);
        actions->addWidget(copy);
    }
    auto* close = new QPushButton(t(QStringLiteral("common.close")), m_content);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                        "border-radius: 8px; font-weight: 600; padding: 8px 18px; }")
                             .arg(band));
    connect(close, &QPushButton::clicked, this, &CodeDetailPage::close);
    actions->addWidget(close);
    column->addLayout(actions);
    m_content->show();
    updateGeometry();
}

void CodeDetailPage::copyExample()
{
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(q(m_copyText));
    ui::showTopToast(this, core::tr(QStringLiteral("cnc.exampleCopied")), std::nullopt,
                     core::MessageKind::success, core::Milliseconds(2000));
}

void CodeDetailPage::close()
{
    if (auto* nav = ui::Navigator::of(this); nav && nav->indexOfRouteHolding(this) == nav->depth() - 1)
        nav->pop();
    else
        hide();
}

CodeDetailPage* CodeDetailPage::showOver(QWidget* over, const codes::Code& code,
                                         const std::string& controlName)
{
    auto* nav = ui::Navigator::of(over);
    if (!nav)
        return nullptr;
    auto* page = new CodeDetailPage(code, controlName, ui::isDarkView(over));
    nav->pushModal(page, QStringLiteral("codeDetail"),
                   ui::ModalOptions{0, false, true, QStringLiteral("codeDetail")});
    return page;
}

}  // namespace dorvilex::reference::screens
