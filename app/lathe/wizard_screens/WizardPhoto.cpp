#include "app/lathe/wizard_screens/WizardPhoto.h"

#include <QImageReader>

#include <utility>
#include <vector>

namespace dorvilex::lathe_wizard {

std::int64_t photoPixels(const QString& path)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return 0;
    const QSize size = reader.size();
    return size.isValid() ? static_cast<std::int64_t>(size.width()) * size.height() : 0;
}

PhotoAnalysis analysePhotoFile(const QString& path, const std::function<bool()>& cancelled)
{
    PhotoAnalysis out;
    QImageReader reader(path);
    if (const QSize size = reader.size(); size.isValid()) {
        if (std::optional<ImageAnalysisResult> refused = refuseOversize(size.width(), size.height())) {
            out.result = std::move(*refused);
            return out;
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        out.result.message = reader.errorString().toStdString();
        return out;
    }
    // A file whose header gave no size is held to the cap all the same.
    if (std::optional<ImageAnalysisResult> refused = refuseOversize(image.width(), image.height())) {
        out.result = std::move(*refused);
        return out;
    }
    out.thumbnail = image.scaled(kProfilePreviewBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Converted in place where the depth allows; a row of RGBA8888 is 4 × w
    // bytes with no padding, so the pixels are read where they are.
    image.convertTo(QImage::Format_RGBA8888);
    const int w = image.width(), h = image.height();
    std::vector<std::uint8_t> grey = toGrayscale(image.constBits(), w, h);
    image = QImage();
    out.result = analyseGreyImage(std::move(grey), w, h, cancelled);
    return out;
}

QImage scaledPicture(const QString& path, QSize box)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid()) {
        if (refuseOversize(size.width(), size.height()))
            return {};
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull() || size.isValid())
        return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace dorvilex::lathe_wizard
