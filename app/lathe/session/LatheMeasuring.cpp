#include "app/lathe/session/LatheMeasuring.h"

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/lathe/tool_measure/ToolMeasurer.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/lathe/view_sync/LatheViewSync.h"

namespace dorvilex::lathe::session {

LatheMeasuring::LatheMeasuring(LatheState& state, cnc::ViewerPort& viewer, core::Scheduler& clock,
                               LatheText text, core::LogSink log, Hooks hooks)
    : m_state(std::make_unique<MeasureToolState>()), m_text(text)
{
    // The cuts read the shapes from the stock model; a machine without one
    // still gets its measurements kept here.
    stock::ToolModels* models = nullptr;
    if (auto* removal = dynamic_cast<stock::StockMaterialRemoval*>(&state.materialRemoval()))
        models = &removal->toolModels();
    if (!models) {
        m_ownModels = std::make_unique<stock::ToolModels>();
        models = m_ownModels.get();
    }
    ToolMeasurerHooks th;
    th.closed = hooks.closed;
    th.autoToolGeometry = hooks.autoToolGeometry;
    th.saveToolLibrary = hooks.saveToolLibrary;
    th.programActive = hooks.programActive;
    m_tools = std::make_unique<ToolMeasurer>(state, *models, viewer, clock, builtInHolderCatalog(), log, th);
    LatheMeasureTool::Hooks mh;
    mh.closed = hooks.closed;
    mh.activeChannel = hooks.activeChannel;
    m_tool = std::make_unique<LatheMeasureTool>(state, *m_state, viewer, std::move(text), std::move(log), mh);
}

LatheMeasuring::~LatheMeasuring() = default;

void LatheMeasuring::fillSyncHooks(LatheViewSyncHooks& hooks)
{
    hooks.holderCatalog = &builtInHolderCatalog();
    ToolMeasurer* tools = m_tools.get();
    hooks.forgetSilhouette = [tools](const std::string& key) { tools->forgetSilhouette(key); };
    hooks.measureToolNominals = [tools] {
        tools->syncToolNominals(1);
        tools->syncToolNominals(2);
    };
    hooks.measureToolEnvelope = [tools](int channel) { tools->measureToolEnvelope(channel); };
}

void LatheMeasuring::installPageActions(LatheActionCallbacks& callbacks)
{
    LatheMeasureTool* tool = m_tool.get();
    callbacks.onMeasure = [tool](const QString& text) { tool->parseLatheMeasureEvent(text.toStdString()); };
}

}  // namespace dorvilex::lathe::session
