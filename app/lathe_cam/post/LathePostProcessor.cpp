/*
 * Builds a complete lathe program as text from a part's geometry and cutting options. generate()
 * checks the input, then joins the sections in machining order: header, start position, facing,
 * outer roughing and finishing, grooves, bore, threads, radial holes and slots, end. A section
 * that can fail returns a Result, and its error ends the run without a program. Roughing has to
 * come before finishing, because it stores the contour blocks that finishing refers to; on two
 * dialects it also keeps them for a block added to the finished text. Sliding-headstock parts take
 * their own path, with passes written out section by section along the A axis.
 */
#include "app/lathe_cam/post/LathePostProcessor.h"

#include "app/lathe_cam/post/ProfileWalk.h"

#include "app/cnc/threads/ThreadTable.h"
#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe_cam {

using dialects::fixedPostNumber;
using dialects::PostBlockWriter;
using dialects::PostDialectId;
using Family = PostBlockWriter::Family;
using Text = core::Result<std::string>;
using namespace profile_walk;

namespace {

// 0.6 on the diameter is 0.3 on each side, the same as kAllowanceZ. header() prints that 0.3 as a
// literal of its own, so both have to change together.
constexpr double kAllowanceX = 0.6;  // on the diameter
constexpr double kAllowanceZ = 0.3;
constexpr double kGrooveBlade = 3;  // mm, the grooving tool's width

std::string num(double v) { return dialects::formatPostNumber(v); }
std::string fixed(double v, int decimals) { return fixedPostNumber(v, decimals); }

void line(std::string& out, const std::string& text)
{
    if (text.empty())
        return;
    out += text;
    out += '\n';
}

}  // namespace

// Rounds down to a whole millimetre at least 4 below the narrowest diameter: 20.5 gives 16, and 7
// gives 3, the smallest that internalMachining() accepts.
double pilotDrillDiameter(double narrowest) { return std::floor(narrowest - 4); }

// Names the control when its dialect family cannot move the A axis, and returns nothing for the
// two families that can. generate() uses the name to refuse sliding-headstock parts.
std::optional<std::string> controlWithoutBarFeed(std::string_view dialect)
{
    switch (PostBlockWriter(dialect, "", dialects::PostLanguage::english).family()) {
    case Family::heidenhain:
        return "DIN PLUS";
    case Family::okuma:
        return "OSP";
    case Family::pal:
        return "PAL";
    case Family::iso:
    case Family::siemens:
        break;
    }
    return std::nullopt;
}

// The writer is set up from m_input, since the parameter has been moved from by then; this needs
// m_input declared ahead of m_writer in the class.
LathePostProcessor::LathePostProcessor(LathePostInput input)
    : m_input(std::move(input)), m_writer(m_input.dialect, m_input.control, m_input.language)
{
}

// Not const: it fills m_grooves, m_bridged and, through roughingCycle(), the contour members that
// later steps read. Text is collected in a local string, so a failure half way returns the error
// alone.
Text LathePostProcessor::generate()
{
    const PostPartGeometry& g = m_input.geometry;
    if (m_input.channel != 1 && m_input.channel != 2)
        return Text::failure("the channel is 1 or 2");
    // A sliding-headstock part is turned section by section as the A axis
    // feeds the bar out; a program that cannot move A would cut the first
    // section only, so none is written.
    if (m_input.slidingHeadstock)
        if (const auto control = controlWithoutBarFeed(m_input.dialect))
            return Text::failure(*control + " has no bar feed: a sliding-headstock part is fed out of the "
                                 + "guide bush by the A axis, which no " + *control
                                 + " block moves; post it for an ISO or a SINUMERIK control");
    // The negated comparisons turn NaN away, the upper limits infinity.
    if (!(g.rawDiameter > 0) || !(g.rawLength > 0) || g.rawDiameter > kMaxSize || g.rawLength > kMaxSize)
        return Text::failure("the raw bar needs a diameter and a length above 0 and up to 2000 mm");
    if (auto fault = checkProfile(g.elements, "outer"))
        return Text::failure(*fault);
    if (auto fault = checkProfile(m_input.inner, "inner"))
        return Text::failure(*fault);
    if (m_input.pickupZ && !std::isfinite(*m_input.pickupZ))
        return Text::failure("the pickup Z is not a number");
    m_grooves = g.findGrooves();
    for (const GrooveFeature& extra : m_input.grooves) {
        // A groove from Z-10 to Z-14 passes; equal or swapped ends do not, and neither does a
        // bottom as wide as the raw bar, which would leave nothing to cut.
        if (!std::isfinite(extra.zStart) || !std::isfinite(extra.zEnd) || !(extra.zStart > extra.zEnd)
            || !(extra.bottomDiameter > 0) || extra.bottomDiameter >= g.rawDiameter
            || extra.zStart - extra.zEnd > 100)
            return Text::failure(
                "groove: needs z_start above z_end, at most 100 mm apart, and a bottom inside the bar");
        m_grooves.push_back(extra);
    }
    if (m_grooves.size() > 200)
        return Text::failure("more than 200 grooves");
    // Outer roughing and finishing work on this bridged geometry and the grooves are plunged from
    // m_grooves, so both are set before the first section is written.
    m_bridged = g.bridgeGrooves();

    std::string out;
    // Every group ends with a blank line added here; grooving() and internalTurning() strip their
    // own trailing whitespace so that the gap does not grow.
    const auto group = [&out](const std::string& text) {
        out += text;
        out += "\n\n";
    };
    const auto titled = [&](const char* it, const char* en, const std::string& text) {
        group(m_writer.comment(t(it, en)) + "\n" + text);
    };
    // PAL has no sub-spindle: no axis word moves one, and no PAL form waits
    // for the other channel.
    if (m_input.pickupZ && m_writer.family() == Family::pal)
        return Text::failure("PAL has no sub-spindle: the pickup and the handoff between the two spindles "
                             "cannot be written for a PAL control");
    group(header());
    // DIN PLUS runs only the blocks of its MACHINING section: there the
    // pickup stands right after the set-up block.
    if (m_input.channel == 2 && m_input.pickupZ && m_writer.family() != Family::heidenhain)
        group(pickupGroup());
    group(safePosition());
    if (m_input.facing && !m_input.slidingHeadstock) {
        const FacingPass& f = *m_input.facing;
        // The diameters need only be finite, as facing() clamps both, and a pass depth of 0 or
        // less is taken there as one full-depth pass.
        if (!std::isfinite(f.startDiameter) || !std::isfinite(f.stopDiameter) || !std::isfinite(f.stock)
            || !std::isfinite(f.passDepth) || f.stock < 0 || f.stock > 50)
            return Text::failure("facing: the stock is a number from 0 to 50 mm");
        titled("=== SFACCIATURA ===", "=== FACING ===", facing());
    }
    if (!g.elements.empty()) {
        // Has to run before externalFinishing(): for a fixed headstock it fills m_contour, which
        // finishingCycle() reads for its block range or writes out again.
        auto roughing = externalRoughing();
        if (!roughing)
            return roughing;
        titled("=== SGROSSATURA ESTERNA ===", "=== EXTERNAL ROUGHING ===", *roughing);
        titled("=== FINITURA ESTERNA ===", "=== EXTERNAL FINISHING ===", externalFinishing());
    }
    if (!m_grooves.empty())
        titled("=== GOLE ===", "=== GROOVING ===", grooving());
    if (!m_input.inner.empty()) {
        auto inner = internalMachining();
        if (!inner)
            return inner;
        titled("=== LAVORAZIONE INTERNA ===", "=== INTERNAL MACHINING ===", *inner);
    }
    if (!m_input.threads.empty()) {
        auto threads = threading();
        if (!threads)
            return threads;
        titled("=== FILETTATURA ===", "=== THREADING ===", *threads);
    }
    // Holes and slots before the end group, while the part is still held.
    RadialHoleOptions holeOptions = m_input.holeOptions;
    // The program's channel replaces whatever the hole options carried, and the same is done for
    // the slots.
    holeOptions.channel = m_input.channel;
    auto holes = writeRadialHoles(m_input.radialHoles, holeOptions, m_writer);
    if (!holes)
        return holes;
    if (!holes->empty())
        group(*holes);
    RadialSlotOptions slotOptions = m_input.slotOptions;
    slotOptions.channel = m_input.channel;
    auto slotText = writeRadialSlots(m_input.radialSlots, slotOptions, m_writer);
    if (!slotText)
        return slotText;
    if (!slotText->empty())
        group(*slotText);
    out += endBlock();
    out += '\n';
    // Both contour blocks go in last because they are placed relative to finished text: one after
    // the program end, the other before the MACHINING line. roughingCycle() fills at most one of
    // them, depending on the dialect.
    if (!m_cycleContour.empty())
        out = appendCycleContour(std::move(out));
    if (!m_blankContour.empty())
        out = insertBlankBlock(std::move(out));
    return out;
}

std::string LathePostProcessor::header() const
{
    const PostPartGeometry& g = m_input.geometry;
    const auto two = [](int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); };
    std::string out = m_writer.programHead(m_input.programName, m_input.title, m_input.channel);
    line(out, m_writer.comment(std::string(t("DATA", "DATE")) + ": " + two(m_input.date.day) + "/"
                               + two(m_input.date.month) + "/" + std::to_string(m_input.date.year)));
    line(out, m_writer.comment(std::string(t("GREZZO", "STOCK")) + ": D" + fixed(g.rawDiameter, 1) + " x L"
                               + fixed(g.rawLength, 1)));
    line(out,
         m_writer.comment(std::string(t("PROFILO MAX", "MAX PROFILE")) + ": D" + fixed(g.maxDiameter(), 2)));
    line(out, m_writer.comment(std::string(t("SOVRAMETALLO FINITURA", "FINISHING ALLOWANCE")) + ": "
                               + fixed(0.3, 2) + " mm"));
    std::string upper = m_writer.dialect();
    // The cast to unsigned char is needed because toupper() is undefined for negative char values.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    line(out, m_writer.comment("POST PROCESSOR: " + upper));
    if (m_input.slidingHeadstock) {
        line(out,
             m_writer.comment(t("MODALITA: FANTINA MOBILE (ASSE A)", "MODE: SLIDING HEADSTOCK (A AXIS)")));
        line(out, m_writer.comment(t("X = POSIZIONE UTENSILE, A = AVANZAMENTO FANTINA",
                                     "X = TOOL POSITION, A = HEADSTOCK FEED")));
    }
    return out;
}

// Works out the two values handed to subSpindlePickup(); called only with pickupZ set. A raw
// length of 100, no zReference and a pickupZ of -15 give zRef 80, grip 15, w1 = 50 + 80 - 15 = 115
// and w2 = 20 + 115 + 10 = 145.
std::string LathePostProcessor::pickupGroup() const
{
    const PostPartGeometry& g = m_input.geometry;
    const double zRef = m_input.zReference.value_or(g.rawLength - 20);
    // The sign of pickupZ does not count, and a grip beyond 50 mm is held at 50.
    const double grip = std::clamp(std::fabs(*m_input.pickupZ), 0.0, 50.0);
    const double w1 = 50 + zRef - grip;
    const double w2 = std::clamp(g.rawLength - zRef, 0.0, g.rawLength) + w1 + 10;
    return m_writer.subSpindlePickup(w1, w2) + "\n";
}

std::string LathePostProcessor::safePosition() const
{
    std::string out;
    // Channel 2 uses offset 55 whatever workOffset says; the option applies to channel 1.
    line(out, m_writer.setupBlock(m_input.channel == 2 ? 55 : m_input.options.workOffset));
    if (m_input.channel == 2 && m_input.pickupZ && m_writer.family() == Family::heidenhain)
        out += pickupGroup() + "\n";
    // On channel 2 with a pickup the door line is left out, the counterpart of endBlock(), where
    // channel 1 with a pickup leaves out the opening.
    if (!(m_input.channel == 2 && m_input.pickupZ))
        line(out, m_writer.doorClose());
    if (m_input.slidingHeadstock)
        line(out, m_writer.rapidXA(safeX(),
                                   t("POSIZIONE SICURA - FANTINA A0", "SAFE POSITION - HEADSTOCK AT A0")));
    else
        line(out, m_writer.rapid(safeX(), 2, t("POSIZIONE SICURA", "SAFE POSITION")));
    return out;
}

// Cuts from the start diameter in to the stop diameter at one or more levels of Z. Called only
// after generate() has checked that facing is set and its numbers are finite.
std::string LathePostProcessor::facing() const
{
    const FacingPass& f = *m_input.facing;
    const LatheCamOptions& o = m_input.options;
    std::string out;
    line(out, m_writer.toolCall(o.roughTool, t("UTENSILE SGROSSATURA", "ROUGHING TOOL")));
    line(out, m_writer.spindleStart(false, true, o.roughSpeed, 3000));
    line(out, m_writer.coolantOn());
    // The tool starts and retracts outside the raw bar, whatever the page says.
    const double start = std::max(f.startDiameter, safeX());
    const double stop = std::max(0.0, f.stopDiameter);
    const std::string limit = stop > 0 ? std::string(t("FINO A D", "DOWN TO D")) + fixed(stop, 1)
                                             + t(" (CONTROPUNTA)", " (TAILSTOCK)")
                                       : std::string(t("FINO ALL ASSE", "DOWN TO THE AXIS"));
    line(out,
         m_writer.rapid(start, 2,
                        std::string(t("SFACCIATURA DA D", "FACING FROM D")) + fixed(start, 1) + " " + limit));
    std::vector<double> steps;
    // No stock still gets one pass, at Z0.
    if (f.stock <= 1e-9) {
        steps.push_back(0);
    } else {
        const double pass = f.passDepth > 1e-6 ? f.passDepth : f.stock;
        // The stock is split evenly and the last pass lands on its full depth: 5 mm at 2 mm gives
        // 3 passes, Z-1.667, Z-3.333 and Z-5. The 1e-9 stops a quotient a hair above 3 from
        // rounding up to 4. Past 500 passes the count is held, and each pass becomes deeper than
        // asked.
        const int count = std::clamp(static_cast<int>(std::ceil(f.stock / pass - 1e-9)), 1, 500);
        for (int j = 1; j <= count; ++j)
            steps.push_back(-(f.stock / count) * j);
    }
    for (const double z : steps) {
        line(out, "G00 Z" + num(z));
        line(out, m_writer.feedX(stop, o.roughFeed));
        // Backing off 1 mm in Z before the rapid out keeps the tool from dragging over the face
        // just cut.
        line(out, "G00 Z" + num(z + 1));
        line(out, "G00 X" + num(start));
    }
    line(out, m_writer.rapidZ(2));
    line(out, m_writer.coolantOff());
    return out;
}

Text LathePostProcessor::externalRoughing()
{
    const LatheCamOptions& o = m_input.options;
    std::string out;
    line(out, m_writer.toolCall(o.roughTool, t("UTENSILE SGROSSATURA", "ROUGHING TOOL")));
    line(out, m_writer.spindleStart(false, true, o.roughSpeed, 3000));
    line(out, m_writer.coolantOn());
    // Only the sliding path writes its passes one by one, so only it needs the pass count limited;
    // the cycles leave the passes to the control. A bar of 40 and a lowest X of 20 leave (40 -
    // 20.6) / 2 = 9.7 mm, which is 4.85 cuts at a depth of 2.
    if (m_input.slidingHeadstock) {
        double lowest = m_input.geometry.rawDiameter;
        for (const ContourSegment& s : m_bridged.elements)
            lowest = std::min({lowest, s.startX, s.endX});
        const double stock = (m_input.geometry.rawDiameter - (lowest + kAllowanceX)) / 2;
        if (stock / o.depthOfCut > kMaxPasses)
            return Text::failure("roughing: more than " + std::to_string(kMaxPasses) + " passes");
        out += slidingRoughing();
    } else {
        out += roughingCycle(safeX());
    }
    line(out, m_writer.coolantOff());
    return out;
}

// Gives the profile as bare blocks with no numbers or labels, since the dialects number or label
// them in different ways. Three segments give 4 blocks with bothWords and 5 without, because the
// lead-in then takes two.
std::vector<std::string> LathePostProcessor::finishContour(const std::vector<ContourSegment>& segments,
                                                           bool bothWords) const
{
    std::vector<std::string> blocks;
    if (segments.empty())
        return blocks;
    const std::vector<ContourSegment> sorted = sortedByStartZ(segments);
    const double feed = m_input.options.finishFeed;
    const ContourSegment& first = sorted.front();
    if (bothWords) {
        blocks.push_back("G00 X" + num(first.startX) + " Z" + num(first.startZ));
    } else {
        // X alone, as the roughing cycles want their first block; the line
        // to the profile's start keeps a chamfer at the face where it is drawn.
        blocks.push_back("G00 X" + num(first.startX));
        blocks.push_back("G01 Z" + num(first.startZ) + " F" + num(feed));
    }
    // A line writes only its end, so the segments have to join: each is taken to start where the
    // one before it ended.
    for (const ContourSegment& s : sorted) {
        if (s.type == ContourSegmentType::arc)
            blocks.push_back(
                m_writer.arc(*s.clockwise, s.startX, s.startZ, *s.centerX, *s.centerZ, s.endX, s.endZ, feed));
        else
            blocks.push_back(m_writer.feedMove(s.endX, s.endZ, feed));
    }
    return blocks;
}

// Writes the dialect's own stock-removal cycle around one shared contour and keeps that contour in
// m_contour for finishingCycle(). x is the diameter the tool starts from and returns to. The
// contour stands inside the cycle text for some dialects and elsewhere in the program for the
// others.
std::string LathePostProcessor::roughingCycle(double x)
{
    const LatheCamOptions& o = m_input.options;
    std::string out;
    line(out, m_writer.rapid(x, 2, t("POSIZIONE SICURA", "SAFE POSITION")));
    const PostDialectId id = m_writer.profile().dialect;
    const int ns = firstContourBlock();
    // True when some segment ends narrower than it starts, say X30 to X20, so the profile does not
    // only grow. Its first block then names X and Z together; a profile that only grows gets X
    // alone, except on the two dialects that take both words regardless.
    const bool undercut = std::any_of(m_bridged.elements.begin(), m_bridged.elements.end(),
                                      [](const ContourSegment& s) { return s.endX < s.startX - 1e-6; });
    const bool both = undercut || id == PostDialectId::siemens || id == PostDialectId::heidenhain;
    m_contour = finishContour(m_bridged.elements, both);
    const std::vector<std::string>& k = m_contour;
    const std::string label = "PROF" + std::to_string(m_input.channel);
    if (id == PostDialectId::okuma) {
        const std::string lap = "NLAP" + std::to_string(m_input.channel);
        line(out, "G85 " + lap + " D" + num(o.depthOfCut) + " F" + num(o.roughFeed) + " U" + num(kAllowanceX)
                      + " W" + num(kAllowanceZ) + " "
                      + m_writer.comment(t("SGROSSATURA LAP SUL PROFILO", "LAP ROUGHING ON THE PROFILE")));
        // The contour follows between this line and G80; finishingCycle() calls it again by the
        // same NLAP name.
        line(out, lap + " G81");
        for (const std::string& b : k)
            line(out, b);
        line(out, "G80");
    } else if (id == PostDialectId::heidenhain) {
        // The last number counts from ns over all blocks, so 5 blocks end at ns + 4.
        // insertBlankBlock() numbers the stored contour from the same firstContourBlock(), and the
        // two must agree.
        const int ne = ns + static_cast<int>(k.size()) - 1;
        const std::string range = "N" + std::to_string(ns) + "-N" + std::to_string(ne);
        line(out, "G95 F" + num(o.roughFeed));
        line(out, "G810 NS" + std::to_string(ns) + " NE" + std::to_string(ne) + " P" + num(o.depthOfCut)
                      + " I" + num(kAllowanceX) + " K" + num(kAllowanceZ) + " "
                      + m_writer.comment(t("SGROSSATURA SUL PROFILO ", "ROUGHING ON THE PROFILE ") + range));
        m_blankContour = k;
    } else if (id == PostDialectId::siemens) {
        // The X allowance is halved because this cycle takes it on the radius: 0.6 becomes 0.3.
        // The contour is called by its two labels, which appendCycleContour() writes after the
        // program end. The 1 after the feeds selects roughing; finishingCycle() repeats the call
        // with 5.
        line(out, "CYCLE95(\"" + label + "A:" + label + "B\"," + num(o.depthOfCut) + "," + num(kAllowanceZ)
                      + "," + num(kAllowanceX / 2) + ",," + num(o.roughFeed) + "," + num(o.roughFeed) + ","
                      + num(o.finishFeed) + ",1,,,1) "
                      + m_writer.comment(
                          t("SGROSSATURA SUL CONTORNO (DOPO M30)", "ROUGHING ON THE CONTOUR (AFTER M30)")));
        m_cycleContour = k;
    } else if (id == PostDialectId::pal) {
        // PAL's longitudinal roughing cycle, its contour up to G80.
        line(out, "G81 D" + num(o.depthOfCut) + " AX" + num(kAllowanceX) + " AZ" + num(kAllowanceZ) + " H1 F"
                      + num(o.roughFeed) + " "
                      + m_writer.comment(t("SGROSSATURA SUL PROFILO", "ROUGHING ON THE PROFILE")));
        for (const std::string& b : k)
            line(out, b);
        line(out, "G80");
    } else {
        // Only the first and last blocks carry numbers, ns and ns + 100; finishingCycle() builds
        // the same pair for G70, so the 100 must match there.
        const int nq = ns + 100;
        const std::string range = "N" + std::to_string(ns) + "-N" + std::to_string(nq);
        line(out, "G71 U" + num(o.depthOfCut) + " R1.0 "
                      + m_writer.comment(t("PROFONDITA PASSATA E RITIRO", "DEPTH OF CUT AND RETRACT")));
        // U is the depth of cut in the first G71 line and the X allowance on the diameter in this
        // one.
        line(out, "G71 P" + std::to_string(ns) + " Q" + std::to_string(nq) + " U" + num(kAllowanceX) + " W"
                      + num(kAllowanceZ) + " F" + num(o.roughFeed) + " "
                      + m_writer.comment(std::string(t("PROFILO ", "PROFILE ")) + range
                                         + t(", SOVRAMETALLI", ", ALLOWANCES")));
        // finishContour() gives at least two blocks for a non-empty profile, so the first and the
        // last are different lines.
        for (std::size_t i = 0; i < k.size(); ++i) {
            std::string prefix;
            if (i == 0)
                prefix = "N" + std::to_string(ns) + " ";
            else if (i + 1 == k.size())
                prefix = "N" + std::to_string(nq) + " ";
            line(out, prefix + k[i]);
        }
    }
    line(out, m_writer.rapid(x, 2));
    return out;
}

// Finishes by referring back to the contour that roughingCycle() wrote or stored, in the form each
// dialect uses. It depends on m_contour from that call and on the same channel and
// firstContourBlock(), and ends by taking the tool out to x.
std::string LathePostProcessor::finishingCycle(double x) const
{
    const LatheCamOptions& o = m_input.options;
    const PostDialectId id = m_writer.profile().dialect;
    const int ns = firstContourBlock();
    std::string out;
    if (id == PostDialectId::okuma) {
        line(out, "G87 NLAP" + std::to_string(m_input.channel) + " F" + num(o.finishFeed) + " "
                      + m_writer.comment(t("FINITURA SULLA FORMA", "FINISHING ON THE SHAPE")));
    } else if (id == PostDialectId::heidenhain) {
        const int ne = ns + static_cast<int>(m_contour.size()) - 1;
        line(out, "G95 F" + num(o.finishFeed));
        line(out, "G890 NS" + std::to_string(ns) + " NE" + std::to_string(ne) + " "
                      + m_writer.comment(t("FINITURA SUL PROFILO", "FINISHING ON THE PROFILE")));
    } else if (id == PostDialectId::siemens) {
        const std::string label = "PROF" + std::to_string(m_input.channel);
        line(out, "CYCLE95(\"" + label + "A:" + label + "B\"," + num(o.depthOfCut) + "," + num(kAllowanceZ)
                      + "," + num(kAllowanceX / 2) + ",," + num(o.roughFeed) + "," + num(o.roughFeed) + ","
                      + num(o.finishFeed) + ",5,,,1) "
                      + m_writer.comment(t("FINITURA SUL CONTORNO", "FINISHING ON THE CONTOUR")));
    } else if (id == PostDialectId::pal) {
        // The finishing tool follows the contour block by block.
        line(out, m_writer.comment(t("FINITURA SUL PROFILO", "FINISHING ON THE PROFILE")));
        for (const std::string& b : m_contour)
            line(out, b);
    } else {
        // G70 repeats no contour: P and Q point at the blocks already written after the G71 lines.
        line(out, "G70 P" + std::to_string(ns) + " Q" + std::to_string(ns + 100) + " F" + num(o.finishFeed)
                      + " " + m_writer.comment(t("FINITURA SUL PROFILO", "FINISHING ON THE PROFILE")));
    }
    line(out, m_writer.rapidX(x));
    return out;
}

std::string LathePostProcessor::externalFinishing() const
{
    const LatheCamOptions& o = m_input.options;
    std::string out;
    line(out, m_writer.toolCall(o.finishTool, t("UTENSILE FINITURA", "FINISHING TOOL")));
    line(out, m_writer.spindleStart(false, true, o.finishSpeed, 3500));
    line(out, m_writer.coolantOn());
    // The sliding path follows the bridged profile section by section; the fixed path uses the
    // contour left by roughing.
    if (m_input.slidingHeadstock) {
        out += slidingFinishing();
    } else {
        line(out, m_writer.rapid(safeX(), 2, t("POSIZIONE SICURA", "SAFE POSITION")));
        out += finishingCycle(safeX());
    }
    line(out, m_writer.coolantOff());
    return out;
}

std::string LathePostProcessor::slidingRoughing() const
{
    // Each section is turned where the headstock has fed it out, the passes
    // stopping at the profile's shoulders of that section. The program's Z
    // is the part's own wherever the headstock stands, so section s is cut
    // between its own Z values; every A move is made with the tool clear of
    // the bar, since the bar carries the part past the tool.
    const PostPartGeometry& g = m_input.geometry;
    const LatheCamOptions& o = m_input.options;
    std::string out;
    line(out, m_writer.commentLine(t("SGROSSATURA FANTINA MOBILE", "SLIDING HEADSTOCK ROUGHING")));
    line(out, m_writer.commentLine(t("Lavorazione a sezioni - sporgenza max dalla bussola",
                                     "Sectioned machining - max overhang from the guide bush")));
    const double length = m_bridged.zSpan();
    // Sections are equal and at most 70 mm long: 150 mm gives 3 of 50. A length of 0 gives none,
    // and just the opening and closing moves are written. slidingFinishing() uses the same formula
    // so that both cut the same sections.
    const int n = length > 0 ? static_cast<int>(std::ceil(length / 70)) : 0;
    line(out, m_writer.rapidX(safeX(), t("POSIZIONE SICURA X", "SAFE POSITION X")));
    line(out, m_writer.rapidA(0, t("FANTINA A ZERO", "HEADSTOCK AT ZERO")));
    out += '\n';
    const std::vector<Pt> pts = polyline(sortedByStartZ(m_bridged.elements));
    struct Cut {
        double d, zIn, zStop;
    };
    std::vector<Cut> done;
    // The bar's diameter at z after the passes written so far; none in
    // front of its face.
    const auto leftAt = [&](double z) {
        // After a pass at 30 from Z2 to Z-49.5 in a bar of 40, Z-48 gives 30 and Z-49.8 still
        // gives 40.
        double d = z < 0 ? g.rawDiameter : 0.0;
        for (const Cut& c : done)
            if (z <= c.zIn && z >= c.zStop)
                d = std::min(d, c.d);
        return d;
    };
    for (int s = 1; s <= n; ++s) {
        // start and end are positive distances from the face; the matching Z values are their
        // negatives.
        const double start = length / n * (s - 1);
        const double end = std::min(length / n * s, length);
        line(out, m_writer.comment("=== " + std::string(t("SEZIONE", "SECTION")) + " " + std::to_string(s)
                                   + "/" + std::to_string(n) + " (Z" + fixed(-start, 1) + " a Z"
                                   + fixed(-end, 1) + ") ==="));
        if (s > 1)
            line(out, m_writer.rapidX(safeX()));
        line(out, m_writer.rapidA(end, std::string(t("FANTINA SPORGE SEZIONE", "HEADSTOCK FEEDS SECTION"))
                                           + " " + std::to_string(s)));
        // Each pass comes in 2 mm before the section, over the face or over
        // the end of the section before, which its own passes left 0.5 short.
        const double zIn = 2 - start;
        // For a section starting at 50, zIn is Z-48 and the piece runs from there to the section's
        // end, so a shoulder in the lead-in is seen too. In section 1 the start is held at Z0.
        const std::vector<Pt> piece = clipZ(pts, std::min(zIn, 0.0), -end);
        double lowest = g.rawDiameter;
        for (const Pt& q : clipZ(pts, -start, -end))
            lowest = std::min(lowest, q.x);
        const double target = lowest + kAllowanceX;
        const double stock = (g.rawDiameter - target) / 2;
        // stock is on the radius, like depthOfCut. A bar of 40 and a target of 30 at a depth of 2
        // give 5 / 2, so 3 passes, at 36.67, 33.33 and 30. A section whose target reaches the raw
        // bar gets none.
        const int passes = stock > 0 ? static_cast<int>(std::ceil(stock / o.depthOfCut)) : 0;
        // Only the passes that cut are written and counted: one under a
        // shoulder at the section's start would end before it begins.
        std::vector<Cut> cuts;
        for (int p = 1; p <= passes; ++p) {
            const double d = std::max(target, g.rawDiameter - 2.0 * p * stock / passes);
            // The pass ends at the first shoulder that stands above it, with
            // the allowance, else 0.5 short of the section's end.
            const auto shoulder = crossing(piece, d - kAllowanceX, false);
            // A shoulder at Z-30 stops the pass at Z-29.7; without one, a section ending at 50 is
            // cut to Z-49.5.
            const double zStop = shoulder ? *shoulder + kAllowanceZ : -end + 0.5;
            if (zStop < -start)
                cuts.push_back({d, zIn, zStop});
        }
        for (std::size_t p = 0; p < cuts.size(); ++p) {
            const Cut& c = cuts[p];
            line(out, m_writer.comment(std::string(t("Passata", "Pass")) + " " + std::to_string(p + 1) + "/"
                                       + std::to_string(cuts.size())));
            // X goes out first, so the move along Z to the start of the pass happens clear of the
            // bar.
            line(out, "G00 X" + num(safeX()));
            line(out, m_writer.rapidZ(c.zIn, t("AVVICINAMENTO Z", "APPROACH Z")));
            // What the section before left above the pass where it comes in
            // is cut on the way down, not crossed at rapid.
            const double left = leftAt(c.zIn);
            // With 36.67 still standing and a pass at 33.33, the tool goes at rapid to 36.67 and
            // feeds the rest.
            if (left > c.d + 1e-6) {
                line(out, "G00 X" + num(left));
                line(out, m_writer.feedX(c.d, o.roughFeed));
            } else {
                line(out, "G00 X" + num(c.d));
            }
            line(out, m_writer.feedZ(c.zStop, o.roughFeed, t("SGROSSATURA", "ROUGHING")));
            line(out, "G00 X" + num(c.d + 2));
            // Recorded only after it is written, so leftAt() has described the bar as it stood
            // before this pass.
            done.push_back(c);
        }
        out += '\n';
    }
    line(out, m_writer.rapidX(safeX(), t("POSIZIONE SICURA", "SAFE POSITION")));
    line(out, m_writer.rapidZ(2));
    return out;
}

// Follows the bridged profile in the same sections as slidingRoughing(), one continuous cut for
// each. Arcs arrive as the points of polyline(), so only straight feed moves are written.
std::string LathePostProcessor::slidingFinishing() const
{
    std::string out;
    line(out, m_writer.comment(t("FINITURA FANTINA MOBILE", "SLIDING HEADSTOCK FINISHING")));
    line(out, m_writer.comment(t("Lavorazione a sezioni - sporgenza max dalla bussola",
                                 "Sectioned machining - max overhang from the guide bush")));
    const double length = m_bridged.zSpan();
    const int n = length > 0 ? static_cast<int>(std::ceil(length / 70)) : 0;
    line(out, m_writer.rapidX(safeX(), t("POSIZIONE SICURA X", "SAFE POSITION X")));
    line(out, m_writer.rapidZ(2));
    out += '\n';
    const std::vector<Pt> pts = polyline(sortedByStartZ(m_bridged.elements));
    const double feed = m_input.options.finishFeed;
    for (int s = 1; s <= n; ++s) {
        const double end = std::min(length / n * s, length);
        line(out, m_writer.comment("=== " + std::string(t("SEZIONE", "SECTION")) + " " + std::to_string(s)
                                   + "/" + std::to_string(n) + " " + t("FINITURA", "FINISHING") + " ==="));
        line(out, m_writer.rapidA(end, std::string(t("FANTINA SPORGE SEZIONE", "HEADSTOCK FEEDS SECTION"))
                                           + " " + std::to_string(s)));
        // The section's own profile in the part's Z, not a cylinder at the
        // largest diameter. A later section picks the finished wall up 2 mm
        // before its start, reached in Z first while the tool is clear.
        const double start = length / n * (s - 1);
        if (s == 1) {
            const std::vector<Pt> piece = clipZ(pts, -start, -end);
            if (!piece.empty()) {
                line(out, "G00 X" + num(piece.front().x));
                line(out, m_writer.rapidZ(2, t("AVVICINAMENTO", "APPROACH")));
                line(out, m_writer.feedZ(piece.front().z, feed, t("INGRESSO", "ENTRY")));
                for (std::size_t i = 1; i < piece.size(); ++i)
                    line(out, m_writer.feedMove(piece[i].x, piece[i].z, feed));
            }
        } else {
            // A section starting at 50 picks the wall up at Z-48, so the cuts of two sections
            // overlap by 2 mm.
            const std::vector<Pt> piece = clipZ(pts, 2 - start, -end);
            if (!piece.empty()) {
                line(out, m_writer.rapidZ(piece.front().z, t("AVVICINAMENTO", "APPROACH")));
                // The rapid stops 1 mm above the wall on the diameter and the rest is fed, so the
                // tool does not meet the finished surface at rapid.
                line(out, "G00 X" + num(piece.front().x + 1));
                line(out, m_writer.feedX(piece.front().x, feed, t("INGRESSO", "ENTRY")));
                for (std::size_t i = 1; i < piece.size(); ++i)
                    line(out, m_writer.feedMove(piece[i].x, piece[i].z, feed));
            }
        }
        // The tool must be clear here: the next section begins with an A move that carries the bar
        // past it.
        line(out, "G00 X" + num(safeX()));
        out += '\n';
    }
    line(out, m_writer.rapidX(safeX(), t("POSIZIONE SICURA", "SAFE POSITION")));
    line(out, m_writer.rapidZ(2));
    return out;
}

// Plunges each groove at the positions it gives, going in and out at one Z so that the blade does
// not move sideways in the cut.
std::string LathePostProcessor::grooving() const
{
    const LatheCamOptions& o = m_input.options;
    std::string out;
    line(out, m_writer.toolCall(o.grooveTool, t("UTENSILE GOLE (TRONCATORE)", "GROOVING TOOL")));
    line(out, m_writer.spindleStart(false, true, o.finishSpeed, 2500));
    line(out, m_writer.coolantOn());
    out += '\n';
    for (const GrooveFeature& g : m_grooves) {
        line(out, m_writer.comment(std::string(t("GOLA", "GROOVE")) + " \xC3\x98" + fixed(g.bottomDiameter, 2)
                                   + " " + t("larga", "width") + " " + fixed(std::fabs(g.zStart - g.zEnd), 2)
                                   + " Z" + fixed(g.zStart, 2) + "/" + fixed(g.zEnd, 2)));
        for (const double centre : g.plungePositions()) {
            // The positions are the blade's middle; the program point of a
            // grooving blade is its corner toward the chuck.
            const double z = centre - kGrooveBlade / 2;
            // For a middle at Z-20 the 3 mm blade is programmed at Z-21.5.
            line(out, m_writer.rapid(safeX(), z));
            line(out, m_writer.feedMove(g.bottomDiameter, z, 0.08));
            line(out, m_writer.rapid(safeX(), z, t("RITIRO RADIALE", "RADIAL RETRACT")));
        }
        out += '\n';
    }
    line(out, m_writer.coolantOff());
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return out;
}

// Drills a pilot hole, bores in passes and finishes the wall, all from the drawn profile; a bar
// that already has a bore goes to internalTurning() instead. The checks come before the first line
// of text. depthOfCut is on the radius while the X values are diameters, hence the factor 2 in the
// pass count.
Text LathePostProcessor::internalMachining() const
{
    if (m_input.rawBore > 0)
        return internalTurning();
    // One strategy per bore: drilled to the drawn depth, bored in passes that
    // stop at every step of the wall with the allowance, then finished along
    // the drawn wall.
    const LatheCamOptions& o = m_input.options;
    const std::vector<ContourSegment> wall = sortedByStartZ(m_input.inner);
    double narrowest = 1e9, widest = 0, bottom = 0;
    for (const ContourSegment& s : wall) {
        // Points at X1 or less are taken as the centre, not as a wall: counted in, a bottom drawn
        // to X0 would make the pilot negative.
        for (const double x : {s.startX, s.endX})
            if (x > 1) {
                narrowest = std::min(narrowest, x);
                widest = std::max(widest, x);
            }
        bottom = std::min({bottom, s.startZ, s.endZ});
    }
    const double pilot = pilotDrillDiameter(narrowest);
    // widest stays 0 when no point lies above X1. A narrowest of 7 gives a pilot of 3, the
    // smallest allowed.
    if (!(widest > 0) || pilot < 3)
        return Text::failure("inner profile: the bore is too narrow for a pilot drill (at least 7 mm)");
    if (!(bottom < -0.5))
        return Text::failure("inner profile: the bore has no depth");
    if (widest >= m_input.geometry.rawDiameter - 2)
        return Text::failure("inner profile: the bore leaves no wall in the raw bar");
    if (-bottom > m_input.geometry.rawLength - 5)
        return Text::failure("inner profile: the bore runs into the chuck");
    // A pass on every step of the wall (less its allowance), and between
    // them passes no deeper than the depth of cut.
    std::vector<double> levels{widest - kAllowanceX};
    for (const ContourSegment& s : wall)
        if (s.type == ContourSegmentType::line && std::fabs(s.startX - s.endX) < 1e-6
            && s.startX - kAllowanceX > pilot)
            levels.push_back(s.startX - kAllowanceX);
    // Ascending order is needed because each level is reached from the one before.
    std::sort(levels.begin(), levels.end());
    std::vector<double> diameters;
    double reached = pilot;
    for (const double level : levels) {
        // Drops repeated levels and those the pilot or an earlier level has already reached.
        if (level <= reached + 1e-6)
            continue;
        // From a pilot of 16 with walls at 30 and 40 and a depth of 2, the levels are 29.4 and
        // 39.4. The first takes ceil(13.4 / 4) = 4 passes of 3.35, at 19.35, 22.7, 26.05 and 29.4;
        // the second takes 3, ending at 39.4.
        const double n = std::ceil((level - reached) / (2 * o.depthOfCut));
        // Compared as a double before the cast to int below, so a huge count is refused instead of
        // overflowing.
        if (diameters.size() + n > kMaxPasses)
            return Text::failure("inner profile: more than " + std::to_string(kMaxPasses) + " boring passes");
        for (int k = 1; k <= static_cast<int>(n); ++k)
            diameters.push_back(reached + (level - reached) * k / n);
        reached = level;
    }
    // The drill's point goes below the bottom so that its full diameter
    // reaches it: the boring bar then faces the bottom in the open.
    const double drillTip = bottom - pilot / 2 / std::tan(59.0 * std::numbers::pi / 180);
    // A 16 mm drill has its tip 8 / tan(59 degrees) = 4.81 mm below the bottom, so the length is
    // checked again for the tip.
    if (-drillTip > m_input.geometry.rawLength - 5)
        return Text::failure("inner profile: the pilot drill would run into the chuck");

    std::string out;
    const std::string drill = std::string(t("PUNTA", "DRILL")) + " D" + fixed(pilot, 1);
    line(out, m_writer.comment(t("--- FASE 1: FORATURA PILOTA ---", "--- STEP 1: PILOT DRILLING ---")));
    line(out, m_writer.comment(drill + " - T" + std::to_string(o.drillTool)));
    line(out, m_writer.toolCall(o.drillTool, drill));
    // Drilling runs at 80% of the boring speed: 150 gives 120.
    line(out, m_writer.spindleStart(true, false, static_cast<int>(std::lround(o.boringSpeed * 0.8)), 0));
    line(out, m_writer.coolantOn());
    line(out, m_writer.rapid(0, 2, t("POSIZIONAMENTO X0", "POSITIONING X0")));
    line(out, m_writer.drillCycle(drillTip, o.drillFeed, 0.4 * pilot));
    line(out, m_writer.drillCycleEnd());
    line(out, m_writer.rapid(0, 2));
    line(out, m_writer.coolantOff());
    out += '\n';

    line(out, m_writer.comment(t("--- FASE 2: BARENATURA ---", "--- STEP 2: BORING ---")));
    line(out,
         m_writer.comment(std::string(t("BARENO", "BORING BAR")) + " - T" + std::to_string(o.boringTool)));
    line(out, m_writer.toolCall(o.boringTool, t("BARENO INTERNO", "INTERNAL BORING BAR")));
    line(out, m_writer.spindleStart(false, true, o.boringSpeed, 2500));
    line(out, m_writer.coolantOn());
    // 1 mm under the pilot diameter, so the bar enters the drilled hole without touching its wall.
    line(out, m_writer.rapid(pilot - 1, 2, t("AVVICINAMENTO", "APPROACH")));
    const std::vector<Pt> pts = polyline(wall);
    for (const double d : diameters) {
        // Down to where the wall, less its allowance, narrows under the pass.
        const double zStop
            = std::max(bottom + kAllowanceZ, firstCrossing(pts, d + kAllowanceX, true) + kAllowanceZ);
        // max() picks the higher of two stops. With a bottom at Z-40 and a step at Z-25, a pass
        // too wide for the bore beyond the step stops at Z-24.7, a narrower one at Z-39.7. A stop
        // at or above the face leaves nothing to cut.
        if (zStop >= 0)
            continue;
        line(out, "G00 X" + num(d));
        line(out, m_writer.feedZ(zStop, o.boringFeed, t("SGROSSATURA INTERNA", "INTERNAL ROUGHING")));
        // Off the wall into the ring this pass has just cut, then out.
        line(out, m_writer.feedX(d - 1, o.boringFeed));
        line(out, m_writer.rapidZ(2));
    }
    line(out, m_writer.comment(t("FINITURA INTERNA", "INTERNAL FINISHING")));
    std::vector<ContourSegment> finish;
    for (ContourSegment s : wall) {
        // The centre stays the drill's: the wall is finished down to the pilot bore.
        if (s.type == ContourSegmentType::line) {
            // A bottom drawn from X30 to X0 ends at X16 with a pilot of 16. Arcs are left as
            // drawn, because a moved end would no longer fit their centre.
            s.startX = std::max(s.startX, pilot);
            s.endX = std::max(s.endX, pilot);
        }
        finish.push_back(s);
    }
    const ContourSegment& first = finish.front();
    line(out, m_writer.rapid(first.startX, 2));
    line(out, m_writer.feedMove(first.startX, first.startZ, o.boringFeed));
    profile_walk::appendProfileMoves(out, m_writer, finish, o.boringFeed);
    const double lastX = finish.back().endX;
    // This comes out as pilot - 1 wherever the wall ends, a diameter inside the drilled hole, so
    // the rapid out along Z runs clear of the wall.
    line(out, m_writer.feedX(std::max(pilot - 1, std::min(lastX, pilot) - 1), o.boringFeed));
    line(out, m_writer.rapidZ(2, t("RITIRO FINALE", "FINAL RETRACT")));
    line(out, m_writer.coolantOff());
    return out;
}

// Passes the bore to InternalTurningWriter, with the caller's cutting data if given and otherwise
// with data derived from the general options.
Text LathePostProcessor::internalTurning() const
{
    const LatheCamOptions& o = m_input.options;
    InternalTurningOptions options;
    if (m_input.internalTurning) {
        options = *m_input.internalTurning;
    } else {
        // passDepth is on the diameter and depthOfCut on the radius, so a depth of 2 becomes 4.
        options.passDepth = 2 * o.depthOfCut;
        options.roughFeed = options.finishFeed = o.boringFeed;
        options.roughSpeed = options.finishSpeed = o.boringSpeed;
        options.roughTool = o.boringTool;
        options.finishTool = o.internalFinishTool;
    }
    // Set after either branch, so the bar's bore wins over a boreDiameter in the given options.
    options.boreDiameter = m_input.rawBore;
    double widest = 0, narrowest = m_input.rawBore;
    for (const ContourSegment& s : m_input.inner) {
        widest = std::max({widest, s.startX, s.endX});
        narrowest = std::min({narrowest, s.startX, s.endX});
    }
    // narrowest starts at rawBore, so only a smaller X can lower it. With a bore of 25, a wall at
    // 24.995 passes and one at 24.9 is refused, as that material is already gone.
    if (narrowest < m_input.rawBore - 0.01)
        return Text::failure("inner profile: the bar's bore is wider than the drawn one");
    if (widest >= m_input.geometry.rawDiameter - 2)
        return Text::failure("inner profile: the bore leaves no wall in the raw bar");
    // Sorted first because the writer takes the profile in machining order, from the face inward.
    auto section = InternalTurningWriter(m_input.dialect, m_input.control, sortedByStartZ(m_input.inner),
                                         options, m_input.language)
                       .write();
    if (!section)
        return section;
    std::string text = std::move(section).value();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// Writes one thread cycle for each feature, all with one tool at one spindle speed. The first
// feature with unusable numbers ends the whole section with an error.
Text LathePostProcessor::threading() const
{
    const LatheCamOptions& o = m_input.options;
    std::string out;
    line(out, m_writer.toolCall(o.threadTool, t("UTENSILE FILETTATURA", "THREADING TOOL")));
    // G97 holds the rpm, where constant surface speed would change it with the diameter from pass
    // to pass.
    line(out, "G97 S" + std::to_string(o.threadRpm) + " M04 "
                  + m_writer.comment(t("GIRI COSTANTI PER FILETTATURA", "CONSTANT RPM FOR THREADING")));
    out += '\n';
    for (const ThreadFeature& th : m_input.threads) {
        if (!(th.pitch > 0) || !(th.diameter > th.pitch) || !std::isfinite(th.zStart)
            || !std::isfinite(th.zEnd) || !(th.zStart > th.zEnd) || th.diameter > kMaxSize)
            return Text::failure("thread " + th.designation
                                 + ": needs a diameter, a pitch and zStart above zEnd");
        // The thread depth on the radius. A 16 mm thread with pitch 2 gives h = 1.299, a depth of
        // 1299 in thousandths of a millimetre and a minor diameter of 13.402.
        const double h = th.pitch * 0.6495;
        const int depth = static_cast<int>(std::lround(h * 1000));
        const double minor = th.diameter - 2 * h;
        const double len = std::fabs(th.zEnd - th.zStart);
        line(out,
             m_writer.comment(th.designation + " \xC3\x98" + fixed(th.diameter, 0) + " " + t("passo", "pitch")
                              + " " + core::formatDouble(th.pitch) + " L" + fixed(len, 0)));
        // Starts 2 mm off the crest on each side and 3 mm ahead of the thread, which gives the Z
        // axis a run-in before the cut.
        line(out, m_writer.rapid(th.diameter + 4, th.zStart + 3,
                                 t("POSIZIONE PARTENZA FILETTO", "THREAD START POSITION")));
        line(out, m_writer.threadCycle(th.designation, 300, depth, th.zEnd, minor, th.pitch, th.zStart));
        out += '\n';
        line(out, m_writer.rapid(th.diameter + 10, th.zStart + 3, t("RITIRO", "RETRACT")));
        out += '\n';
    }
    return out;
}

// Chooses the way out by headstock, channel and pickup. Without a sliding headstock, channel 1
// with a pickup ends in the handoff and gets no separate spindle stop or door opening here;
// channel 2 with a pickup returns home, stops the spindle and opens the door.
std::string LathePostProcessor::endBlock() const
{
    const PostPartGeometry& g = m_input.geometry;
    std::string out;
    if (m_input.slidingHeadstock) {
        line(out, m_writer.rapidA(0, t("FANTINA A ZERO", "HEADSTOCK AT ZERO")));
        line(out, m_writer.rapidX(g.rawDiameter + 50, t("POSIZIONE CAMBIO", "TOOL CHANGE POSITION")));
        line(out, m_writer.spindleStop());
    } else if (m_input.channel == 1 && m_input.pickupZ) {
        line(out, m_writer.subSpindleHandoff(g.rawDiameter + 50, 50));
    } else if (m_input.channel == 1 || !m_input.pickupZ) {
        line(out, m_writer.rapid(g.rawDiameter + 50, 50, t("POSIZIONE CAMBIO", "TOOL CHANGE POSITION")));
        line(out, m_writer.spindleStop());
    } else {
        line(out, m_writer.homeReturn(g.rawDiameter + 50, 50, t("RITORNO A CASA", "RETURN HOME")));
        line(out, m_writer.spindleStop());
    }
    if (!(m_input.channel == 1 && m_input.pickupZ))
        line(out, m_writer.doorOpen());
    out += m_writer.programEnd();
    return out;
}

// Adds the CYCLE95 contour behind the finished program, its first block labelled A and its last B,
// the names the cycle calls used. Blocks between them stay bare.
std::string LathePostProcessor::appendCycleContour(std::string program) const
{
    const std::string label = "PROF" + std::to_string(m_input.channel);
    std::string appendix
        = "\n"
          + m_writer.comment(std::string(t("CONTORNO PER CYCLE95: ", "CONTOUR FOR CYCLE95: ")) + label
                             + "A \xE2\x80\xA6 " + label + "B")
          + "\n";
    for (std::size_t i = 0; i < m_cycleContour.size(); ++i) {
        std::string prefix;
        if (i == 0)
            prefix = label + "A: ";
        else if (i + 1 == m_cycleContour.size())
            prefix = label + "B: ";
        appendix += prefix + m_cycleContour[i] + "\n";
    }
    const auto trim = [](std::string& s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
            s.pop_back();
    };
    trim(program);
    // A closing % has to stay at the very end of the program, so it is taken off and set again
    // behind the contour.
    if (!program.empty() && program.back() == '%') {
        program.pop_back();
        trim(program);
        return program + "\n" + appendix + "%\n";
    }
    return program + "\n" + appendix;
}

// Puts the blank and the finished-part contour in front of the MACHINING section of a program that
// is otherwise complete.
std::string LathePostProcessor::insertBlankBlock(std::string program) const
{
    const PostPartGeometry& g = m_input.geometry;
    std::string block = "BLANK\nN1 G20 X" + num(g.rawDiameter) + " Z" + num(-g.rawLength) + " K0 "
                        + m_writer.comment(t("GREZZO: BARRA", "BLANK: BAR")) + "\n\nFINISHED PART\n";
    // These numbers are the ones that NS and NE name in the G810 and G890 lines.
    for (std::size_t j = 0; j < m_blankContour.size(); ++j)
        block += "N" + std::to_string(firstContourBlock() + static_cast<int>(j)) + " " + m_blankContour[j]
                 + "\n";
    block += "\n";
    // Before the section line MACHINING itself, never a title that holds the word.
    std::size_t at = 0;
    while (at < program.size()) {
        const std::size_t eol = program.find('\n', at);
        const std::size_t end = eol == std::string::npos ? program.size() : eol;
        if (program.compare(at, end - at, "MACHINING") == 0) {
            program.insert(at, block);
            return program;
        }
        if (eol == std::string::npos)
            break;
        at = eol + 1;
    }
    // Reached only when no such line exists; the block then goes to the end, so it is not lost.
    return program + "\n" + block;
}

}  // namespace dorvilex::lathe_cam
