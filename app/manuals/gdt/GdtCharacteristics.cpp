/*
 * Answers lookups about the geometric characteristics from two tables that run in parallel: the
 * public list with names and glyphs, and a private one with translation stems, example values and
 * drawings. A name is searched in the public list and its index is then used in the private table,
 * so both must keep the same order. The translation keys are built from the stem found this way.
 * Names outside the list get a fallback or an empty result, not an error.
 */
#include "app/manuals/gdt/GdtCharacteristics.h"

namespace dorvilex::manuals {

namespace {

// The private half of a characteristic. It carries no name, so only its position ties it to an
// entry of gdtCharacteristics().
struct Row {
    const char* stem;
    const char* example;
    GdtDrawing drawing;
};

// Shared by several drawings, as the first label in some and the second in others; the position in
// the row decides which label it becomes.
constexpr const char* kZone = "geometries.painter_toleranceZone";

// Row i belongs to entry i of gdtCharacteristics(). A row added, removed or moved in one table
// alone gives later names the wrong stem and drawing. With too few rows the code still compiles,
// and the last ones hold null pointers.
const std::array<Row, 14>& rows()
{
    using P = GdtPicture;
    static const std::array<Row, 14> table = {{
        {"straightness", "0.02", {P::straightness, kZone, "geometries.painter_realLine"}},
        {"flatness", "0.08", {P::flatness, "geometries.painter_realSurface", kZone}},
        {"circularity", "0.005", {P::circularity, "geometries.painter_realProfile", kZone}},
        {"cylindricity", "0.01", {P::cylindricity, "geometries.painter_cylindricalSurface", nullptr}},
        {"lineProfile", "0.1", {P::lineProfile, "geometries.painter_realProfile", nullptr}},
        {"surfaceProfile", "0.2", {P::surfaceProfile, "geometries.painter_realSurface", nullptr}},
        {"parallelism",
         "0.02",
         {P::parallelism, "geometries.painter_datumA", "geometries.painter_controlledSurface"}},
        {"perpendicularity",
         "0.05",
         {P::perpendicularity, "geometries.painter_datumA", "geometries.painter_controlledSurface"}},
        {"angularity", "0.1", {P::angularity, "geometries.painter_datumA", nullptr}},
        {"position",
         "\u23000.2",
         {P::position, "geometries.painter_theoreticalPosition", "geometries.painter_realAxis"}},
        {"concentricity",
         "\u23000.1",
         {P::concentricity, "geometries.painter_datumA", "geometries.painter_controlledElement"}},
        {"symmetry",
         "0.1",
         {P::symmetry, "geometries.painter_symmetryPlane", "geometries.painter_medianPlane"}},
        {"circularRunout",
         "0.02",
         {P::radialRunout, "geometries.painter_rotationAxis", "geometries.painter_indicator"}},
        // Total runout shows the radial form: the turning student meets it first, on a shaft.
        {"totalRunout",
         "0.1",
         {P::totalRadialRunout, "geometries.painter_combinedErrors", "geometries.painter_totalZone"}},
    }};
    return table;
}

// Compares whole names with case, so "line profile" gives 4 while "Line Profile" or the stem
// "lineProfile" gives -1. Callers must test for -1 before the cast to an unsigned index.
int indexOf(const QString& name)
{
    const auto& list = gdtCharacteristics();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (name == QLatin1String(list[i].name))
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// Built on the first call and kept for the life of the program, so callers may hold references to
// the entries. The Italian names contain accented letters and need fromUtf8.
const std::array<GdtCharacteristic, 14>& gdtCharacteristics()
{
    static const std::array<GdtCharacteristic, 14> list = {{
        {"straightness", "rettilineità", "assets/geometries/straightness.png", 0x2196F3},
        {"flatness", "planarità", "assets/geometries/flatness.png", 0x4CAF50},
        {"circularity", "circolarità", "assets/geometries/circularity.png", 0xFF9800},
        {"cylindricity", "cilindricità", "assets/geometries/cylindricity.png", 0x9C27B0},
        {"line profile", "forma linea", "assets/geometries/line_profile.png", 0x009688},
        {"surface profile", "forma superficie", "assets/geometries/surface_profile.png", 0x3F51B5},
        {"parallelism", "parallelismo", "assets/geometries/parallelism.png", 0xF44336},
        {"perpendicularity", "perpendicolarità", "assets/geometries/perpendicularity.png", 0x795548},
        {"angularity", "inclinazione", "assets/geometries/angularity.png", 0xE91E63},
        {"position", "localizzazione", "assets/geometries/position.png", 0xFF5722},
        {"concentricity", "coassialità", "assets/geometries/concentricity.png", 0x00BCD4},
        {"symmetry", "simmetria", "assets/geometries/symmetry.png", 0xCDDC39},
        {"circular runout", "oscillazione circolare", "assets/geometries/circular_runout.png", 0xFFC107},
        {"total runout", "oscillazione totale", "assets/geometries/total_runout.png", 0x673AB7},
    }};
    return list;
}

GdtDrawing gdtDrawingFor(const QString& name)
{
    const int i = indexOf(name);
    return i < 0 ? rows()[0].drawing : rows()[static_cast<std::size_t>(i)].drawing;
}

// Fourteen of the sixteen pictures are found in the table. The two axial runouts have no row,
// since each runout characteristic shows its radial form, and get their labels from the switch.
GdtDrawing gdtDrawingOf(GdtPicture picture)
{
    using P = GdtPicture;
    for (const Row& r : rows())
        if (r.drawing.picture == picture)
            return r.drawing;
    switch (picture) {
    case P::axialRunout:
        return {picture, "geometries.painter_axialOscillation", "geometries.painter_indicator"};
    case P::totalAxialRunout:
        return {picture, "geometries.painter_totalAxialErrors", kZone};
    // A new picture with neither a row nor a case ends here and silently comes back as the
    // straightness drawing, its picture field included.
    default:
        return rows()[0].drawing;
    }
}

std::optional<QString> gdtTranslationStem(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0)
        return std::nullopt;
    return QString::fromLatin1(rows()[static_cast<std::size_t>(i)].stem);
}

QString gdtExampleValue(const QString& name)
{
    const int i = indexOf(name);
    // Unlike the stems, which are plain ASCII, the examples may hold the diameter sign, hence
    // fromUtf8.
    return i < 0 ? QStringLiteral("0.1") : QString::fromUtf8(rows()[static_cast<std::size_t>(i)].example);
}

// An unlisted name gets a complete set of "notAvailable" keys with a single application, so a
// caller should go by the length of appKeys and not count on five.
GdtSymbolData gdtSymbolData(const QString& name)
{
    const std::optional<QString> stem = gdtTranslationStem(name);
    if (!stem)
        return {QStringLiteral("geometries.geom_notAvailable_definition"),
                QStringLiteral("geometries.geom_notAvailable_interpretation"), QStringLiteral("0.1"),
                QStringLiteral("geometries.geom_notAvailable_example"),
                QStringList{QStringLiteral("geometries.geom_notAvailable_app")}};
    const QString base = QStringLiteral("geometries.") + *stem;
    GdtSymbolData d{base + QStringLiteral("_definition"),
                    base + QStringLiteral("_interpretation"),
                    gdtExampleValue(name),
                    base + QStringLiteral("_example"),
                    {}};
    // The application keys count from 1: "line profile" gives "geometries.lineProfile_app1" to
    // "geometries.lineProfile_app5". Each listed characteristic needs all five in the
    // translations.
    for (int i = 1; i <= 5; ++i)
        d.appKeys << base + QStringLiteral("_app") + QString::number(i);
    return d;
}

QString gdtNameKey(const QString& name)
{
    const std::optional<QString> stem = gdtTranslationStem(name);
    return stem ? QStringLiteral("geometries.") + *stem + QStringLiteral("_name") : QString();
}

// Expects the text already looked up by the caller and does no translation itself.
QString gdtDisplayName(const QString& name, const QString& italianName, const QString& resolved,
                       const QString& language)
{
    // An untranslated "geometries.flatness_name" is caught by its dot and an empty text by the
    // first test. A real translation must therefore contain no dot, or it is passed over.
    if (!resolved.isEmpty() && !resolved.contains(QLatin1Char('.')))
        return resolved;
    return language == QLatin1String("it") ? italianName : name;
}

}  // namespace dorvilex::manuals
