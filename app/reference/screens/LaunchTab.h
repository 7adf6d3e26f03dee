#pragma once

#include "app/core/base/UiOnly.h"

#include "app/controllers/screens/ControlDialogs.h"

#include <QWidget>

#include <functional>

class QPropertyAnimation;
class QPushButton;

namespace dorvilex::reference::screens {

// The floating tab at the screen's edge that leads into a simulator. Collapsed
// it is a narrow pulsing strip with a chevron; expanded it names the control
// (or, for a control no simulator runs, invites to write a program for it).
class LaunchTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedWidth = 45;
    static constexpr int kExpandedWidth = 220;
    static constexpr int kHeight = 70;
    static constexpr int kExpandedLaunchHeight = 100;
    static constexpr int kAnimationMs = 300;

    explicit LaunchTab(bool dark, QWidget* parent = nullptr);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool on);
    void setPulse(double t);
    double pulse() const { return m_pulse; }
    // What the expanded tab says and whether a tap on it launches.
    void setContent(bool canLaunch, const QString& title, const QString& subtitle);
    bool canLaunch() const { return m_canLaunch; }
    QSize targetSize() const;
    // One horizontal drag update; more than 5 px to the left collapses.
    void dragBy(double dx);

    // A tap: the screen decides between expanding, launching and the sheet.
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dark;
    bool m_expanded = false;
    bool m_canLaunch = false;
    bool m_dragged = false;
    double m_pulse = 0.6;
    double m_lastX = 0;
    QString m_title;
    QString m_subtitle;
    QPropertyAnimation* m_size = nullptr;
};

// The sheet of a control whose dialect the simulators announce but do not run
// yet: the dialect, what is already included, and a notify-me button that
// turns into a disabled "done" once the user is on the waiting list.
class UpcomingDialectSheet : public controllers::CatalogueDialog {
    Q_OBJECT
public:
    UpcomingDialectSheet(const QString& dialect, bool alreadyOnWaitlist, bool dark, QWidget* screen);
    bool alreadyOnWaitlist() const { return m_joined; }
    void setAlreadyOnWaitlist(bool on);
    QPushButton* notifyButton() const { return m_notify; }
    // A notify-me press waits for its answer.
    bool busy() const { return m_busy; }
    // Runs the join and calls `done` once: true turns the button into its done
    // state, false gives the button back.
    std::function<void(UpcomingDialectSheet& sheet, std::function<void(bool)> done)> onNotifyMe;

private:
    void refresh();
    bool m_joined;
    bool m_busy = false;
    QPushButton* m_notify = nullptr;
};

}  // namespace dorvilex::reference::screens
