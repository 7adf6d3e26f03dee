#pragma once

#include "app/core/base/UiOnly.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace dorvilex::core {
class CrashReporting;
}

namespace dorvilex::reference::screens {

// What an open-file dialog answers: the picked paths, and their bytes when asked for.
struct PickedFile {
    QString path;
    std::optional<QByteArray> bytes;
};
struct PickedFiles {
    std::vector<PickedFile> files;
};

// The platform's open dialog: the picked paths, or none when cancelled.
using OpenDialog = std::function<std::optional<QStringList>(QWidget* parent, const QString& title,
                                                            const QString& filter, bool multiple)>;
// The native dialog; tests put their own in place (empty restores it).
void setOpenDialog(OpenDialog dialog);

// "selettore file (" + operation + ", " + the extensions joined by "," (or
// "qualunque") + "): " + the result, reported as a warning.
void logFilePickerCall(core::CrashReporting* reporter, const QString& operation, const QString& result,
                       const QStringList& extensions = {});

// The open dialog for images (the title block's logo). Only files that are
// images are answered; a cancelled dialog and any error (a file that is no
// image or cannot be read) give none, the error reported as "pickImage".
std::optional<PickedFiles> pickImageFiles(QWidget* parent, bool multiple,
                                          const std::optional<QString>& title = std::nullopt,
                                          bool withData = false, core::CrashReporting* reporter = nullptr);

}  // namespace dorvilex::reference::screens
