#include "app/lathe_cam/cycle_screens/CycleScreenParts.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace dorvilex::lathe_cam {

QPlainTextEdit* programBox(const QFont& font)
{
    auto* text = new QPlainTextEdit;
    text->setReadOnly(true);
    text->setFont(font);
    // G-code reads left to right in every language; the box is dark in both themes.
    text->setLayoutDirection(Qt::LeftToRight);
    text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #263238; color: #eceff1; }"));
    return text;
}

QPushButton* loadInSimulatorButton(core::LanguageTexts& texts, const QString& objectName)
{
    auto* load = new QPushButton;
    texts.follow(
        [load] { load->setText(QStringLiteral("⇪ ") + core::tr(QStringLiteral("ui.cl_loadInSim"))); });
    load->setObjectName(objectName);
    return load;
}

void followPageTheme(QWidget* screen, QWidget* body, QString (*pageStyle)(const ui::ThemeColors&))
{
    const auto restyle = [screen, body, pageStyle] {
        const bool dark = ui::isDarkView(screen);
        ui::applyTheme(screen, dark);
        body->setStyleSheet(pageStyle(ui::themeColors(dark)));
    };
    new ui::ThemeFollower(screen, restyle);
    restyle();
}

}  // namespace dorvilex::lathe_cam
