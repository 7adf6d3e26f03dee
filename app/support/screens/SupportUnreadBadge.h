#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

namespace dorvilex::support {

class SupportTicketStore;

// The unread total of the support tickets on the top right corner of an
// icon: nothing below 1, the number up to 9, "9+" above. It keeps no value
// of its own and reads the store again whenever the store notifies, while
// it is on screen. It takes no room and lets clicks through to its host.
class SupportUnreadBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinSide = 16;
    // How far the badge reaches past the icon's top and right edges.
    static constexpr double kAbove = 7.2;
    static constexpr double kRight = 8.8;

    // A child of `host`; `iconRect` is where the host draws the icon, in the
    // host's coordinates, asked again whenever the host is resized.
    SupportUnreadBadge(support::SupportTicketStore& store, QWidget* host, std::function<QRectF()> iconRect);

    static QString textFor(int unread);
    QString text() const;
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    support::SupportTicketStore& m_store;
    std::function<QRectF()> m_iconRect;
    core::Subscription m_sub;
};

// Puts the badge on every support entry of the header from now on.
void installSupportBadge();

}  // namespace dorvilex::support
