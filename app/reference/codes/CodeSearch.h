#pragma once

#include "app/codes/database/Records.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dorvilex::codes {
class CodesDatabase;
}

namespace dorvilex::reference {

// Relevance of a text for a query, both compared in lower case: equal 1.0,
// starts with 0.9, a blank-separated word equal 0.8, contains 0.5 + 0.3 x
// query length / text length, otherwise 0.1.
double searchRelevance(const QString& text, const QString& query);

enum class SearchResultType { brand, control, code };

struct SearchResult {
    SearchResultType type = SearchResultType::code;
    std::variant<codes::Brand, codes::Control, codes::Code> data;
    std::optional<std::string> subtitle;
    double score = 0.0;
    std::optional<std::string> brandName;
};

// A code of the global index with the name of its brand.
struct GlobalCodeEntry {
    codes::Code code;
    std::string brandName;
};

// The built-in codes of a brand for the search, by its name: each list merged,
// a code dropped when one of the same type and the same text ignoring case is
// already there. Unknown brands have none.
// The user's own codes of the brand's controls follow the built-in ones, under
// the same rule.
std::vector<codes::Code> brandCodesForSearch(codes::CodesDatabase& database, const std::string& brandName,
                                             const std::vector<codes::Code>& userCodes = {});
// The controls a brand lists, for the user's codes stored under them.
using ListedControls = std::function<std::vector<codes::Control>(const codes::Brand& brand)>;
std::vector<GlobalCodeEntry> buildGlobalCodeIndex(codes::CodesDatabase& database,
                                                  const std::vector<codes::Brand>& brands,
                                                  const ListedControls& listed = {});

// The code index with the lower-cased texts a query is matched against,
// computed once: the code text and, per language, the description and usage
// with their fallbacks. A keystroke then only compares.
class CodeSearchIndex {
public:
    explicit CodeSearchIndex(std::vector<GlobalCodeEntry> entries);
    const std::vector<GlobalCodeEntry>& entries() const { return m_entries; }

    struct Hit {
        std::size_t entry;
        double score;
    };
    // Entries whose code text, description or usage in the language contains
    // the lower-cased query, with their scores.
    std::vector<Hit> match(const QString& lowerQuery, const std::string& language) const;

private:
    struct Texts {
        QString code;
        std::array<QString, 10> description;
        std::array<QString, 10> usage;
    };
    std::vector<GlobalCodeEntry> m_entries;
    std::vector<Texts> m_texts;
};

// The searchable controls of the catalogue: a display name and its brand's name.
struct SearchableControl {
    std::string displayName;
    std::string brandName;
    std::int64_t brandId = 0;
};
std::vector<SearchableControl> catalogueControlsForSearch(const std::vector<codes::Brand>& brands);

struct SearchInputs {
    const std::vector<codes::Brand>& brands;
    const std::vector<SearchableControl>& controls;
    const CodeSearchIndex& index;
    // The subtitle of control and code hits for a brand name in upper case.
    std::function<std::string(const std::string& brandUpper)> brandSubtitle;
};

// Brands, then controls, then codes whose texts contain the query (not
// trimmed), sorted by score, highest first. An empty query finds nothing.
std::vector<SearchResult> globalSearch(const QString& query, const std::string& language,
                                       const SearchInputs& inputs);

// The analytics event of a search: for a trimmed query of 2 characters or
// more, "code_searched" with the code hits or "code_not_found"; else none.
std::optional<nlohmann::ordered_json> searchEvent(const QString& query,
                                                  const std::vector<SearchResult>& results,
                                                  const std::optional<std::string>& selectedBrand);
nlohmann::ordered_json controlSelectedEvent(const std::string& brand, const std::string& control);

// The global search of one process: the code index built on the first search
// and kept.
class GlobalCodeSearch {
public:
    using EventSink = std::function<void(const nlohmann::ordered_json& properties)>;
    // `listed`: the controls of each brand, whose user codes the index holds too.
    explicit GlobalCodeSearch(codes::CodesDatabase& database, EventSink events = {},
                              ListedControls listed = {});

    const CodeSearchIndex& index(const std::vector<codes::Brand>& brands);
    bool indexBuilt() const { return m_index != nullptr; }
    // The provider's count of user-code changes: a new value drops the index,
    // so the next search reads the codes again with the user's saves and deletes.
    void noteUserCodesRevision(std::uint64_t revision);
    // "control_selected" of a hit opened.
    void trackControlSelected(const std::string& brand, const std::string& control);
    std::vector<SearchResult> search(const QString& query, const std::string& language,
                                     const std::vector<codes::Brand>& brands,
                                     const std::optional<std::string>& selectedBrand);

private:
    codes::CodesDatabase& m_db;
    EventSink m_events;
    ListedControls m_listed;
    std::unique_ptr<CodeSearchIndex> m_index;
    std::uint64_t m_userCodesRevision = 0;
    std::vector<SearchableControl> m_controls;
    std::vector<std::string> m_controlsOf;  // brand names the controls were listed for
};

// The search screen's state: results of an overtaken search are dropped.
class CodeSearchState {
public:
    // Runs the search for a query and hands its hits to the callback, now or later.
    using Runner = std::function<void(const QString& query, std::function<void(std::vector<SearchResult>)>)>;
    explicit CodeSearchState(Runner runner);
    ~CodeSearchState();
    CodeSearchState(const CodeSearchState&) = delete;
    CodeSearchState& operator=(const CodeSearchState&) = delete;

    void setText(const QString& text);
    // The clear button: field and results emptied; no search runs.
    void clear();

    const QString& text() const { return m_text; }
    const std::vector<SearchResult>& results() const { return m_results; }
    bool searching() const { return m_searching; }
    int generation() const { return m_generation; }
    // Screen gone: later answers are dropped.
    void close() { *m_alive = false; }

    std::function<void()> onChanged;

private:
    Runner m_runner;
    QString m_text;
    std::vector<SearchResult> m_results;
    bool m_searching = false;
    int m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::reference
