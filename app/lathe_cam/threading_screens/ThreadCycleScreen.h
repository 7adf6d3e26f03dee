#pragma once

#include "app/core/base/UiOnly.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "app/core/i18n/LanguageTexts.h"

#include "app/lathe_cam/threading_screens/ThreadCycleForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace dorvilex::lathe_cam {

// The threading generator: the form on the left, the live preview and
// program on the right; Run hands the program to the opener.
class ThreadCycleScreen : public QWidget {
    Q_OBJECT
public:
    using OnRun = std::function<void(const QStringList& lines, const ThreadCycleParameters& p)>;
    explicit ThreadCycleScreen(OnRun onRun, QWidget* parent = nullptr);

    const ThreadCycleForm& form() const { return m_form; }
    // The field, dropdown or switch shown under that translation key.
    QLineEdit* field(const QString& key) const;
    QComboBox* dropdown(const QString& key) const;
    QPushButton* runButton() const { return m_run; }
    QString previewText() const;
    QString programText() const;
    QLabel* linesLabel() const { return m_linesLabel; }
    QLabel* copiedNote() const { return m_copied; }

    void run();
    void reset();
    void copyProgram();

private:
    // A labelled field under `key` with its unit (none: nothing after it),
    // added to `column` and kept by the key.
    QLineEdit* fieldRow(const char* key, Qt::InputMethodHints hints, const QString& unit,
                        QVBoxLayout* column);
    QLineEdit* decimalField(const char* key, const char* unit, QVBoxLayout* column,
                            std::function<void(double)> set);
    QLineEdit* integerField(const char* key, const QString& suffix, int minimum, std::optional<int> maximum,
                            QVBoxLayout* column, std::function<void(int)> set);
    QComboBox* enumDropdown(const char* key, QVBoxLayout* column, std::function<void(int)> set);
    // A titled card of the form; `title` shows the section's name.
    QVBoxLayout* section(QLabel* title, QVBoxLayout* form);
    void fillTolerances();
    void showValues();
    void update();
    void follow(std::function<void()> apply) { m_texts.follow(std::move(apply)); }
    QLabel* keyLabel(const char* key);

    OnRun m_onRun;
    ThreadCycleForm m_form;
    std::map<QString, QLineEdit*> m_fields;
    std::map<QString, QComboBox*> m_dropdowns;
    std::map<QString, QWidget*> m_rows;
    QCheckBox* m_coolant = nullptr;
    QStackedWidget* m_previewStack = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    QLabel* m_errorText = nullptr;
    QStackedWidget* m_programStack = nullptr;
    QPlainTextEdit* m_program = nullptr;
    QLabel* m_linesLabel = nullptr;
    QLabel* m_copied = nullptr;
    QPushButton* m_run = nullptr;
    bool m_filling = false;
    // The preview, its message and the program's comments in the new language.
    core::LanguageTexts m_texts{[this] { update(); }};
};

// Pushes the screen on the navigator of `over`; Run hands `done` the lines
// and the thread's designation, then the screen is popped.
void openThreadCycleGenerator(QWidget* over, std::function<void(const QStringList&, const QString&)> done);

}  // namespace dorvilex::lathe_cam
