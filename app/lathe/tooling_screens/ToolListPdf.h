#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/tooling/ToolList.h"

#include <QByteArray>

class QPagedPaintDevice;
class QWidget;

namespace dorvilex::lathe::tooling_screens {

// Paints the tool list on A4 pages of `device` (its page layout is set: A4
// portrait, 24-point margins): the header and footer on every page, the
// table's header row repeated. Answers the number of pages.
int paintToolList(QPagedPaintDevice& device, const tooling::ToolListDocument& document);

// The document as PDF bytes, through Qt's PDF writer.
QByteArray toolListPdf(const tooling::ToolListDocument& document, int* pages = nullptr);

// Keeps the active tools; with none, nothing opens and false comes back.
// Otherwise the system's print dialog opens on A4 with 2 cm margins and the
// file name "Utensili_<machine>_CH<n>", and the list is printed when it is
// accepted.
bool openToolListPrintDialog(QWidget* parent, int channel, const std::string& machineName,
                             const std::vector<LatheTool>& tools);

}  // namespace dorvilex::lathe::tooling_screens
