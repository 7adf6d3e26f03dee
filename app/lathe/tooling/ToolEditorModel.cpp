/*
 * Holds the editing state for one turret slot and turns it into a tool. The constructor loads the
 * mounted tool, or defaults for an empty slot; paging and choosing then change the state, and
 * apply() writes the result to the table. Two holders are in play: the one on the shown page and
 * the mounted one, by which the catalogue is filtered, so a shown holder has to be mounted before
 * a row is chosen from its list. Choosing a row sets defaults that later edits replace. Chosen
 * rows are pointers into the caller's catalogue, which must outlive the model and stay unchanged.
 */
#include "app/lathe/tooling/ToolEditorModel.h"

#include "app/core/base/NumberText.h"
#include "app/lathe/machine/Turret.h"
#include "app/lathe/tooling/ThreadTables.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace dorvilex::lathe::tooling {
namespace {

std::string upper(std::string text)
{
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool startsWith(const std::string& text, std::string_view start) { return text.rfind(start, 0) == 0; }
bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }
bool positive(double v) { return v > 0.0; }  // NaN is not positive

bool acceptsHolder(const HolderCatalogEntry& row, HolderType holder)
{
    return row.holderType == holder
           || std::find(row.extraHolderTypes.begin(), row.extraHolderTypes.end(), holder)
                  != row.extraHolderTypes.end();
}

}  // namespace

std::string formatMm(double value)
{
    // Whole values lose their decimals: 12.0 becomes 12, while 12.34 becomes 12.3. Infinity equals
    // its own truncation, so the finite check is what keeps it out of the whole-number branch.
    if (std::isfinite(value) && value == std::trunc(value))
        return core::formatFixed(value, 0);
    return core::formatFixed(value, 1);
}

const std::vector<HolderType>& editorHolderTypes()
{
    // The order is that of the holder pages, since m_holderPage is an index into this list.
    static const std::vector<HolderType> types{
        HolderType::frontaleEsterno, HolderType::frontaleInterno, HolderType::esternoRadiale,
        HolderType::frontaleInternoMotorizzato, HolderType::mandrinetto};
    return types;
}

HolderType foldedHolder(HolderType holder)
{
    // These two have no page of their own in the editor and are shown on that of the front
    // external holder.
    return holder == HolderType::frontaleEsternoL || holder == HolderType::cuneo ? HolderType::frontaleEsterno
                                                                                 : holder;
}

std::vector<HolderType> compatibleHolderTypes(HolderType holder)
{
    // The order of each list matters: holderCatalogueFor() walks it from the front, so rows for
    // the first type come first on the catalogue pages.
    switch (foldedHolder(holder)) {
    case HolderType::frontaleEsterno:
        return {HolderType::frontaleEsterno, HolderType::frontaleEsternoL};
    case HolderType::esternoRadiale:
        return {HolderType::frontaleEsterno, HolderType::frontaleEsternoL, HolderType::cuneo};
    case HolderType::mandrinetto:
        return {HolderType::mandrinetto};
    case HolderType::frontaleInternoMotorizzato:
        return {HolderType::mandrinetto, HolderType::frontaleInternoMotorizzato};
    default:
        return {foldedHolder(holder)};
    }
}

bool isHolderCompatible(HolderType holder, const HolderCatalogEntry& row)
{
    for (HolderType t : compatibleHolderTypes(holder))
        if (acceptsHolder(row, t))
            return true;
    return false;
}

int frontInternalOrder(const HolderCatalogEntry& row)
{
    // Has to come before the switch: a centre drill may be typed as drilling and would then rank
    // 1, among the twist drills.
    const std::string node = upper(row.nodeId);
    if (contains(node, "CENTRINO"))
        return 0;
    switch (row.type) {
    case ToolType::drilling:
        return 1;
    case ToolType::boring:
        return 2;
    case ToolType::internalBoring:
        return contains(node, "RETRO") || contains(lower(row.code), "retro") ? 4 : 3;
    case ToolType::grooving:
        return 5;
    case ToolType::threadingInternal:
        return 6;
    default:
        return 7;
    }
}

std::vector<const HolderCatalogEntry*> holderCatalogueFor(HolderType holder, const HolderCatalog& catalog)
{
    std::vector<const HolderCatalogEntry*> out;
    for (HolderType t : compatibleHolderTypes(holder))
        for (const HolderCatalogEntry& row : catalog)
            if (!row.hiddenFromEditor && acceptsHolder(row, t))
                out.push_back(&row);
    // A stable sort keeps the catalogue's order among rows of equal rank.
    if (foldedHolder(holder) == HolderType::frontaleInterno)
        std::stable_sort(out.begin(), out.end(),
                         [](const HolderCatalogEntry* a, const HolderCatalogEntry* b) {
                             return frontInternalOrder(*a) < frontInternalOrder(*b);
                         });
    return out;
}

std::string catalogueEntryTitle(const HolderCatalogEntry& row, const LatheText& text)
{
    const std::string id = upper(row.id);
    const std::string code = upper(row.code);
    // The hand is read from the end of the id: SDJCR2525M11_DX is right, one ending in _SX is
    // left, anything else neutral. The length check keeps size() - 3 from wrapping around on short
    // ids.
    const std::string hand
        = text(id.size() >= 3 && id.substr(id.size() - 3) == "_SX"   ? "lathe.ts_handLeft"
               : id.size() >= 3 && id.substr(id.size() - 3) == "_DX" ? "lathe.ts_handRight"
                                                                     : "lathe.ts_handNeutral");
    const TextArgs withHand{{"hand", hand}};
    if (row.type == ToolType::drilling)
        return text(startsWith(id, "CENTRINO") ? "lathe.ts_centerDrill" : "lathe.ts_twistDrill");
    if (row.type == ToolType::boring)
        return text("lathe.ts_reamer");
    // Codes that say what the tool is, whatever its insert; the first that
    // matches (at the start of the code, or anywhere) wins.
    static constexpr struct {
        const char* code;
        bool anywhere;
        const char* titleKey;
        // Titles with this flag receive the hand as an argument; for a tap or a parabolic mill it
        // says nothing and the arguments stay empty.
        bool handed;
    } kCodeTitles[] = {
        {"MASCHIO", false, "threading.male", false},  {"FRESA PARAB", false, "lathe.ts_parabolicMill", false},
        {"MGEH", false, "lathe.ts_grooving", true},   {"MGIV", false, "lathe.ts_groovingInt", true},
        {"SE", false, "lathe.ts_threadExt", true},    {"SN", false, "lathe.ts_threadInt", true},
        {"RETRO", true, "lathe.ts_backBoring", true}, {"S20R", false, "lathe.ts_boringBar", true},
    };
    for (const auto& title : kCodeTitles)
        if (title.anywhere ? contains(code, title.code) : startsWith(code, title.code))
            return text(title.titleKey, title.handed ? withHand : TextArgs{});
    // A mill carries no insert: its own name says what it is.
    if (row.type == ToolType::milling || row.type == ToolType::torusMilling) {
        // A lookup that gives back its own key means there is no translation, and the description
        // is used instead.
        const std::string name = row.nameKey.empty() ? std::string() : text(row.nameKey);
        return name.empty() || name == row.nameKey ? row.description : name;
    }
    // An insert is named by its shape letter as a negative one (…NMG), but
    // for the positive D insert.
    if (row.insertShape == InsertShape::D)
        return "DCMT " + hand;
    return std::string(valueName(row.insertShape)) + "NMG " + hand;
}

namespace {

// The editor's title and description keys of each holder type, in the
// enum's order; the holders without a description of their own show the
// external holder's.
constexpr const char* kHolderTitleKeys[]
    = {"lathe.ts_holderFrontExt", "lathe.ts_holderFrontExtL", "lathe.ts_holderFrontFixed",
       "lathe.ts_holderLive",     "lathe.ts_holderWedge",     "lathe.ts_holderLiveRadial",
       "lathe.ts_holderEmpty",    "lathe.ts_holderRadialExt"};
constexpr const char* kHolderDescriptionKeys[]
    = {"lathe.ts_holderFrontExtDesc", "lathe.ts_holderFrontExtDesc", "lathe.ts_holderFrontFixedDesc",
       "lathe.ts_holderLiveDesc",     "lathe.ts_holderFrontExtDesc", "lathe.ts_holderLiveRadialDesc",
       "lathe.ts_holderEmptyDesc",    "lathe.ts_holderRadialExtDesc"};
// Keeps both lists as long as the enum, so a new holder type without texts does not compile. It
// cannot notice a wrong order.
static_assert(std::size(kHolderTitleKeys) == static_cast<std::size_t>(kHolderTypeCount)
              && std::size(kHolderDescriptionKeys) == std::size(kHolderTitleKeys));

// A value outside the enum (a corrupt record) reads as the external holder.
std::size_t holderIndex(HolderType holder)
{
    // A negative value becomes a huge index in the conversion, so one comparison covers both ends.
    const auto index = static_cast<std::size_t>(holder);
    return index < std::size(kHolderTitleKeys) ? index : 0;
}

}  // namespace

std::string holderTypeTitleKey(HolderType holder) { return kHolderTitleKeys[holderIndex(holder)]; }

std::string holderTypeDescriptionKey(HolderType holder)
{
    return kHolderDescriptionKeys[holderIndex(holder)];
}

ToolEditorModel::ToolEditorModel(int slot, int channel, std::optional<LatheTool> tool,
                                 const HolderCatalog& catalog, LatheText text)
    : m_slot(slot),
      m_channel(channel == 2 ? 2 : 1),
      m_tool(std::move(tool)),
      m_catalog(&catalog),
      m_text(std::move(text))
{
    // An empty slot takes the pitch that belongs to the default diameter, or keeps the default
    // pitch if no tap has that size.
    if (!m_tool) {
        if (const auto pitch = tapCoarsePitch(m_diameter))
            m_tapPitch = *pitch;
    } else {
        const LatheTool& t = *m_tool;
        m_holderType = t.holderType;
        m_chosen = holderCatalogLookup(catalog, t.glbToolId);
        m_stickOut = t.sporgenza;
        m_noseRadius = t.noseRadius;
        // Zero, negative and NaN values count as unset in the stored tool here and below, and give
        // way to a default.
        m_pointAngle = positive(t.tipAngle) ? t.tipAngle : 118.0;
        m_diameter = positive(t.drillDiameter) ? t.drillDiameter : 10.0;
        m_usefulLength = positive(t.cuttingLength) ? t.cuttingLength : 40.0;
        if (t.type == ToolType::milling || t.type == ToolType::torusMilling) {
            if (positive(t.millingDiameter))
                m_diameter = t.millingDiameter;
            m_ballNose = t.type == ToolType::torusMilling || positive(t.noseRadius);
        }
        // Must follow the mill block, which takes a positive nose radius for a ball nose. Here
        // that radius is the tip's, and without one a tenth of the diameter is used: 1.0 mm at 10
        // mm.
        if (startsWith(t.glbToolId, "FRESAPARAB")) {
            m_ballNose = false;
            m_parabolicTipRadius = positive(t.noseRadius) ? t.noseRadius : m_diameter * 0.1;
            m_parabolicSegmentRadius = t.segmentRadius;
        }
        // An id that is not in the catalogue leaves this empty, so the special cases below that
        // look for a node name are skipped.
        const std::string node = m_chosen ? m_chosen->nodeId : std::string();
        if (t.type == ToolType::milling && contains(node, "FRESASMUSSI"))
            m_pointAngle = positive(t.tipAngle) ? t.tipAngle : 90.0;
        if (t.type == ToolType::drilling && contains(node, "CENTRINO"))
            m_diameter = positive(t.drillDiameter) ? t.drillDiameter : 4.0;
        if (t.type == ToolType::threadingInternal && contains(node, "MASCHIO")) {
            m_diameter = positive(t.drillDiameter) ? t.drillDiameter : 8.0;
            // A listed diameter overrides the stored pitch: 8 mm gives 1.25 whatever the tool
            // says. For an unlisted 7 mm the stored pitch counts, and 1.25 if there is none.
            m_tapPitch = tapCoarsePitch(m_diameter).value_or(positive(t.threadPitch) ? t.threadPitch : 1.25);
            m_usefulLength = positive(t.cuttingLength) ? t.cuttingLength : 16.0;
        }
        if ((t.type == ToolType::threadingExternal || t.type == ToolType::threadingInternal) && m_chosen
            && !contains(node, "MASCHIO")) {
            // The thread's nominal diameter travels in drillDiameter; builtTool() writes it back
            // to the same field.
            m_threadNominal = positive(t.drillDiameter)               ? t.drillDiameter
                              : t.type == ToolType::threadingExternal ? 50.0
                                                                      : 52.0;
            m_threadPitch = positive(t.threadPitch) ? t.threadPitch : 2.0;
        }
        // For a grooving tool the insert width is kept in inscribedDiameter, here and in
        // builtTool().
        if (t.type == ToolType::grooving)
            m_insertWidth = positive(t.inscribedDiameter) ? t.inscribedDiameter : 3.0;
        // The stick-out of a mounted tool counts as set by hand, so looking through the catalogue
        // does not replace it.
        m_stickOutTouched = true;
        // Comes after the fields are loaded, because the cases above need the row's node name. A
        // row that the holder does not take is then dropped, and builtTool() yields nothing until
        // another is chosen.
        if (m_chosen && !isHolderCompatible(m_holderType, *m_chosen))
            m_chosen = nullptr;
    }
    const auto& holders = editorHolderTypes();
    const auto at = std::find(holders.begin(), holders.end(), foldedHolder(m_holderType));
    m_holderPage = at == holders.end() ? 0 : static_cast<int>(at - holders.begin());
    if (m_chosen) {
        const auto list = catalogue();
        const auto row = std::find(list.begin(), list.end(), m_chosen);
        // A chosen row may be hidden from the editor and so not be in the list. It stays chosen,
        // while the pages start at the first.
        m_cataloguePage = row == list.end() ? 0 : static_cast<int>(row - list.begin());
    }
}

std::vector<const HolderCatalogEntry*> ToolEditorModel::catalogue() const
{
    return holderCatalogueFor(m_holderType, *m_catalog);
}

int ToolEditorModel::cataloguePage() const
{
    const int n = static_cast<int>(catalogue().size());
    // The stored page may be too large once the holder has changed, so it is limited on each
    // reading. The empty list is handled apart because clamp is undefined when its upper bound is
    // below the lower.
    return n == 0 ? 0 : std::clamp(m_cataloguePage, 0, n - 1);
}

const HolderCatalogEntry* ToolEditorModel::shownEntry() const
{
    const auto list = catalogue();
    return list.empty() ? nullptr : list[static_cast<std::size_t>(cataloguePage())];
}

bool ToolEditorModel::isTap(const HolderCatalogEntry& row) const
{
    // Taps share their type with internal thread inserts, and the node name tells them apart.
    // isThreadTool() excludes them, so a row is never both.
    return row.type == ToolType::threadingInternal && contains(row.nodeId, "MASCHIO");
}

bool ToolEditorModel::isThreadTool(const HolderCatalogEntry& row) const
{
    return (row.type == ToolType::threadingExternal || row.type == ToolType::threadingInternal)
           && !isTap(row);
}

GeometrySection ToolEditorModel::section() const
{
    if (!m_chosen)
        return GeometrySection::insert;
    const HolderCatalogEntry& r = *m_chosen;
    if (r.type == ToolType::drilling)
        return contains(r.nodeId, "CENTRINO") ? GeometrySection::centreDrill : GeometrySection::twistDrill;
    if (r.type == ToolType::boring)
        return GeometrySection::reamer;
    if (r.type == ToolType::internalBoring && m_holderType == HolderType::frontaleInternoMotorizzato)
        return GeometrySection::boringHead;
    // Chamfer and parabolic mills are tested before the general mill case, which would otherwise
    // take them as end mills.
    if (r.type == ToolType::milling && contains(r.nodeId, "FRESASMUSSI"))
        return GeometrySection::chamferMill;
    if (startsWith(r.id, "FRESAPARAB"))
        return GeometrySection::parabolicMill;
    if (r.type == ToolType::milling || r.type == ToolType::torusMilling)
        return GeometrySection::endMill;
    if (isTap(r))
        return GeometrySection::tap;
    if (isThreadTool(r))
        return GeometrySection::threadTool;
    if (r.type == ToolType::grooving)
        return GeometrySection::grooving;
    return GeometrySection::insert;
}

void ToolEditorModel::showHolderPage(int page)
{
    const int last = static_cast<int>(editorHolderTypes().size()) - 1;
    m_holderPage = std::clamp(page, 0, last);
    m_cataloguePage = 0;
    // Looks at the holder on the page, which need not be mounted yet, and previews its first row.
    // With an empty list the stick-out and nose radius stay as they were.
    const auto list = holderCatalogueFor(shownHolder(), *m_catalog);
    if (!list.empty()) {
        m_stickOutTouched = false;
        m_stickOut = list.front()->sporgenza;
        m_noseRadius = list.front()->noseRadius;
    }
}

void ToolEditorModel::mountShownHolder()
{
    // Mounting the same holder again must not send the catalogue back to its first page.
    if (shownHolderMounted())
        return;
    m_holderType = shownHolder();
    if (m_chosen && !isHolderCompatible(m_holderType, *m_chosen)) {
        m_chosen = nullptr;
        // The old stick-out belonged to the dropped row. Marking it untouched lets the next row
        // bring its own.
        m_stickOut = 30.0;
        m_stickOutTouched = false;
    }
    m_cataloguePage = 0;
}

void ToolEditorModel::showCataloguePage(int page)
{
    m_cataloguePage = std::max(0, page);
    if (const HolderCatalogEntry* row = shownEntry()) {
        // Stores the limited page: asking for page 9 of four rows keeps 3, so that one step back
        // moves at once to 2.
        m_cataloguePage = cataloguePage();
        m_noseRadius = row->noseRadius;
        if (!m_stickOutTouched)
            m_stickOut = row->sporgenza;
    }
}

bool ToolEditorModel::shownEntryChosen() const
{
    const HolderCatalogEntry* row = shownEntry();
    // Compares ids, so two entries with the same id count as the same choice.
    return row && m_chosen && row->id == m_chosen->id;
}

void ToolEditorModel::takeRowDefaults(const HolderCatalogEntry& row)
{
    m_noseRadius = row.noseRadius;
    if (!m_stickOutTouched)
        m_stickOut = row.sporgenza;
    if (row.type == ToolType::grooving)
        m_insertWidth = positive(row.inscribedDiameter) ? row.inscribedDiameter : 3.0;
}

void ToolEditorModel::chooseShownEntry()
{
    const HolderCatalogEntry* row = shownEntry();
    // Choosing the current row again changes nothing, which protects values edited since it was
    // chosen.
    if (!row || shownEntryChosen())
        return;
    m_chosen = row;
    // The front external page also stands for its variants, so the mounted type is taken from the
    // row and the built tool carries the right one.
    if (foldedHolder(m_holderType) == HolderType::frontaleEsterno)
        m_holderType = row->holderType;
    takeRowDefaults(*row);
}

void ToolEditorModel::setStickOutFromSlider(double value)
{
    // Limits to 0 to 100 mm and rounds to half millimetres: 33.3 doubles to 66.6, rounds to 67 and
    // gives 33.5.
    m_stickOut = std::round(std::clamp(value, 0.0, 100.0) * 2.0) / 2.0;
    m_stickOutTouched = true;
}

void ToolEditorModel::chooseTap(double nominal)
{
    m_diameter = nominal;
    m_tapPitch = tapCoarsePitch(nominal).value_or(1.25);
}

void ToolEditorModel::commitThreadNominal(double nominal)
{
    m_threadNominal = nominal;
    const auto choices = threadPitchChoices(nominal);
    const bool offered = std::any_of(choices.begin(), choices.end(),
                                     [this](double p) { return std::abs(p - m_threadPitch) < 0.001; });
    // A pitch still on offer is kept. Otherwise the first choice is taken, which is the coarse one
    // for a listed size: going to M10 with 2.0 set gives 1.5. In a size band the first is the
    // finest.
    if (!offered && !choices.empty())
        m_threadPitch = choices.front();
}

std::optional<LatheTool> ToolEditorModel::builtTool() const
{
    if (emptyHolderMode() || !m_chosen)
        return std::nullopt;
    const HolderCatalogEntry& r = *m_chosen;
    // Both the row and the holder type must be unchanged for offsets and base geometry to carry
    // over. With either one different the old values describe another tool position, and the new
    // tool starts from 0.
    const bool sameMount = m_tool && m_tool->glbToolId == r.id && m_tool->holderType == m_holderType;
    const bool measured = m_tool && !m_tool->nominalKey.empty();
    const bool tap = isTap(r);
    const bool threadTool = isThreadTool(r);
    const bool parabolic = startsWith(r.id, "FRESAPARAB");
    const bool mill = r.type == ToolType::milling || r.type == ToolType::torusMilling;
    const bool liveHead
        = r.type == ToolType::internalBoring && m_holderType == HolderType::frontaleInternoMotorizzato;
    const bool drillLike = r.type == ToolType::drilling || r.type == ToolType::boring || tap || liveHead;

    LatheTool t;
    t.toolNumber = m_slot;
    // A catalogue name without translation falls back to the row's description.
    const std::string name = r.nameKey.empty() ? r.nameKey : m_text(r.nameKey);
    t.name = name.empty() || name == r.nameKey ? r.description : name;
    t.type = r.type;
    t.insertShape = r.insertShape;
    t.tip = r.tip;
    t.offsetX = sameMount ? m_tool->offsetX : 0.0;
    t.offsetY = sameMount ? m_tool->offsetY : 0.0;
    t.offsetZ = sameMount ? m_tool->offsetZ : 0.0;
    t.baseGeometryX = sameMount ? m_tool->baseGeometryX : 0.0;
    t.baseGeometryZ = sameMount ? m_tool->baseGeometryZ : 0.0;
    // The parabolic case comes first, as such a row can also be typed as a mill. A ball nose has
    // half the diameter, 5 mm on a 10 mm mill, and a flat one 0.
    t.noseRadius = parabolic ? m_parabolicTipRadius
                   : mill    ? (m_ballNose ? m_diameter / 2.0 : 0.0)
                             : m_noseRadius;
    t.inscribedDiameter = r.type == ToolType::grooving ? m_insertWidth : r.inscribedDiameter;
    t.isActive = true;
    t.drillDiameter = drillLike ? m_diameter : threadTool ? m_threadNominal : 0.0;
    t.millingDiameter = mill ? m_diameter : 0.0;
    // A centre drill gets 60 degrees whatever m_pointAngle holds, while twist drills and chamfer
    // mills use the edited angle.
    if (r.type == ToolType::drilling)
        t.tipAngle = contains(r.nodeId, "CENTRINO") ? 60.0 : m_pointAngle;
    else if (r.type == ToolType::milling && contains(r.nodeId, "FRESASMUSSI"))
        t.tipAngle = m_pointAngle;
    else
        t.tipAngle = 0.0;
    t.cuttingLength = drillLike || mill ? m_usefulLength : 0.0;
    t.shankLength = 0.0;
    t.shankDiameter = 0.0;
    t.segmentRadius = parabolic ? m_parabolicSegmentRadius : 0.0;
    t.threadPitch = tap ? m_tapPitch : threadTool ? m_threadPitch : 1.25;
    t.threadAngle = 60.0;
    t.holderType = m_holderType;
    t.glbToolId = r.id;
    t.sporgenza = m_stickOut;
    t.mountOffsets.clear();
    // A tool without a key stays without one, and an unchanged mount keeps its key. A measured
    // tool mounted differently gets a text that is not its old key but not empty either, so the
    // next edit still sees it as measured.
    t.nominalKey = !measured ? std::string() : sameMount ? m_tool->nominalKey : std::string("remount");
    return t;
}

bool ToolEditorModel::apply(ToolTable& table) const
{
    // An empty holder clears the slot and reports what the removal returned. Without a chosen row
    // the table is left alone and the result is false.
    if (emptyHolderMode())
        return table.removeTool(m_channel, m_slot);
    const auto built = builtTool();
    if (!built)
        return false;
    return table.installTool(m_channel, m_slot, *built) > 0;
}

}  // namespace dorvilex::lathe::tooling
