#include "app/printer/projects_screens/PrinterProjectsScreen.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

#include "app/core/base/AtomicFile.h"
#include "app/core/jobs/Jobs.h"
#include "app/core/services/Services.h"
#include "app/printer/mesh/MeshParseJob.h"
#include "app/projects/cloud_screens/ProjectsTabs.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/share/ShareFile.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/CardListStyle.h"

namespace dorvilex::printer {
namespace {

constexpr core::Milliseconds kNoticeDuration{4000};

std::optional<QByteArray> readBytes(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return std::nullopt;
    }
    return f.readAll();
}

std::optional<QString> readAsset(const QString& asset)
{
    const QString file = ui::assetFile(asset);
    QString error;
    if (file.isEmpty())
        return std::nullopt;
    const auto bytes = readBytes(file, &error);
    return bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt;
}

// A text that gives up its width to the panel: it wraps, and a word longer
// than the room is cut rather than pushing the card past the panel's edge.
void yieldWidth(QLabel* label)
{
    label->setWordWrap(true);
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
}

struct ToolEntry {
    const char* tooltipKey;
    const char* objectName;
    const char* glyph;
};
constexpr ToolEntry kTools[] = {
    {"stampante.examples", "printer_proj_examples", "\xE2\x98\x85"},
    {"stampante.importMesh", "printer_proj_import_mesh", "\xE2\xAC\xA1"},
    {"stampante.importGcode", "printer_proj_import", "\xE2\x86\xA5"},
    {"stampante.saveProgram", "printer_proj_save", "\xF0\x9F\x92\xBE"},
};

}  // namespace

int printerCardLineCount(const QString& code)
{
    return code.isEmpty() ? 0 : int(code.count(QLatin1Char('\n'))) + 1;
}

QString printerCardFirstLine(const QString& code)
{
    for (const QString& piece : code.split(QLatin1Char('\n'))) {
        if (const QString t = piece.trimmed(); !t.isEmpty())
            return t;
    }
    return {};
}

QString printerCardSavedAt(const QDateTime& modified)
{
    return modified.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString gcodeProgramName(const QString& path)
{
    static const QRegularExpression kExtension(QStringLiteral("\\.(gcode|gco|g|nc|txt)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kSeparators(QStringLiteral("[/\\\\]"));
    QString name = path.split(kSeparators).last();
    return name.remove(kExtension);
}

PrinterProjectsScreen::PrinterProjectsScreen(const core::Services& services, PrinterProjectsArgs args,
                                             QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_args(std::move(args)),
      m_jobs(std::make_unique<core::Jobs>(services.scheduler, 1))
{
    if (!m_args.storage)
        m_args.storage = std::make_shared<PrinterProgramStorage>(services, readAsset);
    setObjectName(QStringLiteral("printer_projects"));
    build();
    retranslate();
    restyle();
    new ui::ThemeFollower(this, [this] { restyle(); });
    showPrograms();
    // The first listing comes after the page is drawn, with its progress indicator.
    m_firstListing = core::ScopedTimer(
        services.scheduler, services.scheduler.singleShot(core::Milliseconds(0), [this] { reload(); }));
}

PrinterProjectsScreen::~PrinterProjectsScreen() { m_jobs.reset(); }

QString PrinterProjectsScreen::tr(const QString& key, const core::TrArgs& args) const
{
    return m_services.tr(key, args);
}

void PrinterProjectsScreen::say(const QString& message, bool failure) const
{
    if (m_args.notify)
        m_args.notify(message, failure);
    else
        ui::showTopToast(this, message, std::nullopt,
                         failure ? core::MessageKind::error : core::MessageKind::info, kNoticeDuration);
}

void PrinterProjectsScreen::restyle()
{
    setStyleSheet(
        ui::cardListStyle(this, QStringLiteral("QLabel, QToolButton"), QStringLiteral("printer_proj_list")));
}

void PrinterProjectsScreen::build()
{
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_title = new QLabel(this);
    QFont big = m_title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    m_title->setFont(big);
    m_title->setWordWrap(true);
    bar->addWidget(m_title, 1);
    const std::function<void()> actions[] = {
        [this] { importExample(); },
        [this] { importMeshFromPicker(); },
        [this] { importGcodeFromPicker(); },
        [this] { saveCurrentProgram(); },
    };
    for (std::size_t i = 0; i < std::size(kTools); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kTools[i].objectName));
        b->setText(QString::fromUtf8(kTools[i].glyph));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, actions[i]);
        bar->addWidget(b);
        m_tools.push_back(b);
        // The gallery belongs to the manuals: without it, no examples button.
        if (i == 0 && !m_args.chooseExample)
            b->hide();
    }
    column->addLayout(bar);

    // The saved programs beside the cloud; the printer's examples come from
    // the gallery button, so the examples tab stays hidden.
    auto* saved = new QWidget(this);
    auto* savedColumn = new QVBoxLayout(saved);
    savedColumn->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    m_tabTitle = new QLabel(QStringLiteral("DORVILEX KWP-800"), this);
    m_tabTitle->setObjectName(QStringLiteral("printer_proj_machine"));
    m_tabTitle->setWordWrap(true);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("printer_proj_count"));
    m_count->setWordWrap(true);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("printer_proj_refresh"));
    m_refresh->setText(QStringLiteral(u"⟳"));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, &PrinterProjectsScreen::reload);
    header->addWidget(m_tabTitle, 1);
    header->addWidget(m_count);
    header->addWidget(m_refresh);
    savedColumn->addLayout(header);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("printer_proj_stack"));
    auto* waiting = new QProgressBar(m_stack);
    waiting->setObjectName(QStringLiteral("printer_proj_waiting"));
    waiting->setRange(0, 0);
    m_stack->addWidget(waiting);
    m_empty = new QLabel(m_stack);
    m_empty->setObjectName(QStringLiteral("printer_proj_empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_stack->addWidget(m_empty);
    auto* scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The panel is narrow: the cards take its width and never scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBody = new QWidget(scroll);
    m_listBody->setObjectName(QStringLiteral("printer_proj_list"));
    m_list = new QVBoxLayout(m_listBody);
    m_list->addStretch(1);
    scroll->setWidget(m_listBody);
    m_stack->addWidget(scroll);
    savedColumn->addWidget(m_stack, 1);

    auto makeCloud = [this](projects::ProjectsTabs::ListChanged listChanged) {
        projects::CloudPanelHost host = printerCloudHost(m_args);
        host.onListChanged = std::move(listChanged);
        return new projects::CloudProjectsPanel(
            m_args.cloudServices ? m_args.cloudServices() : projects::CloudPanelServices{}, std::move(host));
    };
    m_tabs = new projects::ProjectsTabs(saved, tr(QStringLiteral("stampante.menu_projects")), {},
                                        std::move(makeCloud), this);
    m_tabs->tabBar()->setTabVisible(1, false);
    column->addWidget(m_tabs, 1);
}

void PrinterProjectsScreen::retranslate()
{
    m_title->setText(tr(QStringLiteral("stampante.menu_projects")));
    for (std::size_t i = 0; i < m_tools.size(); ++i)
        m_tools[i]->setToolTip(tr(QString::fromLatin1(kTools[i].tooltipKey)));
    m_refresh->setToolTip(tr(QStringLiteral("stampante.pj_refresh")));
    m_empty->setText(tr(QStringLiteral("stampante.noSavedPrograms")));
}

QString PrinterProjectsScreen::countText() const
{
    return tr(QStringLiteral("stampante.pj_nPrograms"),
              {{QStringLiteral("count"), qint64(m_programs ? m_programs->size() : 0)}});
}

void PrinterProjectsScreen::reload()
{
    m_firstListing.cancel();
    try {
        m_args.storage->seedDemos();
    } catch (const std::exception& e) {
        m_services.debugLog(std::string("PrinterProgramStorage: ") + e.what());
    }
    m_programs = m_args.storage->list();
    showPrograms();
}

void PrinterProjectsScreen::showPrograms()
{
    m_count->setText(countText());
    while (m_list->count() > 1) {
        QLayoutItem* item = m_list->takeAt(0);
        delete item->widget();
        delete item;
    }
    if (!m_programs) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (m_programs->empty()) {
        m_stack->setCurrentIndex(1);
        return;
    }
    for (std::size_t i = 0; i < m_programs->size(); ++i)
        m_list->insertWidget(int(i), card(i, (*m_programs)[i]));
    m_stack->setCurrentIndex(2);
}

QWidget* PrinterProjectsScreen::card(std::size_t index, const SavedPrinterProgram& program)
{
    auto* frame = new QFrame(m_listBody);
    frame->setObjectName(QStringLiteral("printer_proj_%1").arg(index));
    frame->setProperty("card", true);
    frame->setCursor(Qt::PointingHandCursor);
    frame->installEventFilter(this);
    auto* row = new QHBoxLayout(frame);
    const bool demo = isPrinterDemoProgram(program.code);
    auto* icon = new QLabel(demo ? QStringLiteral(u"🎓") : QStringLiteral(u"📄"), frame);
    icon->setObjectName(demo ? QStringLiteral("demo_icon") : QStringLiteral("program_icon"));
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(
        QStringLiteral("background: rgba(25,118,210,0.2); border-radius: 10px; color: #1976D2;"));
    row->addWidget(icon);

    auto* texts = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    auto* name = new QLabel(program.name, frame);
    name->setObjectName(QStringLiteral("name"));
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setToolTip(program.name);
    yieldWidth(name);
    titleRow->addWidget(name, 1);
    if (demo) {
        auto* badge = new QLabel(tr(QStringLiteral("stampante.pj_demoBadge")), frame);
        badge->setObjectName(QStringLiteral("demo_badge"));
        badge->setStyleSheet(
            QStringLiteral("color: #44DD88; font-weight: 600; background: rgba(68,221,136,0.15);"
                           " border: 1px solid rgba(68,221,136,0.5); border-radius: 6px;"
                           " padding: 1px 6px;"));
        titleRow->addWidget(badge);
    }
    texts->addLayout(titleRow);
    if (const QString first = printerCardFirstLine(program.code); !first.isEmpty()) {
        auto* preview = new QLabel(first, frame);
        preview->setObjectName(QStringLiteral("preview"));
        preview->setTextFormat(Qt::PlainText);
        preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        preview->setStyleSheet(QStringLiteral("color: #90A4AE;"));
        yieldWidth(preview);
        // At most two whole lines from the top: a third, wrapped in a narrow
        // panel, goes below the card's bound rather than halving the first.
        preview->setAlignment(Qt::AlignTop | Qt::AlignLeading);
        preview->setMaximumHeight(2 * preview->fontMetrics().lineSpacing() + 2);
        texts->addWidget(preview);
    }
    // In a right-to-left page the date and the time keep their order: the
    // blank between them would otherwise put the time first.
    const QString savedAt = frame->isRightToLeft()
                                ? QChar(0x2066) + printerCardSavedAt(program.modified) + QChar(0x2069)
                                : printerCardSavedAt(program.modified);
    auto* info = new QLabel(QString::number(printerCardLineCount(program.code)) + QLatin1Char(' ')
                                + tr(QStringLiteral("stampante.linesWord")) + QStringLiteral(" • ") + savedAt,
                            frame);
    info->setTextFormat(Qt::PlainText);
    info->setObjectName(QStringLiteral("info"));
    info->setStyleSheet(QStringLiteral("color: #90A4AE;"));
    yieldWidth(info);
    texts->addWidget(info);
    row->addLayout(texts, 1);

    auto* more = new QToolButton(frame);
    more->setObjectName(QStringLiteral("menu"));
    more->setText(QStringLiteral(u"⋮"));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(more);
    const auto entry = [&](const char* key, const QString& glyph, std::function<void()> action) {
        QAction* a = menu->addAction(glyph + QLatin1Char(' ')
                                     + tr(QStringLiteral("stampante.pj_") + QLatin1String(key)));
        a->setObjectName(QLatin1String(key));
        connect(a, &QAction::triggered, this, std::move(action));
    };
    entry("load", QStringLiteral(u"⬇"), [this, index] { openProgram(index); });
    entry("export", QStringLiteral(u"⬆"), [this, index] { exportProgram(index); });
    menu->addSeparator();
    entry("delete", QStringLiteral(u"🗑"), [this, index] { deleteProgram(index); });
    more->setMenu(menu);
    row->addWidget(more);
    return frame;
}

bool PrinterProjectsScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A press anywhere on a card but its menu button opens the program.
    if (event->type() == QEvent::MouseButtonRelease
        && watched->objectName().startsWith(QLatin1String("printer_proj_"))) {
        bool ok = false;
        const std::size_t index = watched->objectName().mid(13).toULongLong(&ok);
        if (ok && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QTimer::singleShot(0, this, [self = QPointer<PrinterProjectsScreen>(this), index] {
                if (self)
                    self->openProgram(index);
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PrinterProjectsScreen::openProgram(std::size_t index)
{
    if (!m_programs || index >= m_programs->size())
        return;
    const SavedPrinterProgram program = (*m_programs)[index];
    if (m_args.loadProgram)
        m_args.loadProgram(program.code, program.name);
    if (m_args.closeIfPossible)
        m_args.closeIfPossible();
}

void PrinterProjectsScreen::exportProgram(std::size_t index)
{
    if (!m_programs || index >= m_programs->size())
        return;
    const SavedPrinterProgram program = (*m_programs)[index];
    QString fileName = printerProgramFileName(program.name);
    fileName.chop(5);
    fileName += QStringLiteral(".gcode");
    const auto failed = [this](const QString& error) {
        say(tr(QStringLiteral("stampante.importFailed")) + QStringLiteral(": ") + error, true);
    };
    // The desktop's share sheet: the file in the private temporary folder,
    // then a copy where the user chooses.
    QString error;
    const QString shared = ui::writeShareFile(m_services.folders, fileName, program.code, &error);
    if (shared.isEmpty()) {
        failed(error);
        return;
    }
    QPointer<PrinterProjectsScreen> self(this);
    const QString title = tr(QStringLiteral("stampante.pj_export"));
    const QString target = m_args.saveFile ? m_args.saveFile(this, title, fileName)
                                           : QFileDialog::getSaveFileName(this, title, fileName);
    if (!self || target.isEmpty())
        return;
    if (!core::writeFileAtomic(target, program.code.toUtf8(), &error))
        failed(error);
}

void PrinterProjectsScreen::deleteProgram(std::size_t index)
{
    if (!m_programs || index >= m_programs->size())
        return;
    const SavedPrinterProgram program = (*m_programs)[index];
    const QString title = tr(QStringLiteral("stampante.pj_delete"));
    const QString text
        = tr(QStringLiteral("stampante.pj_deleteConfirm"), {{QStringLiteral("name"), program.name}});
    QPointer<PrinterProjectsScreen> self(this);
    bool yes = false;
    if (m_args.confirmDelete) {
        yes = m_args.confirmDelete(this, title, text);
    } else {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
        box.addButton(tr(QStringLiteral("stampante.cancel")), QMessageBox::RejectRole);
        auto* remove = box.addButton(title, QMessageBox::DestructiveRole);
        remove->setStyleSheet(QStringLiteral("color: #c62828;"));
        box.exec();
        yes = box.clickedButton() == remove;
    }
    if (!yes || !self)
        return;
    const bool removed = m_args.storage->remove(program);
    reload();
    if (removed)
        say(tr(QStringLiteral("stampante.pj_deleted"), {{QStringLiteral("name"), program.name}}), false);
    else
        say(tr(QStringLiteral("stampante.pj_deleteFailed"), {{QStringLiteral("name"), program.name}}), true);
}

void PrinterProjectsScreen::saveCurrentProgram()
{
    const QString text = m_args.currentProgramText ? m_args.currentProgramText() : QString();
    if (text.trimmed().isEmpty()) {
        say(tr(QStringLiteral("stampante.noProgram")), true);
        return;
    }
    QPointer<PrinterProjectsScreen> self(this);
    std::optional<QString> name;
    if (m_args.askProgramName) {
        name = m_args.askProgramName(this);
    } else {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, tr(QStringLiteral("stampante.saveProgram")),
                                                    tr(QStringLiteral("stampante.pj_namePrompt")),
                                                    QLineEdit::Normal, {}, &ok);
        if (ok)
            name = typed;
    }
    if (!self || !name || name->trimmed().isEmpty())
        return;
    // A failed write (a full disk, a name the system refuses) is said here,
    // never let out of the button's slot.
    try {
        m_args.storage->save(*name, text);
    } catch (const std::exception& e) {
        say(tr(QStringLiteral("stampante.pj_saveFailed")) + QStringLiteral(": ")
                + QString::fromUtf8(e.what()),
            true);
        return;
    }
    reload();
}

std::optional<QByteArray> PrinterProjectsScreen::readForImport(const QString& path) const
{
    if (path.isEmpty())
        return std::nullopt;
    QString error;
    auto bytes = readBytes(path, &error);
    if (!bytes)
        say(tr(QStringLiteral("stampante.importFailed")) + QStringLiteral(": ") + error, true);
    return bytes;
}

void PrinterProjectsScreen::importGcodeFromPicker()
{
    const QString path
        = m_args.pickGcodeFile
              ? m_args.pickGcodeFile(this)
              : QFileDialog::getOpenFileName(this, tr(QStringLiteral("stampante.importGcode")), {},
                                             QStringLiteral("G-code (*.gcode *.gco *.g *.nc *.txt)"));
    const auto bytes = readForImport(path);
    if (!bytes)
        return;
    if (m_args.loadProgram)
        m_args.loadProgram(QString::fromUtf8(*bytes), gcodeProgramName(path));
    if (m_args.closeIfPossible)
        m_args.closeIfPossible();
}

void PrinterProjectsScreen::importMeshFromPicker()
{
    std::optional<PickedMeshFile> picked;
    if (m_args.pickMeshFile) {
        picked = m_args.pickMeshFile(this);
    } else {
        const QString path
            = QFileDialog::getOpenFileName(this, tr(QStringLiteral("stampante.importMesh")), {},
                                           QStringLiteral("STL / 3MF (*.stl *.STL *.3mf *.3MF)"));
        const auto bytes = readForImport(path);
        if (!bytes)
            return;
        picked = PickedMeshFile{QFileInfo(path).fileName(), *bytes};
    }
    if (picked)
        importMesh(picked->fileName, std::move(picked->bytes));
}

void PrinterProjectsScreen::importExample()
{
    if (!m_args.chooseExample)
        return;
    if (auto picked = m_args.chooseExample(this))
        importMesh(picked->fileName, std::move(picked->bytes));
}

void PrinterProjectsScreen::importMesh(const QString& fileName, QByteArray bytes)
{
    m_services.breadcrumb(QStringLiteral("mesh.import"));
    startMeshParseJob(*m_jobs, this, fileName, std::move(bytes), [this, fileName](MeshParseOutcome out) {
        if (!out.ok()) {
            m_services.breadcrumb(QStringLiteral("slicer.failed"));
            say(tr(QStringLiteral("stampante.importFailed")) + QStringLiteral(": ")
                    + QString::fromStdString(out.error),
                true);
            return;
        }
        SlicerDialogArgs slicer;
        slicer.mesh = std::move(*out.mesh);
        slicer.modelName = meshModelName(fileName);
        slicer.onProgram = m_args.loadProgram;
        slicer.storage = m_args.storage.get();
        slicer.notify = m_args.notify;
        QPointer<PrinterProjectsScreen> self(this);
        auto done = [self](bool loaded) {
            if (!loaded || !self)
                return;
            self->reload();
            if (self->m_args.closeIfPossible)
                self->m_args.closeIfPossible();
        };
        if (m_args.openSlicer)
            m_args.openSlicer(this, std::move(slicer), std::move(done));
        else
            openSlicerDialog(this, m_services, std::move(slicer), std::move(done));
    });
}

projects::CloudPanelHost printerCloudHost(const PrinterProjectsArgs& args)
{
    projects::CloudPanelHost host;
    host.machineType = QStringLiteral("printer");
    host.allowProject = false;
    host.allowDrawing = false;
    host.defaultName = [] { return QString(); };
    host.getContent = [text = args.currentProgramText](const QString& kind,
                                                       std::function<void(std::optional<QString>)> done) {
        const QString code = text ? text() : QString();
        if (kind != QLatin1String("program") || code.trimmed().isEmpty())
            done(std::nullopt);
        else
            done(code);
    };
    host.onLoad = [load = args.loadProgram, close = args.closeIfPossible](const projects::CloudProject& item,
                                                                          const QString& text,
                                                                          std::function<void(bool)> done) {
        if (item.machineType != QLatin1String("printer") || item.kind != QLatin1String("program") || !load) {
            done(false);
            return;
        }
        load(text, item.name);
        // As an opened card does, the page makes way for the printer; the
        // panel's "loaded" notice goes first, while the panel is still there.
        done(true);
        if (close)
            close();
    };
    return host;
}

PrinterProjectsScreen* createPrinterProjectsScreen(QWidget* parent, const core::Services& services,
                                                   PrinterProjectsArgs args)
{
    return new PrinterProjectsScreen(services, std::move(args), parent);
}

}  // namespace dorvilex::printer
