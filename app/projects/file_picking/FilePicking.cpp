/*
 * Lets the user choose files and turns the chosen paths into records with name, size and, on
 * request, content. pickFiles tidies the extensions, then asks the dialog in a process-wide slot,
 * or the native one while that slot is empty. ScopedOpenFileDialog fills the slot for its
 * lifetime. Cancelling and failing both return none; only a failure also goes to the crash
 * reporter.
 */
#include "app/projects/file_picking/FilePicking.h"

#include "app/core/crash/CrashReporting.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace dorvilex::projects {

namespace {

// Extensions "nc" and "txt" become the filter "*.nc *.txt"; with none the filter stays empty and
// files of any type can be chosen. This dialog never fills in the error.
OpenFileAnswer nativeDialog(const OpenFileRequest& request)
{
    QString filter;
    if (!request.extensions.isEmpty()) {
        QStringList patterns;
        for (const QString& e : request.extensions)
            patterns << QStringLiteral("*.") + e;
        filter = patterns.join(u' ');
    }
    const QString title = request.title.value_or(QString());
    const QString start = request.startFolder.value_or(QString());
    QStringList paths;
    if (request.multiple)
        paths = QFileDialog::getOpenFileNames(request.parent, title, start, filter);
    else if (const QString path = QFileDialog::getOpenFileName(request.parent, title, start, filter);
             !path.isEmpty())
        paths << path;
    // Qt signals a cancelled dialog by an empty result, which becomes none here.
    return {paths.isEmpty() ? std::nullopt : std::optional<QStringList>(paths), std::nullopt};
}

// Holds the dialog now in force; an empty function stands for the native one.
OpenFileDialog& dialogSlot()
{
    static OpenFileDialog dialog;
    return dialog;
}

}  // namespace

// The earlier dialog is moved out before the body stores the new one. Scopes can therefore nest,
// provided they end in reverse order.
ScopedOpenFileDialog::ScopedOpenFileDialog(OpenFileDialog dialog) : m_previous(std::move(dialogSlot()))
{
    dialogSlot() = std::move(dialog);
}

ScopedOpenFileDialog::~ScopedOpenFileDialog() { dialogSlot() = std::move(m_previous); }

QStringList normalizeFileExtensions(const QStringList& extensions)
{
    QStringList out;
    for (const QString& entry : extensions) {
        QString e = entry.trimmed().toLower();
        qsizetype dots = 0;
        // Trimming has to come first: " .NC" becomes ".nc" and then "nc". Only leading dots go, so
        // "tar.gz" stays whole.
        while (dots < e.size() && e[dots] == u'.')
            ++dots;
        e.remove(0, dots);
        if (!e.isEmpty() && !out.contains(e))
            out << e;
    }
    return out;
}

void logFilePickerCall(core::CrashReporting* reporter, const QString& label, const QString& error,
                       const QStringList& extensions)
{
    if (!reporter)
        return;
    reporter->reportWarning(QStringLiteral("selettore file (") + label + QStringLiteral(", ")
                            + (extensions.isEmpty() ? QStringLiteral("qualunque") : extensions.join(u','))
                            + QStringLiteral("): ") + error);
}

std::optional<std::vector<PickedFile>> pickFiles(QWidget* parent, const PickFilesOptions& options,
                                                 core::CrashReporting* reporter)
{
    const QStringList extensions = normalizeFileExtensions(options.extensions);
    // Ends the pick with a report. It uses the tidied extensions, so the warning shows what the
    // dialog was asked for.
    auto failed = [&](const QString& error) -> std::optional<std::vector<PickedFile>> {
        logFilePickerCall(reporter, QStringLiteral("pick"), error, extensions);
        return std::nullopt;
    };
    const OpenFileRequest request{parent, options.title, options.startFolder, extensions, options.multiple};
    const OpenFileDialog& dialog = dialogSlot();
    const OpenFileAnswer answer = dialog ? dialog(request) : nativeDialog(request);
    // An error wins over any paths in the same answer.
    if (answer.error)
        return failed(*answer.error);
    if (!answer.paths || answer.paths->isEmpty())
        return std::nullopt;
    std::vector<PickedFile> files;
    for (const QString& path : *answer.paths) {
        const QFileInfo info(path);
        PickedFile file{path, info.fileName(), info.exists() ? info.size() : 0, std::nullopt};
        if (options.readContent) {
            QFile in(path);
            // One unreadable file fails the whole pick, and the files read before it are dropped.
            if (!in.open(QIODevice::ReadOnly))
                return failed(in.errorString());
            file.content = in.readAll();
        }
        files.push_back(std::move(file));
        // A substitute dialog may return more paths than asked for; only the first one counts
        // then.
        if (!options.multiple)
            break;
    }
    return files;
}

}  // namespace dorvilex::projects
