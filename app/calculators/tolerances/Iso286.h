#pragma once

#include "app/core/base/Result.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dorvilex::calculators {

// Why a tolerance lookup gave no limits; the screens say it in words.
enum class ToleranceMiss {
    outsideRange,  // the size lies outside the standard's table (ISO 286: 0 < d <= 500 mm)
    notInStandard,  // the standard defines no such class at this size
};

// Limits of one ISO 286 tolerance class at one size, millimetres.
struct ToleranceResult {
    double nominal = 0;
    QString designation;  // "25H7", "12.5H7": the size as given (at most 3 decimals), letter, grade
    double upper = 0;
    double lower = 0;
    double max = 0;
    double min = 0;
    double total = 0;

    std::string toString() const;
};

using ToleranceOutcome = core::Result<ToleranceResult, ToleranceMiss>;

// The ISO 286-2 limit deviations, looked up in the two tables that ship as
// assets ("data/iso_286_holes.json", "data/iso_286_shafts.json"): tolerance
// key ("H7", "js6") -> size column (the range's upper bound in mm) ->
// deviations in micrometres. The tables are checked whole when they load, so a
// lookup never meets a malformed entry.
class ToleranceCalculator {
public:
    // Upper bounds of the size ranges, including the sub-ranges that the
    // fundamental deviations of r to zc and of a to c need.
    static constexpr std::array<int, 25> kBounds
        = {3,   6,   10,  14,  18,  24,  30,  40,  50,  65,  80,  100, 120,
           140, 160, 180, 200, 225, 250, 280, 315, 355, 400, 450, 500};
    static constexpr char kNotInitialized[]
        = "ToleranceCalculator non inizializzato. Chiama initialize() prima.";

    // The process-wide calculator, created on first use.
    static ToleranceCalculator& instance();

    // Reads both tables under `assetRoot` once; later calls return at once.
    // Nothing on success, else why the tables could not be used.
    std::optional<std::string> initialize(const QString& assetRoot);
    // The same from the tables' texts (tests, and initialize itself).
    std::optional<std::string> load(std::string_view holesJson, std::string_view shaftsJson);
    bool isInitialized() const { return m_initialized; }

    // Throws std::logic_error with kNotInitialized before a successful load.
    ToleranceOutcome calculate(bool isShaft, int grade, std::string_view letter, double nominal) const;
    // The same with the grade as written after the letter ("7", "01").
    ToleranceOutcome calculate(bool isShaft, std::string_view grade, std::string_view letter,
                               double nominal) const;

    // The column a size falls in (0 for 3 mm and less), or nothing outside 0 < d <= 500.
    static std::optional<int> columnOf(double nominal);

private:
    struct Cell {
        double upper = 0;
        double lower = 0;
        bool present = false;
    };
    using Row = std::array<Cell, kBounds.size()>;
    using Table = std::unordered_map<std::string, Row>;

    static std::optional<std::string> parseTable(std::string_view text, bool shafts, const char* name,
                                                 Table& out);

    Table m_holes;
    Table m_shafts;
    bool m_initialized = false;
};

}  // namespace dorvilex::calculators
