#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace dorvilex::printer {

class PrinterMachine;
class PrinterProgram;

// The control panel's MDI page: one line typed and run on the printer at
// once, the lines run so far (latest last) and the answer of the last one.
class PrinterMdiPage : public QWidget {
    Q_OBJECT
public:
    PrinterMdiPage(PrinterProgram& program, std::function<QString(const QString&)> tr,
                   QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_line; }
    // Runs the typed line; a line that ran is cleared, a refused or failed one stays to be mended.
    bool runLine();
    QString answerText() const;
    void refresh();

private:
    PrinterProgram& m_program;
    std::function<QString(const QString&)> m_tr;
    core::Subscription m_sub;
    QLineEdit* m_line = nullptr;
    QPushButton* m_run = nullptr;
    QLabel* m_answer = nullptr;
    QPlainTextEdit* m_history = nullptr;
    std::size_t m_shownHistory = 0;
};

// The control panel's position page: the machine's X, Y, Z and E in mm,
// and whether the axes are homed. Follows the machine on every change.
class PrinterPositionPage : public QWidget {
    Q_OBJECT
public:
    PrinterPositionPage(PrinterMachine& machine, std::function<QString(const QString&)> tr,
                        QWidget* parent = nullptr);

    // The figure shown for 'X', 'Y', 'Z' or 'E'.
    QString valueText(char axis) const;
    bool homedNoticeShown() const;
    void refresh();

private:
    PrinterMachine& m_machine;
    std::function<QString(const QString&)> m_tr;
    core::Subscription m_sub;
    QLabel* m_values[4] = {};
    QLabel* m_unhomed = nullptr;
};

}  // namespace dorvilex::printer
