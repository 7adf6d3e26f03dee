/*
 * Turns the tools of one channel into the text of a printable list, with the headings, subtitle,
 * footer and file name that go around it. buildToolList filters with isListed, converts what
 * remains with toolListRow and gives up when no row came out. The functions work from their
 * arguments alone and share only the constant headings.
 */
#include "app/lathe/tooling/ToolList.h"

#include "app/core/base/NumberText.h"
#include "app/projects/files/SafeNames.h"

#include <algorithm>

namespace dorvilex::lathe::tooling {

const std::array<std::string_view, kToolListColumns>& toolListColumns()
{
    static constexpr std::array<std::string_view, kToolListColumns> columns{
        "T",        "Nome",   "Tipo", "Porta utensile", "Sporgenza", "Offset X",
        "Offset Z", "Raggio", "TIP",  "Inserto"};
    return columns;
}

bool isListed(const LatheTool& tool) { return tool.isActive; }

ToolListRow toolListRow(const LatheTool& tool)
{
    // Cells must stay in the order of toolListColumns: a swapped or missing cell still compiles, a
    // missing one leaving the last column blank.
    return {"T" + std::to_string(tool.toolNumber),        tool.name.empty() ? std::string("—") : tool.name,
            std::string(toolTypeLabel(tool.type)),        std::string(holderTypeLabel(tool.holderType)),
            core::formatFixed(tool.sporgenza, 1) + " mm", core::formatFixed(tool.offsetX, 3),
            core::formatFixed(tool.offsetZ, 3),           core::formatFixed(tool.noseRadius, 3),
            std::to_string(static_cast<int>(tool.tip)),   std::string(valueName(tool.insertShape))};
}

std::string toolListSubtitle(const std::string& machineName, int channel)
{
    return machineName + " — Canale " + std::to_string(channel);
}

std::string toolListPageFooter(int page, int pageCount)
{
    return "Pagina " + std::to_string(page) + " / " + std::to_string(pageCount) + " — Dorvilex";
}

QString toolListFileName(const std::string& machineName, int channel)
{
    std::string name = machineName;
    std::replace(name.begin(), name.end(), ' ', '_');
    // The whole name is cleaned in one go, so "Tornio 2" on channel 1 arrives here as
    // "Utensili_Tornio_2_CH1".
    return projects::folderComponent(
        QString::fromStdString("Utensili_" + name + "_CH" + std::to_string(channel)));
}

std::optional<ToolListDocument> buildToolList(int channel, const std::string& machineName,
                                              const std::vector<LatheTool>& tools)
{
    ToolListDocument doc;
    doc.machineName = machineName;
    doc.channel = channel;
    // Nothing is sorted here: rows keep the order of the input.
    for (const LatheTool& tool : tools)
        if (isListed(tool))
            doc.rows.push_back(toolListRow(tool));
    if (doc.rows.empty())
        return std::nullopt;
    return doc;
}

}  // namespace dorvilex::lathe::tooling
