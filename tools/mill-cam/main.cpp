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
    const auto named = [&](const char* name) {
        dialect = name;
        return std::string();
    };
    const auto settingsFile = [&](const nlohmann::ordered_json& json, std::string& error) {
        auto read = milling_cam::settingsFromJson(json);
        if (!read) {
            error = read.error();
            return false;
        }
        settings = std::move(read).value();
        return true;
    };
    if (const std::string problem = tools::readCommandLine(
            argc, argv, {{"--dialect", true, named}, tools::jsonFileOption("--settings", settingsFile)},
            drawingPath);
        !problem.empty())
        return usage(problem);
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
