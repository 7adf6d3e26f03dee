#include "app/viewer/web/RestartablePage.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/viewer/web/HostedWebView.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::viewer {

RestartablePage::RestartablePage(Maker maker, QWidget* parent) : QWidget(parent), m_make(std::move(maker))
{
    setObjectName(QStringLiteral("restartablePage"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_dead = new QWidget(this);
    m_dead->setObjectName(QStringLiteral("pageDead"));
    auto* column = new QVBoxLayout(m_dead);
    column->addStretch(1);
    m_deadText = new QLabel(m_dead);
    m_deadText->setObjectName(QStringLiteral("pageDeadText"));
    m_deadText->setTextFormat(Qt::PlainText);
    m_deadText->setWordWrap(true);
    m_deadText->setAlignment(Qt::AlignCenter);
    m_deadText->setContentsMargins(24, 0, 24, 0);
    column->addWidget(m_deadText);
    column->addSpacing(12);
    m_retry = new QPushButton(m_dead);
    m_retry->setObjectName(QStringLiteral("pageRetry"));
    connect(m_retry, &QPushButton::clicked, this, &RestartablePage::retry);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_stack->addWidget(m_dead);
    make();
}

RestartablePage::~RestartablePage() = default;

QWidget* RestartablePage::deadText() const { return m_deadText; }

void RestartablePage::make()
{
    auto [options, events] = m_make();
    QPointer<RestartablePage> self(this);
    auto gone = events.renderProcessGone;
    events.renderProcessGone = [self, gone](bool crashed) {
        if (gone)
            gone(crashed);
        // Not inside the page's own event: it is deleted here.
        if (self)
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->pageGone();
            });
    };
    m_page = createViewerPage(options, std::move(events));
    m_widget = m_page->widget();
    m_stack->addWidget(m_widget);
    m_stack->setCurrentWidget(m_widget);
    if (hasFocus())
        m_widget->setFocus();
}

void RestartablePage::pageGone()
{
    if (!m_widget)
        return;
    // Only a page of the host can be told apart from a render process that
    // the engine restarts by itself; both leave nothing to show.
    m_deadText->setText(core::tr(QStringLiteral("ui.page_stopped")));
    m_retry->setText(core::tr(QStringLiteral("ui.viewer3d_retry")));
    m_stack->setCurrentWidget(m_dead);
    QWidget* old = m_widget;
    m_widget = nullptr;
    m_page = nullptr;
    old->hide();
    old->deleteLater();
}

void RestartablePage::retry()
{
    if (m_widget)
        return;
    make();
    if (recreated)
        recreated(m_page);
}

}  // namespace dorvilex::viewer
