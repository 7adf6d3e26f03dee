#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/panel/controller/PanelTypes.h"
#include "app/lathe/workspace/ProgramEditorKeys.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <array>

namespace dorvilex::lathe::screens {

// The workspace's four editors as the editor keys see them: the program and
// MDI text widgets of both channels. A text loaded into an editor (a program,
// a demo) has no selection until the user puts the cursor in it, so that the
// first key goes to the end of the text.
class ScreenEditorPort final : public workspace::EditorPort {
public:
    ScreenEditorPort(QPlainTextEdit* program1, QPlainTextEdit* program2, QPlainTextEdit* mdi1,
                     QPlainTextEdit* mdi2);

    workspace::EditorText read(workspace::EditorSlot slot) const override;
    void write(workspace::EditorSlot slot, const workspace::EditorText& editor) override;
    void focus(std::optional<workspace::EditorSlot> slot) override;
    // After a program was put into the editors.
    void forgetSelections();

private:
    struct Entry {
        QPointer<QPlainTextEdit> edit;
        bool selectionLost = true;
    };
    std::array<Entry, 4> m_entries;
};

// One of the screen's text widgets as the operator panel reads and writes it
// (its MDI page shows the workspace's MDI editors).
class EditorTextField final : public panel::TextField {
public:
    explicit EditorTextField(QPlainTextEdit* edit) : m_edit(edit) {}
    std::string text() const override { return m_edit ? m_edit->toPlainText().toStdString() : std::string(); }
    void setText(const std::string& text) override
    {
        if (m_edit && m_edit->toPlainText().toStdString() != text)
            m_edit->setPlainText(QString::fromStdString(text));
    }

private:
    QPointer<QPlainTextEdit> m_edit;
};

}  // namespace dorvilex::lathe::screens
