/*
 * Holds six work offsets in a fixed array, slot i carrying code 54 + i, and exchanges them with
 * JSON. The constructor alone sets names and numbers; loading overlays coordinates and the active
 * slot. Every change of the active slot goes through a range check or a match, so m_activeIndex
 * stays a valid array index.
 */
#include "app/lathe/machine/WorkOffsetTable.h"

#include "app/cnc/store/RecordList.h"

namespace dorvilex::lathe {

nlohmann::ordered_json WorkOffset::toJson() const
{
    nlohmann::ordered_json j;
    j["name"] = name;
    j["code"] = number;
    j["x"] = offset.x;
    j["y"] = offset.y;
    j["z"] = offset.z;
    return j;
}

WorkOffsetTable::WorkOffsetTable()
{
    for (int i = 0; i < kCount; ++i) {
        auto& o = m_offsets[static_cast<std::size_t>(i)];
        o.number = 54 + i;
        o.name = "G" + std::to_string(o.number);
    }
}

void WorkOffsetTable::setActiveIndex(int index)
{
    if (index >= 0 && index < kCount)
        m_activeIndex = index;
}

void WorkOffsetTable::selectByNumber(int number)
{
    // A number that matches no slot, such as 60, leaves the active one as it was.
    for (int i = 0; i < kCount; ++i) {
        if (m_offsets[static_cast<std::size_t>(i)].number == number) {
            m_activeIndex = i;
            return;
        }
    }
}

void WorkOffsetTable::setOffsetAt(int index, const Point3& offset)
{
    if (index >= 0 && index < kCount)
        m_offsets[static_cast<std::size_t>(index)].offset = offset;
}

nlohmann::ordered_json WorkOffsetTable::toJson() const
{
    nlohmann::ordered_json j;
    j["offsets"] = cnc::json::recordList(m_offsets);
    j["activeIndex"] = m_activeIndex;
    return j;
}

void WorkOffsetTable::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return;
    if (auto it = json.find("offsets"); it != json.end() && it->is_array()) {
        // Entries are matched by position; their "name" and "code" are not read. A seventh entry
        // is ignored, and a short list leaves the later slots alone.
        for (std::size_t i = 0; i < it->size() && i < static_cast<std::size_t>(kCount); ++i) {
            const auto& e = (*it)[i];
            if (!e.is_object())
                continue;
            auto& p = m_offsets[i].offset;
            if (e.contains("x") && e["x"].is_number())
                p.x = e["x"].get<double>();
            if (e.contains("y") && e["y"].is_number())
                p.y = e["y"].get<double>();
            if (e.contains("z") && e["z"].is_number())
                p.z = e["z"].get<double>();
        }
    }
    // An index of 6 is an integer but fails the range check, so the previous slot stays active.
    if (auto it = json.find("activeIndex"); it != json.end() && it->is_number_integer())
        setActiveIndex(it->get<int>());
}

}  // namespace dorvilex::lathe
