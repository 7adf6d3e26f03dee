#pragma once

#include <QString>

#include <optional>

namespace dorvilex::shell {

// The short version label of the splash and the page footer: "V" + up to
// three parts of the version + "." + the build ("V2.4.1.57"); a version of
// two parts gives "V1.2.3", of one part "V7". A missing version counts as
// "0.0.0", a missing build as "0".
QString appVersionLabel(const std::optional<QString>& version, const std::optional<QString>& build);

}  // namespace dorvilex::shell
