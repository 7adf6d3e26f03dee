#pragma once

#include "app/core/base/UiOnly.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/core/i18n/LanguageTexts.h"
#include "app/lathe_cam/drilling/DrillCycle.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace dorvilex::lathe_cam {

// The drilling generator: the hole's form on the left; the program, written
// when the user asks for it, on the right with the button that loads it.
class DrillCycleScreen : public QWidget {
    Q_OBJECT
public:
    using Load = std::function<void(const QStringList& lines, const QString& description)>;
    // `drills` are the lathe's: the drill station follows the hole's
    // diameter to the drill of the table that fits it.
    explicit DrillCycleScreen(Load onLoad, std::vector<TurretDrill> drills = {}, QWidget* parent = nullptr);

    // The field under its label key or its fixed label.
    QLineEdit* field(const QString& label) const;
    QComboBox* holeKind() const { return m_kind; }
    QComboBox* cycle() const { return m_cycle; }
    QComboBox* peck() const { return m_peck; }
    QWidget* peckSection() const { return m_peckSection; }
    const std::optional<QStringList>& program() const { return m_program; }
    const std::optional<QString>& error() const { return m_error; }
    QPushButton* generateButton() const { return m_generate; }
    QPushButton* loadButton() const { return m_load; }
    QString heading() const;

    void generate();
    void load();

private:
    QWidget* numberField(const QString& label, const QString& text, QWidget* host);
    void refresh();
    void follow(std::function<void()> apply) { m_texts.follow(std::move(apply)); }

    Load m_onLoad;
    std::map<QString, QLineEdit*> m_fields;
    QComboBox* m_kind = nullptr;
    QComboBox* m_cycle = nullptr;
    QComboBox* m_peck = nullptr;
    QWidget* m_peckSection = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_errorBox = nullptr;
    QLabel* m_heading = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_load = nullptr;
    std::optional<QStringList> m_program;
    std::optional<QString> m_error;
    // A program or a message on show is written again in the new language.
    core::LanguageTexts m_texts{[this] {
        if (m_program || m_error)
            generate();
    }};
};

// Pushes the screen on the navigator of `over`, with the lathe's drills;
// its load hands `done` the lines and the description, then the screen is
// popped.
void openDrillCycleGenerator(QWidget* over, std::vector<TurretDrill> drills,
                             std::function<void(const QStringList&, const QString&)> done);

}  // namespace dorvilex::lathe_cam
