#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace dorvilex::codes {

// A row of the codes database keyed by column name, in column order. A row read
// from the database and a map built for an insert have the same shape; absent
// values are JSON null.
using RowMap = nlohmann::ordered_json;

// A control's machine in column machine_type, stored by name: "tornio" (the
// column's default), "fresatrice" or "stampante".
const char* machineTypeName(cnc::MachineKind type);
// Only an exact stored name is its machine; anything else, an absent value
// included, reads as a lathe.
cnc::MachineKind machineTypeFromName(const std::string& name);

// A controller maker, built in or added by the user (table brands).
struct Brand {
    std::optional<std::int64_t> id;
    std::string name;
    std::optional<std::string> logoPath;
    bool isDefault = false;
    std::optional<std::string> createdAt;

    // Rejects a row whose name is missing or not a text.
    static core::Result<Brand> fromMap(const RowMap& row);
    // The five keys id, name, logo_path, is_default, created_at.
    RowMap toMap() const;
};

// One controller model of a brand (table controls).
struct Control {
    std::optional<std::int64_t> id;
    std::int64_t brandId = 0;
    std::string name;
    std::optional<std::string> logoPath;
    bool inheritBrandLogo = false;
    bool isCustom = false;
    cnc::MachineKind machineType = cnc::MachineKind::lathe;
    std::optional<std::string> basedOn;
    std::optional<std::string> createdAt;

    // Rejects a row whose brand_id or name is missing or of another type.
    static core::Result<Control> fromMap(const RowMap& row);
    // The nine keys id, brand_id, name, logo_path, inherit_brand_logo, is_custom,
    // machine_type, based_on, created_at.
    RowMap toMap() const;
    // "Control{id: 1, brandId: 2, name: …}" with absent values as "null".
    std::string toString() const;
};

// One G, M or auxiliary code of a control (table codes): its name, usage,
// example, notes and title override in ten languages.
struct Code {
    using Text = std::optional<std::string>;

    std::optional<std::int64_t> id;
    std::int64_t controlId = 0;
    std::string type;  // "G", "M", "T", "S", "F", "H", "D" or "CYCLE"
    std::string code;  // as written in a program: "G0", "M5"
    std::string descriptionIt;
    std::string descriptionEn;
    Text createdAt;
    Text descriptionEs, descriptionDe, descriptionFr, descriptionRu, descriptionZh;
    Text usageIt, usageEn, usageEs, usageDe, usageFr, usageRu, usageZh;
    Text exampleIt, exampleEn, exampleEs, exampleDe, exampleFr, exampleRu, exampleZh;
    Text notesIt, notesEn, notesEs, notesDe, notesFr, notesRu, notesZh;
    Text titleOverrideIt, titleOverrideEn, titleOverrideEs, titleOverrideDe, titleOverrideFr, titleOverrideRu,
        titleOverrideZh;
    Text descriptionHi, usageHi, exampleHi, notesHi, titleOverrideHi;
    Text descriptionAr, usageAr, exampleAr, notesAr, titleOverrideAr;
    Text descriptionPt, usagePt, examplePt, notesPt, titleOverridePt;

    // Rejects a row lacking control_id, type, code, description_it or
    // description_en (an empty text is accepted).
    static core::Result<Code> fromMap(const RowMap& row);
    // All 55 columns in field order, id included as null when absent.
    RowMap toMap() const;
};

// The optional texts of a code, created_at first, in column order (49 of the 55).
struct CodeTextColumn {
    const char* column;
    Code::Text Code::*member;
};
const std::array<CodeTextColumn, 49>& codeTextColumns();

// The 55 column names of table codes in the order of Code::toMap.
const std::array<const char*, 55>& codeColumnNames();

}  // namespace dorvilex::codes
