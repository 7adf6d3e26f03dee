#include "tools/print-slice/PrintSlice.h"

#include "app/core/base/AtomicFile.h"
#include "app/printer/mesh/MeshImport.h"
#include "app/printer/slicer/Slicer.h"

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace dorvilex::printer {

namespace {

bool parseNumber(const std::string& text, double& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value);
}

bool parseWhole(const std::string& text, int& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

bool parsePrintSliceArguments(const std::vector<std::string>& args, PrintSliceOptions& options,
                              std::string& error)
{
    SlicerSettings& s = options.settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const auto number = [&](double& field, bool positive) {
            if (!hasValue || !parseNumber(args[i + 1], field) || (positive && field <= 0.0)) {
                error = arg + (positive ? " needs a positive number" : " needs a number");
                return false;
            }
            ++i;
            return true;
        };
        const auto whole = [&](int& field) {
            if (!hasValue || !parseWhole(args[i + 1], field) || field < 0) {
                error = arg + " needs a whole number";
                return false;
            }
            ++i;
            return true;
        };
        bool ok = true;
        if (arg == "--layer-height")
            ok = number(s.layerHeight, true);
        else if (arg == "--line-width")
            ok = number(s.lineWidth, true);
        else if (arg == "--infill")
            ok = number(s.infillPct, false);
        else if (arg == "--perimeters")
            ok = whole(s.perimeters);
        else if (arg == "--top")
            ok = whole(s.topLayers);
        else if (arg == "--bottom")
            ok = whole(s.bottomLayers);
        else if (arg == "-o" && hasValue)
            options.output = args[++i];
        else if (!arg.empty() && arg.front() != '-' && options.model.empty())
            options.model = arg;
        else {
            error = "unexpected argument " + arg;
            return false;
        }
        if (!ok)
            return false;
    }
    if (options.model.empty()) {
        error = "no model file";
        return false;
    }
    s = s.clamped();
    return true;
}

nlohmann::ordered_json runPrintSlice(const PrintSliceOptions& options)
{
    nlohmann::ordered_json json;
    const auto fail = [&json](const std::string& error) {
        json = {{"status", "error"}, {"error", error}};
        return json;
    };
    std::ifstream in(options.model, std::ios::binary);
    if (!in)
        return fail("cannot read " + options.model);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::filesystem::path modelPath(options.model);
    std::filesystem::path out = options.output;
    if (out.empty())
        out = std::filesystem::path(modelPath).replace_extension(".gcode");
    SliceResult result;
    try {
        const Mesh mesh = parseMeshFile(modelPath.filename().string(), bytes);
        result = Slicer(options.settings).slice(mesh, modelPath.stem().string());
    } catch (const MeshFormatException& e) {
        return fail(e.message());
    } catch (const SlicerException& e) {
        return fail(e.code());
    }
    QString problem;
    if (!core::writeFileAtomic(QString::fromStdString(out.string()), QByteArray::fromStdString(result.gcode),
                               &problem))
        return fail("cannot write " + out.string() + ": " + problem.toStdString());
    json = {{"status", "ok"},           {"error", nullptr},
            {"layers", result.layers},  {"filament_mm", result.filamentMm},
            {"time_s", result.seconds}, {"bounds", result.bounds},
            {"gcode", out.string()}};
    return json;
}

}  // namespace dorvilex::printer
