#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/types/CncTypes.h"
#include "app/projects/examples/ExampleCatalogue.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::projects {

// The examples tab of the projects screens: the example programs of the
// control's dialect on this machine kind, each with its title, description
// and first lines, copied to the clipboard or handed to the screen to load.
class ExamplesTab : public QWidget {
    Q_OBJECT
public:
    // `onLoad` takes the program text and its asset path; the screen decides
    // what loading means. The list is read once, from `assetRoot`.
    ExamplesTab(QString machineKind, cnc::EngineDialect dialect, QString assetRoot,
                std::function<void(const QString& text, const QString& assetPath)> onLoad,
                QWidget* parent = nullptr);

    const std::vector<ExampleProgram>& programs() const { return m_programs; }
    QString countText() const;
    // The card of the program at that index: its copy and load buttons.
    QPushButton* copyButton(int index) const { return m_copy.value(index); }
    QPushButton* loadButton(int index) const { return m_load.value(index); }
    void copy(int index);

private:
    void rebuild();
    void restyle();

    QString m_machineKind;
    cnc::EngineDialect m_dialect;
    std::function<void(const QString&, const QString&)> m_onLoad;
    std::vector<ExampleProgram> m_programs;
    QVBoxLayout* m_list = nullptr;
    QLabel* m_count = nullptr;
    QList<QPushButton*> m_copy;
    QList<QPushButton*> m_load;
};

}  // namespace dorvilex::projects
