#include "app/support/screens/SupportConversationsScreen.h"

#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/support/screens/SupportScreenParts.h"
#include "app/support/screens/SupportTicketCardView.h"
#include "app/support/tickets/SupportRequest.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::support {
namespace {

using screen_parts::icon;
using screen_parts::retire;

class Tappable : public QWidget {
public:
    Tappable(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

QLabel* chip(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(style + QStringLiteral(" border-radius: 9px; padding: 1px 8px; font-size: 11px;"));
    return label;
}

}  // namespace

SupportConversationsScreen::SupportConversationsScreen(const SupportEnvironment& env,
                                                       std::function<void(int)> onTicketCount,
                                                       QWidget* parent)
    : QWidget(parent), m_env(env), m_onTicketCount(std::move(onTicketCount))
{
    setObjectName(QStringLiteral("support_conversations"));
    // Its own height, never the page's spare room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_service = std::make_unique<SupportTicketService>(*m_env.http);
    SupportTicketService* service = m_service.get();
    SupportConversations::Backend backend;
    backend.accountEmail = [env = m_env]() -> std::optional<QString> {
        const auto user = env.currentUser ? env.currentUser() : std::nullopt;
        if (!user || user->needsEmail || user->email.trimmed().isEmpty())
            return std::nullopt;
        return user->email.trimmed();
    };
    backend.myTickets
        = [service](const QString& email, auto done) { service->fetchMyTickets(email, std::move(done)); };
    backend.ticket = [service](const QString& number, const QString& email, auto done) {
        service->fetchTicket(number, email, std::move(done));
    };
    backend.reply = [service](const QString& number, const QString& email, const QString& text,
                              const QStringList& files, std::function<void(ReplyResult)> done) {
        service->reply(number, email, text, files, [done = std::move(done)](SupportResult<SupportTicket> r) {
            if (r)
                done({std::move(r.value()), {}, {}});
            else
                done({std::nullopt, r.error().code, r.error().message});
        });
    };
    m_model = std::make_unique<SupportConversations>(*m_env.store, std::move(backend));
    m_modelSub = core::Subscription(*m_model, [this] { render(); });
    m_ticketsSub = core::Subscription(m_env.store->ticketsChanged(), [this] { reload(); });
    m_storeUnread = m_env.store->unread();
    m_unreadSub = core::Subscription(*m_env.store, [this] {
        // Only a total that grew, and past what the loaded list counts: the
        // badge must never show a reply the list does not.
        const int total = m_env.store->unread();
        const bool grew = total > m_storeUnread;
        m_storeUnread = total;
        if (grew && m_model->loadedOnce() && total > m_model->unreadTotal())
            reload();
    });
    m_tick = m_env.clock->repeating(kTickPeriod, [this] { onTick(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            onAppResumed();
    });
    render();
    reload();
}

SupportConversationsScreen::~SupportConversationsScreen()
{
    m_model->close();
    m_env.clock->cancel(m_tick);
    if (m_hint)
        m_env.clock->cancel(m_hint);
}

void SupportConversationsScreen::reload()
{
    if (m_model->loading())
        return;
    const QPointer<SupportConversationsScreen> self(this);
    m_model->load([self] {
        if (!self)
            return;
        self->m_elapsedMs = 0;
        self->m_lastLoadMs = self->m_env.clock->monotonicMs();
        self->m_stale = false;
        self->m_hintVisible = false;
        if (self->m_hint)
            self->m_env.clock->cancel(self->m_hint);
        self->m_hint = 0;
        if (self->m_onTicketCount)
            self->m_onTicketCount(static_cast<int>(self->m_model->tickets().size()));
        self->render();
    });
    render();
}

void SupportConversationsScreen::onAppResumed()
{
    if (!isVisible()
        || (m_lastLoadMs && m_env.clock->monotonicMs() - *m_lastLoadMs <= kResumeReloadAfter.count()))
        return;
    reload();
}

void SupportConversationsScreen::onTick()
{
    if (m_model->loading() || !m_model->loadedOnce() || m_model->tickets().empty())
        return;
    m_elapsedMs += kTickPeriod.count();
    if (m_stale || m_elapsedMs < kStaleAfter.count())
        return;
    m_stale = true;
    m_hintVisible = true;
    if (m_hint)
        m_env.clock->cancel(m_hint);
    const QPointer<SupportConversationsScreen> self(this);
    m_hint = m_env.clock->singleShot(kHintDuration, [self] {
        if (!self)
            return;
        self->m_hint = 0;
        self->m_hintVisible = false;
        self->render();
    });
    render();
}

void SupportConversationsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        render();
}

SupportTicketCardView* SupportConversationsScreen::card(const QString& number) const
{
    const auto it = m_cards.find(number);
    return it == m_cards.end() ? nullptr : it->second;
}

QWidget* SupportConversationsScreen::infoRow(const char* iconName, const QString& text, const QColor& color)
{
    auto* row = new QFrame(this);
    row->setObjectName(QStringLiteral("supportInfoRow"));
    row->setStyleSheet(QStringLiteral("QFrame#supportInfoRow { border: 1px solid rgba(128,128,128,0.35); "
                                      "border-radius: 10px; }"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(12, 10, 12, 10);
    h->addWidget(new ui::AssetIcon(icon(iconName), color, 20, row));
    auto* label = new QLabel(text, row);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(color.name()));
    h->addWidget(label, 1);
    return row;
}

QWidget* SupportConversationsScreen::sectionHeader(const char* iconName, const QString& title, int count,
                                                   bool muted)
{
    const bool dark = ui::isDarkView(this);
    const QColor secondary = dark ? QColor(0xFF94A3B8) : QColor(0xFF64748B);
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new ui::AssetIcon(icon(iconName), muted ? secondary : QColor(0xFFFF9800), 20, row));
    auto* label = new QLabel(title, row);
    label->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px; %1")
                             .arg(muted ? QStringLiteral("color: %1;").arg(secondary.name()) : QString()));
    h->addWidget(label);
    h->addWidget(chip(QString::number(count), QStringLiteral("background: rgba(128,128,128,0.18);"), row));
    return row;
}

void SupportConversationsScreen::render()
{
    // Cards keep what is being written: they move to the new layout, the rest is rebuilt.
    for (auto& [number, view] : m_cards) {
        m_layout->removeWidget(view);
        view->hide();
    }
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget(); w && !qobject_cast<SupportTicketCardView*>(w))
            retire(w);
        delete item;
    }
    const SupportConversations& model = *m_model;
    const bool dark = ui::isDarkView(this);
    const QColor secondary = dark ? QColor(0xFF94A3B8) : QColor(0xFF64748B);
    const auto open = model.openTickets();
    const auto closed = model.closedTickets();
    if (model.loadedOnce() && !model.loading() && model.tickets().empty() && !model.loadFailed()) {
        for (auto& [number, view] : m_cards)
            view->deleteLater();
        m_cards.clear();
        setVisible(false);
        return;
    }
    setVisible(true);

    QWidget* header = sectionHeader("forum", core::tr(QStringLiteral("support.convTitle")),
                                    static_cast<int>(open.size()), false);
    auto* h = static_cast<QHBoxLayout*>(header->layout());
    int unread = 0;
    for (const SupportTicket* t : open)
        unread += model.unreadCount(*t);
    if (unread > 0) {
        QLabel* badge = chip(QString::number(unread),
                             QStringLiteral("background: #B45309; color: white; font-weight: 700;"), header);
        badge->setObjectName(QStringLiteral("support_unread_badge"));
        h->addWidget(badge);
    }
    h->addStretch();
    auto* refresh = new QToolButton(header);
    refresh->setObjectName(QStringLiteral("support_conv_refresh"));
    refresh->setToolTip(core::tr(QStringLiteral("support.convRefresh")));
    refresh->setAutoRaise(true);
    refresh->setIcon(QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/common/refresh.svg"),
                                               model.loading() ? QColor(0xFF9E9E9E)
                                               : m_stale       ? QColor(0xFFFF9800)
                                                         : (dark ? QColor(0xFFE2E8F0) : QColor(0xFF334155)),
                                               20)));
    refresh->setEnabled(!model.loading());
    connect(refresh, &QToolButton::clicked, this, [this] { reload(); });
    if (m_stale && !model.loading()) {
        // Pulses between 0.35 and full opacity, 0.9 s each way, until the next load.
        auto* fade = new QGraphicsOpacityEffect(refresh);
        refresh->setGraphicsEffect(fade);
        auto* pulse = new QPropertyAnimation(fade, "opacity", refresh);
        pulse->setObjectName(QStringLiteral("supportRefreshPulse"));
        pulse->setDuration(1800);
        pulse->setStartValue(0.35);
        pulse->setKeyValueAt(0.5, 1.0);
        pulse->setEndValue(0.35);
        pulse->setLoopCount(-1);
        pulse->start();
    }
    h->addWidget(refresh);
    m_layout->addWidget(header);

    if (m_hintVisible) {
        auto* hint = new Tappable([this] { reload(); }, this);
        hint->setObjectName(QStringLiteral("support_stale_hint"));
        hint->setMaximumWidth(360);
        hint->setStyleSheet(QStringLiteral("background: rgba(255,152,0,0.14); border-radius: 8px;"));
        auto* hl = new QHBoxLayout(hint);
        hl->setContentsMargins(10, 6, 10, 6);
        hl->addWidget(new ui::AssetIcon(icon("schedule"), QColor(0xFFFF9800), 16, hint));
        auto* text = new QLabel(core::tr(QStringLiteral("support.convStaleHint")), hint);
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("font-size: 12px; background: transparent;"));
        hl->addWidget(text, 1);
        m_layout->addWidget(hint, 0, layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight);
    }

    std::map<QString, SupportTicketCard> cards;
    for (SupportTicketCard& c : m_model->cards({}))
        cards.emplace(c.ticket.ticketNumber, std::move(c));
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!cards.count(it->first)) {
            it->second->deleteLater();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    const auto place = [&](const SupportTicket* t) {
        SupportTicketCard c = cards.at(t->ticketNumber);
        SupportTicketCardView*& view = m_cards[t->ticketNumber];
        if (!view) {
            view = new SupportTicketCardView(
                std::move(c),
                [this, number = t->ticketNumber](const SupportAttachment& a) {
                    const auto found = m_model->tickets().find(number);
                    if (found != m_model->tickets().end())
                        openAttachment(found->second, a);
                },
                [env = m_env](QWidget* parent) {
                    const bool videos = env.videoAllowed && env.videoAllowed();
                    const QString path = env.pickFile ? env.pickFile(parent, videos) : QString();
                    // The same limits as a new request's: a video the remote one, a picture 5 MB.
                    const int maxMb = env.videoMaxMb ? env.videoMaxMb() : 50;
                    const qint64 size = path.isEmpty() ? 0 : QFileInfo(path).size();
                    const bool video = isVideoAttachment(path);
                    if (video ? size > qint64(maxMb) * 1024 * 1024 : size > kMaxPictureBytes) {
                        ui::showTopToast(parent,
                                         video ? core::tr(QStringLiteral("support.videoTooLarge"),
                                                          {{QStringLiteral("max"), QString::number(maxMb)}})
                                               : core::tr(QStringLiteral("support.pictureTooLarge")),
                                         0xFFE53935, std::nullopt, core::Milliseconds(4000));
                        return QString();
                    }
                    return path;
                },
                *m_env.clock, this);
        } else {
            view->setCard(std::move(c));
        }
        m_layout->addWidget(view);
        view->show();
    };

    if (model.loadFailed())
        m_layout->addWidget(
            infoRow("cloud_off", core::tr(QStringLiteral("support.convLoadError")), QColor(0xFFFF9800)));
    else if (!model.loadedOnce() && model.loading())
        m_layout->addWidget(infoRow("hourglass", core::tr(QStringLiteral("support.convLoading")), secondary));
    else if (!open.empty())
        for (const SupportTicket* t : open)
            place(t);
    else
        m_layout->addWidget(infoRow("chat", core::tr(QStringLiteral("support.convEmpty")), secondary));

    if (!closed.empty()) {
        m_layout->addSpacing(12);
        auto* toggle = new Tappable(
            [this] {
                m_showClosed = !m_showClosed;
                render();
            },
            this);
        toggle->setObjectName(QStringLiteral("support_closed_toggle"));
        auto* tl = new QHBoxLayout(toggle);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->addWidget(sectionHeader("archive", core::tr(QStringLiteral("support.convClosedTitle")),
                                    static_cast<int>(closed.size()), true));
        tl->addStretch();
        tl->addWidget(
            new ui::AssetIcon(icon(m_showClosed ? "expand_less" : "expand_more"), secondary, 20, toggle));
        m_layout->addWidget(toggle);
        if (m_showClosed)
            for (const SupportTicket* t : closed)
                place(t);
    }
    // A pending ticket that opened in the closed group shows the group.
    for (const SupportTicket* t : closed)
        if (model.expanded().count(t->ticketNumber) && !m_showClosed) {
            m_showClosed = true;
            render();
            return;
        }
}

void SupportConversationsScreen::openAttachment(const SupportTicket& ticket,
                                                const SupportAttachment& attachment)
{
    const QPointer<SupportConversationsScreen> self(this);
    m_service->downloadAttachment(
        ticket.ticketNumber, ticket.email, attachment.id,
        [self, name = attachment.originalFilename, open = m_env.openFile](SupportResult<QByteArray> bytes) {
            // A failure is said, not only logged: the user clicked and waits.
            const auto failed = [self](const std::string& why) {
                core::debugLog("apertura allegato fallita: " + why);
                if (self)
                    ui::showTopToast(self, core::tr(QStringLiteral("support.attachmentOpenFailed")),
                                     0xFFE53935, std::nullopt, core::Milliseconds(4000));
            };
            if (!bytes) {
                failed(bytes.error().toString().toStdString());
                return;
            }
            // Opened by what its bytes are, not by the name it came with.
            const std::optional<CheckedAttachmentType> type = checkAttachmentType(bytes.value());
            if (!type) {
                failed("tipo non riconosciuto");
                return;
            }
            // A folder of its own under the user's private temporary folder, a name that stays one component.
            const QString folder = core::folders().temporary + QStringLiteral("/support/")
                                   + QString::number(QRandomGenerator::system()->generate64(), 16);
            const QString path = folder + QLatin1Char('/') + downloadedAttachmentName(name, *type);
            QFile file(path);
            if (!QDir().mkpath(folder)
                || !QFileInfo(path).absolutePath().startsWith(QDir(folder).absolutePath())
                || !file.open(QIODevice::WriteOnly) || file.write(bytes.value()) != bytes.value().size()) {
                failed("file non scritto");
                return;
            }
            file.close();
            if (open)
                open(path);
        });
}

}  // namespace dorvilex::support
