#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/reference/CodeTexts.h"

#include <QString>
#include <Qt>

#include <string>

class QLabel;
class QWidget;

// Text helpers the code screens share. The language and the whole-key
// resolution read the running translation service in this one place.
namespace dorvilex::codes::screens {

inline QString q(const std::string& s) { return QString::fromStdString(s); }

// A word-wrapped label that shows its text as typed (a code's title can hold "<").
QLabel* plainLabel(const QString& text, QWidget* parent, const QString& style = {},
                   Qt::Alignment alignment = {});

// The language the codes are shown in; Italian without a translation service.
std::string languageNow();
// A key resolved whole, or the key itself without a translation service.
QString resolveNow(const QString& key);
reference::Resolve resolverNow();

// Arrows that point back and forward along the widget's reading direction.
QString backArrow(const QWidget* widget);
QString forwardArrow(const QWidget* widget);

}  // namespace dorvilex::codes::screens
