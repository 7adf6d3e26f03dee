/*
 * Carries a lathe setup between the live machine, a LatheProject value and JSON. fromLatheState
 * takes a snapshot, toJson and encode write it, and fromJson reads it back through Reader, which
 * checks types and names the offending key. Format errors travel as exceptions inside the reading
 * code and leave fromJson as a failed Result, so a half-read project is never returned. JSON
 * without a "workpiece" key is read as a short program form that brings little more than the
 * channel texts. Keys and enum numbers are shared by writer and reader and must change together.
 */
#include "app/lathe/project/LatheProject.h"

#include "app/cnc/store/RecordList.h"
#include "app/cnc/store/StrictJson.h"

#include "app/lathe/machine/LatheState.h"

#include <limits>

#include <stdexcept>

namespace dorvilex::lathe::project {

using Json = nlohmann::ordered_json;
using projects::parseProjectTime;
using projects::projectTimeText;

namespace {

// A project value that breaks the format; fromJson turns it into a failure.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one object of the format. A missing key and a null take the default;
// anything else must have the type of the key.
class Reader {
public:
    // The object is held by reference and must outlive the reader. `where` is put before the key
    // in messages: "workpiece". and diameter give "workpiece"."diameter" non è un numero.
    Reader(const Json& object, std::string where) : m_object(object), m_where(std::move(where)) {}

    // The pointer leads into the object being read and is valid only as long as that object is.
    const Json* find(const char* key) const
    {
        const auto it = m_object.find(key);
        if (it == m_object.end() || it->is_null())
            return nullptr;
        return &*it;
    }
    // Whole numbers pass as well: 50 reads as 50.0.
    double real(const char* key, double fallback) const
    {
        const Json* v = typed(key, &Json::is_number, "un numero");
        return v ? v->get<double>() : fallback;
    }
    // A number written with a fraction part is refused even when it is whole: 54 passes, 54.0
    // fails.
    int integer(const char* key, int fallback) const
    {
        const Json* v = typed(key, &Json::is_number_integer, "un intero");
        if (!v)
            return fallback;
        // Read at 64 bits first, so the range test sees the value before it is narrowed:
        // 3000000000 fails here instead of becoming some other int.
        const auto n = v->get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            fail(key, "un intero");
        return static_cast<int>(n);
    }
    bool boolean(const char* key, bool fallback) const
    {
        const Json* v = typed(key, &Json::is_boolean, "un booleano");
        return v ? v->get<bool>() : fallback;
    }
    std::string text(const char* key, const std::string& fallback) const
    {
        const Json* v = typed(key, &Json::is_string, "un testo");
        return v ? v->get<std::string>() : fallback;
    }
    // Reads an enum stored as its number. `count` is one past the last valid value, so with a
    // count of 3 the numbers 0, 1 and 2 pass, and -1 and 3 throw.
    template <typename E>
    E index(const char* key, E fallback, int count) const
    {
        const int n = integer(key, static_cast<int>(fallback));
        if (n < 0 || n >= count)
            throw FormatError(m_where + "\"" + key + "\": indice " + std::to_string(n) + " fuori tabella");
        return static_cast<E>(n);
    }
    // Null means the key is missing or null; the caller decides whether that is an error or a
    // default.
    const Json* object(const char* key) const { return typed(key, &Json::is_object, "un oggetto"); }
    const Json* array(const char* key) const { return typed(key, &Json::is_array, "una lista"); }

    // Marked noreturn because callers go on as if the value were good once this has been called.
    [[noreturn]] void fail(const char* key, const char* expected) const
    {
        throw FormatError(m_where + "\"" + key + "\" non è " + expected);
    }

private:
    // The type test comes in as a pointer to one of the JSON library's is_... methods, so all
    // readers share one rule: null for an absent value, a throw for a wrong type, otherwise the
    // value.
    const Json* typed(const char* key, bool (Json::*is)() const noexcept, const char* expected) const
    {
        const Json* v = find(key);
        if (v && !(v->*is)())
            fail(key, expected);
        return v;
    }

    // A reference, not a copy: a temporary object must not be passed in.
    const Json& m_object;
    std::string m_where;
};

// Stands in for an optional section that is absent, so that each read from it takes its fallback.
// It is static because Reader keeps only a reference.
const Json& emptyObject()
{
    static const Json empty = Json::object();
    return empty;
}

// Each entry of a stored list read by `read`; none without the list.
template <class T, class Read>
std::vector<T> readList(const Json* list, Read read)
{
    // A missing list and an empty one give the same result, so callers cannot tell them apart.
    std::vector<T> out;
    if (!list)
        return out;
    // When `read` throws, the whole list is given up; bad entries are not skipped.
    for (const Json& entry : *list)
        out.push_back(read(entry));
    return out;
}

// Checks types but not lengths: an entry may hold any count of numbers. The length matters when
// the project is applied, where entries shorter than three are passed over.
std::vector<StoredOffset> readOffsets(const Json* list, const char* key)
{
    return readList<StoredOffset>(list, [key](const Json& entry) {
        if (!entry.is_array())
            throw FormatError(std::string("\"") + key + "\": una voce non è una lista");
        StoredOffset offset;
        for (const Json& v : entry) {
            if (!v.is_number())
                throw FormatError(std::string("\"") + key + "\": un valore non è un numero");
            offset.push_back(v.get<double>());
        }
        return offset;
    });
}

// A null entry fails here, although a null under a key counts as missing. The fields of the tool
// are left to LatheTool::fromJson.
std::vector<LatheTool> readTools(const Json* list, const char* key)
{
    return readList<LatheTool>(list, [key](const Json& entry) {
        if (!entry.is_object())
            throw FormatError(std::string("\"") + key + "\": un utensile non è un oggetto");
        return LatheTool::fromJson(entry);
    });
}

Json offsetsJson(const std::vector<StoredOffset>& offsets)
{
    // Starts as an array, since a default-made JSON value is null: an empty table is then written
    // as [].
    Json out = Json::array();
    for (const StoredOffset& o : offsets) {
        Json entry = Json::array();
        for (double v : o)
            entry.push_back(v);
        out.push_back(std::move(entry));
    }
    return out;
}

// A missing time and a text that cannot be parsed both take the fallback; a value that is not a
// text fails the whole project.
QDateTime timeOr(const Reader& r, const char* key, const QDateTime& fallback)
{
    const std::string text = r.text(key, std::string());
    return parseProjectTime(text).value_or(fallback);
}

// The channel text of the program file form: inside "data", else at the top.
std::string programChannel(const Json& json, const char* key)
{
    // A text inside "data" wins over one at the top. With "A" in data and "B" at the top the
    // result is "A"; a null in data, or a "data" that is not an object, gives "B".
    if (const auto data = json.find("data"); data != json.end() && data->is_object()) {
        if (const auto it = data->find(key); it != data->end() && !it->is_null()) {
            if (!it->is_string())
                throw FormatError(std::string("\"data\".\"") + key + "\" non è un testo");
            return it->get<std::string>();
        }
    }
    return Reader(json, {}).text(key, std::string());
}

// The order x, y, z is the one in which applying a project reads the three numbers back.
StoredOffset offsetTriple(const Point3& p) { return {p.x, p.y, p.z}; }

}  // namespace

// The seed generation is part of the text, so raising it changes the description of both demos.
std::string demoProjectDescription(bool fiveAxes)
{
    return std::string("Dorvilex demo ") + (fiveAxes ? "5AX" : "2AX") + " v"
           + std::to_string(kDemoSeedGeneration);
}

// Takes a snapshot of both channels, the workholding and the tool tables. The time comes from the
// state's scheduler and is read once, so a new project has equal created and modified times.
LatheProject LatheProject::fromLatheState(LatheState& state, const std::string& name,
                                          const std::string& description)
{
    LatheProject p;
    p.name = name;
    p.description = description;
    p.created = state.scheduler().now();
    p.modified = p.created;
    p.version = "2.0.0";
    p.channel1Code = state.programText(1);
    p.channel2Code = state.programText(2);

    const ChannelRig& r1 = state.rig(1);
    const StockSetup& s1 = r1.stock;
    // A machine never set up keeps the stock it shows, as its reset does.
    const double radius = s1.radius > 0.0 ? s1.radius : r1.workpiece().firstOuterRadius(50.0);
    const double length = s1.length > 0.0 ? s1.length : r1.workpiece().length;
    // The machine holds a radius and the project a diameter: 25 is stored as 50. Values are placed
    // by position here and in the chuck and workpiece2 blocks below, so they must follow the field
    // order of their structs.
    p.workpiece = {2.0 * radius, length, s1.tubular, s1.innerDiameter, s1.material, s1.internalGrip};

    const MachineType type = state.machineType();
    // Only the two fantinaMobile types are kept; a machine of another type is stored as
    // mandrinoTornio.
    p.machine.type = type == MachineType::fantinaMobile || type == MachineType::fantinaMobileSemplice
                         ? type
                         : MachineType::mandrinoTornio;
    // These values are stored for each machine type, not just for the fantinaMobile ones.
    const auto& head = state.slidingHeadstock;
    p.machine.gripLength = head.gripLength;
    p.machine.workingDistance = head.workingDistance;
    p.machine.lunghezzaBussola = head.lunghezzaBussola;
    p.machine.margineBussola = head.margineBussola;
    p.machine.sporgenzaBussola = head.sporgenzaBussola;
    p.machine.tailstockType = state.workholding().tailstockType();

    const auto& table1 = r1.workOffsets;
    // Channel 1 gets exactly six entries, filled up with zeros if the table is shorter.
    for (int i = 0; i < 6; ++i) {
        p.workOffsets.push_back(i < WorkOffsetTable::kCount
                                    ? offsetTriple(table1.offsets()[static_cast<std::size_t>(i)].offset)
                                    : StoredOffset{0.0, 0.0, 0.0});
    }
    // This is the offset's number, such as 54, not its position in the list.
    p.activeWorkOffset = table1.active().number;
    p.tools = state.toolTable.turret(1).tools();
    p.toolsChannel2 = state.toolTable.turret(2).tools();
    p.isInch = state.unitSystem() == UnitSystem::inch;
    p.jawConfiguration = state.workholding().jawConfiguration().toJson();

    const auto& hold = state.workholding();
    p.chuck = {hold.gripDiameter(Spindle::main), r1.workpieceZOffset, hold.chuckClamped()};

    const ChannelRig& r2 = state.rig(2);
    const StockSetup& s2 = r2.stock;
    // Whether there is a second part is asked of the sub-spindle, not judged from the stock's
    // sizes. Without one, diameter and length become 0, and applying the project takes that as the
    // order to remove the part. The jaw kit and grip diameter are stored either way.
    const bool hasPart2 = state.subSpindleSide().part() != nullptr;
    p.workpiece2 = {hasPart2 ? 2.0 * s2.radius : 0.0,
                    hasPart2 ? s2.length : 0.0,
                    s2.tubular,
                    s2.innerDiameter,
                    s2.gripLength,
                    s2.internalGrip,
                    s2.material,
                    r2.workpieceZOffset,
                    hold.subJawKitIndex(),
                    hold.gripDiameter(Spindle::sub)};
    // Unlike channel 1, this list is as long as the table itself.
    for (const auto& o : r2.workOffsets.offsets())
        p.workOffsets2.push_back(offsetTriple(o.offset));
    p.activeWorkOffset2 = r2.workOffsets.active().number;
    return p;
}

// The ordered JSON type keeps keys as inserted, so the order of these statements is the order in
// the file.
Json LatheProject::toJson() const
{
    Json j;
    j["name"] = name;
    j["description"] = description;
    j["created"] = projectTimeText(created).toStdString();
    j["modified"] = projectTimeText(modified).toStdString();
    j["version"] = version;
    j["channel1Code"] = channel1Code;
    j["channel2Code"] = channel2Code;
    j["workpiece"] = {{"diameter", workpiece.diameter},
                      {"length", workpiece.length},
                      {"isTubolare", workpiece.isTubolare},
                      {"innerDiameter", workpiece.innerDiameter},
                      {"materialType", static_cast<int>(workpiece.materialType)},
                      {"isInternalGrip", workpiece.isInternalGrip}};
    // Enums are stored as bare numbers. Reordering their values would change the meaning of
    // projects already saved.
    j["machine"] = {{"type", static_cast<int>(machine.type)},
                    {"gripLength", machine.gripLength},
                    {"workingDistance", machine.workingDistance},
                    {"lunghezzaBussola", machine.lunghezzaBussola},
                    {"margineBussola", machine.margineBussola},
                    {"sporgenzaBussola", machine.sporgenzaBussola},
                    {"tailstockType", static_cast<int>(machine.tailstockType)}};
    j["workOffsets"] = offsetsJson(workOffsets);
    j["activeWorkOffset"] = activeWorkOffset;
    j["tools"] = cnc::json::recordList(tools);
    j["toolsChannel2"] = cnc::json::recordList(toolsChannel2);
    j["isInch"] = isInch;
    // Left out when there is none; the reader then leaves the field unset, and applying keeps the
    // machine's jaws.
    if (jawConfiguration)
        j["jawConfiguration"] = *jawConfiguration;
    j["chuck"] = {{"grip1Diameter", chuck.grip1Diameter},
                  {"workpieceZOffset", chuck.workpieceZOffset},
                  {"clamped", chuck.clamped}};
    j["workpiece2"] = {{"diameter", workpiece2.diameter},
                       {"length", workpiece2.length},
                       {"isTubolare", workpiece2.isTubolare},
                       {"innerDiameter", workpiece2.innerDiameter},
                       {"gripLength", workpiece2.gripLength},
                       {"isInternalGrip", workpiece2.isInternalGrip},
                       {"materialType", static_cast<int>(workpiece2.materialType)},
                       {"workpieceZOffset", workpiece2.workpieceZOffset},
                       {"jawKitIndex", workpiece2.jawKitIndex},
                       {"grip2Diameter", workpiece2.grip2Diameter}};
    j["workOffsets2"] = offsetsJson(workOffsets2);
    j["activeWorkOffset2"] = activeWorkOffset2;
    return j;
}

// Indents by two blanks and leaves characters such as Ø as they are instead of escaping them.
std::string LatheProject::encode() const
{
    // Texts from outside may hold bytes that are not UTF-8: written replaced, never a throw.
    return toJson().dump(2, ' ', false, Json::error_handler_t::replace);
}

// Reads either form of project. `reading` supplies the two defaults that depend on the
// surroundings: the translated untitled name and the current time.
core::Result<LatheProject> LatheProject::fromJson(const Json& json, const LatheProjectReading& reading)
{
    if (!json.is_object())
        return core::Result<LatheProject>::failure("il progetto non è un oggetto JSON");
    try {
        const Reader top(json, {});
        LatheProject p;
        p.name = top.text("name", reading.text("lathe.pc_untitled"));
        p.description = top.text("description", std::string());
        p.created = timeOr(top, "created", reading.now);

        // Only the presence of the key counts. A null "workpiece" still selects the full form and
        // then fails below as not being an object.
        if (!json.contains("workpiece")) {
            // A lathe program file, or a project written before the full form.
            const std::string modified = top.text("modified", std::string());
            const std::string created = top.text("created", std::string());
            // The modified time falls back to the created time, and only then to now.
            p.modified = parseProjectTime(modified).value_or(parseProjectTime(created).value_or(reading.now));
            p.version = top.text("version", "1.0.0");
            p.channel1Code = programChannel(json, "channel1Code");
            p.channel2Code = programChannel(json, "channel2Code");
            // Six zero offsets are set here; stock, machine, tools and the rest keep the defaults
            // of the struct.
            p.workOffsets.assign(6, StoredOffset{0.0, 0.0, 0.0});
            return p;
        }

        p.modified = timeOr(top, "modified", reading.now);
        p.version = top.text("version", "2.0.0");
        p.channel1Code = top.text("channel1Code", std::string());
        p.channel2Code = top.text("channel2Code", std::string());

        const Json* wp = top.object("workpiece");
        // "workpiece" and "machine" are required in the full form, so null is an error for them,
        // while "chuck" and "workpiece2" may be absent.
        if (!wp)
            top.fail("workpiece", "un oggetto");
        const Reader w(*wp, "\"workpiece\".");
        p.workpiece.diameter = w.real("diameter", 50.0);
        p.workpiece.length = w.real("length", 100.0);
        p.workpiece.isTubolare = w.boolean("isTubolare", false);
        p.workpiece.innerDiameter = w.real("innerDiameter", 0.0);
        p.workpiece.materialType
            = w.index("materialType", WorkpieceMaterialType::steel, kWorkpieceMaterialTypeCount);
        p.workpiece.isInternalGrip = w.boolean("isInternalGrip", false);

        const Json* mp = top.object("machine");
        if (!mp)
            top.fail("machine", "un oggetto");
        const Reader m(*mp, "\"machine\".");
        p.machine.type = m.index("type", MachineType::mandrinoTornio, kMachineTypeCount);
        p.machine.gripLength = m.real("gripLength", 30.0);
        p.machine.workingDistance = m.real("workingDistance", 400.0);
        p.machine.lunghezzaBussola = m.real("lunghezzaBussola", 25.0);
        p.machine.margineBussola = m.real("margineBussola", 4.0);
        p.machine.sporgenzaBussola = m.real("sporgenzaBussola", 4.0);
        p.machine.tailstockType = m.index("tailstockType", TailstockType::none, kTailstockTypeCount);

        // Without the list the offsets stay empty, and applying the project then leaves channel
        // 1's table values unchanged.
        p.workOffsets = readOffsets(top.array("workOffsets"), "workOffsets");
        p.activeWorkOffset = top.integer("activeWorkOffset", 54);
        p.tools = readTools(top.array("tools"), "tools");
        p.toolsChannel2 = readTools(top.array("toolsChannel2"), "toolsChannel2");
        p.isInch = top.boolean("isInch", false);
        // Kept as raw JSON, checked only for being an object; its contents are decoded when the
        // project is applied.
        if (const Json* jaws = top.object("jawConfiguration"))
            p.jawConfiguration = *jaws;

        const Json* cp = top.object("chuck");
        // With no chuck section the project reads as clamped with a grip diameter of 0. Applying
        // sets only positive diameters, so the machine keeps its own.
        const Reader c(cp ? *cp : emptyObject(), "\"chuck\".");
        p.chuck.grip1Diameter = c.real("grip1Diameter", 0.0);
        p.chuck.workpieceZOffset = c.real("workpieceZOffset", 0.0);
        p.chuck.clamped = c.boolean("clamped", true);

        const Json* w2p = top.object("workpiece2");
        // With no section here diameter and length are 0, which means no part in the sub-spindle.
        const Reader w2(w2p ? *w2p : emptyObject(), "\"workpiece2\".");
        p.workpiece2.diameter = w2.real("diameter", 0.0);
        p.workpiece2.length = w2.real("length", 0.0);
        p.workpiece2.isTubolare = w2.boolean("isTubolare", false);
        p.workpiece2.innerDiameter = w2.real("innerDiameter", 0.0);
        p.workpiece2.gripLength = w2.real("gripLength", 0.0);
        p.workpiece2.isInternalGrip = w2.boolean("isInternalGrip", false);
        p.workpiece2.materialType
            = w2.index("materialType", WorkpieceMaterialType::steel, kWorkpieceMaterialTypeCount);
        p.workpiece2.workpieceZOffset = w2.real("workpieceZOffset", 0.0);
        p.workpiece2.jawKitIndex = w2.integer("jawKitIndex", 2);
        p.workpiece2.grip2Diameter = w2.real("grip2Diameter", 0.0);

        p.workOffsets2 = readOffsets(top.array("workOffsets2"), "workOffsets2");
        // This number takes effect only when workOffsets2 has entries.
        p.activeWorkOffset2 = top.integer("activeWorkOffset2", 54);
        return p;
    } catch (const FormatError& e) {
        // Reader's checks, the JSON library and the decoding of tools throw different types; each
        // is caught so that its message becomes the failure text.
        return core::Result<LatheProject>::failure(e.what());
    } catch (const nlohmann::json::exception& e) {
        return core::Result<LatheProject>::failure(e.what());
    } catch (const cnc::json::DecodeError& e) {
        return core::Result<LatheProject>::failure(e.what());
    }
}

}  // namespace dorvilex::lathe::project
