#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>

class QWidget;

// The wizard's pages and dialogs in the application's light or dark theme.
namespace dorvilex::lathe_wizard {

// Whether the wizard runs dark: the theme above `view`, or the platform's.
bool wizardDark(const QWidget* view);

// The wizard's styles in the theme: page ground, cards ("wizardCard"
// property), muted texts ("muted" property), fields and buttons. On a view
// inside the application's themed root, which gives it its palette.
void applyWizardTheme(QWidget* root, bool dark);
// The same on a window of its own (a dialog), palette included.
void applyWizardWindowTheme(QWidget* window, bool dark);

// An accent as text: moved toward black on a light theme and toward white
// on a dark one until it reads at 4.5:1 on the page, on a card and on a
// tint of itself.
QColor readableInk(QColor accent, bool dark);

// How much one colour stands out from another (WCAG ratio, 1 … 21).
double contrastRatio(QColor a, QColor b);

}  // namespace dorvilex::lathe_wizard
