#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <QAbstractButton>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QHBoxLayout;

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::ui {

enum class CncAppBarContext { generic };

// One entry of the header: a 20 px icon (the navbar SVG of its id, in the
// icon colour) on a rounded square that shows hover and selection.
class CncHeaderButton : public QAbstractButton {
    Q_OBJECT
public:
    CncHeaderButton(QString id, QString iconAsset, QString label, std::optional<QColor> color, bool selected,
                    QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    bool isSelectedEntry() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    QColor iconColor() const;
    QSize sizeHint() const override { return {40, 40}; }
    // Where the 20 px icon is drawn, centred; the support badge sits on its corner.
    QRectF iconRect() const { return {(width() - 20) / 2.0, (height() - 20) / 2.0, 20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_id;
    QString m_iconAsset;
    std::optional<QColor> m_color;
    bool m_selected;
    bool m_hovered = false;
};

// The bar across the top of a page: logo, wordmark and title, and the row of
// entries to search, home, the simulators, the calculators, the converter,
// the manual, support, the account and, in developer mode, the developer page. Seven quick
// taps on the logo of the first page switch developer mode.
class CncAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 86;
    static constexpr std::int64_t kTapWindowMs = 3000;

    struct Config {
        CncAppBarContext context = CncAppBarContext::generic;
        std::optional<QString> currentId;
        std::optional<QString> title;
        std::function<void(const QString& id)> onEntry;
        QWidget* bottom = nullptr;  // taken over by the bar
        bool showBack = false;
        // Keeps "developer_mode_enabled"; without one developer mode stays off.
        core::PreferencesStore* preferences = nullptr;
    };

    CncAppBar(Config config, core::Scheduler& scheduler, QWidget* parent = nullptr);
    ~CncAppBar() override;

    QSize sizeHint() const override;
    int preferredHeight() const;
    bool developerMode() const { return m_developerMode; }
    int developerTapCount() const { return m_tapCount; }
    std::vector<CncHeaderButton*> entries() const;

    // The logo tap: counts towards developer mode on the first page of its
    // stack, goes home anywhere else.
    void tapLogo();
    void countDeveloperTap();
    void toggleDeveloperMode();
    // Runs an entry as a tap would.
    void activate(const QString& id);
    // The page's title, as a page that follows the language sets it again.
    void setTitle(std::optional<QString> title)
    {
        m_config.title = std::move(title);
        rebuild();
    }
    // The entry shown as selected (a section the page shows inside itself).
    void setCurrentId(std::optional<QString> id)
    {
        m_config.currentId = std::move(id);
        rebuild();
    }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void retranslate();
    void goHome();
    void navigateFromHeader(const QString& id);
    void openHeaderSearch();
    void onHeaderAction(const QString& id);
    void entryTapped(const QString& id);

    Config m_config;
    core::Scheduler& m_scheduler;
    bool m_developerMode = false;
    int m_tapCount = 0;
    std::optional<std::int64_t> m_lastTapMs;
    QWidget* m_barRow = nullptr;
    QHBoxLayout* m_entriesLayout = nullptr;
    QLabel* m_devBadge = nullptr;
    QLabel* m_title = nullptr;
    core::Subscription m_languageSub;
    core::Subscription m_themeSub;
};

// The slot of a page's top bar: a CncAppBar with context generic; a title
// equal to the wordmark "DORVILEX" is dropped (no second line).
class CncPage : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString title;
        bool showBack = false;
        QWidget* bottom = nullptr;
        std::function<void(const QString& id)> onEntry;
        QString currentId;
        core::PreferencesStore* preferences = nullptr;  // the bar's
    };
    // `content` fills the page under the bar.
    CncPage(Config config, QWidget* content, core::Scheduler& scheduler, QWidget* parent = nullptr);

    CncAppBar* appBar() const { return m_bar; }
    int preferredBarHeight() const { return m_bar->preferredHeight(); }

private:
    CncAppBar* m_bar;
};

}  // namespace dorvilex::ui
