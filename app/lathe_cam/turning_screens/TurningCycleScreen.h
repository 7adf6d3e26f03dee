#pragma once

#include "app/core/base/UiOnly.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/core/i18n/LanguageTexts.h"
#include "app/lathe_cam/turning/TurningCycle.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace dorvilex::lathe_cam {

// The turning generator: the bar, the cut and the choices on the left; the
// results, the passes and the program on the right once they are asked for,
// with the button that hands the program over.
class TurningCycleScreen : public QWidget {
    Q_OBJECT
public:
    using Load = std::function<void(const QStringList& lines, const QString& description)>;
    explicit TurningCycleScreen(Load onLoad, QWidget* parent = nullptr);

    // The field under its label key.
    QLineEdit* field(const QString& key) const;
    QComboBox* turningType() const { return m_type; }
    QComboBox* direction() const { return m_direction; }
    QComboBox* strategy() const { return m_strategy; }
    QPushButton* generateButton() const { return m_generate; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* loadButton() const { return m_load; }
    const std::optional<RisultatoCalcoloTornitura>& result() const { return m_result; }
    const std::optional<QString>& programText() const { return m_program; }
    // The last message of the red bar (an error or the copy's confirmation).
    const QString& message() const { return m_message; }
    // The value of a result row: "ui.cl_passCount", "ui.cl_stockRemoved" …
    QString resultValue(const QString& key) const;
    // The lines of the pass list.
    QStringList passLines() const;
    bool showsHint() const;

    void generate();
    void copyProgram();
    void load();

protected:
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* numberField(const char* key, const char* text, QVBoxLayout* form);
    void showMessage(const QString& text);
    void refresh();
    void follow(std::function<void()> apply) { m_texts.follow(std::move(apply)); }
    QLabel* keyHeading(const char* key);
    QComboBox* keyDropdown(std::vector<const char*> keys, const char* name);

    Load m_onLoad;
    QToolButton* m_back = nullptr;
    std::map<QString, QLineEdit*> m_fields;
    std::map<QString, QLabel*> m_values;
    QComboBox* m_type = nullptr;
    QComboBox* m_direction = nullptr;
    QComboBox* m_strategy = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_load = nullptr;
    QStackedWidget* m_right = nullptr;
    QVBoxLayout* m_passList = nullptr;
    QPlainTextEdit* m_text = nullptr;
    std::optional<RisultatoCalcoloTornitura> m_result;
    std::optional<QString> m_program;
    QString m_message;
    // The results on show, their pass lines and program, in the new language.
    core::LanguageTexts m_texts{[this] {
        if (m_result)
            generate();
    }};
};

// Pushes the screen on the navigator of `over`; its load hands `done` the
// lines and the description, then the screen is popped.
void openTurningCycleGenerator(QWidget* over, std::function<void(const QStringList&, const QString&)> done);

}  // namespace dorvilex::lathe_cam
