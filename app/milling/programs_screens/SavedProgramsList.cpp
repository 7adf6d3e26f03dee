#include "app/milling/programs_screens/SavedProgramsList.h"

#include "app/ui/framework/TopToast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/programs_screens/ProgramDialogs.h"
#include "app/milling/programs_screens/SavedProgramListView.h"
#include "app/ui/widgets/AssetIcon.h"

namespace dorvilex::milling {

namespace {

QColor color(ui::Argb argb) { return QColor::fromRgba(argb); }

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

    m_model = new SavedProgramListModel(this);
    m_view = new SavedProgramListView(m_model, new SavedProgramDelegate(palette, this), kLongPressMs, this);
    connect(m_view, &SavedProgramListView::tapped, this, &MillingSavedProgramsList::select);
    connect(m_view, &SavedProgramListView::doubleTapped, this, &MillingSavedProgramsList::loadEntry);
    connect(m_view, &SavedProgramListView::longPressed, this, &MillingSavedProgramsList::askDelete);
    m_body->addWidget(m_view);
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
        label->setFont(SavedProgramDelegate::monoFont(10, true));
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

const std::vector<StoredMillingProgram>& MillingSavedProgramsList::programs() const
{
    return m_model->records();
}

const std::optional<QString>& MillingSavedProgramsList::selectedName() const
{
    return m_model->selectedName();
}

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
    m_model->setSelectedName(std::nullopt);
    m_model->setRecords(m_storage.listPrograms(m_folderKey));
    m_loading = false;
    m_listed = true;
    rebuild();
}

void MillingSavedProgramsList::retranslate()
{
    m_title->setText(core::tr(QStringLiteral("fresa.pl_savedPrograms")));
    m_count->setText(core::tr(QStringLiteral("fresa.pl_progCount"),
                              {{QStringLiteral("length"), static_cast<int>(programs().size())}}));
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
    m_count->setText(core::tr(QStringLiteral("fresa.pl_progCount"),
                              {{QStringLiteral("length"), static_cast<int>(programs().size())}}));
    if (m_loading) {
        m_body->setCurrentWidget(m_progress);
        return;
    }
    if (programs().empty()) {
        m_body->setCurrentWidget(m_empty);
        return;
    }
    // The load button's text may have changed its language.
    m_view->viewport()->update();
    m_body->setCurrentWidget(m_view);
}

void MillingSavedProgramsList::select(int index)
{
    if (index < 0 || index >= static_cast<int>(programs().size()))
        return;
    m_model->setSelectedName(programs()[static_cast<std::size_t>(index)].name);
}

void MillingSavedProgramsList::loadEntry(int index)
{
    if (index < 0 || index >= static_cast<int>(programs().size()))
        return;
    // By the listed path: an entry whose file has no name loads too.
    const auto code = m_storage.loadCodeAt(programs()[static_cast<std::size_t>(index)].path);
    if (!code)
        return;
    if (m_hooks.onLoadProgram)
        m_hooks.onLoadProgram(QString::fromStdString(*code));
    if (m_hooks.onAfterLoad)
        m_hooks.onAfterLoad();
}

void MillingSavedProgramsList::askDelete(int index)
{
    if (index < 0 || index >= static_cast<int>(programs().size()))
        return;
    const StoredMillingProgram entry = programs()[static_cast<std::size_t>(index)];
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
