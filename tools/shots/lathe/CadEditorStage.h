#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "tools/shots/ShotTool.h"

#include <memory>

namespace dorvilex::tools {

// The lathe's drawing editor alone in the stage's window, the window shown
// and the editor settled in it.
inline std::unique_ptr<lathe_cad::LatheCadEditor>
showCadEditor(ShotStage& stage, const lathe_cad::LatheCadEditorArgs& args = {})
{
    auto editor = std::make_unique<lathe_cad::LatheCadEditor>(stage.services(), args);
    stage.window().column().addWidget(editor.get());
    stage.window().widget().show();
    settle(500);
    return editor;
}

}  // namespace dorvilex::tools
