/*
 * Turns a drawing's export into lathe programs and loads them into the machine state, and supplies
 * the small text helpers for tools and PDF names. Generation runs as a chain of callbacks: export,
 * job, dialog, then the post-processor, with the open check repeated after each wait. The machine
 * state changes only after the programs have been generated. The callbacks hold a pointer to this
 * object, so it must outlive any that are pending.
 */
#include "app/lathe/workspace/CadCamActions.h"

#include <exception>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe::workspace {

std::string PostDrillTool::toText() const
{
    return "T" + std::to_string(toolNumber) + " \xC3\x98" + core::formatDouble(diameter);
}

// Drills with a zero or negative diameter are left out, so each entry handed to the post-processor
// has a usable size.
std::vector<PostDrillTool> postDrillTools(const Turret& turret)
{
    std::vector<PostDrillTool> out;
    for (const LatheTool& t : turret.tools())
        if (t.type == ToolType::drilling && t.drillDiameter > 0.0)
            out.push_back({t.toolNumber, t.drillDiameter});
    return out;
}

std::string resolvePostDialect(const std::optional<std::string>& brandName, EngineDialect dialect)
{
    (void)brandName;
    // The post-processor knows the dialects by the names they are stored under.
    return std::string(valueName(dialect));
}

std::string drawingPdfFileName(std::string_view title)
{
    std::string name = title.empty() ? std::string("Disegno") : std::string(title);
    // Replaces characters that Windows forbids in file names, so "Flangia 1/2" gives "Flangia
    // 1_2.pdf".
    for (char& c : name)
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    return name + ".pdf";
}

QString withPdfEnding(const QString& path)
{
    // Lower case serves only the test: "A.PDF" comes back unchanged, and "a.txt" becomes
    // "a.txt.pdf".
    return path.toLower().endsWith(QLatin1String(".pdf")) ? path : path + QStringLiteral(".pdf");
}

// --- generation -------------------------------------------------------------------

void CadCamActions::crumb(std::string_view name) const
{
    if (m_hooks.breadcrumb)
        m_hooks.breadcrumb(name);
}

void CadCamActions::toast(const std::string& key, const TextArgs& args, core::MessageKind kind, int ms) const
{
    if (m_hooks.toast)
        m_hooks.toast(key, args, kind, ms);
}

PostContext CadCamActions::postContext() const
{
    PostContext c;
    // Without a running engine to ask, the FANUC dialect is assumed.
    const EngineDialect dialect = m_hooks.runnerDialect ? m_hooks.runnerDialect() : EngineDialect::fanuc;
    c.dialect = resolvePostDialect(m_state.brandName(), dialect);
    c.controlName = m_state.controlName().value_or("");
    c.drills1 = postDrillTools(m_state.toolTable.turret(1));
    c.drills2 = postDrillTools(m_state.toolTable.turret(2));
    // The chuck-side offset of the first rig plus the workpiece length: an offset of 100 and a
    // length of 50 give 150.
    c.zReference = m_state.rig(1).zLongOffset + m_state.activeWorkpiece().length;
    if (m_hooks.today)
        c.date = m_hooks.today();
    if (m_hooks.language)
        c.language = m_hooks.language();
    return c;
}

void CadCamActions::generateCamFromExport()
{
    if (!open())
        return;
    crumb("cam.generate");
    if (!m_hooks.exportForPost) {
        crumb("cam.failed");
        toast("lathe.cads_postNoTrace", {}, core::MessageKind::warning, 4000);
        return;
    }
    m_hooks.exportForPost([this](std::optional<nlohmann::ordered_json> exported) {
        // The export may answer after the view has closed; then it ends without a message.
        if (!open())
            return;
        std::optional<CamJob> job;
        if (exported && m_hooks.buildJob)
            job = m_hooks.buildJob(*exported);
        if (!job) {
            // The breadcrumb separates an export that yielded no job from no export at all, while
            // the user sees the same warning for both.
            crumb(exported ? "cam.empty" : "cam.failed");
            toast("lathe.cads_postNoTrace", {}, core::MessageKind::warning, 4000);
            return;
        }
        if (!m_hooks.postDialog)
            return;
        // The dialog's answer can come after this callback has returned, so the inner lambda
        // carries its own copy of the job.
        const CamJob kept = *job;
        m_hooks.postDialog(
            kept, [this, kept](std::optional<CamPostSettings> settings) { afterDialog(kept, settings); });
    });
}

void CadCamActions::afterDialog(const CamJob& job, const std::optional<CamPostSettings>& settings)
{
    // A cancelled dialog arrives as no settings and ends quietly, with the state untouched.
    if (!settings || !open() || !m_hooks.generate)
        return;
    crumb("post.run");
    CamPrograms programs;
    try {
        // The result goes into a local first, so an exception leaves before the workpiece or
        // either program is changed.
        programs = m_hooks.generate(postContext(), *settings, job);
    } catch (const std::exception& e) {
        // Nothing changed yet: the programs and the stock stay as they were.
        crumb("post.failed");
        core::debugLog(std::string("[CAM] post fallito: ") + e.what());
        if (m_hooks.reportError)
            m_hooks.reportError(e.what());
        return;
    }
    m_state.mounting.setWorkpiece(settings->rawDiameter, settings->rawLength);
    m_state.setProgramText(1, programs.channel1);
    // A job without a second program leaves the text already in channel 2 as it is.
    if (programs.channel2)
        m_state.setProgramText(2, *programs.channel2);
    if (m_hooks.loadEditors)
        m_hooks.loadEditors(programs.channel1, programs.channel2);
    // Saving comes after the workpiece and programs are set, so the stored state includes them.
    if (m_hooks.saveState)
        m_hooks.saveState();
    crumb("cam.done");
    toast("lathe.cads_postLoaded", {{"ch2", programs.channel2 ? " + CAN2" : ""}}, core::MessageKind::success,
          4000);
    if (m_hooks.syncViewerPause)
        m_hooks.syncViewerPause();
}

}  // namespace dorvilex::lathe::workspace
