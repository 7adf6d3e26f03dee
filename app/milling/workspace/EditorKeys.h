#pragma once

#include "app/cnc/panel/ProgramEditorKeys.h"

#include <QString>

#include <optional>

namespace dorvilex::milling {

using cnc::EditorText;

struct EditorKeyResult {
    EditorText editor;
    // What the key puts on the clipboard (copy, cut).
    std::optional<QString> clipboard;
    // The key asks for the clipboard's text to go into the selection (paste).
    bool paste = false;
};

// One key of the CNC keyboard on the editor. Select all, copy, cut, paste,
// BACKSPACE, DELETE and typed text are the shared editor keys; the mill's
// arrows move from the selection's start, UP and DOWN to the line breaks.
// Other control codes are typed over the selection, as they always were.
EditorKeyResult applyMillingEditorKey(const EditorText& before, const QString& key);

}  // namespace dorvilex::milling
