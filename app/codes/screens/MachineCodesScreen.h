#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/Records.h"
#include "app/codes/machine_tables/MachineCodeTables.h"
#include "app/core/base/ChangeNotifier.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListView;
class QStackedWidget;
class QTabBar;

namespace dorvilex::codes::screens {

class CodeListModel;

// What a code screen reads of its machine at each build.
struct MachineCodesInput {
    // Set when the machine was configured for a catalogue control.
    std::vector<Code> controlGCodes;
    std::vector<Code> controlMCodes;
    std::optional<std::string> controlName;
    // Lathe: the axis letters, a sub-spindle, a sliding headstock.
    machine::LatheConfiguration lathe;
    // Milling machine: the rotary axes.
    bool hasAAxis = false;
    bool hasBAxis = false;
};

// `bottom` laid on the flat navy strip of the dark tab bars; without a bottom,
// an empty strip of no height.
QWidget* darkTabBarBottom(QWidget* bottom, QWidget* parent = nullptr);

// The translation of `key`, or `fallback` when there is no translation
// service yet or the key has none.
QString translateOr(const QString& key, const QString& fallback);

// The G and M codes the virtual lathe or milling machine understands in its
// present configuration: the codes of the catalogue control it was set up
// for, else its built-in tables filtered by its options. A tap on a card
// opens the code's detail: floating windows on the lathe (several at once,
// draggable), a modal dialog on the milling machine. Nothing is written.
class MachineCodesScreen : public QWidget {
    Q_OBJECT
public:
    enum class Kind { lathe, milling };

    MachineCodesScreen(Kind kind, std::function<MachineCodesInput()> machine, QWidget* parent = nullptr);
    ~MachineCodesScreen() override;

    Kind kind() const { return m_kind; }
    void rebuild();
    int currentTab() const;
    void setCurrentTab(int tab);
    QString tabLabel(int tab) const;
    const CodeListModel& tabModel(int tab) const { return *m_models[static_cast<std::size_t>(tab)]; }
    // The top strip's model label (empty when none is shown) and the lathe's band.
    QString modelLabel() const;
    QString bandLabel() const;

    // The detail of row `row` of tab `tab`.
    void openDetail(int tab, int row);
    const std::vector<QPointer<QWidget>>& detailWindows() const { return m_windows; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QString key(const char* name) const;
    QWidget* detailBody(const Code* code, const machine::MachineCodeEntry* entry, const QString& title,
                        QWidget* parent) const;

    Kind m_kind;
    std::function<MachineCodesInput()> m_machine;
    core::Subscription m_languageSub;
    QTabBar* m_tabs = nullptr;
    QLabel* m_model = nullptr;
    QLabel* m_band = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::array<CodeListModel*, 2> m_models{};
    std::array<QListView*, 2> m_views{};
    std::array<QLabel*, 2> m_empty{};
    std::array<QStackedWidget*, 2> m_pages{};
    // What each tab lists now: a control code or a built-in row per card.
    std::array<std::vector<Code>, 2> m_controlRows;
    std::array<std::vector<const machine::MachineCodeEntry*>, 2> m_builtInRows;
    std::vector<QPointer<QWidget>> m_windows;
};

}  // namespace dorvilex::codes::screens
