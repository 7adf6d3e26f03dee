/*
 * Loads a table file whole, as the raw bytes on disk; an empty asset root stands for the data
 * folder beside the executable.
 */
#include "app/calculators/tolerances/TableFiles.h"

#include <QCoreApplication>
#include <QFile>

namespace dorvilex::calculators {

std::optional<std::string> readTableFile(const QString& assetRoot, const QString& relativePath,
                                         std::string& error)
{
    const QString root = assetRoot.isEmpty() ? defaultAssetRoot() : assetRoot;
    QFile file(root + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "assets/" + relativePath.toStdString() + ": " + file.errorString().toStdString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // The size is passed along, so a zero byte does not cut the text; an empty file gives an empty
    // string, not nothing.
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString defaultAssetRoot() { return QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets"); }

}  // namespace dorvilex::calculators
