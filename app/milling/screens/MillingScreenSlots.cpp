#include "app/milling/screens/MillingScreenSlots.h"

namespace dorvilex::milling {
namespace {

struct PageRegistry {
    std::map<std::string, MillingPageBuilder> setupPages;
    MillingPageBuilder controlPanel;
    MillingPageBuilder controlScreen;
    MillingPageBuilder cadCamMode;
};

PageRegistry& pageRegistry()
{
    static PageRegistry s;
    return s;
}

}  // namespace

void registerMillingSetupPage(const std::string& key, MillingPageBuilder builder)
{
    pageRegistry().setupPages[key] = std::move(builder);
}

const MillingPageBuilder* millingSetupPage(const std::string& key)
{
    const auto it = pageRegistry().setupPages.find(key);
    return it != pageRegistry().setupPages.end() && it->second ? &it->second : nullptr;
}

void registerMillingControlPanel(MillingPageBuilder builder)
{
    pageRegistry().controlPanel = std::move(builder);
}
void registerMillingControlScreen(MillingPageBuilder builder)
{
    pageRegistry().controlScreen = std::move(builder);
}

const MillingPageBuilder* millingControlPanel()
{
    return pageRegistry().controlPanel ? &pageRegistry().controlPanel : nullptr;
}

const MillingPageBuilder* millingControlScreen()
{
    return pageRegistry().controlScreen ? &pageRegistry().controlScreen : nullptr;
}

void registerMillingCadCamMode(MillingPageBuilder builder) { pageRegistry().cadCamMode = std::move(builder); }

const MillingPageBuilder* millingCadCamMode()
{
    return pageRegistry().cadCamMode ? &pageRegistry().cadCamMode : nullptr;
}

}  // namespace dorvilex::milling
