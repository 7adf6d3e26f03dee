#include "app/reference/screens/ImageFileDialog.h"

#include "app/projects/file_picking/FilePicking.h"

#include <QFile>
#include <QFileDialog>
#include <QImageReader>

namespace dorvilex::reference::screens {

namespace {

std::optional<QStringList> nativeDialog(QWidget* parent, const QString& title, const QString& filter,
                                        bool multiple)
{
    if (multiple) {
        const QStringList paths = QFileDialog::getOpenFileNames(parent, title, {}, filter);
        return paths.isEmpty() ? std::nullopt : std::optional<QStringList>(paths);
    }
    const QString path = QFileDialog::getOpenFileName(parent, title, {}, filter);
    return path.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{path});
}

OpenDialog& dialogSlot()
{
    static OpenDialog dialog;
    return dialog;
}

}  // namespace

void setOpenDialog(OpenDialog dialog) { dialogSlot() = std::move(dialog); }

void logFilePickerCall(core::CrashReporting* reporter, const QString& operation, const QString& result,
                       const QStringList& extensions)
{
    projects::logFilePickerCall(reporter, operation, result, extensions);
}

std::optional<PickedFiles> pickImageFiles(QWidget* parent, bool multiple, const std::optional<QString>& title,
                                          bool withData, core::CrashReporting* reporter)
{
    auto failed = [&](const QString& error) -> std::optional<PickedFiles> {
        logFilePickerCall(reporter, QStringLiteral("pickImage"), error);
        return std::nullopt;
    };
    const QString filter = QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)");
    const OpenDialog& dialog = dialogSlot();
    const std::optional<QStringList> paths
        = dialog ? dialog(parent, title.value_or(QString()), filter, multiple)
                 : nativeDialog(parent, title.value_or(QString()), filter, multiple);
    if (!paths || paths->isEmpty())
        return std::nullopt;
    PickedFiles picked;
    for (const QString& path : *paths) {
        // The filter is only a hint to the dialog: a typed name can pick any file.
        QImageReader reader(path);
        if (!reader.canRead())
            return failed(QStringLiteral("non è un'immagine: ") + path);
        PickedFile file{path, std::nullopt};
        if (withData) {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                return failed(in.errorString() + QStringLiteral(": ") + path);
            file.bytes = in.readAll();
        }
        picked.files.push_back(std::move(file));
        if (!multiple)
            break;
    }
    return picked;
}

}  // namespace dorvilex::reference::screens
