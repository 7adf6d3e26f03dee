/*
 * Browses the saved lathe projects as a small state machine: m_brand and m_control say which level
 * is open, and m_brands, m_controls and m_projects hold what that level lists. Each navigation
 * method sets these fields from the store first and then calls rebuild(), which redraws the
 * heading, folder buttons, messages and cards from them alone. Clicks on buttons and cards lead
 * back into the navigation, load and delete methods. enableTabs() can later move this page into a
 * tab widget, whose examples and cloud pages work on the same LatheState.
 */
#include "app/lathe/panel/files_screens/LatheProjectsScreen.h"

#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/LatheProjectsContent.h"
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"
#include "app/lathe/panel/files_screens/SavedProjectListView.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/projects/cloud_screens/ExamplesTab.h"
#include "app/projects/cloud_screens/ProjectsTabs.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/FolderListFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace dorvilex::lathe::panel {
namespace {

// This folder has no control level, so opening it, its title, its count and its rows each test for
// this name.
const QString kStandard = QStringLiteral("tornio_standard");

QString t(const char* key, const core::TrArgs& args = {}) { return core::tr(QString::fromLatin1(key), args); }

}  // namespace

// The state is kept by reference and must outlive the screen, while the store is shared and stays
// alive with it.
LatheProjectsScreen::LatheProjectsScreen(std::shared_ptr<project::LatheProjectManager> store,
                                         LatheState& state, QWidget* parent)
    : QWidget(parent), m_store(std::move(store)), m_state(state)
{
    setObjectName(QStringLiteral("latheProjectsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The stack lets enableTabs() swap the bare local page for the tabs without touching the outer
    // layout.
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack, 1);
    auto* local = new QWidget(m_stack);
    local->setObjectName(QStringLiteral("projectsLocal"));
    m_stack->addWidget(local);
    auto* column = new QVBoxLayout(local);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    m_frame = ui::addFolderListFrame(
        this, column, [this] { goBack(); }, [this] { refresh(); });
    m_frame.refresh->setToolTip(t("lathe.projects_refresh"));
    // The folders scroll in the frame's ground; a folder's projects in a view of their own beside it.
    m_folders = m_frame.list->parentWidget();
    // Climbs from the row holder to the scroll area around it, so that the whole area can be
    // hidden. The result is null if there is none, which rebuild() allows for.
    while (m_folders && !qobject_cast<QScrollArea*>(m_folders))
        m_folders = m_folders->parentWidget();
    m_projectList = new SavedProjectListView(ui::paletteOf(this),
                                             ui::themeColors(ui::isDarkView(this)).onSurface, local);
    column->addWidget(m_projectList, 1);
    // The row is used directly as an index into m_projects. That holds because rebuild() gives the
    // list view this same vector in the same order; sorting or filtering one without the other
    // would load or delete the wrong project.
    connect(m_projectList, &SavedProjectListView::picked, this,
            [this](int row) { loadProject(m_projects[std::size_t(row)]); });
    connect(m_projectList, &SavedProjectListView::deleteAsked, this,
            [this](int row) { deleteProject(m_projects[std::size_t(row)]); });
    // The panel in the theme's colours, turning with it.
    new ui::ThemeFollower(this, [this] {
        const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(this));
        setStyleSheet(QStringLiteral(
                          "QWidget#latheProjectsScreen, QWidget#projectsGround { background: %1; }"
                          " QLabel#projectsTitle, QLabel#projectsCount, QLabel#emptyTitle, QLabel#emptyText"
                          " { color: %2; background: transparent; }"
                          " QPushButton#projectsBack, QPushButton#projectsRefresh { color: %2; }"
                          " QTabBar#projectsTabs::tab { color: %2; background: transparent; padding: 8px 6px;"
                          " border-bottom: 2px solid transparent; }"
                          " QTabBar#projectsTabs::tab:selected { color: %3; border-bottom: 2px solid %3; }")
                          .arg(colors.pageBackground.name(), colors.onSurface.name(), colors.primary.name()));
        // The cards are painted by a delegate that the style sheet does not reach, so it is handed
        // the colours itself and the viewport is asked to repaint.
        m_projectList->cardDelegate()->setColors(ui::paletteOf(this), colors.onSurface);
        m_projectList->viewport()->update();
    });
    // Comes last because it ends in rebuild(), which uses the frame, the project list and
    // m_folders set up above.
    prepare();
}

void LatheProjectsScreen::enableTabs(LatheProjectsTabs tabs)
{
    // A second call must stop here: page 0 of the stack would by then be the tabs widget itself,
    // not the saved projects.
    if (m_tabs)
        return;
    // The factory reads the dialect when the tab is made, not when enableTabs() is called; a state
    // without a dialect counts as fanuc.
    auto makeExamples = [this, assetRoot = tabs.assetRoot] {
        return new projects::ExamplesTab(
            QStringLiteral("lathe"), m_state.programDialect().value_or(cnc::EngineDialect::fanuc), assetRoot,
            [this](const QString& text, const QString& path) {
                applyLatheExample(text, path, m_state);
                toast(t("lathe.projects_projectLoaded", {{QStringLiteral("name"), QString()}}), 0xFF4CAF50);
            });
    };
    auto makeCloud = [this, services = tabs.cloud](projects::ProjectsTabs::ListChanged listChanged) {
        projects::CloudPanelHost host;
        host.machineType = QStringLiteral("lathe");
        // Asked afresh at each call, so a brand changed later is seen. The state's brand wins, and
        // the store's is used only when the state has none.
        host.brand = [this]() -> std::optional<QString> {
            const auto& brand = m_state.brandName();
            return brand ? std::optional<QString>(QString::fromStdString(*brand)) : m_store->brand();
        };
        host.allowProject = true;
        host.allowDrawing = true;
        host.defaultName
            = [this] { return QString::fromStdString(m_state.setupName().value_or(std::string())); };
        // The content is ready at once, so done runs before this callback returns; onLoad below
        // does the same.
        host.getContent = [this](const QString& kind, std::function<void(std::optional<QString>)> done) {
            done(latheCloudContent(kind, m_state, *m_store));
        };
        host.onLoad = [this](const projects::CloudProject& item, const QString& text,
                             std::function<void(bool)> done) {
            done(applyLatheCloudItem(item, text, m_state, *m_store));
        };
        host.onListChanged = std::move(listChanged);
        return new projects::CloudProjectsPanel(services, std::move(host));
    };
    // removeWidget() takes the page out of the stack without deleting it, so the same widget, with
    // its frame and list, goes on living as the first tab.
    QWidget* saved = m_stack->widget(0);
    m_stack->removeWidget(saved);
    m_tabs = new projects::ProjectsTabs(saved, t("ui.projects_tab"), std::move(makeExamples),
                                        std::move(makeCloud));
    m_stack->addWidget(m_tabs);
}

void LatheProjectsScreen::openTab(int index)
{
    // Without enableTabs() there is nothing to switch, and the call does nothing; the accessors
    // below return null in that case.
    if (m_tabs)
        m_tabs->openTab(index);
}

QTabBar* LatheProjectsScreen::tabBar() const { return m_tabs ? m_tabs->tabBar() : nullptr; }
projects::ExamplesTab* LatheProjectsScreen::examplesTab() const
{
    return m_tabs ? m_tabs->examplesTab() : nullptr;
}
projects::CloudProjectsPanel* LatheProjectsScreen::cloudPanel() const
{
    return m_tabs ? m_tabs->cloudPanel() : nullptr;
}

// Seeding and migration run before the folders are listed, so that what they create shows up at
// once. They run again each time the root is reached through goBack() or refresh(), not only at
// construction.
void LatheProjectsScreen::prepare()
{
    m_store->seedExampleProjects();
    m_store->migrateFullProjects();
    m_store->seedVexmorDemoProjects();
    m_brands = m_store->listBrandFolders();
    m_controls.clear();
    m_projects.clear();
    m_brand.reset();
    m_control.reset();
    rebuild();
}

void LatheProjectsScreen::openBrandFolder(const QString& folder)
{
    // goBack() and refresh() pass *m_brand itself, so folder can refer to this very member.
    // Resetting m_brand before this assignment would destroy the argument.
    m_brand = folder;
    m_control.reset();
    // Both lists are emptied and just one is filled again. Projects left over from an earlier
    // folder would make rebuild() show their cards in place of the control buttons.
    m_projects.clear();
    m_controls.clear();
    if (folder == kStandard) {
        m_projects = m_store->listFullProjectsInFolder(folder, std::nullopt);
    } else {
        m_controls = m_store->listFullProjectFolders(folder);
    }
    rebuild();
}

void LatheProjectsScreen::openControlFolder(const QString& brand, const QString& control)
{
    // Seeded before the listing below, so a demo project created here is already among the cards.
    m_store->seedDialectDemoProject(brand, control);
    m_brand = brand;
    m_control = control;
    m_projects = m_store->listFullProjectsInFolder(brand, control);
    rebuild();
}

// Climbs one level: from a control to its brand, and from a brand, or the standard folder, to the
// root. At the root it does nothing.
void LatheProjectsScreen::goBack()
{
    if (m_control)
        openBrandFolder(*m_brand);
    else if (m_brand)
        prepare();
}

// Reopens the current level through its own open method, so the lists are read from the store
// again and not just redrawn.
void LatheProjectsScreen::refresh()
{
    if (m_control)
        openControlFolder(*m_brand, *m_control);
    else if (m_brand)
        openBrandFolder(*m_brand);
    else
        prepare();
}

QString LatheProjectsScreen::titleText() const
{
    if (!m_brand)
        return t("lathe.projects_myProjects");
    // Brand "A" with control "B" gives "A / B"; the standard folder shows its translated name in
    // capitals instead of its folder name.
    QString title = *m_brand == kStandard ? t("lathe.projects_tornioStandard").toUpper() : *m_brand;
    if (m_control)
        title += QStringLiteral(" / ") + *m_control;
    return title;
}

QString LatheProjectsScreen::countText() const
{
    if (!m_brand)
        return t("lathe.projects_nFolders", {{QStringLiteral("count"), int(m_brands.size())}});
    // The standard folder has no control either, yet it lists projects, so it must fall through to
    // the project count.
    if (!m_control && *m_brand != kStandard)
        return t("lathe.projects_nControls", {{QStringLiteral("count"), int(m_controls.size())}});
    return t("lathe.projects_nProjects", {{QStringLiteral("count"), int(m_projects.size())}});
}

void LatheProjectsScreen::toast(const QString& text, unsigned color)
{
    // The colour also sets the time on show: the red used for a failed load stays 4 seconds, other
    // colours 2.
    ui::showTopToast(this, text, color, std::nullopt, core::Milliseconds(color == 0xFFE53935 ? 4000 : 2000));
}

void LatheProjectsScreen::loadProject(const SavedProjectView& project)
{
    // A project of a control of another dialect would run a program the
    // lathe's engine does not read.
    const auto folderDialect = controllers::controlEngineDialect(m_brand.value_or(QString()),
                                                                 m_control.value_or(QString()), false);
    // A state without a dialect is compared as fanuc, the same default the examples tab gets. The
    // check comes before the load, so a refused project leaves the state as it was.
    if (folderDialect != m_state.programDialect().value_or(cnc::EngineDialect::fanuc)) {
        toast(t("lathe.projects_wrongDialect",
                {{QStringLiteral("control"), m_control.value_or(m_brand.value_or(QString()))}}),
              0xFFFB8C00);
        return;
    }
    if (m_store->loadFullProjectFile(project.path, m_state))
        toast(t("lathe.projects_projectLoaded", {{QStringLiteral("name"), project.name}}), 0xFF4CAF50);
    else
        toast(t("lathe.projects_loadError"), 0xFFE53935);
}

void LatheProjectsScreen::deleteProject(const SavedProjectView& project)
{
    // The answer comes after this method has returned. The project is therefore captured by value,
    // as refresh() replaces the vector it came from, and the guard is tested first because the
    // screen may be gone by then.
    auto* dialog = new DeleteProjectDialog(
        ui::paletteOf(this), project.name, [guard = ui::StillShown<LatheProjectsScreen>(this), project] {
            if (!guard || !guard->m_store->deleteFullProjectFile(project.path))
                return;
            guard->refresh();
            guard->toast(t("lathe.projects_deleted"), 0xFF4CAF50);
        });
    dialog->showOver(this);
}

// Draws one of three levels: brand folders, a brand's controls, or a folder's projects. The
// callers must have set the selection and the lists beforehand, since nothing is read from the
// store here.
void LatheProjectsScreen::rebuild()
{
    ui::clearRows(m_frame.list);
    // Emptied along with the rows, or folderButtons() would still hand out the buttons of the
    // level just left.
    m_folderButtons.clear();
    ui::showHeading(m_frame, m_brand.has_value(), titleText(), countText(), layoutDirection());
    QWidget* holder = m_frame.list->parentWidget();
    // Plain text keeps a brand name with characters such as "<" from being read as markup.
    auto emptyMessage = [&](const QString& title, const QString& text) {
        auto* head = new QLabel(title, holder);
        head->setObjectName(QStringLiteral("emptyTitle"));
        head->setTextFormat(Qt::PlainText);
        head->setWordWrap(true);
        m_frame.list->addWidget(head);
        auto* body = new QLabel(text, holder);
        body->setObjectName(QStringLiteral("emptyText"));
        body->setTextFormat(Qt::PlainText);
        body->setWordWrap(true);
        m_frame.list->addWidget(body);
    };
    // The open callbacks below hold their own copies of the folder names, because a click comes
    // long after the loop variables are gone.
    auto folderButton = [&](const QString& label, std::function<void()> open) {
        auto* b = new QPushButton(label, holder);
        b->setObjectName(QStringLiteral("folderButton"));
        b->setMinimumHeight(40);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 10px;"));
        connect(b, &QPushButton::clicked, this, std::move(open));
        m_frame.list->addWidget(b);
        m_folderButtons << b;
    };
    if (!m_brand) {
        if (m_brands.isEmpty())
            emptyMessage(t("lathe.projects_noLocalProjects"), t("lathe.projects_localSaveHint"));
        for (const QString& folder : m_brands)
            folderButton(folder == kStandard ? t("lathe.projects_tornioStandard") : folder,
                         [this, folder] { openBrandFolder(folder); });
    } else if (!m_control && *m_brand != kStandard) {
        if (m_controls.isEmpty())
            emptyMessage(t("lathe.projects_noControlProjects"),
                         t("lathe.pj_noneForBrand", {{QStringLiteral("_selectedBrand"), *m_brand}}));
        for (const QString& control : m_controls)
            folderButton(control, [this, brand = *m_brand, control] { openControlFolder(brand, control); });
    } else {
        // A folder with projects adds no row here; its cards appear in the separate list view
        // below.
        if (m_projects.empty())
            emptyMessage(t("lathe.projects_noProjectsInFolder"), t("lathe.projects_localSaveHint"));
    }
    m_frame.list->addStretch(1);
    // The cards are rows painted by one view: 200 of them show at once.
    const bool cards = !m_projects.empty();
    // Set even when empty, so that no cards of the previous folder remain. The two views then take
    // turns: 3 projects show the cards and hide the folder area, while 0 projects show the folder
    // area with its buttons or message.
    m_projectList->setProjects(m_projects);
    m_projectList->setVisible(cards);
    if (m_folders)
        m_folders->setVisible(!cards);
}

}  // namespace dorvilex::lathe::panel
