#pragma once

#include "app/codes/database/Records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::reference {

// What a simulator opened from a control's codes receives: copies of the
// provider's G and M lists at the launch, so later changes of the lists do
// not reach a simulator that is already open.
struct MillLaunchRequest {
    std::string brandName;
    std::string controlName;
    std::vector<codes::Code> gCodes;
    std::vector<codes::Code> mCodes;
};
struct LatheLaunchRequest {
    std::int64_t controlId = 0;
    std::string brandName;
    std::string controlName;
    std::vector<std::string> gCodeTexts;
    std::vector<std::string> mCodeTexts;
    std::vector<codes::Code> gCodes;
    std::vector<codes::Code> mCodes;
};

// The selected brand's name, else its key in capitals.
std::string launchBrandName(const controllers::CNCProviderV2& provider);
MillLaunchRequest millLaunchRequest(const controllers::CNCProviderV2& provider,
                                    const std::string& controlName);
LatheLaunchRequest latheLaunchRequest(const controllers::CNCProviderV2& provider, std::int64_t controlId,
                                      const std::string& controlName);

}  // namespace dorvilex::reference
