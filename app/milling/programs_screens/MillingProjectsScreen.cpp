/*
 * Browses saved programs on three levels: brands, one brand's controls, one control's programs.
 * The level is held by m_brand and m_control alone: both unset is the root, a brand alone shows
 * its controls, both set shows the programs. showRoot, openBrand and openControl set this pair and
 * end in rebuild, which recreates the rows from it. The first two also read the folder names anew
 * from the storage, so the cached name lists are only as fresh as the last visit to their level.
 */
#include "app/milling/programs_screens/MillingProjectsScreen.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/FolderListFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::milling {
namespace {

QString t(const char* key, const core::TrArgs& args = {}) { return core::tr(QString::fromLatin1(key), args); }

}  // namespace

MillingProjectsScreen::MillingProjectsScreen(const MillingProgramStorage& storage,
                                             std::function<MillingSavedProgramsList*()> makeList,
                                             QWidget* parent)
    : QWidget(parent), m_storage(storage), m_makeList(std::move(makeList))
{
    setObjectName(QStringLiteral("millingProjectsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    m_frame = ui::addFolderListFrame(
        this, column, [this] { goBack(); }, [this] { refresh(); });
    // The panel in the theme's colours, turning with it.
    new ui::ThemeFollower(this, [this] {
        // Looked up on each call, so a change of theme gives new colours rather than those of the
        // construction.
        const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(this));
        setStyleSheet(
            QStringLiteral("QWidget#millingProjectsScreen, QWidget#projectsGround { background: %1; }"
                           " QLabel#projectsTitle, QLabel#projectsCount, QLabel#emptyTitle,"
                           " QLabel#emptyText { color: %2; background: transparent; }"
                           " QPushButton#projectsBack, QPushButton#projectsRefresh { color: %2; }")
                .arg(colors.pageBackground.name(), colors.onSurface.name()));
    });
    // The machine's own folder first; back leads to its brand and the root.
    const QString machine = QString::fromStdString(m_storage.defaultFolder());
    // Splits at the first slash only: "a/b/c" gives brand "a" and control "b/c". A key without a
    // slash leaves the control empty, and the screen then starts at the root.
    const QString brand = machine.section(QLatin1Char('/'), 0, 0);
    const QString control = machine.section(QLatin1Char('/'), 1);
    // Programs of the old flat layout move into the maker's folder before anything is listed.
    m_storage.migrateFlatPrograms();
    m_brands = m_storage.listBrandFolders();
    if (!brand.isEmpty() && !control.isEmpty()) {
        // Made and listed once: the machine's folder, following the machine.
        m_brand = brand;
        m_control = control;
        // Must be set before rebuild, which reads it to choose the list's folder key. m_controls
        // is still empty here; going back fills it through openBrand.
        m_followMachine = true;
        rebuild();
    } else {
        showRoot();
    }
}

void MillingProjectsScreen::showRoot()
{
    m_storage.migrateFlatPrograms();
    m_brands = m_storage.listBrandFolders();
    m_controls.clear();
    m_brand.reset();
    m_control.reset();
    rebuild();
}

void MillingProjectsScreen::openBrand(const QString& brand)
{
    // goBack and refresh pass *m_brand itself as the argument, so m_brand must not be reset before
    // brand has been read.
    m_controls = m_storage.listControlFolders(brand);
    m_brand = brand;
    m_control.reset();
    rebuild();
}

void MillingProjectsScreen::openControl(const QString& brand, const QString& control)
{
    // A folder picked by hand stays fixed, even when it is the machine's own. Both names are
    // copied into the members before rebuild clears the buttons whose handlers hold them.
    m_followMachine = false;
    m_brand = brand;
    m_control = control;
    rebuild();
}

void MillingProjectsScreen::goBack()
{
    // One level up at a time; at the root neither is set and nothing happens.
    if (m_control)
        openBrand(*m_brand);
    else if (m_brand)
        showRoot();
}

void MillingProjectsScreen::refresh()
{
    // The program list reloads in place and keeps its folder key. A control level without a list
    // falls through to the brand's folders.
    if (m_control && m_programs)
        m_programs->reload();
    else if (m_brand)
        openBrand(*m_brand);
    else
        showRoot();
}

QString MillingProjectsScreen::titleText() const
{
    if (!m_brand)
        return t("fresa.pj_myProjects");
    return m_control ? *m_brand + QStringLiteral(" / ") + *m_control : *m_brand;
}

QString MillingProjectsScreen::countText() const
{
    if (!m_brand)
        return t("fresa.pj_nFolders", {{QStringLiteral("count"), int(m_brands.size())}});
    if (!m_control)
        return t("fresa.pj_nControls", {{QStringLiteral("count"), int(m_controls.size())}});
    return {};
}

void MillingProjectsScreen::rebuild()
{
    // The rows go first, then the pointers to them, so that folderButtons() and programList()
    // don't hand out widgets of the previous level.
    ui::clearRows(m_frame.list);
    m_folderButtons.clear();
    m_programs = nullptr;
    ui::showHeading(m_frame, m_brand.has_value(), titleText(), countText(), layoutDirection());
    m_frame.count->setVisible(!m_control);
    QWidget* holder = m_frame.list->parentWidget();
    if (m_control) {
        // The folder's programs in the host's list, with its load and delete.
        m_programs = m_makeList ? m_makeList() : nullptr;
        if (m_programs) {
            // The host makes the list, so it is put under the same parent as the other rows here.
            // Its key is "brand/control" without blanks, unlike the title's "brand / control".
            m_programs->setParent(holder);
            // The machine's folder follows the machine when its control changes.
            m_programs->setFolderKey(
                m_followMachine
                    ? std::nullopt
                    : std::optional<std::string>((*m_brand + QLatin1Char('/') + *m_control).toStdString()));
            m_frame.list->addWidget(m_programs, 1);
        }
        return;
    }
    // A reference to the cached names, not a fresh listing; whoever calls rebuild must have filled
    // the list of the level shown.
    const QStringList& names = m_brand ? m_controls : m_brands;
    if (names.isEmpty()) {
        auto* head
            = new QLabel(m_brand ? t("fresa.pj_noControlProjects") : t("fresa.pj_noLocalProjects"), holder);
        head->setObjectName(QStringLiteral("emptyTitle"));
        head->setTextFormat(Qt::PlainText);
        head->setWordWrap(true);
        m_frame.list->addWidget(head);
        auto* body = new QLabel(m_brand ? t("fresa.pj_noneForBrand", {{QStringLiteral("brand"), *m_brand}})
                                        : t("fresa.pl_useSaveBtn"),
                                holder);
        body->setObjectName(QStringLiteral("emptyText"));
        body->setTextFormat(Qt::PlainText);
        body->setWordWrap(true);
        m_frame.list->addWidget(body);
    }
    for (const QString& name : names) {
        auto* b = new QPushButton(name, holder);
        b->setObjectName(QStringLiteral("folderButton"));
        b->setMinimumHeight(40);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 10px;"));
        // Brand and name are captured by value, since the members change while the folders are
        // being browsed.
        if (m_brand)
            connect(b, &QPushButton::clicked, this,
                    [this, brand = *m_brand, name] { openControl(brand, name); });
        else
            connect(b, &QPushButton::clicked, this, [this, name] { openBrand(name); });
        m_frame.list->addWidget(b);
        m_folderButtons << b;
    }
    // Takes up the spare height, so a few folders or the empty notice stay at the top.
    m_frame.list->addStretch(1);
}

}  // namespace dorvilex::milling
