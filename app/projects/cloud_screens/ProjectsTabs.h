#pragma once

#include "app/core/base/UiOnly.h"

#include "app/projects/cloud/CloudProjectService.h"

#include <QWidget>

#include <functional>
#include <optional>

class QStackedWidget;
class QTabBar;

namespace dorvilex::projects {

class CloudProjectsPanel;
class ExamplesTab;

// The three tabs of a projects screen: the screen's own saved work, the
// examples and the cloud, each of the last two made when first opened. The
// cloud tab's label carries the counts once the panel has listed them.
class ProjectsTabs : public QWidget {
    Q_OBJECT
public:
    using ListChanged = std::function<void(const std::optional<CloudProjectList>&)>;
    ProjectsTabs(QWidget* saved, const QString& savedLabel, std::function<ExamplesTab*()> makeExamples,
                 std::function<CloudProjectsPanel*(ListChanged)> makeCloud, QWidget* parent = nullptr);

    // 0 saved, 1 examples, 2 cloud.
    void openTab(int index);
    QTabBar* tabBar() const { return m_bar; }
    ExamplesTab* examplesTab() const { return m_examples; }
    CloudProjectsPanel* cloudPanel() const { return m_cloud; }

private:
    QTabBar* m_bar = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::function<ExamplesTab*()> m_makeExamples;
    std::function<CloudProjectsPanel*(ListChanged)> m_makeCloud;
    ExamplesTab* m_examples = nullptr;
    CloudProjectsPanel* m_cloud = nullptr;
};

}  // namespace dorvilex::projects
