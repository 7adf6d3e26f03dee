#include "app/lathe/panel/files_screens/ProjectListDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/cnc/panel/ProgramText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"
#include "app/ui/widgets/AssetIcon.h"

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
    return column;
}

}  // namespace

SavedProjectCard::SavedProjectCard(const ui::AppPalette& palette, const SavedProjectView& project,
                                   QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("savedProjectCard"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    const QColor accent = toColor(palette.accent());
    setStyleSheet(
        QStringLiteral("#savedProjectCard { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       "#savedProjectCard:hover { border-color: %3; }")
            .arg(toColor(cardSurface(palette)).name(), toColor(palette.borderSoft()).name(QColor::HexArgb),
                 accent.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 8, 8);
    row->setSpacing(12);
    auto* leading = new QFrame(this);
    leading->setObjectName(QStringLiteral("cardLeading"));
    leading->setFixedSize(40, 40);
    QColor tint = accent;
    tint.setAlphaF(0.15);
    leading->setStyleSheet(QStringLiteral("#cardLeading { background: %1; border-radius: 8px; }")
                               .arg(tint.name(QColor::HexArgb)));
    auto* leadingLayout = new QHBoxLayout(leading);
    leadingLayout->setContentsMargins(8, 8, 8, 8);
    leadingLayout->addWidget(new ui::AssetIcon(panelIconPath(QStringLiteral("folder")), accent, 24, leading));
    row->addWidget(leading);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = plainLabel(project.name, this);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
    texts->addWidget(title);
    if (!project.description.isEmpty()) {
        auto* description = new QLabel(this);
        description->setObjectName(QStringLiteral("cardDescription"));
        description->setTextFormat(Qt::PlainText);
        description->setStyleSheet(QStringLiteral("font-size: 12px;"));
        // One line, cut with an ellipsis.
        const QString line = project.description.section(QLatin1Char('\n'), 0, 0);
        description->setText(description->fontMetrics().elidedText(line, Qt::ElideRight, 300));
        description->setToolTip(project.description);
        texts->addWidget(description);
    }
    auto* info = mutedLabel(
        palette,
        projectInfoLine(project,
                        [](int count) {
                            return txt("lathe.pm_toolsCount", {{QStringLiteral("toolCount"), count}});
                        }),
        11, this);
    info->setObjectName(QStringLiteral("cardInfo"));
    texts->addWidget(info);
    auto* date = mutedLabel(palette, cnc::formatProjectDate(project.modified), 11, this);
    date->setObjectName(QStringLiteral("cardDate"));
    texts->addWidget(date);
    // A Latin name would otherwise keep to the left of a right-to-left card.
    const Qt::Alignment start = Qt::AlignAbsolute | Qt::AlignVCenter
                                | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    for (int i = 0; i < texts->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(texts->itemAt(i)->widget()))
            label->setAlignment(start);
    row->addLayout(texts, 1);

    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("deleteProjectButton"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setIcon(
        QIcon(ui::assetIconPixmap(panelIconPath(QStringLiteral("delete")), toColor(kDeleteRed), 22)));
    m_delete->setIconSize(QSize(22, 22));
    m_delete->setFlat(true);
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 6px; background: transparent; }"));
    row->addWidget(m_delete);
    connect(m_delete, &QPushButton::clicked, this, &SavedProjectCard::deleteAsked);
}

void SavedProjectCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit picked();
    QFrame::mouseReleaseEvent(event);
}

SavedProjectsDialog::SavedProjectsDialog(const ui::AppPalette& palette,
                                         const std::vector<SavedProjectView>& projects, Actions actions)
    : PanelDialog(palette, QStringLiteral("savedProjectsDialog")), m_actions(std::move(actions))
{
    setTitle(txt("lathe.controls_loadProject"), QStringLiteral("folder_open"));
    setMinimumWidth(520);
    QVBoxLayout* column = scrollingList(this, QStringLiteral("savedProjectList"));
    for (const SavedProjectView& project : projects) {
        auto* card = new SavedProjectCard(palette, project, this);
        connect(card, &SavedProjectCard::picked, this, [this, project] {
            if (m_actions.load)
                m_actions.load(this, project);
        });
        connect(card, &SavedProjectCard::deleteAsked, this, [this, project] { askDelete(project); });
        column->addWidget(card);
        m_cards << card;
    }
    column->addStretch(1);
    connect(addButton(txt("lathe.controls_close"), QStringLiteral("closeButton")), &QPushButton::clicked,
            this, [this] { close(); });
}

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
                close();
                if (remove)
                    remove();
            });
}

CloudNotice::CloudNotice(const ui::AppPalette& palette, const QString& text)
    : PanelDialog(palette, QStringLiteral("cloudNotice"))
{
    setMinimumWidth(240);
    content()->addSpacing(44);
    auto* label = plainLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    content()->addWidget(label);
    hideButtons();
    startTimer(60);
}

void CloudNotice::timerEvent(QTimerEvent*)
{
    m_angle = (m_angle + 30) % 360;
    update();
}

void CloudNotice::paintEvent(QPaintEvent* event)
{
    PanelDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(toColor(palette().accent()), 3.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QRectF arc(width() / 2.0 - 16, 20, 32, 32);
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
        if (!first)
            column->addWidget(panelDivider(palette, this));
        first = false;
        auto* row = new PanelTile(palette, QStringLiteral("cloud"), project.name,
                                  cnc::formatFileSize(project.gcodeSize) + QStringLiteral(" • ")
                                      + cnc::formatCloudDate(project.updatedAt),
                                  {PanelTile::Style::plain, kCloudBlue, {}, true}, this);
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
