#include "app/milling_cam/flow_screens/MillingCamPost.h"

namespace dorvilex::milling_cam::screens {

namespace {

CamPostPort& installed()
{
    static CamPostPort post;
    return post;
}

}  // namespace

void installMillingCamPost(CamPostPort post) { installed() = std::move(post); }

CamPostPort millingCamPost()
{
    if (installed())
        return installed();
    return [](std::string_view iso, PostDialectId dialect) -> core::Result<std::string> {
        if (dialect == PostDialectId::fanuc)
            return std::string(iso);
        return core::Result<std::string>::failure("no post-processor for the "
                                                  + std::string(postDialectName(dialect)) + " control");
    };
}

}  // namespace dorvilex::milling_cam::screens
