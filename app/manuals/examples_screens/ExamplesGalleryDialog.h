#pragma once

#include "app/core/base/UiOnly.h"

#include "app/manuals/examples/ExampleFiles.h"

#include <QDialog>

#include <functional>
#include <optional>

namespace dorvilex::viewer {
class AssetBundle;
}

namespace dorvilex::manuals {

// The three example parts of one machine; a row closes the dialog with its file.
class ExamplesGalleryDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExamplesGalleryDialog(ExampleMachine machine, QWidget* parent = nullptr);
    const std::optional<ExampleFile>& picked() const { return m_picked; }
    void pick(const ExampleFile& file);

    // Shows the dialog modally; the picked file, or none when it was closed.
    static std::optional<ExampleFile> choose(ExampleMachine machine, QWidget* parent);

private:
    std::optional<ExampleFile> m_picked;
};

// The lathe with a picked part: its STEP import reads the file the user would
// have chosen, so the part is copied into the Documents folder first (an
// edited copy is kept). Without a copy, the message says why.
struct LathePartHandoff {
    bool ok = false;
    QString path;
    QString message;
};
LathePartHandoff handOverLathePart(const ExampleFile& file, const viewer::AssetBundle& assets);

// The lathe's gallery over `over`; a pick is copied and its path given to
// `importStep`, a copy that fails gives its message to `notify`. Closed
// without a pick: nothing.
void openLatheExampleParts(QWidget* over, const viewer::AssetBundle& assets,
                           const std::function<void(const QString& path)>& importStep,
                           const std::function<void(const QString& message)>& notify);

}  // namespace dorvilex::manuals
