/*
 * Fills the launch requests of the two simulators from what the provider holds at the moment of
 * the call, so the control's codes must be loaded before. Both share the same brand lookup, and
 * the lathe request adds the control id and the bare code texts.
 */
#include "app/reference/codes/LaunchRequests.h"

#include "app/codes/database/BrandRules.h"
#include "app/controllers/selection/CNCProviderV2.h"

namespace dorvilex::reference {

std::string launchBrandName(const controllers::CNCProviderV2& provider)
{
    return provider.selectedBrand() ? provider.selectedBrand()->name
                                    : codes::toUpper(provider.selectedBrandName());
}

MillLaunchRequest millLaunchRequest(const controllers::CNCProviderV2& provider,
                                    const std::string& controlName)
{
    return {launchBrandName(provider), controlName, provider.codes("G"), provider.codes("M")};
}

LatheLaunchRequest latheLaunchRequest(const controllers::CNCProviderV2& provider, std::int64_t controlId,
                                      const std::string& controlName)
{
    LatheLaunchRequest request;
    request.controlId = controlId;
    request.brandName = launchBrandName(provider);
    request.controlName = controlName;
    request.gCodes = provider.codes("G");
    request.mCodes = provider.codes("M");
    // The texts are pushed in list order, so gCodeTexts[i] belongs to gCodes[i], and the M lists
    // match in the same way.
    for (const codes::Code& code : request.gCodes)
        request.gCodeTexts.push_back(code.code);
    for (const codes::Code& code : request.mCodes)
        request.mCodeTexts.push_back(code.code);
    return request;
}

}  // namespace dorvilex::reference
