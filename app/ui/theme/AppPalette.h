#pragma once

#include <cstdint>
#include <optional>
#include <set>

namespace dorvilex::ui {

// Colours as 0xAARRGGBB, so that the palette stays free of GUI types.
using Argb = std::uint32_t;

// The desktop colour themes of the theme settings, in this order.
enum class DesktopColorTheme { none, forge, coolant, blueprint };

// The named colours of the simulators, their panels and dialogs. With the
// desktop theme none the scheme follows light or dark; each desktop theme
// replaces it with a dark scheme around one accent colour. A small value,
// made on demand; it holds no state of its own.
class AppPalette {
public:
    AppPalette(bool dark, DesktopColorTheme desktopTheme) : m_dark(dark), m_desktopTheme(desktopTheme) {}

    bool dark() const { return m_dark; }
    DesktopColorTheme desktopTheme() const { return m_desktopTheme; }

    Argb background() const;
    Argb surface() const;
    Argb textPrimary() const;
    Argb accent() const;
    Argb primary() const;
    Argb accentBlue() const;
    Argb accentGreen() const;
    Argb highlight() const;
    Argb danger() const;
    Argb border() const;
    Argb borderSoft() const;  // border at opacity 0.7
    Argb textMuted() const;
    Argb textSecondary() const;
    Argb positiveDeep() const;

private:
    // Index of the scheme column: 0 none light, 1 none dark, 2 forge, 3 coolant, 4 blueprint.
    int column() const;
    // The none column of the current brightness.
    int brightnessColumn() const { return m_dark ? 1 : 0; }

    bool m_dark;
    DesktopColorTheme m_desktopTheme;
};

// Interaction states of a control, as the selection fill sees them.
enum class InteractionState { hovered, focused, pressed, dragged, selected, scrolledUnder, disabled, error };

// 0xFF6557D2 for a selected control; none otherwise, so the control keeps its own colour.
std::optional<Argb> selectionFillResolver(const std::set<InteractionState>& states);

}  // namespace dorvilex::ui
