/*
 * Writes the turning of a bore that is already open in the bar as two blocks of program text,
 * roughing and then finishing. The constructor settles the profile's arcs and finds its widest
 * diameter. write() checks the values and the number of passes before it builds any text, and the
 * two private writers rely on those checks. Roughing cuts straight passes that stop short of the
 * wall; finishing follows the same stored segments once.
 */
#include "app/lathe_cam/post/InternalTurningWriter.h"

#include "app/lathe_cam/post/ProfileWalk.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cam {

using namespace profile_walk;
using Text = core::Result<std::string>;

namespace {

constexpr int kSpeedLimit = 3000;  // rpm
constexpr double kApproachZ = 2;

void line(std::string& out, const std::string& text)
{
    if (text.empty())
        return;
    out += text;
    out += '\n';
}

bool positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

InternalTurningWriter::InternalTurningWriter(std::string_view dialect, std::string_view control,
                                             std::vector<ContourSegment> profile,
                                             InternalTurningOptions options, dialects::PostLanguage language)
    : m_profile(std::move(profile)),
      m_options(options),
      m_writer(dialect, control, language),
      m_maxDiameter(m_options.boreDiameter)
{
    // An arc without its centre is written as the line between its ends,
    // one without its direction as clockwise.
    for (ContourSegment& s : m_profile) {
        if (s.type != ContourSegmentType::arc)
            continue;
        if (!s.centerX || !s.centerZ)
            s.type = ContourSegmentType::line;
        else if (!s.clockwise)
            s.clockwise = true;
    }
    if (!m_profile.empty()) {
        // Starting from the profile's own first X, not from the bore, keeps the result a profile
        // diameter even where all of it is narrower than boreDiameter.
        m_maxDiameter = m_profile.front().startX;
        for (const ContourSegment& s : m_profile)
            m_maxDiameter = std::max({m_maxDiameter, s.startX, s.endX});
    }
}

Text InternalTurningWriter::write() const
{
    // An empty profile counts as success and gives one comment line; returning here also keeps
    // front() and back() below from meeting an empty vector.
    if (m_profile.empty())
        return m_writer.comment(
                   m_writer.text("NESSUN PROFILO INTERNO DEFINITO", "NO INTERNAL PROFILE DEFINED"))
               + "\n";
    if (auto fault = checkProfile(m_profile, "inner"))
        return Text::failure(*fault);
    const InternalTurningOptions& o = m_options;
    // The lower limit of 4 keeps boreDiameter - 4, the X of the approach and retract moves, from
    // falling below 0.
    if (!std::isfinite(o.boreDiameter) || o.boreDiameter < 4 || o.boreDiameter > kMaxSize)
        return Text::failure("internal turning: the bore the bar enters is from 4 to 2000 mm");
    if (!positive(o.passDepth))
        return Text::failure("internal turning: the pass depth is a number above 0");
    if (!positive(o.roughFeed) || !positive(o.finishFeed) || o.roughSpeed <= 0 || o.finishSpeed <= 0)
        return Text::failure("internal turning: the feeds and speeds are numbers above 0");
    // Counted before anything is written: a tiny step or a huge drawing would
    // otherwise write passes without end.
    const double passes = std::floor((m_maxDiameter - kAllowance - o.boreDiameter) / o.passDepth + 1e-9);
    // With a bore of 20, a widest X of 30 and a pass depth of 1.5, floor(9.8 / 1.5) gives 6
    // passes, X21.5 to X29. A profile no wider than the bore gives less than 1 and goes on.
    if (passes > kMaxPasses)
        return Text::failure("internal turning: more than " + std::to_string(kMaxPasses)
                             + " roughing passes; take a larger pass depth");
    std::string out;
    line(out, m_writer.comment("=== TORNITURA INTERNA \xE2\x80\x94 SGROSSATURA ==="));
    out += roughing();
    out += "\n\n";
    line(out, m_writer.comment("=== TORNITURA INTERNA \xE2\x80\x94 FINITURA ==="));
    out += finishing();
    out += "\n";
    return out;
}

std::string InternalTurningWriter::roughing() const
{
    const InternalTurningOptions& o = m_options;
    const auto num = [this](double v) { return m_writer.formatNumber(v); };
    std::string out;
    line(out, m_writer.toolCall(o.roughTool, "BARENO SGROSSATURA INTERNO"));
    line(out, m_writer.spindleStart(false, true, o.roughSpeed, kSpeedLimit));
    line(out, m_writer.coolantOn());
    line(out, m_writer.rapid(o.boreDiameter - 4, kApproachZ, "APPROCCIO INIZIALE"));
    const std::vector<Pt> wall = polyline(m_profile);
    int written = 0;
    // The loop has no bound of its own: it ends because write() has required a positive passDepth
    // and limited the count. x is worked out from j each time, so rounding does not add up, and
    // the 1e-9 keeps a pass that lands exactly on the limit.
    for (int j = 1;; ++j) {
        const double x = o.boreDiameter + j * o.passDepth;
        if (x > m_maxDiameter - kAllowance + 1e-9)
            break;
        // Down to where the wall, less its allowance, narrows under the pass,
        // and the allowance short of it; to the drawn end of an open bore.
        const auto narrows = crossing(wall, x + kAllowance, true);
        // A step at Z-30 stops the pass at Z-29.9, half of the 0.2 diameter allowance away.
        const double zStop = narrows ? *narrows + kAllowance / 2 : wall.back().z;
        if (zStop > -1e-6)
            continue;
        // Counted apart from j, so skipped passes leave no gap in the printed numbers.
        ++written;
        line(out, m_writer.comment("PASSATA " + std::to_string(written) + " \xE2\x80\x94 X" + num(x)));
        line(out, "G00 X" + num(x) + " Z" + num(kApproachZ));
        line(out, "G01 X" + num(x) + " Z" + num(zStop) + " F" + num(o.roughFeed));
        // Back out at the pass's own X, so the next pass changes diameter at Z2, in front of the
        // face.
        line(out, "G00 X" + num(x) + " Z" + num(kApproachZ));
    }
    if (written == 0)
        line(out, m_writer.comment(
                      m_writer.text("ATTENZIONE: nessuna passata sgrossatura \xE2\x80\x94 profilo gia al "
                                    "boreDiameter",
                                    "WARNING: no roughing pass - profile already at boreDiameter")));
    line(out, m_writer.rapid(o.boreDiameter - 4, kApproachZ, "RITIRO SGROSSATURA"));
    line(out, m_writer.coolantOff());
    return out;
}

std::string InternalTurningWriter::finishing() const
{
    const InternalTurningOptions& o = m_options;
    std::string out;
    line(out, m_writer.toolCall(o.finishTool, "BARENO FINITURA INTERNO"));
    line(out, m_writer.spindleStart(false, true, o.finishSpeed, kSpeedLimit));
    line(out, m_writer.coolantOn());
    const ContourSegment& first = m_profile.front();
    line(out, m_writer.rapid(first.startX, kApproachZ, "APPROCCIO FINITURA"));
    // X is set at Z2 first and only then does the bar go in along Z, which matters when the
    // profile starts below the face.
    line(out, m_writer.rapid(first.startX, first.startZ + kApproachZ));
    // Onto the profile's start before its first segment: cut from 2 mm
    // ahead of it, a mouth chamfer would come out as another slope and an
    // arc would not close on its centre.
    line(out, m_writer.feedMove(first.startX, first.startZ, o.finishFeed));
    profile_walk::appendProfileMoves(out, m_writer, m_profile, o.finishFeed);
    line(out, m_writer.rapid(o.boreDiameter - 4, kApproachZ, "RITIRO FINITURA"));
    line(out, m_writer.coolantOff());
    return out;
}

}  // namespace dorvilex::lathe_cam
