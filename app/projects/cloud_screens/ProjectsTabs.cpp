/*
 * Hosts three pages behind a tab bar: the saved page handed in, the examples and the cloud panel.
 * The last two are made by their factories when first opened and then kept in the stack. Tab
 * changes by click and by code both end in `openTab()`, which makes the page if needed and shows
 * it. The cloud panel reports its list back through a callback that rewrites its tab's label.
 */
#include "app/projects/cloud_screens/ProjectsTabs.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/projects/cloud_screens/CloudProjectsPanel.h"
#include "app/projects/cloud_screens/ExamplesTab.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/widgets/AppTheme.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace dorvilex::projects {

ProjectsTabs::ProjectsTabs(QWidget* saved, const QString& savedLabel,
                           std::function<ExamplesTab*()> makeExamples,
                           std::function<CloudProjectsPanel*(ListChanged)> makeCloud, QWidget* parent)
    : QWidget(parent), m_makeExamples(std::move(makeExamples)), m_makeCloud(std::move(makeCloud))
{
    setObjectName(QStringLiteral("projectsTabsHost"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new QTabBar(this);
    m_bar->setObjectName(QStringLiteral("projectsTabs"));
    m_bar->setExpanding(true);
    m_bar->setDrawBase(false);
    // The order of adding fixes the indexes `openTab()` relies on: 0 saved, 1 examples, 2 cloud.
    m_bar->addTab(savedLabel);
    m_bar->addTab(core::tr(QStringLiteral("ui.examples_tab")));
    m_bar->addTab(core::tr(QStringLiteral("ui.cloud_tab")));
    column->addWidget(m_bar);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(saved);
    column->addWidget(m_stack, 1);
    // Connected only once the tabs and stack exist: adding the first tab already emits
    // `currentChanged(0)`, which would reach `openTab()` while `m_stack` is still null.
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) { openTab(index); });
    new ui::ThemeFollower(this, [this] {
        const ui::ThemeColors& c = ui::themeColors(ui::isDarkView(this));
        setStyleSheet(QStringLiteral(
                          "QWidget#projectsTabsHost { background: %1; }"
                          " QTabBar#projectsTabs::tab { color: %2; background: transparent; padding: 8px 6px;"
                          " border-bottom: 2px solid transparent; }"
                          " QTabBar#projectsTabs::tab:selected { color: %3; border-bottom: 2px solid %3; }")
                          .arg(c.pageBackground.name(), c.onSurface.name(), c.primary.name()));
    });
}

void ProjectsTabs::openTab(int index)
{
    if (index < 0 || index > 2)
        return;
    // Keeps bar and stack in step. `openTab(2)` from tab 0 moves the bar, the signal calls
    // `openTab(2)` again, and that inner call does the work before the outer one returns.
    if (m_bar->currentIndex() != index) {
        m_bar->setCurrentIndex(index);  // comes back here through currentChanged
        return;
    }
    if (index == 1 && !m_examples && m_makeExamples) {
        m_examples = m_makeExamples();
        m_stack->addWidget(m_examples);
    }
    if (index == 2 && !m_cloud && m_makeCloud) {
        m_cloud = m_makeCloud(
            [guard = ui::StillShown<ProjectsTabs>(this)](const std::optional<CloudProjectList>& list) {
                if (!guard)
                    return;
                // Built afresh from the base text each time, so counts never pile up; an absent
                // list brings back the plain label.
                QString label = core::tr(QStringLiteral("ui.cloud_tab"));
                if (list)
                    label += QStringLiteral(" · ")
                             + core::tr(QStringLiteral("ui.cloud_count"),
                                        {{QStringLiteral("used"), list->used},
                                         {QStringLiteral("limit"), list->limit}});
                guard->m_bar->setTabText(2, label);
            });
        m_stack->addWidget(m_cloud);
    }
    QWidget* page = index == 0   ? m_stack->widget(0)
                    : index == 1 ? static_cast<QWidget*>(m_examples)
                                 : static_cast<QWidget*>(m_cloud);
    // Without a factory there is no page, and the stack keeps showing the one it had.
    if (page)
        m_stack->setCurrentWidget(page);
}

}  // namespace dorvilex::projects
