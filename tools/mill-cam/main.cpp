// mill-cam DRAWING.json [--dialect NAME] [--settings FILE.json]
//
// Prints the program a saved milling drawing's layers make, for the control
// of the dialect (fanuc when not given), with the generation settings of the
// file (a JSON object of the settings' field names; the dialog's defaults
// for those left out). Exit 1 with a message for a drawing the program
// cannot be made from, 2 for a bad command line.
#include "tools/mill-cam/MillCam.h"
#include "tools/run_common/RunCommon.h"

#include "app/milling_cam/emit/MillingSettingsJson.h"

#include <QDate>

#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace dorvilex;

int usage(const std::string& problem)
{
    return tools::usageError(
        "mill-cam", problem,
        "usage: mill-cam DRAWING.json [--dialect NAME] [--settings FILE.json]\n"
        "       NAME: fanuc, haas, mitsubishi, dmgMori, mazak, siemens, heidenhain, okuma, pal\n");
}

int refuse(const std::string& problem)
{
    std::cerr << "mill-cam: " << problem << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string drawingPath;
    std::string dialect = "fanuc";
    milling_cam::MillingGcodeSettings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--dialect" && hasValue) {
            dialect = argv[++i];
        } else if (arg == "--settings" && hasValue) {
            nlohmann::ordered_json json;
            if (const std::string problem = tools::readJsonFile(argv[++i], json); !problem.empty())
                return usage(problem);
            auto read = milling_cam::settingsFromJson(json);
            if (!read)
                return usage(std::string(argv[i]) + ": " + read.error());
            settings = std::move(read).value();
        } else if (!arg.empty() && arg.front() != '-' && drawingPath.empty()) {
            drawingPath = std::string(arg);
        } else {
            return usage("unexpected argument " + std::string(arg));
        }
    }
    if (drawingPath.empty())
        return usage("no drawing file");
    nlohmann::ordered_json drawing;
    if (const std::string problem = tools::readJsonFile(drawingPath, drawing); !problem.empty())
        return refuse(problem);
    const auto iso = milling_cam::isoProgramForDrawing(drawing, settings, QDate::currentDate());
    if (!iso)
        return refuse(drawingPath + ": " + iso.error());
    const auto program = milling_cam::programForDialect(dialect, *iso);
    if (!program)
        return refuse(program.error());
    std::cout << *program;
    return 0;
}
