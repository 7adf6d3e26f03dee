/*
 * Supplies eight built-in tool templates from a constant table and picks one for a given tool
 * type. A request goes from templateForToolType to one of the templateT functions, which hands its
 * table row to build along with the text lookup. The result is a fresh, independent ToolTemplate
 * that the caller may change, and toJson writes such a template out field by field.
 */
#include "app/lathe/tooling/ToolTemplates.h"

namespace dorvilex::lathe::tooling {
namespace {

// One line of the table, holding text keys instead of translated words so that it can be
// constexpr. The initialisers are positional and most fields are doubles, so two swapped numbers
// compile without complaint.
struct Row {
    const char* id;
    ToolTemplateType type;
    const char* designation;
    const char* nameKey;
    const char* descriptionKey;
    double length, width, height, tipAngle, tipRadius;
    std::uint32_t body, tip;
    double depth, cutWidth, speed, feed, mountY;
};

// The templateT functions pick rows by index, not by id: new rows belong at the end, since one
// inserted earlier would shift every later template. Reading T04 across: length 120, width and
// height 20, tip angle 118, tip radius 0, then the two colours, depth 60, cut width 20, speed 800,
// feed 0.15 and mount Y -40.
constexpr Row kRows[] = {
    {"T01", ToolTemplateType::roughingExternal, "CNMG 120408-MR", "lathe.tl_roughExtName",
     "lathe.tl_roughExtDesc", 120, 25, 25, 80, 0.8, 0x5A5A5A, 0xD4AF37, 4, 20, 200, 0.25, -30},
    {"T02", ToolTemplateType::finishingExternal, "VCMT 160404-MF", "lathe.tl_finishExtName",
     "lathe.tl_finishExtDesc", 120, 20, 20, 35, 0.4, 0x4E5B6E, 0xE8C840, 0.5, 4, 300, 0.12, -30},
    {"T03", ToolTemplateType::boringInternal, "DCMT 070204-MF", "lathe.tl_boreIntName",
     "lathe.tl_boreIntDesc", 150, 20, 20, 55, 0.4, 0x3A3A3A, 0xFFD700, 2, 10, 180, 0.15, -35},
    {"T04", ToolTemplateType::drilling, "HSS-Co Ø20mm", "lathe.tl_drillName", "lathe.tl_drillDesc", 120, 20,
     20, 118, 0, 0x2C2C2C, 0xC0C0C0, 60, 20, 800, 0.15, -40},
    {"T05", ToolTemplateType::grooving, "MGMN 300-M NC3020", "lathe.ttpl_grv_3mm_name", "lathe.tl_partDesc",
     120, 25, 25, 0, 0.2, 0x5A5A5A, 0xB8860B, 15, 3, 150, 0.08, -30},
    {"T06", ToolTemplateType::threadingExternal, "SNR 0020K16 / IC908", "lathe.tl_threadExtName",
     "lathe.tl_threadExtDesc", 115, 22, 22, 60, 0.05, 0x3C3C3C, 0xD4AF37, 1.5, 5, 800, 1.5, -32},
    {"T07", ToolTemplateType::threadingInternal, "SNL 0016K11 / IC908", "lathe.tl_threadIntName",
     "lathe.tl_threadIntDesc", 150, 16, 16, 60, 0.05, 0x2E2E2E, 0xD4AF37, 1, 4, 600, 1.25, -38},
    {"T08", ToolTemplateType::profiling, "DNMG 110408-PM", "lathe.ttpl_ext_dnn_name",
     "lathe.tl_profNeutralDesc", 120, 22, 22, 55, 0.8, 0x606060, 0xE8C840, 2, 8, 250, 0.15, -30},
};

// Name and description are looked up now, in the language that text serves at this moment. The X
// and Z mount offsets are not in the table and keep the defaults of ToolTemplate.
ToolTemplate build(const Row& r, const LatheText& text)
{
    ToolTemplate t;
    t.id = r.id;
    t.name = text(r.nameKey);
    t.designation = r.designation;
    t.type = r.type;
    t.description = text(r.descriptionKey);
    t.length = r.length;
    t.width = r.width;
    t.height = r.height;
    t.tipAngle = r.tipAngle;
    t.tipRadius = r.tipRadius;
    // The table stores 24-bit colours; the OR sets the top byte, so 0x5A5A5A becomes 0xFF5A5A5A.
    t.bodyColor = 0xFF000000u | r.body;
    t.tipColor = 0xFF000000u | r.tip;
    t.maxCutDepth = r.depth;
    t.maxCutWidth = r.cutWidth;
    t.recommendedSpeed = r.speed;
    t.recommendedFeed = r.feed;
    t.mountOffsetY = r.mountY;
    return t;
}

}  // namespace

nlohmann::ordered_json ToolTemplate::toJson() const
{
    nlohmann::ordered_json j;
    j["id"] = id;
    j["name"] = name;
    j["designation"] = designation;
    // Stored as the enumerator's number, so reordering ToolTemplateType changes the meaning of
    // JSON already written.
    j["type"] = static_cast<int>(type);
    j["description"] = description;
    j["length"] = length;
    j["width"] = width;
    j["height"] = height;
    j["tipAngle"] = tipAngle;
    j["tipRadius"] = tipRadius;
    j["bodyColor"] = bodyColor;
    j["tipColor"] = tipColor;
    j["maxCutDepth"] = maxCutDepth;
    j["maxCutWidth"] = maxCutWidth;
    j["recommendedSpeed"] = recommendedSpeed;
    j["recommendedFeed"] = recommendedFeed;
    j["mountOffsetX"] = mountOffsetX;
    j["mountOffsetY"] = mountOffsetY;
    j["mountOffsetZ"] = mountOffsetZ;
    return j;
}

ToolTemplate templateT01(const LatheText& text) { return build(kRows[0], text); }
ToolTemplate templateT02(const LatheText& text) { return build(kRows[1], text); }
ToolTemplate templateT03(const LatheText& text) { return build(kRows[2], text); }
ToolTemplate templateT04(const LatheText& text) { return build(kRows[3], text); }
ToolTemplate templateT05(const LatheText& text) { return build(kRows[4], text); }
ToolTemplate templateT06(const LatheText& text) { return build(kRows[5], text); }
ToolTemplate templateT07(const LatheText& text) { return build(kRows[6], text); }
ToolTemplate templateT08(const LatheText& text) { return build(kRows[7], text); }

ToolTemplate templateForToolType(ToolType type, const LatheText& text)
{
    switch (type) {
    case ToolType::turning:
        return templateT01(text);
    case ToolType::boring:
    case ToolType::internalBoring:
        return templateT03(text);
    case ToolType::grooving:
        return templateT05(text);
    case ToolType::threadingExternal:
        return templateT06(text);
    case ToolType::threadingInternal:
        return templateT07(text);
    case ToolType::drilling:
        return templateT04(text);
    // No row is a milling cutter; these three types share the external finishing template.
    case ToolType::milling:
    case ToolType::torusMilling:
    case ToolType::threadMilling:
        return templateT02(text);
    case ToolType::profiling:
    case ToolType::neutral:
        return templateT08(text);
    }
    // The switch has no default, which lets compilers warn about an unhandled enumerator. A value
    // outside the cases, such as one cast from an integer, ends up here and gets the profiling
    // template.
    return templateT08(text);
}

}  // namespace dorvilex::lathe::tooling
