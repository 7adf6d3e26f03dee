#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lathe/machine/LatheTypes.h"

namespace dorvilex::lathe {

struct WorkOffset {
    std::string name;  // "G54".."G59"
    int number = 54;
    Point3 offset;

    nlohmann::ordered_json toJson() const;
};

// G54..G59 of one channel; G54 active at start.
class WorkOffsetTable {
public:
    static constexpr int kCount = 6;

    WorkOffsetTable();

    const std::array<WorkOffset, kCount>& offsets() const { return m_offsets; }
    int activeIndex() const { return m_activeIndex; }
    const WorkOffset& active() const { return m_offsets[static_cast<std::size_t>(m_activeIndex)]; }

    void setActiveIndex(int index);
    void selectByNumber(int number);
    void setOffsetAt(int index, const Point3& offset);

    nlohmann::ordered_json toJson() const;
    // Reads the form of toJson; entries or keys that are missing stay as they are.
    void fromJson(const nlohmann::ordered_json& json);

private:
    std::array<WorkOffset, kCount> m_offsets;
    int m_activeIndex = 0;
};

}  // namespace dorvilex::lathe
