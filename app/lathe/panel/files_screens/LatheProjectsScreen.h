#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/panel/files/ProjectViews.h"
#include "app/projects/cloud_screens/CloudProjectsPanel.h"
#include "app/ui/widgets/FolderListFrame.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace dorvilex::lathe {
class LatheState;
}
namespace dorvilex::lathe::project {
class LatheProjectManager;
}

namespace dorvilex::projects {
class ExamplesTab;
class ProjectsTabs;
}  // namespace dorvilex::projects

namespace dorvilex::lathe::panel {

class SavedProjectListView;

// What the examples and cloud tabs of the screen take from the application.
struct LatheProjectsTabs {
    projects::CloudPanelServices cloud;
    QString assetRoot;  // the folder that holds "gcode_examples"
};

// The lathe's "My Projects" side panel: the saved projects browsed by
// folder, brand then control ("tornio_standard" holds projects directly),
// each card loaded into the lathe or deleted by the file it was listed from.
class LatheProjectsScreen : public QWidget {
    Q_OBJECT
public:
    LatheProjectsScreen(std::shared_ptr<project::LatheProjectManager> store, LatheState& state,
                        QWidget* parent = nullptr);

    // Adds the examples and cloud tabs beside the saved projects; each is
    // made when it is first opened.
    void enableTabs(LatheProjectsTabs tabs);
    // 0 projects, 1 examples, 2 cloud.
    void openTab(int index);
    QTabBar* tabBar() const;
    projects::ExamplesTab* examplesTab() const;
    projects::CloudProjectsPanel* cloudPanel() const;

    // Seeds and migrates the folders, then shows the root.
    void prepare();
    void openBrandFolder(const QString& folder);
    void openControlFolder(const QString& brand, const QString& control);
    void goBack();
    void refresh();
    // Refused, with a notice, when the folder's control speaks another dialect than the lathe's.
    void loadProject(const SavedProjectView& project);
    // Asks first; then deletes the listed file.
    void deleteProject(const SavedProjectView& project);

    QString titleText() const;
    QString countText() const;
    const std::optional<QString>& selectedBrand() const { return m_brand; }
    const std::optional<QString>& selectedControl() const { return m_control; }
    // The buttons of the root or controls level, in order.
    const QList<QPushButton*>& folderButtons() const { return m_folderButtons; }
    // The open folder's projects, each with its card at the same row of the list.
    const std::vector<SavedProjectView>& projects() const { return m_projects; }
    // The cards, painted rows of one view: shown when a folder of projects is open.
    SavedProjectListView* projectList() const { return m_projectList; }
    QPushButton* backButton() const { return m_frame.back; }

private:
    void rebuild();
    void toast(const QString& text, unsigned color);

    std::shared_ptr<project::LatheProjectManager> m_store;
    LatheState& m_state;
    QStringList m_brands;
    QStringList m_controls;
    std::vector<SavedProjectView> m_projects;
    std::optional<QString> m_brand;
    std::optional<QString> m_control;
    ui::FolderListFrame m_frame;
    QList<QPushButton*> m_folderButtons;
    QWidget* m_folders = nullptr;
    SavedProjectListView* m_projectList = nullptr;
    QStackedWidget* m_stack = nullptr;
    projects::ProjectsTabs* m_tabs = nullptr;
};

}  // namespace dorvilex::lathe::panel
