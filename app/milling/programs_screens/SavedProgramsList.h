#pragma once

#include "app/core/base/UiOnly.h"

#include <QDateTime>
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
class QStackedLayout;
class QVBoxLayout;

namespace dorvilex::milling {

class SavedProgramListModel;
class SavedProgramListView;

// The saved programs of the current machine (the storage's default folder),
// newest first, on the control's saved-programs page. A tap selects an
// entry, a double tap loads it, a long press asks to delete it; the selected
// entry also shows a delete and a load button. It reloads when created,
// after every deletion and on its refresh button; the selection does not
// survive a reload. The entries are painted rows of one view: a thousand
// of them show at once.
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

    const std::vector<StoredMillingProgram>& programs() const;
    bool loading() const { return m_loading; }
    const std::optional<QString>& selectedName() const;

    void select(int index);
    void loadEntry(int index);
    void askDelete(int index);

    // "d/m/yyyy hh:mm" with day, month, hour and minute on two digits: 05/03/2025 09:07.
    static QString formatDate(const QDateTime& time);

    // The view the entries are painted in, with its model.
    SavedProgramListView* view() const { return m_view; }
    QPushButton* refreshButton() const { return m_refresh; }
    static constexpr int kLongPressMs = 500;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void retranslate();
    void fitHints();

    const MillingProgramStorage& m_storage;
    ui::AppPalette m_palette;
    Hooks m_hooks;
    std::optional<std::string> m_folderKey;
    bool m_loading = true;
    // Listed at least once: the first listing that waits for the event loop
    // is then not needed.
    bool m_listed = false;

    QLabel* m_title;
    QLabel* m_count;
    QPushButton* m_refresh;
    QStackedLayout* m_body;
    QWidget* m_progress;
    QWidget* m_empty;
    QLabel* m_emptyTitle;
    QLabel* m_emptyHint;
    SavedProgramListModel* m_model;
    SavedProgramListView* m_view;
    QList<QLabel*> m_hintTexts;
    QList<QWidget*> m_hintPairs;
    QBoxLayout* m_footer;
    core::Subscription m_languageSub;
};

}  // namespace dorvilex::milling
