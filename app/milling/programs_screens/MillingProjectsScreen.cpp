#include "app/milling/programs_screens/MillingProjectsScreen.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/ui/widgets/AppTheme.h"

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
    auto* header = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("←"), this);
    m_back->setObjectName(QStringLiteral("projectsBack"));
    m_back->setFlat(true);
    m_back->setFixedWidth(32);
    connect(m_back, &QPushButton::clicked, this, [this] { goBack(); });
    header->addWidget(m_back);
    auto* titles = new QVBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("projectsTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700;"));
    titles->addWidget(m_title);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("projectsCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setStyleSheet(QStringLiteral("font-size: 11px;"));
    titles->addWidget(m_count);
    header->addLayout(titles, 1);
    auto* refreshButton = new QPushButton(QStringLiteral("⟳"), this);
    refreshButton->setObjectName(QStringLiteral("projectsRefresh"));
    refreshButton->setFlat(true);
    refreshButton->setFixedWidth(32);
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    header->addWidget(refreshButton);
    column->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("projectsGround"));
    m_list = new QVBoxLayout(holder);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    // The panel in the theme's colours, turning with it.
    new ui::ThemeFollower(this, [this] {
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
    const QString brand = machine.section(QLatin1Char('/'), 0, 0);
    const QString control = machine.section(QLatin1Char('/'), 1);
    // Programs of the old flat layout move into the maker's folder before anything is listed.
    m_storage.migrateFlatPrograms();
    m_brands = m_storage.listBrandFolders();
    if (!brand.isEmpty() && !control.isEmpty()) {
        // Made and listed once: the machine's folder, following the machine.
        m_brand = brand;
        m_control = control;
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
    m_controls = m_storage.listControlFolders(brand);
    m_brand = brand;
    m_control.reset();
    rebuild();
}

void MillingProjectsScreen::openControl(const QString& brand, const QString& control)
{
    m_followMachine = false;
    m_brand = brand;
    m_control = control;
    rebuild();
}

void MillingProjectsScreen::goBack()
{
    if (m_control)
        openBrand(*m_brand);
    else if (m_brand)
        showRoot();
}

void MillingProjectsScreen::refresh()
{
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
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_folderButtons.clear();
    m_programs = nullptr;
    m_back->setVisible(m_brand.has_value());
    // Arrows and Latin folder names are not mirrored by the text engine:
    // right to left, the way back points right and the titles keep right.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_back->setText(rtl ? QStringLiteral("→") : QStringLiteral("←"));
    const Qt::Alignment start = Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    m_title->setAlignment(start);
    m_count->setAlignment(start);
    m_title->setText(titleText());
    m_count->setText(countText());
    m_count->setVisible(!m_control);
    QWidget* holder = m_list->parentWidget();
    if (m_control) {
        // The folder's programs in the host's list, with its load and delete.
        m_programs = m_makeList ? m_makeList() : nullptr;
        if (m_programs) {
            m_programs->setParent(holder);
            // The machine's folder follows the machine when its control changes.
            m_programs->setFolderKey(
                m_followMachine
                    ? std::nullopt
                    : std::optional<std::string>((*m_brand + QLatin1Char('/') + *m_control).toStdString()));
            m_list->addWidget(m_programs, 1);
        }
        return;
    }
    const QStringList& names = m_brand ? m_controls : m_brands;
    if (names.isEmpty()) {
        auto* head
            = new QLabel(m_brand ? t("fresa.pj_noControlProjects") : t("fresa.pj_noLocalProjects"), holder);
        head->setObjectName(QStringLiteral("emptyTitle"));
        head->setTextFormat(Qt::PlainText);
        head->setWordWrap(true);
        m_list->addWidget(head);
        auto* body = new QLabel(m_brand ? t("fresa.pj_noneForBrand", {{QStringLiteral("brand"), *m_brand}})
                                        : t("fresa.pl_useSaveBtn"),
                                holder);
        body->setObjectName(QStringLiteral("emptyText"));
        body->setTextFormat(Qt::PlainText);
        body->setWordWrap(true);
        m_list->addWidget(body);
    }
    for (const QString& name : names) {
        auto* b = new QPushButton(name, holder);
        b->setObjectName(QStringLiteral("folderButton"));
        b->setMinimumHeight(40);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 10px;"));
        if (m_brand)
            connect(b, &QPushButton::clicked, this,
                    [this, brand = *m_brand, name] { openControl(brand, name); });
        else
            connect(b, &QPushButton::clicked, this, [this, name] { openBrand(name); });
        m_list->addWidget(b);
        m_folderButtons << b;
    }
    m_list->addStretch(1);
}

}  // namespace dorvilex::milling
