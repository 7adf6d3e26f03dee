#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/offsets/OffsetEntries.h"

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <vector>

#include <functional>
#include <map>
#include <memory>

class QLabel;
class QAbstractButton;
class QPushButton;
class QTabBar;
class QStackedWidget;
class QVBoxLayout;
class QGridLayout;

namespace dorvilex::lathe::offsets_screens {

// One entry of the page: every edit goes to the page's model at once; the
// stored form replaces the text only on Enter or when the focus leaves.
class OffsetEntry : public QLineEdit {
    Q_OBJECT
public:
    OffsetEntry(offsets::OffsetsPageModel& model, std::string key, bool centred, QWidget* parent = nullptr);
    const std::string& key() const { return m_key; }
    // Shows the model's text unless the user is typing here.
    void follow();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    offsets::OffsetsPageModel& m_model;
    std::string m_key;
};

// The work offsets G54..G59 and the tool offsets of both channels, on two
// tabs; it follows the machine model and writes into it with each keystroke.
class LatheOffsetsPage : public QWidget {
    Q_OBJECT
public:
    // `saveLibrary` starts the coalesced save of a turret's library file.
    LatheOffsetsPage(LatheState& state, std::function<void(int turret)> saveLibrary,
                     QWidget* parent = nullptr);
    ~LatheOffsetsPage() override;

    offsets::OffsetsPageModel& model() { return m_model; }
    OffsetEntry* entry(const std::string& key) const;
    void showTab(int index);
    int currentTab() const;
    // Rebuilds from the model now (otherwise after the model's notification).
    void rebuild();
    // How wide the page must be for the shown tab's widest row to show whole:
    // the row, the page's padding and room for the up-and-down scroll bar.
    int wantedWidth() const;

signals:
    // The shown tab's columns or the tab itself changed; see wantedWidth().
    void wantedWidthChanged();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildWorkTab();
    QWidget* buildToolTab();
    void buildToolRows();
    void openGuide();
    // The CAN1 and CAN2 chips in a row of their own, in `px` type; a tap
    // passes the channel to `choose` and builds the page again.
    QWidget* channelChips(QWidget* parent, std::array<QPushButton*, 2>& chips, int px,
                          void (offsets::OffsetsPageModel::*choose)(int));
    void refreshWork();
    void refreshTools();
    void applyColours();
    // Every value column as wide as its widest text, its header as wide.
    void fitColumns();
    // One rebuild, or one fit, however many notifications come in one turn.
    void queueRebuild();
    void queueFit();

    LatheState& m_state;
    offsets::OffsetsPageModel m_model;
    core::Subscription m_sub;
    bool m_rebuildQueued = false;
    bool m_fitQueued = false;

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_workChips = nullptr;
    std::array<QPushButton*, 2> m_workChannelChips{};
    QPushButton* m_mcsChip = nullptr;
    std::array<QPushButton*, 6> m_activeChips{};
    std::array<QPushButton*, 6> m_nameChips{};
    std::array<std::array<OffsetEntry*, 3>, 6> m_workEntries{};
    std::array<std::array<OffsetEntry*, 3>, 6> m_workEntries2{};
    QWidget* m_workRows1 = nullptr;
    QWidget* m_workRows2 = nullptr;
    QWidget* m_toolChips = nullptr;
    std::array<QPushButton*, 2> m_toolChannelChips{};
    std::array<QLabel*, 3> m_workHeads{};  // X, Y, Z
    std::array<QLabel*, 5> m_toolHeads{};  // X, Y, Z, TIP, R
    QWidget* m_toolScroll = nullptr;
    QWidget* m_toolRowsHost = nullptr;
    QVBoxLayout* m_toolRowsLayout = nullptr;
    int m_toolRowsChannel = 0;
    int m_toolRowsCount = -1;
    struct ToolRow {
        int position = 0;
        QPushButton* label = nullptr;
        std::array<OffsetEntry*, 5> entries{};
        QAbstractButton* reset = nullptr;
    };
    std::vector<ToolRow> m_toolRows;
    std::map<std::string, OffsetEntry*> m_entries;
};

}  // namespace dorvilex::lathe::offsets_screens
