/*
 * Turns the drawing page's JSON export into lathe-frame traces and runs the post on them, one
 * program per channel. The helpers in the unnamed namespace throw BadExport on malformed entries,
 * and the public functions wrap them in guarded, which turns the throw into a failed Result.
 * CamExportJob::fromExport fixes the order: read the outer traces, pick the facings, shift by
 * their stock, then map the inner profiles. A trace keeps its origin, direction and shift, so
 * holes, slots and threads read later from the stored export land in the same frame. The installed
 * hooks rebuild the job from that export on each call.
 */
#include "app/lathe/workspace/CamExportJob.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace dorvilex::lathe::workspace {

namespace {

using Json = nlohmann::ordered_json;
using cad::ContourSegment;
using cad::ContourSegmentType;

// What makes the export unusable, named for the log.
struct BadExport : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The list's object entries; anything else drops out.
std::vector<const Json*> objectsOf(const Json& value)
{
    // The pointers refer into `value`, so the JSON must outlive the list and stay unchanged while
    // it is in use. A missing list arrives here as null and gives an empty result.
    std::vector<const Json*> out;
    if (value.is_array())
        for (const Json& e : value)
            if (e.is_object())
                out.push_back(&e);
    return out;
}

// Looks a key up without throwing: a non-object and a missing key both give a shared null value.
// Lookups can therefore be chained, and an explicit null in the export reads the same as an absent
// key.
const Json& member(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// A top-level number: 0 when missing or not a number.
double looseNumber(const Json& object, const char* key)
{
    // Never reports a wrong kind, so it can be used where no guarded call surrounds it, as in the
    // bore and dialog getters.
    const Json& v = member(object, key);
    return v.is_number() ? v.get<double>() : 0.0;
}

// A number of an entry: the fallback when absent, an error when of another kind.
double entryNumber(const Json& object, const char* key, std::optional<double> fallback, const char* what)
{
    const Json& v = member(object, key);
    if (v.is_null()) {
        // Without a fallback the field is mandatory; with one, only absence or null is forgiven,
        // and a text such as "5" still fails below.
        if (fallback)
            return *fallback;
        throw BadExport(std::string(what) + ": \"" + key + "\" missing");
    }
    if (!v.is_number())
        throw BadExport(std::string(what) + ": \"" + key + "\" is not a number");
    return v.get<double>();
}

struct PagePoint {
    double x, z;  // x axial, z the signed radius
};

// Both coordinates are mandatory, so a half-given point fails the export instead of landing at 0.
PagePoint pagePoint(const Json& segment, const char* key)
{
    const Json& p = member(segment, key);
    if (!p.is_object())
        throw BadExport(std::string("segment: \"") + key + "\" is not an object");
    return {entryNumber(p, "x", std::nullopt, "point"), entryNumber(p, "z", std::nullopt, "point")};
}

// Maps page segments to lathe coordinates so that the part runs towards negative Z for either
// drawing sense. With origin 10 and direction 1, x 30 gives (30 - 10) * -1 = -20; with origin 100
// and direction -1, x 70 gives (70 - 100) * 1 = -30. The shift is added last, so -2 turns -20 into
// -22. The formula must agree with CamTrace::mapZ, which places holes, slots and threads on these
// segments.
std::vector<ContourSegment> mapSegments(const std::vector<const Json*>& list, double origin, int direction,
                                        double zShift)
{
    std::vector<ContourSegment> out;
    const auto mapZ = [&](double x) { return (x - origin) * -direction + zShift; };
    for (const Json* s : list) {
        const PagePoint a = pagePoint(*s, "start"), b = pagePoint(*s, "end");
        const Json& type = member(*s, "type");
        if (!type.is_null() && !type.is_string())
            throw BadExport("segment: \"type\" is not a text");
        ContourSegment c;
        // The page gives signed radii and the lathe wants diameters: a z of -12.5 becomes X 25,
        // the same as +12.5.
        c.startX = 2.0 * std::abs(a.z);
        c.startZ = mapZ(a.x);
        c.endX = 2.0 * std::abs(b.z);
        c.endZ = mapZ(b.x);
        const Json& centre = member(*s, "center");
        // An arc without a centre object stays a segment of the default type with only its end
        // points, while a centre object with a bad coordinate fails the export.
        if (type.is_string() && type.get<std::string>() == "arc" && centre.is_object()) {
            const PagePoint m = pagePoint(*s, "center");
            c.type = ContourSegmentType::arc;
            c.centerX = 2.0 * m.z;  // the centre keeps its side of the axis
            c.centerZ = mapZ(m.x);
            // When the radius is absent it is the distance from start to centre, measured in page
            // units before X is doubled: offsets of 3 and 4 give 5. Taking it from the mapped
            // diameters would distort it.
            c.radius = entryNumber(*s, "radius", std::hypot(a.x - m.x, a.z - m.z), "segment");
            const Json& cw = member(*s, "clockwise");
            if (!cw.is_null() && !cw.is_boolean())
                throw BadExport("segment: \"clockwise\" is not a boolean");
            // Direction 1 mirrors the axial axis, which reverses the sense of rotation; direction
            // -1 only moves it. A clockwise page arc thus becomes counter-clockwise with direction
            // 1 and stays clockwise with -1. A missing flag counts as false before the flip.
            c.clockwise = (cw.is_boolean() && cw.get<bool>()) != (direction == 1);
        }
        out.push_back(c);
    }
    return out;
}

// Takes the frame from the profile itself: the first start is the origin, and the last end tells
// which way it runs. Both must be known before any segment is mapped, and the list order therefore
// matters.
std::optional<CamTrace> traceOf(const Json& list)
{
    const auto entries = objectsOf(list);
    if (entries.empty())
        return std::nullopt;
    CamTrace t;
    t.origin = pagePoint(*entries.front(), "start").x;
    const double d = pagePoint(*entries.back(), "end").x - t.origin;
    // A profile that ends where it began, within 1e-9, has no sense of its own and counts as
    // direction 1.
    t.direction = std::abs(d) < 1e-9 ? 1 : (d > 0 ? 1 : -1);
    t.segments = mapSegments(entries, t.origin, t.direction, 0.0);
    return t;
}

// The inner profile mapped as the outer one, with its shift.
std::optional<CamTrace> innerOf(const Json& list, const CamTrace& outer)
{
    const auto entries = objectsOf(list);
    if (entries.empty())
        return std::nullopt;
    CamTrace t;
    // The outer frame is reused rather than derived from the inner list, so a bore that begins
    // deeper stays there: with outer origin 10, direction 1 and no shift, an inner start at 15
    // lies at Z -5.
    t.origin = outer.origin;
    t.direction = outer.direction;
    t.segments = mapSegments(entries, outer.origin, outer.direction, outer.zShift);
    return t;
}

// Runs `f` and turns a BadExport or a JSON library error into a failed Result carrying its
// message. Other exceptions pass through. The helpers can thus throw from any depth and return
// plain values to each other.
template <typename F>
auto guarded(F&& f) -> core::Result<decltype(f())>
{
    try {
        return f();
    } catch (const BadExport& e) {
        return core::Result<decltype(f())>::failure(e.what());
    } catch (const Json::exception& e) {
        return core::Result<decltype(f())>::failure(e.what());
    }
}

// The entries of `list`, each read by T::fromJson: a bad one fails the
// export, an empty one is left out; `place` puts one in the trace's frame
// and says whether it lies within the trace's Z range.
template <typename T, typename Place>
std::vector<T> placedEntriesOf(const Json& list, Place place)
{
    std::vector<T> out;
    for (const Json* e : objectsOf(list)) {
        // T::fromJson gives a Result around an optional: the outer level tells a bad entry, the
        // inner one an empty entry. The entry is converted from ordered to plain JSON on the way
        // in.
        auto entry = T::fromJson(nlohmann::json(*e));
        if (!entry)
            throw BadExport(entry.error());
        if (!*entry)
            continue;
        // `place` rewrites this copy, so what is kept already has its Z in the trace's frame.
        T mapped = **entry;
        if (place(mapped))
            out.push_back(mapped);
    }
    return out;
}

// The page's radial holes within the trace's Z range, their Z in the
// trace's frame.
std::vector<lathe_cam::RadialHole> holesOf(const CamTrace& trace, const Json& holes)
{
    const auto [zLow, zHigh] = trace.zRange();
    // The range ends are captured by name because C++17 does not let a lambda capture structured
    // bindings implicitly.
    return placedEntriesOf<lathe_cam::RadialHole>(holes,
                                                  [&, zLow = zLow, zHigh = zHigh](lathe_cam::RadialHole& h) {
                                                      h.z = trace.mapZ(h.z);
                                                      // The hole's centre must lie in the range; the 1e-6
                                                      // margin keeps one sitting exactly on an end despite
                                                      // rounding.
                                                      return h.z >= zLow - 1e-6 && h.z <= zHigh + 1e-6;
                                                  });
}

// Keeps the slots that overlap the trace's Z range, even partly, unlike holes, which are judged by
// one position.
std::vector<lathe_cam::RadialSlot> slotsOf(const CamTrace& trace, const Json& list)
{
    const auto [zLow, zHigh] = trace.zRange();
    return placedEntriesOf<lathe_cam::RadialSlot>(
        list, [&, zLow = zLow, zHigh = zHigh](lathe_cam::RadialSlot& s) {
            // Mapping can swap the ends, so they are sorted again: with origin 0, no shift and
            // direction 1, a slot from 10 to 30 maps to -10 and -30 and is stored as low -30, high
            // -10.
            const double a = trace.mapZ(s.zLow), b = trace.mapZ(s.zHigh);
            s.zLow = std::min(a, b);
            s.zHigh = std::max(a, b);
            return s.zHigh >= zLow - 1e-6 && s.zLow <= zHigh + 1e-6;
        });
}

// Reads the external threads that overlap the trace. Internal ones are skipped before their other
// fields are read, so a bad value there does not fail the export.
std::vector<lathe_cam::ThreadFeature> threadsOf(const CamTrace& trace, const Json& threads)
{
    std::vector<lathe_cam::ThreadFeature> out;
    const auto [zLow, zHigh] = trace.zRange();
    for (const Json* t : objectsOf(threads)) {
        const Json& internal = member(*t, "internal");
        if (!internal.is_null() && !internal.is_boolean())
            throw BadExport("thread: \"internal\" is not a boolean");
        if (internal.is_boolean() && internal.get<bool>())
            continue;
        const double a = trace.mapZ(entryNumber(*t, "z1", std::nullopt, "thread"));
        const double b = trace.mapZ(entryNumber(*t, "z2", std::nullopt, "thread"));
        lathe_cam::ThreadFeature f;
        // The start is the end nearer the face, which has the higher Z, whichever of z1 and z2 the
        // page gave first.
        f.zStart = std::max(a, b);
        f.zEnd = std::min(a, b);
        // Overlap is enough. A trace without segments has an inverted infinite range, so this test
        // then drops every thread.
        if (!(f.zStart >= zLow - 1e-6 && f.zEnd <= zHigh + 1e-6))
            continue;
        f.diameter = entryNumber(*t, "diameter", 0.0, "thread");
        f.pitch = entryNumber(*t, "pitch", 1.5, "thread");
        const Json& name = member(*t, "designation");
        if (!name.is_null() && !name.is_string())
            throw BadExport("thread: \"designation\" is not a text");
        // A missing or empty designation is built from the sizes: diameter 20 and pitch 1.5 give
        // "M20x1.5".
        f.designation = name.is_string() && !name.get<std::string>().empty()
                            ? name.get<std::string>()
                            : "M" + core::formatFixed(f.diameter, 0) + "x" + core::formatDouble(f.pitch);
        out.push_back(f);
    }
    return out;
}

// Returns the first usable facing in list order; one that fails a test below is passed over and
// the next is tried.
std::optional<lathe_cam::FacingPass> facingOf(const CamTrace& trace, const Json& facings)
{
    for (const Json* f : objectsOf(facings)) {
        const Json& z = member(*f, "z");
        if (z.is_null())
            continue;
        if (!z.is_number())
            throw BadExport("facing: \"z\" is not a number");
        // Compared in page coordinates, before any shift: with the origin at 80, a facing at 80.4
        // belongs to this trace and one at 81 does not.
        if (std::abs(z.get<double>() - trace.origin) > 0.5)
            continue;
        lathe_cam::FacingPass pass;
        pass.startDiameter = std::abs(entryNumber(*f, "startDiameter", 0.0, "facing"));
        pass.stopDiameter = std::abs(entryNumber(*f, "stopDiameter", 0.0, "facing"));
        // A pass that does not go inwards removes nothing. Signs were dropped above, so the order
        // is judged on sizes alone.
        if (!(pass.startDiameter > pass.stopDiameter))
            continue;
        // Negative stock becomes 0, so the later shift by -stock never moves the part towards
        // positive Z.
        pass.stock = std::clamp(entryNumber(*f, "stock", 0.0, "facing"), 0.0, 1'000'000.0);
        pass.passDepth = entryNumber(*f, "pass", 1.0, "facing");
        return pass;
    }
    return std::nullopt;
}

}  // namespace

core::Result<std::optional<CamTrace>> CamTrace::fromExport(const Json& list)
{
    return guarded([&] { return traceOf(list); });
}

core::Result<std::optional<CamTrace>> CamTrace::internalFromExport(const Json& list, const CamTrace& outer)
{
    return guarded([&] { return innerOf(list, outer); });
}

// Returns a moved copy and leaves this trace alone; X values and radii do not depend on Z and
// stay.
CamTrace CamTrace::shiftZ(double dz) const
{
    if (dz == 0.0 || std::abs(dz) < 1e-12)
        return *this;
    CamTrace t = *this;
    for (ContourSegment& s : t.segments) {
        s.startZ += dz;
        s.endZ += dz;
        // Fills in any arc value not set, so a shifted arc has its centre, radius and sense all
        // present.
        if (s.type == ContourSegmentType::arc) {
            s.centerX = s.centerX.value_or(0.0);
            s.centerZ = s.centerZ.value_or(0.0) + dz;
            s.radius = s.radius.value_or(0.0);
            s.clockwise = s.clockwise.value_or(true);
        }
    }
    // The shift is added up so that mapZ follows the moved segments: after shiftZ(-2) on a fresh
    // trace, the page origin maps to -2 like the first start point.
    t.zShift += dz;
    return t;
}

// Measures the segments' start and end points only, not how far an arc bulges between them. With
// no segments it gives +infinity and -infinity, a range in which nothing lies.
std::pair<double, double> CamTrace::zRange() const
{
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const ContourSegment& s : segments) {
        lo = std::min({lo, s.startZ, s.endZ});
        hi = std::max({hi, s.startZ, s.endZ});
    }
    return {lo, hi};
}

core::Result<std::vector<lathe_cam::ThreadFeature>> CamTrace::externalThreads(const Json& threads) const
{
    return guarded([&] { return threadsOf(*this, threads); });
}

core::Result<std::vector<lathe_cam::RadialHole>> CamTrace::radialHoles(const Json& holes) const
{
    return guarded([&] { return holesOf(*this, holes); });
}

core::Result<std::vector<lathe_cam::RadialSlot>> CamTrace::radialSlots(const Json& list) const
{
    return guarded([&] { return slotsOf(*this, list); });
}

core::Result<std::optional<lathe_cam::FacingPass>> pickFacing(const CamTrace& trace, const Json& facings)
{
    return guarded([&] { return facingOf(trace, facings); });
}

core::Result<std::optional<CamExportJob>> CamExportJob::fromExport(const Json& exportJson)
{
    // The return type is spelled out because the lambda returns both nullopt and a job. The
    // throwing helpers are called directly, so one guard covers the whole read.
    return guarded([&]() -> std::optional<CamExportJob> {
        if (!exportJson.is_object())
            return std::nullopt;
        auto trace1 = traceOf(member(exportJson, "trace1"));
        if (!trace1)
            return std::nullopt;
        CamExportJob job;
        // The whole export is kept because holes, slots, threads and bores are read from it again
        // later.
        job.exportJson = exportJson;
        job.trace2 = traceOf(member(exportJson, "trace2"));
        const Json& facings = member(exportJson, "facings");
        job.facing1 = facingOf(*trace1, facings);
        if (job.trace2)
            job.facing2 = facingOf(*job.trace2, facings);
        // The raw face stays at Z 0; the finished part starts at -stock.
        job.trace1 = job.facing1 ? trace1->shiftZ(-job.facing1->stock) : *trace1;
        if (job.trace2 && job.facing2)
            job.trace2 = job.trace2->shiftZ(-job.facing2->stock);
        // Must come after the shifts above: innerOf takes the outer trace's zShift, and an earlier
        // call would leave the bore out of line by the facing stock.
        job.internal1 = innerOf(member(exportJson, "trace1Int"), job.trace1);
        if (job.trace2)
            job.internal2 = innerOf(member(exportJson, "trace2Int"), *job.trace2);
        return job;
    });
}

namespace {

// Chooses the bore at the end where the trace starts. With zMin 0, zMax 80 and origin 80, the
// distances are 80 and 0, so boreRear is taken; origin 0 takes boreFront, and so does a tie.
double boreFor(const Json& exportJson, const CamTrace& trace)
{
    const double zMin = looseNumber(exportJson, "zMin"), zMax = looseNumber(exportJson, "zMax");
    const Json& internal = member(exportJson, "internal");
    return std::abs(trace.origin - zMin) > std::abs(trace.origin - zMax) ? looseNumber(internal, "boreRear")
                                                                         : looseNumber(internal, "boreFront");
}

}  // namespace

double CamExportJob::bore1() const { return boreFor(exportJson, trace1); }

double CamExportJob::bore2() const { return trace2 ? boreFor(exportJson, *trace2) : 0.0; }

// The drawn length plus channel 1's facing stock: 0 to 80 with stock 2 gives 82.
double CamExportJob::suggestedRawLength() const
{
    return std::abs(looseNumber(exportJson, "zMax") - looseNumber(exportJson, "zMin"))
           + (facing1 ? facing1->stock : 0.0);
}

CamPostDialogInputs CamExportJob::dialogInputs() const
{
    CamPostDialogInputs in;
    in.hasInternal = internal1 || internal2;
    // These flags look at the page's lists as a whole, not at what lies within a trace's Z range,
    // so a section can be offered although no entry reaches a program.
    in.hasRadialHoles = !objectsOf(member(exportJson, "radialHoles")).empty();
    in.hasRadialSlots = !objectsOf(member(exportJson, "radialSlots")).empty();
    in.hasThreads = !objectsOf(member(exportJson, "threads")).empty();
    in.hasChannel2 = trace2.has_value();
    in.maxDiameter = looseNumber(exportJson, "maxDiameter");
    in.rawLength = suggestedRawLength();
    in.bore1 = bore1();
    in.bore2 = bore2();
    return in;
}

// Empty sections are dropped first; if none is left, the program comes back untouched, its
// trailing blanks included.
std::string insertBeforeProgramEnd(const std::string& program, const std::vector<std::string>& sections)
{
    std::vector<std::string> kept;
    for (const std::string& s : sections)
        if (!s.empty())
            kept.push_back(s);
    if (kept.empty())
        return program;
    const auto trimEnd = [](std::string s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
            s.pop_back();
        return s;
    };
    // Multiline mode lets the pattern match at the start of any line, and the word boundary keeps
    // M300 from counting. The rest of the M30 line is matched too and so goes with it.
    static const QRegularExpression endLine(QStringLiteral("^M30\\b.*$"),
                                            QRegularExpression::MultilineOption);
    // The match offsets count QString characters, so the cuts are made on this text and not on the
    // UTF-8 string, where a non-ASCII letter would move them.
    const QString text = QString::fromStdString(program);
    const QRegularExpressionMatch m = endLine.match(text);
    std::string head, tail;
    if (m.hasMatch()) {
        head = trimEnd(text.left(m.capturedStart()).toStdString());
        tail = trimEnd(text.mid(m.capturedEnd()).toStdString());
    } else {
        // Without an end line the sections go at the end, and an M30 is still written after them.
        head = trimEnd(program);
    }
    std::string joined;
    for (std::size_t i = 0; i < kept.size(); ++i)
        joined += (i ? "\n" : "") + kept[i];
    // A program of G0 X100, M30 and % with the section T5 becomes G0 X100, T5, M30 and %, each on
    // its own line.
    std::string out = head + "\n" + joined + "\nM30\n";
    if (!tail.empty())
        out += tail + "\n";
    return out;
}

namespace {

// Fills the post's input for one channel and runs it. It throws on failure, so it must be called
// inside guarded, as generateCamPrograms does.
std::string generateChannel(const PostContext& context, const CamPostSettings& settings,
                            const CamExportJob& job, const CamTrace& trace, int channel)
{
    lathe_cam::LathePostInput in;
    in.dialect = context.dialect;
    in.control = context.controlName;
    applyCamPostSettings(settings, channel, in);
    in.geometry.elements = trace.segments;
    // Has to follow applyCamPostSettings, which overwrites the name: O0001 becomes O00012 for
    // channel 2.
    if (channel == 2)
        in.programName += "2";
    in.title = "CAD CAM";
    in.facing = channel == 1 ? job.facing1 : job.facing2;
    in.threads = threadsOf(trace, member(job.exportJson, "threads"));
    // Made by the post with the C axis and the live tool before its end group.
    in.radialHoles = holesOf(trace, member(job.exportJson, "radialHoles"));
    in.radialSlots = slotsOf(trace, member(job.exportJson, "radialSlots"));
    in.zReference = context.zReference;
    in.date = context.date;
    in.language = context.language;
    // The inner trace goes to the post, which turns it from the bar's bore
    // with the dialog's boring bars, or drills and bores a solid bar: one
    // strategy per bore, before the end group.
    if (const auto& inner = channel == 1 ? job.internal1 : job.internal2) {
        in.inner = inner->segments;
        in.internalTurning = settings.internal;
    }
    lathe_cam::LathePostProcessor post(std::move(in));
    auto text = post.generate();
    // The post's own error is rethrown as BadExport so that the caller's guard reports it like a
    // bad entry.
    if (!text)
        throw BadExport(text.error());
    return *text;
}

}  // namespace

core::Result<CamPrograms> generateCamPrograms(const PostContext& context, const CamPostSettings& settings,
                                              const CamExportJob& job)
{
    // One guard spans both channels, so a failure in channel 2 also discards the program already
    // made for channel 1.
    return guarded([&] {
        CamPrograms programs;
        programs.channel1 = generateChannel(context, settings, job, job.trace1, 1);
        if (settings.channel2Enabled && job.trace2)
            programs.channel2 = generateChannel(context, settings, job, *job.trace2, 2);
        return programs;
    });
}

void installCamExportHooks(
    CadCamHooks& hooks,
    std::function<void(const CamPostDialogInputs&, std::function<void(std::optional<CamPostSettings>)>)>
        dialog)
{
    // Separates two outcomes that both give no job: a malformed export is logged, while one
    // without a channel 1 trace is passed over silently.
    hooks.buildJob = [](const Json& exportJson) -> std::optional<CamJob> {
        const auto job = CamExportJob::fromExport(exportJson);
        if (!job) {
            core::debugLog("[CAM] export illeggibile: " + job.error());
            return std::nullopt;
        }
        if (!*job)
            return std::nullopt;
        const CamExportJob& j = **job;
        CamJob summary;
        summary.internalTraces = j.internal1 || j.internal2;
        summary.channel2Trace = j.trace2.has_value();
        summary.facing = j.facing1.has_value();
        // The range is that of the shifted trace: a profile 80 long with facing stock 2 gives -82
        // to -2.
        const auto [zLow, zHigh] = j.trace1.zRange();
        summary.zMin = zLow;
        summary.zMax = zHigh;
        summary.maxDiameter = looseNumber(exportJson, "maxDiameter");
        summary.rawDiameter = summary.maxDiameter;
        summary.rawLength = j.suggestedRawLength();
        summary.exportJson = exportJson;
        return summary;
    };
    // `dialog` is captured by copy because the hook runs after this function has returned.
    hooks.postDialog = [dialog](const CamJob& job, std::function<void(std::optional<CamPostSettings>)> done) {
        const auto j = CamExportJob::fromExport(job.exportJson);
        // `done` is answered with none when there is no job or no dialog, so the caller still gets
        // its reply.
        if (!j || !*j || !dialog) {
            done(std::nullopt);
            return;
        }
        dialog((*j)->dialogInputs(), std::move(done));
    };
    // Here failures leave as exceptions, not Results, and a missing channel 1 trace counts as one
    // too.
    hooks.generate = [](const PostContext& context, const CamPostSettings& settings, const CamJob& job) {
        const auto j = CamExportJob::fromExport(job.exportJson);
        if (!j)
            throw std::runtime_error(j.error());
        if (!*j)
            throw std::runtime_error("no channel 1 trace");
        auto programs = generateCamPrograms(context, settings, **j);
        if (!programs)
            throw std::runtime_error(programs.error());
        return *programs;
    };
}

}  // namespace dorvilex::lathe::workspace
