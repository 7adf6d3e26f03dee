/*
 * Gives the colours, the Italian name and the translation key of a workpiece material from a fixed
 * table indexed by the enum value.
 */
#include "app/lathe/panel/files/MaterialAppearance.h"

#include <array>

namespace dorvilex::lathe::panel {

// The rows carry no material of their own, so a new enum value needs its row at the same position,
// or the materials after it get the wrong look. The reference points into a static table and stays
// valid.
const MaterialAppearance& materialAppearance(WorkpieceMaterialType material)
{
    // In the order of WorkpieceMaterialType.
    static const std::array<MaterialAppearance, kWorkpieceMaterialTypeCount> table{{
        {0xFF8A9AA8, 0xFFD0D8E0, 0xFF3A4A58, "Acciaio", "lathe.material_steel"},
        {0xFFB8C4D0, 0xFFE8F0F8, 0xFF6878A0, "Alluminio", "lathe.material_aluminum"},
        {0xFFD4A84B, 0xFFF8E8A0, 0xFF6A4810, "Ottone", "lathe.material_brass"},
        {0xFFB87333, 0xFFE8A878, 0xFF4A2810, "Rame", "lathe.material_copper"},
        {0xFF8B9BA5, 0xFFC0D0E0, 0xFF3A4A5A, "Titanio", "lathe.material_titanium"},
        {0xFFA0A8B0, 0xFFE0E8F0, 0xFF505860, "Acciaio Inox", "lathe.material_stainlessSteel"},
        {0xFF505560, 0xFF808890, 0xFF252530, "Ghisa", "lathe.material_castIron"},
        {0xFFA08050, 0xFFD0B080, 0xFF403020, "Bronzo", "lathe.material_bronze"},
        {0xFFE8E0D8, 0xFFFFFFF8, 0xFF9A9088, "Plastica", "lathe.material_plastic"},
        {0xFF4080C0, 0xFF80B0E8, 0xFF103050, "Plastica Blu", "lathe.material_plasticBlue"},
        {0xFFC04040, 0xFFE88080, 0xFF501010, "Plastica Rossa", "lathe.material_plasticRed"},
        {0xFF40A060, 0xFF80D0A0, 0xFF104020, "Plastica Verde", "lathe.material_plasticGreen"},
        {0xFFD0C040, 0xFFF0E880, 0xFF605010, "Plastica Gialla", "lathe.material_plasticYellow"},
        {0xFF202020, 0xFF505050, 0xFF101010, "Plastica Nera", "lathe.material_plasticBlack"},
    }};
    // The unsigned cast turns a negative value into a huge index, so one comparison covers both
    // ends. Value 3 gives "Rame"; anything outside the table gives the first row, "Acciaio".
    const auto index = static_cast<std::size_t>(material);
    return index < table.size() ? table[index] : table[0];
}

}  // namespace dorvilex::lathe::panel
