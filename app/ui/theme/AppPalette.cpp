/*
 * Looks up each named colour in constant tables, by a column worked out from the desktop theme and
 * the dark flag. Most getters read a row of five cells; a few hold cells for theme none alone and
 * hand over to accent() under a desktop theme. The selection fill at the end is independent of the
 * palette.
 */
#include "app/ui/theme/AppPalette.h"

#include <array>

namespace dorvilex::ui {

namespace {

using Row = std::array<Argb, 5>;  // none light, none dark, forge, coolant, blueprint

constexpr Row kBackground{0xFF0D2137, 0xFF071525, 0xFF0F0F0F, 0xFF0A1A0F, 0xFF060D1F};
constexpr Row kSurface{0xFF1976D2, 0xFF0D1021, 0xFF1A1A1A, 0xFF112218, 0xFF0D1635};
constexpr Row kTextPrimary{0xFF1A2A3A, 0xFFF1F5F9, 0xFFF0EDE8, 0xFFE8F5EE, 0xFFE8EDFF};
constexpr Row kAccent{0xFF1976D2, 0xFF3B82F6, 0xFFE87722, 0xFF00C896, 0xFFFFD600};
constexpr Row kBorder{0xFFBDBDBD, 0xFF1E2A42, 0xFF3A2A1A, 0xFF1E3D28, 0xFF1A2A55};
constexpr Row kTextMuted{0xFF9E9E9E, 0xFF64748B, 0xFF6A5A4A, 0xFF4A7A58, 0xFF4A5A80};
constexpr Row kTextSecondary{0xFF757575, 0xFF94A3B8, 0xFFA09080, 0xFF7AB090, 0xFF8A9AC0};
constexpr Row kPositiveDeep{0xFF3D6B3D, 0xFF166534, 0xFF166534, 0xFF166534, 0xFF166534};

// Getters whose desktop-theme cells read "accent" keep only the two none cells.
constexpr std::array<Argb, 2> kPrimary{0xFF1976D2, 0xFF3B82F6};
constexpr std::array<Argb, 2> kAccentBlue{0xFF4A4A4A, 0xFF6366F1};
constexpr std::array<Argb, 2> kAccentGreen{0xFF4CAF50, 0xFF4ADE80};
constexpr std::array<Argb, 2> kHighlight{0xFFF39C12, 0xFFF39C12};
// Indexed by brightness alone, so a desktop theme does not turn it into the accent.
constexpr std::array<Argb, 2> kDanger{0xFFD32F2F, 0xFFF87171};

}  // namespace

// A desktop theme wins over the dark flag: forge gives 2 whether dark is set or not. The numbers
// must match the cell order of Row.
int AppPalette::column() const
{
    switch (m_desktopTheme) {
    case DesktopColorTheme::forge:
        return 2;
    case DesktopColorTheme::coolant:
        return 3;
    case DesktopColorTheme::blueprint:
        return 4;
    case DesktopColorTheme::none:
        break;
    }
    return brightnessColumn();
}

Argb AppPalette::background() const { return kBackground[column()]; }
Argb AppPalette::surface() const { return kSurface[column()]; }
Argb AppPalette::textPrimary() const { return kTextPrimary[column()]; }
Argb AppPalette::accent() const { return kAccent[column()]; }
Argb AppPalette::border() const { return kBorder[column()]; }
Argb AppPalette::textMuted() const { return kTextMuted[column()]; }
Argb AppPalette::textSecondary() const { return kTextSecondary[column()]; }
Argb AppPalette::positiveDeep() const { return kPositiveDeep[column()]; }

// With forge, column() is 2, so this gives kAccent[2], 0xFFE87722; with none and dark it gives
// kPrimary[1], 0xFF3B82F6.
Argb AppPalette::primary() const { return column() >= 2 ? accent() : kPrimary[column()]; }
Argb AppPalette::accentBlue() const { return column() >= 2 ? accent() : kAccentBlue[column()]; }
Argb AppPalette::accentGreen() const { return column() >= 2 ? accent() : kAccentGreen[column()]; }
Argb AppPalette::highlight() const { return column() >= 2 ? accent() : kHighlight[column()]; }
Argb AppPalette::danger() const { return kDanger[brightnessColumn()]; }

// Clears the alpha byte and sets a new one: 0xFFBDBDBD becomes 0xB3BDBDBD. The u suffix keeps the
// shift by 24 out of signed overflow.
Argb AppPalette::borderSoft() const
{
    // Alpha 0.7 × 255 = 178.5, rounded to 179 (0xB3).
    return (border() & 0x00FFFFFFu) | (0xB3u << 24);
}

std::optional<Argb> selectionFillResolver(const std::set<InteractionState>& states)
{
    // Selected decides alone; other states in the set, even disabled, make no difference.
    if (states.count(InteractionState::selected))
        return Argb{0xFF6557D2};
    return std::nullopt;
}

}  // namespace dorvilex::ui
