#pragma once

#include <nlohmann/json.hpp>

namespace dorvilex::cnc::json {

// A saved list of records (tools, work offsets, axes): each record in its
// own toJson form, in the list's order.
template <typename Records>
nlohmann::ordered_json recordList(const Records& records)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& record : records)
        list.push_back(record.toJson());
    return list;
}

}  // namespace dorvilex::cnc::json
