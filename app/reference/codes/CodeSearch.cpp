/*
 * Searches brands, catalogue controls and codes for a typed text and ranks the hits in one list.
 * The codes of each brand are merged and kept in a CodeSearchIndex with their texts in lower case,
 * so a query does no database reading once the index exists. GlobalCodeSearch owns that index and
 * reports search events, and globalSearch does the matching and sorting. CodeSearchState sits in
 * front with the typed text and the current hits, and hands the work to a runner whose answer may
 * come later.
 */
#include "app/reference/codes/CodeSearch.h"

#include "app/codes/database/BrandDataServices.h"
#include "app/codes/database/BrandRules.h"
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/SinumerikCodes.h"
#include "app/controllers/catalogue/CatalogueControls.h"
#include "app/controllers/catalogue/CodeLists.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/Log.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/reference/codes/CodeTexts.h"

#include <algorithm>
#include <set>
#include <utility>

namespace dorvilex::reference {

using core::debugLog;

namespace {

// Relevance of a text already in lower case.
double relevanceOfLower(const QString& t, const QString& u)
{
    // Both texts must be in lower case. The tests go from strictest to loosest and the first that
    // holds decides: for "g5", the text "g5" scores 1.0, "g54" 0.9 and "use g5 here" 0.8.
    if (t == u)
        return 1.0;
    if (t.startsWith(u))
        return 0.9;
    for (const QStringView part : QStringView(t).split(u' '))
        if (part == u)
            return 0.8;
    // The score grows with the share of the text that the query covers: "g5" in "ag54" gives 0.5 +
    // 0.3 * 2 / 4 = 0.65. An equal text was handled above, so the share stays under 1 and the
    // score under 0.8. The text cannot be empty here, so the division is sound.
    if (t.contains(u))
        return 0.5 + 0.3 * static_cast<double>(u.size()) / static_cast<double>(t.size());
    // No match at all. The searches below test for containment first and so do not get this value.
    return 0.1;
}

std::string keyOf(const std::string& brandName)
{
    // "DMG Mori" becomes "dmgmori", the form that the brand comparisons below use.
    std::string key;
    for (char c : codes::toLower(brandName))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            key += c;
    return key;
}

// Collects codes without duplicates, where type and code text are compared regardless of case. The
// first record added wins, so the order of the add calls decides which version of a code is found.
class Merged {
public:
    void add(const std::vector<codes::Code>& codes)
    {
        for (const codes::Code& code : codes)
            if (m_seen.insert({codes::toUpper(code.type), codes::toLower(code.code)}).second)
                m_codes.push_back(code);
    }
    // Meant as the last call: the codes are moved out while the seen keys remain, so adding the
    // same codes again would have no effect.
    std::vector<codes::Code> take() { return std::move(m_codes); }

private:
    std::vector<codes::Code> m_codes;
    std::set<std::pair<std::string, std::string>> m_seen;
};

QString lowerOf(const codes::Code::Text& text)
{
    // An absent text becomes an empty string, which no non-empty query matches.
    return text ? QString::fromStdString(*text).toLower() : QString();
}

}  // namespace

double searchRelevance(const QString& text, const QString& query)
{
    return relevanceOfLower(text.toLower(), query.toLower());
}

std::vector<codes::Code> brandCodesForSearch(codes::CodesDatabase& database, const std::string& brandName,
                                             const std::vector<codes::Code>& userCodes)
{
    // Each brand has its own way to its codes, and some are seeded first when their data is not
    // there yet. A failed seed is logged and reading goes on with whatever can be read. A brand
    // with no branch here contributes the user's codes alone.
    const std::string key = keyOf(brandName);
    static const char* const six[] = {"G", "M", "T", "S", "F", "H"};
    Merged merged;
    auto viaReader = [&](codes::BrandDataService reader) {
        for (const char* type : six)
            merged.add(reader.getCodesByType(type));
    };
    if (key == "fanuc")
        viaReader(codes::BrandDataService::fanuc(database));
    else if (key == "haas")
        viaReader(codes::BrandDataService::haas(database));
    else if (key == "mazak")
        viaReader(codes::BrandDataService::mazak(database));
    else if (key == "okuma")
        viaReader(codes::BrandDataService::okuma(database));
    else if (key == "heidenhain")
        viaReader(codes::BrandDataService::heidenhain(database));
    else if (key == "siemens") {
        codes::BrandSeeders seeders(database);
        codes::SinumerikCodes& sinumerik = seeders.sinumerik();
        if (!sinumerik.isSiemensInitialized())
            if (auto done = sinumerik.seedSiemensCodes(); !done)
                debugLog("Errore inizializzazione SIEMENS per ricerca globale: " + done.error());
        // The codes are read control by control. One that several controls share is kept once,
        // from the first model in catalogue order that has it. D and CYCLE codes are included
        // here, unlike in the six-type list of the other brands.
        for (const std::string& model : controllers::CNCProviderV2::catalogueModelsOf("siemens")) {
            const std::string control
                = controllers::siemensControlName(controllers::controlDisplayName("siemens", model));
            for (const char* type : {"G", "M", "T", "S", "F", "H", "D", "CYCLE"})
                merged.add(*sinumerik.getCodesByTypeAndControl(type, control));
        }
    } else if (key == "dmgmori") {
        codes::BrandSeeders seeders(database);
        if (!seeders.isDmgMoriInitialized())
            if (auto done = seeders.seedDmgMoriCodes(); !done)
                debugLog("Errore inizializzazione DMG MORI per ricerca globale: " + done.error());
        for (const char* type : six)
            merged.add(controllers::dmgMoriCodesOfType(type));
    } else if (key == "mitsubishi") {
        codes::BrandSeeders seeders(database);
        if (!seeders.isMitsubishiComplete())
            if (auto done = seeders.seedMitsubishiCodes(); !done)
                debugLog("Errore inizializzazione MITSUBISHI per ricerca globale: " + done.error());
        viaReader(codes::BrandDataService::mitsubishi(database));
    } else if (key == "vexmor") {
        if (database.needsInitialization("vexmor")) {
            codes::BrandSeeders seeders(database);
            if (auto done = seeders.seedVexmorCodes(); !done)
                debugLog("Errore inizializzazione VEXMOR per ricerca globale: " + done.error());
        }
        std::vector<std::string> names;
        for (const std::string& model : controllers::CNCProviderV2::catalogueModelsOf(brandName))
            names.push_back(controllers::controlDisplayName(brandName, model));
        // Without catalogue models the brand name itself stands in as the control name, so the
        // reader is still asked once per type.
        if (names.empty())
            names.push_back(brandName);
        auto reader = codes::BrandDataService::vexmor(database);
        for (const std::string& name : names)
            for (const char* type : {"G", "M", "T", "S", "F"})
                merged.add(reader.getCodesByType(type, name));
    } else if (key == "pal") {
        if (database.needsInitialization("pal")) {
            codes::BrandSeeders seeders(database);
            if (auto done = seeders.seedPalCodes(); !done)
                debugLog("Errore inizializzazione PAL per ricerca globale: " + done.error());
            else
                database.markBrandInitialized("pal", database.countCodesOfBrand("pal"));
        }
        auto reader = codes::BrandDataService::pal(database);
        for (const std::string& model : controllers::CNCProviderV2::catalogueModelsOf(brandName))
            for (const char* type : six)
                merged.add(reader.getCodesByType(type, controllers::controlDisplayName(brandName, model)));
    }
    // Added last, so a user code with the same type and code text as a built-in one is left out of
    // the result.
    merged.add(userCodes);
    return merged.take();
}

std::vector<GlobalCodeEntry> buildGlobalCodeIndex(codes::CodesDatabase& database,
                                                  const std::vector<codes::Brand>& brands,
                                                  const ListedControls& listed)
{
    std::vector<GlobalCodeEntry> entries;
    for (const codes::Brand& brand : brands) {
        // The try block is inside the loop so that a brand whose loading throws is logged and
        // skipped while the others still get into the index.
        try {
            std::vector<codes::Code> own;
            // The callback is optional; without it the index holds no user codes.
            if (listed)
                for (const codes::Control& control : listed(brand))
                    for (codes::Code& code : controllers::userCodesOf(database, control))
                        own.push_back(std::move(code));
            for (codes::Code& code : brandCodesForSearch(database, brand.name, own))
                entries.push_back({std::move(code), brand.name});
        } catch (const std::exception& e) {
            debugLog("Errore caricamento codici globali per " + brand.name + ": " + e.what());
        }
    }
    return entries;
}

CodeSearchIndex::CodeSearchIndex(std::vector<GlobalCodeEntry> entries) : m_entries(std::move(entries))
{
    // m_texts runs parallel to m_entries: the same position means the same code, and match returns
    // that position. Lowering the texts of all ten languages once here spares each query the
    // conversion and lets the display language change without a rebuild.
    m_texts.reserve(m_entries.size());
    const char* const* languages = languageCodes();
    for (const GlobalCodeEntry& entry : m_entries) {
        Texts texts;
        texts.code = QString::fromStdString(entry.code.code).toLower();
        for (int i = 0; i < kLanguageCount; ++i) {
            texts.description[i] = lowerOf(descriptionFor(entry.code, languages[i]));
            texts.usage[i] = lowerOf(usageFor(entry.code, languages[i]));
        }
        m_texts.push_back(std::move(texts));
    }
}

std::vector<CodeSearchIndex::Hit> CodeSearchIndex::match(const QString& q, const std::string& language) const
{
    // `q` must already be in lower case, because the stored texts are.
    const int lang = languageIndex(language);
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const Texts& t = m_texts[i];
        // Below zero means no match. The best of three fields counts, with descriptions weighted
        // 0.8 and usages 0.6: for "g54", the code "g54.1" scores 0.9, and a description starting
        // with "g54" scores 0.8 * 0.9 = 0.72.
        double score = -1.0;
        if (t.code.contains(q))
            score = relevanceOfLower(t.code, q);
        if (t.description[lang].contains(q))
            score = std::max(score, 0.8 * relevanceOfLower(t.description[lang], q));
        if (t.usage[lang].contains(q))
            score = std::max(score, 0.6 * relevanceOfLower(t.usage[lang], q));
        if (score >= 0.0)
            hits.push_back({i, score});
    }
    return hits;
}

std::vector<SearchableControl> catalogueControlsForSearch(const std::vector<codes::Brand>& brands)
{
    std::vector<SearchableControl> out;
    for (const codes::Brand& brand : brands)
        for (const std::string& model : controllers::CNCProviderV2::catalogueModelsOf(brand.name))
            out.push_back(
                {controllers::controlDisplayName(brand.name, model), brand.name, brand.id.value_or(0)});
    // A brand without an id gives its controls the brand id 0.
    return out;
}

std::vector<SearchResult> globalSearch(const QString& query, const std::string& language,
                                       const SearchInputs& in)
{
    std::vector<SearchResult> results;
    // An empty query is contained in every text and would return the whole catalogue.
    if (query.isEmpty())
        return results;
    const QString q = query.toLower();
    auto subtitle = [&](const std::string& brandName) {
        // The subtitle callback is optional; without it the upper-case brand name is shown as it
        // is.
        return in.brandSubtitle ? in.brandSubtitle(codes::toUpper(brandName)) : codes::toUpper(brandName);
    };
    for (const codes::Brand& brand : in.brands) {
        const QString name = QString::fromStdString(brand.name);
        if (name.toLower().contains(q))
            results.push_back(
                {SearchResultType::brand, brand, std::nullopt, searchRelevance(name, query), std::nullopt});
    }
    for (const SearchableControl& control : in.controls) {
        const QString name = QString::fromStdString(control.displayName);
        if (!name.toLower().contains(q))
            continue;
        codes::Control hit;
        // The hit is a stand-alone record built from the catalogue, not a row read from the
        // database. The id -1 marks that, so whoever opens it has to go by name and brand.
        hit.id = -1;
        hit.brandId = control.brandId;
        hit.name = control.displayName;
        hit.inheritBrandLogo = true;
        hit.isCustom = false;
        hit.machineType = cnc::MachineKind::lathe;
        results.push_back({SearchResultType::control, hit, subtitle(control.brandName),
                           searchRelevance(name, query), control.brandName});
    }
    for (const CodeSearchIndex::Hit& hit : in.index.match(q, language)) {
        const GlobalCodeEntry& entry = in.index.entries()[hit.entry];
        results.push_back(
            {SearchResultType::code, entry.code, subtitle(entry.brandName), hit.score, entry.brandName});
    }
    // Stability matters for equal scores: brands stay ahead of controls and controls ahead of
    // codes, each in their incoming order.
    std::stable_sort(results.begin(), results.end(),
                     [](const SearchResult& a, const SearchResult& b) { return a.score > b.score; });
    return results;
}

std::optional<nlohmann::ordered_json> searchEvent(const QString& query,
                                                  const std::vector<SearchResult>& results,
                                                  const std::optional<std::string>& selectedBrand)
{
    const QString trimmed = query.trimmed();
    // A single character reports nothing; " g5 " counts as two and is reported as "G5".
    if (trimmed.size() < 2)
        return std::nullopt;
    // Brand and control hits do not count, so a query that finds just a brand is reported as
    // code_not_found.
    const auto codeHits = std::count_if(results.begin(), results.end(), [](const SearchResult& r) {
        return r.type == SearchResultType::code;
    });
    const std::string upper = trimmed.toUpper().toStdString();
    nlohmann::ordered_json event;
    if (codeHits > 0) {
        event["action"] = "code_searched";
        event["query"] = upper;
        event["results_count"] = static_cast<std::int64_t>(codeHits);
        event["found"] = true;
    } else {
        event["action"] = "code_not_found";
        event["query"] = upper;
        if (selectedBrand)
            event["brand"] = *selectedBrand;
    }
    return event;
}

nlohmann::ordered_json controlSelectedEvent(const std::string& brand, const std::string& control)
{
    nlohmann::ordered_json event;
    event["action"] = "control_selected";
    event["brand"] = brand;
    event["control"] = control;
    return event;
}

GlobalCodeSearch::GlobalCodeSearch(codes::CodesDatabase& database, EventSink events, ListedControls listed)
    : m_db(database), m_events(std::move(events)), m_listed(std::move(listed))
{
}

void GlobalCodeSearch::noteUserCodesRevision(std::uint64_t revision)
{
    if (revision == m_userCodesRevision)
        return;
    m_userCodesRevision = revision;
    // The next search rebuilds the index with the new user codes. References returned earlier by
    // index() are invalid after this.
    m_index.reset();
}

const CodeSearchIndex& GlobalCodeSearch::index(const std::vector<codes::Brand>& brands)
{
    // Built on first use, since this reads the codes of all brands and may seed some. Once built,
    // the same index is returned whatever brands are passed, until it is dropped.
    if (!m_index)
        m_index = std::make_unique<CodeSearchIndex>(buildGlobalCodeIndex(m_db, brands, m_listed));
    return *m_index;
}

std::vector<SearchResult> GlobalCodeSearch::search(const QString& query, const std::string& language,
                                                   const std::vector<codes::Brand>& brands,
                                                   const std::optional<std::string>& selectedBrand)
{
    if (query.isEmpty())
        return {};
    std::vector<std::string> names;
    for (const codes::Brand& brand : brands)
        names.push_back(brand.name);
    // The control list is rebuilt when the brand names or their order change, and kept between
    // keystrokes otherwise.
    if (names != m_controlsOf) {
        m_controls = catalogueControlsForSearch(brands);
        m_controlsOf = std::move(names);
    }
    const SearchInputs inputs{brands, m_controls, index(brands), [](const std::string& brandUpper) {
                                  return core::tr(
                                             QStringLiteral("ui.so_brandPrefix"),
                                             {{QStringLiteral("brand"), QString::fromStdString(brandUpper)}})
                                      .toStdString();
                              }};
    auto results = globalSearch(query, language, inputs);
    // Reported after the search because the event depends on the hits; searchEvent may still
    // decide that there is nothing to report.
    if (m_events)
        if (auto event = searchEvent(query, results, selectedBrand))
            m_events(*event);
    return results;
}

void GlobalCodeSearch::trackControlSelected(const std::string& brand, const std::string& control)
{
    if (m_events)
        m_events(controlSelectedEvent(brand, control));
}

CodeSearchState::CodeSearchState(Runner runner) : m_runner(std::move(runner)) {}

// Answers that arrive after this see the flag, or find it gone, and return without touching the
// object.
CodeSearchState::~CodeSearchState() { *m_alive = false; }

void CodeSearchState::setText(const QString& text)
{
    m_text = text;
    if (text.isEmpty()) {
        // A search still under way must not fill the emptied list when it ends.
        ++m_generation;
        m_results.clear();
        m_searching = false;
        if (onChanged)
            onChanged();
        return;
    }
    // Each text gets its own number. Typing "g" and then "g5" starts searches 1 and 2; if the
    // answer to 1 comes late it no longer equals m_generation and is dropped, so old hits cannot
    // replace newer ones.
    const int generation = ++m_generation;
    // The previous hits stay in place while the new search runs, so listeners have to look at the
    // searching flag to tell them apart.
    m_searching = true;
    if (onChanged)
        onChanged();
    std::weak_ptr<bool> alive = m_alive;
    m_runner(text, [this, alive, generation](std::vector<SearchResult> hits) {
        const auto flag = alive.lock();
        // The flag is tested before m_generation, because reading a member of a destroyed object
        // would be invalid. Nothing here locks, so the runner has to deliver its answer on the
        // thread that uses and destroys this object.
        if (!flag || !*flag || generation != m_generation)
            return;
        m_results = std::move(hits);
        m_searching = false;
        if (onChanged)
            onChanged();
    });
}

void CodeSearchState::clear()
{
    // As with an empty text in setText, raising the number makes a running search's answer stale,
    // so it cannot refill the cleared list.
    ++m_generation;
    m_text.clear();
    m_results.clear();
    m_searching = false;
    if (onChanged)
        onChanged();
}

}  // namespace dorvilex::reference
