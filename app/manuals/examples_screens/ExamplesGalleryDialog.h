#pragma once

#include "app/core/base/UiOnly.h"

#include "app/manuals/examples/ExampleFiles.h"

#include <QDialog>

#include <optional>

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

}  // namespace dorvilex::manuals
