#include "app/lathe/wizard_screens/WizardTheme.h"

#include "app/ui/widgets/AppTheme.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_wizard {

namespace {

double luminance(QColor c)
{
    const auto lin = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

QColor mix(QColor from, QColor to, double t)
{
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

}  // namespace

double contrastRatio(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool wizardDark(const QWidget* view) { return ui::isDarkView(view); }

QColor readableInk(QColor accent, bool dark)
{
    const ui::ThemeColors& c = ui::themeColors(dark);
    // The tint of a chosen card: the accent at 40/255 over the page.
    const QColor grounds[]
        = {c.pageBackground, c.cardBackground, mix(c.pageBackground, accent, 40.0 / 255.0)};
    const QColor toward = dark ? QColor(Qt::white) : QColor(Qt::black);
    QColor ink = accent;
    for (int step = 0; step < 20; ++step) {
        bool reads = true;
        for (const QColor& g : grounds)
            reads = reads && contrastRatio(ink, g) >= 4.6;
        if (reads)
            break;
        ink = mix(ink, toward, 0.1);
    }
    return ink;
}

QString wizardStyleSheet(bool dark)
{
    const ui::ThemeColors& c = ui::themeColors(dark);
    // Every ground and ink the wizard shows, so that nothing rests on a
    // palette a window or a style sheet may have put back.
    return QStringLiteral(
               "QWidget#setupWizard, QWidget#wizardPage, QDialog, QScrollArea > "
               "QWidget#qt_scrollarea_viewport > QWidget { "
               "background: %1; }"
               "QLabel, QRadioButton, QCheckBox { color: %2; }"
               "QLabel[muted=\"true\"] { color: %3; }"
               "QFrame[wizardCard=\"true\"] { background: %4; border: 1px solid %5; border-radius: 8px; }"
               "QLineEdit, QPlainTextEdit, QListWidget { background: %6; color: %2; border: 1px solid %5;"
               " border-radius: 4px; padding: 2px; }"
               "QPushButton { background: %6; color: %2; border: 1px solid %5; border-radius: 6px;"
               " padding: 4px 10px; }"
               "QPushButton:disabled { color: %3; }"
               "QToolButton { color: %2; background: transparent; border: none; }"
               "QComboBox { background: %6; color: %2; border: 1px solid %5; border-radius: 4px;"
               " padding: 2px 6px; }"
               "QComboBox QAbstractItemView { background: %6; color: %2; selection-background-color: %7;"
               " selection-color: %8; }")
               .arg(c.pageBackground.name(), c.onSurface.name(), c.secondary.name(), c.cardBackground.name(),
                    c.cardBorder.name(), c.surface.name(), c.primary.name(), c.onPrimary.name())
           // The application's thin scroll bar, read in both themes.
           + ui::thinScrollBarStyle();
}

void applyWizardTheme(QWidget* root, bool dark)
{
    root->setAttribute(Qt::WA_StyledBackground);
    root->setStyleSheet(wizardStyleSheet(dark));
}

void applyWizardWindowTheme(QWidget* window, bool dark)
{
    // A window does not inherit its parent's palette nor its style sheet.
    ui::applyTheme(window, dark);
    const QPalette palette = window->palette();
    window->setStyleSheet(window->styleSheet() + wizardStyleSheet(dark));
    // A new sheet puts back the palette the old one found.
    window->setPalette(palette);
}

}  // namespace dorvilex::lathe_wizard
