#pragma once

#include <QString>

#include <optional>

namespace dorvilex::milling {

// An editor's text with its selection (base and extent in UTF-16 units; a
// negative offset: no valid selection).
struct EditorText {
    QString text;
    int base = -1;
    int extent = -1;
    int start() const { return base < extent ? base : extent; }
    int end() const { return base < extent ? extent : base; }
    bool operator==(const EditorText&) const = default;
};

// The selection held inside the text; one without a valid offset becomes a caret at the end.
EditorText clampSelection(EditorText editor);

struct EditorKeyResult {
    EditorText editor;
    // What the key puts on the clipboard (copy, cut).
    std::optional<QString> clipboard;
    // The key asks for the clipboard's text to go into the selection (paste).
    bool paste = false;
};

// One key of the CNC keyboard on the editor: the control keys (select all,
// copy, cut, paste, caret and line moves, BACKSPACE, DELETE) and any other
// text typed over the selection. BACKSPACE and DELETE remove the selection
// when there is one, else the character before or after the caret.
EditorKeyResult applyMillingEditorKey(const EditorText& before, const QString& key);

}  // namespace dorvilex::milling
