#include "app/milling/programs_screens/SavedProgramsList.h"

#include "app/ui/framework/TopToast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/programs_screens/ProgramDialogs.h"
#include "app/ui/widgets/AssetIcon.h"

namespace dorvilex::milling {

namespace {

QColor color(ui::Argb argb) { return QColor::fromRgba(argb); }

QFont monoFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("Geist Mono"), QStringLiteral("JetBrains Mono"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QPushButton* iconButton(const QString& icon, const QColor& tint, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setIcon(QIcon(ui::assetIconPixmap(programIconPath(icon), tint, 20, 2.0)));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(34, 34);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 17px; }"
                       "QPushButton:hover { background: rgba(127,127,127,40); }"));
    return button;
}

}  // namespace

// --- one entry ---------------------------------------------------------------------------

SavedProgramRow::SavedProgramRow(const StoredMillingProgram& program, bool selected,
                                 const ui::AppPalette& palette, QWidget* parent)
    : QFrame(parent), m_selected(selected), m_hold(new QTimer(this))
{
    setObjectName(QStringLiteral("savedProgramRow"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    const QColor accent = color(palette.accent());
    QColor tint = accent;
    tint.setAlpha(palette.dark() ? 60 : 28);
    setStyleSheet(
        QStringLiteral("#savedProgramRow { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(selected ? QStringLiteral("rgba(%1,%2,%3,%4)")
                                .arg(tint.red())
                                .arg(tint.green())
                                .arg(tint.blue())
                                .arg(tint.alpha())
                          : QStringLiteral("transparent"),
                 selected ? accent.name() : color(palette.borderSoft()).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 8, 8);
    row->setSpacing(10);
    row->addWidget(new ui::AssetIcon(programIconPath(QStringLiteral("description")),
                                     selected ? accent : color(palette.textMuted()), 22, this),
                   0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* name = new ElidedProgramText(program.name, this);
    name->setObjectName(QStringLiteral("programName"));
    name->setFont(monoFont(14, true));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(color(palette.textPrimary()).name()));
    column->addWidget(name);
    if (!program.previewLine.isEmpty()) {
        auto* preview = new ElidedProgramText(program.previewLine, this);
        preview->setObjectName(QStringLiteral("previewLine"));
        preview->setFont(monoFont(11, false));
        preview->setStyleSheet(QStringLiteral("color: %1;").arg(color(palette.accentGreen()).name()));
        column->addWidget(preview);
    }
    auto* date = new QLabel(MillingSavedProgramsList::formatDate(program.created), this);
    date->setObjectName(QStringLiteral("programDate"));
    date->setTextFormat(Qt::PlainText);
    date->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(color(palette.textMuted()).name()));
    column->addWidget(date);
    row->addLayout(column, 1);

    if (selected) {
        m_delete = iconButton(QStringLiteral("delete"), color(palette.danger()),
                              QStringLiteral("deleteButton"), this);
        row->addWidget(m_delete, 0, Qt::AlignVCenter);
        m_load = new QPushButton(core::tr(QStringLiteral("fresa.pl_load")), this);
        m_load->setObjectName(QStringLiteral("loadButton"));
        m_load->setCursor(Qt::PointingHandCursor);
        m_load->setIcon(
            QIcon(ui::assetIconPixmap(programIconPath(QStringLiteral("play")), Qt::white, 16, 2.0)));
        m_load->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: 8px; padding: 6px 12px; font-weight: 600; }")
                                  .arg(accent.name()));
        row->addWidget(m_load, 0, Qt::AlignVCenter);
        connect(m_delete, &QPushButton::clicked, this, &SavedProgramRow::longPressed);
        connect(m_load, &QPushButton::clicked, this, &SavedProgramRow::doubleTapped);
    }

    m_hold->setSingleShot(true);
    m_hold->setInterval(MillingSavedProgramsList::kLongPressMs);
    connect(m_hold, &QTimer::timeout, this, [this] {
        m_held = true;
        emit longPressed();
    });
}

void SavedProgramRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    m_held = false;
    m_hold->start();
}

void SavedProgramRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mouseReleaseEvent(event);
    const bool wasHeld = m_held || !m_hold->isActive();
    m_hold->stop();
    if (!wasHeld && rect().contains(event->position().toPoint()))
        emit tapped();
}

void SavedProgramRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mouseDoubleClickEvent(event);
    m_hold->stop();
    m_held = true;  // the release that follows is no tap
    emit doubleTapped();
}

// --- the list ----------------------------------------------------------------------------

MillingSavedProgramsList::MillingSavedProgramsList(const MillingProgramStorage& storage,
                                                   const ui::AppPalette& palette, Hooks hooks,
                                                   QWidget* parent)
    : QWidget(parent), m_storage(storage), m_palette(palette), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("millingSavedProgramsList"));
    const QColor text = color(palette.textPrimary());
    const QColor muted = color(palette.textMuted());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(
        new ui::AssetIcon(programIconPath(QStringLiteral("folder")), color(palette.accent()), 20, this));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("listTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 700;").arg(text.name()));
    // The count under the title: a narrow panel keeps both whole in every language.
    m_title->setWordWrap(true);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(0);
    heading->addWidget(m_title);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("programCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(muted.name()));
    heading->addWidget(m_count);
    header->addLayout(heading, 1);
    m_refresh = iconButton(QStringLiteral("refresh"), text, QStringLiteral("refreshButton"), this);
    header->addWidget(m_refresh);
    column->addLayout(header);

    m_body = new QStackedLayout;
    m_progress = new QWidget(this);
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->addWidget(new ProgramProgressCircle(color(palette.accent()), 28, m_progress), 0,
                           Qt::AlignCenter);
    m_body->addWidget(m_progress);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(new ui::AssetIcon(programIconPath(QStringLiteral("inbox")), muted, 44, m_empty), 0,
                           Qt::AlignHCenter);
    m_emptyTitle = new QLabel(m_empty);
    m_emptyTitle->setTextFormat(Qt::PlainText);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(text.name()));
    emptyColumn->addWidget(m_emptyTitle);
    m_emptyHint = new QLabel(m_empty);
    m_emptyHint->setTextFormat(Qt::PlainText);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(muted.name()));
    emptyColumn->addWidget(m_emptyHint);
    emptyColumn->addStretch(1);
    m_body->addWidget(m_empty);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* listHost = new QWidget;
    listHost->setObjectName(QStringLiteral("programRows"));
    listHost->setStyleSheet(QStringLiteral("#programRows { background: transparent; }"));
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(6);
    m_list->addStretch(1);
    m_scroll->setWidget(listHost);
    m_body->addWidget(m_scroll);
    column->addLayout(m_body, 1);

    m_footer = new QBoxLayout(QBoxLayout::LeftToRight);
    m_footer->setSpacing(6);
    for (const char* chip : {"TAP", "2x TAP", "LONG"}) {
        auto* pair = new QWidget(this);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* label = new QLabel(QString::fromLatin1(chip), pair);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 1px 5px;"
                                            " font-size: 10px; font-weight: 700;")
                                 .arg(text.name(), color(palette.borderSoft()).name(QColor::HexArgb)));
        label->setFont(monoFont(10, true));
        row->addWidget(label);
        auto* hint = new QLabel(pair);
        hint->setTextFormat(Qt::PlainText);
        hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(muted.name()));
        row->addWidget(hint);
        row->addStretch(1);
        m_footer->addWidget(pair);
        m_hintPairs << pair;
        m_hintTexts << hint;
    }
    m_footer->addStretch(1);
    column->addLayout(m_footer);

    connect(m_refresh, &QPushButton::clicked, this, &MillingSavedProgramsList::reload);
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] {
            retranslate();
            rebuild();
        });
    retranslate();
    rebuild();
    QPointer<MillingSavedProgramsList> self(this);
    QTimer::singleShot(0, this, [self] {
        // A folder set meanwhile was listed already: a second listing would
        // only make every row again.
        if (self && !self->m_listed)
            self->reload();
    });
}

MillingSavedProgramsList::~MillingSavedProgramsList() = default;

void MillingSavedProgramsList::setFolderKey(std::optional<std::string> key)
{
    m_folderKey = std::move(key);
    reload();
}

void MillingSavedProgramsList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHints();
}

void MillingSavedProgramsList::fitHints()
{
    // The three hints side by side when they fit, else one under the other.
    int needed = 0;
    for (QWidget* pair : m_hintPairs)
        needed += pair->sizeHint().width() + m_footer->spacing() + 8;
    const int room
        = contentsRect().width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    m_footer->setDirection(needed <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QString MillingSavedProgramsList::formatDate(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

void MillingSavedProgramsList::reload()
{
    m_loading = true;
    m_programs = m_storage.listPrograms(m_folderKey);
    m_loading = false;
    m_listed = true;
    m_selected.reset();
    rebuild();
}

void MillingSavedProgramsList::retranslate()
{
    m_title->setText(core::tr(QStringLiteral("fresa.pl_savedPrograms")));
    m_count->setText(core::tr(QStringLiteral("fresa.pl_progCount"),
                              {{QStringLiteral("length"), static_cast<int>(m_programs.size())}}));
    m_emptyTitle->setText(core::tr(QStringLiteral("fresa.pj_noneSaved")));
    m_emptyHint->setText(core::tr(QStringLiteral("fresa.pl_useSaveBtn")));
    const char* hints[] = {"fresa.pl_hintSelect", "fresa.pl_hintLoad", "fresa.pl_hintDelete"};
    for (int i = 0; i < m_hintTexts.size(); ++i)
        m_hintTexts[i]->setText(core::tr(QString::fromLatin1(hints[i])));
    m_refresh->setToolTip(core::tr(QStringLiteral("fresa.pl_refresh")));
    fitHints();
}

void MillingSavedProgramsList::rebuild()
{
    for (SavedProgramRow* row : m_rows)
        row->deleteLater();
    m_rows.clear();
    m_count->setText(core::tr(QStringLiteral("fresa.pl_progCount"),
                              {{QStringLiteral("length"), static_cast<int>(m_programs.size())}}));
    if (m_loading) {
        m_body->setCurrentWidget(m_progress);
        return;
    }
    if (m_programs.empty()) {
        m_body->setCurrentWidget(m_empty);
        return;
    }
    for (int i = 0; i < static_cast<int>(m_programs.size()); ++i) {
        SavedProgramRow* row = makeRow(i);
        m_list->insertWidget(i, row);
        m_rows << row;
    }
    m_body->setCurrentWidget(m_scroll);
}

SavedProgramRow* MillingSavedProgramsList::makeRow(int index)
{
    const StoredMillingProgram& program = m_programs[static_cast<std::size_t>(index)];
    auto* row = new SavedProgramRow(program, m_selected == program.name, m_palette, m_scroll->widget());
    connect(row, &SavedProgramRow::tapped, this, [this, index] { select(index); });
    connect(row, &SavedProgramRow::doubleTapped, this, [this, index] { loadEntry(index); });
    connect(row, &SavedProgramRow::longPressed, this, [this, index] { askDelete(index); });
    return row;
}

void MillingSavedProgramsList::replaceRow(int index)
{
    SavedProgramRow* old = m_rows.value(index);
    if (!old)
        return;
    SavedProgramRow* row = makeRow(index);
    m_list->insertWidget(m_list->indexOf(old), row);
    m_list->removeWidget(old);
    old->hide();
    old->deleteLater();
    m_rows[index] = row;
}

void MillingSavedProgramsList::select(int index)
{
    if (index < 0 || index >= static_cast<int>(m_programs.size()))
        return;
    const std::optional<QString> before = m_selected;
    m_selected = m_programs[static_cast<std::size_t>(index)].name;
    // Deferred: the row that was tapped is among those made again. Only the
    // rows whose selection changed are: a thousand rows made again took
    // seconds on every tap.
    QPointer<MillingSavedProgramsList> self(this);
    QTimer::singleShot(0, this, [self, before] {
        if (!self || self->m_rows.size() != static_cast<qsizetype>(self->m_programs.size()))
            return;
        for (int i = 0; i < static_cast<int>(self->m_programs.size()); ++i) {
            const QString& name = self->m_programs[static_cast<std::size_t>(i)].name;
            if (name == before || name == self->m_selected)
                self->replaceRow(i);
        }
    });
}

void MillingSavedProgramsList::loadEntry(int index)
{
    if (index < 0 || index >= static_cast<int>(m_programs.size()))
        return;
    // By the listed path: an entry whose file has no name loads too.
    const auto code = m_storage.loadCodeAt(m_programs[static_cast<std::size_t>(index)].path);
    if (!code)
        return;
    if (m_hooks.onLoadProgram)
        m_hooks.onLoadProgram(QString::fromStdString(*code));
    if (m_hooks.onAfterLoad)
        m_hooks.onAfterLoad();
}

void MillingSavedProgramsList::askDelete(int index)
{
    if (index < 0 || index >= static_cast<int>(m_programs.size()))
        return;
    const StoredMillingProgram entry = m_programs[static_cast<std::size_t>(index)];
    QPointer<MillingSavedProgramsList> self(this);
    auto done = [self, path = entry.path, name = entry.name](bool yes) {
        if (!yes || !self)
            return;
        const bool deleted = self->m_storage.deleteAt(path);
        self->reload();
        // What happened: a file that would not go is still there.
        ui::showTopToast(self,
                         core::tr(deleted ? QStringLiteral("fresa.pj_deletedName")
                                          : QStringLiteral("fresa.pj_deleteFailed"),
                                  {{QStringLiteral("name"), name}}),
                         deleted ? 0xFF4CAF50 : 0xFFE53935,
                         deleted ? core::MessageKind::success : core::MessageKind::error);
    };
    if (m_hooks.confirmDelete) {
        m_hooks.confirmDelete(entry.name, done);
        return;
    }
    auto* dialog = new ProgramQuestionDialog(
        m_palette, QStringLiteral("deleteProgramDialog"), core::tr(QStringLiteral("fresa.pj_deleteProgram")),
        core::tr(QStringLiteral("fresa.pl_deleteConfirm"), {{QStringLiteral("name"), entry.name}}),
        core::tr(QStringLiteral("common.delete")), m_palette.danger(), done);
    dialog->showOver(this, true);
}

}  // namespace dorvilex::milling
