#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/ProgramEditorKeys.h"
#include "app/core/base/ChangeNotifier.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QPlainTextEdit;
class QStackedLayout;

namespace dorvilex::cnc {
class TitleBadge;
}
namespace dorvilex::milling {
class MillingState;
class MillingProgramRunner;
}  // namespace dorvilex::milling

namespace dorvilex::milling::panel_screens {

class LinesView;
class PositionView;

// The control's screen above the panel: one of six pages (graphic, program,
// edit, position, saved programs, MDI) in a dark frame under a title badge
// naming the machine and the page. It keeps no state of its own: the page
// number, the editors and the saved-programs view are the workspace's.
class MillingPanelPages : public QWidget {
    Q_OBJECT
public:
    MillingPanelPages(MillingState& state, MillingProgramRunner& runner, QWidget* parent = nullptr);
    ~MillingPanelPages() override;

    void setPage(int page);
    int page() const { return m_page; }
    // The workspace's editors of the EDIT and MDI pages; the pages show them
    // while theirs is shown and hand them back untouched. Without one the
    // pages use their own.
    void setProgramEditor(QPlainTextEdit* editor);
    void setMdiEditor(QPlainTextEdit* editor);
    QPlainTextEdit* programEditor() const { return m_program; }
    QPlainTextEdit* mdiEditor() const { return m_mdi; }
    // The saved-programs list of page 4; made afresh by its owner each time.
    void setSavedProgramsView(QWidget* view);

    QString title() const;
    // What the graphic or program page draws now: its lines, the highlighted
    // row among them and the program page's scroll offset.
    std::vector<std::string> shownLines() const;
    std::optional<int> highlightedRow() const;
    double programScroll() const;
    void rebuild();

private:
    void mountEditors();
    void retitle();

    MillingState& m_state;
    MillingProgramRunner& m_runner;
    int m_page = 0;
    cnc::TitleBadge* m_badge = nullptr;
    QStackedLayout* m_stack = nullptr;
    LinesView* m_graphic = nullptr;
    LinesView* m_programList = nullptr;
    PositionView* m_position = nullptr;
    QWidget* m_savedHolder = nullptr;
    QPointer<QWidget> m_saved;
    QWidget* m_editHolder = nullptr;
    QWidget* m_mdiHolder = nullptr;
    QPointer<QPlainTextEdit> m_program;
    QPointer<QPlainTextEdit> m_mdi;
    QPlainTextEdit* m_ownProgram = nullptr;
    QPlainTextEdit* m_ownMdi = nullptr;
    std::vector<core::Subscription> m_subs;
};

// Two plain-text editors as the slots program1 and mdi1 of the editor keys.
class PlainTextEditors : public cnc::EditorPort {
public:
    PlainTextEditors(QPlainTextEdit* program, QPlainTextEdit* mdi) : m_program(program), m_mdi(mdi) {}
    cnc::EditorText read(cnc::EditorSlot slot) const override;
    void write(cnc::EditorSlot slot, const cnc::EditorText& editor) override;
    void focus(std::optional<cnc::EditorSlot> slot) override;

private:
    QPlainTextEdit* editor(cnc::EditorSlot slot) const;
    QPointer<QPlainTextEdit> m_program;
    QPointer<QPlainTextEdit> m_mdi;
};

}  // namespace dorvilex::milling::panel_screens
