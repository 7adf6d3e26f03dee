#include "app/ui/widgets/RuntimeNotices.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/UpdateNotice.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace dorvilex::ui {
namespace {

QString setting(const core::PreferencesStore& prefs, const char* key, const char* env, const char* fallback)
{
    if (const QByteArray v = qgetenv(env); !v.trimmed().isEmpty())
        return QString::fromUtf8(v).trimmed();
    if (auto v = prefs.getString(QString::fromLatin1(key)); v && !v->trimmed().isEmpty())
        return v->trimmed();
    return QString::fromLatin1(fallback);
}

struct ReasonLook {
    const char* icon;
    const char* title;
    const char* body;
};

ReasonLook lookOf(WebviewCartelloMotivo reason)
{
    switch (reason) {
    case WebviewCartelloMotivo::webviewVecchia:
        return {"assets/icons/notices/browser_update.svg", "ui.wv4_title", "ui.wv4_body"};
    case WebviewCartelloMotivo::vistaNonCreata:
        return {"assets/icons/notices/videocam_off.svg", "ui.wv3_title", "ui.wv3_body"};
    case WebviewCartelloMotivo::runtimeMancante:
        break;
    }
    return {"assets/icons/notices/extension_off.svg", "ui.wv2_title", "ui.wv2_body"};
}

enum class LinkAction { open, copy, retry };

QLabel* plainLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

}  // namespace

QUrl webViewRuntimeDownloadUrl(const core::PreferencesStore& prefs)
{
    return QUrl(setting(prefs, "webview_runtime_download_url", "DORVILEX_WEBVIEW_RUNTIME_URL",
                        "https://packages.debian.org/stable/libqt6webenginecore6"));
}

QUrl webViewStoreUrl(const core::PreferencesStore& prefs, const QString& recordedVersion)
{
    QString id;
    const QString v = recordedVersion.trimmed();
    if (!v.isEmpty() && v != QLatin1String("ASSENTE")) {
        const QString first = v.section(QLatin1Char(' '), 0, 0);
        if (first.contains(QLatin1Char('.')))
            id = first;
    }
    if (id.isEmpty())
        id = QStringLiteral("com.google.android.webview");
    QUrl url(setting(prefs, "webview_store_base_url", "DORVILEX_WEBVIEW_STORE_URL", "https://play.google.com")
             + QStringLiteral("/store/apps/details"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("id"), id);
    url.setQuery(q);
    return url;
}

WebviewNotice::WebviewNotice(const core::PreferencesStore& prefs, WebviewCartelloMotivo reason, bool compact,
                             std::function<void()> retry, QWidget* parent)
    : QWidget(parent),
      m_prefs(prefs),
      m_reason(reason),
      m_compact(compact),
      m_retry(std::move(retry)),
      m_icon(new QLabel(this)),
      m_title(plainLabel(this)),
      m_body(plainLabel(this)),
      m_buttons(new QWidget(this))
{
    setObjectName(QStringLiteral("webviewNotice"));
    auto* outer = new QHBoxLayout(this);
    outer->addStretch(1);
    auto* column = new QWidget(this);
    column->setMaximumWidth(480);
    auto* v = new QVBoxLayout(column);
    v->setSpacing(compact ? 6 : 10);
    v->addStretch(1);
    m_icon->setAlignment(Qt::AlignHCenter);
    v->addWidget(m_icon);
    m_title->setObjectName(QStringLiteral("webviewNoticeTitle"));
    v->addWidget(m_title);
    m_body->setObjectName(QStringLiteral("webviewNoticeBody"));
    v->addWidget(m_body);
    m_buttons->setParent(column);
    v->addWidget(m_buttons);
    v->addStretch(1);
    outer->addWidget(column, 10);
    outer->addStretch(1);
    retranslate();
}

QUrl WebviewNotice::link() const
{
    return m_reason == WebviewCartelloMotivo::webviewVecchia ? webViewStoreUrl(m_prefs, m_recordedVersion)
                                                             : webViewRuntimeDownloadUrl(m_prefs);
}

QString WebviewNotice::titleText() const { return m_title->text(); }
QString WebviewNotice::bodyText() const { return m_compact ? QString() : m_body->text(); }

QStringList WebviewNotice::buttonTexts() const
{
    QStringList out;
    for (auto* b : m_buttons->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        out << b->text();
    return out;
}

void WebviewNotice::retranslate()
{
    const ReasonLook look = lookOf(m_reason);
    const bool dark = isDarkView(this);
    const QColor dim = dark ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 140);
    const QColor strong = dark ? QColor(255, 255, 255, 230) : QColor(0, 0, 0, 222);
    m_icon->setPixmap(assetIconPixmap(QString::fromLatin1(look.icon), dim, m_compact ? 32 : 48));
    m_title->setText(core::tr(QString::fromLatin1(look.title)));
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 600;")
                               .arg(strong.name(QColor::HexArgb))
                               .arg(m_compact ? 14 : 18));
    m_body->setText(core::tr(QString::fromLatin1(look.body)));
    m_body->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(dim.name(QColor::HexArgb)));
    m_body->setVisible(!m_compact);
    rebuildButtons();
}

void WebviewNotice::rebuildButtons()
{
    qDeleteAll(m_buttons->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    delete m_buttons->layout();
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    auto add = [&](const char* key, bool primary, LinkAction action) {
        auto* b = new QPushButton(core::tr(QString::fromLatin1(key)), m_buttons);
        b->setProperty("primary", primary);
        b->setDefault(primary);
        b->setCursor(Qt::PointingHandCursor);
        const QColor accent(0x1E, 0x88, 0xE5);
        b->setStyleSheet(primary
                             ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                              " border-radius: 6px; padding: 7px 14px; font-weight: 600; }")
                                   .arg(accent.name())
                             : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px "
                                              "solid %1; border-radius: 6px; padding: 6px 13px; }")
                                   .arg(accent.name()));
        connect(b, &QPushButton::clicked, this, [this, action] {
            switch (action) {
            case LinkAction::open:
                openWebViewRuntimeDownload(this);
                break;
            case LinkAction::copy:
                copyWebViewRuntimeLink(this);
                break;
            case LinkAction::retry:
                if (m_retry)
                    m_retry();
                break;
            }
        });
        row->addWidget(b);
    };
    switch (m_reason) {
    case WebviewCartelloMotivo::webviewVecchia:
        add("ui.wv4_update", true, LinkAction::open);
        if (m_retry)
            add("ui.viewer3d_retry", false, LinkAction::retry);
        break;
    case WebviewCartelloMotivo::vistaNonCreata:
        if (m_retry)
            add("ui.viewer3d_retry", true, LinkAction::retry);
        add("ui.wv2_download", !m_retry, LinkAction::open);
        break;
    case WebviewCartelloMotivo::runtimeMancante:
        add("ui.wv2_download", true, LinkAction::open);
        add("ui.wv2_copyLink", false, LinkAction::copy);
        break;
    }
    row->addStretch(1);
}

void WebviewNotice::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        retranslate();
}

void WebviewNotice::paintEvent(QPaintEvent*)
{
    // The neutral background of the theme in force.
    QPainter p(this);
    p.fillRect(rect(), themeColors(isDarkView(this)).pageBackground);
}

void copyWebViewRuntimeLink(const WebviewNotice* notice)
{
    if (!notice)
        return;
    QApplication::clipboard()->setText(notice->link().toString());
    showTopToast(notice, core::tr(QStringLiteral("ui.wv2_copied")), std::nullopt, core::MessageKind::info,
                 core::Milliseconds(4000));
}

void openWebViewRuntimeDownload(const WebviewNotice* notice)
{
    if (!notice)
        return;
    const QUrl url = notice->link();
    bool opened = false;
    try {
        opened = url.scheme() == QLatin1String("https") && openExternalUrl(url);
    } catch (...) {
        opened = false;
    }
    if (!opened)
        copyWebViewRuntimeLink(notice);
}

QStringList hardwareNoticeLines(const core::HardwareReport& report)
{
    QStringList lines;
    const QString bullet = QStringLiteral("•  ");
    for (const QString& w : report.warnings) {
        if (w == QLatin1String("gpu"))
            lines << bullet + core::tr(QStringLiteral("ui.hw_reason_gpu"));
        else if (w == QLatin1String("cores"))
            lines << bullet
                         + core::tr(QStringLiteral("ui.hw_reason_cores"),
                                    {{QStringLiteral("n"), static_cast<qint64>(report.cores.value_or(0))},
                                     {QStringLiteral("min"), 4}});
        else if (w == QLatin1String("ram"))
            lines << bullet
                         + core::tr(
                             QStringLiteral("ui.hw_reason_ram"),
                             {{QStringLiteral("n"), report.ramGb.value_or(0)}, {QStringLiteral("min"), 8}});
    }
    if (report.warnings.contains(QStringLiteral("gpu")))
        lines << core::tr(QStringLiteral("ui.hw_tip_drivers"));
    lines << core::tr(QStringLiteral("ui.hw_tip_quality")) << core::tr(QStringLiteral("ui.hw_tip_workpiece"));
    return lines;
}

namespace {

constexpr int kDialogTextWidth = 420;

QLabel* dialogText(QWidget* parent, const QString& text)
{
    auto* l = plainLabel(parent);
    l->setAlignment(Qt::AlignLeading);
    l->setText(text);
    l->setFixedWidth(kDialogTextWidth);
    return l;
}

QDialog* noticeDialog(QWidget* parent, const QString& icon, const QColor& iconColor, const QString& title)
{
    auto* d = new QDialog(parent);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(title);
    // A dialog is a window of its own: it takes the theme of the view it opens over, and follows a switch.
    followTheme(d, [](bool dark) {
        return QStringLiteral("QLabel { color: %1; }").arg(themeColors(dark).onSurface.name());
    });
    auto* v = new QVBoxLayout(d);
    v->setContentsMargins(20, 18, 20, 14);
    v->setSpacing(8);
    // Wrapped texts get their height for this width, not the layout's guess.
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* head = new QHBoxLayout;
    auto* iconLabel = new QLabel(d);
    iconLabel->setPixmap(assetIconPixmap(icon, iconColor, 32));
    head->addWidget(iconLabel);
    auto* t = new QLabel(title, d);
    t->setTextFormat(Qt::PlainText);
    t->setWordWrap(true);
    t->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    t->setFixedWidth(kDialogTextWidth - 40);
    head->addWidget(t, 1);
    v->addLayout(head);
    return d;
}

}  // namespace

void showHardwareNotice(QWidget* parent, const core::HardwareReport& report, std::function<void()> closed)
{
    QDialog* d = noticeDialog(parent, QStringLiteral("assets/icons/common/speed.svg"),
                              QColor(0xF9, 0x73, 0x16), core::tr(QStringLiteral("ui.hw_title")));
    d->setObjectName(QStringLiteral("hardwareNotice"));
    auto* v = static_cast<QVBoxLayout*>(d->layout());
    v->addWidget(dialogText(d, core::tr(QStringLiteral("ui.hw_intro"))));
    for (const QString& line : hardwareNoticeLines(report))
        v->addWidget(dialogText(d, line));
    auto* ok = new QPushButton(core::tr(QStringLiteral("ui.hw_ok")), d);
    ok->setObjectName(QStringLiteral("noticeOk"));
    ok->setProperty("raised", true);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    v->addLayout(row);
    QObject::connect(d, &QDialog::finished, d, [closed = std::move(closed)] {
        if (closed)
            closed();
    });
    d->open();
}

void maybeShowHardwareNotice(QWidget* view, core::HardwareCheck& check)
{
    const StillShown<QWidget> guard(view);
    check.maybeShowNotice([guard] { return static_cast<bool>(guard); },
                          [guard](const core::HardwareReport& report, std::function<void()> closed) {
                              showHardwareNotice(guard.get(), report, std::move(closed));
                          });
}

void showNotificationPrompt(QWidget* parent, std::function<void(bool)> answer)
{
    QDialog* d = noticeDialog(parent, QStringLiteral("assets/icons/notices/notifications.svg"),
                              QColor(0x1E, 0x88, 0xE5), core::tr(QStringLiteral("ui.nt_title")));
    d->setObjectName(QStringLiteral("notificationPrompt"));
    auto* v = static_cast<QVBoxLayout*>(d->layout());
    v->addWidget(dialogText(d, core::tr(QStringLiteral("ui.nt_text"))));
    auto* later = new QPushButton(core::tr(QStringLiteral("ui.nt_later")), d);
    later->setObjectName(QStringLiteral("notificationsLater"));
    later->setProperty("textButton", true);
    auto* enable = new QPushButton(core::tr(QStringLiteral("ui.nt_enable")), d);
    enable->setObjectName(QStringLiteral("notificationsEnable"));
    enable->setProperty("raised", true);
    enable->setDefault(true);
    QObject::connect(later, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(enable, &QPushButton::clicked, d, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(later);
    row->addWidget(enable);
    v->addLayout(row);
    QObject::connect(d, &QDialog::finished, d, [answer = std::move(answer)](int result) {
        if (answer)
            answer(result == QDialog::Accepted);
    });
    d->open();
}

}  // namespace dorvilex::ui
