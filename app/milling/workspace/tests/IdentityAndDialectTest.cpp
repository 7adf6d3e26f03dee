// The machine's labels, as tables.

#include "app/milling/workspace/MachineIdentity.h"

#include <gtest/gtest.h>

#include <optional>

namespace dorvilex::milling {
namespace {

TEST(MachineIdentity, BrandAndControlAsTheHeaderShowsThem)
{
    struct Case {
        int axes;
        std::optional<const char*> brand, control;
        bool mill;
        MachineIdentity expected;
    };
    // Without a usable brand the control's text supplies it: "Haas NGC" gives HAAS and NGC. The
    // maker's own names fall back to FANUC 0i-MF. With 0 axes the number is taken from "KWM 3AX"
    // if the control says so, else it shows as "?". A control that is only the brand, "FANUC", is
    // kept rather than emptied.
    const Case cases[] = {
        {5, "FANUC", "FANUC 31i-B", true, {"KWM 5AX", "FANUC", "31i-B"}},
        {5, std::nullopt, "SIEMENS SINUMERIK 840D sl", true, {"KWM 5AX", "SIEMENS", "SINUMERIK 840D sl"}},
        {5, "Vexmor", "KWM 5AX", true, {"KWM 5AX", "FANUC", "0i-MF"}},
        {5, std::nullopt, std::nullopt, true, {"KWM 5AX", "FANUC", "0i-MF"}},
        {5, "FANUC", "0i-MF", true, {"KWM 5AX", "FANUC", "0i-MF"}},
        {0, std::nullopt, "KWM 3AX", true, {"KWM 3AX", "FANUC", "0i-MF"}},
        {0, "   ", "Haas NGC", true, {"KWM ?AX", "HAAS", "NGC"}},
        {3, "HAAS", "NGC", true, {"KWM 3AX", "HAAS", "NGC"}},
        {3, "haas", "NGC", true, {"KWM 3AX", "HAAS", "NGC"}},
        {3, "FANUC", "FANUC", true, {"KWM 3AX", "FANUC", "FANUC"}},
        {2, "FANUC", "Serie 0i-TF (Tornio)", false, {"KWL 2AX", "FANUC", "Series 0i-F"}},
        {5, "HEIDENHAIN", "TNC 640", true, {"KWM 5AX", "HEIDENHAIN", "TNC 640"}},
    };
    for (const Case& c : cases) {
        // Keeps a missing label apart from a blank one: nullopt stays nullopt, while "   " is
        // passed on as text.
        const auto view = [](std::optional<const char*> t) -> std::optional<std::string_view> {
            if (!t)
                return std::nullopt;
            return std::string_view(*t);
        };
        EXPECT_EQ(machineIdentityFor(c.axes, view(c.brand), view(c.control), c.mill), c.expected)
            << c.brand.value_or("-") << " / " << c.control.value_or("-");
    }
}

TEST(MachineIdentity, LogoOfTheFirstBrandNamedElseTheMakers)
{
    // The place in the text does not decide between two brands: "OKUMA and FANUC" expects the
    // FANUC logo. Case does not matter either, as "doosan" shows, and no brand gives the maker's
    // logo.
    const std::pair<std::optional<const char*>, const char*> cases[] = {
        {std::nullopt, "assets/logos/vexmor21.png"}, {"", "assets/logos/vexmor21.png"},
        {"Vexmor", "assets/logos/vexmor21.png"},     {"DMG MORI", "assets/logos/dmgmori1.png"},
        {"doosan", "assets/logos/doosan1.png"},      {"OKUMA and FANUC", "assets/logos/fanuc1.png"},
        {"Fagor 8065", "assets/logos/fago1.png"},    {"HEIDENHAIN", "assets/logos/heidenhain1.png"},
    };
    for (const auto& [brand, asset] : cases)
        EXPECT_EQ(brandLogoAsset(brand ? std::optional<std::string_view>(*brand) : std::nullopt), asset)
            << brand.value_or("none");
}

}  // namespace
}  // namespace dorvilex::milling
