#pragma once

#include "app/core/base/UiOnly.h"

#include <QWidget>

#include <functional>
#include <vector>

#include "app/lathe/panel_files/CycleGenerators.h"
#include "app/lathe/panel_files/ExamplePrograms.h"
#include "app/ui/theme/AppPalette.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

namespace dorvilex::lathe::panel {

// A generator page of the work cycles: labelled fields, a choice of kind,
// Generate and Cancel. Generate hands the program lines and the toast text
// to `done`; the page does not close itself (the flow pops it).
class CycleFormPage : public QWidget {
    Q_OBJECT
public:
    using Done = std::function<void(const QStringList& lines, const QString& text)>;
    CycleFormPage(const ui::AppPalette& palette, CncCiclo ciclo, Done done, std::function<void()> cancel);

    CncCiclo ciclo() const { return m_ciclo; }
    // The field shown under that translation key.
    QLineEdit* field(const QString& key) const;
    QRadioButton* choice(int index) const { return m_choices.at(static_cast<std::size_t>(index)); }
    void generate();
    QLabel* problemLabel() const { return m_problem; }

private:
    QLineEdit* addNumber(const QString& key, double value, QVBoxLayout* column);
    std::optional<double> value(const QString& key) const;

    ui::AppPalette m_palette;
    CncCiclo m_ciclo;
    Done m_done;
    std::vector<std::pair<QString, QLineEdit*>> m_fields;
    std::vector<QRadioButton*> m_choices;
    QLabel* m_problem = nullptr;
};

// Pushes the generator page of `ciclo` on the navigator of `over`; `done`
// runs with its result, after which the page is popped.
void openCycleGenerator(QWidget* over, const ui::AppPalette& palette, CncCiclo ciclo,
                        std::function<void(const QStringList&, const QString&)> done);

}  // namespace dorvilex::lathe::panel
