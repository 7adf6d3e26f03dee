/*
 * Saves the lathe's state as one JSON text in the preferences and brings it back, together with a
 * separate entry for the preferred control. On the way in, the text is parsed, decoded into a
 * Snapshot with type checks, and then applied to the state through the setters of its parts in a
 * fixed order. On the way out, snapshot() reads the state into JSON and save() stores it with the
 * time. While attached, a change of the state starts a delayed save, and flush() writes a waiting
 * one at once. A stored text that cannot be used is put aside, and if that fails, saves stay
 * blocked so that the text is not overwritten.
 */
#include "app/lathe/machine/LatheStatePersistence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

#include <QFileInfo>
#include <QRegularExpression>

#include "app/cnc/store/RecordList.h"
#include "app/cnc/store/StateAside.h"
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kLog = "LatheStatePersistence: ";

// Snapshot indices of the enums, in the order the saved files use.
constexpr std::array<MachineType, kMachineTypeCount> kMachineTypes{
    MachineType::mandrinoTornio, MachineType::fantinaMobile, MachineType::fantinaMobileSemplice};
// The position in the table is what the file holds: subSpindle is stored as 2. Moving an entry
// would change the meaning of files already saved, while the enum itself may be reordered freely.
constexpr std::array<TailstockType, kTailstockTypeCount> kTailstockTypes{
    TailstockType::none, TailstockType::tailstock, TailstockType::subSpindle};

// The inverse of the table lookup in restore(): the position of the value is the number to store.
template <typename E, std::size_t N>
int indexOf(const std::array<E, N>& table, E value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == value)
            return static_cast<int>(i);
    // A value missing from the table is stored as the first entry, so a new enum value needs its
    // table entry to survive a save.
    return 0;
}

// Kept apart from other exceptions so that decodeOffsets can catch a failed read and name the
// entry it came from. Being a runtime_error, it also ends in the std::exception handlers of the
// callers.
struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Typed reads of snapshot members. A member that is absent or null gives
// nothing; one of another type is an error, so that a damaged snapshot is
// refused as a whole before anything of it is applied.
class Reader {
public:
    // Keeps a reference to the document and no copy, so the JSON must outlive the reader and any
    // pointer that member() gave out.
    explicit Reader(const Json& j) : m_j(j) {}

    const Json* member(const char* key) const
    {
        auto it = m_j.find(key);
        // An explicit null counts as absent, which is why the preference writer may store null for
        // a missing name.
        if (it == m_j.end() || it->is_null())
            return nullptr;
        return &*it;
    }

    std::optional<double> number(const char* key) const
    {
        // is_number holds for integers and reals alike, so 12 and 12.0 both read as 12.0.
        return typed<double>(key, &Json::is_number, "a number");
    }

    // The value of `key` as a T, none when absent; a value of another kind
    // fails as not `what`.
    template <class T, class Is>
    std::optional<T> typed(const char* key, Is is, const char* what) const
    {
        const Json* v = member(key);
        if (!v)
            return std::nullopt;
        // The kind is tested before get() because the library would convert between some kinds on
        // its own, for example a boolean to a number. fail() throws, so the conversion below sees
        // a value of the right kind.
        if (!(v->*is)())
            fail(key, what);
        return v->get<T>();
    }

    // The full 64-bit range is kept here for the millisecond counters; whole() and index() narrow
    // the result to int.
    std::optional<std::int64_t> integer(const char* key) const
    {
        const Json* v = member(key);
        if (!v)
            return std::nullopt;
        if (v->is_number_integer())
            return v->get<std::int64_t>();
        // A whole number written as a real (2.0) is still that number.
        if (v->is_number_float()) {
            const double d = v->get<double>();
            // 2.0 passes and gives 2, while 2.5 is an error. The size limit keeps the cast well
            // inside the 64-bit range, since converting a double that does not fit is undefined.
            if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
                return static_cast<std::int64_t>(d);
        }
        fail(key, "an integer");
    }

    // An integer held to the int range.
    std::optional<int> whole(const char* key) const
    {
        const auto v = integer(key);
        if (!v)
            return std::nullopt;
        // An oversized number is pulled to the nearest limit and not refused: 3000000000 becomes
        // 2147483647. A plain cast could turn it negative.
        return static_cast<int>(
            std::clamp<std::int64_t>(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    // An enum index: negative is damage, past the end is left to the caller.
    std::optional<int> index(const char* key) const
    {
        const auto v = integer(key);
        if (!v)
            return std::nullopt;
        // With three known types, -1 makes the whole snapshot unusable, but 7 is accepted here.
        // restore() then compares it with the count and leaves the machine's current value in
        // place.
        if (*v < 0)
            fail(key, "a non-negative index");
        // Limited before the cast, so that a huge index cannot wrap round to a small one that
        // looks valid.
        return static_cast<int>(std::min<std::int64_t>(*v, std::numeric_limits<int>::max()));
    }

    std::optional<bool> boolean(const char* key) const
    {
        return typed<bool>(key, &Json::is_boolean, "a boolean");
    }

    std::optional<std::string> text(const char* key) const
    {
        return typed<std::string>(key, &Json::is_string, "a text");
    }

    // Static, so that code without a reader at hand can report a bad entry under a path it built
    // itself. Being noreturn lets integer() end without a return value.
    [[noreturn]] static void fail(const std::string& key, const char* expected)
    {
        throw DecodeError("\"" + key + "\" is not " + expected);
    }

private:
    const Json& m_j;
};

// An axis missing from a stored offset counts as 0.
struct OffsetEntry {
    double x = 0.0, y = 0.0, z = 0.0;
};

// The whole snapshot, decoded and checked before any of it is applied.
struct Snapshot {
    // Fields are optional so that "not stored" stays distinct from 0 or false. Decoding fills in
    // no defaults for them; those are chosen in restore(), where each value is applied.
    std::optional<int> machineType;
    std::optional<double> aAxisPosition, feedRate, spindleSpeed;
    std::optional<double> liveToolSpeed;
    std::optional<bool> isLiveToolActive, liveToolDirection;
    std::optional<bool> isTubolare, isInternalGrip;
    std::optional<double> innerDiameter, chuckOpennessPercent, workpieceZOffset;
    std::optional<int> materialType;
    std::optional<double> workpieceDiameter, workpieceLength;
    std::optional<double> workpieceDiameter2, workpieceLength2, innerDiameter2, gripLength2;
    std::optional<bool> isTubolare2, isInternalGrip2;
    std::optional<int> materialType2;
    std::optional<double> workpieceZOffset2;
    std::optional<int> jawKitIndex2;
    std::optional<double> chuck1GripDiam, chuck2GripDiam, lastMountDiam2, lastMountLen2;
    std::optional<double> workingDistance, gripLength;
    std::optional<JawConfiguration> jawConfiguration;
    std::optional<std::string> channel1Code, channel2Code;
    std::optional<int> turretSizeChannel1, turretSizeChannel2, currentToolNumber, currentToolNumber2;
    std::optional<int> currentToolNumber1;
    std::optional<int> pieceCount1, pieceCount2;
    // Milliseconds in 64 bits: an int would overflow after about 24.8 days of working time.
    std::optional<std::int64_t> cycleTime1Ms, cycleTime2Ms, totalWorkingTimeMs;
    std::optional<std::vector<OffsetEntry>> workOffsets, workOffsets2;
    std::optional<int> activeWorkOffsetIndex, activeWorkOffsetIndex2;
    std::optional<bool> mcsDisplay;
    std::optional<std::map<std::string, bool>> axisSigns2;
    std::optional<int> tailstockType;
    std::optional<double> subSpindlePosition, subSpindleXPosition, subSpindleWPosition;
    std::optional<double> channel2X, channel2Z, channel2Y;
    std::optional<std::vector<AxisConfig>> axisConfigs;
    std::optional<std::string> controlName, brandName;
};

// Gives none for an absent list, so the caller can leave the table as it is. The list is read at
// full length here; the limit to the table's size is applied in restore().
std::optional<std::vector<OffsetEntry>> decodeOffsets(const Reader& r, const char* key)
{
    const Json* list = r.member(key);
    if (!list)
        return std::nullopt;
    if (!list->is_array())
        Reader::fail(key, "a list");
    std::vector<OffsetEntry> out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string name = std::string(key) + "[" + std::to_string(i) + "]";
        // The position in the list is the index of the offset, so a null or foreign entry is
        // refused. Skipping it would shift the offsets behind it to the wrong numbers.
        if (!e.is_object())
            Reader::fail(name, "an object");
        const Reader er(e);
        // The reader of the entry knows just "x", so its error is replaced by one with the full
        // path, such as "workOffsets[2].x" is not a number.
        auto num = [&](const char* k) {
            try {
                return er.number(k).value_or(0.0);
            } catch (const DecodeError&) {
                Reader::fail(name + "." + k, "a number");
            }
        };
        out.push_back({num("x"), num("y"), num("z")});
    }
    return out;
}

// Works on the JSON alone and touches no state. An exception from here therefore leaves the
// machine as it was before the restore began.
Snapshot decode(const Json& j)
{
    if (!j.is_object())
        throw DecodeError("the snapshot is not a JSON object");
    const Reader r(j);
    Snapshot s;
    s.machineType = r.index("machineType");
    s.aAxisPosition = r.number("aAxisPosition");
    s.feedRate = r.number("feedRate");
    s.spindleSpeed = r.number("spindleSpeed");
    s.liveToolSpeed = r.number("liveToolSpeed");
    s.isLiveToolActive = r.boolean("isLiveToolActive");
    s.liveToolDirection = r.boolean("liveToolDirection");
    s.isTubolare = r.boolean("isTubolare");
    s.innerDiameter = r.number("innerDiameter");
    s.isInternalGrip = r.boolean("isInternalGrip");
    s.chuckOpennessPercent = r.number("chuckOpennessPercent");
    s.workpieceZOffset = r.number("workpieceZOffset");
    s.materialType = r.index("materialType");
    s.workpieceDiameter = r.number("workpieceDiameter");
    s.workpieceLength = r.number("workpieceLength");
    s.workpieceDiameter2 = r.number("workpieceDiameter2");
    s.workpieceLength2 = r.number("workpieceLength2");
    s.isTubolare2 = r.boolean("isTubolare2");
    s.innerDiameter2 = r.number("innerDiameter2");
    s.gripLength2 = r.number("gripLength2");
    s.isInternalGrip2 = r.boolean("isInternalGrip2");
    s.materialType2 = r.index("materialType2");
    s.workpieceZOffset2 = r.number("workpieceZOffset2");
    // Read with whole(), so a negative kit index is not treated as damage here, unlike the enum
    // indices read with index().
    s.jawKitIndex2 = r.whole("jawKitIndex2");
    s.chuck1GripDiam = r.number("chuck1GripDiam");
    s.chuck2GripDiam = r.number("chuck2GripDiam");
    s.lastMountDiam2 = r.number("lastMountDiam2");
    s.lastMountLen2 = r.number("lastMountLen2");
    s.workingDistance = r.number("workingDistance");
    s.gripLength = r.number("gripLength");
    // A jaw entry that is not an object is passed over as if absent; it does not make the snapshot
    // unusable.
    if (const Json* jaws = r.member("jawConfiguration"); jaws && jaws->is_object())
        s.jawConfiguration = JawConfiguration::fromJson(*jaws);
    s.channel1Code = r.text("channel1Code");
    s.channel2Code = r.text("channel2Code");
    s.turretSizeChannel1 = r.whole("turretSizeChannel1");
    s.turretSizeChannel2 = r.whole("turretSizeChannel2");
    s.currentToolNumber = r.whole("currentToolNumber");
    s.currentToolNumber2 = r.whole("currentToolNumber2");
    s.currentToolNumber1 = r.whole("currentToolNumber1");
    s.pieceCount1 = r.whole("pieceCount1");
    s.pieceCount2 = r.whole("pieceCount2");
    // Read without narrowing to int, because these are the 64-bit millisecond counters.
    s.cycleTime1Ms = r.integer("cycleTime1Ms");
    s.cycleTime2Ms = r.integer("cycleTime2Ms");
    s.totalWorkingTimeMs = r.integer("totalWorkingTimeMs");
    s.workOffsets = decodeOffsets(r, "workOffsets");
    s.activeWorkOffsetIndex = r.whole("activeWorkOffsetIndex");
    s.mcsDisplay = r.boolean("mcsDisplay");
    s.workOffsets2 = decodeOffsets(r, "workOffsets2");
    s.activeWorkOffsetIndex2 = r.whole("activeWorkOffsetIndex2");
    // This member is read leniently: something other than an object is ignored, and a sign that is
    // not a boolean counts as false.
    if (const Json* signs = r.member("axisSigns2"); signs && signs->is_object()) {
        std::map<std::string, bool> map;
        for (auto it = signs->begin(); it != signs->end(); ++it)
            map[it.key()] = it.value().is_boolean() && it.value().get<bool>();
        s.axisSigns2 = std::move(map);
    }
    s.tailstockType = r.index("tailstockType");
    s.subSpindlePosition = r.number("subSpindlePosition");
    s.subSpindleXPosition = r.number("subSpindleXPosition");
    s.subSpindleWPosition = r.number("subSpindleWPosition");
    s.channel2X = r.number("channel2X");
    s.channel2Z = r.number("channel2Z");
    s.channel2Y = r.number("channel2Y");
    // An empty list is treated like an absent one, so it cannot leave the machine without axes.
    // Once there is a filled list, though, an entry that is not an object refuses the snapshot.
    if (const Json* axes = r.member("axisConfigs"); axes && axes->is_array() && !axes->empty()) {
        std::vector<AxisConfig> list;
        for (std::size_t i = 0; i < axes->size(); ++i) {
            if (!(*axes)[i].is_object())
                Reader::fail("axisConfigs[" + std::to_string(i) + "]", "an object");
            list.push_back(AxisConfig::fromJson((*axes)[i]));
        }
        s.axisConfigs = std::move(list);
    }
    s.controlName = r.text("controlName");
    s.brandName = r.text("brandName");
    return s;
}

// Tells whether the leading word of a stored control name is a brand. Case does not matter, and
// the brand saved in the same snapshot counts even when it is not in the list.
bool isKnownBrand(const QString& word, const std::optional<std::string>& brandName)
{
    static const QStringList kBrands{
        QStringLiteral("fanuc"),      QStringLiteral("siemens"), QStringLiteral("heidenhain"),
        QStringLiteral("okuma"),      QStringLiteral("mazak"),   QStringLiteral("haas"),
        QStringLiteral("mitsubishi"), QStringLiteral("dmg"),     QStringLiteral("mori"),
        QStringLiteral("pal"),        QStringLiteral("vexmor"),  QStringLiteral("fagor"),
        QStringLiteral("doosan")};
    const QString w = word.toLower();
    if (kBrands.contains(w))
        return true;
    // An empty brand name is excluded first, so it takes no part in the comparison.
    return brandName && !brandName->empty() && QString::fromStdString(*brandName).trimmed().toLower() == w;
}

}  // namespace

LatheStatePersistence::LatheStatePersistence(core::PreferencesStore& preferences, core::Scheduler& scheduler)
    : m_prefs(preferences), m_scheduler(scheduler)
{
}

// The installed save handler and a running timer both hold this object's address, so they have to
// go before it does. A save still waiting is dropped, not written; call flush() first to keep it.
LatheStatePersistence::~LatheStatePersistence() { detach(); }

// Tests for presence alone. The entry may still be of the wrong type or unreadable, which
// restore() finds out.
bool LatheStatePersistence::hasSavedState() const { return m_prefs.contains(QString::fromLatin1(kStateKey)); }

std::optional<QDateTime> LatheStatePersistence::lastSaveTime() const
{
    const auto text = m_prefs.getString(QString::fromLatin1(kLastSaveKey));
    if (!text)
        return std::nullopt;
    // save() writes the form with milliseconds; the plain ISO form is accepted as a second try. A
    // text that fits neither gives none, the same as no entry.
    QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(*text, Qt::ISODate);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// Splits a brand off the front of a stored control name. With the brand "Abcde", the stored name
// "Abcde X1" gives "X1"; with an unknown first word the name stays whole. None means the stored
// name is not usable, and restore() then keeps the control the state already has.
std::optional<std::string>
LatheStatePersistence::restoredControlName(const std::string& stored,
                                           const std::optional<std::string>& brandName)
{
    const QString name = QString::fromStdString(stored).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // The first word must be a capital followed by at least two small letters, with more text
    // behind it. "ABC 12" and a lone "Abcde" therefore do not match and are returned unchanged.
    static const QRegularExpression leadingWord(QStringLiteral("^([A-Z][a-z]{2,})\\s+(.+)$"));
    const QRegularExpressionMatch m = leadingWord.match(name);
    if (m.hasMatch() && isKnownBrand(m.captured(1), brandName))
        return m.captured(2).toStdString();
    // Tested after the brand has been split off, so it applies to names that did not return above.
    if (name.startsWith(QLatin1String("Tornio")))
        return std::nullopt;
    return name.toStdString();
}

// Returns the path of the copy. An empty path means there is none, and restore() decides by it
// whether the stored entry may be removed. The scheduler's clock supplies the time, as it does for
// the save time.
QString LatheStatePersistence::keepAside(const std::string& text)
{
    return cnc::keepStateAside(
        m_prefs.filePath(), kStateKey, m_scheduler.now(), text, [](const QString& error) {
            core::debugLog(std::string(kLog) + "⚠️ Stato non messo da parte: " + error.toStdString());
        });
}

// Three outcomes: no entry returns early with the result as constructed, a good snapshot is
// applied and reported as restored, and anything else ends as unusable with the text put aside.
// The order of the setters below matters, because later steps override or build on earlier ones.
LatheRestoreResult LatheStatePersistence::restore(LatheState& state)
{
    LatheRestoreResult result;
    const auto text = m_prefs.getString(QString::fromLatin1(kStateKey));
    if (!text) {
        // getString gives nothing both for a missing entry and for one of another type; the
        // presence test tells them apart.
        if (hasSavedState()) {
            // Present but not a text: as unusable as a text that does not parse.
            result.outcome = LatheRestoreResult::Outcome::unusable;
            result.error = "\"lathe_state_v1\" is not a text";
            const auto raw = m_prefs.getJson(QString::fromLatin1(kStateKey));
            result.quarantinePath = keepAside(raw ? raw->dump(2) : std::string());
        } else {
            core::debugLog(std::string(kLog) + "Nessuno stato salvato trovato");
            return result;
        }
    } else {
        const std::string raw = text->toStdString();
        try {
            // Parsing and decoding both finish before the first setter runs, so a damaged text is
            // found while the state is still untouched.
            const Json j = Json::parse(raw);
            const Snapshot s = decode(j);
            // The setters below would otherwise request saves of a half-restored state. As a scope
            // guard it lifts the restoring flag on the normal return and also when a setter
            // throws.
            struct Restoring {
                LatheState& st;
                explicit Restoring(LatheState& x) : st(x) { st.saving.setRestoring(true); }
                ~Restoring() { st.saving.setRestoring(false); }
            } guard(state);
            // Read once, before the flag is set further down, so that both kit corrections see the
            // same answer.
            const bool migrated = m_prefs.getBool(QString::fromLatin1(kJawMigrationKey)).value_or(false);

            // 3. Machine type; positions and axis angles always start afresh.
            if (s.machineType && *s.machineType < kMachineTypeCount)
                state.config.setMachineType(kMachineTypes[static_cast<std::size_t>(*s.machineType)]);
            // The snapshot does contain the tool position and the axis angles, but decode() does
            // not read them; fixed start values are used here.
            state.motion.setToolPosition({230.0, 0.0, -891.0});
            state.spindle.setCAxisAngle(0.0);
            state.subSpindle.setCAxisAngle(0.0);
            state.bAxis.setAngle(90.0);
            // 4-6. Sliding headstock, spindle, live tool.
            if (state.machineType() == MachineType::fantinaMobile)
                state.subSlide.setAAxisPosition(s.aAxisPosition.value_or(0.0));
            state.spindle.setFeedRate(s.feedRate.value_or(0.0));
            state.spindle.setSpindleSpeed(s.spindleSpeed.value_or(0.0));
            // Comparing the optional with true treats an absent member like false. Speed and
            // direction are applied just when the tool was running.
            if (s.isLiveToolActive == true) {
                state.liveTool.start(1, s.liveToolDirection.value_or(true), s.liveToolSpeed.value_or(0.0));
            }
            // 7-9. Stock of the main spindle.
            const bool tube = s.isTubolare.value_or(false);
            const double inner = s.innerDiameter.value_or(0.0);
            const bool internalGrip = s.isInternalGrip.value_or(false);
            if (tube)
                state.mounting.setInnerDiameter(inner);
            if (s.materialType && *s.materialType < kWorkpieceMaterialTypeCount)
                state.mounting.setMaterialType(1, static_cast<WorkpieceMaterialType>(*s.materialType));
            if (s.workpieceDiameter && s.workpieceLength && *s.workpieceDiameter > 0.0
                && *s.workpieceLength > 0.0) {
                // machineType stays unset so that the mount keeps the type restored above. The
                // grip length and working distance left out here carry the defaults of the
                // options, 50 and 400; the stored values are set further down, after the mount.
                WorkpieceOptions o;
                o.isInternalGrip = internalGrip;
                o.innerDiameter = inner;
                o.isTubolare = tube;
                state.mounting.setWorkpiece(*s.workpieceDiameter, *s.workpieceLength, o);
            }
            // 10. Part 2.
            const double d2 = s.workpieceDiameter2.value_or(0.0);
            const double l2 = s.workpieceLength2.value_or(0.0);
            // Both sizes must be positive for a part to be mounted on the sub-spindle. Its
            // material is restored in the same branch, so without a part the stored material is
            // ignored.
            if (d2 > 0.0 && l2 > 0.0) {
                StockSetup p;
                // The file holds diameters and the stock a radius: a stored 60 gives 30, and
                // snapshot() doubles it again.
                p.radius = d2 / 2.0;
                p.length = l2;
                p.tubular = s.isTubolare2.value_or(false);
                p.innerDiameter = s.innerDiameter2.value_or(0.0);
                p.gripLength = s.gripLength2.value_or(30.0);
                p.internalGrip = s.isInternalGrip2.value_or(false);
                state.mounting.setSubSpindlePart(p);
                if (s.materialType2 && *s.materialType2 < kWorkpieceMaterialTypeCount)
                    state.mounting.setMaterialType(2, static_cast<WorkpieceMaterialType>(*s.materialType2));
            }
            // 11-18. Jaws, grips, offsets, sliding headstock.
            int kit2 = s.jawKitIndex2.value_or(2);
            // Before the migration has run, kit index 0 is turned into 2. Once the flag is stored,
            // a 0 is kept as it was saved, so dropping the flag test would undo that choice at
            // each restart.
            if (!migrated && kit2 == 0)
                kit2 = 2;
            state.mounting.setSubJawKitIndex(kit2);
            state.mounting.setChuckGripDiameter(Spindle::main, s.chuck1GripDiam.value_or(0.0));
            state.mounting.setChuckGripDiameter(Spindle::sub, s.chuck2GripDiam.value_or(0.0));
            // Uses the same fallback of 30 as the mount above, so a missing grip length gives one
            // value in both places. It also runs when no part was mounted.
            state.mounting.setStockGrip(2, s.isInternalGrip2.value_or(false), s.gripLength2.value_or(30.0));
            state.workZero.setWorkpieceZOffset(2, s.workpieceZOffset2.value_or(0.0));
            state.mounting.setLastSubSpindleMount(s.lastMountDiam2.value_or(0.0),
                                                  s.lastMountLen2.value_or(0.0));
            state.mounting.setChuckOpennessPercent(s.chuckOpennessPercent.value_or(-1.0));
            state.workZero.setWorkpieceZOffset(1, s.workpieceZOffset.value_or(0.0));
            state.slidingHeadstock.setWorkingDistance(s.workingDistance.value_or(400.0));
            state.slidingHeadstock.setGripLength(s.gripLength.value_or(50.0));
            // 19-20. Jaws of chuck 1, and the one-time kit migration.
            if (s.jawConfiguration) {
                // A copy, because the snapshot is const and the kit index may need correcting.
                JawConfiguration jaws = *s.jawConfiguration;
                if (!migrated && jaws.jawKitIndex == 0)
                    jaws.jawKitIndex = 2;
                state.mounting.setJawConfiguration(jaws);
            }
            // Set after both kit indices have been corrected. If an earlier step throws, the flag
            // stays unset and the correction is tried again with the next snapshot.
            if (!migrated)
                m_prefs.setBool(QString::fromLatin1(kJawMigrationKey), true);
            // 21-24. Programs, turrets, tools, counters.
            state.setProgramText(1, stripControlCharacters(s.channel1Code.value_or(std::string())));
            state.setProgramText(2, stripControlCharacters(s.channel2Code.value_or(std::string())));
            state.tooling.setTurretSizes(s.turretSizeChannel1.value_or(12),
                                         s.turretSizeChannel2.value_or(10));
            // "currentToolNumber" is the tool of whichever turret was active
            // when saving (turret 2's with channel 2); turret 1's own member
            // says which tool it held. Older records have only the former.
            state.tooling.selectTool(s.currentToolNumber1.value_or(s.currentToolNumber.value_or(1)));
            // Names turret 2 explicitly; the call before it goes to the turret of the active
            // channel.
            state.tooling.selectTool(2, s.currentToolNumber2.value_or(1));
            state.status.setPieceCount(1, s.pieceCount1.value_or(0));
            state.status.setPieceCount(2, s.pieceCount2.value_or(0));
            state.status.setCycleTime(1, s.cycleTime1Ms.value_or(0));
            state.status.setCycleTime(2, s.cycleTime2Ms.value_or(0));
            state.status.setTotalWorkingTime(s.totalWorkingTimeMs.value_or(0));
            // 25-26. Work offsets: only the six of each table; names stay.
            auto offsets = [&](int channel, const std::optional<std::vector<OffsetEntry>>& list,
                               std::optional<int> active) {
                // A reference into the rig, so the offsets are written straight into the table of
                // that channel.
                WorkOffsetTable& table = state.rig(channel).workOffsets;
                if (list) {
                    // Entries beyond the table are dropped, and a shorter list leaves the
                    // remaining offsets as they are.
                    for (std::size_t i = 0; i < list->size() && i < WorkOffsetTable::kCount; ++i)
                        table.setOffsetAt(static_cast<int>(i), {(*list)[i].x, (*list)[i].y, (*list)[i].z});
                }
                // Runs even when no list was stored; without a stored index the first offset
                // becomes active.
                table.setActiveIndex(active.value_or(0));
            };
            offsets(1, s.workOffsets, s.activeWorkOffsetIndex);
            state.config.setMcsDisplay(s.mcsDisplay.value_or(false));
            offsets(2, s.workOffsets2, s.activeWorkOffsetIndex2);
            // 27-30. Axes, tailstock, sub-spindle.
            if (s.axisSigns2)
                state.config.setAxisSigns(2, *s.axisSigns2);
            if (s.tailstockType && *s.tailstockType < kTailstockTypeCount)
                state.mounting.setTailstockType(kTailstockTypes[static_cast<std::size_t>(*s.tailstockType)]);
            double z = s.subSpindlePosition.value_or(138.0);
            // A stored 348 or 0 is replaced by the default 138; other positions are taken as they
            // are.
            if (z == 348.0 || z == 0.0)
                z = 138.0;
            double x = s.subSpindleXPosition.value_or(380.0);
            // Zero is tested before the clamp, which would turn it into 20 and not into the
            // default 380. Other values are held to the range: 10 becomes 20 and 500 becomes 380.
            x = x == 0.0 ? 380.0 : std::clamp(x, 20.0, 380.0);
            state.subSpindle.setZ(z);
            state.subSpindle.setX(x);
            // The slide is moved by a distance, so the stored W is converted: stored 50 with W now
            // at 10 moves it by 40. A stored 0 or less moves nothing.
            const double w = s.subSpindleWPosition.value_or(0.0);
            if (w > 0.0)
                state.subSlide.moveSubSpindleW(w - state.subSpindleSide().wPosition());
            state.subSlide.setSubSlidePosition(s.channel2X.value_or(0.0), s.channel2Z.value_or(0.0),
                                               s.channel2Y.value_or(0.0));
            if (s.axisConfigs)
                state.config.setAxisConfigs(*s.axisConfigs);
            // 31. Brand and control.
            std::optional<std::string> control = state.controlName();
            // The name the state already has is the fallback, kept when the stored one is missing,
            // empty or rejected by restoredControlName.
            if (s.controlName && !s.controlName->empty()) {
                if (auto restored = restoredControlName(*s.controlName, s.brandName))
                    control = std::move(restored);
            }
            state.config.setControl(s.brandName, control);

            // A good restore lifts a block that an earlier failed one may have set.
            m_savesBlocked = false;
            core::debugLog(std::string(kLog) + "Stato ripristinato con successo");
            result.outcome = LatheRestoreResult::Outcome::restored;
            return result;
        } catch (const std::exception& e) {
            result.outcome = LatheRestoreResult::Outcome::unusable;
            result.error = e.what();
            // The text is kept exactly as stored, since it may not have parsed at all.
            result.quarantinePath = keepAside(raw);
        }
    }

    core::debugLog(std::string(kLog) + "Errore nel ripristino: " + result.error);
    // The path decides what happens to the stored entry: it is removed only when a copy exists.
    if (result.quarantinePath.isEmpty()) {
        // Without a copy aside, the damaged snapshot is all the user has: no
        // save may replace it.
        m_savesBlocked = true;
        core::debugLog(std::string(kLog)
                       + "⚠️ Stato danneggiato lasciato al suo posto; salvataggi sospesi");
    } else {
        // With the entry gone, the next restore finds no saved state and does not report the same
        // damage again.
        m_prefs.remove(QString::fromLatin1(kStateKey));
        core::debugLog(std::string(kLog)
                       + "⚠️ Stato danneggiato messo da parte: " + result.quarantinePath.toStdString());
    }
    return result;
}

// The counterpart of decode(): a member has to appear under the same key in both to survive a
// restart. A number that is not finite is dumped as null by the JSON library, which Reader takes
// as absent, so the default in restore() applies.
Json LatheStatePersistence::snapshot(const LatheState& st)
{
    LatheState& state = const_cast<LatheState&>(st);  // position readers rebuild channel 2's slide
    const ChannelRig& r1 = state.rig(1);
    const ChannelRig& r2 = state.rig(2);
    const SubSpindleSide& side = state.subSpindleSide();
    const Workholding& hold = state.workholding();
    Json j;
    const Point3 tool = state.activeToolPosition();
    j["toolX"] = tool.x;
    j["toolY"] = tool.y;
    j["toolZ"] = tool.z;
    j["cAxisAngle"] = state.spindle.cAxisAngle;
    j["c2AxisAngle"] = state.subSpindle.c2AxisAngle;
    j["bAxisAngle"] = state.bAxis.bAxisAngle;
    j["aAxisPosition"] = state.slidingHeadstock.aAxisPosition;
    j["machineType"] = indexOf(kMachineTypes, state.machineType());
    j["feedRate"] = state.spindle.feedRate;
    j["spindleSpeed"] = state.spindle.spindleSpeed;
    j["liveToolSpeed"] = state.liveTool.turret(1).speed;
    j["isLiveToolActive"] = state.liveTool.turret(1).isActive;
    j["liveToolDirection"] = state.liveTool.turret(1).isClockwise;
    // Written for the record, as are isRotating and rotationSpeed below; decode() does not read
    // them, so a restored machine does not resume turning from them.
    j["isChuckClamped"] = hold.chuckClamped();
    j["isRotating"] = state.spindle.isRotating;
    j["rotationSpeed"] = state.spindle.rotationSpeed;
    j["isTubolare"] = r1.stock.tubular;
    j["innerDiameter"] = r1.stock.innerDiameter;
    j["isInternalGrip"] = r1.stock.internalGrip;
    j["chuckOpennessPercent"] = hold.chuckOpennessPercent();
    j["workpieceZOffset"] = r1.workpieceZOffset;
    // Stores the enum's own value, with no table in between as for the machine type. Reordering
    // the materials would therefore change the meaning of saved files.
    j["materialType"] = static_cast<int>(r1.stock.material);
    j["workpieceDiameter"] = 2.0 * r1.stock.radius;
    j["workpieceLength"] = r1.stock.length;
    // A radius of 0 is stored as diameter 0, which restore() takes as no part on the sub-spindle.
    j["workpieceDiameter2"] = 2.0 * r2.stock.radius;
    j["workpieceLength2"] = r2.stock.length;
    j["isTubolare2"] = r2.stock.tubular;
    j["innerDiameter2"] = r2.stock.innerDiameter;
    j["gripLength2"] = r2.stock.gripLength;
    j["isInternalGrip2"] = r2.stock.internalGrip;
    j["materialType2"] = static_cast<int>(r2.stock.material);
    j["workpieceZOffset2"] = r2.workpieceZOffset;
    j["jawKitIndex2"] = hold.subJawKitIndex();
    j["chuck1GripDiam"] = hold.gripDiameter(Spindle::main);
    j["chuck2GripDiam"] = hold.gripDiameter(Spindle::sub);
    j["lastMountDiam2"] = side.lastMountDiameter();
    j["lastMountLen2"] = side.lastMountLength();
    j["workingDistance"] = state.slidingHeadstock.workingDistance;
    // Comes from the sliding headstock, not from the stock of channel 1, and goes back there;
    // gripLength2 above belongs to the stock of channel 2.
    j["gripLength"] = state.slidingHeadstock.gripLength;
    j["jawConfiguration"] = hold.jawConfiguration().toJson();
    j["channel1Code"] = state.programText(1);
    j["channel2Code"] = state.programText(2);
    j["turretSizeChannel1"] = r1.turretSize;
    j["turretSizeChannel2"] = r2.turretSize;
    j["currentToolNumber"] = state.toolTable.activeToolNumber();
    j["currentToolNumber2"] = state.toolTable.turret(2).currentToolNumber();
    j["currentToolNumber1"] = state.toolTable.turret(1).currentToolNumber();
    j["pieceCount1"] = state.status.pieceCount(1);
    j["pieceCount2"] = state.status.pieceCount(2);
    j["cycleTime1Ms"] = state.status.cycleTimeMs(1);
    j["cycleTime2Ms"] = state.status.cycleTimeMs(2);
    j["totalWorkingTimeMs"] = state.status.totalWorkingTimeMs();
    j["activeWorkOffsetIndex"] = r1.workOffsets.activeIndex();
    j["workOffsets"] = cnc::json::recordList(r1.workOffsets.offsets());
    j["mcsDisplay"] = state.mcsDisplay();
    j["activeWorkOffsetIndex2"] = r2.workOffsets.activeIndex();
    j["workOffsets2"] = cnc::json::recordList(r2.workOffsets.offsets());
    // Created as an object, so that without any signs {} is stored. A default-constructed value
    // would be null and read back as absent.
    Json signs = Json::object();
    for (const auto& [name, positive] : state.channel2AxisSigns())
        signs[name] = positive;
    j["axisSigns2"] = std::move(signs);
    j["tailstockType"] = indexOf(kTailstockTypes, hold.tailstockType());
    j["subSpindlePosition"] = state.subSpindle.subSpindlePosition;
    j["subSpindleXPosition"] = state.subSpindle.subSpindleXPosition;
    j["subSpindleWPosition"] = side.wPosition();
    j["channel2X"] = side.slidePosition().x;
    j["channel2Z"] = side.slidePosition().z;
    j["channel2Y"] = side.slidePosition().y;
    j["axisConfigs"] = cnc::json::recordList(state.axisConfigs());
    // Without a name the member is left out, and restore() then keeps the control name it finds in
    // the state.
    if (state.controlName())
        j["controlName"] = *state.controlName();
    if (state.brandName())
        j["brandName"] = *state.brandName();
    return j;
}

// Failures are logged and answered with false, so the timer callback and flush() may ignore the
// result.
bool LatheStatePersistence::save(const LatheState& state)
{
    // Set when a damaged snapshot could not be copied aside; writing now would destroy the last
    // copy of the user's data.
    if (m_savesBlocked) {
        core::debugLog(std::string(kLog)
                       + "Errore nel salvataggio: lo stato danneggiato non è stato messo da parte");
        return false;
    }
    // The snapshot is built and dumped before the store is called, so an exception there, for
    // example for text that is not valid UTF-8, leaves the previous entry in place. The save time
    // is written last and so is not advanced by such a failure.
    try {
        // Stored as the JSON text it is, without a round trip through UTF-16:
        // the snapshot holds both programs.
        m_prefs.setJson(QString::fromLatin1(kStateKey), Json(snapshot(state).dump()));
        m_prefs.setString(QString::fromLatin1(kLastSaveKey), m_scheduler.now().toString(Qt::ISODateWithMs));
    } catch (const std::exception& e) {
        core::debugLog(std::string(kLog) + "Errore nel salvataggio: " + e.what());
        return false;
    }
    core::debugLog(std::string(kLog) + "Stato salvato con successo");
    return true;
}

// Serves one state at a time: the previous one is released first. Just the address is kept, so
// detach() must run before an attached state is destroyed.
void LatheStatePersistence::attach(LatheState& state)
{
    detach();
    m_attached = &state;
    state.saving.setSaveHandler([this] {
        // The first request starts the timer and later ones join it without restarting it. A
        // steady stream of changes is thus written once per delay and cannot postpone the save for
        // ever.
        if (m_saveTimer || !m_attached)
            return;
        // The state is read when the timer fires, so changes made during the delay are included.
        m_saveTimer = m_scheduler.singleShot(kSaveDelay, [this] {
            // Cleared before saving, because a nonzero id means a save is waiting and would turn
            // away later requests.
            m_saveTimer = 0;
            if (m_attached)
                save(*m_attached);
        });
    });
}

// Cancels a waiting save without writing it. May be called repeatedly or with nothing attached, as
// attach() and the destructor do.
void LatheStatePersistence::detach()
{
    if (m_saveTimer) {
        m_scheduler.cancel(m_saveTimer);
        m_saveTimer = 0;
    }
    if (m_attached) {
        m_attached->saving.setSaveHandler({});
        m_attached = nullptr;
    }
}

// Writes a waiting save now, for instance before closing. With no timer running nothing has been
// requested since the last save, so nothing is written.
void LatheStatePersistence::flush()
{
    if (!m_saveTimer)
        return;
    m_scheduler.cancel(m_saveTimer);
    m_saveTimer = 0;
    if (m_attached)
        save(*m_attached);
}

// The pair holds the control first and the brand second. The outer optional is none when the
// preference is missing or unreadable; an inner one is none when that name was stored as null or
// left out.
std::optional<std::pair<std::optional<std::string>, std::optional<std::string>>>
LatheStatePersistence::loadPreferredControl() const
{
    const QString key = QString::fromLatin1(kPreferredControlKey);
    if (!m_prefs.contains(key))
        return std::nullopt;
    try {
        Json j;
        // The entry is normally a JSON text, as savePreferredControl writes it, but an object
        // stored directly is accepted too. If neither can be read, j stays null and the object
        // test below rejects it.
        if (const auto text = m_prefs.getString(key))
            j = Json::parse(text->toStdString());
        else if (const auto value = m_prefs.getJson(key))
            j = *value;
        // The throw inside the conditional leaves the expression referring to j itself, so the
        // reader does not end up holding a temporary.
        const Reader r(j.is_object() ? j : throw DecodeError("not a JSON object"));
        return std::make_pair(r.text("controlName"), r.text("brandName"));
    } catch (const std::exception& e) {
        core::debugLog(std::string(kLog) + "Errore caricamento preferenza controllo: " + e.what());
        return std::nullopt;
    }
}

void LatheStatePersistence::applyPreferredControl(LatheState& state) const
{
    const auto pair = loadPreferredControl();
    // One name is enough to apply the preference; the other is then passed on as none.
    if (!pair || (!pair->first && !pair->second))
        return;
    // setControl takes the brand first, the reverse of the order in the pair.
    state.config.setControl(pair->second, pair->first);
}

void LatheStatePersistence::savePreferredControl(const std::optional<std::string>& brandName,
                                                 const std::optional<std::string>& controlName)
{
    try {
        Json j;
        // Missing names are written as null, which loadPreferredControl reads back as none.
        j["controlName"] = controlName ? Json(*controlName) : Json();
        j["brandName"] = brandName ? Json(*brandName) : Json();
        m_prefs.setString(QString::fromLatin1(kPreferredControlKey), QString::fromStdString(j.dump()));
        core::debugLog(std::string(kLog) + "Preferenza controllo salvata — controlName="
                       + controlName.value_or("null") + ", brandName=" + brandName.value_or("null"));
    } catch (const std::exception& e) {
        core::debugLog(std::string(kLog) + "Errore salvataggio preferenza controllo: " + e.what());
    }
}

// Reads two members of the saved snapshot without decoding the rest, so damage elsewhere in a text
// that still parses does not matter here. The caller chooses the fallback for turret 2, where
// restore() uses 10.
void LatheStatePersistence::restoreTurretSizes(LatheState& state, int channel2Default) const
{
    const auto text = m_prefs.getString(QString::fromLatin1(kStateKey));
    if (!text) {
        state.tooling.setTurretSizes(12, channel2Default);
        return;
    }
    try {
        const Json j = Json::parse(text->toStdString());
        const Reader r(j.is_object() ? j : throw DecodeError("the snapshot is not a JSON object"));
        state.tooling.setTurretSizes(r.whole("turretSizeChannel1").value_or(12),
                                     r.whole("turretSizeChannel2").value_or(channel2Default));
    } catch (const std::exception& e) {
        // The sizes are left as they were. Putting the damaged text aside is the work of
        // restore().
        core::debugLog(std::string(kLog) + "Errore restore turretSize: " + e.what());
    }
}

}  // namespace dorvilex::lathe
