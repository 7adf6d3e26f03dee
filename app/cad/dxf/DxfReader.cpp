/*
 * Turns the text of a DXF drawing into records in millimetres, and those records into JSON.
 * parseDxf() splits the text into pairs, finds the ENTITIES section, picks the code page and hands
 * the pairs to a Reader. The Reader takes the unit and the block table first, because the entities
 * pass scales by the one and expands INSERTs from the other. Roughness symbols and rebuilt
 * dimensions come last, from what that pass set aside. Pairs and layer keys are views into the
 * caller's text, which must stay alive throughout. A ReadStop ends up as the result's error text.
 */
#include "app/cad/dxf/DxfReader.h"

#include "app/cad/dxf/DxfArc.h"
#include "app/cad/dxf/DxfCodePage.h"
#include "app/cad/dxf/DxfDimensionText.h"
#include "app/cad/dxf/DxfFlatten.h"
#include "app/core/base/EnumTable.h"
#include "app/core/base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace dorvilex::cad {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// An INSERT met at this depth is dropped without a warning. The bound also ends the recursion of a
// block that inserts itself, directly or through others.
constexpr int kMaxInsertDepth = 5;

// One group code and its value, a view into the file's own buffer.
// 16 bytes: a large file holds millions of them.
struct Pair {
    // Points into the text given to parseDxf(). splitPairs() has already trimmed it, so
    // comparisons such as value() == "BLOCK" need no trimming of their own.
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::int32_t code = 0;

    std::string_view value() const { return {data, size}; }
};

// Stops a read: a bound passed or a coordinate that must be a number.
struct ReadStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Shares of the whole read: splitting the text into pairs, the entities
// pass, then the roughness symbols and the rebuilt dimensions.
constexpr double kPairsEnd = 0.35;
constexpr double kEntitiesEnd = 0.9;

// Stops a cancelled read and reports progress every kEvery lines, group
// visits or copies: often enough to stop within milliseconds, rarely enough
// to cost nothing. A small file is never asked.
struct ReadTicker {
    static constexpr std::size_t kEvery = std::size_t{1} << 16;
    const DxfReadControl& control;

    // An empty callback counts as not cancelled, so a caller may leave either function of the
    // control unset.
    bool cancelled() const { return control.cancelled && control.cancelled(); }
    // Asks for cancellation before reporting. It leaves by an exception, so the nested entities()
    // calls need no return code for it.
    void check(double fraction) const
    {
        if (cancelled())
            throw ReadStop(std::string(kDxfReadCancelled));
        report(fraction);
    }
    void report(double fraction) const
    {
        if (control.progress)
            control.progress(fraction);
    }
};

// Also strips the carriage return that a CRLF line keeps after the split at the line feed. The
// result is a view into the same buffer.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only, whatever the locale. Only s is folded, so upperWord must already be in
// capitals.
bool equalsUpper(std::string_view s, std::string_view upperWord)
{
    if (s.size() != upperWord.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upperWord[i])
            return false;
    }
    return true;
}

// Millimetres per drawing unit for every $INSUNITS code; 0 (unitless) and
// unknown codes read as millimetres.
double unitFactor(long long code)
{
    // The index is the code itself: 1 is the inch, so a coordinate of 2 becomes 50.8, and 4 is the
    // millimetre. readHeader() warns outside 0 to 20 and must follow if a row is added.
    static constexpr std::array<double, 21> kFactors = {
        1.0,
        25.4,
        304.8,
        1609344.0,
        1.0,
        10.0,
        1000.0,
        1e6,
        2.54e-5,
        0.0254,
        914.4,
        1e-7,
        1e-6,
        1e-3,
        100.0,
        1e4,
        1e5,
        1e12,
        1.495978707e14,
        9.4607304725808e18,
        3.0856775814913673e19,
    };
    return code >= 0 && code < static_cast<long long>(kFactors.size())
               ? kFactors[static_cast<std::size_t>(code)]
               : 1.0;
}

// The plane of an entity's own coordinates (arbitrary axis rule), mapped
// onto the world XY plane the drawing is read in.
struct Ocs {
    bool identity = true;
    double ax[3] = {1, 0, 0};
    double ay[3] = {0, 1, 0};

    // Only the direction of the normal counts, so its length is divided out. For (0, 0, -1) the
    // axes come out as (-1, 0, 0) and (0, 1, 0), and the point (5, 2) maps to (-5, 2), mirrored.
    static Ocs fromNormal(double nx, double ny, double nz)
    {
        Ocs o;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A zero or non-finite normal defines no plane and reads as the world plane. The negated
        // comparison also catches NaN.
        if (!(len > 1e-12) || !std::isfinite(len))
            return o;
        nx /= len;
        ny /= len;
        nz /= len;
        // Straight up, the rule gives the world axes anyway; the flag only spares map() the
        // arithmetic.
        if (std::abs(nx) < 1e-12 && std::abs(ny) < 1e-12 && nz > 0)
            return o;
        double x[3];
        // Close to the Z axis the other cross product shrinks towards zero length, so the rule
        // changes its helper axis. The threshold of 1/64 belongs to the DXF rule: another value
        // would give different axes from those the file was written with.
        if (std::abs(nx) < 1.0 / 64.0 && std::abs(ny) < 1.0 / 64.0) {
            x[0] = nz;  // (0, 1, 0) x N
            x[1] = 0;
            x[2] = -nx;
        } else {
            x[0] = -ny;  // (0, 0, 1) x N
            x[1] = nx;
            x[2] = 0;
        }
        const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        for (double& v : x)
            v /= xl;
        o.identity = false;
        o.ax[0] = x[0];
        o.ax[1] = x[1];
        o.ax[2] = x[2];
        // N x X. Both are unit vectors at right angles, so the result needs no normalising.
        o.ay[0] = ny * x[2] - nz * x[1];
        o.ay[1] = nz * x[0] - nx * x[2];
        o.ay[2] = nx * x[1] - ny * x[0];
        return o;
    }

    // Keeps only the world x and y of the result, so a tilted plane is seen in projection along Z.
    PlanePoint map(PlanePoint p) const
    {
        if (identity)
            return p;
        return {p.u * ax[0] + p.v * ay[0], p.u * ax[1] + p.v * ay[1]};
    }
};

// A text of the RUGOSITA layer, kept in millimetres for addRoughness(). A height of 0 means the
// entity gave no usable one.
struct RoughText {
    PlanePoint position;
    std::string text;
    double height = 0.0;
};

class Reader {
public:
    // Takes the pairs over but holds limits and ticker by reference, so both must outlive the
    // Reader.
    Reader(std::vector<Pair> pairs, DxfCodePage page, const DxfReadLimits& limits, const ReadTicker& ticker)
        : m_pairs(std::move(pairs)), m_page(page), m_limits(limits), m_ticker(ticker)
    {
    }

    // start and end bound the pairs of the ENTITIES section. Good for one call per Reader, since
    // the drawing is moved out at the end.
    DxfDrawing read(std::size_t start, std::size_t end)
    {
        readHeader();
        readBlocks();
        m_start = start;
        // At least one wide: tick() divides by m_end - m_start, which an empty section would make
        // zero.
        m_end = std::max(end, start + 1);
        std::vector<DxfRecord> records = entities(start, end, 0);
        // Must be in place before the next two steps. Both append to these records, and
        // addRebuiltDimensions() also takes the extent and the circles from them.
        m_drawing.records = std::move(records);
        m_ticker.report(kEntitiesEnd);
        addRoughness();
        // Dimensions another program exploded into lines and texts: only
        // when the file has no dimension of its own.
        if (m_dimensionCount == 0 && m_annotationSegments.size() >= 3)
            addRebuiltDimensions();
        return std::move(m_drawing);
    }

private:
    // The half-open range of a block's entities in m_pairs, and its base point in file units;
    // insert() scales the base to millimetres.
    struct Block {
        std::size_t start = 0;
        std::size_t end = 0;
        double baseX = 0;
        double baseY = 0;
    };

    // The pairs of one entity, [begin, end), looked up by a short scan:
    // entities hold a few dozen pairs, a table per entity would cost more.
    struct Entity {
        const Pair* begin;
        const Pair* end;

        // The first match wins. A group that may repeat, such as a vertex's 10 or a knot's 40,
        // needs a scan over all the pairs instead, as in lwpolyline() and spline().
        const Pair* find(int code) const
        {
            for (const Pair* p = begin; p != end; ++p)
                if (p->code == code)
                    return p;
            return nullptr;
        }
        bool has(int code) const { return find(code) != nullptr; }
        std::string_view value(int code) const
        {
            const Pair* p = find(code);
            return p ? p->value() : std::string_view{};
        }
        // The fallback stands in for a missing group only; one that is present but holds no number
        // reads as 0.0. So number(230, 1.0) gives 1.0 without a 230 and 0.0 for a garbled one.
        double number(int code, double fallback = 0.0) const
        {
            const Pair* p = find(code);
            if (!p)
                return fallback;
            return core::parseDouble(p->value()).value_or(0.0);
        }
        // Unlike number(), this takes the fallback for garbled text too.
        long long integer(int code, long long fallback) const
        {
            const Pair* p = find(code);
            if (!p)
                return fallback;
            return core::parseInt(p->value()).value_or(fallback);
        }
        std::size_t count(int code) const
        {
            std::size_t n = 0;
            for (const Pair* p = begin; p != end; ++p)
                n += p->code == code ? 1 : 0;
            return n;
        }
    };

    // Sets the factor all later coordinates are scaled by, so it has to run before the entities
    // are read. The first $INSUNITS followed by a 70 decides; without one m_unit stays 1.0.
    void readHeader()
    {
        for (std::size_t i = 0; i + 1 < m_pairs.size(); ++i) {
            if (m_pairs[i].code != 9)
                continue;
            if (m_pairs[i].value() == "$INSUNITS" && m_pairs[i + 1].code == 70) {
                const auto code = core::parseInt(m_pairs[i + 1].value());
                // Text that is no integer passes without a warning and reads as code 0,
                // millimetres.
                if (code && (*code < 0 || *code > 20))
                    m_drawing.warnings.push_back("unknown $INSUNITS " + std::string(m_pairs[i + 1].value())
                                                 + ", read as millimetres");
                m_unit = unitFactor(code.value_or(0));
                return;
            }
        }
    }

    // Runs over all the pairs before the entities pass, so an INSERT finds its block wherever the
    // file defines it. Of two blocks with the same name the later one counts.
    void readBlocks()
    {
        const std::size_t n = m_pairs.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (m_pairs[i].code != 0 || m_pairs[i].value() != "BLOCK")
                continue;
            std::string name;
            Block block;
            std::size_t j = i + 1;
            for (; j < n && m_pairs[j].code != 0; ++j) {
                const Pair& p = m_pairs[j];
                if (p.code == 2)
                    name = asciiUpper(p.value());
                else if (p.code == 10)
                    block.baseX = core::parseDouble(p.value()).value_or(0.0);
                else if (p.code == 20)
                    block.baseY = core::parseDouble(p.value()).value_or(0.0);
            }
            // The header ends at the next 0 group, which is the block's first entity or its
            // ENDBLK. An empty block gets start equal to end.
            block.start = j;
            std::size_t k = j;
            while (k < n && !(m_pairs[k].code == 0 && m_pairs[k].value() == "ENDBLK"))
                ++k;
            // Without an ENDBLK the range reaches to the last pair, but entities() still stops at
            // an ENDSEC or EOF inside it.
            block.end = k;
            if (!name.empty())
                m_blocks[name] = block;
            // Goes on from the end of the header; the loop's own increment makes up for the -1.
            i = j > i ? j - 1 : i;
        }
    }

    // Gives each distinct name, compared by its raw bytes, one index into m_drawing.layers in
    // order of first appearance; -1 means no layer. The last name is remembered, so a run of
    // entities on one layer costs a comparison instead of a hash.
    std::int32_t layerIndex(std::string_view raw)
    {
        if (raw.empty())
            return -1;
        if (m_lastLayer >= 0 && raw == m_lastLayerRaw)
            return m_lastLayer;
        auto it = m_layerIndex.find(raw);
        std::int32_t index;
        if (it == m_layerIndex.end()) {
            index = static_cast<std::int32_t>(m_drawing.layers.size());
            m_drawing.layers.push_back(decodeDxfText(raw, m_page));
            // The key is the raw view, not the decoded name, so the map is valid only as long as
            // the file's text.
            m_layerIndex.emplace(raw, index);
        } else {
            index = it->second;
        }
        m_lastLayer = index;
        m_lastLayerRaw = raw;
        return index;
    }

    std::int32_t addString(std::string_view raw)
    {
        m_drawing.strings.push_back(decodeDxfText(raw, m_page));
        return static_cast<std::int32_t>(m_drawing.strings.size() - 1);
    }

    // Scales to millimetres; a missing or garbled coordinate counts as 0. The entity's plane is
    // not applied here but left to the caller, through ocsOf().
    PlanePoint point(const Entity& e, int a, int b) const
    {
        return {e.number(a) * m_unit, e.number(b) * m_unit};
    }

    // One of the three groups is enough to define a normal; those missing beside it default to 0,
    // 0 and 1.
    static Ocs ocsOf(const Entity& e)
    {
        if (!e.has(210) && !e.has(220) && !e.has(230))
            return {};
        return Ocs::fromNormal(e.number(210), e.number(220), e.number(230, 1.0));
    }

    // Counts the record against the limit and stamps it with m_layer, which must therefore hold
    // the layer of the entity being read.
    void push(std::vector<DxfRecord>& out, DxfRecord r)
    {
        if (++m_recordCount > m_limits.maxRecords)
            throw ReadStop("the drawing expands to more than " + std::to_string(m_limits.maxRecords)
                           + " entities");
        r.layer = m_layer;
        out.push_back(r);
    }

    void pushLine(std::vector<DxfRecord>& out, PlanePoint a, PlanePoint b)
    {
        DxfRecord r;
        r.type = DxfRecordType::Line;
        r.pointCount = 2;
        r.pts[0] = a;
        r.pts[1] = b;
        push(out, r);
    }

    // A polyline segment in file units of the entity's plane; bulge > 0
    // turns counter-clockwise from the first vertex to the second.
    void polylineSegment(std::vector<DxfRecord>& out, const Ocs& ocs, double x1, double y1, double x2,
                         double y2, double bulge)
    {
        const auto world = [&](double x, double y) { return ocs.map({x * m_unit, y * m_unit}); };
        if (std::abs(bulge) < 1e-12) {
            pushLine(out, world(x1, y1), world(x2, y2));
            return;
        }
        const double c = std::hypot(x2 - x1, y2 - y1);
        // Without a chord there is no direction to bulge towards, and the divisions below would be
        // by zero.
        if (c < 1e-12)
            return;
        // The bulge is the tangent of a quarter of the swept angle, so bulge times half the chord
        // is the arc's height. From (0, 0) to (2, 0) with bulge 1: c = 2, s = 1, and the middle
        // point is (1, -1), a half circle run counter-clockwise. The middle is found in the
        // entity's own plane and mapped afterwards, so a mirrored plane turns it over along with
        // the ends.
        const double s = bulge * c / 2.0;
        const double mx = (x1 + x2) / 2.0 + s * (y2 - y1) / c;
        const double my = (y1 + y2) / 2.0 - s * (x2 - x1) / c;
        DxfRecord r;
        r.type = DxfRecordType::Arc;
        r.pointCount = 3;
        r.pts[0] = world(x1, y1);
        r.pts[1] = world(mx, my);
        r.pts[2] = world(x2, y2);
        push(out, r);
    }

    // Joins n points in file units by n - 1 lines. Writing i + 1 < size, not i < size - 1, keeps
    // an empty list from wrapping the unsigned size.
    void emitChain(std::vector<DxfRecord>& out, const std::vector<PlanePoint>& pts)
    {
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            pushLine(out, {pts[i].u * m_unit, pts[i].v * m_unit},
                     {pts[i + 1].u * m_unit, pts[i + 1].v * m_unit});
    }

    std::vector<DxfRecord> entities(std::size_t start, std::size_t end, int depth);
    std::size_t polyline(std::vector<DxfRecord>& out, const Entity& header, std::size_t next);
    void lwpolyline(std::vector<DxfRecord>& out, const Entity& e);
    void spline(std::vector<DxfRecord>& out, const Entity& e);
    void ellipse(std::vector<DxfRecord>& out, const Entity& e);
    void dimension(std::vector<DxfRecord>& out, const Entity& e);
    void insert(std::vector<DxfRecord>& out, const Entity& e, int depth);
    template <typename Place>
    void stretchedCurve(std::vector<DxfRecord>& out, const DxfRecord& curve, const Place& place,
                        double scale);
    void addRoughness();
    void addRebuiltDimensions();

    std::vector<Pair> m_pairs;
    DxfCodePage m_page;
    const DxfReadLimits& m_limits;
    DxfDrawing m_drawing;
    double m_unit = 1.0;
    std::unordered_map<std::string, Block> m_blocks;
    std::unordered_map<std::string_view, std::int32_t> m_layerIndex;
    // Layer of the entity being read. Nested entities() calls overwrite it, which is why insert()
    // saves and restores it.
    std::int32_t m_layer = -1;
    std::int32_t m_lastLayer = -1;
    std::string_view m_lastLayerRaw;
    // Records that count towards maxRecords. It can go down: insert() takes a block's own records
    // off again before it counts their copies.
    std::size_t m_recordCount = 0;
    // Pairs read so far, repeats included: a block of 1000 pairs inserted 500 times adds 500000.
    // It only grows, so it bounds the work where m_recordCount bounds the size.
    std::size_t m_visits = 0;
    // Progress: where the top-level pass is in [m_start, m_end).
    const ReadTicker& m_ticker;
    std::size_t m_start = 0;
    std::size_t m_end = 1;
    std::size_t m_topAt = 0;
    std::size_t m_nextTick = ReadTicker::kEvery;
    std::size_t m_copies = 0;
    // Set by the callback in addRebuiltDimensions(), so that a list cut short can be told from a
    // complete one.
    bool m_rebuildCancelled = false;

    // Nested INSERTs visit and copy many groups per top-level one: asked by
    // visits and copies, placed by the top-level position.
    void tick() const
    {
        // Maps the position in the section onto the share of the entities pass: halfway through it
        // reports 0.35 + 0.55 * 0.5 = 0.625.
        m_ticker.check(kPairsEnd
                       + (kEntitiesEnd - kPairsEnd) * static_cast<double>(m_topAt - m_start)
                             / static_cast<double>(m_end - m_start));
    }
    // From here, what entities() sets aside from the roughness and annotation layers for
    // addRoughness() and addRebuiltDimensions().
    std::vector<std::pair<PlanePoint, PlanePoint>> m_roughSegments;
    std::vector<PlanePoint> m_roughCircles;
    std::vector<RoughText> m_roughTexts;
    std::vector<DxfSegment> m_annotationSegments;
    std::vector<DxfAnnotationText> m_annotationTexts;
    std::size_t m_dimensionCount = 0;
};

// Returns the records of the entities from start up to end, or up to the first ENDSEC, EOF or
// ENDBLK. It calls itself through insert() for blocks, so the visit and record counts are members
// that carry on across levels. An unknown type is passed over with all its pairs.
std::vector<DxfRecord> Reader::entities(std::size_t start, std::size_t end, int depth)
{
    std::vector<DxfRecord> out;
    end = std::min(end, m_pairs.size());
    std::size_t i = start;
    while (i < end) {
        // Pairs that belong to no entity here, such as those left after the SEQEND at which
        // polyline() stopped.
        if (m_pairs[i].code != 0) {
            ++i;
            continue;
        }
        const std::string_view type = m_pairs[i].value();
        if (type == "ENDSEC" || type == "EOF" || type == "ENDBLK")
            break;
        std::size_t j = i + 1;
        while (j < m_pairs.size() && m_pairs[j].code != 0)
            ++j;
        m_visits += j - i;
        if (m_visits > m_limits.maxPairVisits)
            throw ReadStop("the drawing's blocks are read more than " + std::to_string(m_limits.maxPairVisits)
                           + " times over");
        // Set before tick(), which subtracts m_start from it in unsigned arithmetic. Nested levels
        // leave it alone, because a block's position in the file says nothing about progress
        // through the section.
        if (depth == 0)
            m_topAt = i;
        if (m_visits >= m_nextTick) {
            // Counted from the present total rather than the last mark, since one large entity can
            // pass several multiples of kEvery at once.
            m_nextTick = m_visits + ReadTicker::kEvery;
            tick();
        }
        const Entity e{m_pairs.data() + i, m_pairs.data() + j};
        std::size_t next = j;

        const std::string_view layer = e.value(8);
        m_layer = layerIndex(layer);
        const bool isText = type == "TEXT" || type == "MTEXT";
        // Nothing on this layer becomes a record directly. Its lines, circles and texts wait for
        // addRoughness(), which puts whole symbols together from them, and other types are
        // dropped.
        if (equalsUpper(layer, "RUGOSITA")) {
            if (type == "LINE")
                m_roughSegments.emplace_back(point(e, 10, 20), point(e, 11, 21));
            else if (type == "CIRCLE")
                m_roughCircles.push_back(point(e, 10, 20));
            else if (isText)
                m_roughTexts.push_back(
                    {point(e, 10, 20), decodeDxfText(e.value(1), m_page), e.number(40) * m_unit});
            i = next;
            continue;
        }
        const bool annotation = isAnnotationLayer(layer);
        // Annotations inside blocks are collected once per INSERT: bounded
        // like the records they may become.
        if (annotation && (type == "LINE" || isText)
            && m_annotationSegments.size() + m_annotationTexts.size() >= m_limits.maxRecords)
            throw ReadStop("the drawing holds more than " + std::to_string(m_limits.maxRecords)
                           + " annotation lines and texts");
        if (annotation && type == "LINE") {
            m_annotationSegments.push_back({point(e, 10, 20), point(e, 11, 21)});
        } else if (annotation && isText && !trim(e.value(1)).empty()) {
            m_annotationTexts.push_back({point(e, 10, 20), decodeDxfText(e.value(1), m_page)});
        }
        // From an annotation layer only DIMENSION entities become records here. Its lines and
        // texts are already set aside above and can come back only through addRebuiltDimensions();
        // the texts pass this test but match no branch below.
        if (layer == "ASSE" || (annotation && type != "DIMENSION" && !isText)) {
            i = next;
            continue;
        }

        if (type == "LINE") {
            pushLine(out, point(e, 10, 20), point(e, 11, 21));
        } else if (type == "CIRCLE" || type == "ARC") {
            const Ocs ocs = ocsOf(e);
            const PlanePoint c = point(e, 10, 20);
            const double r = e.number(40) * m_unit;
            DxfRecord rec;
            if (type == "CIRCLE") {
                const PlanePoint wc = ocs.map(c);
                rec.type = DxfRecordType::Circle;
                rec.pointCount = 2;
                rec.pts[0] = wc;
                // Taken after the mapping, so the distance between the two points is the radius
                // whatever the plane.
                rec.pts[1] = {wc.u + r, wc.v};
            } else {
                const double a0 = e.number(50);
                double a1 = e.number(51);
                // Arcs run counter-clockwise from start to end. From 350 to 10 degrees the end
                // becomes 370 and the middle 360; without the added turn the middle would be 180,
                // on the opposite side.
                if (a0 > a1)
                    a1 += 360.0;
                const auto at = [&](double deg) {
                    const double rad = deg * kPi / 180.0;
                    return ocs.map({c.u + r * std::cos(rad), c.v + r * std::sin(rad)});
                };
                rec.type = DxfRecordType::Arc;
                rec.pointCount = 3;
                rec.pts[0] = at(a0);
                // The middle point carries the side the arc lies on. As all three points are
                // mapped, this holds in a mirrored plane too, where the sense of rotation flips.
                rec.pts[1] = at((a0 + a1) / 2.0);
                rec.pts[2] = at(a1);
            }
            push(out, rec);
        } else if (type == "LWPOLYLINE") {
            lwpolyline(out, e);
        } else if (type == "POLYLINE") {
            // The vertices are entities of their own, up to SEQEND. polyline() consumes them and
            // returns where to go on.
            next = polyline(out, e, j);
        } else if (type == "ELLIPSE") {
            ellipse(out, e);
        } else if (type == "SPLINE") {
            spline(out, e);
        } else if (type == "DIMENSION") {
            dimension(out, e);
        } else if (type == "INSERT") {
            insert(out, e, depth);
        } else if (isText && !annotation) {
            const std::string_view text = trim(e.value(1));
            if (!text.empty()) {
                DxfRecord rec;
                rec.type = DxfRecordType::Text;
                rec.pointCount = 1;
                rec.pts[0] = ocsOf(e).map(point(e, 10, 20));
                rec.text = addString(text);
                push(out, rec);
            }
        }
        i = next;
    }
    return out;
}

void Reader::lwpolyline(std::vector<DxfRecord>& out, const Entity& e)
{
    // One pass over the pairs: vertices in order, a 42 belongs to the
    // vertex whose 10 came last.
    struct Vertex {
        std::string_view x, y;
        double bulge = 0;
    };
    std::vector<Vertex> v;
    std::size_t ys = 0;
    for (const Pair* p = e.begin; p != e.end; ++p) {
        if (p->code == 10) {
            v.push_back({p->value(), {}, 0.0});
        } else if (p->code == 20) {
            // x and y are matched by order: the first 20 goes to the first 10, and so on. A 20
            // with no vertex waiting for it is counted but stored nowhere.
            if (ys < v.size())
                v[ys].y = p->value();
            ++ys;
        } else if (p->code == 42 && !v.empty()) {
            v.back().bulge = core::parseDouble(p->value()).value_or(0.0);
        }
    }
    // Drops the vertices at the end that never got a y.
    v.resize(std::min(v.size(), ys));
    // A coordinate that is no number stops the whole read, while a garbled bulge above counts as
    // 0. The texts are parsed only when a segment uses them, so a lone vertex is never checked.
    const auto strict = [](std::string_view s) {
        const auto d = core::parseDouble(s);
        if (!d)
            throw ReadStop("Invalid double: " + std::string(s));
        return *d;
    };
    const Ocs ocs = ocsOf(e);
    for (std::size_t k = 0; k + 1 < v.size(); ++k)
        polylineSegment(out, ocs, strict(v[k].x), strict(v[k].y), strict(v[k + 1].x), strict(v[k + 1].y),
                        v[k].bulge);
    // Bit 1 of group 70 closes the polyline. A bulge belongs to the segment that starts at its
    // vertex, so the closing segment takes the last one's.
    if ((e.integer(70, 0) & 1) != 0 && v.size() > 2)
        polylineSegment(out, ocs, strict(v.back().x), strict(v.back().y), strict(v.front().x),
                        strict(v.front().y), v.back().bulge);
}

// Reads the VERTEX entities from index next up to SEQEND and returns the index just past SEQEND's
// 0 group. Missing or garbled coordinates count as 0 here, unlike in lwpolyline().
std::size_t Reader::polyline(std::vector<DxfRecord>& out, const Entity& header, std::size_t next)
{
    struct Vertex {
        double x, y, bulge;
    };
    std::vector<Vertex> v;
    std::size_t i = next;
    const std::size_t n = m_pairs.size();
    while (i < n && !(m_pairs[i].code == 0 && m_pairs[i].value() == "SEQEND")) {
        std::size_t j = i + 1;
        while (j < n && m_pairs[j].code != 0)
            ++j;
        // entities() jumps over these pairs, so they are added here to count towards
        // maxPairVisits.
        m_visits += j - i;
        if (m_pairs[i].value() == "VERTEX") {
            const Entity ve{m_pairs.data() + i, m_pairs.data() + j};
            v.push_back({ve.number(10), ve.number(20), ve.number(42)});
        }
        i = j;
    }
    const Ocs ocs = ocsOf(header);
    for (std::size_t k = 0; k + 1 < v.size(); ++k)
        polylineSegment(out, ocs, v[k].x, v[k].y, v[k + 1].x, v[k + 1].y, v[k].bulge);
    if ((header.integer(70, 0) & 1) != 0 && v.size() >= 3)
        polylineSegment(out, ocs, v.back().x, v.back().y, v.front().x, v.front().y, v.back().bulge);
    return i < n ? i + 1 : n;
}

void Reader::ellipse(std::vector<DxfRecord>& out, const Entity& e)
{
    double ratio = e.number(40);
    // A missing, garbled or zero ratio reads as 1, because 0 would flatten the ellipse to a line.
    if (ratio == 0.0)
        ratio = 1.0;
    double start = e.has(41) ? e.number(41) : 0.0;
    double end = e.has(42) ? e.number(42) : kTwoPi;
    const PlanePoint c{e.number(10), e.number(20)};
    const PlanePoint major{e.number(11), e.number(21)};
    // Equal axes and a full turn are kept as a true circle instead of chords. Only the difference
    // of the parameters counts, so pi to 3 pi qualifies too; the radius is the length of the major
    // axis.
    if (std::abs(ratio - 1.0) < 1e-9 && std::abs(std::abs(end - start) - kTwoPi) < 1e-6) {
        DxfRecord r;
        r.type = DxfRecordType::Circle;
        r.pointCount = 2;
        r.pts[0] = {c.u * m_unit, c.v * m_unit};
        r.pts[1] = {(c.u + std::hypot(major.u, major.v)) * m_unit, c.v * m_unit};
        push(out, r);
        return;
    }
    // The minor axis is the extrusion crossed with the major one: seen from
    // -Z the ellipse runs the other way, so its parameters change sign.
    const bool fromBelow = e.number(230, 1.0) < 0;
    if (fromBelow) {
        // The point at t seen from below is the one at -t seen from above, so 0 to pi/2 becomes
        // -pi/2 to 0. The chain then runs from the entity's end to its start, and the reversal
        // below restores its direction.
        const double s = start;
        start = -end;
        end = -s;
    }
    // The points are still in file units, so the 0.01 mm tolerance is converted: in an inch
    // drawing it is 0.01 / 25.4, about 0.00039.
    std::vector<PlanePoint> pts = flattenEllipse(c, major, end, ratio, start, 0.01 / m_unit);
    if (fromBelow)
        std::reverse(pts.begin(), pts.end());
    emitChain(out, pts);
}

void Reader::spline(std::vector<DxfRecord>& out, const Entity& e)
{
    // Counted before anything is stored, so an oversized SPLINE costs a warning and the rest of
    // the drawing is still read. Knots get twice the allowance of points: a curve of n points and
    // degree p has n + p + 1 of them.
    const std::size_t nControl = e.count(10);
    if (nControl > m_limits.maxSplinePoints || e.count(40) > m_limits.maxSplinePoints * 2
        || e.count(11) > m_limits.maxSplinePoints) {
        m_drawing.warnings.push_back("a SPLINE with more than " + std::to_string(m_limits.maxSplinePoints)
                                     + " points was skipped");
        return;
    }
    std::vector<PlanePoint> control, fit;
    std::vector<double> knots, weights;
    std::size_t cz = 0, fz = 0;
    for (const Pair* p = e.begin; p != e.end; ++p) {
        const auto num = [&](double fallback) { return core::parseDouble(p->value()).value_or(fallback); };
        switch (p->code) {
        case 10:
            control.push_back({num(0), 0});
            break;
        case 20:
            // cz and fz match each y to its x by order, as ys does in lwpolyline().
            if (cz < control.size())
                control[cz].v = num(0);
            ++cz;
            break;
        case 11:
            fit.push_back({num(0), 0});
            break;
        case 21:
            if (fz < fit.size())
                fit[fz].v = num(0);
            ++fz;
            break;
        case 40:
            knots.push_back(num(0));
            break;
        case 41:
            // A garbled weight counts as 1, the neutral value; 0 would take the point's pull out
            // of the curve.
            weights.push_back(num(1));
            break;
        default:
            break;
        }
    }
    control.resize(std::min(control.size(), cz));
    fit.resize(std::min(fit.size(), fz));
    // Fewer than two control points make no curve. The fit points are then joined by straight
    // lines, and with fewer than two of those nothing is drawn.
    if (control.size() < 2) {
        emitChain(out, fit);
        return;
    }
    const long long flags = e.integer(70, 0);
    // Clamped while still a long long, so that an outlandish value cannot overflow the int. A
    // missing degree means cubic.
    const int degree = static_cast<int>(std::clamp<long long>(e.integer(71, 3), -1, 64));
    emitChain(out, flattenSpline((flags & 1) != 0, control, degree, knots, weights, 0.01 / m_unit));
}

void Reader::dimension(std::vector<DxfRecord>& out, const Entity& e)
{
    // The low three bits hold the kind and the higher ones are flags: 160 & 7 = 0 is a linear
    // dimension, 164 & 7 = 4 a radius.
    const long long kind = e.integer(70, 0) & 7;
    DxfRecord r;
    if (kind == 3 && e.has(15)) {
        r.type = DxfRecordType::DimDiam;
        r.pts = {point(e, 15, 25), point(e, 11, 21)};
        r.pointCount = 2;
    } else if (kind == 4 && e.has(15)) {
        r.type = DxfRecordType::DimRadius;
        r.pts = {point(e, 10, 20), point(e, 15, 25), e.has(11) ? point(e, 11, 21) : point(e, 15, 25)};
        r.pointCount = 3;
    } else if (kind == 5 && e.has(15) && e.has(13) && e.has(14)) {
        r.type = DxfRecordType::DimAngle;
        r.pts = {point(e, 15, 25), point(e, 13, 23), point(e, 14, 24),
                 e.has(10) ? point(e, 10, 20) : point(e, 11, 21)};
        r.pointCount = 4;
    } else if ((kind == 0 || kind == 1) && e.has(13) && e.has(14)) {
        const PlanePoint a = point(e, 13, 23);
        const PlanePoint b = point(e, 14, 24);
        r.type = DxfRecordType::DimLinear;
        // Without a text position the middle of the two measured points takes its place: (0, 0)
        // and (10, 4) give (5, 2).
        r.pts = {a, b, e.has(11) ? point(e, 11, 21) : PlanePoint{(a.u + b.u) / 2, (a.v + b.v) / 2}};
        r.pointCount = 3;
    } else {
        // Other kinds, and those lacking a defining point, give no record. They are not counted in
        // m_dimensionCount either, so they do not hold off addRebuiltDimensions().
        return;
    }
    const std::string_view text = trim(e.value(1));
    // An empty text or <> stands for the measured value, so nothing is kept. Other text is tried
    // as a tolerance first and becomes a label only if that fails, so this sets tol or text but
    // not both.
    if (!text.empty() && text != "<>") {
        const std::string decoded = decodeDxfText(text, m_page);
        if (auto tol = parseDxfTolerance(decoded)) {
            m_drawing.tolerances.push_back(std::move(*tol));
            r.tol = static_cast<std::int32_t>(m_drawing.tolerances.size() - 1);
        } else {
            m_drawing.strings.push_back(decoded);
            r.text = static_cast<std::int32_t>(m_drawing.strings.size() - 1);
        }
    }
    ++m_dimensionCount;
    push(out, r);
}

// Reads the block once in its own coordinates, then places one copy of each record per array cell.
// INSERTs inside the block are already expanded in inner, so transforms apply from the innermost
// block outwards.
void Reader::insert(std::vector<DxfRecord>& out, const Entity& e, int depth)
{
    const std::string name = asciiUpper(trim(e.value(2)));
    // *D names the anonymous blocks that hold the drawn picture of a dimension; expanded, their
    // lines and texts would stand beside the record dimension() makes.
    if (name.starts_with("*D") || depth >= kMaxInsertDepth)
        return;
    const auto it = m_blocks.find(name);
    if (it == m_blocks.end())
        return;
    const Block block = it->second;
    const std::int32_t insertLayer = m_layer;
    const Entity header = e;
    // The block's records, read in the block's own coordinates.
    const std::vector<DxfRecord> inner = entities(block.start, block.end, depth + 1);
    m_layer = insertLayer;
    if (inner.empty())
        return;
    // The block's own records are replaced by their copies.
    m_recordCount -= inner.size();
    const double sx = header.has(41) ? header.number(41) : 1.0;
    const double sy = header.has(42) ? header.number(42) : 1.0;
    const double rot = header.number(50) * kPi / 180.0;
    const long long cols = std::max<long long>(1, header.integer(70, 1));
    const long long rows = std::max<long long>(1, header.integer(71, 1));
    // Arrays multiply: refuse before copying what could never fit.
    const double cells = static_cast<double>(cols) * static_cast<double>(rows);
    // Worked out in double, where the product of two huge counts loses precision but cannot
    // overflow. A 100 by 100 array of a block with 50 records asks for 500000. Passing this test
    // also bounds the reserve() below.
    if (cells * static_cast<double>(inner.size()) + static_cast<double>(m_recordCount)
        > static_cast<double>(m_limits.maxRecords))
        throw ReadStop("the drawing expands to more than " + std::to_string(m_limits.maxRecords)
                       + " entities");
    const double colStep = header.number(44) * m_unit;
    const double rowStep = header.number(45) * m_unit;
    const PlanePoint ins = point(header, 10, 20);
    const PlanePoint base{block.baseX * m_unit, block.baseY * m_unit};
    const Ocs ocs = ocsOf(header);
    // Scaled unevenly, an arc becomes part of an ellipse, which no three
    // points describe: such arcs and circles are put in as chords.
    const bool stretched
        = std::abs(std::abs(sx) - std::abs(sy)) > 1e-9 * std::max(std::abs(sx), std::abs(sy));
    const double cr = std::cos(rot);
    const double srot = std::sin(rot);
    out.reserve(out.size() + static_cast<std::size_t>(cells) * inner.size());
    for (long long c = 0; c < cols; ++c) {
        for (long long r = 0; r < rows; ++r) {
            const PlanePoint o{ins.u + colStep * static_cast<double>(c),
                               ins.v + rowStep * static_cast<double>(r)};
            const auto place = [&](PlanePoint p) {
                // The order matters: base off, scale, rotate, shift, then the INSERT's plane. With
                // base (1, 0), scale 2, rotation 90 degrees and insertion at (10, 5), the point
                // (3, 0) gives dx = 4 and lands on (10, 9).
                const double dx = (p.u - base.u) * sx;
                const double dz = (p.v - base.v) * sy;
                return ocs.map({o.u + dx * cr - dz * srot, o.v + dx * srot + dz * cr});
            };
            for (DxfRecord rec : inner) {
                // Only the sizes of the factors are compared, so a block mirrored by -1 and 1 is
                // not stretched and keeps its arcs.
                if (stretched && (rec.type == DxfRecordType::Arc || rec.type == DxfRecordType::Circle)) {
                    stretchedCurve(out, rec, place, std::max(std::abs(sx), std::abs(sy)));
                    continue;
                }
                // With even scaling the three points of an arc still lie on the placed arc, so
                // moving the points is enough.
                for (std::size_t k = 0; k < rec.pointCount; ++k)
                    rec.pts[k] = place(rec.pts[k]);
                // Counted and appended by hand, because push() would replace the layer the record
                // got inside the block by that of the INSERT.
                ++m_recordCount;
                out.push_back(rec);
                if (++m_copies % ReadTicker::kEvery == 0)
                    tick();
            }
        }
    }
}

template <typename Place>
void Reader::stretchedCurve(std::vector<DxfRecord>& out, const DxfRecord& curve, const Place& place,
                            double scale)
{
    // A circle record holds its centre and a point on the rim, so these values serve as they are.
    // An arc record holds three points on the curve and replaces all four below.
    PlanePoint c = curve.pts[0];
    double r = std::hypot(curve.pts[1].u - c.u, curve.pts[1].v - c.v);
    double start = 0.0;
    double end = kTwoPi;
    if (curve.type == DxfRecordType::Arc) {
        const auto arc = arcThroughThreePoints(curve.pts[0], curve.pts[1], curve.pts[2]);
        if (!arc) {
            // No circle was found through the three points, so one line from the first to the last
            // replaces the arc.
            DxfRecord line = curve;
            line.type = DxfRecordType::Line;
            line.pointCount = 2;
            line.pts[0] = place(curve.pts[0]);
            line.pts[1] = place(curve.pts[2]);
            ++m_recordCount;
            out.push_back(line);
            return;
        }
        c = arc->centre;
        r = arc->radius;
        start = arc->startDeg * kPi / 180.0;
        end = arc->endDeg * kPi / 180.0;
    }
    // Chords within 0.01 mm after scaling, since scaling stretches them too.
    const std::vector<PlanePoint> pts = flattenEllipse(c, {r, 0}, end, 1.0, start, 0.01 / scale);
    // The chords are cut in the block's coordinates and placed afterwards. With a scale of 4 they
    // are held to 0.0025 mm there, which placing stretches to at most 0.01 mm.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        // Starts as a copy of the curve, so the chord keeps its layer.
        DxfRecord line = curve;
        line.type = DxfRecordType::Line;
        line.pointCount = 2;
        line.pts[0] = place(pts[i]);
        line.pts[1] = place(pts[i + 1]);
        // insert() reckoned with one record per curve; a curve gives many chords, so each is
        // checked against the limit here.
        if (++m_recordCount > m_limits.maxRecords)
            throw ReadStop("the drawing expands to more than " + std::to_string(m_limits.maxRecords)
                           + " entities");
        out.push_back(line);
    }
}

void Reader::addRoughness()
{
    // Compares each axis on its own, in millimetres.
    const auto near = [](PlanePoint a, PlanePoint b, double tol) {
        return std::abs(a.u - b.u) <= tol && std::abs(a.v - b.v) <= tol;
    };
    for (const RoughText& t : m_roughTexts) {
        // The corners of the symbol are derived from its text alone, and the drawn lines are then
        // matched against them. With the text at (0, 0) and a height of 3.5, s is 4.9 and tip
        // about (-5.6, -9.19).
        const double h = t.height > 0 ? t.height : 3.5;
        const double s = 1.4 * h;
        const PlanePoint tip{t.position.u - 0.2 * h - s, t.position.v - 0.2 * h - 2 * 0.8660254 * s};
        // a and bm are the upper corners of an equilateral triangle standing on tip, and c is the
        // end of the long leg, twice its side. In the same example a is about (-8.05, -4.94), bm
        // (-3.15, -4.94) and c (-0.7, -0.7).
        const PlanePoint a{tip.u - 0.5 * s, tip.v + 0.8660254 * s};
        const PlanePoint bm{tip.u + 0.5 * s, tip.v + 0.8660254 * s};
        const PlanePoint c{tip.u + s, tip.v + 2 * 0.8660254 * s};
        DxfRecord r;
        r.type = DxfRecordType::Rough;
        r.pointCount = 2;
        r.roughKind = RoughKind::Any;
        // A bar between a and bm, drawn in either direction, closes the triangle and means
        // Removal.
        for (const auto& [p, q] : m_roughSegments)
            if ((near(p, a, 0.05) && near(q, bm, 0.05)) || (near(p, bm, 0.05) && near(q, a, 0.05)))
                r.roughKind = RoughKind::Removal;
        // The circle is looked for only when there is no bar, so the bar wins if both are drawn.
        if (r.roughKind == RoughKind::Any)
            for (const PlanePoint& cc : m_roughCircles)
                if (near(cc, {tip.u + 0.15 * s, tip.v + 0.5 * s}, 0.1))
                    r.roughKind = RoughKind::NoRemoval;
        // Becomes the far end of a leader line and stays at tip if there is none. The symbol's own
        // legs touch tip as well, so lines that lead on to a or c are passed over.
        PlanePoint first = tip;
        for (const auto& [p, q] : m_roughSegments) {
            const PlanePoint* candidate = near(p, tip, 0.05) ? &q : near(q, tip, 0.05) ? &p : nullptr;
            if (candidate && !near(*candidate, a, 0.05) && !near(*candidate, c, 0.05)) {
                first = *candidate;
                break;
            }
        }
        r.pts[0] = first;
        r.pts[1] = tip;
        const std::string_view trimmed = trim(t.text);
        // "Ra 3,2" becomes "Ra 3.2" and then the number 3.2. Text that is still no number goes
        // into strings as it was written, with its commas.
        std::string value(trimmed);
        std::replace(value.begin(), value.end(), ',', '.');
        std::string_view number = value;
        if (number.size() >= 2 && equalsUpper(number.substr(0, 2), "RA")) {
            number.remove_prefix(2);
            while (!number.empty() && (number.front() == ' ' || number.front() == '\t'))
                number.remove_prefix(1);
        }
        if (const auto v = core::parseDouble(number)) {
            r.ra = *v;
            r.raIsNumber = true;
        } else {
            m_drawing.strings.emplace_back(trimmed);
            r.text = static_cast<std::int32_t>(m_drawing.strings.size() - 1);
        }
        // Appended without push(), which would stamp the layer of whichever entity was read last.
        r.layer = -1;
        m_drawing.records.push_back(r);
    }
}

void Reader::addRebuiltDimensions()
{
    std::vector<DxfCircle> circles;
    // The box starts inside out, so the first point sets all four bounds.
    double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double hi[2] = {-lo[0], -lo[1]};
    bool anyPoint = false;
    for (const DxfRecord& r : m_drawing.records) {
        // A text's position is no part of the shape, so it must not shift the centre.
        if (r.type == DxfRecordType::Text)
            continue;
        for (std::size_t k = 0; k < r.pointCount; ++k) {
            anyPoint = true;
            lo[0] = std::min(lo[0], r.pts[k].u);
            lo[1] = std::min(lo[1], r.pts[k].v);
            hi[0] = std::max(hi[0], r.pts[k].u);
            hi[1] = std::max(hi[1], r.pts[k].v);
        }
        if (r.type == DxfRecordType::Circle && r.pointCount >= 2) {
            circles.push_back({r.pts[0], std::hypot(r.pts[1].u - r.pts[0].u, r.pts[1].v - r.pts[0].v)});
        } else if (r.type == DxfRecordType::Arc && r.pointCount >= 3) {
            const PlanePoint p0 = r.pts[0];
            const PlanePoint p1 = r.pts[1];
            const PlanePoint p2 = r.pts[2];
            // d is four times the signed area of the triangle. It nears zero for points in a line,
            // and the centre is divided by it; the negated test also turns NaN away. For (1, 0),
            // (0, 1) and (-1, 0), d is 4, the centre (0, 0) and the radius 1.
            const double d = 2 * (p0.u * (p1.v - p2.v) + p1.u * (p2.v - p0.v) + p2.u * (p0.v - p1.v));
            if (!(std::abs(d) >= 1e-9))
                continue;
            const double q0 = p0.u * p0.u + p0.v * p0.v;
            const double q1 = p1.u * p1.u + p1.v * p1.v;
            const double q2 = p2.u * p2.u + p2.v * p2.v;
            const PlanePoint c{((p1.v - p2.v) * q0 + (p2.v - p0.v) * q1 + (p0.v - p1.v) * q2) / d,
                               (q0 * (p2.u - p1.u) + q1 * (p0.u - p2.u) + q2 * (p1.u - p0.u)) / d};
            circles.push_back({c, std::hypot(p0.u - c.u, p0.v - c.v)});
        }
    }
    // Stays empty when there are no points or a bound is not finite, so no meaningless centre is
    // passed on.
    std::optional<PlanePoint> centre;
    if (anyPoint && std::isfinite(lo[0]) && std::isfinite(lo[1]) && std::isfinite(hi[0])
        && std::isfinite(hi[1]))
        centre = PlanePoint{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2};
    for (DxfRebuiltDimension& d :
         parseDxfDimensionText(m_annotationSegments, m_annotationTexts, centre, circles,
                               [this] { return m_rebuildCancelled = m_ticker.cancelled(); })) {
        DxfRecord r;
        r.type = d.type;
        r.pointCount = d.pointCount;
        std::copy(d.pts.begin(), d.pts.end(), r.pts.begin());
        if (d.label) {
            m_drawing.strings.push_back(std::move(*d.label));
            r.text = static_cast<std::int32_t>(m_drawing.strings.size() - 1);
        }
        m_drawing.records.push_back(r);
    }
    // Stopped part way, the rebuilt dimensions are refused whole rather
    // than handed on short.
    if (m_rebuildCancelled)
        throw ReadStop(std::string(kDxfReadCancelled));
}

// Lines of the buffer two at a time into pairs, without copying any text.
bool splitPairs(std::string_view text, std::vector<Pair>& pairs, std::size_t maxPairs, std::size_t& lines,
                const ReadTicker& ticker)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    // A line feed at the end opens one more, empty line: two lines each ended by a line feed count
    // as 3.
    lines = 0;
    std::size_t nextTick = ReadTicker::kEvery;
    std::string_view pending;
    bool havePending = false;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = nl ? nl : end;
        const std::string_view line = trim({p, static_cast<std::size_t>(lineEnd - p)});
        if (++lines == nextTick) {
            nextTick += ReadTicker::kEvery;
            // Reports the share of bytes passed, scaled to end at kPairsEnd, where the entities
            // pass takes over.
            ticker.check(kPairsEnd * static_cast<double>(p - text.data()) / static_cast<double>(text.size()));
        }
        if (!havePending) {
            // The code is checked only once its value arrives, so a last line without a partner is
            // dropped unread.
            pending = line;
            havePending = true;
        } else {
            int code = 0;
            // The integer must fill the whole line: 10 passes, while 10.5 or an empty line makes
            // the split fail, since parsing has to end exactly at the line's end.
            const auto res = std::from_chars(pending.data(), pending.data() + pending.size(), code);
            if (pending.empty() || res.ec != std::errc() || res.ptr != pending.data() + pending.size())
                return false;
            if (pairs.size() >= maxPairs)
                throw ReadStop("the file holds more than " + std::to_string(maxPairs) + " groups");
            pairs.push_back({line.data(), static_cast<std::uint32_t>(line.size()), code});
            havePending = false;
        }
        if (!nl)
            break;
        p = nl + 1;
    }
    // A file ending in a line feed has an empty last line.
    if (!text.empty() && text.back() == '\n')
        ++lines;
    return true;
}

DxfCodePage codePageOf(std::string_view text, const std::vector<Pair>& pairs)
{
    // A file that is valid UTF-8 throughout is read as UTF-8 whatever it
    // declares: files of R2007 and later still name their old code page.
    if (isValidUtf8(text))
        return DxfCodePage::Utf8;
    // Reached only when some bytes are not UTF-8. The page name must follow its variable directly,
    // in a group 3; without one, code page 1252 is assumed.
    for (std::size_t i = 0; i + 1 < pairs.size(); ++i)
        if (pairs[i].code == 9 && pairs[i].value() == "$DWGCODEPAGE" && pairs[i + 1].code == 3)
            return codePageFromName(pairs[i + 1].value());
    return DxfCodePage::Cp1252;
}

// A record's type as the JSON names it, in the enumeration's order.
constexpr core::EnumName<DxfRecordType> kTypeNames[] = {
    {DxfRecordType::Line, "line"},          {DxfRecordType::Arc, "arc"},
    {DxfRecordType::Circle, "circle"},      {DxfRecordType::DimLinear, "dim_linear"},
    {DxfRecordType::DimAngle, "dim_angle"}, {DxfRecordType::DimRadius, "dim_radius"},
    {DxfRecordType::DimDiam, "dim_diam"},   {DxfRecordType::Rough, "rough"},
    {DxfRecordType::Text, "text"},
};
// Stops the build when the rows and the enumeration get out of step.
static_assert(core::rowsInEnumOrder(kTypeNames, &core::EnumName<DxfRecordType>::value));

const char* typeName(DxfRecordType t) { return core::nameIn(kTypeNames, t, DxfRecordType::Line); }

}  // namespace

// Reduces the name to its ASCII letters and digits in capitals, then looks for the words anywhere
// in it: "dim_01" becomes DIM01 and matches DIM, "AM_5" becomes AM5. entities() relies on the
// answer to keep annotation lines out of the contour.
bool isAnnotationLayer(std::string_view name)
{
    std::string kept;
    for (char c : trim(name)) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            kept.push_back(c);
    }
    // A name that is empty or holds no ASCII letter or digit is an ordinary layer.
    if (kept.empty())
        return false;
    static constexpr std::array<std::string_view, 15> kWords = {
        "QUOT",  "DIM",      "MISUR", "ANNOT", "TESTI", "TEXT",   "MTEXT",  "NOTE",
        "NOTES", "TRATTEGG", "HATCH", "AM5",   "COTE",  "BEMASS", "ACOTAC",
    };
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](std::string_view w) { return kept.find(w) != std::string::npos; });
}

// The result holds either a drawing or an error text. The checks go from cheap to costly: the
// size, a plain search for the word ENTITIES, and only then the split into pairs.
DxfReadResult parseDxf(std::string_view text, const DxfReadLimits& limits, const DxfReadControl& control)
{
    const ReadTicker ticker{control};
    DxfReadResult result;
    if (text.size() > limits.maxBytes) {
        result.error = "the file is larger than " + std::to_string(limits.maxBytes / (1024 * 1024)) + " MB";
        return result;
    }
    if (text.find("ENTITIES") == std::string_view::npos) {
        result.error = "not a DXF file: no ENTITIES section";
        return result;
    }
    try {
        std::vector<Pair> pairs;
        // Reckons 12 bytes to a pair, so 12 million bytes reserve room for a million. The cap
        // keeps the reservation within what splitPairs() would accept.
        pairs.reserve(std::min<std::size_t>(text.size() / 12, limits.maxPairs));
        std::size_t lines = 0;
        if (!splitPairs(text, pairs, limits.maxPairs, lines, ticker)) {
            result.error = "not a DXF file: a group code is not an integer";
            return result;
        }
        if (lines < 4) {
            result.error = "not a DXF file: too short";
            return result;
        }
        std::size_t start = pairs.size();
        for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
            if (pairs[i].code == 0 && pairs[i].value() == "SECTION" && pairs[i + 1].value() == "ENTITIES") {
                // Past the SECTION pair and the pair with its name. If nothing follows, start
                // equals pairs.size() and the file is refused below as having no section.
                start = i + 2;
                break;
            }
        }
        if (start == pairs.size()) {
            result.error = "not a DXF file: no ENTITIES section";
            return result;
        }
        // Without an ENDSEC the section runs to the last pair.
        std::size_t end = start;
        while (end < pairs.size() && !(pairs[end].code == 0 && pairs[end].value() == "ENDSEC"))
            ++end;
        // Has to come before the move below, which hands the pairs to the reader.
        const DxfCodePage page = codePageOf(text, pairs);
        Reader reader(std::move(pairs), page, limits, ticker);
        result.drawing = reader.read(start, end);
        ticker.report(1.0);
    } catch (const ReadStop& stop) {
        // An error never comes with part of a drawing.
        result.drawing.reset();
        result.error = stop.what();
    } catch (const std::bad_alloc&) {
        result.drawing.reset();
        result.error = "the drawing does not fit in memory";
    }
    return result;
}

// Writes the records in their order, with the keys in the order they are set here. A negative
// layer, text or tol index means there is nothing to write for it.
nlohmann::ordered_json toEntityRecords(const DxfDrawing& drawing)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const DxfRecord& r : drawing.records) {
        if (r.type == DxfRecordType::Text)
            continue;
        nlohmann::ordered_json rec = nlohmann::ordered_json::object();
        rec["type"] = typeName(r.type);
        nlohmann::ordered_json pts = nlohmann::ordered_json::array();
        // Each inner pair starts with a string, so the JSON library builds an object with x and z
        // rather than an array; u becomes x and v becomes z.
        for (std::size_t k = 0; k < r.pointCount; ++k)
            pts.push_back({{"x", r.pts[k].u}, {"z", r.pts[k].v}});
        rec["pts"] = std::move(pts);
        if (r.type == DxfRecordType::Rough) {
            if (r.raIsNumber)
                rec["ra"] = r.ra;
            else
                rec["ra"] = r.text >= 0 ? drawing.strings[static_cast<std::size_t>(r.text)] : std::string();
            rec["kind"] = r.roughKind == RoughKind::Removal     ? "removal"
                          : r.roughKind == RoughKind::NoRemoval ? "noremoval"
                                                                : "any";
            out.push_back(std::move(rec));
            // Ends the record here: its text is already written as ra and would otherwise appear
            // again as a label.
            continue;
        }
        if (r.layer >= 0) {
            const std::string& layer = drawing.layers[static_cast<std::size_t>(r.layer)];
            // PROFILO gets no key and so reads like a record without a layer. Names other than
            // these two are passed on as decoded, in their own spelling.
            if (equalsUpper(layer, "INTERNO"))
                rec["layer"] = "int";
            else if (!equalsUpper(layer, "PROFILO"))
                rec["dxfLayer"] = layer;
        }
        if (r.text >= 0)
            rec["label"] = drawing.strings[static_cast<std::size_t>(r.text)];
        if (r.tol >= 0)
            rec["tol"] = toleranceJson(drawing.tolerances[static_cast<std::size_t>(r.tol)]);
        out.push_back(std::move(rec));
    }
    return out;
}

}  // namespace dorvilex::cad
