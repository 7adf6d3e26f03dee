/*
 * Chooses the program text a milling workspace opens with. The dialect picks a demo entry, the
 * entry's asset is read from under the asset root, and a failed read falls back to a sample
 * compiled into the code. The file reader only reports its error; the choice of the fallback and
 * the log line are made by the caller, initialMillingProgram.
 */
#include "app/milling/programs/StartPrograms.h"

#include <QFile>

#include <utility>

namespace dorvilex::milling {

MillingDemoProgram millingDemoProgramFor(cnc::EngineDialect dialect)
{
    switch (dialect) {
    case cnc::EngineDialect::siemens:
        return {"gcode_examples/demo_siemens_mill.mpf", "Demo SINUMERIK", "SINUMERIK"};
    case cnc::EngineDialect::okuma:
        return {"gcode_examples/demo_okuma_mill.min", "Demo OKUMA OSP", "OKUMA"};
    case cnc::EngineDialect::heidenhain:
        return {"gcode_examples/demo_heidenhain_mill.h", "Demo HEIDENHAIN TNC", "HEIDENHAIN"};
    case cnc::EngineDialect::pal:
        return {"gcode_examples/demo_pal_mill.pal", "Demo PAL", "PAL"};
    // Leaves the switch for the shared return below, which also answers a value outside the listed
    // dialects.
    case cnc::EngineDialect::fanuc:
        break;
    }
    return {"gcode_examples/demo_fresa_5assi_o1015.nc", "ui.demo_nameMill", "O1015"};
}

const QString& millingSampleProgram()
{
    // Built once and kept for the life of the process, so the returned reference stays valid.
    static const QString text = QStringLiteral(
        "%O0001\n(FRESATURA PIANO - ESEMPIO)\nG28\nG21 G90 G94\nG17\nT1 M6\nS2000 M3\n"
        "G0 X-45. Y-35. Z3.\nG1 Z-3. F200\nG1 X45. F500\nG1 Y-15.\nG1 X-45.\nG1 Y5.\nG1 X45.\n"
        "G1 Y25.\nG1 X-45.\nG0 Z3.\nM5\nM9\nM30\n");
    return text;
}

std::optional<QString> readMillingDemoProgram(cnc::EngineDialect dialect, const QString& assetRoot,
                                              QString* error)
{
    QFile file(assetRoot + QLatin1Char('/') + QLatin1String(millingDemoProgramFor(dialect).asset));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

namespace {

const char* dialectName(cnc::EngineDialect dialect)
{
    static constexpr std::pair<cnc::EngineDialect, const char*> names[] = {
        {cnc::EngineDialect::siemens, "siemens"},
        {cnc::EngineDialect::okuma, "okuma"},
        {cnc::EngineDialect::heidenhain, "heidenhain"},
        {cnc::EngineDialect::pal, "pal"},
    };
    // fanuc has no row: it is the answer when the table holds no match.
    for (const auto& [engine, name] : names)
        if (engine == dialect)
            return name;
    return "fanuc";
}

}  // namespace

QString initialMillingProgram(cnc::EngineDialect dialect, const QString& assetRoot,
                              const std::function<void(std::string_view)>& log)
{
    // ISO starts with the sample even though it has a demo asset of its own, so no file is opened
    // here.
    if (dialect == cnc::EngineDialect::fanuc)
        return millingSampleProgram();
    QString error;
    if (auto text = readMillingDemoProgram(dialect, assetRoot, &error))
        return *text;
    // The log callback is optional, and calling an empty std::function would throw.
    if (log)
        log(std::string("⚠️ demo ") + dialectName(dialect)
            + " fresa non caricato: " + error.toStdString());
    return millingSampleProgram();
}

}  // namespace dorvilex::milling
