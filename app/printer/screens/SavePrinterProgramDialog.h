#pragma once

#include "app/core/base/UiOnly.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace dorvilex::printer {

// Asks the name a program is saved under: Enter or "save" closes with the
// typed text (possibly blank: the caller decides), "cancel" without one.
class SavePrinterProgramDialog : public QDialog {
    Q_OBJECT
public:
    using Translate = std::function<QString(const QString& key)>;
    SavePrinterProgramDialog(const Translate& tr, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }

    static std::optional<QString> ask(QWidget* parent, const Translate& tr);

private:
    QLineEdit* m_name;
};

// Saves a program: an error text on failure, none on success. It may also throw.
using PrinterProgramSaver = std::function<std::optional<QString>(const QString& name, const QString& text)>;

// The save as a slot runs it: a name blank after trimming saves nothing; a
// failure, returned or thrown (a name the file system refuses, a full disk),
// is logged and shown on `view` as a toast; nothing escapes to the event
// loop. True when the program was saved.
bool savePrinterProgramGuarded(QWidget* view, const QString& name, const QString& text,
                               const PrinterProgramSaver& saver,
                               const SavePrinterProgramDialog::Translate& tr);

}  // namespace dorvilex::printer
