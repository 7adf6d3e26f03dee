#include "app/lathe/view_sync/HolderCatalog.h"

namespace dorvilex::lathe {
namespace {

using H = HolderType;

HolderCatalogEntry row(std::string id, std::string nameKey, std::string code, std::string description,
                       ToolType type, InsertShape shape, TipDirection tip, HolderType holder,
                       std::vector<HolderType> extra, double noseRadius, double sporgenza,
                       double inscribedDiameter)
{
    HolderCatalogEntry e;
    e.nodeId = "TCP_" + id;
    e.id = std::move(id);
    e.nameKey = std::move(nameKey);
    e.code = std::move(code);
    e.description = std::move(description);
    e.type = type;
    e.insertShape = shape;
    e.tip = tip;
    e.holderType = holder;
    e.extraHolderTypes = std::move(extra);
    e.noseRadius = noseRadius;
    e.sporgenza = sporgenza;
    e.inscribedDiameter = inscribedDiameter;
    return e;
}

}  // namespace

const HolderCatalog& builtInHolderCatalog()
{
    using T = ToolType;
    using S = InsertShape;
    using D = TipDirection;
    // The page reads the insert shape from the second letter of the ISO code
    // and the kind from the words in the id, so the ids follow those rules.
    // Right-hand rows sit on the front holder, left-hand rows on its L form.
    static const HolderCatalog catalog = {
        row("DCLNR2525M12_DX", "lathe.tcat_DCLNR2525M12_DX_name", "DCLNR 2525M12",
            "Utensile esterno CNMG 80° destro", T::turning, S::C, D::tip3, H::frontaleEsterno, {}, 0.8, 32.0,
            12.7),
        row("DCLNL2525M12_SX", "lathe.tcat_DCLNL2525M12_SX_name", "DCLNL 2525M12",
            "Utensile esterno CNMG 80° sinistro", T::turning, S::C, D::tip4, H::frontaleEsternoL, {}, 0.8,
            32.0, 12.7),
        row("SDJCR2525M11_DX", "lathe.tcat_SDJCR2525M11_DX_name", "SDJCR 2525M11",
            "Utensile esterno DCMT 55° destro", T::turning, S::D, D::tip3, H::frontaleEsterno, {}, 0.4, 32.0,
            9.525),
        row("SDJCL2525M11_SX", "lathe.tcat_SDJCL2525M11_SX_name", "SDJCL 2525M11",
            "Utensile esterno DCMT 55° sinistro", T::turning, S::D, D::tip4, H::frontaleEsternoL, {}, 0.4,
            32.0, 9.525),
        row("SVJBR2525M16_DX", "lathe.tcat_SVJBR2525M16_DX_name", "SVJBR 2525M16",
            "Utensile di profilatura VBMT 35° destro", T::profiling, S::V, D::tip3, H::frontaleEsterno, {},
            0.4, 32.0, 9.525),
        row("SVJBL2525M16_SX", "lathe.tcat_SVJBL2525M16_SX_name", "SVJBL 2525M16",
            "Utensile di profilatura VBMT 35° sinistro", T::profiling, S::V, D::tip4, H::frontaleEsternoL, {},
            0.4, 32.0, 9.525),
        row("GOLE_MGEHR2525_3_DX", "lathe.tcat_GOLE_MGEHR2525_3_DX_name", "MGEHR 2525-3",
            "Utensile per gole esterne 3 mm destro", T::grooving, S::D, D::tip3, H::frontaleEsterno, {}, 0.2,
            30.0, 3.0),
        row("GOLE_MGEHL2525_3_SX", "lathe.tcat_GOLE_MGEHL2525_3_SX_name", "MGEHL 2525-3",
            "Utensile per gole esterne 3 mm sinistro", T::grooving, S::D, D::tip4, H::frontaleEsternoL, {},
            0.2, 30.0, 3.0),
        row("FILET_SER2525M16_DX", "lathe.tcat_FILET_SER2525M16_DX_name", "SER 2525M16",
            "Utensile per filettare esterno destro", T::threadingExternal, S::D, D::tip3, H::frontaleEsterno,
            {}, 0.2, 30.0, 16.0),
        row("FILET_SEL2525M16_SX", "lathe.tcat_FILET_SEL2525M16_SX_name", "SEL 2525M16",
            "Utensile per filettare esterno sinistro", T::threadingExternal, S::D, D::tip4,
            H::frontaleEsternoL, {}, 0.2, 30.0, 16.0),
        row("S20S_SCLCR09_N", "lathe.tcat_S20S_SCLCR09_N_name", "S20S-SCLCR09", "Bareno Ø20 CCMT 80°",
            T::internalBoring, S::C, D::tip2, H::frontaleInterno, {}, 0.4, 40.0, 9.525),
        row("PUNTA_D10_N", "lathe.tcat_PUNTA_D10_N_name", "PUNTA Ø10", "Punta elicoidale Ø10", T::drilling,
            S::D, D::tip9, H::frontaleInterno, {H::frontaleInternoMotorizzato, H::mandrinetto}, 0.0, 50.0,
            10.0),
        row("PUNTA_D6_N", "lathe.tcat_PUNTA_D6_N_name", "PUNTA Ø6", "Punta elicoidale Ø6", T::drilling, S::D,
            D::tip9, H::frontaleInterno, {H::frontaleInternoMotorizzato, H::mandrinetto}, 0.0, 45.0, 6.0),
        row("PWLNL2525M08_SX", "lathe.tcat_PWLNL2525M08_SX_name", "PWLNL 2525M08",
            "Utensile esterno WNMG 80° sinistro", T::turning, S::W, D::tip4, H::frontaleEsternoL, {}, 0.8,
            28.0, 9.525),
        row("FRESA_D10_N", "lathe.tcat_FRESA_D10_N_name", "FRESA Ø10", "Fresa a candela Ø10", T::milling,
            S::D, D::tip0, H::mandrinetto, {H::frontaleInternoMotorizzato}, 0.0, 45.0, 10.0),
        row("MASCHIO_M8_N", "lathe.tcat_MASCHIO_M8_N_name", "MASCHIO M8", "Maschio M8", T::threadingInternal,
            S::D, D::tip0, H::frontaleInterno, {H::frontaleInternoMotorizzato, H::mandrinetto}, 0.0, 45.0,
            8.0),
        row("CENTRINO_D4_N", "lathe.tcat_CENTRINO_D4_N_name", "CENTRINO Ø4", "Punta da centro Ø4",
            T::drilling, S::D, D::tip9, H::frontaleInterno, {H::frontaleInternoMotorizzato, H::mandrinetto},
            0.0, 40.0, 4.0),
        row("ALESATORE_D10_N", "lathe.tcat_ALESATORE_D10_N_name", "ALESATORE Ø10 H7", "Alesatore Ø10 H7",
            T::boring, S::D, D::tip9, H::frontaleInterno, {H::frontaleInternoMotorizzato}, 0.0, 50.0, 10.0),
        row("FRESASMUSSI_D10_N", "lathe.tcat_FRESASMUSSI_D10_N_name", "FRESA SMUSSI Ø10 90°",
            "Fresa per smussi Ø10 90°", T::milling, S::D, D::tip0, H::mandrinetto,
            {H::frontaleInternoMotorizzato}, 0.0, 40.0, 10.0),
        row("FRESAPARAB_D10_N", "lathe.tcat_FRESAPARAB_D10_N_name", "FRESA PARAB Ø10", "Fresa parabolica Ø10",
            T::milling, S::D, D::tip0, H::mandrinetto, {H::frontaleInternoMotorizzato}, 0.0, 45.0, 10.0),
    };
    return catalog;
}

}  // namespace dorvilex::lathe
