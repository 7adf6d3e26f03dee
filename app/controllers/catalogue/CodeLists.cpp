#include "app/controllers/catalogue/CodeLists.h"

#include "app/codes/database/BrandDataServices.h"
#include "app/codes/database/BrandRules.h"
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/SeedTableSource.h"
#include "app/codes/database/SinumerikCodes.h"
#include "app/controllers/catalogue/CatalogueControls.h"
#include "app/core/base/Log.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

namespace dorvilex::controllers {

using codes::Code;
using core::debugLog;

const std::array<const char*, 8>& CodeLists::types()
{
    static const std::array<const char*, 8> names = {"G", "M", "T", "S", "F", "H", "D", "CYCLE"};
    return names;
}

std::vector<Code>* CodeLists::of(const std::string& type)
{
    for (std::size_t i = 0; i < types().size(); ++i)
        if (type == types()[i])
            return &lists[i];
    return nullptr;
}

const std::vector<Code>& CodeLists::get(const std::string& type) const
{
    static const std::vector<Code> none;
    for (std::size_t i = 0; i < types().size(); ++i)
        if (type == types()[i])
            return lists[i];
    return none;
}

bool CodeLists::isUserCode(const codes::Code& code) const
{
    return code.id && userCodeIds.count(*code.id) > 0;
}

std::size_t CodeLists::total() const
{
    std::size_t sum = 0;
    for (const auto& list : lists)
        sum += list.size();
    return sum;
}

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool containsAny(const std::string& text, std::initializer_list<const char*> parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](const char* p) { return contains(text, p); });
}

Code fallbackCode(const char* type, const char* code, const char* it, const char* en, std::int64_t controlId)
{
    Code c;
    c.controlId = controlId;
    c.type = type;
    c.code = code;
    c.descriptionIt = it;
    c.descriptionEn = en;
    return c;
}

// The built-in codes of one route, through its label and reader.
void loadCodesByType(CodeLists& lists, const std::string& label,
                     const std::function<std::vector<Code>(const std::string&)>& loader,
                     std::initializer_list<const char*> types)
{
    std::map<std::string, std::size_t> counts;
    for (const char* type : {"G", "M", "T", "S", "F", "H"})
        counts[type] = 0;
    for (const char* type : types) {
        std::vector<Code> codes = loader(type);
        counts[type] = codes.size();
        addCodesIfMissing(*lists.of(type), codes);
    }
    debugLog(label + " codes loaded - G:" + std::to_string(counts["G"]) + ", M:" + std::to_string(counts["M"])
             + ", T:" + std::to_string(counts["T"]) + ", S:" + std::to_string(counts["S"])
             + ", F:" + std::to_string(counts["F"]) + ", H:" + std::to_string(counts["H"]));
}

}  // namespace

CodeRoute codeRouteFor(const std::string& controlName, const std::string& selectedBrandName)
{
    const std::string n = codes::toLower(controlName);
    if (contains(n, "fanuc"))
        return CodeRoute::fanuc;
    if (containsAny(n, {"siemens", "sinumerik", "828d", "840d", "808d", "810d"}))
        return CodeRoute::sinumerik;
    if (contains(n, "haas"))
        return CodeRoute::haas;
    if (contains(n, "mazak"))
        return CodeRoute::mazak;
    if (contains(n, "okuma"))
        return CodeRoute::okuma;
    if (contains(n, "heidenhain"))
        return CodeRoute::heidenhain;
    if (containsAny(n, {"dmg", "mori", "celos", "mapps"}) || selectedBrandName == "dmgmori")
        return CodeRoute::dmgMori;
    if (containsAny(n, {"mitsubishi", "meldas"}))
        return CodeRoute::mitsubishi;
    if (containsAny(n, {"vexmor", "kwl"}))
        return CodeRoute::vexmor;
    // "pal" is too short to look for inside a name: its word leads the name.
    if (n.rfind("pal ", 0) == 0 || selectedBrandName == "pal")
        return CodeRoute::pal;
    return CodeRoute::generic;
}

std::string siemensControlName(const std::string& controlName)
{
    const auto space = controlName.find(' ');
    if (space != std::string::npos && codes::toLower(controlName.substr(0, space)) == "siemens") {
        // The words after the first, joined by single blanks.
        std::string rest;
        std::string word;
        for (char c : controlName.substr(space + 1) + " ") {
            if (c == ' ') {
                if (!word.empty() || !rest.empty())
                    rest += (rest.empty() ? "" : " ") + word;
                word.clear();
            } else {
                word += c;
            }
        }
        return rest;
    }
    const std::string n = codes::toLower(controlName);
    static const std::pair<const char*, const char*> table[] = {
        {"sinumerik one", "SINUMERIK ONE"}, {"840d sl", "SINUMERIK 840D sl"},
        {"828d", "SINUMERIK 828D"},         {"808d advanced", "SINUMERIK 808D ADVANCED"},
        {"808d", "SINUMERIK 808D"},         {"840d", "SINUMERIK 840D"},
        {"810d", "SINUMERIK 810D"},
    };
    for (const auto& [part, name] : table)
        if (contains(n, part))
            return name;
    return "SINUMERIK ONE";
}

long long codeNumber(const std::string& code)
{
    std::size_t i = 0;
    while (i < code.size() && std::isalpha(static_cast<unsigned char>(code[i])))
        ++i;
    long long number = 0;
    bool any = false;
    while (i < code.size() && std::isdigit(static_cast<unsigned char>(code[i]))) {
        any = true;
        if (number < 1'000'000'000'000LL)
            number = number * 10 + (code[i] - '0');
        ++i;
    }
    return any ? number : 0;
}

void sortCodes(std::vector<Code>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const Code& a, const Code& b) {
        const long long na = codeNumber(a.code);
        const long long nb = codeNumber(b.code);
        if (na != nb)
            return na < nb;
        const std::string la = codes::toLower(a.code);
        const std::string lb = codes::toLower(b.code);
        if (la != lb)
            return la < lb;
        // Texts equal but for case ("g1", "G1"): a fixed order, not the order read.
        return a.code < b.code;
    });
}

void addCodesIfMissing(std::vector<Code>& list, const std::vector<Code>& codes)
{
    std::set<std::string> present;
    for (const Code& code : list)
        present.insert(codes::toLower(code.code));
    for (const Code& code : codes)
        if (present.insert(codes::toLower(code.code)).second)
            list.push_back(code);
}

void ensureFallbackCodes(CodeLists& lists, std::int64_t controlId)
{
    addCodesIfMissing(*lists.of("G"),
                      {fallbackCode("G", "G0", "Movimento rapido", "Rapid positioning", controlId),
                       fallbackCode("G", "G1", "Interpolazione lineare", "Linear interpolation", controlId)});
    addCodesIfMissing(*lists.of("M"),
                      {fallbackCode("M", "M3", "Avvio mandrino", "Spindle start", controlId),
                       fallbackCode("M", "M5", "Arresto mandrino", "Spindle stop", controlId)});
}

void ensureSiemensFallbackCodes(CodeLists& lists, std::int64_t controlId)
{
    addCodesIfMissing(*lists.of("G"),
                      {fallbackCode("G", "G0", "Posizionamento rapido", "Rapid positioning", controlId),
                       fallbackCode("G", "G1", "Interpolazione lineare", "Linear interpolation", controlId),
                       fallbackCode("G", "G2", "Interpolazione circolare oraria",
                                    "Clockwise circular interpolation", controlId),
                       fallbackCode("G", "G3", "Interpolazione circolare antioraria",
                                    "Counter-clockwise circular interpolation", controlId)});
    addCodesIfMissing(*lists.of("M"),
                      {fallbackCode("M", "M3", "Mandrino orario", "Spindle clockwise", controlId),
                       fallbackCode("M", "M5", "Arresto mandrino", "Spindle stop", controlId)});
}

std::vector<Code> dmgMoriCodesOfType(const std::string& type)
{
    const auto& tables = codes::SeedTableRegistry::instance();
    std::vector<Code> all = tables.codes(codes::SeedTable::dmgMoriG, 99999);
    for (auto table : {codes::SeedTable::dmgMoriM, codes::SeedTable::dmgMoriTool}) {
        auto more = tables.codes(table, 99999);
        all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    std::vector<Code> out;
    for (Code& code : all)
        if (codes::matchesUpperCaseText(code, type))
            out.push_back(std::move(code));
    return out;
}

namespace {

struct StoredCode {
    Code code;
    bool userRow = false;
};

// The rows stored under the control's ids, id by id; false when a read failed
// (the rows of the ids before it are kept).
bool readStoredCodes(codes::CodesDatabase& database, const codes::Control& control,
                     std::vector<StoredCode>& out)
{
    for (std::int64_t id : userCodeControlIds(control)) {
        const auto rows
            = database.queryRows("SELECT * FROM codes WHERE control_id = ? ORDER BY type ASC, "
                                 "CAST(SUBSTR(code, 2) AS INTEGER) ASC, LOWER(code) ASC, code ASC, id ASC",
                                 {codes::RowMap(id)});
        if (!rows) {
            debugLog("Error loading custom codes: " + rows.error());
            return false;
        }
        for (const codes::RowMap& row : *rows) {
            auto code = Code::fromMap(row);
            if (!code) {
                debugLog("Error parsing custom code: " + code.error());
                continue;
            }
            // Rows the user added or edited carry the mark; the seeded ones,
            // shared by the brand's controls, do not.
            const auto mark = row.find("user_code");
            const bool userRow = code.value().id && mark != row.end() && mark->is_number_integer()
                                 && mark->get<std::int64_t>() == 1;
            out.push_back({std::move(code).value(), userRow});
        }
    }
    return true;
}

}  // namespace

void loadUserCodes(codes::CodesDatabase& database, const codes::Control& control, CodeLists& lists)
{
    std::vector<StoredCode> stored;
    readStoredCodes(database, control, stored);
    for (StoredCode& row : stored) {
        std::vector<Code>* list = lists.of(codes::toUpper(row.code.type));
        if (!list)
            continue;
        const std::string lower = codes::toLower(row.code.code);
        const auto same = std::find_if(list->begin(), list->end(),
                                       [&](const Code& c) { return codes::toLower(c.code) == lower; });
        if (same != list->end())
            continue;
        if (row.userRow)
            lists.userCodeIds.insert(*row.code.id);
        list->push_back(std::move(row.code));
    }
}

std::vector<Code> userCodesOf(codes::CodesDatabase& database, const codes::Control& control)
{
    std::vector<StoredCode> stored;
    readStoredCodes(database, control, stored);
    std::vector<Code> out;
    for (StoredCode& row : stored)
        if (row.userRow)
            out.push_back(std::move(row.code));
    return out;
}

CodeLists loadCodesForControlName(CodeSources& sources, const std::string& name,
                                  const std::optional<codes::Control>& selected,
                                  const std::string& selectedBrandName)
{
    CodeLists lists;
    const std::int64_t fallbackId = selected && selected->id ? *selected->id : 1;
    auto& db = sources.database;
    using Reader = codes::BrandDataService;
    auto viaReader = [&](const std::string& label, Reader reader) {
        debugLog("Loading " + label + " codes for control: " + name);
        loadCodesByType(lists, label, [&](const std::string& type) { return reader.getCodesByType(type); },
                        {"G", "M", "T", "S", "F", "H"});
    };
    switch (codeRouteFor(name, selectedBrandName)) {
    case CodeRoute::fanuc:
        viaReader("FANUC", Reader::fanuc(db));
        break;
    case CodeRoute::haas:
        viaReader("HAAS", Reader::haas(db));
        break;
    case CodeRoute::mazak:
        viaReader("MAZAK", Reader::mazak(db));
        break;
    case CodeRoute::okuma:
        viaReader("OKUMA", Reader::okuma(db));
        break;
    case CodeRoute::heidenhain:
        viaReader("HEIDENHAIN", Reader::heidenhain(db));
        break;
    case CodeRoute::mitsubishi: {
        debugLog("Loading MITSUBISHI codes for control: " + name);
        if (!sources.seeders.isMitsubishiComplete()) {
            debugLog("MITSUBISHI not initialized, initializing now...");
            if (auto done = sources.seeders.seedMitsubishiCodes(); !done) {
                debugLog("Error loading V2 codes: " + done.error());
                ensureFallbackCodes(lists, fallbackId);
                return lists;
            }
            debugLog("MITSUBISHI initialization completed");
        }
        auto reader = Reader::mitsubishi(db);
        loadCodesByType(lists, "MITSUBISHI",
                        [&](const std::string& type) { return reader.getCodesByType(type); },
                        {"G", "M", "T", "S", "F", "H"});
        break;
    }
    case CodeRoute::dmgMori:
        debugLog("Loading DMG MORI codes for control: " + name);
        if (!sources.seeders.isDmgMoriInitialized()) {
            debugLog("DMG MORI non inizializzato, inizializzazione on-demand...");
            if (auto done = sources.seeders.seedDmgMoriCodes(); !done) {
                debugLog("Errore inizializzazione on-demand DMG MORI: " + done.error());
                ensureFallbackCodes(lists, fallbackId);
                return lists;
            }
            debugLog("DMG MORI inizializzato on-demand con successo");
        }
        loadCodesByType(lists, "DMG MORI", dmgMoriCodesOfType, {"G", "M", "T", "S", "F", "H"});
        break;
    case CodeRoute::vexmor: {
        debugLog("Loading VEXMOR codes for control: " + name);
        if (db.needsInitialization("vexmor")) {
            debugLog("VEXMOR: reinizializzazione necessaria (versione aggiornata)...");
            if (auto done = sources.seeders.seedVexmorCodes(); !done) {
                debugLog("Errore inizializzazione VEXMOR: " + done.error());
                ensureFallbackCodes(lists, fallbackId);
                return lists;
            }
            debugLog("VEXMOR inizializzato con successo");
        }
        auto reader = Reader::vexmor(db);
        loadCodesByType(lists, "VEXMOR",
                        [&](const std::string& type) { return reader.getCodesByType(type, name); },
                        {"G", "M", "T", "S", "F"});
        break;
    }
    case CodeRoute::pal: {
        debugLog("Loading PAL codes for control: " + name);
        if (db.needsInitialization("pal")) {
            if (auto done = sources.seeders.seedPalCodes(); !done) {
                debugLog("Errore inizializzazione PAL: " + done.error());
                ensureFallbackCodes(lists, fallbackId);
                return lists;
            }
            // Its version, as the start-up run writes it, so it is seeded once.
            db.markBrandInitialized("pal", db.countCodesOfBrand("pal"));
        }
        auto reader = Reader::pal(db);
        loadCodesByType(lists, "PAL",
                        [&](const std::string& type) { return reader.getCodesByType(type, name); },
                        {"G", "M", "T", "S", "F", "H"});
        break;
    }
    case CodeRoute::sinumerik: {
        debugLog("Loading SIEMENS codes for specific control: " + name);
        bool ok = true;
        if (!sources.sinumerik.isSiemensInitialized()) {
            debugLog("SIEMENS not initialized, initializing now...");
            if (auto done = sources.sinumerik.seedSiemensCodes(); !done) {
                debugLog("Error loading SIEMENS codes: " + done.error());
                ensureSiemensFallbackCodes(lists, fallbackId);
                ok = false;
            } else {
                debugLog("SIEMENS initialization completed");
            }
        }
        if (ok) {
            const std::string siemensName = siemensControlName(name);
            debugLog("Loading codes for specific SIEMENS control: " + siemensName);
            std::size_t total = 0;
            std::vector<std::string> lines;
            static const std::pair<const char*, const char*> labels[] = {
                {"G", "   G-codes: "}, {"M", "   M-codes: "},         {"T", "   T-codes: "},
                {"S", "   S-codes: "}, {"F", "   F-codes: "},         {"H", "   H-codes: "},
                {"D", "   D-codes: "}, {"CYCLE", "   CYCLE-codes: "},
            };
            for (const auto& [type, label] : labels) {
                auto codes = sources.sinumerik.getCodesByTypeAndControl(type, siemensName);
                addCodesIfMissing(*lists.of(type), *codes);
                total += codes->size();
                lines.push_back(label + std::to_string(codes->size()));
            }
            debugLog("SIEMENS codes loaded for " + siemensName + ":");
            for (const std::string& line : lines)
                debugLog(line);
            debugLog("   Total codes for " + siemensName + ": " + std::to_string(total));
        }
        break;
    }
    case CodeRoute::generic:
        debugLog("Loading generic codes for control: " + name);
        ensureFallbackCodes(lists, fallbackId);
        break;
    }
    if (selected && selected->id)
        loadUserCodes(db, *selected, lists);
    for (auto& list : lists.lists)
        sortCodes(list);
    debugLog("Total codes loaded: " + std::to_string(lists.total()));
    return lists;
}

}  // namespace dorvilex::controllers
