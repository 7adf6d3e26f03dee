#pragma once

#include <QString>

#include <optional>

namespace dorvilex::milling {

// The toast that ends the import of a drawing into the CAD/CAM sketch.
struct ImportNotice {
    QString key;  // a translation key, or empty when `text` is the message
    QString text;
    int durationMs = 2000;
    bool success = false;
};

// After a DXF import: `entitiesRead` is what the reader found (none when the
// file gave no text), `imported` what the sketch took. A file without
// entities says so, rather than speak of the program editor.
ImportNotice dxfImportNotice(std::optional<int> entitiesRead, std::optional<int> imported);

}  // namespace dorvilex::milling
