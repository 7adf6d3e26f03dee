#include "app/ui/widgets/AppTheme.h"

#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPalette>
#include <QPushButton>
#include <QStyleHints>
#include <QWidget>

namespace dorvilex::ui {

bool systemPrefersDark()
{
    // Qt 6.4 has no colour-scheme hint yet; a dark window colour tells.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool isDarkView(const QWidget* view)
{
    if (auto* theme = findProvider<ThemeProvider>(view))
        return theme->isDark(systemPrefersDark());
    return systemPrefersDark();
}

AppPalette paletteOf(const QWidget* view)
{
    auto* theme = findProvider<ThemeProvider>(view);
    return AppPalette(isDarkView(view), theme ? theme->desktopColorTheme() : DesktopColorTheme::none);
}

const ThemeColors& themeColors(bool dark)
{
    static const ThemeColors light{QColor("#1976D2"), QColor("#FFFFFF"), QColor("#D6E4F7"),
                                   QColor("#0D2137"), QColor("#3D5A7A"), QColor("#FFFFFF"),
                                   QColor("#DDE8F4"), QColor("#0D2137"), QColor("#BA1A1A"),
                                   QColor("#FFFFFF"), QColor("#FFDAD6"), QColor("#410002"),
                                   QColor("#FFFFFF"), QColor("#0D2137"), QColor("#EEF2F7"),
                                   QColor("#FFFFFF"), QColor("#C8D6E5"), QColor(0x0D, 0x21, 0x37, 26)};
    static const ThemeColors darkColors{
        QColor("#1976D2"), QColor("#FFFFFF"), QColor("#0D2137"),   QColor("#D6E4F7"), QColor("#94A3B8"),
        QColor("#FFFFFF"), QColor("#1A3A5C"), QColor("#D6E4F7"),   QColor("#CF6679"), QColor("#000000"),
        QColor("#8C1D2E"), QColor("#FFDAD6"), QColor("#0D2137"),   QColor("#F1F5F9"), QColor("#071525"),
        QColor("#0D2137"), QColor("#1A3A5C"), QColor(0, 0, 0, 138)};
    return dark ? darkColors : light;
}

ThemeFollower::ThemeFollower(QWidget* view, std::function<void()> changed)
    : QObject(view), m_view(view), m_changed(std::move(changed))
{
    view->installEventFilter(this);
}

bool ThemeFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        if (auto* source = findProvider<ThemeProvider>(m_view); source != m_source) {
            m_source = source;
            m_subscription = source ? core::Subscription(*source, m_changed) : core::Subscription();
            // The view may have been styled under another provider (or none).
            if (source)
                m_changed();
        }
    return QObject::eventFilter(watched, event);
}

QString thinScrollBarStyle()
{
    return QStringLiteral(
        "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(128,128,128,0.45); border-radius: 4px;"
        " min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}

namespace {

// The framed controls: plain buttons, menu buttons and check boxes that read
// on the theme's ground; the padding is in the size hint, so no text is cut.
QString outlinedStyle(const ThemeColors& c, const QString& hover)
{
    return QStringLiteral(
               "QPushButton[outlined=\"true\"], QToolButton[outlined=\"true\"] { background: %1; color: %2;"
               " border: 1px solid %3; border-radius: 6px; padding: 5px 12px; }"
               "QPushButton[outlined=\"true\"]:hover, QToolButton[outlined=\"true\"]:hover { background: %4; "
               "}"
               "QPushButton[outlined=\"true\"]:pressed, QToolButton[outlined=\"true\"]:pressed"
               " { border-color: %5; }"
               "QPushButton[outlined=\"true\"]:disabled, QToolButton[outlined=\"true\"]:disabled { color: "
               "%6; }"
               "QToolButton[outlined=\"true\"] { padding-right: 22px; }"
               "QToolButton[outlined=\"true\"]::menu-indicator { subcontrol-origin: padding;"
               " subcontrol-position: center right; right: 6px; }"
               "QCheckBox[outlined=\"true\"] { color: %2; spacing: 8px; }"
               "QCheckBox[outlined=\"true\"]::indicator { width: 14px; height: 14px; border: 1px solid %6;"
               " border-radius: 3px; background: %1; }"
               "QCheckBox[outlined=\"true\"]::indicator:checked { background: %5; border-color: %5; }")
        .arg(c.surface.name(), c.onSurface.name(), c.cardBorder.name(), hover, c.primary.name(),
             c.secondary.name());
}

}  // namespace

void followTheme(QWidget* window, std::function<QString(bool dark)> extraSheet)
{
    const auto apply = [window, extraSheet = std::move(extraSheet)] {
        // Plain buttons, a message box's own among them, take the framed look.
        for (auto* b : window->findChildren<QPushButton*>())
            if (!b->property("raised").toBool() && !b->property("textButton").toBool()
                && b->styleSheet().isEmpty())
                b->setProperty("outlined", true);
        const bool dark = isDarkView(window);
        // A message box gives its texts a palette of their own (black), which
        // the window's palette does not reach: they take the theme's ink here.
        const QString messageTexts
            = QStringLiteral("QMessageBox QLabel { color: %1; }").arg(themeColors(dark).onSurface.name());
        applyTheme(window, dark, messageTexts + (extraSheet ? extraSheet(dark) : QString()));
    };
    apply();
    new ThemeFollower(window, apply);
}

void applyTheme(QWidget* root, bool dark) { applyTheme(root, dark, QString()); }

QDialog* newThemedDialog(QWidget* parent, const QString& title, const QString& name)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (parent) {
        dialog->setLayoutDirection(parent->layoutDirection());
        applyTheme(dialog, isDarkView(parent));
    }
    return dialog;
}

void applyTheme(QWidget* root, bool dark, const QString& extraSheet)
{
    const ThemeColors& c = themeColors(dark);
    const QString hover
        = dark ? QStringLiteral("rgba(255,255,255,0.08)") : QStringLiteral("rgba(25,118,210,0.08)");
    // Cards: radius 12, a 0.5 border; raised buttons: radius 25, padding 16 × 8, primary.
    root->setStyleSheet(
        QStringLiteral(
            "QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: 12px; }"
            "QPushButton[raised=\"true\"] { background: %3; color: white; border: none; border-radius: 18px;"
            " padding: 8px 16px; font-weight: 600; }"
            "QPushButton[raised=\"true\"]:hover { background: %4; }"
            "QPushButton[textButton=\"true\"] { background: transparent; border: none; padding: 8px 12px;"
            " font-weight: 600; color: %3; border-radius: 6px; }"
            "QPushButton[textButton=\"true\"]:hover { background: %5; }"
            "QToolTip { color: %6; background: %7; border: none; padding: 4px; }")
            .arg(c.cardBackground.name(), c.cardBorder.name(), c.primary.name(),
                 c.primary.lighter(115).name(), hover, c.surface.name(), c.onSurface.name())
        // No platform scroll bar: its light strip stands out on the dark theme.
        + thinScrollBarStyle()
        + QStringLiteral(
            "QScrollBar:horizontal { height: 8px; background: transparent; margin: 0; }"
            "QScrollBar::handle:horizontal { background: rgba(128,128,128,0.45); border-radius: 4px;"
            " min-width: 24px; }"
            "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
            "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }")
        + outlinedStyle(c, hover)
        // A tab strip's scroll arrows: native, they stood as white boxes on the dark ground.
        + QStringLiteral("QTabBar QToolButton { background: %1; color: %2; border: 1px solid %3;"
                         " border-radius: 4px; }"
                         "QTabBar QToolButton:hover { background: %4; }"
                         "QTabBar QToolButton:disabled { color: %5; }")
              .arg(c.surface.name(), c.onSurface.name(), c.cardBorder.name(), c.primaryContainer.name(),
                   c.cardBorder.name())
        + extraSheet);
    // After the style sheet: a new sheet puts back the palette the old one found.
    QPalette pal = root->palette();
    pal.setColor(QPalette::Window, c.pageBackground);
    pal.setColor(QPalette::WindowText, c.onSurface);
    pal.setColor(QPalette::Base, c.surface);
    pal.setColor(QPalette::AlternateBase, c.primaryContainer);
    pal.setColor(QPalette::Text, c.onSurface);
    pal.setColor(QPalette::Button, c.surface);
    pal.setColor(QPalette::ButtonText, c.primary);
    pal.setColor(QPalette::Highlight, c.primary);
    pal.setColor(QPalette::HighlightedText, c.onPrimary);
    pal.setColor(QPalette::ToolTipBase, c.onSurface);
    pal.setColor(QPalette::ToolTipText, c.surface);
    pal.setColor(QPalette::PlaceholderText, c.secondary);
    root->setPalette(pal);
    root->setAutoFillBackground(true);
}

}  // namespace dorvilex::ui
