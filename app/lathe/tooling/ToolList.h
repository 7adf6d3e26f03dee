#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lathe/machine/LatheTool.h"

namespace dorvilex::lathe::tooling {

// The printable tool list of one channel: fixed Italian texts, the active
// tools in turret order. The layout of the pages belongs to the writer.
inline constexpr int kToolListColumns = 10;
using ToolListRow = std::array<std::string, kToolListColumns>;

struct ToolListDocument {
    std::string machineName;
    int channel = 1;
    std::vector<ToolListRow> rows;
};

// "T", "Nome", "Tipo", "Porta utensile", "Sporgenza", "Offset X", "Offset Z", "Raggio", "TIP", "Inserto".
const std::array<std::string_view, kToolListColumns>& toolListColumns();

bool isListed(const LatheTool& tool);
// The cells of one tool: wear offsets alone, fixed decimals with a dot.
ToolListRow toolListRow(const LatheTool& tool);

inline constexpr std::string_view kToolListTitle = "Elenco Utensili";
// The machine name, " — Canale " and the channel.
std::string toolListSubtitle(const std::string& machineName, int channel);
// "Pagina n / N — Dorvilex", pages counted from 1.
std::string toolListPageFooter(int page, int pageCount);
// "Utensili_" + the machine name with "_" for spaces + "_CH" + channel, made
// one safe file-name component (a machine name comes from user data).
QString toolListFileName(const std::string& machineName, int channel);

// None when no tool is active: nothing to print.
std::optional<ToolListDocument> buildToolList(int channel, const std::string& machineName,
                                              const std::vector<LatheTool>& tools);

}  // namespace dorvilex::lathe::tooling
