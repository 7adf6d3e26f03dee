#pragma once

#include "app/lathe/machine/AxisConfig.h"
#include "app/lathe/machine/LatheTypes.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::setup {

struct AxisRow {
    std::string name;
    std::string function;
    bool isPositive = true;
};

struct BarFeedAxis {
    bool present = false;
    std::string name = "A";
    bool positive = true;
};

// The axes dialog's working copy of the machine's axis list: nothing reaches
// the machine before save().
class AxesDraft {
public:
    static constexpr int kMinAxes = 2;
    static constexpr int kMaxAxes = 6;

    static std::vector<AxisRow> defaultRows(int count);
    static AxesDraft load(const LatheState& state);

    // None while the machine has no configured axis and no count was chosen.
    std::optional<int> axisCount() const { return m_count; }
    const std::vector<AxisRow>& rows() const { return m_rows; }
    // The rows the dialog shows: the first axis-count ones.
    std::vector<AxisRow> shownRows() const;

    // False (nothing changes) for the sixth axis on a machine without a
    // sliding headstock; otherwise the rows become the defaults for the count.
    bool chooseAxisCount(int count, MachineType machine);
    void rename(std::size_t row, const std::string& typed);
    void setPositive(std::size_t row, bool positive);

    // Channel 2: the direction of an axis function, the row's own until set.
    bool channel2Positive(const AxisRow& row) const;
    void setChannel2Positive(const std::string& function, bool positive);
    const std::map<std::string, bool>& channel2Directions() const { return m_channel2; }

    static bool isRotary(const AxisRow& row);
    // The key of the row's description text.
    static const char* descriptionKey(const AxisRow& row);
    BarFeedAxis barFeed() const;
    // Changes whenever a name or a direction does, so that the diagram is redrawn.
    std::string diagramKey() const;

    // The axis list to store. An axis keeps the travel limits the machine had
    // for its function; a new function gets ±1000.
    std::vector<AxisConfig> configs(const std::vector<AxisConfig>& before) const;
    // Writes the axis list and the channel-2 directions; the machine saves.
    void save(LatheState& state) const;

private:
    std::optional<int> m_count;
    std::vector<AxisRow> m_rows;
    std::map<std::string, bool> m_channel2;
};

}  // namespace dorvilex::lathe::setup
