/*
 * Turns saved projects and the live machine into the short texts of project cards and save
 * dialogs. Nothing here writes to the machine: both functions read their argument and build a
 * fresh value, with lengths printed to one decimal through the same helper.
 */
#include "app/lathe/panel/files/ProjectViews.h"

#include <QStringList>

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files/MaterialAppearance.h"

namespace dorvilex::lathe::panel {

namespace {

QString oneDecimal(double v) { return QString::fromStdString(core::formatFixed(v, 1)); }

}  // namespace

QString projectInfoLine(const SavedProjectView& project, const std::function<QString(int)>& toolsText)
{
    QStringList pieces;
    pieces << QStringLiteral("Ø") + oneDecimal(project.diameter) + QStringLiteral(" x ")
                  + oneDecimal(project.length);
    pieces << core::tr(QString::fromLatin1(materialAppearance(project.materialType).labelKey));
    // A count of zero gets no piece, and an empty toolsText is skipped because calling an empty
    // std::function throws.
    if (project.toolCount > 0 && toolsText)
        pieces << toolsText(project.toolCount);
    if (project.twoChannels)
        pieces << core::tr(QStringLiteral("lathe.projects_twinSpindle"));
    return pieces.join(QStringLiteral(" • "));
}

SaveSummary saveSummary(const LatheState& state)
{
    SaveSummary summary;
    summary.toolCount = static_cast<int>(state.toolTable.turret(1).tools().size());
    const StockSetup& stock = state.rig(1).stock;
    // The stock holds a radius, so 25 shows as "50.0".
    summary.diameter = oneDecimal(2.0 * stock.radius);
    summary.length = oneDecimal(stock.length);
    // The size is passed along with the data, so the name needs no terminating null.
    summary.machineType = QString::fromUtf8(valueName(state.machineType()).data(),
                                            static_cast<qsizetype>(valueName(state.machineType()).size()));
    return summary;
}

}  // namespace dorvilex::lathe::panel
