#pragma once

#include "app/core/base/UiOnly.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

namespace dorvilex::cad {

inline constexpr std::size_t kCadCamPageTextCount = 225;

// The sketch page's text keys, in the page's order.
QStringList cadCamPageTextKeys();
// The application's translation key of a page text key: "tool.dim_angle.label"
// -> "lathe.cadt_dimAngle", "tool.holePlate.hint" -> "lathe.cadh_holePlate",
// "rough.kind" -> "lathe.cads_roughKind", and the listed exceptions.
QString cadCamTranslationKey(const QString& pageKey);
// The table the page gets on each load: every page key with its text in the
// current language (a text the application lacks left out), and the two
// texts of the plate prompt and of an engraving.
QJsonObject cadCamPageTranslations(const std::function<QString(const QString&)>& tr);

}  // namespace dorvilex::cad
