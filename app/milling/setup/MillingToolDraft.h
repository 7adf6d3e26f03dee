#pragma once

#include "app/milling/machine/MillingTooling.h"
#include "app/milling/setup/SetupFields.h"

#include <optional>
#include <string>
#include <variant>

namespace dorvilex::milling::setup {

// The fields of the tool editor, in the order the form offers them.
enum class ToolField {
    description,
    diameter,
    length,
    offsetZ,
    offsetRadius,
    flutes,
    cornerRadius,
    tipAngle,
    fluteLength,
    shankDiameter,
    segmentRadius,
};
FieldChars charsOf(ToolField field);

// What the form shows for a tool type besides the fields every tool has.
struct ToolTypeFields {
    bool fluteLength = false;
    const char* angleKey = nullptr;  // the angle field's caption, none when hidden
    const char* cornerKey = nullptr;  // the corner field's caption, none when hidden
    bool segmentRadius = false;
};
ToolTypeFields fieldsFor(MillingToolType type);
// "fresa.mt_" and the type's name.
std::string typeLabelKey(MillingToolType type);
// The text key of a default tool's name while the tool keeps the name and
// type it was made with (the face mill "Spianare D50" is "fresa.dt_faceMillD50"),
// so that it reads in the user's language; none for a name of the user's.
std::optional<std::string> defaultToolNameKey(const MillingTool& tool);
// "T" and the number, at least two digits ("T05", "T123").
std::string toolTag(int number);

// The tool editor's form for one tool number: filled once from the stored
// tool (or the new-tool texts), changed only by the user, read on save.
struct MillingToolDraft {
    int number = 0;
    bool existing = false;
    MillingToolType type = MillingToolType::endMill;
    std::string description;
    std::string diameter = "10.0", length = "75.0";
    std::string offsetZ = "0.000", offsetRadius = "0.000";
    std::string flutes = "4";
    std::string cornerRadius = "0.00";
    std::string tipAngle, fluteLength, shankDiameter, segmentRadius;

    static MillingToolDraft open(int number, const MillingTool* tool);
    std::string& text(ToolField field);
    const std::string& text(ToolField field) const;
    // Keeps the typed characters the field allows.
    void enter(ToolField field, std::string_view typed) { text(field) = filterTyped(typed, charsOf(field)); }

    // The record to store: unreadable numbers take their defaults, the
    // fields a type does not use are 0. A cutter without a diameter or a
    // length cannot be drawn or cut with, so those are refused.
    std::variant<MillingTool, Refusal> build() const;
    // Builds and stores through the table's save (replacing in place).
    std::optional<Refusal> save(MillingToolManager& tools) const;
};

}  // namespace dorvilex::milling::setup
