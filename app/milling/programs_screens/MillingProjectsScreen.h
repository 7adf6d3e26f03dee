#pragma once

#include "app/core/base/UiOnly.h"
#include "app/ui/widgets/FolderListFrame.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::milling {

class MillingProgramStorage;
class MillingSavedProgramsList;

// The mill's "My Projects": the saved programs browsed by brand folder, then
// control folder, whose programs show in the saved-programs list of that
// folder. It opens on the machine's own folder.
class MillingProjectsScreen : public QWidget {
    Q_OBJECT
public:
    // `makeList` builds the list a control folder's programs show in (the
    // host's, with its load and after-load actions); `storage` must outlive the screen.
    MillingProjectsScreen(const MillingProgramStorage& storage,
                          std::function<MillingSavedProgramsList*()> makeList, QWidget* parent = nullptr);

    void showRoot();
    void openBrand(const QString& brand);
    void openControl(const QString& brand, const QString& control);
    void goBack();
    void refresh();

    QString titleText() const;
    QString countText() const;
    const std::optional<QString>& selectedBrand() const { return m_brand; }
    const std::optional<QString>& selectedControl() const { return m_control; }
    const QList<QPushButton*>& folderButtons() const { return m_folderButtons; }
    // The open control folder's list; none at the other levels.
    MillingSavedProgramsList* programList() const { return m_programs; }
    QPushButton* backButton() const { return m_frame.back; }

private:
    void rebuild();

    const MillingProgramStorage& m_storage;
    std::function<MillingSavedProgramsList*()> m_makeList;
    QStringList m_brands;
    QStringList m_controls;
    std::optional<QString> m_brand;
    std::optional<QString> m_control;
    bool m_followMachine = false;  // the open folder is the machine's, whichever it becomes
    ui::FolderListFrame m_frame;
    QList<QPushButton*> m_folderButtons;
    MillingSavedProgramsList* m_programs = nullptr;
};

}  // namespace dorvilex::milling
