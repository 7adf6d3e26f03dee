#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cad/drawing/MillingRecords.h"

#include <QByteArray>
#include <QImage>

#include <string>

class QPrinter;

namespace dorvilex::milling_cad {

// What the milling printout shows: the canvas as top view, the section
// through the stock, and the title block.
struct MillingPrintInput {
    QImage canvas;
    MillingCartiglio titleBlock;
    double width = 100.0;  // stock along X, mm
    double height = 100.0;  // along Y
    double depth = 20.0;  // thickness
    Translate tr;
};

// The 200 × 200 section A-A through the stock; a stock without size gets
// no rectangle.
QImage renderMillingSectionView(double depth, double width);
// One A4 landscape page, 12 pt margins, in the PDF kit's faces for the
// texts it holds, embedded with their Unicode maps.
QByteArray buildMillingDrawingPdf(const MillingPrintInput& input);
// The same page on a printer (the print dialog's choice), whose page layout it sets.
void printMillingDrawing(const MillingPrintInput& input, QPrinter& printer);
// The title reduced to plain characters, then "_fresatrice.pdf".
std::string millingPdfFileName(const std::string& title);

}  // namespace dorvilex::milling_cad
