#include "app/lathe/workspace/ProgramEditorKeys.h"

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/workspace/LatheWorkspace.h"

namespace dorvilex::lathe::workspace {
namespace {

TextArgs channelArg(int channel) { return {{"_activeEditChannel", std::to_string(channel)}}; }

}  // namespace

int WorkspaceEditorHost::activeChannel() const { return m_ws.activeChannel(); }

void WorkspaceEditorHost::setActiveChannel(int channel) { m_ws.setActiveChannel(channel); }

std::string WorkspaceEditorHost::resetAlarms()
{
    LatheState& state = m_ws.state();
    state.status.clearAlarms();
    return state.text()("lathe.mobileLathe_alarmsReset");
}

std::string WorkspaceEditorHost::resetPartCount(int channel)
{
    LatheState& state = m_ws.state();
    state.status.resetPieceCount(channel);
    return state.text()("lathe.ls_partCountReset", channelArg(channel));
}

std::string WorkspaceEditorHost::resetCycleTime(int channel)
{
    LatheState& state = m_ws.state();
    state.status.resetCycleTime(channel);
    return state.text()("lathe.ls_cycleTimeReset", channelArg(channel));
}

}  // namespace dorvilex::lathe::workspace
