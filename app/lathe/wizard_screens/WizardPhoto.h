#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_wizard/wizard/ImageAnalysis.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

// A photo of a drawing as the profile step takes it: its size read from the
// file's header before anything is decoded, and the analysis with the small
// picture the step shows, both made off the UI thread.
namespace dorvilex::lathe_wizard {

// The preview box of the profile step, inside its frame.
inline const QSize kProfilePreviewBox(560, 146);

struct PhotoAnalysis {
    ImageAnalysisResult result;
    // The photo scaled to fit the preview box; null when it was not read.
    QImage thumbnail;
};

// Width × height from the file's header; 0 when the file is no image Qt reads.
std::int64_t photoPixels(const QString& path);
// Decodes the photo (refused from its header past the pixel cap), keeps the
// thumbnail and analyses the grey image once the colour pixels are gone.
PhotoAnalysis analysePhotoFile(const QString& path, const std::function<bool()>& cancelled = {});
// A picture scaled to fit `box`, decoded at that size where the format
// allows; null when it cannot be read or is past the pixel cap.
QImage scaledPicture(const QString& path, QSize box);

}  // namespace dorvilex::lathe_wizard
