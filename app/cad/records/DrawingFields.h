#pragma once

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The fields the lathe and the milling editors keep alike in a saved drawing
// and in its dimensions; each editor's record adds its own beside them.
namespace dorvilex::cad {

// What names a saved drawing and when it was made and last changed.
struct DrawingHead {
    std::string id;
    std::string name;
    std::string description;
    QDateTime createdAt;
    QDateTime modifiedAt;
    std::optional<std::string> imagePath;

    // Most recently modified first.
    static bool newestFirst(const DrawingHead& a, const DrawingHead& b)
    {
        return a.modifiedAt > b.modifiedAt;
    }
};

// What a layer of either editor's machining profile carries: its id and
// name, its type, its points in machine coordinates, the arc's radius and
// direction, and how it is shown.
template <typename Point, typename Type>
struct ProfileLayer {
    std::string id;
    std::string name;
    Type type{};
    std::vector<Point> mc;
    std::optional<double> arcRadius;
    std::optional<bool> arcClockwise;
    bool isVisible = true;
    bool isLocked = false;
    std::uint32_t color = 0xFF1565C0;
    double strokeWidth = 2.0;
};

// The layer type a drawn element becomes. Each editor's element types begin
// with its layer types in their order (`lastLayer` the last of them); the
// element types after those, the freehand stroke and the eraser, make none.
template <typename Layer, typename Element>
constexpr std::optional<Layer> layerTypeOfElement(Element type, Layer lastLayer)
{
    const auto i = static_cast<int>(type);
    if (i > static_cast<int>(lastLayer))
        return std::nullopt;
    return static_cast<Layer>(i);
}

// The machining profile and title block as stored, and the canvas size.
struct DrawingTail {
    std::optional<nlohmann::ordered_json> cadProfileJson;
    std::optional<nlohmann::ordered_json> cartiglioJson;
    double canvasWidth = 400.0;
    double canvasHeight = 300.0;
};

// The title block's texts both editors print, with the logo (none: the
// default one).
struct TitleBlockTexts {
    std::string titolo;
    std::string numeroDis;
    std::string progetto;
    std::string disegnatoDa;
    std::string scala = "1:1";
    std::string materiale;
    std::string revisione = "A";
    std::string note;
    std::optional<std::string> logoPath;

    bool operator==(const TitleBlockTexts&) const = default;
};

// The texts in key order (the JSON keys are the field names); "logoPath"
// follows them.
inline constexpr std::array<std::pair<const char*, std::string TitleBlockTexts::*>, 8> titleBlockTexts{{
    {"titolo", &TitleBlockTexts::titolo},
    {"numeroDis", &TitleBlockTexts::numeroDis},
    {"progetto", &TitleBlockTexts::progetto},
    {"disegnatoDa", &TitleBlockTexts::disegnatoDa},
    {"scala", &TitleBlockTexts::scala},
    {"materiale", &TitleBlockTexts::materiale},
    {"revisione", &TitleBlockTexts::revisione},
    {"note", &TitleBlockTexts::note},
}};

// A dimension between two points of the editor's kind, of one of its types
// (the first is the default), with the reference points it measures from
// when there are any.
template <typename Point, typename Type>
struct DrawingDimension {
    Point start;
    Point end;
    double value = 0.0;
    Type type{};
    std::optional<std::string> tolerance;
    std::optional<std::string> customLabel;
    std::optional<Point> refStart;
    std::optional<Point> refEnd;

    bool operator==(const DrawingDimension&) const = default;
};

// What an editor's drawing holds beside its own records, as it is saved,
// loaded and kept for recovery: the preview's file, the canvas size, the
// drawn elements as they are stored, the machining profile and the title
// block.
struct DrawingContent {
    std::string imagePath;
    double canvasWidth = 400.0;
    double canvasHeight = 300.0;
    std::optional<std::vector<nlohmann::ordered_json>> rawElements;
    std::optional<nlohmann::ordered_json> profile;
    std::optional<nlohmann::ordered_json> titleBlock;
};

}  // namespace dorvilex::cad
