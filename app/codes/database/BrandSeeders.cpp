#include "app/codes/database/BrandSeeders.h"

#include "app/codes/database/BrandRules.h"
#include "app/codes/database/SeedTableSource.h"
#include "app/codes/database/SinumerikCodes.h"
#include "app/core/base/Log.h"

#include <QElapsedTimer>
#include <QString>

namespace dorvilex::codes {
namespace {

using core::debugLog;
using core::Result;

std::atomic<bool>& mitsubishiSeeded()
{
    static std::atomic<bool> flag{false};
    return flag;
}

std::string ms(const QElapsedTimer& timer) { return std::to_string(timer.elapsed()); }

// The HEIDENHAIN M functions, in seeding order.
const std::vector<std::pair<int, std::string>>& heidenhainMFunctionNames()
{
    static const std::vector<std::pair<int, std::string>> names = [] {
        std::vector<std::pair<int, std::string>> out = {
            {0, "Program stop"},
            {1, "Optional stop"},
            {2, "End of program"},
            {30, "End of program with return"},
            {3, "Spindle on clockwise"},
            {4, "Spindle on counterclockwise"},
            {5, "Spindle stop"},
            {19, "Spindle orientation"},
            {6, "Tool change"},
            {7, "Coolant mist on"},
            {8, "Coolant flood on"},
            {9, "Coolant off"},
            {10, "Clamp"},
            {11, "Unclamp"},
        };
        for (int i = 0; i < 4; ++i)
            out.emplace_back(40 + i, "Spindle speed range " + std::to_string(i + 1));
        for (int i = 0; i < 10; ++i)
            out.emplace_back(120 + i, "HEIDENHAIN function " + std::to_string(i + 1));
        return out;
    }();
    return names;
}

Control systemControl(std::int64_t brandId, const std::string& brandWord, const std::string& name)
{
    Control control;
    control.brandId = brandId;
    control.name = name;
    control.machineType = seededMachineType(brandWord, name);
    control.inheritBrandLogo = true;
    return control;
}

void append(std::vector<Code>& to, std::vector<Code> more)
{
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::vector<Code> tablesFor(const std::vector<SeedTable>& tables, const Control& control)
{
    std::vector<Code> codes;
    for (SeedTable table : tables)
        append(codes, SeedTableRegistry::instance().codes(table, *control.id, control.name));
    return codes;
}

// The brand row whose upper-cased name is the word, created when missing.
Result<Brand> ensureBrand(CodesDatabase& db, const std::string& word, const std::string& logo,
                          const char* foundPrefix, const char* createPrefix)
{
    auto brands = db.getAllBrands();
    if (!brands)
        return Result<Brand>::failure(brands.error());
    for (const Brand& brand : brands.value()) {
        if (matchesBrandName(brand, word) && brand.id) {
            if (foundPrefix)
                debugLog(std::string(foundPrefix) + word + " esistente trovato");
            return brand;
        }
    }
    if (createPrefix)
        debugLog(std::string(createPrefix) + word + "...");
    Brand brand;
    brand.name = word;
    brand.logoPath = logo;
    brand.isDefault = true;
    auto id = db.insertBrand(brand);
    if (!id)
        return Result<Brand>::failure(id.error());
    brand.id = id.value();
    return brand;
}

// One built-in control per template name, found by exact name or created.
Result<std::vector<Control>> ensureControls(CodesDatabase& db, std::int64_t brandId,
                                            const std::string& brandWord,
                                            const std::vector<std::string>& names, const char* foundPrefix,
                                            const char* createPrefix)
{
    auto existing = db.getControlsByBrand(brandId);
    if (!existing)
        return Result<std::vector<Control>>::failure(existing.error());
    std::vector<Control> out;
    for (const std::string& name : names) {
        const Control* found = nullptr;
        for (const Control& control : existing.value())
            if (isSystemControl(control) && control.name == name && control.id) {
                found = &control;
                break;
            }
        if (found) {
            if (foundPrefix)
                debugLog(std::string(foundPrefix) + name + " esistente trovato");
            out.push_back(*found);
            continue;
        }
        if (createPrefix)
            debugLog(std::string(createPrefix) + name + "...");
        Control control = systemControl(brandId, brandWord, name);
        auto id = db.insertControl(control);
        if (!id)
            return Result<std::vector<Control>>::failure(id.error());
        control.id = id.value();
        out.push_back(control);
    }
    return out;
}

// What every brand seeder begins with: the database held for the whole run, a
// timer, and one way of logging and returning a failure.
class SeedRun {
public:
    SeedRun(CodesDatabase& db, const std::string& startLine, std::string failurePrefix)
        : m_db(db), m_held(db.lockExclusive()), m_failurePrefix(std::move(failurePrefix))
    {
        m_timer.start();
        debugLog(startLine);
    }

    Status failed(const std::string& error) const
    {
        debugLog(m_failurePrefix + error);
        return Status::failure(error);
    }
    std::string elapsedMs() const { return ms(m_timer); }
    // The brand row named word (upper-cased), created with the default logo when missing.
    Result<Brand> brand(const std::string& word, const char* foundPrefix = nullptr,
                        const char* createPrefix = nullptr) const
    {
        return ensureBrand(m_db, word, "assets/logos/" + brandKey(word) + ".png", foundPrefix, createPrefix);
    }

private:
    CodesDatabase& m_db;
    CodesDatabase::ExclusiveHold m_held;
    std::string m_failurePrefix;
    QElapsedTimer m_timer;
};

}  // namespace

struct BrandSeeders::FamilyMember {
    std::string key;
    std::string word;  // brand name and log word
    std::vector<std::string> templates;  // empty: the registry's templates of the key
    std::vector<SeedTable> tables;
    std::size_t heidenhainMAfter = 0;  // HEIDENHAIN: M codes follow the first table
    bool plainLogs = false;  // HEIDENHAIN logs its brand and controls without marks
};

BrandSeeders::BrandSeeders(CodesDatabase& database) : m_db(database) {}

SinumerikCodes& BrandSeeders::sinumerik() { return m_db.sinumerik(); }

BrandSeeders::~BrandSeeders() = default;

Status BrandSeeders::seedFamily(const FamilyMember& member)
{
    const std::string& word = member.word;
    const bool isFanuc = member.key == "fanuc";
    const SeedRun run(m_db, "🔧 Inizializzazione " + word + " COMPLETO (OTTIMIZZATO)...",
                      "❌ Errore inizializzazione " + word + ": ");
    auto failed = [&run](const std::string& error) { return run.failed(error); };

    auto brand = run.brand(word, member.plainLogs ? "Brand " : "✓ Brand ",
                           member.plainLogs ? "Creazione brand " : "➕ Creazione brand ");
    if (!brand)
        return failed(brand.error());

    std::vector<std::string> names = member.templates;
    if (names.empty())
        for (const Control& control :
             SeedTableRegistry::instance().controlTemplates(member.key, *brand.value().id))
            names.push_back(control.name);
    auto controls = ensureControls(m_db, *brand.value().id, word, names,
                                   member.plainLogs ? "Controllo " : "✓ Controllo ",
                                   member.plainLogs ? "Creazione controllo " : "➕ Creazione controllo ");
    if (!controls)
        return failed(controls.error());

    for (const Control& control : controls.value()) {
        std::vector<Code> codes;
        for (std::size_t i = 0; i < member.tables.size(); ++i) {
            append(codes, SeedTableRegistry::instance().codes(member.tables[i], *control.id, control.name));
            if (member.heidenhainMAfter == i + 1)
                for (const auto& [number, name] : heidenhainMFunctionNames())
                    if (auto code = SeedTableRegistry::instance().heidenhainMCode(*control.id, number, name))
                        codes.push_back(*code);
        }
        if (auto done = m_db.insertCodesBatch(*control.id, codes); !done)
            return failed(done.error());
        if (isFanuc)
            debugLog("📤 Controllo " + std::to_string(*control.id) + ": " + std::to_string(codes.size())
                     + " codici inseriti in batch");
        else
            debugLog("📤 " + control.name + ": " + std::to_string(codes.size()) + " codici (batch)");
    }
    debugLog("✅ " + word + " COMPLETO inizializzato in " + run.elapsedMs() + "ms!");

    if (!controls.value().empty()) {
        auto counts = m_db.countCodesByType(*controls.value().front().id);
        if (!counts)
            return failed(counts.error());
        const CodeTypeCounts& c = counts.value();
        if (member.key == "dmgmori")
            m_db.markBrandInitialized("dmgmori", c.total());
        debugLog("📊 " + word + " TOTALE - G:" + std::to_string(c.gCodes) + ", M:" + std::to_string(c.mCodes)
                 + ", T:" + std::to_string(c.tCodes) + ", S:" + std::to_string(c.sCodes)
                 + ", F:" + std::to_string(c.fCodes) + ", H:" + std::to_string(c.hCodes));
        if (isFanuc)
            debugLog("📊 CODICI TOTALI: " + std::to_string(c.total()));
    }
    return Done{};
}

Status BrandSeeders::seedFanucCodes()
{
    using T = SeedTable;
    return seedFamily({"fanuc",
                       "FANUC",
                       {},
                       {T::fanucG, T::fanucM, T::fanucTool, T::fanucSpeed, T::fanucFeed, T::fanucOffset}});
}

Status BrandSeeders::seedMazakCodes()
{
    return seedFamily({"mazak", "MAZAK", {}, {SeedTable::mazakG, SeedTable::mazakM}});
}

Status BrandSeeders::seedOkumaCodes()
{
    using T = SeedTable;
    return seedFamily({"okuma",
                       "OKUMA",
                       {},
                       {T::okumaG, T::okumaM, T::okumaTool, T::okumaSpeed, T::okumaFeed, T::okumaOffset}});
}

Status BrandSeeders::seedHeidenhainCodes()
{
    using T = SeedTable;
    return seedFamily({"heidenhain",
                       "HEIDENHAIN",
                       {},
                       {T::heidenhainConversational, T::heidenhainTool, T::heidenhainSpeed, T::heidenhainFeed,
                        T::heidenhainOffset},
                       1,
                       true});
}

Status BrandSeeders::seedMitsubishiCodes()
{
    using T = SeedTable;
    Status done = seedFamily({"mitsubishi",
                              "MITSUBISHI",
                              {"MITSUBISHI MELDAS M70", "MITSUBISHI MELDAS M80", "MITSUBISHI MELDAS M800",
                               "MITSUBISHI MELDAS M8", "MITSUBISHI MELDAS C80", "MITSUBISHI MELDAS E70",
                               "MITSUBISHI MELDAS E80", "MITSUBISHI M70V Mill", "MITSUBISHI M800W 5AX"},
                              {T::mitsubishiG, T::mitsubishiM, T::mitsubishiTool, T::mitsubishiSpeed,
                               T::mitsubishiFeed, T::mitsubishiOffset}});
    if (done)
        mitsubishiSeeded() = true;
    return done;
}

Status BrandSeeders::seedDmgMoriCodes()
{
    return seedFamily({"dmgmori",
                       "DMG MORI",
                       {"DMG MORI CELOS", "DMG MORI CELOS X", "DMG MORI SIEMENS 840D", "DMG MORI MAPPS",
                        "DMG MORI FANUC 31i"},
                       {SeedTable::dmgMoriG, SeedTable::dmgMoriM, SeedTable::dmgMoriTool}});
}

Status BrandSeeders::seedVexmorCodes()
{
    const SeedRun run(m_db, "🔧 Inizializzazione VEXMOR...", "❌ Errore inizializzazione VEXMOR: ");
    auto failed = [&run](const std::string& error) { return run.failed(error); };
    auto brand = run.brand("VEXMOR");
    if (!brand)
        return failed(brand.error());
    auto controls = ensureControls(m_db, *brand.value().id, "VEXMOR",
                                   {"VEXMOR KWL 2AX", "VEXMOR KWL 5AX", "VEXMOR KWM 3AX", "VEXMOR KWM 5AX"},
                                   nullptr, nullptr);
    if (!controls)
        return failed(controls.error());
    using T = SeedTable;
    for (const Control& control : controls.value()) {
        const std::string& name = control.name;
        std::vector<SeedTable> tables;
        if (name.find("KWM 3AX") != std::string::npos)
            tables = {T::vexmorMill3AxG, T::vexmorMill3AxM, T::vexmorMill3AxTool, T::vexmorMill3AxSpeed,
                      T::vexmorMill3AxFeed};
        else if (name.find("KWM 5AX") != std::string::npos)
            tables = {T::vexmorMill5AxConversational, T::vexmorMill5AxM, T::vexmorMill5AxTool,
                      T::vexmorMill5AxSpeed, T::vexmorMill5AxFeed};
        else if (name.find("2AX") != std::string::npos)
            tables = {T::vexmorLathe2AxG, T::vexmorLathe2AxM, T::vexmorLatheTool, T::vexmorLatheSpeed,
                      T::vexmorLatheFeed};
        else
            tables = {T::vexmorLathe5AxG, T::vexmorLathe5AxM, T::vexmorLatheTool, T::vexmorLatheSpeed,
                      T::vexmorLatheFeed};
        const std::vector<Code> codes = tablesFor(tables, control);
        if (auto done = m_db.insertCodesBatch(*control.id, codes); !done)
            return failed(done.error());
        debugLog("📤 " + name + ": " + std::to_string(codes.size()) + " codici");
    }
    debugLog("✅ VEXMOR inizializzato in " + run.elapsedMs() + "ms");
    return Done{};
}

Status BrandSeeders::seedPalCodes()
{
    const SeedRun run(m_db, "🔧 Inizializzazione PAL...", "❌ Errore inizializzazione PAL: ");
    auto failed = [&run](const std::string& error) { return run.failed(error); };
    auto brand = run.brand("PAL");
    if (!brand)
        return failed(brand.error());
    const std::int64_t brandId = *brand.value().id;
    auto existing = m_db.getControlsByBrand(brandId);
    if (!existing)
        return failed(existing.error());

    // Upper-cased as text, so a mill stored as "fräsmaschine" is still a mill.
    auto isMill = [](const Control& control) {
        return QString::fromStdString(control.name).toUpper().contains(QStringLiteral("FRÄS"));
    };
    std::vector<Control> controls;
    for (Control templ : SeedTableRegistry::instance().controlTemplates("pal", brandId)) {
        // The milling machine's template says lathe; it is stored as what it is.
        if (isMill(templ))
            templ.machineType = cnc::MachineKind::mill;
        const QString wanted = QString::fromStdString(templ.name);
        const Control* found = nullptr;
        for (const Control& control : existing.value())
            if (isSystemControl(control) && control.id
                && QString::fromStdString(control.name).compare(wanted, Qt::CaseInsensitive) == 0) {
                found = &control;
                break;
            }
        if (found) {
            Control kept = *found;
            if (isMill(kept) && kept.machineType != cnc::MachineKind::mill) {
                kept.machineType = cnc::MachineKind::mill;
                if (auto done = m_db.updateControl(kept); !done)
                    return failed(done.error());
            }
            controls.push_back(kept);
            continue;
        }
        Control inserted = templ;
        auto id = m_db.insertControl(inserted);
        if (!id && inserted.id) {
            // Its seed id belongs to another control: the database gives it a free one.
            debugLog("⚠️ PAL: id " + std::to_string(*inserted.id) + " già in uso, nuovo id per "
                     + inserted.name);
            inserted.id.reset();
            id = m_db.insertControl(inserted);
        }
        if (!id)
            return failed(id.error());
        inserted.id = id.value();
        controls.push_back(inserted);
    }
    for (const Control& control : controls) {
        const std::vector<Code> codes
            = isMill(control) ? tablesFor({SeedTable::palMillG, SeedTable::palMillM}, control)
                              : tablesFor({SeedTable::palLatheG, SeedTable::palLatheM}, control);
        if (auto done = m_db.insertCodesBatch(*control.id, codes); !done)
            return failed(done.error());
        debugLog("📤 " + control.name + ": " + std::to_string(codes.size()) + " codici");
    }
    debugLog("✅ PAL inizializzato in " + run.elapsedMs() + "ms");
    return Done{};
}

Status BrandSeeders::seedHaasCodes()
{
    const SeedRun run(m_db, "🔧 Avvio inizializzazione dati Haas...",
                      "❌ Errore durante inizializzazione dati Haas: ");
    auto failed = [&run](const std::string& error) { return run.failed(error); };
    auto brands = m_db.getAllBrands();
    if (!brands)
        return failed(brands.error());
    debugLog("🔍 Brand trovati nel database:");
    for (const Brand& brand : brands.value())
        debugLog("  - \"" + brand.name + "\" (ID: " + (brand.id ? std::to_string(*brand.id) : "null") + ")");
    const Brand* haas = nullptr;
    for (const Brand& brand : brands.value())
        if (matchesBrandName(brand, "HAAS") && brand.id) {
            haas = &brand;
            break;
        }
    if (!haas) {
        std::string available;
        for (const Brand& brand : brands.value())
            available += (available.empty() ? "\"" : ", \"") + brand.name + "\"";
        debugLog("❌ Brand Haas non trovato nel database");
        debugLog("❌ Disponibili: " + available);
        return failed("Brand Haas non trovato. Assicurati che sia stato aggiunto tramite "
                      "default_data_service");
    }
    debugLog("✅ Brand Haas trovato: " + haas->name + " (ID: " + std::to_string(*haas->id) + ")");
    auto all = m_db.getControlsByBrand(*haas->id);
    if (!all)
        return failed(all.error());
    const std::vector<Control> controls = storedSystemControls(all.value());
    if (controls.empty()) {
        debugLog("⚠️ Nessun controllo Haas trovato");
        return Done{};
    }
    debugLog("📋 Trovati " + std::to_string(controls.size()) + " controlli Haas");

    static const std::pair<HaasTable, const char*> tables[] = {
        {HaasTable::g, "G"},     {HaasTable::m, "M"},    {HaasTable::tool, "T"},
        {HaasTable::speed, "S"}, {HaasTable::feed, "F"}, {HaasTable::offset, "H"},
    };
    static const std::pair<const char*, Code::Text Code::*> optionalTexts[] = {
        {"description_es", &Code::descriptionEs}, {"description_de", &Code::descriptionDe},
        {"description_fr", &Code::descriptionFr}, {"description_ru", &Code::descriptionRu},
        {"description_zh", &Code::descriptionZh}, {"description_hi", &Code::descriptionHi},
    };
    for (const Control& control : controls) {
        debugLog("📄 Inserimento codici per controllo: " + control.name + " (batch mode)...");
        QElapsedTimer timer;
        timer.start();
        std::vector<Code> codes;
        for (const auto& [table, type] : tables) {
            for (const CodeTextMap& map : SeedTableRegistry::instance().haasCodeMaps(table)) {
                auto text = [&](const char* key) -> const std::string* {
                    auto it = map.find(key);
                    return it == map.end() ? nullptr : &it->second;
                };
                Code code;
                code.controlId = *control.id;
                code.type = type;
                for (const char* key : {"code", "description_it", "description_en"})
                    if (!text(key))
                        return failed(std::string("missing ") + key + " in a HAAS table");
                code.code = *text("code");
                code.descriptionIt = *text("description_it");
                code.descriptionEn = *text("description_en");
                for (const auto& [key, member] : optionalTexts) {
                    if (!text(key))
                        return failed(std::string("missing ") + key + " in a HAAS table");
                    code.*member = *text(key);
                }
                if (text("description_ar"))
                    code.descriptionAr = *text("description_ar");
                if (text("description_pt"))
                    code.descriptionPt = *text("description_pt");
                codes.push_back(std::move(code));
            }
        }
        if (auto done = m_db.insertCodesBatch(*control.id, codes); !done)
            return failed(done.error());
        debugLog("✅ Inseriti " + std::to_string(codes.size()) + " codici per " + control.name + " in "
                 + ms(timer) + "ms");
    }
    debugLog("✅ Inizializzazione dati Haas completata con successo");
    return Done{};
}

Status BrandSeeders::seedSiemensCodes() { return m_db.sinumerik().seedSiemensCodes(); }

std::optional<Status> BrandSeeders::seedBrand(const std::string& key)
{
    const std::string lower = toLower(key);
    if (lower == "fanuc")
        return seedFanucCodes();
    if (lower == "haas")
        return seedHaasCodes();
    if (lower == "mazak")
        return seedMazakCodes();
    if (lower == "siemens")
        return seedSiemensCodes();
    if (lower == "okuma")
        return seedOkumaCodes();
    if (lower == "pal")
        return seedPalCodes();
    if (lower == "heidenhain")
        return seedHeidenhainCodes();
    if (lower == "mitsubishi")
        return seedMitsubishiCodes();
    if (lower == "dmgmori")
        return seedDmgMoriCodes();
    if (lower == "vexmor")
        return seedVexmorCodes();
    return std::nullopt;
}

bool BrandSeeders::isMitsubishiComplete()
{
    if (mitsubishiSeeded())
        return true;
    auto brands = m_db.getAllBrands();
    if (!brands) {
        debugLog("Error checking MITSUBISHI initialization: " + brands.error());
        return false;
    }
    for (const Brand& brand : brands.value()) {
        if (!matchesBrandName(brand, "MITSUBISHI") || !brand.id)
            continue;
        auto controls = m_db.getControlsByBrand(*brand.id);
        if (!controls) {
            debugLog("Error checking MITSUBISHI initialization: " + controls.error());
            return false;
        }
        if (controls.value().empty() || !controls.value().front().id)
            return false;
        auto counts = m_db.countCodesByType(*controls.value().front().id);
        if (!counts) {
            debugLog("Error checking MITSUBISHI initialization: " + counts.error());
            return false;
        }
        const bool complete = counts.value().gCodes >= 15 && counts.value().mCodes >= 10;
        debugLog("📊 MITSUBISHI Check - G:" + std::to_string(counts.value().gCodes)
                 + ", M:" + std::to_string(counts.value().mCodes));
        debugLog(std::string("🔍 MITSUBISHI Complete: ") + (complete ? "true" : "false")
                 + " (total: " + std::to_string(counts.value().total()) + ")");
        return complete;
    }
    return false;
}

bool BrandSeeders::isDmgMoriInitialized()
{
    const bool needs = m_db.needsInitialization("dmgmori");
    debugLog(std::string("🔍 DMG MORI needsInit: ") + (needs ? "true" : "false"));
    return !needs;
}

void BrandSeeders::resetMitsubishiFlag() { mitsubishiSeeded() = false; }

}  // namespace dorvilex::codes
