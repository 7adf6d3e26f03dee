#pragma once

#include "app/core/base/UiOnly.h"

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app/core/base/ChangeNotifier.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/ui/theme/AppPalette.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QTimer;
class QVBoxLayout;

namespace dorvilex::milling {

class SavedProgramRow;

// The saved programs of the current machine (the storage's default folder),
// newest first, on the control's saved-programs page. A tap selects an
// entry, a double tap loads it, a long press asks to delete it; the selected
// entry also shows a delete and a load button. It reloads when created,
// after every deletion and on its refresh button; the selection does not
// survive a reload.
class MillingSavedProgramsList : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The loaded program text; the host loads it into the workspace.
        std::function<void(const QString& code)> onLoadProgram;
        // After a load: the host shows the program page.
        std::function<void()> onAfterLoad;
        // The delete question (true: delete). Without one a dialog is shown
        // over the list's navigator.
        std::function<void(const QString& name, std::function<void(bool)> done)> confirmDelete;
    };

    // `storage` must outlive the list.
    MillingSavedProgramsList(const MillingProgramStorage& storage, const ui::AppPalette& palette, Hooks hooks,
                             QWidget* parent = nullptr);
    ~MillingSavedProgramsList() override;

    // Lists the folder again (right away; the first listing after
    // creation waits for the event loop so that the page shows at once).
    void reload();
    // The folder listed: brand + "/" + control; none for the default folder.
    void setFolderKey(std::optional<std::string> key);

    const std::vector<StoredMillingProgram>& programs() const { return m_programs; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& selectedName() const { return m_selected; }

    void select(int index);
    void loadEntry(int index);
    void askDelete(int index);

    // "d/m/yyyy hh:mm" with day, month, hour and minute on two digits: 05/03/2025 09:07.
    static QString formatDate(const QDateTime& time);

    QList<SavedProgramRow*> rows() const { return m_rows; }
    QPushButton* refreshButton() const { return m_refresh; }
    static constexpr int kLongPressMs = 500;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    SavedProgramRow* makeRow(int index);
    // Makes the row at `index` again, for a change of its selection.
    void replaceRow(int index);
    void retranslate();
    void fitHints();

    const MillingProgramStorage& m_storage;
    ui::AppPalette m_palette;
    Hooks m_hooks;
    std::vector<StoredMillingProgram> m_programs;
    std::optional<std::string> m_folderKey;
    bool m_loading = true;
    // Listed at least once: the first listing that waits for the event loop
    // is then not needed.
    bool m_listed = false;
    std::optional<QString> m_selected;

    QLabel* m_title;
    QLabel* m_count;
    QPushButton* m_refresh;
    QStackedLayout* m_body;
    QWidget* m_progress;
    QWidget* m_empty;
    QLabel* m_emptyTitle;
    QLabel* m_emptyHint;
    QScrollArea* m_scroll;
    QVBoxLayout* m_list;
    QList<SavedProgramRow*> m_rows;
    QList<QLabel*> m_hintTexts;
    QList<QWidget*> m_hintPairs;
    QBoxLayout* m_footer;
    core::Subscription m_languageSub;
};

// One entry of the list.
class SavedProgramRow : public QFrame {
    Q_OBJECT
public:
    SavedProgramRow(const StoredMillingProgram& program, bool selected, const ui::AppPalette& palette,
                    QWidget* parent);
    bool isSelected() const { return m_selected; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* deleteButton() const { return m_delete; }

signals:
    void tapped();
    void doubleTapped();
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_selected;
    QPushButton* m_load = nullptr;
    QPushButton* m_delete = nullptr;
    QTimer* m_hold;
    bool m_held = false;
};

}  // namespace dorvilex::milling
