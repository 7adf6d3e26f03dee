// lathe-post PROFILE.json [--dialect fanuc|haas|siemens|heidenhain|okuma|pal] [--options FILE.json]
//            [--language en|it]
// prints the lathe program the post writes for a drawn part; exit 1 with a
// message on an invalid profile or options, 2 on a bad command line.
#include "app/lathe_cam/post/LatheProfilePost.h"
#include "tools/run_common/RunCommon.h"

#include <ctime>
#include <iostream>
#include <string>

namespace {

using namespace dorvilex;

constexpr const char* kUsage
    = "usage: lathe-post PROFILE.json [--dialect "
      "fanuc|haas|siemens|heidenhain|okuma|pal] [--options FILE.json] [--language en|it]\n";

int usage(const std::string& problem) { return tools::usageError("lathe-post", problem, kUsage); }

lathe_cam::PostDate today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

int main(int argc, char** argv)
{
    std::string profilePath;
    std::string optionsPath;
    std::string dialect = "fanuc";
    dialects::PostLanguage language = dialects::PostLanguage::english;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--dialect" && hasValue) {
            dialect = argv[++i];
            if (dialect != "fanuc" && dialect != "haas" && dialect != "siemens" && dialect != "heidenhain"
                && dialect != "okuma" && dialect != "pal")
                return usage("unknown dialect " + dialect);
        } else if (arg == "--language" && hasValue) {
            // The comments' language: Italian or English, as the application's picks them.
            const std::string word = argv[++i];
            if (word != "en" && word != "it")
                return usage("unknown language " + word);
            language = word == "it" ? dialects::PostLanguage::italian : dialects::PostLanguage::english;
        } else if (arg == "--options" && hasValue) {
            optionsPath = argv[++i];
        } else if (!arg.starts_with("--") && profilePath.empty()) {
            profilePath = arg;
        } else {
            return usage("unexpected " + arg);
        }
    }
    if (profilePath.empty())
        return usage("no profile");
    nlohmann::ordered_json profile;
    if (const std::string problem = tools::readJsonFile(profilePath, profile); !problem.empty()) {
        std::cerr << "lathe-post: " << problem << "\n";
        return 1;
    }
    nlohmann::ordered_json options;
    if (!optionsPath.empty()) {
        if (const std::string problem = tools::readJsonFile(optionsPath, options); !problem.empty()) {
            std::cerr << "lathe-post: " << problem << "\n";
            return 1;
        }
    }
    const auto program = lathe_cam::postLatheProfile(nlohmann::json(profile), nlohmann::json(options),
                                                     dialect, today(), language);
    if (!program) {
        std::cerr << "lathe-post: " << profilePath << ": " << program.error() << "\n";
        return 1;
    }
    for (const std::string& warning : program->warnings)
        std::cerr << "lathe-post: " << warning << "\n";
    std::cout << program->text;
    return 0;
}
