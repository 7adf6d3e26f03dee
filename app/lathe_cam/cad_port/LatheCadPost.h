#pragma once

#include "app/lathe_cad/drawing/LatheCamPort.h"
#include "app/lathe_cam/post/LathePostProcessor.h"

#include <functional>

namespace dorvilex::lathe_cam {

// The lathe post as the drawing editor's generator: the request's contour,
// stock and threads with the form's tools, feeds and channel, in the
// request's dialect. A drawing the post refuses comes back as its error.
class LatheCadPost final : public lathe_cad::LatheCamPort {
public:
    // `today` dates the program's header, `language` writes its comments.
    LatheCadPost(std::function<PostDate()> today, std::function<dialects::PostLanguage()> language);
    Outcome generate(const lathe_cad::LatheCamRequest& request) override;

private:
    std::function<PostDate()> m_today;
    std::function<dialects::PostLanguage()> m_language;
};

}  // namespace dorvilex::lathe_cam
