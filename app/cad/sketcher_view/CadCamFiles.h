#pragma once

#include "app/cad/dxf/DxfReader.h"

#include "app/core/base/UiOnly.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace dorvilex::cad {

// The CAD-CAM document's format text, compared exactly on opening.
inline constexpr const char* kCadCamFormat = "dorvilex_cadcam_lathe";
// The preference holding the sheet settings the page asked to remember.
inline constexpr const char* kSheetSettingsKey = "cadcam_sheet_v1";

// The settings worth storing from a "CadCamPrefs" message: "dimFontMm" from
// 1 to 20, "sheetScale" "auto" or a number; none when neither is there.
std::optional<QString> sheetSettingsToStore(const QString& message);

// A DXF file's records wrapped in a document, whatever the file's name;
// none when it is no drawing or holds nothing (or `control` stopped it).
std::optional<nlohmann::ordered_json> documentFromDxf(const QByteArray& bytes,
                                                      const DxfReadControl& control = {});

// A document from an opened file: a DXF file (by its extension, any case)
// wrapped in a document of its records, or a JSON document of our format
// with its "entities" list, every other key kept; none when refused. A DXF
// read reports to and stops at `control` (a refused document when stopped).
std::optional<nlohmann::ordered_json> documentFromFile(const QString& path, const QByteArray& bytes,
                                                       const DxfReadControl& control = {});

// The path a save goes to: the default extension added when the path ends
// with none of the accepted ones ("pezzo" -> "pezzo.cnccad.json").
QString withSaveExtension(const QString& path, const QStringList& accepted, const QString& defaultExtension);

// The text after the last separator of a path.
QString fileNameOf(const QString& path);

enum class SaveFormat { pdf, dxf, project };

// What a save writes: the JSON document with the owner's title block, or
// the DXF file of its records; none with the reason when it cannot.
struct SaveContent {
    std::optional<std::string> text;
    QString error;
};
SaveContent saveContent(SaveFormat format, nlohmann::ordered_json document,
                        const std::optional<nlohmann::ordered_json>& titleBlock);

}  // namespace dorvilex::cad
