#pragma once

#include <QString>

#include <optional>
#include <string>

namespace dorvilex::calculators {

// The text of a table under the asset root ("data/iso_286_holes.json"), or
// nothing with `error` set to a line that names the file.
std::optional<std::string> readTableFile(const QString& assetRoot, const QString& relativePath,
                                         std::string& error);

// <folder of the executable>/data/assets, where the application keeps them.
QString defaultAssetRoot();

}  // namespace dorvilex::calculators
