/*
 * Asks for a program name in a modal dialog and runs the save behind a guard that turns every
 * failure into a log line and a toast. The two parts do not call each other: ask() hands back the
 * typed text as it is, and savePrinterProgramGuarded() does the trimming and the blank check. Both
 * take the translation function from the caller.
 */
#include "app/printer/screens/SavePrinterProgramDialog.h"

#include "app/core/base/Log.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace dorvilex::printer {

SavePrinterProgramDialog::SavePrinterProgramDialog(const Translate& tr, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("printerSaveProgramDialog"));
    setWindowTitle(tr(QStringLiteral("stampante.saveProgram")));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(tr(QStringLiteral("stampante.saveProgram")), this);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    column->addWidget(title);
    auto* label = new QLabel(tr(QStringLiteral("stampante.programName")), this);
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("printer_proj_name"));
    label->setBuddy(m_name);
    column->addWidget(m_name);
    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(tr(QStringLiteral("stampante.cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("printer_proj_name_cancel"));
    // Push buttons in a dialog are auto-default, so a focused cancel would take over Enter.
    // Switched off here, Enter goes to the save button wherever the focus is.
    cancel->setAutoDefault(false);
    auto* ok = buttons->addButton(tr(QStringLiteral("stampante.save")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("printer_proj_name_ok"));
    ok->setDefault(true);
    // A window of its own: the printer's theme, not the desktop's grey.
    ui::followTheme(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::returnPressed, this, &QDialog::accept);
    column->addWidget(buttons);
    m_name->setFocus();
}

std::optional<QString> SavePrinterProgramDialog::ask(QWidget* parent, const Translate& tr)
{
    SavePrinterProgramDialog dialog(tr, parent);
    // Escape and the window's close button also end as rejected, so nullopt means "not confirmed"
    // while an empty string means "confirmed blank".
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.nameField()->text();
}

bool savePrinterProgramGuarded(QWidget* view, const QString& name, const QString& text,
                               const PrinterProgramSaver& saver,
                               const SavePrinterProgramDialog::Translate& tr)
{
    const QString trimmed = name.trimmed();
    // Calling an empty std::function would throw std::bad_function_call, so a saver that is not
    // set ends here, without a log line or a toast. A name of three spaces trims to nothing and
    // ends the same way.
    if (trimmed.isEmpty() || !saver)
        return false;
    std::optional<QString> error;
    try {
        error = saver(trimmed, text);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        // The placeholder text matters: with `error` left empty, the check below would take the
        // exception for a successful save.
        error = QStringLiteral("?");
    }
    if (!error)
        return true;
    // Logged before the check on `view`, so a failure without a view still leaves a trace.
    core::debugLog(("PrinterProgramStorage: salvataggio fallito (" + *error + ")").toStdString());
    if (view)
        ui::showTopToast(view, tr(QStringLiteral("stampante.saveFailed")) + QStringLiteral(": ") + *error,
                         ui::Argb(0xFFC62828), std::nullopt, core::Milliseconds(4000));
    return false;
}

}  // namespace dorvilex::printer
