#pragma once

#include <QString>

#include <optional>

#include "app/core/base/MessageKind.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/theme/ToastKind.h"

namespace dorvilex::lathe::panel {

// One top toast of the panel's file actions and touch keys, untranslated: the
// screens translate it when they show it, the tests read the key.
struct PanelMessage {
    QString key;
    core::TrArgs args;
    std::optional<ui::Argb> color;
    // None: derived from the colour.
    std::optional<core::MessageKind> kind;
    int durationMs = 2000;

    static PanelMessage success(QString key, core::TrArgs args = {}, int durationMs = 2000)
    {
        return {std::move(key), std::move(args), std::nullopt, core::MessageKind::success, durationMs};
    }
    static PanelMessage colored(QString key, ui::Argb color, core::TrArgs args = {}, int durationMs = 2000)
    {
        return {std::move(key), std::move(args), color, std::nullopt, durationMs};
    }
    static PanelMessage plain(QString key, core::TrArgs args = {}, int durationMs = 2000)
    {
        return {std::move(key), std::move(args), std::nullopt, std::nullopt, durationMs};
    }

    // The argument of that name, or an empty text.
    QString arg(const QString& name) const
    {
        for (const auto& [n, v] : args)
            if (n == name)
                return v.text();
        return {};
    }
};

// The colours the panel's toasts use.
namespace toast_color {
inline constexpr ui::Argb kGreen = 0xFF4CAF50;
inline constexpr ui::Argb kGreen700 = 0xFF388E3C;
inline constexpr ui::Argb kOrange = 0xFFFF9800;
inline constexpr ui::Argb kOrange700 = 0xFFF57C00;
inline constexpr ui::Argb kOrange800 = 0xFFEF6C00;
inline constexpr ui::Argb kRed = 0xFFF44336;
inline constexpr ui::Argb kBlue700 = 0xFF1976D2;
}  // namespace toast_color

}  // namespace dorvilex::lathe::panel
