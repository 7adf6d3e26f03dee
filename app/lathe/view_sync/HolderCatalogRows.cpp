#include "app/lathe/view_sync/HolderCatalog.h"

namespace dorvilex::lathe {
namespace {

HolderCatalogEntry row(std::string id, double sporgenza, double inscribedDiameter)
{
    HolderCatalogEntry e;
    e.nodeId = "TCP_" + id;
    e.id = std::move(id);
    e.sporgenza = sporgenza;
    e.inscribedDiameter = inscribedDiameter;
    return e;
}

}  // namespace

const HolderCatalog& builtInHolderCatalog()
{
    // The page reads the insert shape from the second letter of the ISO code
    // and the kind from the words in the id, so the ids follow those rules.
    static const HolderCatalog catalog = {
        row("DCLNR2525M12_DX", 32.0, 12.7),     row("DCLNL2525M12_SX", 32.0, 12.7),
        row("SDJCR2525M11_DX", 32.0, 9.525),    row("SDJCL2525M11_SX", 32.0, 9.525),
        row("SVJBR2525M16_DX", 32.0, 9.525),    row("SVJBL2525M16_SX", 32.0, 9.525),
        row("GOLE_MGEHR2525_3_DX", 30.0, 3.0),  row("GOLE_MGEHL2525_3_SX", 30.0, 3.0),
        row("FILET_SER2525M16_DX", 30.0, 16.0), row("FILET_SEL2525M16_SX", 30.0, 16.0),
        row("S20S_SCLCR09_N", 40.0, 9.525),     row("PUNTA_D10_N", 50.0, 10.0),
        row("PUNTA_D6_N", 45.0, 6.0),           row("PWLNL2525M08_SX", 28.0, 9.525),
        row("FRESA_D10_N", 45.0, 10.0),         row("MASCHIO_M8_N", 45.0, 8.0),
    };
    return catalog;
}

}  // namespace dorvilex::lathe
