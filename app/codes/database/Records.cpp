#include "app/codes/database/Records.h"

#include <utility>

namespace dorvilex::codes {
namespace {

using core::Result;

// A boolean column is true only when it holds exactly the integer 1.
bool readBool(const RowMap& row, const char* column)
{
    auto it = row.find(column);
    return it != row.end() && it->is_number_integer() && it->get<std::int64_t>() == 1;
}

std::optional<std::int64_t> readOptionalInt(const RowMap& row, const char* column)
{
    auto it = row.find(column);
    if (it == row.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<std::int64_t>();
}

std::optional<std::string> readOptionalText(const RowMap& row, const char* column)
{
    auto it = row.find(column);
    if (it == row.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

bool readRequiredText(const RowMap& row, const char* column, std::string& out, std::string& error)
{
    auto it = row.find(column);
    if (it == row.end() || !it->is_string()) {
        error = std::string("type error: column ") + column + " is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool readRequiredInt(const RowMap& row, const char* column, std::int64_t& out, std::string& error)
{
    auto it = row.find(column);
    if (it == row.end() || !it->is_number_integer()) {
        error = std::string("type error: column ") + column + " is not an integer";
        return false;
    }
    out = it->get<std::int64_t>();
    return true;
}

RowMap optionalValue(const std::optional<std::string>& text)
{
    return text ? RowMap(*text) : RowMap(nullptr);
}

RowMap optionalValue(const std::optional<std::int64_t>& number)
{
    return number ? RowMap(*number) : RowMap(nullptr);
}

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

const std::array<CodeTextColumn, 49>& codeTextColumns()
{
    static const std::array<CodeTextColumn, 49> columns{{
        {"created_at", &Code::createdAt},
        {"description_es", &Code::descriptionEs},
        {"description_de", &Code::descriptionDe},
        {"description_fr", &Code::descriptionFr},
        {"description_ru", &Code::descriptionRu},
        {"description_zh", &Code::descriptionZh},
        {"usage_it", &Code::usageIt},
        {"usage_en", &Code::usageEn},
        {"usage_es", &Code::usageEs},
        {"usage_de", &Code::usageDe},
        {"usage_fr", &Code::usageFr},
        {"usage_ru", &Code::usageRu},
        {"usage_zh", &Code::usageZh},
        {"example_it", &Code::exampleIt},
        {"example_en", &Code::exampleEn},
        {"example_es", &Code::exampleEs},
        {"example_de", &Code::exampleDe},
        {"example_fr", &Code::exampleFr},
        {"example_ru", &Code::exampleRu},
        {"example_zh", &Code::exampleZh},
        {"notes_it", &Code::notesIt},
        {"notes_en", &Code::notesEn},
        {"notes_es", &Code::notesEs},
        {"notes_de", &Code::notesDe},
        {"notes_fr", &Code::notesFr},
        {"notes_ru", &Code::notesRu},
        {"notes_zh", &Code::notesZh},
        {"title_override_it", &Code::titleOverrideIt},
        {"title_override_en", &Code::titleOverrideEn},
        {"title_override_es", &Code::titleOverrideEs},
        {"title_override_de", &Code::titleOverrideDe},
        {"title_override_fr", &Code::titleOverrideFr},
        {"title_override_ru", &Code::titleOverrideRu},
        {"title_override_zh", &Code::titleOverrideZh},
        {"description_hi", &Code::descriptionHi},
        {"usage_hi", &Code::usageHi},
        {"example_hi", &Code::exampleHi},
        {"notes_hi", &Code::notesHi},
        {"title_override_hi", &Code::titleOverrideHi},
        {"description_ar", &Code::descriptionAr},
        {"usage_ar", &Code::usageAr},
        {"example_ar", &Code::exampleAr},
        {"notes_ar", &Code::notesAr},
        {"title_override_ar", &Code::titleOverrideAr},
        {"description_pt", &Code::descriptionPt},
        {"usage_pt", &Code::usagePt},
        {"example_pt", &Code::examplePt},
        {"notes_pt", &Code::notesPt},
        {"title_override_pt", &Code::titleOverridePt},
    }};
    return columns;
}

const char* machineTypeName(cnc::MachineKind type)
{
    switch (type) {
    case cnc::MachineKind::lathe:
        break;
    case cnc::MachineKind::mill:
        return "fresatrice";
    case cnc::MachineKind::printer:
        return "stampante";
    }
    return "tornio";
}

cnc::MachineKind machineTypeFromName(const std::string& name)
{
    if (name == "fresatrice")
        return cnc::MachineKind::mill;
    if (name == "stampante")
        return cnc::MachineKind::printer;
    return cnc::MachineKind::lathe;
}

Result<Brand> Brand::fromMap(const RowMap& row)
{
    Brand brand;
    std::string error;
    if (!readRequiredText(row, "name", brand.name, error))
        return Result<Brand>::failure(error);
    brand.id = readOptionalInt(row, "id");
    brand.logoPath = readOptionalText(row, "logo_path");
    brand.isDefault = readBool(row, "is_default");
    brand.createdAt = readOptionalText(row, "created_at");
    return brand;
}

RowMap Brand::toMap() const
{
    RowMap map = RowMap::object();
    map["id"] = optionalValue(id);
    map["name"] = name;
    map["logo_path"] = optionalValue(logoPath);
    map["is_default"] = isDefault ? 1 : 0;
    map["created_at"] = optionalValue(createdAt);
    return map;
}

Result<Control> Control::fromMap(const RowMap& row)
{
    Control control;
    std::string error;
    if (!readRequiredInt(row, "brand_id", control.brandId, error)
        || !readRequiredText(row, "name", control.name, error))
        return Result<Control>::failure(error);
    control.id = readOptionalInt(row, "id");
    control.logoPath = readOptionalText(row, "logo_path");
    control.inheritBrandLogo = readBool(row, "inherit_brand_logo");
    control.isCustom = readBool(row, "is_custom");
    control.machineType = machineTypeFromName(readOptionalText(row, "machine_type").value_or(""));
    control.basedOn = readOptionalText(row, "based_on");
    control.createdAt = readOptionalText(row, "created_at");
    return control;
}

RowMap Control::toMap() const
{
    RowMap map = RowMap::object();
    map["id"] = optionalValue(id);
    map["brand_id"] = brandId;
    map["name"] = name;
    map["logo_path"] = optionalValue(logoPath);
    map["inherit_brand_logo"] = inheritBrandLogo ? 1 : 0;
    map["is_custom"] = isCustom ? 1 : 0;
    map["machine_type"] = machineTypeName(machineType);
    map["based_on"] = optionalValue(basedOn);
    map["created_at"] = optionalValue(createdAt);
    return map;
}

std::string Control::toString() const
{
    auto orNull = [](const auto& value) -> std::string {
        if (!value)
            return "null";
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, std::string>)
            return *value;
        else
            return std::to_string(*value);
    };
    return "Control{id: " + orNull(id) + ", brandId: " + std::to_string(brandId) + ", name: " + name
           + ", logoPath: " + orNull(logoPath) + ", inheritBrandLogo: " + boolText(inheritBrandLogo)
           + ", isCustom: " + boolText(isCustom) + ", machineType: " + machineTypeName(machineType)
           + ", createdAt: " + orNull(createdAt) + "}";
}

Result<Code> Code::fromMap(const RowMap& row)
{
    Code code;
    std::string error;
    if (!readRequiredInt(row, "control_id", code.controlId, error)
        || !readRequiredText(row, "type", code.type, error)
        || !readRequiredText(row, "code", code.code, error)
        || !readRequiredText(row, "description_it", code.descriptionIt, error)
        || !readRequiredText(row, "description_en", code.descriptionEn, error))
        return Result<Code>::failure(error);
    code.id = readOptionalInt(row, "id");
    for (const CodeTextColumn& column : codeTextColumns())
        code.*column.member = readOptionalText(row, column.column);
    return code;
}

RowMap Code::toMap() const
{
    RowMap map = RowMap::object();
    map["id"] = optionalValue(id);
    map["control_id"] = controlId;
    map["type"] = type;
    map["code"] = code;
    map["description_it"] = descriptionIt;
    map["description_en"] = descriptionEn;
    for (const CodeTextColumn& column : codeTextColumns())
        map[column.column] = optionalValue(this->*column.member);
    return map;
}

const std::array<const char*, 55>& codeColumnNames()
{
    static const std::array<const char*, 55> names = [] {
        std::array<const char*, 55> out{};
        const char* head[] = {"id", "control_id", "type", "code", "description_it", "description_en"};
        std::size_t i = 0;
        for (const char* name : head)
            out[i++] = name;
        for (const CodeTextColumn& column : codeTextColumns())
            out[i++] = column.column;
        return out;
    }();
    return names;
}

}  // namespace dorvilex::codes
