#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>

class QWidget;

// The wizard's pages and dialogs in the application's light or dark theme.
namespace dorvilex::lathe_wizard {

// Whether the wizard runs dark: the theme above `view`, or the platform's.
bool wizardDark(const QWidget* view);

// The theme's palette and styles on `root` (a page or a dialog) and the
// wizard's own roles: page ground, cards, muted texts ("muted" property)
// and cards ("wizardCard" property).
void applyWizardTheme(QWidget* root, bool dark);

// An accent as text: moved toward black on a light theme and toward white
// on a dark one until it reads at 4.5:1 on the page, on a card and on a
// tint of itself.
QColor readableInk(QColor accent, bool dark);

// How much one colour stands out from another (WCAG ratio, 1 … 21).
double contrastRatio(QColor a, QColor b);

}  // namespace dorvilex::lathe_wizard
