#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>
#include <vector>

#include "app/lathe/panel/files/ProjectViews.h"
#include "app/lathe/panel/files_screens/PanelDialog.h"

namespace dorvilex::lathe::panel {

class SavedProjectListView;

// The saved full projects of the machine folder, newest first.
class SavedProjectsDialog : public PanelDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(SavedProjectsDialog* dialog, const SavedProjectView& project)> load;
        std::function<void(SavedProjectsDialog* dialog, const SavedProjectView& project)> remove;
    };
    SavedProjectsDialog(const ui::AppPalette& palette, const std::vector<SavedProjectView>& projects,
                        Actions actions);
    // The cards, painted rows of one view.
    SavedProjectListView* projectList() const { return m_projectList; }
    // Opens the confirmation of a delete over this dialog.
    void askDelete(const SavedProjectView& project);

private:
    Actions m_actions;
    SavedProjectListView* m_projectList = nullptr;
};

// "Delete the project …?": cancel keeps the list, delete runs the action.
class DeleteProjectDialog : public PanelDialog {
    Q_OBJECT
public:
    DeleteProjectDialog(const ui::AppPalette& palette, const QString& name, std::function<void()> remove);
};

// A spinner over a text, closed only by the flow that opened it.
class CloudNotice : public PanelDialog {
    Q_OBJECT
public:
    CloudNotice(const ui::AppPalette& palette, const QString& text);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
};

// The cloud projects: used/limit in the title, a row per project.
class CloudProjectListDialog : public PanelDialog {
    Q_OBJECT
public:
    CloudProjectListDialog(const ui::AppPalette& palette, const CloudProjectListView& list,
                           std::function<void(const CloudProjectView&)> pick);
    int rowCount() const { return m_rows; }

private:
    int m_rows = 0;
};

}  // namespace dorvilex::lathe::panel
