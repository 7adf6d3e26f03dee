#pragma once

#include "app/codes/database/Records.h"
#include "app/codes/database/SeedTableSource.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dorvilex::codes::seed {

// The languages of a seed text, in the order of a row's texts.
inline constexpr std::size_t languageCount = 10;
inline constexpr const char* languages[languageCount]
    = {"it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"};
// The text fields of a row, each in the ten languages.
enum class SeedField : std::size_t { description, usage, example, notes, title };
inline constexpr std::size_t fieldCount = 5;

// One row of a built-in code table as the build-time converter writes it:
// nullptr is a NULL column, "" an empty text.
struct SeedRow {
    const char* type;
    const char* code;
    const char* text[fieldCount * languageCount];

    const char* field(SeedField f, std::size_t language) const
    {
        return text[static_cast<std::size_t>(f) * languageCount + language];
    }
};

struct SeedRowTable {
    const char* name;
    const SeedRow* rows;
    std::size_t count;

    std::span<const SeedRow> span() const { return {rows, count}; }
};

struct SeedTableBinding {
    SeedTable table;
    const SeedRowTable* rows;
};

struct HaasTableBinding {
    HaasTable table;
    const SeedRowTable* rows;
};

struct ControlSeed {
    const char* name;
    cnc::MachineKind machineType;
};

struct ControlSeedList {
    const char* brandKey;
    const ControlSeed* controls;
    std::size_t count;
};

// The generated tables, sorted by name.
std::span<const SeedRowTable* const> allTables();
// Which tables answer which SeedTable, in data-file order.
std::span<const SeedTableBinding> seedTableBindings();
std::span<const HaasTableBinding> haasTableBindings();
std::span<const ControlSeedList> controlSeedLists();

// A table by the name of its data file ("heidenhain_t" for data/heidenhain/t.json).
const SeedRowTable* findTable(std::string_view name);

// Fresh records of a table for one control.
Code buildCode(const SeedRow& row, std::int64_t controlId);
std::vector<Code> buildCodes(const SeedRowTable& table, std::int64_t controlId);

// The source that answers the seeders from the generated tables.
class BuiltInSeedTables : public SeedTableSource {
public:
    std::optional<std::vector<Code>> codes(SeedTable table, std::int64_t controlId,
                                           const std::string& controlName) const override;
    std::optional<std::vector<Control>> controlTemplates(const std::string& brandKey,
                                                         std::int64_t brandId) const override;
    std::optional<Code> heidenhainMCode(std::int64_t controlId, int number,
                                        const std::string& englishName) const override;
    std::optional<std::vector<CodeTextMap>> haasCodeMaps(HaasTable table) const override;
};

// Registers the built-in tables with the seeders; once per process, before the
// first seeding. Calling it again does nothing.
void registerBuiltInSeedTables();

}  // namespace dorvilex::codes::seed
