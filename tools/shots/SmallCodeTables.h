#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/SeedTableSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::tools {

// A few codes per table, G0 to G2: enough for the screens that list codes to
// have something to show, without seeding the full tables for a picture.
class SmallCodeTables : public codes::SeedTableSource {
public:
    std::optional<std::vector<codes::Code>> codes(codes::SeedTable, std::int64_t controlId,
                                                  const std::string&) const override
    {
        std::vector<codes::Code> out;
        for (int i = 0; i < 3; ++i) {
            codes::Code code;
            code.controlId = controlId;
            code.type = "G";
            code.code = "G" + std::to_string(i);
            code.descriptionIt = code.descriptionEn = "G" + std::to_string(i);
            out.push_back(code);
        }
        return out;
    }
};

}  // namespace dorvilex::tools
