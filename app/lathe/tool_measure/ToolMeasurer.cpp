/*
 * Asks the 3D page about the lathe's tools and stores what passes the checks. The nominals,
 * envelope and silhouette steps each build a script, send it through askPage and decode the JSON
 * answer in a call-back. Noses go to the tool table through applyToolNominals, while shapes go
 * into ToolModels under a channel and holder key, with its revision raised. An envelope request
 * also starts the silhouette step for the same tool. A retry calls the step again with a higher
 * attempt number, and a step met by a running program only sets its channel's deferred flag, which
 * resumeAfterProgram turns back into a call.
 */
#include "app/lathe/tool_measure/ToolMeasurer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/InsertGeometry.h"
#include "app/lathe/view_sync/ToolNominals.h"

namespace dorvilex::lathe {
namespace {

using Json = nlohmann::ordered_json;

// A decoding failure of a page answer; its text goes to the log.
struct BadAnswer {
    std::string what;
};

Json decode(const std::string& text)
{
    // With exceptions switched off, a syntax error gives a discarded value instead of a throw, so
    // callers only have BadAnswer to catch for unreadable text.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded())
        throw BadAnswer{"testo non JSON"};
    return j;
}

// "\"{...}\"": a JSON text that holds the JSON text of the answer.
Json decodeUnwrapped(const std::string& answer)
{
    // Quotes at both ends mean the answer is itself a JSON string. For "\"[[1,2]]\"" the first
    // decode gives the text [[1,2]] and the second gives the array; a plain [[1,2]] is decoded
    // once.
    if (answer.size() >= 2 && answer.front() == '"' && answer.back() == '"') {
        const Json inner = decode(answer);
        if (!inner.is_string())
            throw BadAnswer{"testo non JSON"};
        return decode(inner.get<std::string>());
    }
    return decode(answer);
}

// The limit is inclusive and holds for both signs: with 180, -180 passes and 180.1 does not.
bool plausible(double v, double limit) { return std::isfinite(v) && std::abs(v) <= limit; }

// Points of one outline with their bounding box. The bounds mean something only once a point was
// accepted, which is why width() asks for that first.
struct Shape {
    stock::Silhouette points;
    bool outOfRange = false;
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    int n() const { return static_cast<int>(points.size()); }
    double width() const { return points.empty() ? 0.0 : maxX - minX; }
};

// Entries that are arrays of at least two numbers are points; others are
// skipped. A point outside kMaxShapeMm makes the whole shape implausible.
Shape readPoints(const Json& list)
{
    Shape s;
    // Anything but an array gives an empty shape; its point count of 0 then fails the callers'
    // minimum, so it is treated as implausible and not as a decoding error.
    if (!list.is_array())
        return s;
    for (const Json& p : list) {
        if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
            continue;
        const double x = p[0].get<double>();
        const double y = p[1].get<double>();
        // The scan goes on past an implausible point, but the flag stays set. Callers must test
        // it, because the remaining points could still look like a good, smaller shape.
        if (!plausible(x, ToolMeasurer::kMaxShapeMm) || !plausible(y, ToolMeasurer::kMaxShapeMm)) {
            s.outOfRange = true;
            continue;
        }
        // The first accepted point seeds the bounds. Starting from 0 instead, points between x 5
        // and x 9 would give a width of 9 and not 4.
        if (s.points.empty()) {
            s.minX = s.maxX = x;
            s.minY = s.maxY = y;
        }
        s.minX = std::min(s.minX, x);
        s.maxX = std::max(s.maxX, x);
        s.minY = std::min(s.minY, y);
        s.maxY = std::max(s.maxY, y);
        s.points.push_back({x, y});
    }
    return s;
}

// Reads a numeric field. A missing or null one throws when required and counts as 0 otherwise; a
// value of another type throws in both cases, so an optional field may be absent but not
// malformed.
double number(const Json& obj, const char* key, bool required)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        if (required)
            throw BadAnswer{std::string("manca ") + key};
        return 0.0;
    }
    if (!it->is_number())
        throw BadAnswer{std::string(key) + " non numerico"};
    return it->get<double>();
}

std::string plain(double v) { return core::formatDouble(v); }
std::string one(double v) { return core::formatFixed(v, 1); }

// Decides which tools get a cross-section query: with a frontaleEsterno holder every tool type
// does, with a frontaleInterno one only the three types listed, and with other holders none.
bool measuresSilhouette(const LatheTool& tool)
{
    if (tool.holderType == HolderType::frontaleEsterno)
        return true;
    return tool.holderType == HolderType::frontaleInterno
           && (tool.type == ToolType::internalBoring || tool.type == ToolType::boring
               || tool.type == ToolType::grooving);
}

}  // namespace

std::optional<std::string> usablePageAnswer(const std::optional<std::string>& answer)
{
    // The scripts evaluate to null when the page lacks the function, so null means "not ready yet"
    // and leads to a retry. The quoted form is the same null after another round of JSON encoding.
    if (!answer || answer->empty() || *answer == "null" || *answer == "\"null\"")
        return std::nullopt;
    return answer;
}

// State, models, viewer, scheduler and catalog are kept as references, so all five must outlive
// the measurer.
ToolMeasurer::ToolMeasurer(LatheState& state, stock::ToolModels& models, cnc::ViewerPort& viewer,
                           core::Scheduler& scheduler, const HolderCatalog& catalog, core::LogSink log,
                           ToolMeasurerHooks hooks)
    : m_state(state),
      m_models(models),
      m_viewer(viewer),
      m_scheduler(scheduler),
      m_catalog(catalog),
      m_log(std::move(log)),
      m_hooks(std::move(hooks))
{
}

ToolMeasurer::~ToolMeasurer()
{
    // Waiting timers hold a bare this pointer, so they must not fire after destruction. Page
    // answers still under way are stopped by m_alive instead.
    for (const auto id : m_timers)
        m_scheduler.cancel(id);
}

bool ToolMeasurer::closed() const { return m_hooks.closed && m_hooks.closed(); }

bool ToolMeasurer::programActive() const { return m_hooks.programActive && m_hooks.programActive(); }

void ToolMeasurer::resumeAfterProgram()
{
    // Called too early, this leaves the flags set, so nothing that was put off gets lost.
    if (programActive())
        return;
    for (int channel = 1; channel <= 2; ++channel) {
        const std::size_t i = channel == 2 ? 1 : 0;
        // The flag is cleared before the call, not after it: the step may set it again if a
        // program has started meanwhile, and a later reset would wipe that out.
        if (std::exchange(m_deferredNominals[i], false))
            syncToolNominals(channel);
        if (std::exchange(m_deferredEnvelope[i], false))
            measureToolEnvelope(channel);
    }
}

void ToolMeasurer::log(const std::string& line) const
{
    if (m_log)
        m_log(line);
    else
        core::debugLog(line);
}

void ToolMeasurer::retry(std::function<void()> step)
{
    // The callback has to remove its own id from m_timers, but the id is known only once
    // singleShot returns. The shared cell is captured first and filled afterwards.
    auto id = std::make_shared<core::Scheduler::TimerId>(0);
    *id = m_scheduler.singleShot(core::Milliseconds(kRetryMs), [this, id, step = std::move(step)] {
        // Removed before the step runs, since the step may itself schedule the next retry and a
        // fired timer must not count as pending.
        m_timers.erase(*id);
        step();
    });
    m_timers.insert(*id);
}

void ToolMeasurer::askPage(const std::string& script, bool& deferred, int attempt,
                           std::function<void()> again, std::function<void(const std::string&)> use)
{
    std::weak_ptr<int> alive = m_alive;
    m_viewer.query(script, [this, alive, &deferred, attempt, again = std::move(again),
                            use = std::move(use)](std::optional<std::string> raw) {
        // The expiry test has to come first: closed(), the deferred reference and the captured
        // call-backs' this pointer all depend on a living measurer.
        if (alive.expired() || closed())
            return;
        // Checked before the answer is looked at, so even an empty answer during a program is put
        // off and uses up no retry.
        if (programActive()) {
            deferred = true;
            return;
        }
        const auto answer = usablePageAnswer(raw);
        if (!answer) {
            // Attempts start at 0, so a page that keeps giving no usable answer is asked once and
            // then kMaxRetries more times, after which the chain ends silently.
            if (attempt < kMaxRetries)
                retry(again);
            return;
        }
        use(*answer);
    });
}

int ToolMeasurer::slotOf(int channel)
{
    return channel == 2 ? m_state.toolTable.turret(2).currentToolNumber()
                        : m_state.toolTable.turret(1).currentToolNumber();
}

std::string ToolMeasurer::nominalsScript(int channel, std::string_view listJson)
{
    // The list goes into the script as a JavaScript literal, so it must be valid JSON. No
    // JSON.stringify is applied here, unlike in the two scripts below.
    return "window.toolNominals ? window.toolNominals(" + std::to_string(channel) + ", "
           + std::string(listJson) + ") : null";
}

std::string ToolMeasurer::envelopeScript(int slot, int channel)
{
    return "JSON.stringify(window.measureToolEnvelope ? window.measureToolEnvelope(" + std::to_string(slot)
           + ", " + std::to_string(channel) + ") : null)";
}

std::string ToolMeasurer::silhouetteScript(int slot, int channel)
{
    return "JSON.stringify(window.measureToolSilhouette ? window.measureToolSilhouette("
           + std::to_string(slot) + ", " + std::to_string(channel) + ") : null)";
}

// --- nominal geometry ------------------------------------------------------

void ToolMeasurer::syncToolNominals(int channel, int attempt)
{
    // Every value but 2 counts as channel 1, which keeps the index channel - 1 within the two
    // flags.
    channel = channel == 2 ? 2 : 1;
    if (closed() || (m_hooks.autoToolGeometry && !m_hooks.autoToolGeometry()))
        return;
    if (programActive()) {
        m_deferredNominals[channel == 2 ? 1 : 0] = true;
        return;
    }
    Json list = Json::array();
    for (const LatheTool& tool : m_state.toolTable.turret(channel).tools()) {
        // Tools without a model id or with one the catalog does not know are left out, so they do
        // not count as missing noses later either.
        if (tool.glbToolId.empty() || !holderCatalogLookup(m_catalog, tool.glbToolId))
            continue;
        list.push_back({{"slot", tool.toolNumber}, {"fam", std::string(mountFamilyTag(tool))}});
    }
    if (list.empty())
        return;
    const std::size_t asked = list.size();
    // A retry runs the whole step again and so builds the list from the turret as it is then, not
    // as it was at the first request.
    const auto again = [this, channel, attempt] { syncToolNominals(channel, attempt + 1); };
    askPage(nominalsScript(channel, list.dump()), m_deferredNominals[channel - 1], attempt, again,
            [this, channel, attempt, asked, again](const std::string& answer) {
                std::vector<ToolNose> noses;
                double carX = 0.0, carZ = 0.0;
                try {
                    Json doc = decode(answer);
                    // The answer may be the object's text or a JSON string holding that text; the
                    // second decode handles the latter.
                    if (doc.is_string())
                        doc = decode(doc.get<std::string>());
                    if (!doc.is_object())
                        throw BadAnswer{"non è un oggetto"};
                    const auto car = doc.find("car");
                    if (car == doc.end() || !car->is_object())
                        throw BadAnswer{"manca car"};
                    // Brings channel 2's carrier X to channel 1's reference: a reported -200
                    // becomes 30.
                    carX = number(*car, "x", true) + (channel == 2 ? kChannel2CarrierShiftMm : 0.0);
                    carZ = number(*car, "z", true);
                    if (const auto list = doc.find("noses"); list != doc.end() && list->is_array()) {
                        for (const Json& n : *list) {
                            if (!n.is_object())
                                continue;
                            const auto slot = n.find("slot"), r = n.find("rMM"), z = n.find("zMM");
                            if (slot == n.end() || r == n.end() || z == n.end() || !slot->is_number()
                                || !r->is_number() || !z->is_number())
                                continue;
                            const double s = slot->get<double>();
                            // The range is tested on the raw number, so lround only gets a small
                            // finite value. A slot of 1.4 is taken as 1, while 0.9 is skipped
                            // although it would round to 1.
                            if (!std::isfinite(s) || s < 1.0 || s > Turret::kMaxTools)
                                continue;
                            noses.push_back(
                                {r->get<double>(), static_cast<int>(std::lround(s)), z->get<double>()});
                        }
                    }
                } catch (const BadAnswer& e) {
                    // Unreadable answers end the chain without a retry; only missing or incomplete
                    // ones are asked again.
                    log("[ToolNominal] parse fallito: " + e.what + " — raw=" + answer);
                    return;
                }
                const int n = applyToolNominals(m_state, channel, noses, carX, carZ, m_hooks.saveToolLibrary);
                if (n > 0)
                    log("[ToolNominal] ch" + std::to_string(channel) + ": " + std::to_string(n)
                        + " utensili con la geometria dal 3D");
                // A partial answer is applied at once. With 5 tools asked and 3 noses returned,
                // those 3 are used now and the full list is asked again after the pause.
                if (noses.size() < asked && attempt < kMaxRetries)
                    retry(again);
            });
}

// --- envelope ----------------------------------------------------------------

void ToolMeasurer::measureToolEnvelope(int channel, int attempt)
{
    channel = channel == 2 ? 2 : 1;
    if (closed())
        return;
    if (programActive()) {
        m_deferredEnvelope[channel - 1] = true;
        return;
    }
    const LatheTool tool
        = channel == 2 ? m_state.toolTable.turret(2).currentTool() : m_state.toolTable.currentTool();
    if (tool.glbToolId.empty())
        return;
    const std::string key = channelHolderKey(tool, channel);
    const int slot = slotOf(channel);
    // Started before the flank angle check below, so a tool whose envelope is already known still
    // gets its cross-section, for example after forgetSilhouette.
    measureToolSilhouette(tool, key, channel);
    // Every accepted envelope writes its flank angles, so an entry here marks the holder as done
    // for this channel.
    if (m_models.measuredFlankAngles.count(key))
        return;
    askPage(
        envelopeScript(slot, channel), m_deferredEnvelope[channel - 1], attempt,
        [this, channel, attempt] { measureToolEnvelope(channel, attempt + 1); },
        [this, key, channel, attempt](const std::string& answer) {
            onEnvelope(key, answer, channel, attempt);
        });
}

void ToolMeasurer::onEnvelope(const std::string& key, const std::string& answer, int channel, int attempt)
{
    double epsL = 0, epsR = 0, edgeL = 0, edgeR = 0;
    Shape prof;
    std::string insertName;
    try {
        const Json doc = decodeUnwrapped(answer);
        if (!doc.is_object())
            throw BadAnswer{"non è un oggetto"};
        epsL = number(doc, "epsLeftDeg", true);
        epsR = number(doc, "epsRightDeg", true);
        // Edge lengths are optional and 0 stands for "not given"; the flank angles above are not,
        // and an answer without them is dropped.
        edgeL = number(doc, "edgeLeftMM", false);
        edgeR = number(doc, "edgeRightMM", false);
        if (const auto p = doc.find("prof"); p != doc.end())
            prof = readPoints(*p);
        if (const auto name = doc.find("insertName"); name != doc.end() && name->is_string())
            insertName = name->get<std::string>();
    } catch (const BadAnswer& e) {
        log("[MeasureEnv] parse fallito: " + e.what + " — raw=" + answer);
        return;
    }
    const int n = prof.n();
    const double w = prof.width();
    // Height counts from y = 0, not from the lowest point: an outline from -2 to 6 is 6 high.
    // onSilhouette uses the full extent instead.
    const double h = n > 0 ? std::max(0.0, prof.maxY) : 0.0;
    const bool anglesOk = plausible(epsL, 180.0) && plausible(epsR, 180.0);
    const bool edgesOk
        = plausible(edgeL, kMaxShapeMm) && plausible(edgeR, kMaxShapeMm) && edgeL >= 0.0 && edgeR >= 0.0;
    // Accepts from 8 points, 1 mm width and 1.5 mm height upwards. A 12 mm wide outline only 0.8
    // mm high is refused and asked again.
    if (n > 7 && w >= 1.0 && h >= 1.5 && anglesOk && edgesOk && !prof.outOfRange) {
        m_models.measuredFlankAngles[key] = {epsL, epsR};
        // With both lengths 0 no entry is written, so a lookup finds nothing rather than a zero
        // edge.
        if (edgeL > 0.0 || edgeR > 0.0)
            m_models.measuredEdgeLengths[key] = {edgeL, edgeR};
        stock::Silhouette sorted = prof.points;
        // The stable sort keeps points of equal dz in the page's order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const stock::SilPoint& a, const stock::SilPoint& b) { return a.dz < b.dz; });
        m_models.measuredSilhouettes[key] = std::move(sorted);
        ++m_models.revision;
        log("[MeasureEnv] " + key + " → fianchi L" + plain(epsL) + "°/R" + plain(epsR) + "° edge L"
            + plain(edgeL) + "/" + plain(edgeR) + " mm stampo=" + std::to_string(n) + " punti w=" + one(w)
            + " h=" + one(h) + " (inserto: " + insertName + ")");
        return;
    }
    log("[MeasureEnv] SCARTATA sagoma implausibile per " + key + " (n=" + std::to_string(n) + " w=" + one(w)
        + "mm h=" + one(h) + "mm) — riprovo");
    // Goes back to the whole step, which reads the current tool anew; after a tool change the
    // retry measures the new tool under its own key.
    if (attempt < kMaxRetries)
        retry([this, channel, attempt] { measureToolEnvelope(channel, attempt + 1); });
}

// --- silhouette --------------------------------------------------------------

void ToolMeasurer::measureToolSilhouette(const LatheTool& tool, const std::string& key, int channel,
                                         int attempt)
{
    channel = channel == 2 ? 2 : 1;
    if (closed() || !measuresSilhouette(tool))
        return;
    if (m_models.negativeSilhouettes.count(key))
        return;
    if (programActive()) {
        // The envelope flag serves here too, because measureToolEnvelope, called on resuming,
        // starts this step itself.
        m_deferredEnvelope[channel - 1] = true;
        return;
    }
    // Tool and key are captured by value: the caller's tool is a local variable that is gone when
    // the answer arrives.
    askPage(
        silhouetteScript(slotOf(channel), channel), m_deferredEnvelope[channel - 1], attempt,
        [this, tool, key, channel, attempt] { measureToolSilhouette(tool, key, channel, attempt + 1); },
        [this, tool, key, channel, attempt](const std::string& answer) {
            onSilhouette(tool, key, answer, channel, attempt);
        });
}

void ToolMeasurer::onSilhouette(const LatheTool& tool, const std::string& key, const std::string& answer,
                                int channel, int attempt)
{
    Shape s;
    try {
        const Json doc = decodeUnwrapped(answer);
        if (!doc.is_array())
            throw BadAnswer{"non è un elenco"};
        s = readPoints(doc);
    } catch (const BadAnswer& e) {
        log("[MeasureSil] parse fallito: " + e.what + " — raw=" + answer);
        return;
    }
    const int n = s.n();
    const double w = s.width();
    const double h = n > 0 ? s.maxY - s.minY : 0.0;
    // Accepts from 6 points and 2 mm in both directions.
    if (n > 5 && w >= 2.0 && h >= 2.0 && !s.outOfRange) {
        // The vertices keep the page's order, unlike the sorted envelope. Count and size were
        // taken beforehand, since the log line below still needs them after the move.
        m_models.negativeSilhouettes[key] = std::move(s.points);
        ++m_models.revision;
        log("[MeasureSil] " + key + " → negativo " + std::to_string(n) + " vertici w=" + one(w)
            + "mm h=" + one(h) + "mm");
        return;
    }
    log("[MeasureSil] SCARTATO negativo implausibile per " + key + " (n=" + std::to_string(n) + " w=" + one(w)
        + " h=" + one(h) + ") — riprovo");
    if (attempt < kMaxRetries)
        retry(
            [this, tool, key, channel, attempt] { measureToolSilhouette(tool, key, channel, attempt + 1); });
}

void ToolMeasurer::forgetSilhouette(const std::string& key)
{
    // The revision rises only if an entry was really removed. Nothing is asked here; the next
    // measureToolEnvelope finds the key missing and does it.
    if (m_models.negativeSilhouettes.erase(key) > 0)
        ++m_models.revision;
}

}  // namespace dorvilex::lathe
