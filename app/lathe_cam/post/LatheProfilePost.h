#pragma once

#include "app/core/base/Result.h"
#include "app/lathe_cam/post/LathePostProcessor.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The plain entry point of the lathe post: a drawn part and options to a
// program, for the lathe drawing's generate dialog and the lathe-post tool.
namespace dorvilex::lathe_cam {

struct PostedProgram {
    std::string text;
    // Things the user should know that did not stop the program (a pitch
    // the table corrected), one line each.
    std::vector<std::string> warnings;
};

// {"stock": {"diameter", "length", "bore"}, "outer": [ContourSegment…],
//  "inner": [ContourSegment…], "threads": [{"designation", "z_start", "z_end"}],
//  "grooves": [{"z_start", "z_end", "diameter"}], "sliding_headstock": bool,
//  "channel": 1 or 2, "pickup_z": the sub-spindle's grip Z}
// into the post's input; a message naming what is wrong otherwise. The
// options are `LatheCamOptions` as JSON (null for the defaults).
core::Result<LathePostInput> latheProfileFromJson(const nlohmann::json& profile,
                                                  const nlohmann::json& options,
                                                  std::vector<std::string>& warnings);

// The program of channel 1 in the dialect ("fanuc", "haas", "siemens",
// "heidenhain", "okuma", "pal").
core::Result<PostedProgram> postLatheProfile(const nlohmann::json& profile, const nlohmann::json& options,
                                             const std::string& dialect, const PostDate& date,
                                             dialects::PostLanguage language);

}  // namespace dorvilex::lathe_cam
