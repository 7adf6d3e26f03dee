#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace dorvilex::manuals {

// The drawings of the GD&T pages, one per picture.
enum class GdtPicture {
    straightness,
    flatness,
    circularity,
    cylindricity,
    lineProfile,
    surfaceProfile,
    parallelism,
    perpendicularity,
    angularity,
    position,
    concentricity,
    symmetry,
    radialRunout,
    axialRunout,
    totalRadialRunout,
    totalAxialRunout,
};

// One of the fourteen geometric characteristics (ISO 1101), in the fixed
// order of the reference list.
struct GdtCharacteristic {
    const char* name;  // English, lower case: the key of every lookup
    const char* italianName;  // UTF-8
    const char* glyphAsset;  // "assets/geometries/…png"
    std::uint32_t accent;  // 0xRRGGBB
};
const std::array<GdtCharacteristic, 14>& gdtCharacteristics();

// The drawing of a characteristic and the label keys it is given
// ("geometries.painter_…"); straightness for a name outside the list.
struct GdtDrawing {
    GdtPicture picture;
    const char* firstLabelKey;
    const char* secondLabelKey;  // null for the one-label pictures
};
GdtDrawing gdtDrawingFor(const QString& name);
// The label keys of every picture, as the page would pass them.
GdtDrawing gdtDrawingOf(GdtPicture picture);

// "lineProfile" for "line profile"; none for a name outside the list.
std::optional<QString> gdtTranslationStem(const QString& name);
// The verbatim example tolerance; "0.1" for a name outside the list.
QString gdtExampleValue(const QString& name);

struct GdtSymbolData {
    QString definitionKey;
    QString interpretationKey;
    QString exampleValue;
    QString exampleKey;
    QStringList appKeys;  // five for the listed characteristics
};
GdtSymbolData gdtSymbolData(const QString& name);

// The translated name, or the built-in one when the translation is missing
// (a miss gives the key back, so any text with a dot counts as missing):
// Italian under "it", English otherwise.
QString gdtDisplayName(const QString& name, const QString& italianName, const QString& resolved,
                       const QString& language);
// "geometries.<stem>_name"; empty for a name outside the list.
QString gdtNameKey(const QString& name);

}  // namespace dorvilex::manuals
