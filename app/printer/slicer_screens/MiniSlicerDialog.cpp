/*
 * Lets the user set up a slicing run, runs it on a worker and hands the accepted program to the
 * application. The constructor builds the widgets and fills them from the stored settings; after
 * that the handlers change the state members and call refresh(), which derives texts and enabled
 * states from them. Parsing and slicing share one job runner and exclude each other through
 * m_parsing and m_slicing. A finished run leaves its result in m_result, which turns the Slice
 * button into Load. The free functions at the end open the dialog and, once it closes with a
 * result, save, remember and load the program.
 */
#include "app/printer/slicer_screens/MiniSlicerDialog.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <string>
#include <utility>

#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/printer/mesh/MeshParseJob.h"
#include "app/printer/storage/PrinterProgramStorage.h"
#include "app/printer/storage/PrinterSettingsStore.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/JobProgressBar.h"
#include "app/ui/widgets/PlainTextLabel.h"

namespace dorvilex::printer {
namespace {

constexpr core::Milliseconds kNoticeDuration{4000};

// What a slicing run hands back to the dialog.
struct SliceOutcome {
    // At most one of the three is filled. All empty means the run was cancelled, and the dialog
    // goes back to its settings without an error.
    std::optional<SliceResult> result;
    std::string errorCode;  // a SlicerException's code
    std::string failure;  // any other failure's text
};

struct FieldRow {
    const char* labelKey;
    const char* objectName;
};
// The order is a contract: the constructor, build(), retranslate() and runSettings() address the
// fields by these indexes, and index 6 must stay the scale, which refresh() reads for the size
// text.
constexpr std::array<FieldRow, 7> kFields{{
    {"stampante.slicer_layerHeight", "slicer_layer"},
    {"stampante.slicer_perimeters", "slicer_perimeters"},
    {"stampante.slicer_infill", "slicer_infill"},
    {"stampante.slicer_topBottom", "slicer_topBottom"},
    {"stampante.slicer_nozzleTemp", "slicer_nozzleTemp"},
    {"stampante.slicer_bedTemp", "slicer_bedTemp"},
    {"stampante.slicer_scale", "slicer_scale"},
}};

// Returns the error text if the file can't be opened, leaving `bytes` as it was, and an empty
// string otherwise.
QString fromFile(const QString& path, QByteArray* bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    *bytes = f.readAll();
    return {};
}

}  // namespace

MiniSlicerDialog::MiniSlicerDialog(const core::Services& services, SlicerDialogArgs args, QWidget* parent)
    : QDialog(parent),
      m_services(services),
      m_args(std::move(args)),
      m_mesh(std::move(m_args.mesh)),
      m_modelName(m_args.modelName),
      m_jobs(std::make_unique<core::Jobs>(services.scheduler, 1))
{
    // A moved-from container has no guaranteed content; clearing it leaves m_mesh as the one place
    // that holds the model.
    m_args.mesh.clear();
    setObjectName(QStringLiteral("mini_slicer_dialog"));
    setModal(true);
    build();
    retranslate();
    const SlicerSettings stored = loadPrinterSettings(services).slicer;
    const SlicerFieldTexts start = slicerFieldTexts(stored);
    const std::array<QString, 7> texts{start.layerHeight, start.perimeters, start.infill, start.topBottom,
                                       start.nozzleTemp,  start.bedTemp,    start.scale};
    // Filling index 6 fires textChanged and with it refresh(), so build() must have created the
    // labels, buttons and radio buttons before this loop.
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_fields[i]->setText(texts[i]);
    (stored.tool == 1 ? m_t1 : m_t0)->setChecked(true);
    // Needed even after the loop, because QLineEdit sends no textChanged when the new text equals
    // the old one.
    refresh();
}

MiniSlicerDialog::~MiniSlicerDialog()
{
    // The run stops at its next layer; the jobs' end waits for it.
    if (m_cancel)
        m_cancel->store(true);
    // Has to follow the store above: with the flag still down, this wait could last for the whole
    // slicing run.
    m_jobs.reset();
}

// Hides QObject::tr(), so keys are looked up in the application's own texts and not in Qt's
// translation contexts.
QString MiniSlicerDialog::tr(const QString& key) const { return m_services.tr(key); }

QString MiniSlicerDialog::isolated(const QString& text) const
{
    // "2 h 15 min" and "20.0 × 10.0 mm" read left to right inside Arabic text:
    // isolated, so the neutral blanks and signs around them keep their place too
    // (an embedding lets "×" and the unit swap sides with the Arabic words).
    if (layoutDirection() != Qt::RightToLeft)
        return text;
    // U+2066 opens a left-to-right isolate and U+2069 closes it; without the closing sign the
    // isolate would run on to the end of the paragraph.
    return QChar(0x2066) + text + QChar(0x2069);
}

// Creates the widgets and their connections but leaves the translated texts to retranslate() and
// refresh(). It runs once, before either of them.
void MiniSlicerDialog::build()
{
    setMinimumWidth(520);
    resize(560, 540);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    m_title = new QLabel(body);
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_title->setFont(big);
    column->addWidget(m_title);

    auto* modelRow = new QHBoxLayout;
    m_model = new QLabel(body);
    m_model->setTextFormat(Qt::PlainText);
    QFont bold = m_model->font();
    bold.setBold(true);
    m_model->setFont(bold);
    m_pick = new QPushButton(body);
    m_pick->setObjectName(QStringLiteral("slicer_pick"));
    connect(m_pick, &QPushButton::clicked, this, &MiniSlicerDialog::chooseModel);
    modelRow->addWidget(m_model, 1);
    modelRow->addWidget(m_pick);
    column->addLayout(modelRow);

    m_info = new QLabel(body);
    m_info->setTextFormat(Qt::PlainText);
    QFont small = m_info->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_info->setFont(small);
    column->addWidget(m_info);

    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        m_labels[i] = new QLabel(body);
        m_fields[i] = new QLineEdit(body);
        m_fields[i]->setObjectName(QString::fromLatin1(kFields[i].objectName));
        m_fields[i]->setFixedWidth(150);
        m_labels[i]->setBuddy(m_fields[i]);
        auto* cell = new QVBoxLayout;
        cell->addWidget(m_labels[i]);
        cell->addWidget(m_fields[i]);
        // Three cells to a row: index 4 lands in row 1, column 1, and index 6 alone in row 2,
        // column 0. The extruder choice takes the free cell beside it, so an eighth field would
        // collide with it.
        grid->addLayout(cell, int(i) / 3, int(i) % 3);
        // Only the scale changes something shown before slicing, the model size in the info line.
        // The other fields are read when a run starts.
        if (i == 6)
            connect(m_fields[i], &QLineEdit::textChanged, this, &MiniSlicerDialog::refresh);
    }
    auto* toolCell = new QVBoxLayout;
    m_extruderLabel = new QLabel(body);
    auto* toolRow = new QHBoxLayout;
    m_t0 = new QRadioButton(QStringLiteral("T0"), body);
    m_t1 = new QRadioButton(QStringLiteral("T1"), body);
    m_t0->setObjectName(QStringLiteral("slicer_t0"));
    m_t1->setObjectName(QStringLiteral("slicer_t1"));
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    m_tools->addButton(m_t0, 0);
    m_tools->addButton(m_t1, 1);
    toolRow->addWidget(m_t0);
    toolRow->addWidget(m_t1);
    toolCell->addWidget(m_extruderLabel);
    toolCell->addLayout(toolRow);
    grid->addLayout(toolCell, 2, 1);
    column->addLayout(grid);

    m_progress = new ui::JobProgressBar(body);
    m_progress->setObjectName(QStringLiteral("slicer_progress"));
    m_progress->hide();
    column->addWidget(m_progress);

    m_errorLabel = ui::wrappedPlainLabel(QStringLiteral("slicer_error"), body);
    column->addWidget(m_errorLabel);
    m_summary = ui::wrappedPlainLabel(QStringLiteral("slicer_summary"), body);
    column->addWidget(m_summary);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("slicer_cancel"));
    // This button only closes the dialog and is disabled during a job; a running job is cancelled
    // through the progress bar.
    connect(m_cancelButton, &QPushButton::clicked, this, &MiniSlicerDialog::reject);
    m_action = new QPushButton(this);
    m_action->setDefault(true);
    // One button for two steps: slice() starts a run, or accepts the dialog when a result is
    // already there.
    connect(m_action, &QPushButton::clicked, this, &MiniSlicerDialog::slice);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_action);
    // The buttons sit in the outer layout, below the scroll area, so they stay visible when the
    // window is too low for the fields.
    outer->addLayout(buttons);

    // A window of its own: the theme of the view it opens over, now and at
    // every switch; the page, ink, fields, the extruder choice and the red
    // and green of the outcome set on it outright, as a palette alone does
    // not reach a top-level dialog's rows.
    ui::followTheme(this, [](bool dark) {
        // The error and summary colours are chosen by object name, so the names given to those two
        // labels above must match the selectors here. Both get lighter shades on the dark theme.
        const ui::ThemeColors& c = ui::themeColors(dark);
        return QStringLiteral(
                   "QDialog, QScrollArea > QWidget > QWidget { background: %1; }"
                   " QLabel, QRadioButton { color: %2; }"
                   " QLineEdit { background: %3; color: %2; }"
                   " QRadioButton::indicator { width: 14px; height: 14px; border-radius: 8px;"
                   " border: 1px solid %4; background: %3; }"
                   " QRadioButton::indicator:checked { border-color: %5; background: qradialgradient("
                   "cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %5, stop: 0.55 %5,"
                   " stop: 0.6 %3, stop: 1 %3); }"
                   " QLabel#slicer_error { color: %6; } QLabel#slicer_summary { color: %7; }")
            .arg(c.pageBackground.name(), c.onSurface.name(), c.surface.name(), c.secondary.name(),
                 c.primary.name(), dark ? QStringLiteral("#ff8a80") : QStringLiteral("#c62828"),
                 dark ? QStringLiteral("#69f0ae") : QStringLiteral("#2e7d32"));
    });
}

// Sets only the texts that don't depend on state. The model line, the info line and the action
// button's text belong to refresh().
void MiniSlicerDialog::retranslate()
{
    setWindowTitle(tr(QStringLiteral("stampante.slicer_title")));
    m_title->setText(tr(QStringLiteral("stampante.slicer_title")));
    m_pick->setText(tr(QStringLiteral("stampante.slicer_pick")));
    for (std::size_t i = 0; i < kFields.size(); ++i)
        m_labels[i]->setText(tr(QString::fromLatin1(kFields[i].labelKey)));
    m_extruderLabel->setText(tr(QStringLiteral("stampante.slicer_extruder")));
    m_cancelButton->setText(tr(QStringLiteral("stampante.cancel")));
}

// Brings the widgets in line with the state members. It changes none of that state, so it can be
// called at any time after build(), and must be called after each change to the mesh, the error,
// the result or the busy flags.
void MiniSlicerDialog::refresh()
{
    const bool busy = m_slicing || m_parsing;
    // The "no model" text needs both name and mesh to be empty; a mesh handed over without a name
    // shows an empty name instead.
    m_model->setText(tr(QStringLiteral("stampante.slicer_model")) + QStringLiteral(": ")
                     + (m_modelName.isEmpty() && m_mesh.empty()
                            ? tr(QStringLiteral("stampante.slicer_noModel"))
                            : m_modelName));
    // The mesh is a flat list with nine numbers per triangle, three corners of x, y and z: 108
    // values are 12 triangles.
    m_info->setText(QString::number(m_mesh.size() / 9) + QLatin1Char(' ')
                    + tr(QStringLiteral("stampante.slicer_triangles")) + QStringLiteral(" · ")
                    + tr(QStringLiteral("stampante.slicer_size")) + QLatin1Char(' ')
                    + isolated(slicerSizeText(meshBounds(m_mesh), m_fields[6]->text())));
    for (QLineEdit* f : m_fields)
        f->setEnabled(!busy);
    m_t0->setEnabled(!busy);
    m_t1->setEnabled(!busy);
    // With a result present the model can't be replaced, so the program to be loaded keeps the
    // name of the mesh it was cut from.
    m_pick->setEnabled(!busy && !m_result);
    m_cancelButton->setEnabled(!busy);
    if (m_result) {
        // The object name changes together with the button's role, so a lookup by name finds the
        // button only in the state it expects.
        m_action->setObjectName(QStringLiteral("slicer_ok"));
        m_action->setText(tr(QStringLiteral("stampante.slicer_load")));
        m_action->setEnabled(true);
    } else {
        m_action->setObjectName(QStringLiteral("slicer_slice"));
        m_action->setText(tr(QStringLiteral("stampante.slicer_slice")));
        m_action->setEnabled(!busy && !m_mesh.empty());
    }
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_summary->setText(summaryText());
    m_summary->setVisible(m_result.has_value());
}

QString MiniSlicerDialog::errorText() const { return m_error; }

// Empty without a result. Filament is counted in millimetres and shown in metres: 2744 mm reads
// 2.74 m.
QString MiniSlicerDialog::summaryText() const
{
    if (!m_result)
        return {};
    const SliceResult& r = *m_result;
    return QString::number(r.layers) + QLatin1Char(' ') + tr(QStringLiteral("stampante.slicer_layers"))
           + QStringLiteral(" · ") + QString::number(r.lines) + QLatin1Char(' ')
           + tr(QStringLiteral("stampante.linesWord")) + QStringLiteral(" · ")
           + QString::fromStdString(core::formatFixed(r.filamentMm / 1000.0, 2)) + QStringLiteral(" m ")
           + tr(QStringLiteral("stampante.slicer_filament")) + QStringLiteral(" · ")
           + tr(QStringLiteral("stampante.slicer_time")) + QLatin1Char(' ')
           + isolated(slicerTimeText(r.seconds));
}

// Reads the widgets at the moment of the call, so it belongs on the UI thread. slice() uses it for
// the run, and openSlicerDialog() calls it again for the settings to keep.
SlicerSettings MiniSlicerDialog::runSettings() const
{
    const SlicerFieldTexts f{m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text(),
                             m_fields[3]->text(), m_fields[4]->text(), m_fields[5]->text(),
                             m_fields[6]->text()};
    return slicerSettingsFromFields(f, m_t1->isChecked() ? 1 : 0);
}

void MiniSlicerDialog::slice()
{
    if (m_result) {
        accept();
        return;
    }
    // A disabled button stops clicks but not direct calls to this public method, so the conditions
    // are checked here as well.
    if (m_slicing || m_parsing || m_mesh.empty())
        return;
    m_slicing = true;
    m_error.clear();
    m_result.reset();
    refresh();

    // The job gets its own copy of mesh, settings and name: the worker never reads the dialog's
    // members, and the mesh stays here for another run if this one fails or is cancelled.
    SliceJob job{m_mesh, runSettings().toJson(), m_modelName.toStdString()};
    // A new flag for each run, shared by the dialog, the worker and the cancel handler. Raising
    // the flag of an old run can't stop a later one, and the worker's copy stays valid on its own.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    m_cancel = flag;
    // Translated here: the worker only puts the numbers in.
    const QString layerText = tr(QStringLiteral("stampante.slicer_progress"));
    // Runs on the worker, so it captures values only and not `this`; widgets may be touched only
    // on the UI thread.
    auto work = [job = std::move(job), flag, layerText](core::JobControl& control) {
        SliceOutcome out;
        try {
            out.result = runSliceJob(job, flag.get(), [&](int done, int layers) {
                // A cancel made through the job control is passed on to the slicer's own flag
                // here, at a progress report.
                if (control.cancelled())
                    flag->store(true);
                QString text = layerText;
                text.replace(QStringLiteral("{done}"), QString::number(done))
                    .replace(QStringLiteral("{layers}"), QString::number(layers));
                // The divisor is at least 1, so a report with 0 layers doesn't divide by zero. 30
                // of 120 layers gives 0.25.
                control.report(double(done) / std::max(1, layers), text.toStdString());
            });
        } catch (const SlicerException& e) {
            out.errorCode = e.code();
        } catch (const SliceCancelled&) {
        } catch (const std::bad_alloc&) {
            // std::bad_alloc derives from std::exception, so its handler must stand before the
            // general one, which would otherwise catch it and show the library's text.
            out.failure = "memoria esaurita";
        } catch (const std::exception& e) {
            out.failure = e.what();
        }
        return out;
    };
    const auto id = m_jobs->start<SliceOutcome>(
        this, std::move(work), m_progress->callbacks<SliceOutcome>([this](SliceOutcome out) {
            // Result first, then a known code, then free text. Only "tooBig" has a message of its
            // own; any other code is shown as the "empty" one. With nothing filled in, the run
            // ends without a message.
            if (out.result)
                finishSlice(std::move(out.result), {});
            else if (!out.errorCode.empty())
                finishSlice(std::nullopt,
                            tr(out.errorCode == "tooBig" ? QStringLiteral("stampante.slicer_tooBig")
                                                         : QStringLiteral("stampante.slicer_empty")));
            else if (!out.failure.empty())
                finishSlice(std::nullopt, tr(QStringLiteral("stampante.slicer_failed")) + QStringLiteral(": ")
                                              + QString::fromStdString(out.failure));
            else
                finishSlice(std::nullopt, {});
        }));
    // This handler raises the flag and frees the dialog at once, without waiting for the worker to
    // reach a point where it stops.
    m_progress->track(*m_jobs, id, [this, flag] {
        flag->store(true);
        finishSlice(std::nullopt, {});
    });
}

// Ends a run, whichever way it went: with a result, with an error, or with neither after a cancel.
// The members are set before refresh(), which reads them to show Load, the error or Slice again.
void MiniSlicerDialog::finishSlice(std::optional<SliceResult> result, QString error)
{
    m_slicing = false;
    m_result = std::move(result);
    m_error = std::move(error);
    refresh();
}

void MiniSlicerDialog::chooseModel()
{
    if (m_slicing || m_parsing || m_result)
        return;
    std::optional<PickedMeshFile> picked;
    if (m_args.pickMeshFile) {
        // An empty answer means nothing was picked, and the current model stays as it is.
        picked = m_args.pickMeshFile(this);
    } else {
        const QString path
            = QFileDialog::getOpenFileName(this, tr(QStringLiteral("stampante.slicer_pick")), {},
                                           QStringLiteral("STL / 3MF (*.stl *.STL *.3mf *.3MF)"));
        if (path.isEmpty())
            return;
        PickedMeshFile file{QFileInfo(path).fileName(), {}};
        // A file that can't be opened only sets the error line; mesh and name remain those of the
        // previous model.
        if (const QString error = fromFile(path, &file.bytes); !error.isEmpty()) {
            m_error = tr(QStringLiteral("stampante.importFailed")) + QStringLiteral(": ") + error;
            refresh();
            return;
        }
        picked = std::move(file);
    }
    if (picked)
        loadMeshFile(picked->fileName, std::move(picked->bytes));
}

void MiniSlicerDialog::loadMeshFile(const QString& fileName, QByteArray bytes)
{
    // Checked again although chooseModel() did so: this method is public, and events keep running
    // while the file dialog is open.
    if (m_slicing || m_parsing || m_result)
        return;
    m_services.breadcrumb(QStringLiteral("mesh.import"));
    // Set before refresh(), so the fields and buttons are already locked when the parse starts.
    m_parsing = true;
    m_error.clear();
    refresh();
    const auto id = startMeshParseJob(
        *m_jobs, this, fileName, std::move(bytes),
        [this, fileName](MeshParseOutcome out) {
            m_progress->finish();
            m_parsing = false;
            // Mesh and name change together and only on success. After a failed parse the earlier
            // model can still be sliced, with the error shown beside it.
            if (out.ok()) {
                m_mesh = std::move(*out.mesh);
                m_modelName = meshModelName(fileName);
            } else {
                m_services.breadcrumb(QStringLiteral("slicer.failed"));
                m_error = tr(QStringLiteral("stampante.importFailed")) + QStringLiteral(": ")
                          + QString::fromStdString(out.error);
            }
            refresh();
        },
        [bar = QPointer<ui::JobProgressBar>(m_progress)](const core::JobProgress& p) {
            // The bar is held through a QPointer, which turns null when the widget is deleted, so
            // a late report finds nothing to update.
            if (bar)
                bar->showProgress(p);
        });
    // A cancelled parse leaves the earlier model in place and shows no error, since m_error was
    // cleared at the start.
    m_progress->track(*m_jobs, id, [this] {
        m_parsing = false;
        refresh();
    });
}

// QDialog sends both Escape and the window's close button here. Returning early keeps the dialog
// open and its finished signal unsent until the job has ended.
void MiniSlicerDialog::reject()
{
    if (m_slicing || m_parsing)
        return;
    QDialog::reject();
}

MiniSlicerDialog* openSlicerDialog(QWidget* parent, const core::Services& services, SlicerDialogArgs args,
                                   std::function<void(bool loaded)> finished)
{
    services.breadcrumb(QStringLiteral("slicer.start"));
    // These copies must be taken before `args` is moved into the dialog below; the handler needs
    // them after the dialog has closed.
    auto onProgram = args.onProgram;
    auto* storage = args.storage;
    auto notify = args.notify;
    auto* dialog = new MiniSlicerDialog(services, std::move(args), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QWidget> caller(parent);
    // A null QPointer alone can't tell a destroyed parent from a call made without one. Only the
    // first case counts as gone; without a parent the program is still loaded.
    const bool hadCaller = parent != nullptr;
    const auto say = [notify, caller](const QString& message, bool failure) {
        if (notify)
            notify(message, failure);
        else if (caller)
            ui::showTopToast(caller, message, std::nullopt,
                             failure ? core::MessageKind::error : core::MessageKind::success,
                             kNoticeDuration);
    };
    // `services` is captured by reference and so must outlive the dialog. The rest is copied,
    // because this function has returned by the time the signal comes.
    QObject::connect(dialog, &QDialog::finished, dialog, [=, &services](int code) {
        const bool gone = hadCaller && !caller;
        if (code != QDialog::Accepted || !dialog->result() || gone) {
            services.breadcrumb(QStringLiteral("slicer.failed"));
            if (finished)
                finished(false);
            return;
        }
        services.breadcrumb(QStringLiteral("slicer.done"));
        const SliceResult& result = *dialog->result();
        const QString gcode = QString::fromStdString(result.gcode);
        const QString name = dialog->modelName();
        QString saveError;
        if (storage) {
            // A failed save is caught and only remembered: the settings are still kept and the
            // program still loaded, and the notice at the end tells of the failure.
            try {
                storage->save(name, gcode);
            } catch (const std::exception& e) {
                saveError = QString::fromUtf8(e.what());
                services.debugLog("sliceMeshIntoMachine: salvataggio di \"" + name.toStdString()
                                  + "\" fallito: " + e.what());
            }
        }
        // Loaded afresh, so that only the slicer part is replaced and the other printer settings
        // are written back as they are now.
        PrinterSettingsValue kept = loadPrinterSettings(services);
        kept.slicer = dialog->runSettings();
        kept.slicer.scalePct = 100.0;  // the scale belongs to one model, not to the next
        savePrinterSettings(services, kept);
        if (onProgram)
            onProgram(gcode, name);
        if (saveError.isEmpty())
            say(services.tr(QStringLiteral("stampante.slicer_done")), false);
        else
            say(services.tr(QStringLiteral("stampante.slicer_saveFailed")) + QStringLiteral(": ") + saveError,
                true);
        if (finished)
            finished(true);
    });
    // open() returns at once; the handler above runs later, when the dialog finishes.
    dialog->open();
    return dialog;
}

bool sliceMeshIntoMachine(QWidget* parent, const core::Services& services, SlicerDialogArgs args)
{
    bool loaded = false;
    // The lambda refers to the local `loaded`, which is valid because exec() below doesn't return
    // before the dialog has finished.
    MiniSlicerDialog* dialog
        = openSlicerDialog(parent, services, std::move(args), [&](bool ok) { loaded = ok; });
    // Has to be off before exec(), which would otherwise delete the dialog itself on return and
    // make the delete below a second one.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->exec();
    delete dialog;
    return loaded;
}

}  // namespace dorvilex::printer
