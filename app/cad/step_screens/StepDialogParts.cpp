/*
 * Builds the shared look of the STEP dialogs: labels and title rows are made without a parent and
 * pass to the dialog with the layout they are put in.
 */
#include "app/cad/step_screens/StepDialogParts.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>

namespace dorvilex::cad::step_parts {

QLabel* plainLabel(const QString& text, double points, int weight, const char* colour)
{
    auto* label = new QLabel(text);
    // Qt's default guesses the format and would render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    if (colour)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return label;
}

QHBoxLayout* titleRow(const QString& symbol, const char* colour, const QString& title)
{
    auto* row = new QHBoxLayout;
    row->addWidget(plainLabel(symbol, 20, QFont::Normal, colour));
    // The stretch of 1 gives the title the spare width, so it wraps beside the symbol.
    row->addWidget(plainLabel(title, 16, QFont::DemiBold), 1);
    return row;
}

void prepareDialog(QDialog& dialog, int width)
{
    dialog.setModal(true);
    // Without a provider the dialog keeps its default direction.
    if (const auto* texts = core::LocalizationProvider::instance())
        dialog.setLayoutDirection(texts->layoutDirection());
    dialog.setMinimumWidth(width);
}

}  // namespace dorvilex::cad::step_parts
