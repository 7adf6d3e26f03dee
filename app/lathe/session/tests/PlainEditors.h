#pragma once

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/session/LatheSession.h"

#include <array>
#include <string>

namespace dorvilex::lathe::testing {

// The session hooks over two plain strings standing for the program editors
// of channels 1 and 2, as a screen's editors would be read and filled.
inline session::LatheSessionHooks plainEditorHooks(std::array<std::string, 2>& editors,
                                                   const LatheState& state)
{
    session::LatheSessionHooks hooks;
    hooks.editorText = [&editors](int channel) { return editors[channel == 2 ? 1 : 0]; };
    hooks.loadEditors = [&editors, &state] { editors = {state.programText(1), state.programText(2)}; };
    hooks.showPrograms = [&editors](const std::string& a, const std::string& b) { editors = {a, b}; };
    hooks.writeProgram
        = [&editors](int channel, const std::string& text) { editors[channel == 2 ? 1 : 0] = text; };
    return hooks;
}

}  // namespace dorvilex::lathe::testing
