#include "app/ui/theme/AppPalette.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

using namespace dorvilex::ui;

namespace {

struct Column {
    bool dark;
    DesktopColorTheme theme;
};
// none light, none dark, forge, coolant, blueprint
constexpr std::array<Column, 5> kColumns{{{false, DesktopColorTheme::none},
                                          {true, DesktopColorTheme::none},
                                          {true, DesktopColorTheme::forge},
                                          {true, DesktopColorTheme::coolant},
                                          {true, DesktopColorTheme::blueprint}}};

struct GetterRow {
    std::string name;
    std::function<Argb(const AppPalette&)> get;
    std::array<Argb, 5> expected;
};

}  // namespace

TEST(AppPalette, EveryGetterMatchesItsSchemeColumn)
{
    const std::vector<GetterRow> rows = {
        {"background", &AppPalette::background, {0xFF0D2137, 0xFF071525, 0xFF0F0F0F, 0xFF0A1A0F, 0xFF060D1F}},
        {"surface", &AppPalette::surface, {0xFF1976D2, 0xFF0D1021, 0xFF1A1A1A, 0xFF112218, 0xFF0D1635}},
        {"textPrimary",
         &AppPalette::textPrimary,
         {0xFF1A2A3A, 0xFFF1F5F9, 0xFFF0EDE8, 0xFFE8F5EE, 0xFFE8EDFF}},
        {"accent", &AppPalette::accent, {0xFF1976D2, 0xFF3B82F6, 0xFFE87722, 0xFF00C896, 0xFFFFD600}},
        {"primary", &AppPalette::primary, {0xFF1976D2, 0xFF3B82F6, 0xFFE87722, 0xFF00C896, 0xFFFFD600}},
        {"accentBlue", &AppPalette::accentBlue, {0xFF4A4A4A, 0xFF6366F1, 0xFFE87722, 0xFF00C896, 0xFFFFD600}},
        {"accentGreen",
         &AppPalette::accentGreen,
         {0xFF4CAF50, 0xFF4ADE80, 0xFFE87722, 0xFF00C896, 0xFFFFD600}},
        {"highlight", &AppPalette::highlight, {0xFFF39C12, 0xFFF39C12, 0xFFE87722, 0xFF00C896, 0xFFFFD600}},
        // The desktop themes are dark, so danger takes the dark none colour there.
        {"danger", &AppPalette::danger, {0xFFD32F2F, 0xFFF87171, 0xFFF87171, 0xFFF87171, 0xFFF87171}},
        {"border", &AppPalette::border, {0xFFBDBDBD, 0xFF1E2A42, 0xFF3A2A1A, 0xFF1E3D28, 0xFF1A2A55}},
        {"borderSoft", &AppPalette::borderSoft, {0xB3BDBDBD, 0xB31E2A42, 0xB33A2A1A, 0xB31E3D28, 0xB31A2A55}},
        {"textMuted", &AppPalette::textMuted, {0xFF9E9E9E, 0xFF64748B, 0xFF6A5A4A, 0xFF4A7A58, 0xFF4A5A80}},
        {"textSecondary",
         &AppPalette::textSecondary,
         {0xFF757575, 0xFF94A3B8, 0xFFA09080, 0xFF7AB090, 0xFF8A9AC0}},
        {"positiveDeep",
         &AppPalette::positiveDeep,
         {0xFF3D6B3D, 0xFF166534, 0xFF166534, 0xFF166534, 0xFF166534}},
    };
    for (const auto& row : rows)
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const AppPalette palette(kColumns[c].dark, kColumns[c].theme);
            EXPECT_EQ(row.get(palette), row.expected[c]) << row.name << " column " << c;
        }
}

TEST(AppPalette, DangerFollowsBrightnessEvenUnderADesktopTheme)
{
    // A desktop theme with a light view: only danger reads the brightness.
    const AppPalette lightForge(false, DesktopColorTheme::forge);
    EXPECT_EQ(lightForge.danger(), 0xFFD32F2Fu);
    EXPECT_EQ(lightForge.accent(), 0xFFE87722u);
    EXPECT_EQ(lightForge.background(), 0xFF0F0F0Fu);
}

TEST(AppPalette, SelectionFillOnlyForSelectedStates)
{
    EXPECT_FALSE(selectionFillResolver({}).has_value());
    EXPECT_FALSE(selectionFillResolver({InteractionState::hovered, InteractionState::pressed}).has_value());
    EXPECT_EQ(selectionFillResolver({InteractionState::selected, InteractionState::hovered}),
              Argb{0xFF6557D2});
}
