#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <functional>

class QWidget;

namespace dorvilex::core {
struct Folders;
}

namespace dorvilex::shell {

// Writes `text` as `fileName` into the user's private temporary folder and
// answers the file's path; empty with `error` set when it cannot.
QString writeShareFile(const core::Folders& folders, const QString& fileName, const QString& text,
                       QString* error = nullptr);

// The desktop has no share sheet: sharing a generated file offers to save a
// copy where the user chooses. A failure shows "fresa.gd_shareError" for 4 s
// while `view` is still shown; a cancelled dialog changes nothing.
struct ShareRequest {
    QString fileName;  // "programma.nc"
    QString text;
    // The save-file dialog: the chosen path, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& suggested)> saveFile;
};
// True when a copy was saved.
bool shareTextFile(QWidget* view, const core::Folders& folders, const ShareRequest& request);

}  // namespace dorvilex::shell
