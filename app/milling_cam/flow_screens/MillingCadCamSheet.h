#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/drawing/Cartiglio.h"

#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace dorvilex::core {
class PreferencesStore;
struct Services;
}  // namespace dorvilex::core
namespace dorvilex::cad {
class CadCamViewer;
}

namespace dorvilex::milling_cam::screens {

// The preference that keeps the mode's title block between sheets, as the
// JSON text of the title block.
inline constexpr const char* kMillingTitleBlockKey = "milling_cadcam_cartiglio_v1";

// The kept title block; none when there is none or it does not read.
std::optional<lathe_cad::Cartiglio> storedMillingTitleBlock(const core::PreferencesStore& preferences);
void storeMillingTitleBlock(core::PreferencesStore& preferences, const lathe_cad::Cartiglio& titleBlock);

// What the sheet's title-block dialog opens with: the kept title block with
// the page's scale label, and its own notes, or the page's machining notes
// when it has none.
lathe_cad::Cartiglio sheetTitleBlock(const lathe_cad::Cartiglio& kept, const QString& scaleLabel,
                                     const QString& pageNotes);

// The sheet's name: the title, or the drawing's generic name without one.
QString sheetName(const lathe_cad::Cartiglio& titleBlock, const core::Services& services);

// What the mode gives the sheet.
struct MillingSheetHost {
    std::function<bool()> stillShown;
    std::function<lathe_cad::Cartiglio()> titleBlock;
    // The title block the user confirmed, kept for the next sheet.
    std::function<void(const lathe_cad::Cartiglio&)> keepTitleBlock;
    // The system's print dialog; true when the user printed. Unset: the
    // platform's own.
    std::function<bool(QWidget* parent, QPrinter& printer)> askPrinter;
};

// The sketch's drawing sheet: the page's pictures (none: the toast saying
// there is nothing to print), its notes and sections, the title block the
// user confirms, then either the system's print dialog and the sheet on the
// chosen printer, or (Share: the desktop has no share sheet) the sheet
// written in one step where the user picks; a failed write leaves any file
// there as it was.
void printMillingDrawingSheet(QWidget* parent, cad::CadCamViewer& viewer, const core::Services& services,
                              MillingSheetHost host);

}  // namespace dorvilex::milling_cam::screens
