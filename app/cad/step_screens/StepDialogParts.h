#pragma once

#include "app/core/base/UiOnly.h"

#include <QFont>
#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;

// The pieces every STEP import dialog is built from.
namespace dorvilex::cad::step_parts {

// A label that wraps and never reads its text as rich text (server words,
// names and texts from the file), in `colour` when one is given.
QLabel* plainLabel(const QString& text, double points, int weight = QFont::Normal,
                   const char* colour = nullptr);

// The title row: a coloured symbol, then the title.
QHBoxLayout* titleRow(const QString& symbol, const char* colour, const QString& title);

// Modal, in the interface language's direction, at least `width` wide.
void prepareDialog(QDialog& dialog, int width);

}  // namespace dorvilex::cad::step_parts
