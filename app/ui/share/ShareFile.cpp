/*
 * Writes generated text into a private "share" folder and then offers to save a copy elsewhere.
 * shareTextFile first calls writeShareFile, then asks for a target and copies the private file's
 * bytes there. Failures travel back as text and end in a toast, while a cancelled dialog just
 * returns false.
 */
#include "app/ui/share/ShareFile.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Folders.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/TopToast.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace dorvilex::shell {

QString writeShareFile(const core::Folders& folders, const QString& fileName, const QString& text,
                       QString* error)
{
    // Fills `error` only when the caller passed one; the empty string it returns is the failure
    // signal.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    // Only a plain name: the file stays inside the private folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return fail(QStringLiteral("invalid file name"));
    // An empty path would make QDir mean the current directory.
    if (folders.temporary.isEmpty())
        return fail(QStringLiteral("no temporary folder"));
    const QString folder = QDir(folders.temporary).filePath(QStringLiteral("share"));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create ") + folder);
    // Set on each call, so a folder that already existed is narrowed to its owner too.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = QDir(folder).filePath(fileName);
    QString why;
    if (!core::writeFileAtomic(path, text.toUtf8(), &why))
        return fail(why);
    return path;
}

bool shareTextFile(QWidget* view, const core::Folders& folders, const ShareRequest& request)
{
    // The dialog can run its own event loop, in which `view` may be destroyed. QPointer then turns
    // null and report() skips the toast.
    QPointer<QWidget> guard = view;
    auto report = [guard](const QString& why) {
        if (guard && guard->isVisible())
            showTopToast(guard, core::tr(QStringLiteral("fresa.gd_shareError"), {{"e", why}}), 0xFFF44336,
                         std::nullopt, core::Milliseconds(4000));
        return false;
    };
    QString error;
    const QString written = writeShareFile(folders, request.fileName, request.text, &error);
    if (written.isEmpty())
        return report(error);
    // A caller's saveFile replaces the Qt dialog, which lets tests answer without a window.
    auto dialog
        = request.saveFile ? request.saveFile : [](QWidget* p, const QString& title, const QString& name) {
              return QFileDialog::getSaveFileName(p, title, name);
          };
    const QString chosen = dialog(view, core::tr(QStringLiteral("fresa.gd_shareSubject")), request.fileName);
    // The private file written above stays in place after a cancel.
    if (chosen.isEmpty())
        return false;
    QFile source(written);
    if (!source.open(QIODevice::ReadOnly))
        return report(source.errorString());
    if (!core::writeFileAtomic(chosen, source.readAll(), &error))
        return report(error);
    return true;
}

}  // namespace dorvilex::shell
