#pragma once

#include "app/cnc/panel/ProgramEditorKeys.h"

namespace dorvilex::lathe::workspace {

class LatheWorkspace;

using cnc::EditorClipboard;
using cnc::EditorKeyHooks;
using cnc::EditorPort;
using cnc::EditorSlot;
using cnc::EditorText;

// The lathe workspace as the editor keys' host: its active channel, and the
// reset keys on its lathe with the lathe's toasts.
class WorkspaceEditorHost : public cnc::EditorKeysHost {
public:
    explicit WorkspaceEditorHost(LatheWorkspace& workspace) : m_ws(workspace) {}

    int activeChannel() const override;
    void setActiveChannel(int channel) override;
    std::string resetAlarms() override;
    std::string resetPartCount(int channel) override;
    std::string resetCycleTime(int channel) override;

private:
    LatheWorkspace& m_ws;
};

// The editor keys over the lathe workspace.
class ProgramEditorKeys : private WorkspaceEditorHost, public cnc::ProgramEditorKeys {
public:
    ProgramEditorKeys(LatheWorkspace& workspace, EditorPort& editors, EditorKeyHooks hooks)
        : WorkspaceEditorHost(workspace), cnc::ProgramEditorKeys(*this, editors, std::move(hooks))
    {
    }
    using cnc::ProgramEditorKeys::activeChannel;
};

}  // namespace dorvilex::lathe::workspace
