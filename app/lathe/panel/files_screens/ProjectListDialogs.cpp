/*
 * Shows the saved and the cloud projects for picking, asks before a delete and displays a spinner
 * over a text. Nothing is loaded or deleted here: the chosen project is handed to a callback. A
 * saved project travels from a row signal of SavedProjectListView to the load action, or through
 * askDelete() and DeleteProjectDialog to the remove action, with the list dialog passed along and
 * not closed here. The cloud list instead closes itself before it calls back.
 */
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/cnc/panel/ProgramText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"
#include "app/lathe/panel/files_screens/SavedProjectListView.h"

namespace dorvilex::lathe::panel {

namespace {

QString txt(const char* key, const core::TrArgs& args = {}) { return core::tr(QString::fromUtf8(key), args); }

constexpr ui::Argb kDeleteRed = 0xFFE53935;
constexpr ui::Argb kDarkRed = 0xFFB71C1C;

QLabel* mutedLabel(const ui::AppPalette& palette, const QString& text, int size, QWidget* parent)
{
    auto* label = plainLabel(text, parent);
    label->setStyleSheet(
        QStringLiteral("font-size: %1px; color: %2;").arg(size).arg(toColor(palette.textMuted()).name()));
    return label;
}

// A scrolling column 400 high.
QVBoxLayout* scrollingList(PanelDialog* dialog, const QString& name)
{
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(400);
    auto* list = new QWidget(scroll);
    list->setObjectName(name);
    list->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(name));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(6);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    dialog->content()->addWidget(scroll, 1);
    // Returned without rows; the caller adds them and then a final stretch, which holds a short
    // list at the top.
    return column;
}

}  // namespace

SavedProjectsDialog::SavedProjectsDialog(const ui::AppPalette& palette,
                                         const std::vector<SavedProjectView>& projects, Actions actions)
    : PanelDialog(palette, QStringLiteral("savedProjectsDialog")), m_actions(std::move(actions))
{
    setTitle(txt("lathe.controls_loadProject"), QStringLiteral("folder_open"));
    setMinimumWidth(520);
    m_projectList = new SavedProjectListView(palette, toColor(palette.textPrimary()), this);
    m_projectList->setFixedHeight(400);
    m_projectList->setProjects(projects);
    // The row indexes the view's current list without a range check here, so picked and
    // deleteAsked must carry rows of that same list.
    connect(m_projectList, &SavedProjectListView::picked, this, [this](int row) {
        if (m_actions.load)
            m_actions.load(this, m_projectList->projects()[std::size_t(row)]);
    });
    connect(m_projectList, &SavedProjectListView::deleteAsked, this,
            [this](int row) { askDelete(m_projectList->projects()[std::size_t(row)]); });
    content()->addWidget(m_projectList, 1);
    connect(addButton(txt("lathe.controls_close"), QStringLiteral("closeButton")), &QPushButton::clicked,
            this, [this] { close(); });
}

// The project is copied into the callback, because the reference may point into the view's list,
// which setProjects() can replace before the user answers. The remove action is tested when the
// answer comes, not when the question opens.
void SavedProjectsDialog::askDelete(const SavedProjectView& project)
{
    auto* confirm = new DeleteProjectDialog(palette(), project.name, [this, project] {
        if (m_actions.remove)
            m_actions.remove(this, project);
    });
    confirm->showOver(this);
}

DeleteProjectDialog::DeleteProjectDialog(const ui::AppPalette& palette, const QString& name,
                                         std::function<void()> remove)
    : PanelDialog(palette, QStringLiteral("deleteProjectDialog"))
{
    setTitle(txt("lathe.controls_deleteProject"), QStringLiteral("warning_amber"), kDeleteRed);
    content()->addWidget(
        plainLabel(txt("lathe.controls_deleteConfirm", {{QStringLiteral("name"), name}}), this));
    connect(addButton(txt("lathe.controls_cancel"), QStringLiteral("cancelButton")), &QPushButton::clicked,
            this, [this] { close(); });
    connect(addButton(txt("lathe.controls_delete"), QStringLiteral("deleteButton"), kDarkRed),
            &QPushButton::clicked, this, [this, remove = std::move(remove)] {
                // The question closes first, so a message or dialog opened by remove does not
                // appear over a question already answered.
                close();
                if (remove)
                    remove();
            });
}

CloudNotice::CloudNotice(const ui::AppPalette& palette, const QString& text)
    : PanelDialog(palette, QStringLiteral("cloudNotice"))
{
    setMinimumWidth(240);
    // Leaves room above the text for the arc, which paintEvent() draws by hand and the layout
    // therefore knows nothing about.
    content()->addSpacing(44);
    auto* label = plainLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    content()->addWidget(label);
    hideButtons();
    // Each tick of 60 ms turns the arc by 30 degrees, so a full turn takes 12 ticks, or 720 ms.
    startTimer(60);
}

void CloudNotice::timerEvent(QTimerEvent*)
{
    // The modulo keeps the angle between 0 and 330: 330 + 30 wraps to 0.
    m_angle = (m_angle + 30) % 360;
    update();
}

void CloudNotice::paintEvent(QPaintEvent* event)
{
    // The base paints first; in the other order the dialog's own painting could cover the arc.
    PanelDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(toColor(palette().accent()), 3.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Centred across the dialog: at a width of 240 the 32-pixel box runs from x 104 to 136.
    const QRectF arc(width() / 2.0 - 16, 20, 32, 32);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
    // negated start makes the spinner run clockwise: at m_angle 30 it starts at -480 and spans
    // 4320, which leaves a gap of 90 degrees.
    p.drawArc(arc, -m_angle * 16, 270 * 16);
}

CloudProjectListDialog::CloudProjectListDialog(const ui::AppPalette& palette,
                                               const CloudProjectListView& list,
                                               std::function<void(const CloudProjectView&)> pick)
    : PanelDialog(palette, QStringLiteral("cloudProjectListDialog"))
{
    setTitle(txt("lathe.controls_importFromCloudTitle"), QStringLiteral("cloud_download"), kCloudBlue);
    auto* counts = mutedLabel(
        palette, QString::number(list.used) + QLatin1Char('/') + QString::number(list.limit), 11, this);
    counts->setObjectName(QStringLiteral("cloudCounts"));
    addTitleTrailing(counts);
    QVBoxLayout* column = scrollingList(this, QStringLiteral("cloudProjectList"));
    bool first = true;
    for (const CloudProjectView& project : list.projects) {
        // A divider goes ahead of every row but the first, so three projects get two dividers,
        // while m_rows counts the three rows alone.
        if (!first)
            column->addWidget(panelDivider(palette, this));
        first = false;
        auto* row = new PanelTile(palette, QStringLiteral("cloud"), project.name,
                                  cnc::formatFileSize(project.gcodeSize) + QStringLiteral(" • ")
                                      + cnc::formatCloudDate(project.updatedAt),
                                  {PanelTile::Style::plain, kCloudBlue, {}, true}, this);
        // These rows are not made by TileDialog::addTile(), so closing before the callback is done
        // here. pick and project are copied because the handler runs after the constructor has
        // returned, when its arguments may be gone.
        connect(row, &PanelTile::clicked, this, [this, pick, project] {
            close();
            if (pick)
                pick(project);
        });
        column->addWidget(row);
        ++m_rows;
    }
    column->addStretch(1);
    connect(addButton(txt("lathe.controls_cancel"), QStringLiteral("cancelButton")), &QPushButton::clicked,
            this, [this] { close(); });
}

}  // namespace dorvilex::lathe::panel
