/*
 * Builds a profile path from taps on element ends and circles, and stores it in the drawing on
 * confirmation. The running trace lives in m_state as two pairs of lists: tracerPoints and
 * tracerTaps record the taps, while tracerPath and tracerEntryEnds record the elements walked and
 * the end each is entered by. traceTap finds what was tapped, passes circles to traceCircleTap,
 * and otherwise works out which element joins the previous tap to this one. In a tap record,
 * element -2 stands for a circle and -1 for an unknown element. confirmTrace may add the last
 * tapped element, copies the path into the drawing and then clears the trace.
 */
#include "app/core/base/NumberText.h"
#include "app/lathe_cad/editing/LatheCadController.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace dorvilex::lathe_cad {

namespace {

constexpr double kPi = std::numbers::pi;

double distance(CanvasPoint a, CanvasPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
// Works in model units, unlike the pixel version above, so the 0.5 limits used with it do not
// depend on the zoom.
double distance(MachinePoint a, MachinePoint b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::string listText(const auto& values)
{
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        s += (i ? ", " : "") + std::to_string(values[i]);
    return s + "]";
}

std::string connectionText(const std::optional<std::pair<std::size_t, int>>& c)
{
    return c ? "(" + std::to_string(c->first) + ", " + std::to_string(c->second) + ")" : "null";
}

}  // namespace

// Lists the corners passed when walking a groove from entry to exit, leaving out the exit, since
// each listed corner stands for the stretch that begins there. From 0 to 1 the first order gives
// 0, 2, 3; from 3 to 0 the second order gives 3, 2. The first order that has entry before exit
// decides.
std::vector<int> grooveCornerSteps(int entry, int exit)
{
    static const std::array<std::vector<int>, 8> orders{
        {{0, 2, 3, 1}, {1, 3, 2, 0}, {0, 2}, {2, 0}, {1, 3}, {3, 1}, {2, 3}, {3, 2}}};
    for (const auto& order : orders) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i] != entry)
                continue;
            for (std::size_t j = i + 1; j < order.size(); ++j)
                if (order[j] == exit)
                    return {order.begin() + static_cast<std::ptrdiff_t>(i),
                            order.begin() + static_cast<std::ptrdiff_t>(j)};
        }
    }
    // Equal or unknown corners give the entry alone, so the result is never empty; traceTap relies
    // on that to recognise the groove case.
    return {entry};
}

void LatheCadController::debug(const std::string& line)
{
    if (onDebugLog)
        onDebugLog(line);
}

// Finds the first element in drawing order with one end within 0.5 of `previous` and the other
// within 0.5 of `current`. Returns its index and the end that lies at `previous`, which is the end
// the path enters by.
std::optional<std::pair<std::size_t, int>> LatheCadController::findConnecting(MachinePoint previous,
                                                                              MachinePoint current) const
{
    const auto& elements = m_drawing.elements;
    const LatheView& v = m_drawing.view;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const CadElement& e = elements[i];
        std::vector<std::array<std::pair<MachinePoint, int>, 2>> pairs;
        if (e.mc.empty()) {
            // The corner pairs of a groove are read from its model points, so without them there
            // is nothing to compare.
            if (e.type == ElementType::groove)
                continue;
            const auto a = m_drawing.elementEndpoint(e, 0);
            const auto b = m_drawing.elementEndpoint(e, 1);
            if (!a || !b)
                continue;
            pairs.push_back({{{v.screenToModel(*a), 0}, {v.screenToModel(*b), 1}}});
        } else if (e.type == ElementType::groove && e.mc.size() >= 4) {
            // Each number beside a point is the groove corner that is returned as the entry end.
            for (const auto& [p, q] : {std::pair{0, 1}, std::pair{1, 3}, std::pair{0, 2}})
                pairs.push_back(
                    {{{e.mc[static_cast<std::size_t>(p)], p}, {e.mc[static_cast<std::size_t>(q)], q}}});
        } else if (e.type == ElementType::arc && e.mc.size() >= 3) {
            // mc[0] is the centre of the arc, so its ends 0 and 1 are at positions 1 and 2.
            pairs.push_back({{{e.mc[1], 0}, {e.mc[2], 1}}});
        } else if (e.type != ElementType::groove && e.mc.size() >= 2) {
            pairs.push_back({{{e.mc.front(), 0}, {e.mc.back(), 1}}});
        } else {
            continue;
        }
        for (const auto& pair : pairs) {
            const auto& [a, b] = pair;
            // An element can be walked either way, so both directions are tried. If a line was
            // drawn from the current point to the previous one, the second test matches and
            // returns end 1.
            if (distance(a.first, previous) < 0.5 && distance(b.first, current) < 0.5)
                return std::make_pair(i, a.second);
            if (distance(b.first, previous) < 0.5 && distance(a.first, current) < 0.5)
                return std::make_pair(i, b.second);
        }
    }
    return std::nullopt;
}

// Handles one tap of the tracer. The first tap on an element end just starts the trace; each later
// one records its point and, where a connecting element is found, extends the path.
void LatheCadController::traceTap(CanvasPoint snapped, CanvasPoint raw)
{
    auto& s = m_state;
    auto& elements = m_drawing.elements;
    const LatheView& v = m_drawing.view;
    // Circles are tried before element ends, so a tap near both goes to the circle. Either the
    // snapped or the raw position may be the one close to the rim.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const CadElement& e = elements[i];
        if (e.type != ElementType::circle || !e.arcCenter || !e.arcRadius)
            continue;
        const double r = *e.arcRadius * v.scaleX;
        if (std::abs(distance(snapped, *e.arcCenter) - r) < 24.0
            || std::abs(distance(raw, *e.arcCenter) - r) < 24.0) {
            traceCircleTap(i, raw);
            return;
        }
    }
    // The nearest element end within 32 px; on a shared vertex the lower index.
    std::optional<std::pair<std::size_t, int>> hit;
    CanvasPoint hitPoint;
    double best = 32.0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int ends = elements[i].type == ElementType::groove ? 4 : 2;
        for (int k = 0; k < ends; ++k) {
            const auto end = m_drawing.elementEndpoint(elements[i], k);
            if (end && distance(*end, snapped) < best) {
                best = distance(*end, snapped);
                hit = std::make_pair(i, k);
                hitPoint = *end;
            }
        }
    }
    // A tap away from every end leaves the trace as it was.
    if (!hit)
        return;
    const MachinePoint p = v.screenToModel(hitPoint);
    const int hitElement = static_cast<int>(hit->first);
    const int hitEnd = hit->second;
    // No path entry yet: an element joins the path once it is known where the trace leaves it.
    if (!s.tracerActive) {
        s.tracerActive = true;
        s.tracerPoints = {p};
        s.tracerTaps = {{hitElement, hitEnd}};
        s.tracerPath.clear();
        s.tracerEntryEnds.clear();
        return;
    }
    // Fills missing tap records, so that the last record belongs to the last point. An active
    // trace must hold at least one point for the back() calls below; stepBackTrace keeps to this
    // by resetting an emptied trace.
    while (s.tracerTaps.size() < s.tracerPoints.size())
        s.tracerTaps.push_back({-1, -1});
    const auto [prevElement, prevEnd] = s.tracerTaps.back();
    const MachinePoint q = s.tracerPoints.back();
    const bool prevValid = prevElement >= 0 && static_cast<std::size_t>(prevElement) < elements.size();
    std::vector<int> grooveSteps;
    std::optional<std::pair<std::size_t, int>> connection;
    // Two corners of the same groove: the way round it comes from the corner order and not from a
    // search by position.
    if (prevValid && prevElement == hitElement && elements[hit->first].type == ElementType::groove) {
        grooveSteps = grooveCornerSteps(prevEnd, hitEnd);
        debug("PROFILO groove: elemIdx=" + std::to_string(prevElement) + " " + std::to_string(prevEnd) + "→"
              + std::to_string(hitEnd) + " steps=" + listText(grooveSteps));
    } else if (!prevValid) {
        // The previous tap was on a circle or has no known element, so the connecting element can
        // be found by position alone.
        connection = findConnecting(q, p);
        debug("PROFILO _findConnecting: prevElem=" + std::to_string(prevElement)
              + " hitElem=" + std::to_string(hitElement) + " prevEnd=" + std::to_string(prevEnd)
              + " hitEnd=" + std::to_string(hitEnd) + " → " + connectionText(connection));
    } else {
        const CadElement& previous = elements[static_cast<std::size_t>(prevElement)];
        // Stays infinite for a groove or a missing end, which leads to the search by position.
        double d = std::numeric_limits<double>::infinity();
        if (previous.type != ElementType::groove)
            if (const auto other = m_drawing.elementEndpoint(previous, prevEnd == 0 ? 1 : 0))
                d = distance(*other, hitPoint);
        if (previous.type == ElementType::groove || !(d < 64.0)) {
            connection = findConnecting(q, p);
            debug("PROFILO fallback: prevElem=" + std::to_string(prevElement)
                  + " hitElem=" + std::to_string(hitElement) + " dist=" + core::formatFixed(d, 1) + " → "
                  + connectionText(connection));
        } else {
            // The new tap lies near the far end of the previous element, so the trace has run
            // along that element. If line A was tapped at end 0 and the next tap is where B meets
            // A's end 1, the distance is 0 and A is added with entry end 0.
            connection = std::make_pair(static_cast<std::size_t>(prevElement), prevEnd);
            debug("PROFILO direct-path: prevElem=" + std::to_string(prevElement)
                  + " prevEnd=" + std::to_string(prevEnd) + " hitElem=" + std::to_string(hitElement)
                  + " hitEnd=" + std::to_string(hitEnd) + " dist=" + core::formatFixed(d, 1)
                  + " → connecting=" + connectionText(connection));
        }
    }
    debug("PROFILO tap P" + std::to_string(s.tracerPoints.size() + 1)
          + ": hitElem=" + std::to_string(hitElement) + " hitEnd=" + std::to_string(hitEnd) + " machine=("
          + core::formatFixed(p.x, 3) + "," + core::formatFixed(p.z, 3)
          + ") connecting=" + connectionText(connection));
    m_haptics.pulse(HapticPulse::tap);
    // The point and tap are recorded even when no connecting element is found; in that case the
    // path does not grow and a warning pulse follows.
    s.tracerPoints.push_back(p);
    s.tracerTaps.push_back({hitElement, hitEnd});
    if (!grooveSteps.empty()) {
        // One tap can add the same groove several times, once for each corner passed: going from 0
        // to 1 adds three entries, with entry ends 0, 2 and 3.
        for (int corner : grooveSteps) {
            s.tracerPath.push_back(hit->first);
            s.tracerEntryEnds.push_back(corner);
        }
        debug("PROFILO groove FULL added: path=" + listText(s.tracerPath)
              + " entryEnds=" + listText(s.tracerEntryEnds));
    } else if (connection) {
        s.tracerPath.push_back(connection->first);
        s.tracerEntryEnds.push_back(connection->second);
        debug("PROFILO path=" + listText(s.tracerPath) + " entryEnds=" + listText(s.tracerEntryEnds));
    } else {
        m_haptics.pulse(HapticPulse::warning);
        debug("PROFILO WARNING: nessun connettore trovato!");
    }
}

// A first tap on a circle marks a point on its rim. A second tap in a row on the same circle adds
// the arc between the two as a new element and puts it on the path. The circle must have a centre
// and a radius, which traceTap checks before the call.
void LatheCadController::traceCircleTap(std::size_t circleIndex, CanvasPoint raw)
{
    auto& s = m_state;
    const LatheView& v = m_drawing.view;
    const CadElement circle = m_drawing.elements[circleIndex];
    const CanvasPoint k = *circle.arcCenter;
    const double r = *circle.arcRadius * v.scaleX;
    m_haptics.pulse(HapticPulse::tap);
    const double theta = std::atan2(raw.y - k.y, raw.x - k.x);
    // The tap is moved along its angle onto the rim, so the arc ends lie on the circle even when
    // the pointer did not.
    const CanvasPoint p{k.x + r * std::cos(theta), k.y + r * std::sin(theta)};
    const MachinePoint pl = v.screenToModel(p);
    const int marker = static_cast<int>(circleIndex);
    if (s.tracerActive && !s.tracerTaps.empty() && s.tracerTaps.back() == std::pair{-2, marker}) {
        const CanvasPoint q = v.modelToScreen(s.tracerPoints.back());
        // A repeated tap within 6 px of the first would give hardly any arc, so it is ignored.
        if (distance(q, p) < 6.0)
            return;
        const double alpha = std::atan2(q.y - k.y, q.x - k.x);
        // Brought into the range from 0 up to 2 pi, the clockwise way from the first tap to this
        // one. From 3.0 to -3.0 the difference of -6.0 becomes about 0.28.
        double sweep = theta - alpha;
        while (sweep < 0)
            sweep += 2 * kPi;
        while (sweep >= 2 * kPi)
            sweep -= 2 * kPi;
        // The two ways round from the first tap to this one; the upper one
        // is the part's outline above the axis, unless a custom point on the
        // circle marks the side to keep.
        const double m1 = k.y + r * std::sin(alpha + sweep / 2);
        const double m2 = k.y + r * std::sin(alpha + (sweep - 2 * kPi) / 2);
        bool wantUpper = true;
        // The first custom point within 24 px of the rim decides, by lying above or below the
        // centre; later ones are not looked at.
        for (const MachinePoint& c : m_custom) {
            const CanvasPoint cp = v.modelToScreen(c);
            if (std::abs(distance(cp, k) - r) <= 24.0) {
                wantUpper = cp.y < k.y;
                break;
            }
        }
        // A positive canvas sweep is clockwise as drawn: through M1.
        const bool throughFirst = (m1 <= m2) == wantUpper;
        const CanvasPoint start{k.x + r * std::cos(alpha), k.y + r * std::sin(alpha)};
        CadElement arc;
        arc.type = ElementType::arc;
        // Centre, start, end: the order that the splitting tools and findConnecting expect of an
        // arc.
        arc.points = {k, start, p};
        arc.mc = {v.screenToModel(k), v.screenToModel(start), pl};
        arc.color = circle.color;
        arc.strokeWidth = circle.strokeWidth;
        arc.arcClockwise = throughFirst;
        arc.arcRadius = circle.arcRadius;
        arc.arcCenter = k;
        arc.arcStartAngle = alpha;
        arc.arcEndAngle = theta;
        m_drawing.pushUndo();
        m_drawing.addElement(std::move(arc));
        // Relies on addElement putting the new arc at the end of the list.
        const std::size_t index = m_drawing.elements.size() - 1;
        s.tracerPath.push_back(index);
        // The arc begins at the first tap, so it is entered by end 0. The tap record below names
        // end 1, where the trace now stands.
        s.tracerEntryEnds.push_back(0);
        s.tracerPoints.push_back(pl);
        s.tracerTaps.push_back({static_cast<int>(index), 1});
        snack("lathe.pt_arcAdded", 1000);
        changed();
        return;
    }
    if (s.tracerActive) {
        if (!s.tracerTaps.empty()) {
            const auto [a, e] = s.tracerTaps.back();
            if (a >= 0 && static_cast<std::size_t>(a) < m_drawing.elements.size()) {
                const auto other = m_drawing.elementEndpoint(m_drawing.elements[static_cast<std::size_t>(a)],
                                                             e == 0 ? 1 : 0);
                // Coming from another element, that element joins the path if its far end is
                // within 64 px of the rim point. Otherwise the tap is still recorded, but the path
                // does not grow.
                if (other && distance(*other, p) < 64.0) {
                    s.tracerPath.push_back(static_cast<std::size_t>(a));
                    s.tracerEntryEnds.push_back(e);
                }
            }
        }
        s.tracerPoints.push_back(pl);
        // This record is what lets the next tap on the same circle complete an arc.
        s.tracerTaps.push_back({-2, marker});
        return;
    }
    s.tracerActive = true;
    s.tracerPoints = {pl};
    s.tracerTaps = {{-2, marker}};
    s.tracerPath.clear();
    s.tracerEntryEnds.clear();
}

// Clears the lists together, so that none keeps entries of an ended trace. Arcs that tracing has
// added to the drawing stay there.
void LatheCadController::resetTrace()
{
    auto& s = m_state;
    s.tracerActive = false;
    s.tracerPoints.clear();
    s.tracerTaps.clear();
    s.tracerPath.clear();
    s.tracerEntryEnds.clear();
}

void LatheCadController::stepBackTrace()
{
    auto& s = m_state;
    if (!s.tracerPoints.empty())
        s.tracerPoints.pop_back();
    if (!s.tracerTaps.empty())
        s.tracerTaps.pop_back();
    // Path and entry ends are added in pairs throughout, so one check covers both lists.
    if (!s.tracerPath.empty()) {
        s.tracerPath.pop_back();
        s.tracerEntryEnds.pop_back();
    }
    // A trace without points must not stay active, as traceTap reads the last point of an active
    // one.
    if (s.tracerPoints.empty())
        resetTrace();
}

// Stores the traced path as the drawing's confirmed profile. With an empty path it does nothing
// and the trace goes on.
void LatheCadController::confirmTrace()
{
    auto& s = m_state;
    if (s.tracerPath.empty())
        return;
    const auto& elements = m_drawing.elements;
    // The last tap's element joins when one of its ends meets the exit of
    // the path's last element.
    if (!s.tracerTaps.empty()) {
        // The path holds the elements that the trace has left, so the one tapped last may still be
        // absent. After taps at A's end 0 and B's end 0 the path is just A; if A's end 1 meets B,
        // then B is added here with the end that touches A as its entry.
        const int last = s.tracerTaps.back().first;
        const std::size_t tail = s.tracerPath.back();
        // Circle marks and unknown taps have negative numbers and are passed over, as is an
        // element that already ends the path.
        if (last >= 0 && static_cast<std::size_t>(last) < elements.size()
            && static_cast<std::size_t>(last) != tail && tail < elements.size()) {
            const CadElement& t = elements[tail];
            const int entry = s.tracerEntryEnds.back();
            // A groove is taken to be left at corner 1, other elements at the end opposite the
            // entry.
            const auto exitPoint
                = m_drawing.elementEndpoint(t, t.type == ElementType::groove ? 1 : (entry == 0 ? 1 : 0));
            const CadElement& e = elements[static_cast<std::size_t>(last)];
            for (int k = 0; k < 2 && exitPoint; ++k) {
                const auto end = m_drawing.elementEndpoint(e, k);
                if (end
                    && distance(m_drawing.view.screenToModel(*end), m_drawing.view.screenToModel(*exitPoint))
                           < 0.5) {
                    s.tracerPath.push_back(static_cast<std::size_t>(last));
                    s.tracerEntryEnds.push_back(k);
                    debug("PROFILO confirm: aggiunto lastElem=" + std::to_string(last));
                    break;
                }
            }
        }
    }
    m_drawing.profile.manualChain.clear();
    // Elements without a layer id are left out here, so the chain can be shorter than
    // confirmedPath, which keeps each index of the path.
    for (std::size_t i : s.tracerPath)
        if (i < elements.size() && elements[i].layerId)
            m_drawing.profile.manualChain.push_back(*elements[i].layerId);
    m_drawing.confirmedPath = s.tracerPath;
    m_drawing.confirmedEntryEnds = s.tracerEntryEnds;
    // Read before resetTrace empties the path, because the message below needs it.
    const std::size_t length = s.tracerPath.size();
    resetTrace();
    setTool(AdvancedDrawingTool::select);
    snack("lathe.pt_pathConfirmed", 2000, {{"length", std::to_string(length)}});
    changed();
}

// Drops the confirmed profile together with any trace in progress; the drawn elements are not
// touched here.
void LatheCadController::clearManualChain()
{
    m_drawing.profile.manualChain.clear();
    m_drawing.confirmedPath.clear();
    m_drawing.confirmedEntryEnds.clear();
    resetTrace();
    changed();
}

}  // namespace dorvilex::lathe_cad
