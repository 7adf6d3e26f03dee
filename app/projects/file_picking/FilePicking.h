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

namespace dorvilex::projects {

// One chosen file: its size is 0 when it no longer exists; its content is
// there only when the caller asked for it.
struct PickedFile {
    QString path;
    QString name;
    qint64 size = 0;
    std::optional<QByteArray> content;
};

struct PickFilesOptions {
    std::optional<QString> title;  // none: the platform's own title
    std::optional<QString> startFolder;
    QStringList extensions;  // tidied by normalizeFileExtensions; none left: any file
    bool multiple = false;
    bool readContent = false;
};

// What the dialog is asked: the extensions already tidied (empty: any type).
struct OpenFileRequest {
    QWidget* parent = nullptr;
    std::optional<QString> title;
    std::optional<QString> startFolder;
    QStringList extensions;
    bool multiple = false;
};
// Its answer: the chosen paths (none or empty: cancelled), or why it could not be shown.
struct OpenFileAnswer {
    std::optional<QStringList> paths;
    std::optional<QString> error;
};
using OpenFileDialog = std::function<OpenFileAnswer(const OpenFileRequest&)>;

// Puts a dialog in place of the native one for as long as it lives (tests).
class ScopedOpenFileDialog {
public:
    explicit ScopedOpenFileDialog(OpenFileDialog dialog);
    ~ScopedOpenFileDialog();
    ScopedOpenFileDialog(const ScopedOpenFileDialog&) = delete;
    ScopedOpenFileDialog& operator=(const ScopedOpenFileDialog&) = delete;

private:
    OpenFileDialog m_previous;
};

// Each entry trimmed, lower case and without leading dots; empty ones and
// repeats left out, the first order kept.
QStringList normalizeFileExtensions(const QStringList& extensions);

// "selettore file (" + label + ", " + the extensions joined by "," (or
// "qualunque") + "): " + the error, reported as a warning without waiting.
void logFilePickerCall(core::CrashReporting* reporter, const QString& label, const QString& error,
                       const QStringList& extensions);

// The open-file dialog. None when the user cancelled, and when the dialog or
// reading a chosen file failed (then reported under the label "pick").
std::optional<std::vector<PickedFile>> pickFiles(QWidget* parent, const PickFilesOptions& options,
                                                 core::CrashReporting* reporter = nullptr);

}  // namespace dorvilex::projects
