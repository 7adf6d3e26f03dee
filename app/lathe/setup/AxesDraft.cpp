#include "app/lathe/setup/AxesDraft.h"

#include "app/lathe/machine/LatheState.h"

#include <algorithm>
#include <cctype>

namespace dorvilex::lathe::setup {

namespace {

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<AxisRow> AxesDraft::defaultRows(int count)
{
    static const AxisRow kDefaults[] = {
        {"X", "radiale", true},
        {"Z", "longitudinale", true},
        {"Y", "verticale", true},
        {"C", "rotazione_mandrino", true},
        {"B", "rotazione_utensile", true},
        {"A", "avanzamento_barra", true},
    };
    std::vector<AxisRow> rows;
    for (int j = 0; j < count; ++j)
        rows.push_back(j < 6 ? kDefaults[j] : AxisRow{"U" + std::to_string(j - 5), "custom", true});
    return rows;
}

AxesDraft AxesDraft::load(const LatheState& state)
{
    AxesDraft draft;
    for (const AxisConfig& a : state.axisConfigs()) {
        draft.m_rows.push_back({a.name, a.function, a.isPositive});
        draft.m_channel2[a.function] = state.isAxisPositive(2, a.function);
    }
    if (!draft.m_rows.empty())
        draft.m_count = static_cast<int>(draft.m_rows.size());
    return draft;
}

std::vector<AxisRow> AxesDraft::shownRows() const
{
    const std::size_t n = m_count ? static_cast<std::size_t>(*m_count) : 0;
    return {m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(std::min(n, m_rows.size()))};
}

bool AxesDraft::chooseAxisCount(int count, MachineType machine)
{
    if (count < kMinAxes || count > kMaxAxes)
        return false;
    const bool slidingHeadstock
        = machine == MachineType::fantinaMobile || machine == MachineType::fantinaMobileSemplice;
    if (count == 6 && !slidingHeadstock)
        return false;
    m_count = count;
    m_rows = defaultRows(count);
    return true;
}

void AxesDraft::rename(std::size_t row, const std::string& typed)
{
    if (row < m_rows.size())
        m_rows[row].name = upper(typed);
}

void AxesDraft::setPositive(std::size_t row, bool positive)
{
    if (row < m_rows.size())
        m_rows[row].isPositive = positive;
}

bool AxesDraft::channel2Positive(const AxisRow& row) const
{
    const auto it = m_channel2.find(row.function);
    return it != m_channel2.end() ? it->second : row.isPositive;
}

void AxesDraft::setChannel2Positive(const std::string& function, bool positive)
{
    m_channel2[function] = positive;
}

bool AxesDraft::isRotary(const AxisRow& row)
{
    const std::string name = upper(row.name);
    return name == "B" || name == "C";
}

const char* AxesDraft::descriptionKey(const AxisRow& row)
{
    if (!isRotary(row))
        return "lathe.axesConfig_linear_single";
    if (row.function == "rotazione_utensile")
        return "lathe.axesConfig_liveTools";
    const std::string name = upper(row.name);
    if (name == "C")
        return "lathe.axesConfig_spindle";
    if (name == "B")
        return "lathe.axesConfig_turret";
    return "lathe.axesConfig_rotary_single";
}

BarFeedAxis AxesDraft::barFeed() const
{
    for (const AxisRow& row : m_rows)
        if (row.function == "avanzamento_barra" || upper(row.name) == "A")
            return {true, row.name, row.isPositive};
    return {};
}

std::string AxesDraft::diagramKey() const
{
    std::string key = "axes_";
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        if (k)
            key += '_';
        key += m_rows[k].name + "_" + (m_rows[k].isPositive ? "true" : "false");
    }
    return key;
}

std::vector<AxisConfig> AxesDraft::configs(const std::vector<AxisConfig>& before) const
{
    std::vector<AxisConfig> out;
    out.reserve(m_rows.size());
    for (const AxisRow& row : m_rows) {
        AxisConfig a;
        a.name = row.name;
        a.function = row.function;
        a.isPositive = row.isPositive;
        const auto same = std::find_if(before.begin(), before.end(),
                                       [&](const AxisConfig& b) { return b.function == row.function; });
        if (same != before.end()) {
            a.minLimit = same->minLimit;
            a.maxLimit = same->maxLimit;
        }
        out.push_back(std::move(a));
    }
    return out;
}

void AxesDraft::save(LatheState& state) const
{
    state.config.setAxisConfigs(configs(state.axisConfigs()));
    // Setting channel 2's directions also schedules the machine's save.
    state.config.setAxisSigns(2, m_channel2);
}

}  // namespace dorvilex::lathe::setup
