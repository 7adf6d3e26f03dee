/*
 * Turns a stored tool into editable text and the text back into a checked record. Opening formats
 * the numbers with fixed decimals, typing goes through a filter chosen per field, and building
 * parses the texts with fallbacks, zeroes what the type does not use and refuses sizes out of
 * range. The form holds text throughout, so a half-typed number matters only on save. The lookups
 * by type decide both what the form shows and part of what is stored.
 */
#include "app/milling/setup/MillingToolDraft.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "app/core/base/BlankText.h"
#include "app/core/base/NumberText.h"

namespace dorvilex::milling::setup {

namespace {

// Zero and negative values become an empty text, so an unset optional size shows as a blank field.
// build() reads that blank back as 0, which closes the round trip.
std::string ifPositive(double value, int decimals)
{
    return value > 0.0 ? core::formatFixed(value, decimals) : std::string();
}

}  // namespace

FieldChars charsOf(ToolField field)
{
    switch (field) {
    case ToolField::description:
        return FieldChars::any;
    case ToolField::flutes:
        return FieldChars::digits;
    case ToolField::offsetZ:
    case ToolField::offsetRadius:
        return FieldChars::signedDecimal;
    default:
        return FieldChars::decimal;
    }
}

// build() uses this result too: a type without the flute length or segment radius field stores 0
// for it, so a change here also changes saved tools.
ToolTypeFields fieldsFor(MillingToolType type)
{
    switch (type) {
    case MillingToolType::faceMill:
    case MillingToolType::boring:
        return {};
    case MillingToolType::ballEndMill:
        return {true, nullptr, "fresa.tt_ballRadius", false};
    case MillingToolType::chamferMill:
        return {true, "fresa.tt_chamferAngle", nullptr, false};
    case MillingToolType::drillBit:
        return {true, "fresa.tt_tipAngle", nullptr, false};
    case MillingToolType::parabolicMill:
        return {true, nullptr, "fresa.tt_tipRadius", true};
    default:
        return {true, nullptr, nullptr, false};
    }
}

std::string typeLabelKey(MillingToolType type) { return "fresa.mt_" + std::string(valueName(type)); }

std::optional<std::string> defaultToolNameKey(const MillingTool& tool)
{
    // The names defaultMillingTools() gives, as stored in the tool files.
    static const std::tuple<const char*, MillingToolType, const char*> defaults[] = {
        {"Spianare D50", MillingToolType::faceMill, "fresa.dt_faceMillD50"},
        {"Candela D12", MillingToolType::endMill, "fresa.dt_endMillD12"},
        {"Sferica D10", MillingToolType::ballEndMill, "fresa.dt_ballMillD10"},
    };
    // Name and type must both match. A "Candela D12" changed to a drill gets no key and shows its
    // stored name.
    for (const auto& [name, type, key] : defaults)
        if (tool.description == name && tool.type == type)
            return std::string(key);
    return std::nullopt;
}

std::string toolTag(int number)
{
    // The sign is split off before padding so that the zero lands after it: -5 becomes "5", then
    // "05", then "T-05".
    std::string digits = std::to_string(number < 0 ? -number : number);
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return (number < 0 ? "T-" : "T") + digits;
}

MillingToolDraft MillingToolDraft::open(int number, const MillingTool* tool)
{
    MillingToolDraft d;
    d.number = number;
    if (!tool)
        return d;
    d.existing = true;
    d.type = tool->type;
    d.description = tool->description;
    // build() later sees only these rounded texts, so a stored 16.04 opens as "16.0" and is 16
    // after the next save.
    d.diameter = core::formatFixed(tool->diameter, 1);
    d.length = core::formatFixed(tool->length, 1);
    d.offsetZ = core::formatFixed(tool->offsetZ, 3);
    d.offsetRadius = core::formatFixed(tool->offsetRadius, 3);
    d.flutes = std::to_string(tool->flutes);
    // On a parabolic mill a zero corner shows blank; other types show "0.00".
    d.cornerRadius = tool->type == MillingToolType::parabolicMill ? ifPositive(tool->cornerRadius, 2)
                                                                  : core::formatFixed(tool->cornerRadius, 2);
    d.tipAngle = ifPositive(tool->tipAngle, 0);
    d.fluteLength = ifPositive(tool->fluteLength, 1);
    d.shankDiameter = ifPositive(tool->shankDiameter, 1);
    d.segmentRadius = ifPositive(tool->segmentRadius, 1);
    return d;
}

std::string& MillingToolDraft::text(ToolField field)
{
    // Casting const away is allowed here because this overload is only reached through a non-const
    // draft.
    return const_cast<std::string&>(static_cast<const MillingToolDraft&>(*this).text(field));
}

const std::string& MillingToolDraft::text(ToolField field) const
{
    // In the order of ToolField; a value past the end reads the last field.
    static constexpr std::string MillingToolDraft::*texts[] = {
        &MillingToolDraft::description,   &MillingToolDraft::diameter,      &MillingToolDraft::length,
        &MillingToolDraft::offsetZ,       &MillingToolDraft::offsetRadius,  &MillingToolDraft::flutes,
        &MillingToolDraft::cornerRadius,  &MillingToolDraft::tipAngle,      &MillingToolDraft::fluteLength,
        &MillingToolDraft::shankDiameter, &MillingToolDraft::segmentRadius,
    };
    // The enumerator is the index into the table, so a new ToolField needs its entry at the same
    // position here.
    const auto index = static_cast<std::size_t>(field);
    return this->*texts[std::min(index, std::size(texts) - 1)];
}

std::variant<MillingTool, Refusal> MillingToolDraft::build() const
{
    const ToolTypeFields shown = fieldsFor(type);
    MillingTool t;
    t.number = number;
    t.description = std::string(core::trimmedBlanks(description));
    t.type = type;
    t.diameter = readNumber(diameter, 10.0);
    t.length = readNumber(length, 75.0);
    t.offsetZ = readNumber(offsetZ, 0.0);
    t.offsetRadius = readNumber(offsetRadius, 0.0);
    t.flutes = readWhole(flutes, 4);
    t.cornerRadius = readNumber(cornerRadius, 0.0);
    const bool angle = type == MillingToolType::drillBit || type == MillingToolType::chamferMill;
    // Drill and chamfer mill share one stored angle. Other types store 0, while the typed text
    // stays in the draft in case the user switches back.
    t.tipAngle = angle ? readNumber(tipAngle, 0.0) : 0.0;
    t.fluteLength = shown.fluteLength ? readNumber(fluteLength, 0.0) : 0.0;
    t.shankDiameter = readNumber(shankDiameter, 0.0);
    t.segmentRadius = shown.segmentRadius ? readNumber(segmentRadius, 0.0) : 0.0;
    // The check runs after the fallbacks: a blank diameter has become 10 and passes, a typed "0"
    // is a readable number and is refused. 500 itself is accepted.
    if (!(t.diameter > 0.0 && t.diameter <= kMaxToolDiameter))
        return Refusal{"fresa.tt_diameterRange", {{"max", core::formatFixed(kMaxToolDiameter, 0)}}};
    if (!(t.length > 0.0 && t.length <= kMaxToolLength))
        return Refusal{"fresa.tt_lengthRange", {{"max", core::formatFixed(kMaxToolLength, 0)}}};
    return t;
}

std::optional<Refusal> MillingToolDraft::save(MillingToolManager& tools) const
{
    auto built = build();
    if (auto* refusal = std::get_if<Refusal>(&built))
        return *refusal;
    tools.saveTool(std::get<MillingTool>(built));
    return std::nullopt;
}

}  // namespace dorvilex::milling::setup
