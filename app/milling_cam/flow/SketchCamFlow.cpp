/*
 * Drives one generation run as a chain of callbacks: first toolpath, plate, sections, tools,
 * dialog, second toolpath, then the rewrite and the machine's set-up. Each step stores its answer
 * in a member that later steps read, so the order matters. The flow holds a shared pointer to
 * itself while it waits, and the callbacks hold weak ones. Every ending passes through finish,
 * which drops that pointer and reports the outcome. The machine's state is read once at the start,
 * and later decisions use that snapshot.
 */
#include "app/milling_cam/flow/SketchCamFlow.h"

#include "app/milling_cam/flow/CamFlowText.h"

#include <utility>

namespace dorvilex::milling_cam {

// Turns the mount plan into a tool number and, where the table must change, a mount. If T3 holds a
// tap and 2 is the smallest free number, the cutter goes to T2, or to T3 when replaceHeldTool is
// set. With no usable number the result keeps number 0 and no mount, and later steps then leave
// the page's cutter alone.
CamToolDecision decideCamTool(const CamGenerateResult& result, double diameter,
                              const std::vector<CamToolRecord>& tools)
{
    CamToolDecision d;
    const CamMountPlan plan = planCamToolMount(result.millTool, diameter, tools);
    switch (plan.kind) {
    case CamMountPlan::Kind::none:
        break;
    case CamMountPlan::Kind::present:
        d.number = plan.number;
        break;
    case CamMountPlan::Kind::mount:
        d.number = plan.number;
        d.mount = CamMachineSetup::Mount{plan.number, diameter, camCutterDescription(diameter)};
        break;
    case CamMountPlan::Kind::conflict: {
        const int n = result.replaceHeldTool ? plan.number : plan.freeNumber;
        d.number = n;
        d.mount = CamMachineSetup::Mount{n, diameter, camCutterDescription(diameter)};
        break;
    }
    }
    return d;
}

std::shared_ptr<SketchCamFlow> SketchCamFlow::start(SketchCamPage page, SketchCamMachine machine,
                                                    CamDialogPort dialog, CamPostPort post,
                                                    SketchCamServices services,
                                                    std::function<void(Outcome)> finished)
{
    // The constructor is private, so std::make_shared cannot reach it. A shared_ptr must own the
    // object before run, because weak_from_this depends on it.
    std::shared_ptr<SketchCamFlow> flow(new SketchCamFlow);
    flow->m_page = std::move(page);
    flow->m_machine = std::move(machine);
    flow->m_dialog = std::move(dialog);
    flow->m_post = std::move(post);
    flow->m_services = std::move(services);
    flow->m_finished = std::move(finished);
    // Set before run, which can already end the flow and clear it again; the local pointer keeps
    // the returned object valid even then.
    flow->m_self = flow;
    flow->run();
    return flow;
}

// Ends the run itself when it answers true, so a caller has only to return. An unset stillShown
// counts as no longer shown.
bool SketchCamFlow::gone()
{
    if (m_machine.stillShown && m_machine.stillShown())
        return false;
    finish(Outcome::gone);
    return true;
}

void SketchCamFlow::finish(Outcome outcome)
{
    // The last reference may be this one: keep the object alive to the end.
    std::shared_ptr<SketchCamFlow> keep = std::move(m_self);
    // m_self is already empty here, so the flow is destroyed on return unless someone else still
    // holds it.
    if (m_finished)
        m_finished(outcome);
}

void SketchCamFlow::run()
{
    const auto breadcrumb = [this](std::string_view a) {
        if (m_services.breadcrumb)
            m_services.breadcrumb(a);
    };
    breadcrumb("cam.generate");
    std::optional<CamMachineNow> now = m_machine.now ? m_machine.now() : std::nullopt;
    // These ports are required; the page's other calls and the services are optional and are
    // tested where they are used.
    if (!now || !m_page.toolpath || !m_post || !m_dialog) {
        breadcrumb("cam.failed");
        finish(Outcome::failed);
        return;
    }
    m_now = std::move(*now);
    std::weak_ptr<SketchCamFlow> weak = weak_from_this();
    // No options on this first request: the number and cutter are not settled until the dialog has
    // been answered.
    m_page.toolpath(std::nullopt, [weak](std::optional<std::string> toolpath) {
        if (auto self = weak.lock())
            self->afterToolpath(std::move(toolpath));
    });
}

void SketchCamFlow::afterToolpath(std::optional<std::string> toolpath)
{
    if (gone())
        return;
    // A missing answer fails this check as well, so past this point m_toolpath holds a program,
    // which afterSecondToolpath relies on.
    if (!hasToolpathMoves(toolpath)) {
        if (m_services.breadcrumb)
            m_services.breadcrumb("cam.empty");
        if (m_services.toast)
            m_services.toast("fresa.cam_noOps", {}, core::MessageKind::warning, 5000);
        finish(Outcome::empty);
        return;
    }
    m_toolpath = std::move(toolpath);
    m_taps = usesTapping(m_toolpath);
    std::weak_ptr<SketchCamFlow> weak = weak_from_this();
    // Plate, sections and tools one after the other, each answer checked.
    const auto askTools = [weak] {
        auto self = weak.lock();
        if (!self || self->gone())
            return;
        // An unset query is skipped and its member keeps its default: no tools leads to the T1
        // cutter in afterQueries, no sections to a cut depth of 0.
        if (!self->m_page.tools) {
            self->afterQueries();
            return;
        }
        self->m_page.tools([weak](std::vector<CamSketchTool> tools) {
            auto s = weak.lock();
            if (!s || s->gone())
                return;
            s->m_tools = std::move(tools);
            s->afterQueries();
        });
    };
    const auto askSections = [weak, askTools] {
        auto self = weak.lock();
        if (!self || self->gone())
            return;
        if (!self->m_page.sections) {
            askTools();
            return;
        }
        self->m_page.sections([weak, askTools](std::vector<CamSection> sections) {
            // The answer is stored without a check because askTools makes that check before
            // anything uses it.
            if (auto s = weak.lock())
                s->m_sections = std::move(sections);
            askTools();
        });
    };
    if (!m_page.plate) {
        askSections();
        return;
    }
    m_page.plate([weak, askSections](std::optional<PlateExtents> plate) {
        if (auto s = weak.lock())
            s->m_plate = plate;
        askSections();
    });
}

void SketchCamFlow::afterQueries()
{
    // Only the first of the sketch's tools is used; without any, a 10 mm T1 stands in.
    m_millTool = m_tools.empty() ? CamSketchTool{"T1", 10.0} : m_tools.front();
    // The negated comparison also catches NaN, besides zero and negative diameters.
    if (!(m_millTool.dia > 0))
        m_millTool.dia = 10.0;
    // The same thickness serves as the depth of through sections and as the proposed stock height,
    // so both are measured on one plate.
    const double thickness = m_now.sketchThickness > 0 ? m_now.sketchThickness : m_now.stock.height;
    CamModelInputs in;
    in.millToolName = m_millTool.tool;
    in.documentName = m_now.documentName;
    in.plate = m_plate;
    // The first tap in table order becomes the proposed tapping tool.
    for (const CamToolRecord& t : m_now.tools)
        if (t.kind == CamToolKind::tap) {
            in.tapNumber = t.number;
            break;
        }
    in.tools = m_now.tools;
    in.millDiameter = m_millTool.dia;
    in.stock = m_now.stock;
    in.cutDepth = maxSectionDepth(m_sections, thickness);
    in.plateThickness = thickness;
    m_model = buildCamGenerateModel(in);
    CamDialogRequest request{m_model, m_now.target, m_now.operationCount, m_taps, m_now.tools};
    std::weak_ptr<SketchCamFlow> weak = weak_from_this();
    // The request is a local that ends with this function, while the answer may come later; a
    // dialog that waits needs its own copy.
    m_dialog(request, [weak](std::optional<CamGenerateResult> result) {
        if (auto self = weak.lock())
            self->afterDialog(std::move(result));
    });
}

void SketchCamFlow::afterDialog(std::optional<CamGenerateResult> result)
{
    if (gone())
        return;
    if (!result) {
        finish(Outcome::cancelled);
        return;
    }
    if (m_services.breadcrumb)
        m_services.breadcrumb("post.run");
    // Uses the table read at the start and the diameter the proposal was built with, so the
    // decision matches what the dialog was given.
    const CamToolDecision tool = decideCamTool(*result, m_model.millDiameter, m_now.tools);
    // The number and the cutter go with the request, not into the page:
    // the page keeps its choices until the program is written.
    nlohmann::ordered_json options = nlohmann::ordered_json::object();
    // The page gets a plain integer: "0012" is sent as 12, and a text without usable digits as 1.
    options["number"] = digitsValue(result->programNumber).value_or(1);
    // Pairs the sketch's tool name with its new number, for example from "T1" to number 3.
    if (tool.number > 0)
        options["millTool"] = {{"from", m_millTool.tool}, {"number", tool.number}};
    std::weak_ptr<SketchCamFlow> weak = weak_from_this();
    CamGenerateResult answer = *result;
    // The answer and the decision are captured by value, since this function's locals are gone if
    // the page replies later.
    m_page.toolpath(options, [weak, answer, tool](std::optional<std::string> toolpath) {
        if (auto self = weak.lock())
            self->afterSecondToolpath(answer, tool, std::move(toolpath));
    });
}

void SketchCamFlow::afterSecondToolpath(const CamGenerateResult& result, const CamToolDecision& tool,
                                        std::optional<std::string> toolpath)
{
    if (gone())
        return;
    // A second answer that is missing or has no moves gives way to the first program. Both sides
    // are existing strings, so the reference binds without a copy.
    const std::string& iso = toolpath && hasToolpathMoves(toolpath) ? *toolpath : *m_toolpath;
    core::Result<std::string> program = m_post(iso, m_now.target.profile.dialect);
    if (!program) {
        if (m_services.breadcrumb)
            m_services.breadcrumb("post.failed");
        if (m_services.toast)
            m_services.toast("fresa.cam_postFailed", {{"error", program.error()}}, core::MessageKind::error,
                             6000);
        finish(Outcome::postFailed);
        return;
    }
    // Written: now the page's choices and the machine follow.
    if (m_taps && m_page.setTapping)
        m_page.setTapping(result.tapTool, result.tapRpm);
    // A tool number of 0 means no cutter was settled, and the page then keeps its own.
    if (m_page.setMillTool && tool.number > 0)
        m_page.setMillTool("T" + std::to_string(tool.number), m_model.millDiameter);
    CamMachineSetup setup;
    // Empty when the cutter is already in the table, which also suppresses the log line below.
    setup.mount = tool.mount;
    setup.stockX = result.stockSizeX;
    setup.stockY = result.stockSizeY;
    setup.stockZ = result.stockSizeZ;
    setup.workZero = result.workZero;
    setup.grip = result.grip;
    setup.program = program.value();
    if (m_machine.apply)
        m_machine.apply(setup);
    if (tool.mount && m_services.log)
        m_services.log(camMountLogLine(tool.mount->diameter, tool.mount->number));
    if (m_services.breadcrumb)
        m_services.breadcrumb("cam.done");
    // The count is of pieces between line feeds, so a two-line program with a final line feed is
    // reported as 3.
    if (m_services.toast)
        m_services.toast("fresa.cam_loaded", {{"n", std::to_string(programPieceCount(setup.program))}},
                         core::MessageKind::success, 4000);
    finish(Outcome::done);
}

}  // namespace dorvilex::milling_cam
